/*
 * Keeps the settings of a search: data set, field name, operator, focus control and scope, plus
 * the fields offered to the user. The setters store a value and call the matching hook when it
 * differs from the old one. A search field reaches the data set through its collection and that
 * collection's owner to find a caption. The operator texts come from one constant table indexed by
 * the enum.
 */
#include "zefsearchcommon.h"

#include "zef/common/strutils.h"

namespace zef {

namespace {
struct OperatorRow { const char *Template; const char *Caption; const char *Symbol; };
// The rows must stay in the order of TzefSearchOperator, because Row uses the enum value as index:
// dsoLessThan is 2 and finds the third row.
const OperatorRow kOperators[SearchOperatorCount] = {
  {"%FIELDNAME%=%DATA%", "Egyenlő", "="},
  {"%FIELDNAME%<>%DATA%", "Nem egyenlő", "!="},
  {"%FIELDNAME%<%DATA%", "Kisebb mint", "<"},
  {"%FIELDNAME%>%DATA%", "Nagyobb mint", ">"},
  {"%FIELDNAME%<=%DATA%", "Kisebb egyenlő mint", "<="},
  {"%FIELDNAME%>=%DATA%", "Nagyobb egyenlő mint", ">="},
  {"%FIELDNAME% starting with %DATA%", "Kezdődik", "|<"},
  {"%FIELDNAME% containing %DATA%", "Tartalmazza", "><"},
  {"%FIELDNAME% like %DATA%", "Végződik", ">|"},
};
const OperatorRow &Row(TzefSearchOperator op) { return kOperators[int(op)]; }

// Letters beyond ASCII must match exactly: név equals NéV but not NÉV.
bool SameAsciiCase(const QString &a, const QString &b)
{
  if (a.size() != b.size())
    return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    QChar x = a[i], y = b[i];
    if (x.unicode() < 128 && y.unicode() < 128) {
      if (QChar::toUpper(x.unicode()) != QChar::toUpper(y.unicode()))
        return false;
    } else if (x != y)
      return false;
  }
  return true;
}
} // namespace

QString SearchOperatorSQLTemplate(TzefSearchOperator op) { return QString::fromUtf8(Row(op).Template); }
QString SearchOperatorCaption(TzefSearchOperator op) { return QString::fromUtf8(Row(op).Caption); }
QString SearchOperatorSymbol(TzefSearchOperator op) { return QString::fromUtf8(Row(op).Symbol); }

void TzefSearchField::Assign(const TzefSearchField &source)
{
  // Has to come before the caption: it may fill an empty caption from the data set, and the next
  // line then sets the source's value, even an empty one.
  SetFieldName(source.FFieldName);
  Caption = source.Caption;
  OnTransformValue = source.OnTransformValue;
}

QString TzefSearchField::GetDisplayName() const
{
  return FFieldName.isEmpty() ? QStringLiteral("TzefSearchField") : FFieldName;
}

void TzefSearchField::SetFieldName(const QString &value)
{
  if (value == FFieldName)
    return;
  FFieldName = value;
  if (!Caption.isEmpty() || !FCollection || !FCollection->Owner())
    return;
  TzefDataSet *ds = FCollection->Owner()->DataSource();
  if (ds)
    Caption = ProperCase(ds->FieldByName(value).DisplayLabel(), true);
}

TzefSearchField &TzefSearchFields::Add()
{
  // Items are held by pointer, so the returned reference survives further calls of Add, until
  // Clear or Assign empties the list.
  FItems.push_back(std::make_unique<TzefSearchField>(this));
  return *FItems.back();
}

TzefSearchField *TzefSearchFields::GetItemByName(const QString &AFieldName) const
{
  for (const auto &f : FItems)
    if (SameAsciiCase(f->FieldName(), AFieldName))
      return f.get();
  return nullptr;
}

void TzefSearchFields::Assign(const TzefSearchFields &source)
{
  if (&source != this) {
    FItems.clear();
    for (const auto &f : source.FItems)
      Add().Assign(*f);
  }
  // Also called when a list is assigned to itself, though the items are then left alone.
  if (OnAfterAssign)
    OnAfterAssign(*this);
}

TzefBasicSearchProperties::TzefBasicSearchProperties(QObject *AOwner)
  : FSearchFields(std::make_unique<TzefSearchFields>(this)), FOwner(AOwner)
{
}

TzefBasicSearchProperties::~TzefBasicSearchProperties() = default;

void TzefBasicSearchProperties::Assign(const TzefBasicSearchProperties &source)
{
  if (&source == this)
    return;
  // The data set goes first because the new search fields look up their captions through it as
  // they are named. The owner is not copied.
  SetDataSource(source.FDataSource);
  SetFocusControl(source.FFocusControl);
  SetLocalSearch(source.FLocalSearch);
  SetSearchOperator(source.FSearchOperator);
  FSearchFields->Assign(*source.FSearchFields);
  SetSearchFieldName(source.FSearchFieldName);
}

void TzefBasicSearchProperties::SetDataSource(TzefDataSet *value)
{
  if (value == FDataSource)
    return;
  FDataSource = value;
  // Forgotten before the hook runs, so a Field() call inside it reports the field through
  // FieldChanged again.
  FField = nullptr;
  DataSourceChanged();
}

void TzefBasicSearchProperties::SetLocalSearch(bool value)
{
  if (value == FLocalSearch)
    return;
  FLocalSearch = value;
  LocalSearchChanged();
}

void TzefBasicSearchProperties::SetSearchOperator(TzefSearchOperator value)
{
  if (value == FSearchOperator)
    return;
  FSearchOperator = value;
  SearchOperatorChanged();
}

void TzefBasicSearchProperties::SetFocusControl(QObject *value)
{
  if (value == FFocusControl)
    return;
  FFocusControl = value;
  FocusControlChanged();
}

void TzefBasicSearchProperties::SetSearchFieldName(const QString &value)
{
  if (value == FSearchFieldName)
    return;
  FSearchFieldName = value;
  FField = nullptr;
  SearchFieldNameChanged();
}

TzefField *TzefBasicSearchProperties::Field()
{
  if (!FDataSource || FSearchFieldName.isEmpty())
    return nullptr;
  TzefField *f = &FDataSource->FieldByName(FSearchFieldName);
  // FField is set before the hook, so a hook that calls Field() again finds no change and does not
  // recurse. FieldChanged fires at this lookup, not when the name is set.
  if (f != FField) {
    FField = f;
    FieldChanged(f);
  }
  return f;
}

} // namespace zef
