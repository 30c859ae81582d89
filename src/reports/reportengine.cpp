/*
 * Lays a report template out into pages of positioned items. Run compiles the texts and variables,
 * opens the data sets and makes one pass over the template, or two when the total page count is
 * shown. In a pass, LayoutPage sorts the bands into data plans, RunPlan walks the rows, PrintBand
 * places bands and breaks pages, and Layout builds the items. Expressions call back into the
 * engine for names, fields, totals and functions, so their results depend on the current row,
 * line, page number and running totals at that moment.
 */
#include "reportengine.h"

#include "reportfunctionregistry.h"
#include "reportpainter.h"
#include "zefreport.h"

#include "zef/common/datetime.h"
#include "zef/common/sysutils.h"
#include "zef/database/zefquery.h"

#include <QDateTime>

#include <cmath>
#include <optional>

namespace zef::report {

// A memo's text: literal runs and [expression] parts.
struct TReportEngine::TSegment
{
  // Used when the segment has neither Expr nor HookName.
  QString Literal;
  std::shared_ptr<TReportExpression> Expr;
  QString HookName;  // [ITP:...] and the like: a name for the report's hook as a whole
};

struct TReportEngine::TObject
{
  // Points into the template, which must outlive the compiled objects.
  const TReportObject *Source = nullptr;
  std::vector<TSegment> Segments;
  // The object's dates as shown, by their day number: a report shows the same few dates on
  // thousands of rows, and formatting one takes longer than looking it up.
  QHash<double, QString> DateTexts;
  // Its item with all that is the same on every row (kind, place, font, colours, names):
  // rows copy it. Made when the object is first laid out.
  std::optional<TPreparedItem> Prototype;
};

struct TReportEngine::TBand
{
  const TReportBand *Source = nullptr;
  std::vector<TObject> Objects;
  std::unique_ptr<TReportExpression> Condition;  // group headers
  // The condition's value for the group now open; RunPlan compares the next row with it to notice
  // a change.
  Variant GroupValue;
  TBand *GroupHeader = nullptr;  // group footers: the header they close
};

// The running figures of one aggregate call. Sum, extremes and count are kept side by side, and
// AggregateValue picks the one its function needs.
struct TReportEngine::TAggregate
{
  // Also the key of FAggregateOf, so the expression owning the node has to stay alive as long as
  // the counter.
  const TReportExprNode *Node = nullptr;
  // Null for an aggregate inside a variable. Group footers and page footers have their totals
  // reset on the way; the others run on through the whole pass.
  const TBand *Owner = nullptr;  // the band printing the total
  QString DataBand;              // upper-cased
  Variant Sum;
  Variant Min, Max;
  int64_t Count = 0;
  void Reset()
  {
    // The sum starts as a number, so a total over no rows is 0, while empty extremes mean that no
    // value has been seen yet.
    Sum = Variant(int64_t(0));
    Min = Max = Variant();
    Count = 0;
  }
};

// One data band with the groups around it and the detail bands after it.
struct TReportEngine::TDataPlan
{
  // In a detail plan this is the detail band itself.
  TBand *Master = nullptr;
  std::vector<TBand *> Groups;   // outer first
  // May be shorter than Groups, since a group can do without a footer.
  std::vector<TBand *> Footers;  // inner first
  std::vector<TDataPlan> Details;
};

namespace {

TPreparedBandKind PreparedKind(TBandKind AKind)
{
  switch (AKind) {
  case TBandKind::ReportTitle: return TPreparedBandKind::ReportTitle;
  case TBandKind::PageHeader: return TPreparedBandKind::PageHeader;
  case TBandKind::ColumnHeader: return TPreparedBandKind::ColumnHeader;
  case TBandKind::MasterData: return TPreparedBandKind::MasterData;
  case TBandKind::DetailData: return TPreparedBandKind::DetailData;
  case TBandKind::GroupHeader: return TPreparedBandKind::GroupHeader;
  case TBandKind::GroupFooter: return TPreparedBandKind::GroupFooter;
  case TBandKind::ReportSummary: return TPreparedBandKind::ReportSummary;
  case TBandKind::PageFooter: return TPreparedBandKind::PageFooter;
  }
  // Reached only by a value outside the enumeration.
  return TPreparedBandKind::MasterData;
}

Qt::Alignment AlignmentOf(const TReportObject &O)
{
  Qt::Alignment a;
  switch (O.HAlign) {
  case THAlign::haLeft: a = Qt::AlignLeft; break;
  case THAlign::haCenter: a = Qt::AlignHCenter; break;
  case THAlign::haRight: a = Qt::AlignRight; break;
  case THAlign::haBlock: a = Qt::AlignJustify; break;
  }
  switch (O.VAlign) {
  case TVAlign::vaTop: a |= Qt::AlignTop; break;
  case TVAlign::vaCenter: a |= Qt::AlignVCenter; break;
  case TVAlign::vaBottom: a |= Qt::AlignBottom; break;
  }
  return a;
}

// The type tests run from special to general: a boolean is taken out before the ordinal test so
// that exports receive a bool and not a number. BCD values become doubles, with the precision of a
// double.
QVariant ToQVariant(const Variant &V)
{
  if (V.IsNull() || V.IsEmpty())
    return {};
  if (V.Type() == varBoolean)
    return V.AsBoolean();
  if (V.IsOrdinal())
    return QVariant(qlonglong(V.AsInt64()));
  if (V.Type() == varDate)
    return V.AsDateTime().ToQDateTime();
  if (V.IsNumeric() || V.Type() == varFMTBcd)
    return V.AsDouble();
  return V.AsString();
}

bool IsDataKind(TBandKind K) { return K == TBandKind::MasterData || K == TBandKind::DetailData; }

}  // namespace

TReportEngine::TReportEngine(TzefReport &AReport) : FReport(AReport) {}

// Defaulted here, where the nested types are complete; destroying their unique_ptrs needs the full
// definitions.
TReportEngine::~TReportEngine() = default;

// Null and empty values give an empty text. A number or date format is skipped when it is empty or
// the value is already a string, and the value then falls through to its plain text form.
QString TReportEngine::FormatValue(const TDisplayFormat &AFormat, const Variant &AValue)
{
  if (AValue.IsNull() || AValue.IsEmpty())
    return {};
  try {
    switch (AFormat.Kind) {
    case TDisplayFormatKind::fkNumeric:
      if (!AFormat.FormatStr.isEmpty() && !AValue.IsStr())
        return TReportExpression::FormatNumber(AFormat.FormatStr, AValue);
      break;
    case TDisplayFormatKind::fkDateTime:
      if (!AFormat.FormatStr.isEmpty() && !AValue.IsStr())
        return FormatDateTime(AFormat.FormatStr, AValue.AsDateTime());
      break;
    case TDisplayFormatKind::fkBoolean: {
      // The text for false comes first: with "No,Yes" a true value shows parts[1], "Yes". A format
      // without exactly two parts is ignored.
      const QStringList parts = AFormat.FormatStr.split(u',');
      if (parts.size() == 2)
        return TReportExpression::Truth(AValue) ? parts[1] : parts[0];
      break;
    }
    case TDisplayFormatKind::fkText: break;
    }
    if (AValue.Type() == varDate)
      return DateTimeToStr(AValue.AsDateTime());
    return AValue.AsString();
  } catch (const EReportError &) {
    // Passed on as it is, so that a report error does not get wrapped in a second message.
    throw;
  } catch (const Exception &e) {
    ZEF_RAISE(EReportError, QStringLiteral("Nem formázható érték '%1': %2").arg(AValue.AsString(), e.Message()));
  }
}

// Works in template order: a master has to be defined before its details, or be an outside data
// set, because it is looked up among those registered so far. Compile must have run, since
// parameter values may refer to variables.
void TReportEngine::OpenDataSets()
{
  const TReportTemplate &t = FReport.Template();
  for (const TReportDataSetDef &def : t.DataSets) {
    zef::TzefDataSet *ds = nullptr;
    const QString key = def.Name.toUpper();
    if (def.SQL.isEmpty()) {
      const auto it = FReport.FExternalDataSets.find(key);
      if (it == FReport.FExternalDataSets.end() || !it->second)
        ZEF_RAISE(EReportError, QStringLiteral("A(z) %1 adathalmaz nincs megadva a jelentésnek").arg(def.Name));
      ds = it->second;
      if (!def.Master.isEmpty())
        ds->SetMasterSource(DataSet(def.Master), def.MasterFields, def.DetailFields);
    } else {
      auto q = std::make_unique<zef::TzefQuery>(def.Name, FReport.DatabaseController);
      q->SetSQL(def.SQL);
      // Detail field names default to the master's: with MasterFields "id;code" and no
      // DetailFields the list is ID, CODE.
      const QStringList detail =
          (def.DetailFields.isEmpty() ? def.MasterFields : def.DetailFields).toUpper().split(u';', Qt::SkipEmptyParts);
      // The first source that fits supplies the parameter: the definition's own expression, the
      // master row, then a report variable. A parameter with none of these stops the report by
      // name here.
      for (const QString &param : q->ParamNames()) {
        const auto own = std::find_if(def.Params.begin(), def.Params.end(), [&](const TReportDataSetParam &p) {
          return p.Name.compare(param, Qt::CaseInsensitive) == 0;
        });
        // Values are bound as parameters; nothing from a variable reaches the SQL text.
        if (own != def.Params.end())
          q->SetParamValue(param, TReportExpression(own->Expression).Evaluate(*this));
        else if (!def.Master.isEmpty() && detail.contains(param.toUpper()))
          continue;  // filled from the master row
        else if (FReport.HasVariable(param))
          q->SetParamValue(param, NameValue(param));
        else
          ZEF_RAISE(EReportError,
                    QStringLiteral("A(z) %1 adathalmaz :%2 paraméterének nincs értéke").arg(def.Name, param));
      }
      if (!def.Master.isEmpty())
        q->SetMasterSource(DataSet(def.Master), def.MasterFields, def.DetailFields);
      // The raw pointer stays good after the move below, because moving a unique_ptr does not move
      // the query.
      ds = q.get();
      FOwnedDataSets.push_back(std::move(q));
    }
    FDataSets.insert(key, ds);
    FDataSetAsWritten.clear();  // the new set may hide an outside one of its name
    try {
      // An outside data set that is already open is used as it is.
      if (!ds->Active())
        ds->Open();
    } catch (const Exception &e) {
      ZEF_RAISE(EReportError, QStringLiteral("A(z) %1 adathalmaz nem nyitható meg: %2").arg(def.Name, e.Message()));
    }
  }
}

zef::TzefDataSet *TReportEngine::DataSet(const QString &AName) const
{
  // Every field of every row names its data set as the template writes it.
  if (const auto seen = FDataSetAsWritten.constFind(AName); seen != FDataSetAsWritten.constEnd())
    return *seen;
  // The template's own data sets come first and hide an outside one with the same name.
  zef::TzefDataSet *ds = FDataSets.value(AName.toUpper());
  if (!ds) {
    const auto it = FReport.FExternalDataSets.find(AName.toUpper());
    if (it != FReport.FExternalDataSets.end())
      ds = it->second;
  }
  // Failed lookups are not remembered, so a set registered later is still found.
  if (ds)
    FDataSetAsWritten.insert(AName, ds);
  return ds;
}

void TReportEngine::Compile()
{
  const TReportTemplate &t = FReport.Template();
  // Aggregates are gathered first and resolved at the end, because one may name a data band that
  // stands later in the template, for example in a report title.
  std::vector<std::pair<const TReportExprNode *, const TBand *>> aggregateSites;
  auto collect = [&](const TReportExpression &AExpr, const TBand *AOwner) {
    for (const TReportExprNode *n : AExpr.Aggregates())
      aggregateSites.emplace_back(n, AOwner);
    // One use of TotalPages anywhere is enough to make Run count the pages first.
    FUsesTotalPages = FUsesTotalPages || AExpr.UsesName(QStringLiteral("TotalPages"));
  };
  for (const auto &page : t.Pages) {
    for (const auto &srcBand : page->Bands) {
      auto band = std::make_unique<TBand>();
      band->Source = srcBand.get();
      if (!srcBand->Condition.isEmpty()) {
        band->Condition = std::make_unique<TReportExpression>(srcBand->Condition);
        collect(*band->Condition, band.get());
      }
      for (const auto &o : srcBand->Objects) {
        TObject obj;
        obj.Source = o.get();
        if (o->Kind == TReportObjectKind::Memo) {
          const QString &text = o->Text;
          QString literal;
          for (qsizetype i = 0; i < text.size(); ++i) {
            // A doubled opening bracket stands for a literal one, so "[[x" prints as "[x".
            if (text[i] == u'[' && i + 1 < text.size() && text[i + 1] == u'[') {
              literal += u'[';
              ++i;
              continue;
            }
            if (text[i] != u'[') {
              literal += text[i];
              continue;
            }
            // The matching bracket, passing over quoted texts and nested brackets.
            int depth = 0;
            bool quoted = false;
            qsizetype j = i;
            // For [a[1]+']'] the depth goes to 1, then 2, back to 1 after the inner bracket, skips
            // the quoted one and reaches 0 at the last. Running off the end means the closing
            // bracket is missing.
            for (; j < text.size(); ++j) {
              const QChar c = text[j];
              if (c == u'\'')
                quoted = !quoted;
              else if (!quoted && c == u'[')
                ++depth;
              else if (!quoted && c == u']' && --depth == 0)
                break;
            }
            if (j >= text.size())
              ZEF_RAISE(EReportError,
                        QStringLiteral("Hibás kifejezés a(z) %1 objektumban: hiányzó ]").arg(o->Name));
            if (!literal.isEmpty())
              obj.Segments.push_back({literal, nullptr, {}});
            literal.clear();
            const QString inner = text.mid(i + 1, j - i - 1).trimmed();
            TSegment seg;
            if (inner.startsWith(u"ITP:", Qt::CaseInsensitive)) {
              // Kept whole and not parsed; MemoText later passes it to NameValue as a single name.
              seg.HookName = inner;
            } else {
              try {
                seg.Expr = std::make_shared<TReportExpression>(inner);
              } catch (const EReportError &e) {
                ZEF_RAISE(EReportError, QStringLiteral("%1: %2").arg(o->Name, e.Message()));
              }
              collect(*seg.Expr, band.get());
            }
            obj.Segments.push_back(std::move(seg));
            // Resume at the closing bracket; the loop's own increment steps past it.
            i = j;
          }
          if (!literal.isEmpty())
            obj.Segments.push_back({literal, nullptr, {}});
        }
        band->Objects.push_back(std::move(obj));
      }
      FBandOf.insert(srcBand.get(), band.get());
      // Bands are allocated one by one, so the pointers held by FBandOf and the aggregates survive
      // the growth of this vector.
      FBands.push_back(std::move(band));
    }
  }
  for (const auto &v : t.Variables) {
    try {
      // A blank variable is compiled as an empty string literal, since there would be nothing to
      // parse.
      auto e = std::make_shared<TReportExpression>(v.Expression.trimmed().isEmpty() ? QStringLiteral("''") : v.Expression);
      // A variable belongs to no band, hence the null owner.
      collect(*e, nullptr);
      FVariableExprs.insert(v.Name.toUpper(), e);
    } catch (const EReportError &e) {
      ZEF_RAISE(EReportError, QStringLiteral("A(z) %1 változó: %2").arg(v.Name, e.Message()));
    }
  }
  for (const auto &[node, owner] : aggregateSites) {
    auto a = std::make_unique<TAggregate>();
    a->Node = node;
    a->Owner = owner;
    a->DataBand = node->BandName.toUpper();
    bool known = false;
    // The name may be that of a data band on another template page, but it must be a master or
    // detail band.
    for (const auto &b : FBands)
      known = known || (IsDataKind(b->Source->Kind) && b->Source->Name.toUpper() == a->DataBand);
    if (!known)
      ZEF_RAISE(EReportError, QStringLiteral("%1: ismeretlen adatsáv: %2").arg(node->Name, node->BandName));
    a->Reset();
    FAggregateOf.insert(node, a.get());
    FAggregates.push_back(std::move(a));
  }
}

void TReportEngine::Run()
{
  Compile();
  OpenDataSets();
  std::vector<TPreparedPage> pages;
  if (FUsesTotalPages) {
    // The first pass only counts the pages the second one shows.
    FFinalPass = false;
    FTotalPages = 0;
    Pass(pages);
    // Both passes must break pages at the same places, or this count would not fit the final
    // output.
    FTotalPages = int(pages.size());
    pages.clear();
  }
  FFinalPass = true;
  Pass(pages);
  // The new pages are appended; pages already in the prepared report stay.
  auto &out = FReport.PreparedPages().Pages;
  out.reserve(out.size() + pages.size());
  for (TPreparedPage &p : pages)
    out.push_back(std::move(p));
}

Variant TReportEngine::Calc(const QString &AExpression)
{
  // Variables are compiled on first need, so an expression can be evaluated without Run having
  // been called.
  if (FVariableExprs.isEmpty() && !FReport.Template().Variables.empty())
    Compile();
  return TReportExpression(AExpression).Evaluate(*this);
}

// Page number and totals start afresh, so that the counting pass leaves nothing behind for the
// final one.
void TReportEngine::Pass(std::vector<TPreparedPage> &AOut)
{
  FOut = &AOut;
  FPageNo = 0;
  for (auto &a : FAggregates)
    a->Reset();
  for (const auto &page : FReport.Template().Pages)
    if (page->IsReportPage)
      LayoutPage(*page, AOut);
  FOut = nullptr;
}

void TReportEngine::LayoutPage(const TReportPage &APage, std::vector<TPreparedPage> &AOut)
{
  (void)AOut;
  FPage = &APage;
  // These belong to one template page; without clearing them a page lacking a header would print
  // the previous page's.
  FPageHeader = FColumnHeader = FPageFooter = nullptr;
  TBand *title = nullptr, *summary = nullptr;
  std::vector<TDataPlan> plans;
  std::vector<TBand *> pendingGroups;
  TDataPlan *lastMaster = nullptr;
  for (const auto &src : APage.Bands) {
    TBand *b = FBandOf.value(src.get());
    switch (src->Kind) {
    case TBandKind::ReportTitle: title = b; break;
    case TBandKind::ReportSummary: summary = b; break;
    case TBandKind::PageHeader: FPageHeader = b; break;
    case TBandKind::ColumnHeader: FColumnHeader = b; break;
    case TBandKind::PageFooter: FPageFooter = b; break;
    case TBandKind::GroupHeader: pendingGroups.push_back(b); break;
    case TBandKind::MasterData:
      plans.push_back({});
      // Taken again after each push_back, because growth of the vector moves the plans.
      lastMaster = &plans.back();
      lastMaster->Master = b;
      // The group headers met since the last master band surround this one, the outermost first.
      lastMaster->Groups = std::move(pendingGroups);
      pendingGroups.clear();
      break;
    case TBandKind::DetailData:
      if (!lastMaster)
        ZEF_RAISE(EReportError, QStringLiteral("A(z) %1 részletsáv előtt nincs fősáv").arg(src->Name));
      lastMaster->Details.push_back({});
      lastMaster->Details.back().Master = b;
      break;
    // With headers G1, G2 before the master band, the first footer finds Footers empty and gets
    // Groups[2 - 1 - 0], G2; the second gets G1. A further footer has no group left and is an
    // error.
    case TBandKind::GroupFooter: {
      if (!lastMaster || lastMaster->Footers.size() >= lastMaster->Groups.size())
        ZEF_RAISE(EReportError, QStringLiteral("A(z) %1 csoportlábnak nincs csoportfeje").arg(src->Name));
      // Footers close the groups from the inner one outwards.
      b->GroupHeader = lastMaster->Groups[lastMaster->Groups.size() - 1 - lastMaster->Footers.size()];
      lastMaster->Footers.push_back(b);
      break;
    }
    }
  }
  if (!pendingGroups.empty())
    ZEF_RAISE(EReportError,
              QStringLiteral("A(z) %1 csoportfej után nincs fősáv").arg(pendingGroups.front()->Source->Name));
  // The first page is opened before the data is looked at, so a report without rows still yields a
  // page.
  NewPage(title);
  for (const TDataPlan &plan : plans)
    RunPlan(plan);
  if (summary)
    PrintBand(*summary, 0);
  EndPage();
}

// Prints one data band for the rows of its data set, with group headers and footers around them,
// and calls itself for the detail bands within each row.
void TReportEngine::RunPlan(const TDataPlan &APlan)
{
  zef::TzefDataSet *ds = APlan.Master->Source->DataSetName.isEmpty() ? nullptr : DataSet(APlan.Master->Source->DataSetName);
  // A detail run numbers its own lines; the master's number is put back at the end so that LINE is
  // right for what follows.
  const int savedLine = FLine;
  const QString bandName = APlan.Master->Source->Name.toUpper();
  auto printRow = [&](int ALine) {
    FLine = ALine;
    PrintBand(*APlan.Master, ALine);
    // Totals grow after the band is printed, so a running total inside the data band does not yet
    // include its own row. If printing broke the page, the old page's footer has already been laid
    // out and the row counts towards the new page.
    Accumulate(bandName);
    for (const TDataPlan &d : APlan.Details)
      RunPlan(d);
  };
  if (!ds) {
    printRow(1);
    FLine = savedLine;
    return;
  }
  const size_t groups = APlan.Groups.size();
  auto closeFrom = [&](size_t AFrom) {
    // Footers are inner first: the footer of group g sits at index groups-1-g.
    for (size_t g = groups; g-- > AFrom;) {
      // With three groups, closing from group 1 takes g = 2, f = 0 and then g = 1, f = 1; the
      // footer of the outer group 0 is left alone.
      const size_t f = groups - 1 - g;
      if (f < APlan.Footers.size())
        PrintBand(*APlan.Footers[f], FLine);
    }
  };
  auto openFrom = [&](size_t AFrom, const std::vector<Variant> &AValues) {
    for (size_t g = AFrom; g < groups; ++g) {
      APlan.Groups[g]->GroupValue = AValues[g];
      // Totals are reset when a group opens, not when it closes, so they are still there while the
      // footer prints, and before its header is printed.
      for (const TBand *footer : APlan.Footers)
        if (footer->GroupHeader == APlan.Groups[g])
          ResetAggregates(footer);
      PrintBand(*APlan.Groups[g], FLine + 1);
    }
  };
  int line = 0;
  ds->First();
  while (!ds->Eof()) {
    // The conditions are read on the new row, before the cursor steps back to close the old
    // groups.
    std::vector<Variant> values;
    for (TBand *g : APlan.Groups)
      values.push_back(g->Condition->Evaluate(*this));
    if (line == 0) {
      openFrom(0, values);
    } else {
      // Finds the outermost group whose value differs; it closes and reopens together with the
      // groups inside it. With region and city, a new region gives 0 and restarts both even if the
      // city is the same.
      size_t changed = groups;
      for (size_t g = 0; g < groups && changed == groups; ++g)
        if (!Variant::SameValue(values[g], APlan.Groups[g]->GroupValue) &&
            TReportExpression::Compare(values[g], APlan.Groups[g]->GroupValue) != 0)
          changed = g;
      if (changed < groups) {
        // The closing footers show the group's own last row.
        ds->Prior();
        closeFrom(changed);
        // Headers show fields of the group's first row, so the cursor has to be back on it before
        // they open.
        ds->Next();
        openFrom(changed, values);
      }
    }
    printRow(++line);
    ds->Next();
  }
  // An empty data set prints neither headers nor footers.
  if (line > 0)
    closeFrom(0);
  FLine = savedLine;
}

// Closes the current page, opens the next and prints the bands at its top. Items go to the page at
// the end of FOut, whose growth moves earlier pages, so callers must fetch FCurrent again
// afterwards.
void TReportEngine::NewPage(TBand *ATitle)
{
  if (FCurrent)
    EndPage();
  // Pages of one report hold about as many items as the one before: room for them is made
  // once instead of growing (and moving every item) a dozen times per page.
  const size_t expected = FOut->empty() ? 0 : FOut->back().Items.size();
  FOut->push_back({});
  FCurrent = &FOut->back();
  // An eighth more than the last page: after 800 items there is room for 900.
  FCurrent->Items.reserve(expected + expected / 8);
  ++FPageNo;
  FCurrent->Landscape = FPage->Landscape;
  FCurrent->PaperSize = FPage->Landscape ? QSizeF(FPage->PaperHeight, FPage->PaperWidth)
                                         : QSizeF(FPage->PaperWidth, FPage->PaperHeight);
  FCurrent->LeftMargin = FPage->LeftMargin;
  FCurrent->TopMargin = FPage->TopMargin;
  FCurrent->RightMargin = FPage->RightMargin;
  FCurrent->BottomMargin = FPage->BottomMargin;
  FCursor = FPage->TopMargin;
  // Cleared before the title is printed, so that neither a tall title nor its StartNewPage flag
  // can call for a page from within this method.
  FPageHasBody = false;
  // Comes after EndPage has laid out the old footer, so per-page totals are shown before they
  // start again.
  if (FPageFooter)
    ResetAggregates(FPageFooter);
  // The report's title opens its first page, above the page's own headers.
  if (ATitle)
    PrintBand(*ATitle, 0);
  if (FPageHeader)
    PrintBand(*FPageHeader, 0);
  if (FColumnHeader)
    PrintBand(*FColumnHeader, 0);
  // The title counted as body in PrintBand. Clearing the flag again treats a page with just its
  // opening bands as still empty, so the first data band stays here whatever its height.
  FPageHasBody = false;
}

void TReportEngine::EndPage()
{
  if (!FCurrent)
    return;
  // The counting pass keeps no items, so a footer has nothing to give it.
  if (FPageFooter && FFinalPass) {
    std::vector<TPreparedItem> items;
    const qreal h = Layout(*FPageFooter, 0, items);
    // The footer sits on the bottom margin wherever the body ended: 297 mm paper, margin 10 and
    // footer 15 put its top at 272.
    const qreal top = FCurrent->PaperSize.height() - FPage->BottomMargin - h;
    for (TPreparedItem &it : items) {
      it.Rect.translate(FPage->LeftMargin, top);
      it.BandTop = top;
      FCurrent->Items.push_back(std::move(it));
    }
  }
  FCurrent = nullptr;
  if (FFinalPass)
    emit FReport.Progress(FPageNo);
}

// Prints one band at the cursor, moving to a new page first when it does not fit, and advances the
// cursor by the band's height.
void TReportEngine::PrintBand(TBand &ABand, int ARow)
{
  const TReportBand &src = *ABand.Source;
  // Page and column headers are printed from within NewPage, so they must not ask for a page break
  // themselves.
  const bool body = src.Kind != TBandKind::PageHeader && src.Kind != TBandKind::ColumnHeader;
  if (src.StartNewPage && body && FPageHasBody)
    NewPage();
  // The counting pass needs only the heights, and a band that does not stretch has its own:
  // it is laid out (texts, formats, fonts) in the final pass only.
  const bool layOut = FFinalPass || src.Stretched;
  // Laid out straight onto the page at the band's top 0, then moved down to the cursor; taken
  // off again when the band goes to the next page, and in the counting pass, which keeps none.
  std::vector<TPreparedItem> *items = &FCurrent->Items;
  // An index and not an iterator, since laying out may reallocate the vector.
  size_t first = items->size();
  qreal h = layOut ? Layout(ABand, ARow, *items) : src.Height;
  const qreal footer = FPageFooter ? FPageFooter->Source->Height : 0;
  const qreal bottom = FCurrent->PaperSize.height() - FPage->BottomMargin - footer;
  // The small tolerance keeps a band that ends exactly at the limit from moving on through
  // rounding in the summed heights. On a page without body a band is printed even if it is too
  // tall, as another page would give it no more room.
  if (body && FCursor + h > bottom + 1e-6 && FPageHasBody) {
    // Must happen before NewPage, while items still refers to the old page; otherwise the band
    // would appear on both.
    items->erase(items->begin() + qsizetype(first), items->end());
    NewPage();
    items = &FCurrent->Items;
    first = items->size();
    // Page numbers and running totals may differ on the new page.
    if (layOut)
      h = Layout(ABand, ARow, *items);
  }
  // Stretched bands were laid out in the counting pass for their height alone.
  if (!FFinalPass)
    items->erase(items->begin() + qsizetype(first), items->end());
  for (size_t i = first; i < items->size(); ++i) {
    TPreparedItem &it = (*items)[i];
    it.Rect.translate(FPage->LeftMargin, FCursor);
    it.BandTop = FCursor;
  }
  FCursor += h;
  if (body)
    FPageHasBody = true;
}

// Joins the segments into the shown text. ARawValue ends up with the last value, and ASingleValue
// tells whether it stands for the whole memo: true for "[Total]", false for "[Total] pcs" or two
// expressions.
QString TReportEngine::MemoText(TObject &AObject, Variant &ARawValue, bool &ASingleValue)
{
  QString out;
  int values = 0;
  bool literal = false;
  for (TSegment &seg : AObject.Segments) {
    if (!seg.Expr && seg.HookName.isEmpty()) {
      out += seg.Literal;
      literal = true;
      continue;
    }
    Variant v;
    try {
      v = seg.Expr ? seg.Expr->Evaluate(*this) : NameValue(seg.HookName);
    } catch (const EReportError &e) {
      // The object's name is put in front so that the message shows where in the template the
      // expression stands.
      ZEF_RAISE(EReportError, QStringLiteral("%1: %2").arg(AObject.Source->Name, e.Message()));
    } catch (const Exception &e) {
      ZEF_RAISE(EReportError, QStringLiteral("%1: %2").arg(AObject.Source->Name, e.Message()));
    }
    ARawValue = v;
    ++values;
    if (v.Type() == varDate && !v.IsNull()) {
      // Serves as the key with its fraction, so two times on one day have separate entries. The
      // object's format is fixed, so the value alone identifies the text.
      const double day = v.AsDateTime().Value();
      auto found = AObject.DateTexts.constFind(day);
      if (found == AObject.DateTexts.constEnd()) {
        // Bounds the cache when a column holds mostly different timestamps.
        if (AObject.DateTexts.size() >= 4096)
          AObject.DateTexts.clear();
        found = AObject.DateTexts.insert(day, FormatValue(AObject.Source->DisplayFormat, v));
      }
      out += *found;
    } else {
      out += FormatValue(AObject.Source->DisplayFormat, v);
    }
  }
  ASingleValue = values == 1 && !literal;
  return out;
}

namespace {

TPreparedItem PrototypeItem(const TReportBand &ABand, const TReportObject &O)
{
  TPreparedItem it;
  it.BandKind = PreparedKind(ABand.Kind);
  it.BandName = ABand.Name;
  it.ObjectName = O.Name;
  it.Rect = QRectF(O.Left, O.Top, O.Width, O.Height);
  if (O.Kind == TReportObjectKind::Line) {
    it.Kind = TPreparedItemKind::Line;
    // Built from two points, the start and the end of the line, and not as a frame.
    it.Rect = QRectF(QPointF(O.Left, O.Top), QPointF(O.Left + O.Width, O.Top + O.Height));
    // Lines are drawn in the object's text colour.
    it.FrameColor = O.TextColor;
    it.FrameWidth = O.FrameWidth;
  } else if (O.Kind == TReportObjectKind::Picture) {
    it.Kind = TPreparedItemKind::Image;
    it.Image = O.Picture;
  } else {
    it.DisplayFormat = O.DisplayFormat.FormatStr;
    it.Font = O.Font;
    it.TextColor = O.TextColor;
    it.FillColor = O.FillColor;
    it.FrameColor = O.FrameColor;
    it.FrameSides = O.FrameSides;
    it.FrameWidth = O.FrameWidth;
    it.Alignment = AlignmentOf(O);
    it.WordWrap = O.WordWrap;
    it.GapX = O.GapX;
    it.GapY = O.GapY;
  }
  return it;
}

}  // namespace

// Appends the band's visible objects to AItems with positions relative to the band's top left
// corner and returns the height used. Items already in the vector belong to other bands and stay
// untouched.
qreal TReportEngine::Layout(TBand &ABand, int ARow, std::vector<TPreparedItem> &AItems)
{
  const TReportBand &src = *ABand.Source;
  qreal height = src.Height;
  // Held by index, because references to items become invalid when the vector grows.
  std::vector<std::pair<size_t, const TReportObject *>> maxHeight;  // stretch to the band
  for (TObject &obj : ABand.Objects) {
    const TReportObject &o = *obj.Source;
    // A hidden object also has no say in the band's height.
    if (!o.Visible)
      continue;
    if (!obj.Prototype)
      obj.Prototype = PrototypeItem(src, o);
    TPreparedItem &it = AItems.emplace_back(*obj.Prototype);
    it.BandRow = ARow;
    if (it.Kind == TPreparedItemKind::Text) {
      Variant raw;
      bool single = false;
      it.Text = MemoText(obj, raw, single);
      if (single)
        it.Value = ItemValue(raw);
      // The width is settled before the height is measured, since wrapping depends on it.
      if (o.AutoWidth)
        it.Rect.setWidth(TReportPainter::TextWidth(o.Font, it.Text) + 2 * o.GapX);
      if (o.StretchMode == TStretchMode::smActualHeight) {
        const qreal need =
            TReportPainter::TextHeight(o.Font, it.Text, it.Rect.width() - 2 * o.GapX, o.WordWrap) + 2 * o.GapY;
        // Grows with its text; a short text keeps the designed height, so frames line up.
        it.Rect.setHeight(std::max(need, o.Height));
      } else if (o.StretchMode == TStretchMode::smMaxHeight) {
        maxHeight.emplace_back(AItems.size() - 1, &o);
      }
    }
    // Lines take no part in stretching the band.
    if (src.Stretched && it.Kind != TPreparedItemKind::Line)
      height = std::max(height, it.Rect.bottom());
  }
  // Done last, when the final height is known. In a stretched band of 5 mm, a text with Top 1 that
  // needs 9 mm raises the height to 10, and a neighbour with Top 1 then becomes 9 mm high.
  for (const auto &[index, o] : maxHeight)
    AItems[index].Rect.setHeight(std::max(0.0, height - o->Top));
  return height;
}

QVariant TReportEngine::ItemValue(const Variant &AValue)
{
  if (AValue.Type() != varDate || AValue.IsNull())
    return ToQVariant(AValue);
  // A local date and time asks the C library for the time zone (which re-reads the zone
  // file); a report shows the same few dates on thousands of rows.
  const double day = AValue.AsDateTime().Value();
  // One cache serves all objects, unlike DateTexts, because the raw value does not depend on a
  // display format.
  auto found = FDateValues.constFind(day);
  if (found != FDateValues.constEnd())
    return *found;
  if (FDateValues.size() >= 4096)
    FDateValues.clear();
  return *FDateValues.insert(day, ToQVariant(AValue));
}

// Adds the current row of the named band to the aggregates over it. ADataBand must be upper-cased,
// as the stored names are.
void TReportEngine::Accumulate(const QString &ADataBand)
{
  for (auto &a : FAggregates) {
    if (a->DataBand != ADataBand)
      continue;
    ++a->Count;
    // COUNT counts rows and may have no argument, so it must stop before Args[0] is read.
    if (a->Node->Name == u"COUNT")
      continue;
    const Variant v = TReportExpression::Evaluate(*a->Node->Args[0], *this);
    if (v.IsNull() || v.IsEmpty())
      continue;
    a->Sum = TReportExpression::Arith(QStringLiteral("+"), a->Sum, v);
    // An empty Min or Max means this is the first value, which is then taken without a comparison.
    if (a->Min.IsEmpty() || TReportExpression::Compare(v, a->Min) < 0)
      a->Min = v;
    if (a->Max.IsEmpty() || TReportExpression::Compare(v, a->Max) > 0)
      a->Max = v;
  }
}

void TReportEngine::ResetAggregates(const TBand *AOwner)
{
  for (auto &a : FAggregates)
    if (a->Owner == AOwner)
      a->Reset();
}

Variant TReportEngine::AggregateValue(const TReportExprNode &ANode)
{
  const TAggregate *a = FAggregateOf.value(&ANode);
  // Nodes that Compile did not collect, such as those of an expression passed to Calc, have no
  // counter.
  if (!a)
    ZEF_RAISE(EReportError, QStringLiteral("%1 csak sávban használható").arg(ANode.Name));
  if (ANode.Name == u"COUNT")
    return Variant(a->Count);
  if (ANode.Name == u"MIN")
    return a->Min;
  if (ANode.Name == u"MAX")
    return a->Max;
  if (ANode.Name == u"AVG")
    return a->Count == 0 ? Variant(int64_t(0)) : TReportExpression::Arith(QStringLiteral("/"), a->Sum, Variant(a->Count));
  return a->Sum;
}

// Looks a name up in fixed order: the built-in names, the template's compiled variables, variables
// set on the report, and last the report's own hook. A variable called PAGE or DATE is therefore
// hidden by the built-in one.
Variant TReportEngine::NameValue(const QString &AName)
{
  const QString upper = AName.toUpper();
  if (upper == u"PAGE")
    return Variant(int64_t(FPageNo));
  // Still 0 during the counting pass.
  if (upper == u"TOTALPAGES")
    return Variant(int64_t(FTotalPages));
  if (upper == u"LINE")
    return Variant(int64_t(FLine));
  if (upper == u"DATE")
    return Variant(zef::Date());
  if (upper == u"TIME") {
    const double now = zef::Now().Value();
    // Keeps the fraction of the day: 45000.75 becomes 0.75, which is 18:00.
    return Variant(TDateTime(now - std::floor(now)));
  }
  auto expr = FVariableExprs.value(upper);
  if (!expr && FReport.HasVariable(AName))
    expr = std::make_shared<TReportExpression>(FReport.Variable(AName));
  if (expr) {
    // A variable that refers to itself, directly or through others, would recurse without end; the
    // depth counter turns that into an error.
    if (FVariableDepth > 50)
      ZEF_RAISE(EReportError, QStringLiteral("Körkörös változó: %1").arg(AName));
    ++FVariableDepth;
    try {
      Variant v = expr->Evaluate(*this);
      --FVariableDepth;
      return v;
    } catch (...) {
      // The counter is lowered on failure too, or later lookups would start with part of the limit
      // used up.
      --FVariableDepth;
      throw;
    }
  }
  Variant v;
  FReport.GetUnknownValue(AName, v);
  // An empty value means that the hook did not know the name, while Null passes as an answer.
  if (v.IsEmpty())
    ZEF_RAISE(EReportError, QStringLiteral("Ismeretlen név: %1").arg(AName));
  return v;
}

Variant TReportEngine::FieldValue(const QString &ADataSet, const QString &AField)
{
  zef::TzefDataSet *ds = DataSet(ADataSet);
  if (!ds) {
    Variant v;
    // An unknown data set is offered to the hook under the joined name, such as Orders.Total.
    FReport.GetUnknownValue(ADataSet + u'.' + AField, v);
    if (v.IsEmpty())
      ZEF_RAISE(EReportError, QStringLiteral("Ismeretlen adathalmaz: %1").arg(ADataSet));
    return v;
  }
  // A closed data set is reported in the same way as an unknown field.
  zef::TzefField *f = ds->Active() ? ds->FindField(AField) : nullptr;
  if (!f)
    ZEF_RAISE(EReportError, QStringLiteral("Ismeretlen mező: %1.\"%2\"").arg(ADataSet, AField));
  // Tested after the field lookup, so a misspelt field is reported even when there are no rows.
  // Null then prints as an empty text.
  if (ds->IsEmpty())
    return Variant::Null();
  return f->Value();
}

Variant TReportEngine::CallFunction(const QString &AName, const QList<Variant> &AArgs)
{
  // Gives the registered function access to the report for the length of this call.
  TReportFunctionContext context{&FReport};
  return TReportFunctionRegistry::Instance().Call(AName, AArgs, context);
}

}  // namespace zef::report
