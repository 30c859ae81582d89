/*
 * Holds one user's permissions in memory and answers questions about them for the rest of the
 * program. Setting the user ID loads action rights, firms and sites from the database, and the
 * enabled tests then work from those sets alone. The Check methods wrap the tests and raise
 * EUserRightException with a Hungarian message on refusal. Sites of a single firm are queried on
 * demand and kept until the firm or user changes. Other methods turn rights into a list of report
 * names and into the state of a segment's actions, so a user must be set before them.
 */
#include "userrights.h"

#include "shellsql.h"

#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"

#include <QAction>

namespace {

// %1 takes the infinitive from RightActionWord, so rmDelete yields "Önnek nincs jogosultsága
// törölni!".
const QString kNoRightFmt = QStringLiteral("Önnek nincs jogosultsága %1!");

// AValues pairs with ANames by position. The caller owns the returned rows.
std::unique_ptr<zef::TzefDataSet> runUserQuery(const QString &AItem, const QStringList &ANames,
                                               const QList<zef::Variant> &AValues)
{
  return ShellSQLStore().ExecSQLResult(AItem, false, ANames, AValues);
}

} // namespace

TUserRights &UserRights()
{
  // Built on the first call and shared by all callers, so a change of user is seen everywhere at
  // once.
  static TUserRights rights;
  return rights;
}

void TUserRights::SetUser_ID(int AValue)
{
  // Setting the same ID again runs no query, so rights changed in the database meanwhile are not
  // picked up.
  if (AValue == FUser_ID)
    return;
  // The cached site list belongs to the former user and must go too, or GetUserThByFirm would
  // return it for the same firm.
  FLastFirm_ID = -1;
  FUserThByFirm.clear();
  FUser_ID = AValue;
  FRights.clear();
  FFirmRights.clear();
  FFirmThRights.clear();
  FWholeFirms.clear();
  if (AValue == 0)
    return;

  auto rights = runUserQuery(QStringLiteral("Rights\\getuserrights"), {QStringLiteral("IN_USER_ID")},
                             {zef::Variant(AValue)});
  for (rights->First(); !rights->Eof(); rights->Next()) {
    const int32_t code = rights->FieldByName(QStringLiteral("OUT_RIGHT_ID")).AsInteger();
    if (!FRights.contains(code)) // the first entry of a code counts
      FRights.insert(code, rights->FieldByName(QStringLiteral("OUT_RIGHT_VALUE")).AsInteger());
  }

  auto firms = runUserQuery(QStringLiteral("Rights\\getuserfirms"), {QStringLiteral("USER_ID")},
                            {zef::Variant(AValue)});
  for (firms->First(); !firms->Eof(); firms->Next())
    FFirmRights.insert(firms->FieldByName(QStringLiteral("CEG_ID")).AsString());

  auto sites = runUserQuery(QStringLiteral("Rights\\getusertelephelyek"), {QStringLiteral("USER_ID")},
                            {zef::Variant(AValue)});
  for (sites->First(); !sites->Eof(); sites->Next()) {
    const int ceg = sites->FieldByName(QStringLiteral("CEG_ID")).AsInteger();
    const zef::TzefField &th = sites->FieldByName(QStringLiteral("TELEPHELY_ID"));
    // A row with no site grants the whole firm. It is kept apart from the firm and site pairs
    // because it matches whatever site is asked for.
    if (th.IsNull())
      FWholeFirms.insert(ceg);
    else
      FFirmThRights.insert(firmThKey(ceg, th.AsInteger()));
  }
}

// The administrator passes without a look at the loaded rights; the firm and site tests make no
// such exception. For others a code that was not loaded counts as refused.
bool TUserRights::UserRightEnabled(int32_t ARightID, int32_t AMask) const
{
  if (FUser_ID == AdminUserID)
    return true;
  auto it = FRights.constFind(ARightID);
  return it != FRights.constEnd() && RightEnabled(*it, AMask);
}

QString TUserRights::RightActionWord(int32_t AMask)
{
  // Compares the whole mask, so a combination of several rights gets the general wording of the
  // default branch.
  switch (AMask) {
  case rmInsert: return QStringLiteral("újként rögzíteni");
  case rmEdit: return QStringLiteral("módosítani");
  case rmDelete: return QStringLiteral("törölni");
  case rmExport: return QStringLiteral("exportálni");
  case rmPrint: return QStringLiteral("nyomtatni");
  default: return QStringLiteral("végrehajtani a funkciót");
  }
}

void TUserRights::CheckUserRight(int32_t ARightID, int32_t AMask) const
{
  if (!UserRightEnabled(ARightID, AMask))
    ZEF_RAISE(EUserRightException, kNoRightFmt.arg(RightActionWord(AMask)));
}

bool TUserRights::UserFirmRightEnabled(int ACegID) const
{
  // No firm rows means no restriction, and a single row turns the set into an allow list. The IDs
  // are held as text, hence the conversion before the lookup.
  return FFirmRights.isEmpty() || FFirmRights.contains(QString::number(ACegID));
}

bool TUserRights::UserFirmThRightEnabled(int ACegID, int ATelephelyID) const
{
  // Both sets must be empty for "unrestricted". With only a whole-firm row for firm 3, site 7 of
  // firm 3 passes through FWholeFirms, while any site of firm 4 is refused.
  if (FFirmThRights.isEmpty() && FWholeFirms.isEmpty())
    return true;
  return FWholeFirms.contains(ACegID) || FFirmThRights.contains(firmThKey(ACegID, ATelephelyID));
}

void TUserRights::CheckUserFirmRight(int ACegID) const
{
  if (!UserFirmRightEnabled(ACegID))
    ZEF_RAISE(EUserRightException, QStringLiteral("Önnek nincs jogosultsága belépni ebbe a cégbe!"));
}

void TUserRights::CheckUserFirmThRight(int ACegID, const zef::Variant &ATelephelyID) const
{
  // A missing site is tested as 0, which passes for an unrestricted user, a whole-firm grant or a
  // stored pair with site 0.
  const int th = (ATelephelyID.IsNull() || ATelephelyID.IsEmpty()) ? 0 : ATelephelyID.AsInteger();
  if (!UserFirmThRightEnabled(ACegID, th))
    ZEF_RAISE(EUserRightException, QStringLiteral("Önnek nincs jogosultsága belépni ebbe a telephelybe!"));
}

std::vector<int> TUserRights::GetUserThByFirm(int ACegID)
{
  // Only the last firm is remembered, so alternating between two firms queries each time.
  // FSiteQueryCount counts the actual queries, not the calls.
  if (ACegID == FLastFirm_ID)
    return FUserThByFirm;
  FUserThByFirm.clear();
  ++FSiteQueryCount;
  auto sites = runUserQuery(QStringLiteral("Rights\\getusertelephelyekbyfirm"),
                            {QStringLiteral("USER_ID"), QStringLiteral("CEG_ID")},
                            {zef::Variant(FUser_ID), zef::Variant(ACegID)});
  for (sites->First(); !sites->Eof(); sites->Next())
    FUserThByFirm.push_back(sites->FieldByName(QStringLiteral("TELEPHELY_ID")).AsInteger());
  FLastFirm_ID = ACegID;
  return FUserThByFirm;
}

QString TUserRights::GetUserThByFirmStr(const std::vector<int> &AThIDs)
{
  // The leading 0 keeps the list from ever being empty and lets each ID simply add a comma: {4, 9}
  // gives "0,4,9", no IDs give "0".
  QString s = QStringLiteral("0");
  for (int id : AThIDs)
    s += QLatin1Char(',') + QString::number(id);
  return s;
}

const std::vector<std::pair<int32_t, const char *>> &TUserRights::ReportRights()
{
  // Pairs rather than a map, because codes and names both repeat: 735 opens two reports, and
  // GAZDASAGIESEMENYEK is listed under -219 and 734.
  static const std::vector<std::pair<int32_t, const char *>> table = {
    {-201, "TERMEKTORZS"}, {-202, "KESZLETEK"}, {-203, "FOGLALTKESZLETEK"}, {-204, "NEGATIVKESZLETEK"},
    {-205, "SZAMLA_EGYENLEG"}, {-206, "FIZETESIERT"}, {-207, "FELSZOLITO"}, {-208, "PARTNEREK"},
    {-209, "SZAMLAK"}, {-210, "FIFO"}, {-211, "TERMEKKARTON"}, {-212, "RAKTARMOZGAS"},
    {-213, "SZAMLAFIZET"}, {-214, "KOROSITAS"}, {-215, "AFAANALITIKA"}, {-216, "FORGALOM"},
    {-217, "FORGALOM_BANKNAK"}, {-218, "IP"}, {-219, "GAZDASAGIESEMENYEK"}, {-220, "ELOLEGNYILVANTARTASKI"},
    {-221, "ELOLEGNYILVANTARTASBE"}, {-222, "FORDITOTTAFASTERMEKOSSZEITO"}, {-225, "FK_TETELSZAM"},
    {-226, "FOKONYVI_EGYENLEG"}, {719, "FOKONYVINAPLO"}, {717, "FOKONYVIKIVONAT"}, {718, "FOKONYVIKARTON"},
    {720, "FOLYOSZAMLA_VEVO"}, {721, "FOLYOSZAMLA_SZALLITO"}, {722, "AFAANALITIKA_FK"},
    {723, "EUAFAANALITIKA_FK"}, {724, "KATALISTA_FK"}, {901, "EVALISTA_FK"}, {734, "GAZDASAGIESEMENYEK"},
    {735, "SZAMLATUKOR"}, {737, "AFABONTAS"}, {735, "SEGEDLISTA"}, {-223, "FORGALOM_BANKNAK_TERMEK"},
    {-224, "FORGALOM_GYKOD"}, {-227, "FK_65M_SEGEDLISTA"}, {-228, "FORGALOM_TERSEG"},
  };
  return table;
}

void TUserRights::GetVisbledReports(QStringList &AList) const
{
  AList.clear();
  // Names come out in table order, and one whose two codes are both granted appears twice.
  for (const auto &[code, name] : ReportRights())
    if (UserRightEnabled(code, rmExecute))
      AList.append(QString::fromLatin1(name));
}

void TUserRights::RemoveDisabledStdActions(const TUserRightSegment &ASegment)
{
  if (!ASegment.DisabledActions)
    return;
  // Drops every occurrence of the three actions and leaves other entries of the list alone.
  for (QAction *a : {ASegment.InsertAction, ASegment.EditAction, ASegment.DeleteAction})
    if (a)
      ASegment.DisabledActions->removeAll(a);
}

void TUserRights::SetStandardUserRight(int32_t ARightID, const TUserRightSegment &ASegment) const
{
  // Clearing the earlier entries first lets this run repeatedly on one segment without listing an
  // action twice, and takes out actions that have since become permitted.
  RemoveDisabledStdActions(ASegment);
  const std::pair<QAction *, int32_t> actions[] = {
    {ASegment.InsertAction, rmInsert}, {ASegment.EditAction, rmEdit}, {ASegment.DeleteAction, rmDelete}};
  for (const auto &[action, mask] : actions) {
    if (!action)
      continue;
    const bool enabled = UserRightEnabled(ARightID, mask);
    // Sets the state both ways, so an action disabled for one user is enabled again for the next
    // who holds the right.
    action->setEnabled(enabled);
    if (!enabled && ASegment.DisabledActions)
      ASegment.DisabledActions->append(action);
  }
  if (ASegment.ExportData)
    *ASegment.ExportData = UserRightEnabled(ARightID, rmExport);
}
