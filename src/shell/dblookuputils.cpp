/*
 * Builds row filters for lookup combos as trees of column conditions and evaluates them in memory
 * against a list dataset. The Filter helpers go through Rebuild, which replaces the old tree with
 * a new and/or tree and activates it. Reading comes later: FilteredRows runs the tree over the
 * dataset and yields view indexes, and LookupValue treats the combo's selected position as an
 * index into that result. A helper that keeps the current value selectable stores that value in
 * the tree, so it must be called again when the value changes.
 */
#include "dblookuputils.h"

#include "common/firmconfig.h"
#include "zef/common/sysutils.h"
#include "zef/common/zefexception.h"

using namespace zef;

// Empty until the program assigns it; FilterSzamlaAfakulcs then works with an empty list of
// allowed keys.
std::function<QList<int>(int)> TDBLookupUtils::SzamlatipusAfakulcsok;
// The defaults ask the firm configuration at call time, not during static initialisation, so a
// later change of the configuration is seen by the next filter built.
std::function<bool()> TDBLookupUtils::CurrentTHKozpont = [] { return TFirmConfig::Instance().CurrentTHKozpont; };
std::function<int()> TDBLookupUtils::CurrentTelephelyID = [] { return TFirmConfig::Instance().CurrentTelephelyID; };

using Op = TLookupFilterOperator;
using BoolOp = TLookupFilterBoolOperator;

// ---- filter tree ------------------------------------------------------------------------------

TLookupFilterItem &TLookupFilterList::AddItem(const QString &AColumn, TLookupFilterOperator AOperator,
                                              const Variant &AValue)
{
  // The returned reference points at the node inside FNodes itself, so finish using it before
  // adding another node to the same list.
  FNodes.emplace_back(TLookupFilterItem{AColumn, AOperator, AValue});
  return std::get<TLookupFilterItem>(FNodes.back());
}

TLookupFilterList &TLookupFilterList::AddItemList(TLookupFilterBoolOperator AOperator)
{
  // The sublist lives on the heap and FNodes holds its owning pointer. The returned reference
  // therefore stays good while more siblings are added, but not after the parent is cleared.
  FNodes.emplace_back(std::make_unique<TLookupFilterList>(AOperator));
  return *std::get<std::unique_ptr<TLookupFilterList>>(FNodes.back());
}

namespace {

// Treats the database null and the unassigned variant alike; the filter code in this unit relies
// on that for "no value".
bool IsNullish(const Variant &v) { return v.IsNull() || v.IsEmpty(); }

// Compares a row value with a filter value; a Boolean filter value compares truth.
// Values that cannot be compared are unequal.
bool CompareValues(const Variant &ARow, const Variant &AFilter, int &AResult)
{
  // A null on either side is not comparable, so null never equals null here; testing for null
  // needs foIsNull or foNotNull.
  if (IsNullish(ARow) || IsNullish(AFilter))
    return false;
  try {
    if (AFilter.Type() == varBoolean) {
      // Any nonzero number counts as true, so a row holding -1 or 1 equals a True filter. With row
      // 0 and filter True the result is 0 - 1 = -1, meaning less.
      const bool rowTrue = ARow.Type() == varBoolean ? ARow.AsBoolean() : ARow.AsExtended() != 0;
      AResult = int(rowTrue) - int(AFilter.AsBoolean());
      return true;
    }
    AResult = Variant::Compare(ARow, AFilter);
    return true;
  } catch (const zef::Exception &) {
    // A failed conversion, such as text that is no number, makes the row unequal instead of
    // breaking off the whole filtering.
    return false;
  }
}

// Null tests, list tests and "not equal" are settled first because they give an answer even when
// the values cannot be compared. The remaining operators need a successful comparison and reject
// the row without one.
bool ItemMatches(const TLookupFilterItem &AItem, const Variant &ARow)
{
  int c = 0;
  switch (AItem.Operator) {
  case Op::foIsNull:
    return IsNullish(ARow);
  case Op::foNotNull:
    return !IsNullish(ARow);
  case Op::foInList:
  case Op::foNotInList: {
    bool found = false;
    // A value that is not an array acts as an empty list: foInList then matches no row and
    // foNotInList matches each row. A null row value is likewise never found, so it passes
    // foNotInList.
    if (AItem.Value.IsArray())
      for (const Variant &v : AItem.Value.ArrayItems())
        if (CompareValues(ARow, v, c) && c == 0) {
          found = true;
          break;
        }
    return AItem.Operator == Op::foInList ? found : !found;
  }
  case Op::foNotEqual:
    // The negation covers failed comparisons too: a null row value passes "not equal", unlike in
    // SQL.
    return !(CompareValues(ARow, AItem.Value, c) && c == 0);
  default:
    break;
  }
  if (!CompareValues(ARow, AItem.Value, c))
    return false;
  switch (AItem.Operator) {
  case Op::foEqual: return c == 0;
  case Op::foLess: return c < 0;
  case Op::foLessEqual: return c <= 0;
  case Op::foGreater: return c > 0;
  case Op::foGreaterEqual: return c >= 0;
  default: return false;
  }
}

QString OperatorText(Op AOp)
{
  switch (AOp) {
  case Op::foEqual: return QStringLiteral("=");
  case Op::foNotEqual: return QStringLiteral("<>");
  case Op::foLess: return QStringLiteral("<");
  case Op::foLessEqual: return QStringLiteral("<=");
  case Op::foGreater: return QStringLiteral(">");
  case Op::foGreaterEqual: return QStringLiteral(">=");
  case Op::foInList: return QStringLiteral("in");
  case Op::foNotInList: return QStringLiteral("not in");
  case Op::foIsNull: return QStringLiteral("is null");
  case Op::foNotNull: return QStringLiteral("is not null");
  }
  // Reached only for a value outside the enumeration. Leaving out a default case lets the compiler
  // warn when a new operator has no text.
  return QString();
}

QString ValueText(const Variant &v)
{
  // Lists are written recursively, so the items 1 and 2 give "(1, 2)" and a null item appears as
  // "null".
  if (v.IsArray()) {
    QStringList parts;
    for (const Variant &i : v.ArrayItems())
      parts << ValueText(i);
    return u'(' + parts.join(QStringLiteral(", ")) + u')';
  }
  if (v.Type() == varBoolean)
    return v.AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
  if (v.Type() == varDate)
    return FormatDateTime(QStringLiteral("yyyy.mm.dd."), v.AsDateTime());
  return IsNullish(v) ? QStringLiteral("null") : v.AsString();
}

} // namespace

// Evaluates the tree depth first and stops as soon as the result is decided: at the first failure
// for "and", at the first hit for "or".
bool TLookupFilterList::Matches(const TzefDataSet &ADataSet, int AViewIndex) const
{
  // An empty group accepts the row whatever its operator. Without this test an empty "or" group
  // would reach the end of the loop and reject everything.
  if (FNodes.empty())
    return true;
  const bool isAnd = BoolOperator == BoolOp::fboAnd;
  for (const Node &n : FNodes) {
    bool m;
    if (const auto *item = std::get_if<TLookupFilterItem>(&n)) {
      const TzefField *f = ADataSet.FindField(item->Column);
      // A column the dataset does not have makes the condition false for all operators, even
      // foIsNull and foNotEqual, so a misspelt name hides rows under "and" without an error.
      m = f && ItemMatches(*item, ADataSet.ViewValue(AViewIndex, f->Index()));
    } else {
      m = std::get<std::unique_ptr<TLookupFilterList>>(n)->Matches(ADataSet, AViewIndex);
    }
    if (isAnd && !m)
      return false;
    if (!isAnd && m)
      return true;
  }
  // Getting here means no node decided: under "and" all of them matched, under "or" none did.
  return isAnd;
}

// Gives a readable form with each node in brackets, such as "(TOROLT = 0) and (LEZARVA = 0)". A
// nested group gets its own brackets, so mixed operators stay unambiguous.
QString TLookupFilterList::Text() const
{
  QStringList parts;
  for (const Node &n : FNodes) {
    if (const auto *item = std::get_if<TLookupFilterItem>(&n)) {
      QString t = item->Column + u' ' + OperatorText(item->Operator);
      if (item->Operator != Op::foIsNull && item->Operator != Op::foNotNull)
        t += u' ' + ValueText(item->Value);
      parts << u'(' + t + u')';
    } else {
      parts << u'(' + std::get<std::unique_ptr<TLookupFilterList>>(n)->Text() + u')';
    }
  }
  return parts.join(BoolOperator == BoolOp::fboAnd ? QStringLiteral(" and ") : QStringLiteral(" or "));
}

bool TLookupFilter::Matches(const TzefDataSet &ADataSet, int AViewIndex) const
{
  // An inactive filter lets all rows through, whatever its tree holds.
  return !Active || Root.Matches(ADataSet, AViewIndex);
}

// ---- combo models ----------------------------------------------------------------------------

std::vector<int> TLookupComboModel::FilteredRows() const
{
  std::vector<int> rows;
  if (!ListDataSet || !ListDataSet->Active())
    return rows;
  for (int i = 0; i < ListDataSet->RecordCount(); ++i)
    if (Filter.Matches(*ListDataSet, i))
      rows.push_back(i);
  return rows;
}

QList<Variant> TLookupComboModel::FilteredValues(const QString &AColumn) const
{
  QList<Variant> values;
  // An unknown column gives an empty list, the same answer as a filter that no row passes.
  const TzefField *f = ListDataSet ? ListDataSet->FindField(AColumn) : nullptr;
  if (!f)
    return values;
  for (int r : FilteredRows())
    values << ListDataSet->ViewValue(r, f->Index());
  return values;
}

// Reads the bound field of the dataset's current record, not the combo's EditValue; a closed
// dataset or unknown field counts as no value.
Variant TDBLookupComboModel::CurrentValue() const
{
  if (!DataSet || !DataSet->Active())
    return Variant::Null();
  const TzefField *f = DataSet->FindField(DataField);
  return f ? f->Value() : Variant::Null();
}

// ---- helpers -------------------------------------------------------------------------------------

namespace {

// Clears the filter inside one update, lets ABuild fill the root, then activates it.
template <class F>
void Rebuild(TLookupFilter &AFilter, F ABuild)
{
  AFilter.BeginUpdate();
  AFilter.Root.Clear();
  // Clearing removes the nodes, while the operator is set separately. The reset to "and" keeps an
  // "or" from an earlier helper out of the new filter; builders that want "or" set it themselves.
  AFilter.Root.BoolOperator = BoolOp::fboAnd;
  ABuild(AFilter.Root);
  AFilter.EndUpdate();
  AFilter.Active = true;
}

Variant IntList(const QList<int> &AValues)
{
  QList<Variant> items;
  for (int v : AValues)
    items << Variant(v);
  return Variant(items);
}

// Expects a value that IsNumber has accepted; the callers test that first, because StrToInt raises
// on text that is not a number.
int AsWholeNumber(const Variant &v)
{
  if (v.IsNumeric())
    return v.AsInteger();
  return StrToInt(v.AsString().trimmed());
}

} // namespace

// Accepts numeric variants and text whose trimmed form parses as a 64-bit integer; " 12 " counts
// as a number. Null and other types, such as arrays, do not.
bool TDBLookupUtils::IsNumber(const Variant &AValue)
{
  if (IsNullish(AValue))
    return false;
  if (AValue.IsNumeric())
    return true;
  if (!AValue.IsStr())
    return false;
  int64_t n = 0;
  return TryStrToInt64(AValue.AsString().trimmed(), n);
}

// ---- value reads ------------------------------------------------------------------------------------

Variant TDBLookupUtils::LookupValue(const TLookupComboModel &ACombo, const QString &AFieldName)
{
  const std::vector<int> rows = ACombo.FilteredRows();
  // This check also protects the uses of ListDataSet below: a missing or closed dataset yields no
  // rows, so no index is in range.
  if (ACombo.FocusedIndex < 0 || ACombo.FocusedIndex >= int(rows.size()))
    return Variant::Null();
  const TzefField *f = ACombo.ListDataSet->FindField(AFieldName);
  // An unknown field raises only once a row is focused; the overload for the extended combo
  // returns null instead.
  if (!f)
    ZEF_RAISE(EDatabaseError, QStringLiteral("Field '%1' not found").arg(AFieldName));
  return ACombo.ListDataSet->ViewValue(rows[size_t(ACombo.FocusedIndex)], f->Index());
}

Variant TDBLookupUtils::LookupValue(const TExtLookupComboModel &ACombo, const QString &AFieldName)
{
  // No selection and a multiple selection both give null, since neither names a single row.
  if (ACombo.SelectedIndexes.size() != 1 || !ACombo.ListDataSet)
    return Variant::Null();
  const TzefField *f = ACombo.ListDataSet->FindField(AFieldName);
  const std::vector<int> rows = ACombo.FilteredRows();
  const int sel = ACombo.SelectedIndexes.front();
  if (!f || sel < 0 || sel >= int(rows.size()))
    return Variant::Null();
  return ACombo.ListDataSet->ViewValue(rows[size_t(sel)], f->Index());
}

void TDBLookupUtils::SetField_LookupValue(const TLookupDataBinding &aDataBinding, const TExtLookupComboModel &ACombo,
                                          const QString &aFieldName, bool aIfNotNull)
{
  if (!aDataBinding.DataSet)
    return;
  TzefField &field = aDataBinding.DataSet->FieldByName(aDataBinding.DataField);
  // With no source column given, the list column of the same name as the target field is read.
  const Variant v = LookupValue(ACombo, aFieldName.isEmpty() ? field.FieldName() : aFieldName);
  // With aIfNotNull set, a missing selection leaves the field's old value; otherwise the field is
  // cleared to null.
  if (aIfNotNull && IsNullish(v))
    return;
  field.SetValue(IsNullish(v) ? Variant::Null() : v);
}

// ---- filters -----------------------------------------------------------------------------------------

void TDBLookupUtils::FilterPartner(TDBLookupComboModel &ACombo, int APartnertipus)
{
  const Variant current = ACombo.CurrentValue();
  Rebuild(ACombo.Filter, [&](TLookupFilterList &root) {
    root.BoolOperator = BoolOp::fboOr;
    if (!IsNullish(current))
      root.AddItem(QStringLiteral("PARTNER_ID"), Op::foEqual, current);
    TLookupFilterList &l = root.AddItemList(BoolOp::fboAnd);
    l.AddItem(QStringLiteral("TOROLT"), Op::foEqual, Variant(false));
    // 0 and 15 mean no restriction by type. The list of 1 to 15 would not be the same, since it
    // would drop rows whose PTYPE is 0 or null.
    if (APartnertipus != 0 && APartnertipus != 15) {
      QList<int> types;
      for (int t = 1; t <= 15; ++t)
        if (t & APartnertipus)
          types << t;
      l.AddItem(QStringLiteral("PTYPE"), Op::foInList, IntList(types));
    }
  });
}

void TDBLookupUtils::FilterPenznem(TDBLookupComboModel &ACombo, const QList<int> &ExceptID)
{
  const Variant current = ACombo.CurrentValue();
  Rebuild(ACombo.Filter, [&](TLookupFilterList &root) {
    root.BoolOperator = BoolOp::fboOr;
    if (!IsNullish(current))
      root.AddItem(QStringLiteral("PENZNEM_ID"), Op::foEqual, current);
    // With an empty ExceptID this condition is true for each row, so nothing is filtered out. A
    // currently stored currency stays visible even when it is listed as an exception.
    root.AddItem(QStringLiteral("PENZNEM_ID"), Op::foNotInList, IntList(ExceptID));
  });
}

// Unlike FilterPenznem, this does not keep the current value: a record that holds currency 1 finds
// no row for it in the list.
void TDBLookupUtils::FilterPenznemNonHUF(TDBLookupComboModel &ACombo)
{
  Rebuild(ACombo.Filter, [](TLookupFilterList &root) {
    root.AddItem(QStringLiteral("PENZNEM_ID"), Op::foNotEqual, Variant(1));
  });
}

void TDBLookupUtils::FilterPenztar(TDBLookupComboModel &ACombo, int ATelephelyID, int ANotPenztarID, int APenznemID,
                                   bool AUseSzigoruSzamadasu, bool ASzigoruSzamadasuValue)
{
  Rebuild(ACombo.Filter, [&](TLookupFilterList &root) {
    // Equality fails on null, so a row needs an actual 0 in both TOROLT and LEZARVA to be shown.
    root.AddItem(QStringLiteral("TOROLT"), Op::foEqual, Variant(0));
    root.AddItem(QStringLiteral("LEZARVA"), Op::foEqual, Variant(0));
    if (AUseSzigoruSzamadasu)
      root.AddItem(QStringLiteral("SZIGORU_SZAMADASU"), Op::foEqual, Variant(ASzigoruSzamadasuValue));
    // For the three IDs, zero or a negative number means "do not restrict" and adds no condition.
    if (APenznemID > 0)
      root.AddItem(QStringLiteral("PENZNEM_ID"), Op::foEqual, Variant(APenznemID));
    if (ATelephelyID > 0)
      root.AddItem(QStringLiteral("TELEPHELY_ID"), Op::foEqual, Variant(ATelephelyID));
    if (ANotPenztarID > 0)
      root.AddItem(QStringLiteral("PENZTAR_ID"), Op::foNotEqual, Variant(ANotPenztarID));
  });
}

void TDBLookupUtils::FilterRaktar(TLookupComboModel &ACombo, bool ATelephely, int ATelephelyID,
                                  const Variant &aDisabled_RaktarID)
{
  // The plain combo model has no bound field here, so the value to keep comes from EditValue.
  const Variant edit = ACombo.EditValue;
  Rebuild(ACombo.Filter, [&](TLookupFilterList &root) {
    if (ATelephely)
      root.AddItem(QStringLiteral("TELEPHELY_ID"), Op::foEqual, Variant(ATelephelyID));
    // The exclusion is joined by "and", so it outranks the exception for the edited value below.
    // With 7 both edited and disabled, row 7 is hidden; with only 7 edited, it shows even if
    // deleted.
    if (IsNumber(aDisabled_RaktarID))
      root.AddItem(QStringLiteral("RAKTAR_ID"), Op::foNotEqual, Variant(AsWholeNumber(aDisabled_RaktarID)));
    TLookupFilterList &l = root.AddItemList(BoolOp::fboOr);
    l.AddItem(QStringLiteral("TOROLT"), Op::foEqual, Variant(0));
    if (!IsNullish(edit))
      l.AddItem(QStringLiteral("RAKTAR_ID"), Op::foEqual, edit);
  });
}

void TDBLookupUtils::FilterTelephely(TDBLookupComboModel &ACombo, int ATelephelyID)
{
  Rebuild(ACombo.Filter, [&](TLookupFilterList &root) {
    root.AddItem(QStringLiteral("TELEPHELY_ID"), Op::foEqual, Variant(ATelephelyID));
  });
}

void TDBLookupUtils::FilterTelephelyRights(TDBLookupComboModel &ACombo, const QList<int> &ATelephelyID)
{
  // An unassigned callback counts as "not the centre" and as site 0, so the list is then limited
  // to rows with TELEPHELY_ID 0.
  const bool kozpont = CurrentTHKozpont && CurrentTHKozpont();
  const int current = CurrentTelephelyID ? CurrentTelephelyID() : 0;
  Rebuild(ACombo.Filter, [&](TLookupFilterList &root) {
    if (kozpont) {
      // At the centre an empty list means all sites. Elsewhere the list is ignored and only the
      // current site is offered.
      if (!ATelephelyID.isEmpty())
        root.AddItem(QStringLiteral("TELEPHELY_ID"), Op::foInList, IntList(ATelephelyID));
    } else {
      root.AddItem(QStringLiteral("TELEPHELY_ID"), Op::foEqual, Variant(current));
    }
  });
}

void TDBLookupUtils::FilterSzamlaAfakulcs(TDBLookupComboModel &ACombo, int ASzamlatipus)
{
  // Types 2, 3 and 4 have their own lists of keys; any other number, such as 0 or 7, uses the list
  // of type 1.
  const int kind = (ASzamlatipus == 2 || ASzamlatipus == 3 || ASzamlatipus == 4) ? ASzamlatipus : 1;
  const QList<int> allowed = SzamlatipusAfakulcsok ? SzamlatipusAfakulcsok(kind) : QList<int>();
  const Variant edit = ACombo.EditValue;
  Rebuild(ACombo.Filter, [&](TLookupFilterList &root) {
    root.BoolOperator = BoolOp::fboOr;
    if (!IsNullish(edit))
      root.AddItem(QStringLiteral("AFAKULCS_ID"), Op::foEqual, edit);
    // With no allowed keys this condition matches nothing, leaving at most the row of the edited
    // value.
    root.AddItem(QStringLiteral("AFAKULCS_ID"), Op::foInList, IntList(allowed));
  });
}

// Builds "this key or (start <= date and (no end or end >= date))". Both ends are inclusive, so a
// row ending on ADate still shows, while one with a null start shows only through its key.
void TDBLookupUtils::FilterAfabontas(TDBLookupComboModel &ACombo, int AAFAKulcsID, TDateTime ADate)
{
  Rebuild(ACombo.Filter, [&](TLookupFilterList &root) {
    root.BoolOperator = BoolOp::fboOr;
    root.AddItem(QStringLiteral("AFAKULCS_ID"), Op::foEqual, Variant(AAFAKulcsID));
    TLookupFilterList &l = root.AddItemList(BoolOp::fboAnd);
    l.AddItem(QStringLiteral("ERVENYES_TOL"), Op::foLessEqual, Variant(ADate));
    TLookupFilterList &ig = l.AddItemList(BoolOp::fboOr);
    ig.AddItem(QStringLiteral("ERVENYES_IG"), Op::foIsNull);
    ig.AddItem(QStringLiteral("ERVENYES_IG"), Op::foGreaterEqual, Variant(ADate));
  });
}

void TDBLookupUtils::FilterBesorolasirend(TDBLookupComboModel &ACombo, bool ASzolgaltatas)
{
  const Variant current = ACombo.CurrentValue();
  Rebuild(ACombo.Filter, [&](TLookupFilterList &root) {
    // Type 2 appears in both lists, so such rows are offered for services and for everything else.
    root.AddItem(QStringLiteral("TIPUS"), Op::foInList, ASzolgaltatas ? IntList({1, 2}) : IntList({0, 2}));
    TLookupFilterList &l = root.AddItemList(BoolOp::fboOr);
    l.AddItem(QStringLiteral("ERVENYESSEG"), Op::foEqual, Variant(QString::fromUtf8("érvényes")));
    // The current value is excused from the validity test only; it must still have a fitting TIPUS
    // to appear.
    if (!IsNullish(current))
      l.AddItem(QStringLiteral("AZONOSITO"), Op::foEqual, current);
  });
}

void TDBLookupUtils::FilterBesorolasirend(TDBLookupComboModel &ACombo, const Variant &ATeljDatum)
{
  // Without a date the comparisons are left out, and just the rows open at both ends remain. With
  // one, a null limit counts as unbounded and the limits themselves are included.
  const bool hasDate = !IsNullish(ATeljDatum);
  Rebuild(ACombo.Filter, [&](TLookupFilterList &root) {
    TLookupFilterList &k = root.AddItemList(BoolOp::fboOr);
    k.AddItem(QStringLiteral("KEZDETE"), Op::foIsNull);
    if (hasDate)
      k.AddItem(QStringLiteral("KEZDETE"), Op::foLessEqual, ATeljDatum);
    TLookupFilterList &v = root.AddItemList(BoolOp::fboOr);
    v.AddItem(QStringLiteral("VEGE"), Op::foIsNull);
    if (hasDate)
      v.AddItem(QStringLiteral("VEGE"), Op::foGreaterEqual, ATeljDatum);
  });
}

void TDBLookupUtils::FilterBesorolasirendExt(TDBLookupComboModel &ACombo, TDateTime TeljDatum)
{
  Rebuild(ACombo.Filter, [&](TLookupFilterList &root) {
    // Here a null limit fails the comparison and hides the row, in contrast to the overload above
    // that takes a date.
    root.AddItem(QStringLiteral("C_KEZDETE"), Op::foLessEqual, Variant(TeljDatum));
    root.AddItem(QStringLiteral("C_VEGE"), Op::foGreaterEqual, Variant(TeljDatum));
  });
}

void TDBLookupUtils::FilterFizmodKP(TDBLookupComboModel &ACombo, bool AOnlyKP)
{
  Rebuild(ACombo.Filter, [&](TLookupFilterList &root) {
    // When AOnlyKP is false the tree stays empty, and an empty tree accepts all rows although the
    // filter is active.
    if (AOnlyKP)
      root.AddItem(QStringLiteral("KP"), Op::foEqual, Variant(true));
  });
}

void TDBLookupUtils::FilterGazdEsemeny(TFilterCriteria &AFilter, const Variant &ANaploID, const Variant &ANaploTipusID,
                                       const Variant &AGazdEsemenyID, const Variant &AUZletievID)
{
  Rebuild(AFilter, [&](TLookupFilterList &root) {
    root.BoolOperator = BoolOp::fboOr;
    // The given event is kept regardless of year, type and journal, because it stands beside the
    // whole "and" group.
    if (!IsNullish(AGazdEsemenyID))
      root.AddItem(QStringLiteral("GAZDASAGIESEMENY_ID"), Op::foEqual, AGazdEsemenyID);
    TLookupFilterList &l = root.AddItemList(BoolOp::fboAnd);
    // A null year equals nothing, so the group then matches no row and at most the given event
    // remains.
    l.AddItem(QStringLiteral("UZLETIEV_ID"), Op::foEqual, AUZletievID);
    // The null test must come first, as it guards the integer conversion; a null or negative type
    // adds no condition.
    if (!IsNullish(ANaploTipusID) && ANaploTipusID.AsInteger() >= 0)
      l.AddItem(QStringLiteral("NAPLOTIPUS_ID"), Op::foEqual, ANaploTipusID);
    if (!IsNullish(ANaploID)) {
      TLookupFilterList &n = l.AddItemList(BoolOp::fboOr);
      // Events with no journal of their own are offered for each journal.
      n.AddItem(QStringLiteral("NAPLO_ID"), Op::foIsNull);
      n.AddItem(QStringLiteral("NAPLO_ID"), Op::foEqual, ANaploID);
    }
  });
}

// The second parameter is unused. A null AUzletievID matches no row, so the list comes out empty.
void TDBLookupUtils::FilterGazdEsemenyEv(TFilterCriteria &AFilter, const Variant &, const Variant &AUzletievID)
{
  Rebuild(AFilter, [&](TLookupFilterList &root) {
    root.AddItem(QStringLiteral("UZLETIEV_ID"), Op::foEqual, AUzletievID);
  });
}

void TDBLookupUtils::FilterGazdEsemenyKiegy(TFilterCriteria &AFilter, const Variant &, const Variant &AUzletievID,
                                            int AFSZJelleg)
{
  Rebuild(AFilter, [&](TLookupFilterList &root) {
    root.AddItem(QStringLiteral("UZLETIEV_ID"), Op::foEqual, AUzletievID);
    root.AddItem(QStringLiteral("FSZJELLEG"), Op::foEqual, Variant(AFSZJelleg));
    // The conditions are joined by "and", with AFATIPUS fixed at 20 whatever the caller passes.
    root.AddItem(QStringLiteral("AFATIPUS"), Op::foEqual, Variant(20));
  });
}

void TDBLookupUtils::FilterGyujtokod(TLookupComboModel &ACombo, int aTipus)
{
  Rebuild(ACombo.Filter, [&](TLookupFilterList &root) {
    root.AddItem(QStringLiteral("TIPUS"), Op::foEqual, Variant(aTipus));
  });
}

void TDBLookupUtils::FilterHPElszamBizszam(TFilterCriteria &AFilter, bool AAktiv, int AEv)
{
  Rebuild(AFilter, [&](TLookupFilterList &root) {
    root.AddItem(QStringLiteral("TOROLT"), Op::foEqual, Variant(0));
    if (AAktiv)
      root.AddItem(QStringLiteral("KIVEZETVE"), Op::foEqual, Variant(0));
    // A year of 0 or less means all years.
    if (AEv > 0)
      root.AddItem(QStringLiteral("EV"), Op::foEqual, Variant(AEv));
  });
}

void TDBLookupUtils::FilterNaplok(TDBLookupComboModel &ACombo, int AUzletiEvID)
{
  Rebuild(ACombo.Filter, [&](TLookupFilterList &root) {
    root.AddItem(QStringLiteral("UZLETIEV_ID"), Op::foEqual, Variant(AUzletiEvID));
  });
}

void TDBLookupUtils::FilterNaplokNT(TDBLookupComboModel &ACombo, int AUzletiEvID, int ANaplotipusID)
{
  Rebuild(ACombo.Filter, [&](TLookupFilterList &root) {
    root.AddItem(QStringLiteral("UZLETIEV_ID"), Op::foEqual, Variant(AUzletiEvID));
    root.AddItem(QStringLiteral("NAPLOTIPUS_ID"), Op::foEqual, Variant(ANaplotipusID));
  });
}

void TDBLookupUtils::FilterNaplokTipus(TDBLookupComboModel &ACombo, int ANaplotipusID)
{
  Rebuild(ACombo.Filter, [&](TLookupFilterList &root) {
    root.AddItem(QStringLiteral("NAPLOTIPUS_ID"), Op::foEqual, Variant(ANaplotipusID));
  });
}

void TDBLookupUtils::FilterNoiTetelCsoport(TExtLookupComboModel &ACombo, const Variant &aTipus)
{
  Rebuild(ACombo.Filter, [&](TLookupFilterList &root) {
    // A null aTipus does not lift the restriction; it matches no row.
    root.AddItem(QStringLiteral("TIPUS"), Op::foEqual, aTipus);
  });
}

void TDBLookupUtils::FilterOrszag(TDBLookupComboModel &ACombo, const QList<Variant> &AID, bool AShowOnlyID)
{
  Rebuild(ACombo.Filter, [&](TLookupFilterList &root) {
    // An empty AID gives opposite results: no country when AShowOnlyID is set, all countries
    // otherwise.
    root.AddItem(QStringLiteral("ORSZAG_ID"), AShowOnlyID ? Op::foInList : Op::foNotInList, Variant(AID));
  });
}

void TDBLookupUtils::FilterOrszagAllampolgarsag(TDBLookupComboModel &ACombo)
{
  Rebuild(ACombo.Filter, [](TLookupFilterList &root) {
    root.AddItem(QStringLiteral("ALLAMPOLGARSAG"), Op::foNotNull);
  });
}

// Shows open cases plus the one the caller needs. The combo's own value is not read here, so a
// closed case stays visible only if it is passed as aNeedValue.
void TDBLookupUtils::FilterUgylet(TDBLookupComboModel &ACombo, const Variant &aNeedValue)
{
  Rebuild(ACombo.Filter, [&](TLookupFilterList &root) {
    root.BoolOperator = BoolOp::fboOr;
    root.AddItem(QStringLiteral("CLOSED"), Op::foEqual, Variant(0));
    if (IsNumber(aNeedValue))
      root.AddItem(QStringLiteral("UGYLET_ID"), Op::foEqual, Variant(AsWholeNumber(aNeedValue)));
  });
}

void TDBLookupUtils::FilterUgylet(TExtLookupComboModel &ACombo, const Variant &aNeedValue)
{
  const Variant edit = ACombo.EditValue;
  Rebuild(ACombo.Filter, [&](TLookupFilterList &root) {
    root.BoolOperator = BoolOp::fboOr;
    root.AddItem(QStringLiteral("CLOSED"), Op::foEqual, Variant(0));
    // The edited value may be text that is not an ID; the number test leaves such input out, where
    // the conversion would raise.
    if (IsNumber(edit))
      root.AddItem(QStringLiteral("UGYLET_ID"), Op::foEqual, Variant(AsWholeNumber(edit)));
    if (IsNumber(aNeedValue))
      root.AddItem(QStringLiteral("UGYLET_ID"), Op::foEqual, Variant(AsWholeNumber(aNeedValue)));
  });
}

// Offers the years not closed, and keeps the record's stored year selectable after it has been
// closed.
void TDBLookupUtils::FilterUzletiEvForNew(TDBLookupComboModel &ACombo)
{
  const Variant current = ACombo.CurrentValue();
  Rebuild(ACombo.Filter, [&](TLookupFilterList &root) {
    root.BoolOperator = BoolOp::fboOr;
    root.AddItem(QStringLiteral("LEZARVA"), Op::foEqual, Variant(0));
    if (!IsNullish(current))
      root.AddItem(QStringLiteral("UZLETIEV_ID"), Op::foEqual, current);
  });
}
