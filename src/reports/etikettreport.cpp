/*
 * Prints sheets of labels by filling a text format with the fields of data records and laying the
 * results out in a grid on the page. The command registered at the end collects partner addresses
 * into a memory table, and PrintEtikett passes that table as XML, with the text format and a
 * template id, to the report manager as report parameters. PrepareEtikettReport reads the same
 * three parameters back from the report, so their names must agree in both places. It then builds
 * the row data and rebuilds the page's bands from the ETIKETT_SABLON record.
 */
#include "etikettreport.h"

#include "frm_reportmanager.h"
#include "zeffrxmemtable.h"
#include "zefreport.h"

#include "common/common_selector.h"
#include "common/firmconfig.h"
#include "shell/mainactions.h"

#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"

#include <QObject>
#include <QRegularExpression>

#include <algorithm>

namespace zef::report {

namespace {

// Points to millimetres, with the line spacing of the report's memos.
qreal LineHeightMM(int APoints) { return APoints * 0.3528 * 1.25; }

// AFound tells an unknown field from a null one: both return an empty text, but only the unknown
// one leaves AFound false, and EtikettLines treats the two differently.
QString FieldText(const TzefDataSet &ARecord, const QString &AName, bool &AFound)
{
  const TzefField *f = ARecord.FindField(AName);
  AFound = f != nullptr;
  return f && !f->IsNull() ? f->Value().AsString().trimmed() : QString();
}

// The label data of a sheet: one row per row of labels on a page, a text column per
// label column and line.
class TEtikettRows : public QObject
{
public:
  // The QObject parent deletes this holder together with its table, so rows registered on a report
  // stay valid after the function that filled them has returned.
  explicit TEtikettRows(QObject *AOwner) : QObject(AOwner) {}
  // The memo expressions built in PrepareEtikettReport spell this data set name out, so the two
  // must change together.
  TzefFRXMemTable Table{QStringLiteral("CIMKESOR")};
};

}  // namespace

// Splits the format into lines before any field is replaced, so the number of lines and their bold
// flags depend on the format alone and are the same for all records. PrepareEtikettReport relies
// on this when it takes both from the first label. A line such as "<b>[NEV]</b>" with NEV = "Alfa"
// gives the text "Alfa" with Bold set.
std::vector<TEtikettLine> EtikettLines(const QString &ATextFormat, const TzefDataSet &ARecord)
{
  static const QRegularExpression field(QStringLiteral("\\[([^\\[\\]]+)\\]"));
  std::vector<TEtikettLine> lines;
  const QStringList parts = QString(ATextFormat).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
  for (QString line : parts) {
    TEtikettLine l;
    // Bold applies to the whole line, wherever the tag stands in it.
    l.Bold = line.contains(QLatin1String("<b>"), Qt::CaseInsensitive);
    line.remove(QStringLiteral("<b>"), Qt::CaseInsensitive).remove(QStringLiteral("</b>"), Qt::CaseInsensitive);
    QString out;
    qsizetype at = 0;
    for (auto it = field.globalMatch(line); it.hasNext();) {
      const auto m = it.next();
      out += line.mid(at, m.capturedStart() - at);
      bool found = false;
      const QString value = FieldText(ARecord, m.captured(1).trimmed(), found);
      // An unknown name stays in the text with its brackets, while a known field that is null
      // leaves nothing.
      out += found ? value : m.captured(0);
      at = m.capturedEnd();
    }
    out += line.mid(at);
    l.Text = out;
    lines.push_back(l);
  }
  return lines;
}

QString PartnerEtikettFormat()
{
  return QStringLiteral("<b>[NEV]</b>\r\n\r\n[HELYSEG]\r\n[FULL_CIM]\r\n\r\n[IRSZAM]");
}

// Does nothing without a table or a format. Otherwise the table is closed on the way out, even
// when showing the report throws; the object itself stays the caller's.
void PrintEtikett(TzefFRXMemTable *AData, const QString &ATextFormat, const QString &ACaption, TReportMode AMode)
{
  if (!AData || ATextFormat.isEmpty())
    return;
  struct TCloser
  {
    TzefFRXMemTable *T;
    ~TCloser() { T->Close(); }
  } closer{AData};
  Tfrm_REPORTMANAGER::ShowReportDirect(
      {QStringLiteral("ETIKETT")}, {1},
      {QStringLiteral("IN_ETIKETT_ID"), QStringLiteral("IN_DATA_XML"), QStringLiteral("IN_TEXT_FORMAT")},
      {Variant(TFirmConfig::Instance().Default_EtikettSablon_ID), Variant(AData->SaveToXML()), Variant(ATextFormat)}, ACaption,
      AMode);
}

// Uses AController first, then the report's own controller, then the main one. Without a
// controller, an id or a matching record, the sheet is laid out with the defaults of
// TEtikettSablon.
void PrepareEtikettReport(TzefReport &AReport, TzefDatabaseController *AController)
{
  auto value = [&](const char *AName) {
    const QString n = QString::fromLatin1(AName);
    return AReport.HasVariable(n) ? AReport.Calc(AReport.Variable(n)) : Variant::Null();
  };
  TzefDatabaseController *c = AController ? AController : AReport.DatabaseController;
  if (!c)
    c = TZefDBControllers::Instance().MainController();
  const Variant id = value("IN_ETIKETT_ID");
  TEtikettSablon s;
  if (c && !id.IsNull() && !id.IsEmpty()) {
    TzefDataSetPtr row = c->ExecSQLResult(QStringLiteral("select * from ETIKETT_SABLON where ID = :ID"), {QStringLiteral("ID")}, {id});
    if (!row->IsEmpty()) {
      row->First();
      s = TEtikettSablon::FromDataSet(*row);
    }
  }
  const QString format = value("IN_TEXT_FORMAT").AsString();
  TzefFRXMemTable data;
  const QString xml = value("IN_DATA_XML").AsString();
  if (!xml.trimmed().isEmpty())
    data.LoadFromXML(xml);

  // At least one column and one row, because both counts are divisors below.
  const int cx = std::max(s.CellCountX, 1), cy = std::max(s.CellCountY, 1);
  const int perPage = cx * cy;
  // The labels' lines, in record order.
  std::vector<std::vector<TEtikettLine>> labels;
  if (data.Active())
    for (data.First(); !data.Eof(); data.Next())
      labels.push_back(EtikettLines(format, data));
  const int lineCount = labels.empty() ? 1 : int(labels.front().size());

  // One data row per row of labels: page p, row r.
  auto *rows = new TEtikettRows(&AReport);
  TzefFRXMemTable &t = rows->Table;
  TzefFieldDefs defs;
  for (int x = 0; x < cx; ++x)
    for (int l = 0; l < lineCount; ++l) {
      TzefFieldDef &d = defs.Add();
      d.Name = QStringLiteral("T%1_%2").arg(x).arg(l);
      d.DataType = TzefFieldType::ftString;
      d.Size = 250;
    }
  t.SetZEFFieldDefs(defs);
  // Rounds up: 50 labels on a sheet of 3 x 8 = 24 give (50 + 23) / 24 = 3 pages, the last with 2
  // labels.
  const int pages = std::max(1, (int(labels.size()) + perPage - 1) / perPage);
  for (int p = 0; p < pages && !labels.empty(); ++p) {
    // The last page only as far as its labels go.
    const int onPage = std::min(perPage, int(labels.size()) - p * perPage);
    int lastRow = 0;
    // The highest row of any label on the page, not the row of the last one: were cells filled
    // column by column, the last label could sit above earlier ones.
    for (int i = 0; i < onPage; ++i)
      lastRow = std::max(lastRow, s.CellOfLabel(i).y());
    for (int r = 0; r <= lastRow; ++r) {
      t.Append();
      for (int i = 0; i < onPage; ++i) {
        const QPoint cell = s.CellOfLabel(i);
        if (cell.y() != r)
          continue;
        const std::vector<TEtikettLine> &label = labels[size_t(p * perPage + i)];
        for (int l = 0; l < lineCount && l < int(label.size()); ++l)
          t.FieldByName(QStringLiteral("T%1_%2").arg(cell.x()).arg(l)).SetValue(Variant(label[size_t(l)].Text));
      }
      t.Post();
    }
  }
  t.First();
  t.RegisterOn(AReport);

  // The sheet: one page of the template's paper and a data band as high as a label.
  TReportTemplate &tpl = AReport.Template();
  TReportPage *page = tpl.Pages.empty() ? tpl.AddPage(QStringLiteral("Etikett")) : tpl.Pages.front().get();
  page->PaperWidth = s.PaperWidth;
  page->PaperHeight = s.PaperHeight;
  page->Landscape = false;
  page->LeftMargin = s.MarginLeft;
  page->TopMargin = s.MarginTop;
  page->RightMargin = s.MarginRight;
  page->BottomMargin = s.MarginBottom;
  // The bands are built anew from the record, so whatever the template's first page held is
  // dropped.
  page->Bands.clear();
  const qreal cellW = qreal(std::max(1, s.PaperWidth - s.MarginLeft - s.MarginRight)) / cx;
  // A hair less than the exact share, so that the rows of one page always fit on it.
  const qreal cellH = qreal(std::max(1, s.PaperHeight - s.MarginTop - s.MarginBottom)) / cy - 0.01;
  TReportBand *band = page->InsertBand(-1, TBandKind::MasterData, QStringLiteral("Cimkek"));
  band->Height = cellH;
  band->DataSetName = t.Name;
  const int points = s.FontSize > 0 ? s.FontSize : 9;
  const qreal lineH = LineHeightMM(points);
  const qreal block = lineH * lineCount;
  // 0 starts 1 mm below the cell's top, 2 centres the block, any other value leaves 1 mm under it.
  // With a cell of 34.615 mm and six lines of 9 points (6 x 3.969 = 23.814 mm), the block starts
  // at 5.40 mm centred and at 9.80 mm at the bottom. A block too high for its cell starts at 0
  // instead of above the band.
  const qreal top = s.TextAlignVert == 0 ? 1 : s.TextAlignVert == 2 ? std::max(0.0, (cellH - block) / 2) : std::max(0.0, cellH - block - 1);
  const THAlign halign = s.TextAlignHorz == 1 ? THAlign::haRight : s.TextAlignHorz == 2 ? THAlign::haCenter : THAlign::haLeft;
  // One memo prints a given line of a column for all data rows, so its weight cannot vary from
  // label to label.
  std::vector<bool> bold(size_t(lineCount), false);
  if (!labels.empty())
    for (int l = 0; l < lineCount; ++l)
      bold[size_t(l)] = labels.front()[size_t(l)].Bold;
  for (int x = 0; x < cx; ++x) {
    // The frame does not depend on the data, so unused cells in a printed row are framed too.
    if (s.DrawBorder) {
      TReportObject *frame = band->AddObject(TReportObjectKind::Memo, QStringLiteral("Keret%1").arg(x));
      frame->Left = x * cellW;
      frame->Width = cellW;
      frame->Height = cellH;
      frame->FrameSides = fsAll;
    }
    for (int l = 0; l < lineCount; ++l) {
      TReportObject *m = band->AddObject(TReportObjectKind::Memo, QStringLiteral("Cimke%1_%2").arg(x).arg(l));
      m->Left = x * cellW;
      m->Top = top + l * lineH;
      m->Width = cellW;
      m->Height = lineH;
      m->WordWrap = false;
      m->HAlign = halign;
      m->GapX = 2;
      m->GapY = 0;
      m->Font.setPointSizeF(points);
      m->Font.setBold(bold[size_t(l)]);
      // The memo holds an expression, not the text itself; the band evaluates it for each data
      // row, with x as the label column and l as the line.
      m->Text = QStringLiteral("[<CIMKESOR.\"T%1_%2\">]").arg(x).arg(l);
    }
  }
}

void InstallEtikettCommand()
{
  // (text format, caption, the partner list's filter)
  TMainCommandRegistry::Instance().Register(QStringLiteral("PrintEtikett"), [](QList<Variant> &AArgs) {
    // Arguments the caller left out count as null, so a shorter list is accepted.
    const auto arg = [&](int i) { return i < AArgs.size() ? AArgs[i] : Variant::Null(); };
    const QString format = arg(0).AsString().isEmpty() ? PartnerEtikettFormat() : arg(0).AsString();
    // The filter is shared static state of the selector. It is set on each call, before the form
    // opens, so that a filter from an earlier call does not linger.
    TCommon_Selector::Filter = arg(2).IsNull() ? QString() : arg(2).AsString();
    std::vector<int> keys;
    bool modified = false;
    if (!TCommon_Selector::SelectForm(TKnowSelectorForm::ksfPartnerek, true, keys, modified) || keys.empty())
      return Variant(false);
    TzefDatabaseController *c = TZefDBControllers::Instance().MainController();
    if (!c)
      return Variant(false);
    TzefFRXMemTable data(QStringLiteral("ETIKETT_DATA"));
    TzefFieldDefs defs;
    for (const char *n : {"NEV", "HELYSEG", "FULL_CIM", "IRSZAM"}) {
      TzefFieldDef &d = defs.Add();
      d.Name = QString::fromLatin1(n);
      d.DataType = TzefFieldType::ftString;
      d.Size = 120;
    }
    data.SetZEFFieldDefs(defs);
    // The keys reach the statement as bound values, one at a time.
    for (int key : keys) {
      // The inner join on PCIMEK leaves out partners without an address of type 4, and these get
      // no label; the left join keeps addresses without a KOZTERJELLEGEK entry. The coalesce calls
      // matter because joining a null with || would make the whole FULL_CIM null. If several rows
      // come back, only the first is used.
      TzefDataSetPtr r = c->ExecSQLResult(
          QStringLiteral("select P.NEV, C.HELYSEG, C.IRSZAM, trim(C.UTCA || coalesce(' ' || K.MEGNEVEZES, '') || "
                         "coalesce(' ' || C.HAZSZAM, '') || coalesce(' ' || C.EPULET, '') || coalesce(' ' || C.LEPCSOHAZ, '') || "
                         "coalesce(' ' || C.EMELET, '') || coalesce(' ' || C.AJTO, '')) as FULL_CIM "
                         "from PARTNEREK P join PCIMEK C on C.PARTNER_ID = P.PARTNER_ID and C.CIMTIPUS_ID = 4 "
                         "left join KOZTERJELLEGEK K on K.KOZTERJELLEG_ID = C.KOZTERJELLEG_ID where P.PARTNER_ID = :ID"),
          {QStringLiteral("ID")}, {Variant(key)});
      if (r->IsEmpty())
        continue;
      r->First();
      data.Append();
      for (const char *n : {"NEV", "HELYSEG", "FULL_CIM", "IRSZAM"})
        data.FieldByName(QString::fromLatin1(n)).SetValue(r->FieldByName(QString::fromLatin1(n)).Value());
      data.Post();
    }
    // The local table may go out of scope afterwards, since the report receives its contents as
    // XML and not the table.
    PrintEtikett(&data, format, arg(1).AsString(), TReportMode::rmBrowse);
    return Variant(true);
  });
}

}  // namespace zef::report
