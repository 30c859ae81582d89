/*
 * Reads and edits user groups, their members, the rights of groups and users, and the firm sites
 * assigned to users. Loads and edits go through Open and Exec, which run named statements in one
 * write transaction held by the object, so a later load sees earlier edits before they are
 * committed. Commit makes them permanent only after the current user's own right has been checked
 * in a separate transaction; Rollback or destruction drops them. The bulk changes work on rows
 * loaded earlier, altering them in memory and posting each changed row as a group right.
 */
#include "dm_rights.h"

#include "dm_main.h"
#include "userrights.h"

#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffirebirdcontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zefsqlgroupedstore.h"

using zef::Variant;

namespace {

// Parameter name shared by the group and the user statement that LoadRights runs; the names below
// also serve as result columns.
const QString kID = QStringLiteral("ID");
const QString kUser = QStringLiteral("USER_ID");
const QString kGroup = QStringLiteral("GROUP_ID");
const QString kRight = QStringLiteral("RIGHT_ID");
const QString kValue = QStringLiteral("RIGHT_VALUE");

zef::TzefSQLGroupedStore::Transaction StoreTransaction(zef::TzefTransaction *ATransaction)
{
  return static_cast<zef::TzefSQLGroupedStore::Transaction>(ATransaction);
}

// Reads the whole result from its first row into ID and name pairs, so the caller can let the data
// set go; no rows give an empty vector.
std::vector<TRightsListRow> ListOf(zef::TzefDataSet &ADataSet, const QString &AID, const QString &AName)
{
  std::vector<TRightsListRow> rows;
  for (ADataSet.First(); !ADataSet.Eof(); ADataSet.Next())
    rows.push_back({ADataSet.FieldByName(AID).AsInteger(), ADataSet.FieldByName(AName).AsString()});
  return rows;
}

} // namespace

// Keeps references to the controller and the store, so both must outlive this object; the
// destructor still uses the controller. The transaction is started here because Open and Exec rely
// on it without starting one.
Tdm_RIGHTS::Tdm_RIGHTS(zef::TzefDatabaseController &AController, zef::TzefSQLGroupedStore &AStore)
    : FController(AController), FStore(AStore),
      Ftr_RIGHTS(AController.CreateTransaction(QStringLiteral("tr_RIGHTS"), zef::TzefTransactionKind::tkWrite))
{
  FController.StartTransaction(Ftr_RIGHTS.get());
}

Tdm_RIGHTS::~Tdm_RIGHTS()
{
  // Uncommitted edits are discarded. An exception must not leave a destructor, since that would
  // end the program.
  try {
    Rollback();
  } catch (...) {
    // A lost connection has rolled back already.
  }
}

// Checks the connection first, because the constructor starts a transaction at once. The result
// refers to parts of dm_MAIN and has to be destroyed before it.
std::unique_ptr<Tdm_RIGHTS> Tdm_RIGHTS::CreateForMain()
{
  if (!dm_MAIN || !dm_MAIN->fdc_MAIN().IsConnectionActive())
    ZEF_RAISE(EORVENAException, QStringLiteral("Nincs adatbázis kapcsolat."));
  return std::make_unique<Tdm_RIGHTS>(dm_MAIN->fdc_MAIN(), dm_MAIN->gs_MAIN());
}

bool Tdm_RIGHTS::Active() const
{
  return FController.IsTransactionActive(Ftr_RIGHTS.get());
}

// Edits still pending in the object's own transaction do not count here, so nobody gains this
// right by granting it in the same uncommitted session.
bool Tdm_RIGHTS::CurrentUserMayEditRights() const
{
  const int user = UserRights().User_ID();
  // Tested before the range check below, so the administrator passes whatever number that ID has,
  // and without a query.
  if (user == TUserRights::AdminUserID)
    return true;
  if (user <= 0)
    return false;
  // A transaction of its own that starts now sees what other workstations committed.
  auto check = FController.CreateTransaction(QStringLiteral("tr_RIGHTSCHECK"), zef::TzefTransactionKind::tkReadOnly);
  FController.StartTransaction(check.get());
  // Stays 0 when the user has no row for RightCode, which means no bits and therefore a refusal.
  int32_t value = 0;
  try {
    auto ds = FStore.ExecSQLResult(QStringLiteral("Rights\\getuserrights"), false, {QStringLiteral("IN_USER_ID")},
                                   {Variant(user)}, StoreTransaction(check.get()));
    for (ds->First(); !ds->Eof(); ds->Next())
      if (ds->FieldByName(QStringLiteral("OUT_RIGHT_ID")).AsInteger() == RightCode)
        value = ds->FieldByName(QStringLiteral("OUT_RIGHT_VALUE")).AsInteger();
  } catch (...) {
    // The check transaction must be ended on the error path too, before the error goes on to the
    // caller.
    FController.RollbackTransaction(check.get(), true);
    throw;
  }
  // The data set was local to the try block, so it is already gone when its transaction ends.
  FController.CommitTransaction(check.get(), true);
  return TUserRights::RightEnabled(value, TUserRights::rmExecute);
}

// A refused right and a failed commit end the same way: all pending edits are rolled back and the
// error is passed on, so the caller has to load its rows again.
void Tdm_RIGHTS::Commit()
{
  try {
    if (!CurrentUserMayEditRights())
      ZEF_RAISE(EUserRightException, QStringLiteral("Önnek nincs jogosultsága %1!")
                                       .arg(TUserRights::RightActionWord(TUserRights::rmExecute)));
    FController.CommitTransaction(Ftr_RIGHTS.get(), true);
  } catch (...) {
    Rollback();
    throw;
  }
}

void Tdm_RIGHTS::Rollback()
{
  // Makes a repeated call harmless, for example the destructor's after Commit has already rolled
  // back.
  if (Active())
    FController.RollbackTransaction(Ftr_RIGHTS.get(), true);
}

std::unique_ptr<zef::TzefDataSet> Tdm_RIGHTS::Open(const QString &AName, const QStringList &ANames,
                                                   const QList<Variant> &AValues) const
{
  return FStore.ExecSQLResult(AName, false, ANames, AValues, StoreTransaction(Ftr_RIGHTS.get()));
}

void Tdm_RIGHTS::Exec(const QString &AName, const QStringList &ANames, const QList<Variant> &AValues)
{
  FStore.ExecSQL(AName, false, ANames, AValues, StoreTransaction(Ftr_RIGHTS.get()), false);
}

// ---- groups ---------------------------------------------------------------------------

std::vector<TRightsListRow> Tdm_RIGHTS::Groups() const
{
  auto ds = Open(QStringLiteral("Rights\\groups_sel"), {}, {});
  return ListOf(*ds, kGroup, QStringLiteral("DESCRIPTION"));
}

int Tdm_RIGHTS::AddGroup(const QString &ADescription)
{
  auto ds = Open(QStringLiteral("Rights\\group_ins"), {QStringLiteral("DESCRIPTION")}, {Variant(ADescription)});
  // The insert statement returns the new group's ID as a row, which is why it is run through Open
  // rather than Exec.
  ds->First();
  return ds->FieldByName(kGroup).AsInteger();
}

void Tdm_RIGHTS::RenameGroup(int AGroupID, const QString &ADescription)
{
  Exec(QStringLiteral("Rights\\group_upd"), {QStringLiteral("DESCRIPTION"), kGroup},
       {Variant(ADescription), Variant(AGroupID)});
}

void Tdm_RIGHTS::DeleteGroup(int AGroupID)
{
  Exec(QStringLiteral("Rights\\group_del"), {kGroup}, {Variant(AGroupID)});
}

// Shared by groups and users: the named statement decides which one AID means. AID is copied into
// each row so that the post methods know whose right they write.
std::vector<TRightRow> Tdm_RIGHTS::LoadRights(const QString &AName, int AID) const
{
  std::vector<TRightRow> rows;
  auto ds = Open(AName, {kID}, {Variant(AID)});
  for (ds->First(); !ds->Eof(); ds->Next()) {
    TRightRow r;
    r.RightID = ds->FieldByName(kRight).AsInteger();
    r.ID = AID;
    r.Description = ds->FieldByName(QStringLiteral("DESCRIPTION")).AsString();
    // A missing parent becomes -1, which keeps it apart from a real parent ID of 0.
    r.ParentID = ds->FieldByName(QStringLiteral("PARENT_ID")).IsNull()
                   ? -1
                   : ds->FieldByName(QStringLiteral("PARENT_ID")).AsInteger();
    // A NULL mask leaves Mask unset, and the bulk changes skip such rows.
    if (!ds->FieldByName(QStringLiteral("RIGHT_MASK")).IsNull())
      r.Mask = ds->FieldByName(QStringLiteral("RIGHT_MASK")).AsInteger();
    // A group or user without a row has no bits.
    r.Value = ds->FieldByName(kValue).IsNull() ? 0 : ds->FieldByName(kValue).AsInteger();
    rows.push_back(r);
  }
  return rows;
}

std::vector<TRightRow> Tdm_RIGHTS::LoadGroupRights(int AGroupID) const
{
  return LoadRights(QStringLiteral("Rights\\group_func_rights"), AGroupID);
}

void Tdm_RIGHTS::PostGroupRight(const TRightRow &ARow)
{
  if (ARow.ID <= 0)
    return; // no current group: refused silently
  // A value of 0 is stored as no row at all, which LoadRights reads back as 0.
  if (ARow.Value > 0)
    Exec(QStringLiteral("Rights\\groupright_update"), {kGroup, kRight, kValue},
         {Variant(ARow.ID), Variant(ARow.RightID), Variant(ARow.Value)});
  else
    Exec(QStringLiteral("Rights\\groupright_delete"), {kGroup, kRight}, {Variant(ARow.ID), Variant(ARow.RightID)});
}

// ---- users ----------------------------------------------------------------------------

std::vector<TRightsListRow> Tdm_RIGHTS::Users() const
{
  auto ds = Open(QStringLiteral("Rights\\rights_users_sel"), {}, {});
  return ListOf(*ds, kUser, QStringLiteral("NEV"));
}

std::vector<TRightsListRow> Tdm_RIGHTS::AvailableGroups(int AUserID) const
{
  auto ds = Open(QStringLiteral("Rights\\group_avail"), {kUser}, {Variant(AUserID)});
  return ListOf(*ds, kGroup, QStringLiteral("DESCRIPTION"));
}

std::vector<TRightsListRow> Tdm_RIGHTS::AssignedGroups(int AUserID) const
{
  auto ds = Open(QStringLiteral("Rights\\group_assigned"), {kUser}, {Variant(AUserID)});
  return ListOf(*ds, kGroup, QStringLiteral("DESCRIPTION"));
}

void Tdm_RIGHTS::AssignGroup(int AUserID, int AGroupID)
{
  Exec(QStringLiteral("Rights\\groupmember_ins"), {kUser, kGroup}, {Variant(AUserID), Variant(AGroupID)});
}

void Tdm_RIGHTS::UnassignGroup(int AUserID, int AGroupID)
{
  Exec(QStringLiteral("Rights\\groupmember_del"), {kUser, kGroup}, {Variant(AUserID), Variant(AGroupID)});
}

std::vector<TRightRow> Tdm_RIGHTS::LoadUserRights(int AUserID) const
{
  return LoadRights(QStringLiteral("Rights\\user_func_rights"), AUserID);
}

// The right starts with no bits set; PostUserRight fills in the value later.
void Tdm_RIGHTS::AddUserRight(int AUserID, int ARightID)
{
  Exec(QStringLiteral("Rights\\userright_insert"), {kUser, kRight, kValue},
       {Variant(AUserID), Variant(ARightID), Variant(0)});
}

// Expects ARow.ID to hold the user's ID, as LoadUserRights sets it. Unlike a group right, a value
// of 0 is written and the row stays until DeleteUserRight.
void Tdm_RIGHTS::PostUserRight(const TRightRow &ARow)
{
  Exec(QStringLiteral("Rights\\userright_update"), {kValue, kUser, kRight},
       {Variant(ARow.Value), Variant(ARow.ID), Variant(ARow.RightID)});
}

void Tdm_RIGHTS::DeleteUserRight(int AUserID, int ARightID)
{
  Exec(QStringLiteral("Rights\\userright_delete"), {kUser, kRight}, {Variant(AUserID), Variant(ARightID)});
}

// Lists the rights themselves, belonging to no group or user, so ID and Value are not filled in.
std::vector<TRightRow> Tdm_RIGHTS::AllRights() const
{
  std::vector<TRightRow> rows;
  auto ds = Open(QStringLiteral("Rights\\rights_sel"), {}, {});
  for (ds->First(); !ds->Eof(); ds->Next()) {
    TRightRow r;
    r.RightID = ds->FieldByName(kRight).AsInteger();
    r.Description = ds->FieldByName(QStringLiteral("DESCRIPTION")).AsString();
    r.ParentID = ds->FieldByName(QStringLiteral("PARENT_ID")).AsInteger();
    r.Mask = ds->FieldByName(QStringLiteral("RIGHT_MASK")).AsInteger();
    rows.push_back(r);
  }
  return rows;
}

// ---- firms and sites ------------------------------------------------------------------

int Tdm_RIGHTS::ActiveFirmCount() const
{
  auto ds = Open(QStringLiteral("Ceg\\getactivefirmcount"), {}, {});
  ds->First();
  return ds->Eof() ? 0 : ds->FieldByName(QStringLiteral("FIRMCOUNT")).AsInteger();
}

std::vector<TRightsSiteRow> Tdm_RIGHTS::Sites(const QString &AName, int AUserID) const
{
  std::vector<TRightsSiteRow> rows;
  auto ds = Open(AName, {kUser}, {Variant(AUserID)});
  // Only a statement that lists existing assignments returns this column. It is looked up once,
  // because asking for it by name on the other result would fail.
  const bool assigned = ds->FindField(QStringLiteral("USER_FIRMS_ID")) != nullptr;
  for (ds->First(); !ds->Eof(); ds->Next()) {
    TRightsSiteRow r;
    if (assigned)
      r.UserFirmsID = ds->FieldByName(QStringLiteral("USER_FIRMS_ID")).AsInteger();
    r.CegID = ds->FieldByName(QStringLiteral("CEG_ID")).AsInteger();
    r.CegNev = ds->FieldByName(QStringLiteral("CEGNEV")).AsString();
    // Kept as a variant so that a NULL site ID survives and can be handed to AssignSite unchanged.
    r.TelephelyID = ds->FieldByName(QStringLiteral("TELEPHELY_ID")).Value();
    r.TelephelyNev = ds->FieldByName(QStringLiteral("MEGNEVEZES")).AsString();
    rows.push_back(r);
  }
  return rows;
}

std::vector<TRightsSiteRow> Tdm_RIGHTS::AvailableSites(int AUserID) const
{
  return Sites(QStringLiteral("Rights\\firm_avail"), AUserID);
}

std::vector<TRightsSiteRow> Tdm_RIGHTS::AssignedSites(int AUserID) const
{
  return Sites(QStringLiteral("Rights\\firm_assigned"), AUserID);
}

void Tdm_RIGHTS::AssignSite(int AUserID, int ACegID, const Variant &ATelephelyID)
{
  Exec(QStringLiteral("Rights\\userfirm_ins"), {kUser, QStringLiteral("CEG_ID"), QStringLiteral("TELEPHELY_ID")},
       {Variant(AUserID), Variant(ACegID), ATelephelyID});
}

void Tdm_RIGHTS::AssignFirm(int AUserID, int ACegID)
{
  // The list is read completely before the first insert, so the assignments made in the loop
  // cannot disturb it. A firm with no available site is left as it is.
  for (const TRightsSiteRow &site : AvailableSites(AUserID))
    if (site.CegID == ACegID)
      AssignSite(AUserID, ACegID, site.TelephelyID);
}

void Tdm_RIGHTS::UnassignSite(int AUserFirmsID)
{
  // Removes one assignment by the ID of its own row, which AssignedSites delivers in UserFirmsID.
  Exec(QStringLiteral("Rights\\userfirm_del"), {QStringLiteral("USER_FIRMS_ID")}, {Variant(AUserFirmsID)});
}

void Tdm_RIGHTS::UnassignFirm(int AUserID, int ACegID)
{
  Exec(QStringLiteral("Rights\\telephelyek_delete"), {kUser, QStringLiteral("CEG_ID")},
       {Variant(AUserID), Variant(ACegID)});
}

// ---- bulk changes ---------------------------------------------------------------------

int Tdm_RIGHTS::FullValue(const TRightRow &ARow, bool AEnable, bool AInverz)
{
  // Without a mask there is nothing to switch, so the value is returned unchanged.
  if (!ARow.Mask)
    return ARow.Value;
  // Built from zero, so bits outside the mask are dropped. With AInverz, AEnable is ignored: if 1
  // and 4 are both in Bits, mask 5 and value 1 give 4.
  int value = 0;
  for (int bit : Bits) {
    if (!(*ARow.Mask & bit))
      continue; // cleared
    const bool on = AInverz ? !ARow.Has(bit) : AEnable;
    if (on)
      value |= bit;
  }
  return value;
}

// A negative AOnly changes all rows, otherwise only the row at that index; an index past the end
// changes nothing. Rows must come from LoadGroupRights, since the result is posted as a group
// right.
void Tdm_RIGHTS::FullRights(std::vector<TRightRow> &ARows, int AOnly, bool AEnable, bool AInverz)
{
  for (int i = 0; i < int(ARows.size()); ++i) {
    if (AOnly >= 0 && i != AOnly)
      continue;
    TRightRow &row = ARows[size_t(i)];
    if (!row.Mask)
      continue;
    row.Value = FullValue(row, AEnable, AInverz);
    PostGroupRight(row);
  }
}

// Changes one bit down the whole list, skipping rows whose mask does not allow it.
void Tdm_RIGHTS::FullColRights(std::vector<TRightRow> &ARows, int ABit, bool AEnable, bool AInverz)
{
  for (TRightRow &row : ARows) {
    if (!row.Mask || !(*row.Mask & ABit))
      continue;
    const bool on = AInverz ? !row.Has(ABit) : AEnable;
    // Other bits are kept, unlike in FullValue: with ABit 4, value 1 becomes 5 when switched on,
    // and 5 becomes 1 when switched off. If 0 remains, the post deletes the row.
    row.Value = on ? (row.Value | ABit) : (row.Value & ~ABit);
    PostGroupRight(row);
  }
}
