/*
 * Composes a query's text from a saved base, a common WHERE, a filter and an ORDER BY, and ties
 * the query to a shared parameter object. Changes to the WHERE or filter go through
 * CreateFinalSQL, which starts again from the base so that conditions do not pile up; SetOrderSQL
 * edits only the order clause. On opening, DoOpenRows applies the controlled conditions and shared
 * values before the base class fetches. The class also checks required fields and refreshes the
 * record after a post.
 */
#include "zeffiredacquery.h"

#include "zef/common/dialogs.h"
#include "zef/common/strutils.h"
#include "zefselectparser.h"

namespace zef {

namespace {
// Keeps the controls disabled for one scope. The destructor enables them again even if reopening
// throws, and the data set must outlive this object.
struct ControlsOff
{
  explicit ControlsOff(TzefDataSet &ds) : DS(ds) { DS.DisableControls(); }
  ~ControlsOff() { DS.EnableControls(); }
  TzefDataSet &DS;
};
} // namespace

TzefFiredacQuery::TzefFiredacQuery(QString name, TzefDatabaseController *controller)
  : TzefFDCustomQuery(std::move(name), controller), FConditions(std::make_unique<TzefQueryConditions>(this))
{
}

// Unregisters first; otherwise the shared object would later notify a query that no longer exists.
TzefFiredacQuery::~TzefFiredacQuery()
{
  if (FCommonParams)
    FCommonParams->RemoveNotifyObject(this);
}

// Loads can nest, and only the call that brings the counter to 0 rebuilds: from 2 to 1 nothing
// happens. It makes up for the rebuilds CreateFinalSQL skipped while loading. A surplus call at 0
// is ignored.
void TzefFiredacQuery::EndLoad()
{
  if (FLoadCount > 0 && --FLoadCount == 0)
    CreateFinalSQL();
}

TzefComponentState TzefFiredacQuery::GetComponentState() const
{
  TzefComponentState s;
  s.Loading = Loading();
  return s;
}

void TzefFiredacQuery::SetCommonParams(TzefSQLCommonParams *AValue)
{
  if (AValue == FCommonParams)
    return;
  // The old object has to be left before the pointer is overwritten. A null AValue just detaches
  // the query.
  if (FCommonParams)
    FCommonParams->RemoveNotifyObject(this);
  FCommonParams = AValue;
  if (FCommonParams)
    FCommonParams->AddNotifyObject(this);
}

QString TzefFiredacQuery::CommonWhere() const
{
  return FCommonWhere.isEmpty() ? TZefSelectParser::GetWhere(SQL()) : FCommonWhere;
}

void TzefFiredacQuery::SetCommonWhere(const QString &AValue)
{
  // Compares with the getter, which falls back to the WHERE in the text. Assigning that same WHERE
  // therefore changes nothing and FCommonWhere stays empty.
  if (AValue == CommonWhere())
    return;
  if (!AValue.trimmed().isEmpty())
    TZefSelectParser::CheckFragment(AValue);
  FCommonWhere = AValue;
  CreateFinalSQL();
}

void TzefFiredacQuery::SetFilterSQL(const QString &AValue)
{
  if (AValue == FFilterSQL)
    return;
  // Checked before it is stored, so if the check throws, the old filter and the query text remain.
  if (!TrimBlanks(AValue).isEmpty())
    TZefSelectParser::CheckFragment(AValue);
  FFilterSQL = AValue;
  CreateFinalSQL();
}

QString TzefFiredacQuery::OrderSQL() const
{
  return FOrderSQL.isEmpty() ? TZefSelectParser::GetOrderBy(SQL()) : FOrderSQL;
}

void TzefFiredacQuery::SetOrderSQL(const QString &AValue)
{
  if (AValue == OrderSQL())
    return;
  if (!AValue.trimmed().isEmpty())
    TZefSelectParser::CheckFragment(AValue);
  FOrderSQL = AValue;
  const bool wasOpen = Active();
  ControlsOff off(*this);
  Close();
  ChangeText(TZefSelectParser::SetOrderBy(SQL(), OrderSQL()));
  if (wasOpen)
    Open();
}

void TzefFiredacQuery::RestoreSQL()
{
  if (!SQLSaved())
    return;
  // The text must be put back before FBaseSQL is cleared, or an empty query would be written. The
  // next ChangeText that alters the text can then save the base again.
  SetSQLText(FBaseSQL, true);
  FBaseSQL.clear();
}

void TzefFiredacQuery::ChangeText(const QString &AText)
{
  // Texts that match after TrimBlanks are not written, and no base is saved for them.
  if (TrimBlanks(AText) == TrimBlanks(SQL()))
    return;
  if (!SQLSaved())
    SaveSQL();
  SetSQLText(AText, true);
}

void TzefFiredacQuery::CreateFinalSQL()
{
  if (Loading())
    return;
  ControlsOff off(*this);
  const bool wasOpen = Active();
  Close();
  // Taken before the base is restored, so FRebuildCount rises only when the finished text differs,
  // not when the same parts are applied again.
  const QString before = SQL();
  if (SQLSaved())
    RestoreSQL();
  else
    SaveSQL();
  if (!FCommonWhere.isEmpty())
    ChangeText(TZefSelectParser::AddWhere(SQL(), FCommonWhere));
  const QString filter = TrimBlanks(FFilterSQL);
  if (!filter.isEmpty()) {
    const bool wrapped = filter.startsWith(u'(') && filter.endsWith(u')');
    ChangeText(TZefSelectParser::AddWhere(SQL(), wrapped ? filter : QStringLiteral("(%1)").arg(filter)));
  }
  ChangeText(TZefSelectParser::SetOrderBy(SQL(), OrderSQL()));
  if (SQL() != before)
    ++FRebuildCount;
  if (wasOpen)
    Open();
}

void TzefFiredacQuery::SetModifySQL(TzefModifySQLKind AKind, const QString &AValue)
{
  FModifySQLS[size_t(AKind)] = AValue;
  bool any = false;
  for (const QString &s : FModifySQLS)
    any = any || !TrimBlanks(s).isEmpty();
  // One nonblank statement is enough to switch all four over to the stored texts. When all are
  // blank, the data set's four statements are emptied.
  FHasUpdateObject = any;
  // The write-back statements of the data set are the update object's.
  const auto text = [&](TzefModifySQLKind k) { return any ? FModifySQLS[size_t(k)] : QString(); };
  SQLInsert = text(TzefModifySQLKind::mskInsert);
  SQLModify = text(TzefModifySQLKind::mskModify);
  SQLDelete = text(TzefModifySQLKind::mskDelete);
  SQLRefresh = text(TzefModifySQLKind::mskFetchRow);
}

// True only when a shared parameter flagged as controlling has the same name as one of this
// query's conditions; either one alone is not enough.
bool TzefFiredacQuery::HasControlledCondition() const
{
  if (!FCommonParams || FConditions->Count() == 0)
    return false;
  for (int i = 0; i < FCommonParams->ParamCount(); ++i) {
    const TzefSQLParam *p = FCommonParams->GetParam(i);
    if (p->ControlCondtion() && FConditions->GetItemByName(p->Name()))
      return true;
  }
  return false;
}

bool TzefFiredacQuery::UsesSharedParam() const
{
  if (!FCommonParams)
    return false;
  for (int i = 0; i < FCommonParams->ParamCount(); ++i)
    if (HasParam(FCommonParams->GetParam(i)->Name()))
      return true;
  return false;
}

void TzefFiredacQuery::ApplyControlledConditions()
{
  if (HasControlledCondition())
    FConditions->ApplyParamControl(*FCommonParams); // one update: the WHERE text is rebuilt once
}

void TzefFiredacQuery::FillSharedParams()
{
  if (!FCommonParams)
    return;
  // Names are compared without case, so if the shared list yields both "ID" and "id", the
  // parameter is set only once.
  QStringList done;
  for (int i = 0; i < FCommonParams->ParamCount(); ++i) {
    const QString name = FCommonParams->GetParam(i)->Name();
    // A set's own parameter hides its master's of the same name.
    if (!HasParam(name) || done.contains(name, Qt::CaseInsensitive))
      continue;
    done << name;
    SetParamValue(name, FCommonParams->GetParamValue(name));
  }
}

// The conditions come first because they can rebuild the WHERE text; the parameters are then
// filled for the text that will really run.
void TzefFiredacQuery::DoOpenRows(std::vector<Row> &rows)
{
  ApplyControlledConditions();
  FillSharedParams();
  TzefFDCustomQuery::DoOpenRows(rows);
}

void TzefFiredacQuery::ParamsChanged(TzefSQLCommonParams *)
{
  // A closed query needs no action, as DoOpenRows picks up the current values at the next open. An
  // open one is fetched again only if it depends on the shared object.
  if (!Active() || !(UsesSharedParam() || HasControlledCondition()))
    return;
  ControlsOff off(*this);
  ReOpen();
}

// The sender is going away, so the pointer is just dropped, without unregistering. Any other
// sender is ignored.
void TzefFiredacQuery::ParamsDestroyed(TzefSQLCommonParams *ASender)
{
  if (ASender == FCommonParams)
    FCommonParams = nullptr;
}

TzefField *TzefFiredacQuery::FirstEmptyRequiredField() const
{
  for (int i = 0; i < FieldCount(); ++i) {
    TzefField &f = Fields(i);
    // Fields the user cannot fill are passed over: read-only ones, those that are not data fields
    // and those whose value is generated.
    if (!f.Required || f.ReadOnly || !f.IsDataField() || f.AutoGenerateValue != TAutoRefreshFlag::arNone)
      continue;
    const Variant v = f.Value();
    if (v.IsNull() || v.IsEmpty())
      return &f;
  }
  return nullptr;
}

// Returns an empty string when nothing is missing. Otherwise it either raises or shows the message
// and returns the name of the first such field, so the caller can go to it.
QString TzefFiredacQuery::CheckRequiredFields(bool ARaise)
{
  TzefField *f = FirstEmptyRequiredField();
  if (!f)
    return QString();
  const QString text = f->RequiredMessage();
  if (ARaise)
    ZEF_RAISE(EZEFRequiredException, text);
  ShowMessageOK(text, TzefDialogKind::dkCustom);
  return f->FieldName();
}

TzefField *TzefFiredacQuery::GetEmptyRequiredField() const
{
  return IsEditing() ? FirstEmptyRequiredField() : nullptr;
}

void TzefFiredacQuery::DoCheckRequired() { CheckRequiredFields(true); }

void TzefFiredacQuery::DoAfterPost()
{
  TzefFDCustomQuery::DoAfterPost();
  // Needs a fetch statement, which SetModifySQL supplies through mskFetchRow; without one the
  // posted row stays as it is.
  if (RefreshAfterPost && !TrimBlanks(SQLRefresh).isEmpty())
    RefreshRecord();
}

} // namespace zef
