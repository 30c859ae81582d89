/*
 * Maintains the user accounts in two ways: through an editable USERS query with its own write
 * transaction, and through grouped SQL statements that need no open query. New passwords go
 * through DialogPassword, which compares the two entries and encodes them, while the methods
 * taking an encoded text store it as it is. Each method that completes a write itself ends in
 * UsersChanged, whose event name is the one the refresh client listens for. The constructor ties
 * query, transaction, data source and refresh client together, and the destructor takes them apart
 * in a fixed order.
 */
#include "dm_users.h"

#include "loginchecker.h"
#include "shellsql.h"
#include "userrights.h"

#include "common/appconfig.h"

#include "zef/common/datetime.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zefdbrefreshclient.h"
#include "zef/database/zefdbrefreshmanager.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefdbedit.h"

using zef::Variant;

QObject *dm_USERS = nullptr;

namespace {

const char *const kPasswordMismatch = "A jelszó megadása hibás! A két jelszó mezőnek meg kell egyeznie!";

// A field absent from the result is skipped. An empty label or a size of 0 keeps the field's
// present setting, but Required is overwritten every time.
void setLabel(zef::TzefDataSet &ADS, const char *AField, const QString &ALabel, bool ARequired, int ASize = 0)
{
  zef::TzefField *f = ADS.FindField(QString::fromLatin1(AField));
  if (!f)
    return;
  if (!ALabel.isEmpty())
    f->SetDisplayLabel(ALabel);
  f->Required = ARequired;
  if (ASize > 0)
    f->SetSize(ASize);
}

} // namespace

Tdm_USERS::Tdm_USERS(QObject *AOwner) : QObject(AOwner)
{
  zef::TzefDatabaseController *controller = zef::TZefDBControllers::Instance().MainController();
  // Without a main controller there is no transaction, so later code tests Ftr_USERS before using
  // it.
  if (controller)
    Ftr_USERS = controller->CreateTransaction(QStringLiteral("tr_USERS"), zef::TzefTransactionKind::tkWrite);

  Fuds_USERS = std::make_unique<zef::TzefFiredacQuery>(QStringLiteral("uds_USERS"), controller);
  zef::TzefFiredacQuery &q = *Fuds_USERS;
  q.SetSQL(QStringLiteral("select * from USERS order by NEV"));
  // Matches the delete statement below, which sets TOROLT to 1 instead of removing the row.
  q.Conditions().Add(QStringLiteral("ACTIVE"), QStringLiteral("TOROLT = 0"), true);
  q.KeyFields = QStringLiteral("USER_ID");
  // Reading and writing share one transaction, so a single commit or rollback covers both.
  q.Transaction = Ftr_USERS.get();
  q.UpdateTransaction = Ftr_USERS.get();
  q.SetSQLInsert(QStringLiteral(
    "insert into USERS (USER_ID, NEV, LOGIN_NAME, LOGIN_PSWD, PWDMODE_LOGIN, PWDCHANGE, LASTPWDCHG, TOROLT) "
    "values (:USER_ID, :NEV, :LOGIN_NAME, :LOGIN_PSWD, :PWDMODE_LOGIN, :PWDCHANGE, :LASTPWDCHG, :TOROLT)"));
  // The key is matched by its old value, and TOROLT is left out, so an edit cannot change the
  // deleted mark.
  q.SetSQLModify(QStringLiteral(
    "update USERS set NEV = :NEV, LOGIN_NAME = :LOGIN_NAME, LOGIN_PSWD = :LOGIN_PSWD, PWDMODE_LOGIN = :PWDMODE_LOGIN, "
    "PWDCHANGE = :PWDCHANGE, LASTPWDCHG = :LASTPWDCHG where USER_ID = :OLD_USER_ID"));
  // Users are never removed: their rows keep the history (logins, rights) readable.
  q.SetSQLDelete(QStringLiteral("update USERS set TOROLT = 1 where USER_ID = :OLD_USER_ID"));
  q.SetSQLFetchRow(QStringLiteral("select * from USERS where USER_ID = :OLD_USER_ID"));
  // Set after opening because the fields are looked up in the opened dataset.
  q.AfterOpen = [](zef::TzefDataSet &ADS) {
    setLabel(ADS, "USER_ID", QString(), true);
    setLabel(ADS, "NEV", QStringLiteral("Név"), true, 50);
    setLabel(ADS, "LOGIN_NAME", QStringLiteral("Bejelentkezési azonosító"), false, 20);
    setLabel(ADS, "LOGIN_PSWD", QString(), false, 512);
    setLabel(ADS, "LASTPWDCHG", QStringLiteral("Utolsó jelszó változtatás"), false);
    setLabel(ADS, "PWDMODE_LOGIN", QString(), true);
    setLabel(ADS, "PWDCHANGE", QString(), true);
    setLabel(ADS, "TOROLT", QString(), false);
  };
  q.OnNewRecord = [](zef::TzefDataSet &ADS) {
    // The cast holds because this handler is attached only to the query created above.
    auto *query = static_cast<zef::TzefFiredacQuery *>(&ADS);
    // The key is drawn from the generator before the row is posted, so the new record has its
    // USER_ID while it is still being edited. Without a controller the field stays unset.
    if (zef::TzefDatabaseController *c = query->Controller())
      ADS.FieldByName(QStringLiteral("USER_ID"))
        .SetValue(Variant(static_cast<int>(c->GetNextGeneratorValue(QStringLiteral("GEN_USER_ID")))));
    ADS.FieldByName(QStringLiteral("PWDMODE_LOGIN")).SetValue(Variant(static_cast<int>(TLoginChecker::NewPasswordMode)));
    ADS.FieldByName(QStringLiteral("PWDCHANGE")).SetValue(Variant(0));
    ADS.FieldByName(QStringLiteral("TOROLT")).SetValue(Variant(0));
  };

  ds_USERS = new zef::TzefDataSource(Fuds_USERS.get(), this);
  ds_USERS->setObjectName(QStringLiteral("ds_USERS"));

  Frc_USERS = std::make_unique<zef::TZefDBRefreshClient>();
  Frc_USERS->Name = QStringLiteral("rc_USERS");
  // The item keeps a plain pointer to the query, so the client must be destroyed before it.
  zef::TzefRefreshCollectionItem &item = Frc_USERS->RefreshCollection().Add();
  item.EventName = QStringLiteral("USERS");
  item.DataSet = Fuds_USERS.get();
  item.DataSetType = zef::TzefRefreshDataSetType::rdtDialog;
  // Without a hub (a tool without the main data module) nothing announces changes.
  if (Frc_USERS->Manager(false))
    Frc_USERS->Loaded();
}

// The order matters: the refresh client first, then the pending edit and the query, then the open
// transaction, and last the query object.
Tdm_USERS::~Tdm_USERS()
{
  Frc_USERS.reset();
  if (Fuds_USERS) {
    // An unfinished edit or insert is dropped, not posted.
    if (Fuds_USERS->State() == zef::TDataSetState::dsEdit || Fuds_USERS->State() == zef::TDataSetState::dsInsert)
      Fuds_USERS->Cancel();
    Fuds_USERS->Close();
  }
  // The controller is obtained through the query, so this has to run before the query object is
  // released. Whatever was not committed is rolled back.
  if (Ftr_USERS)
    if (zef::TzefDatabaseController *c = Fuds_USERS ? Fuds_USERS->Controller() : nullptr;
        c && c->IsTransactionActive(Ftr_USERS.get()))
      c->RollbackTransaction(Ftr_USERS.get(), true);
  // The query points at the transaction, so it is released while the transaction still exists.
  Fuds_USERS.reset();
  if (dm_USERS == this)
    dm_USERS = nullptr;
}

// Both entries are trimmed before the comparison, so " abc " and "abc" match. A mismatch raises
// before anything is encoded.
std::optional<QString> Tdm_USERS::DialogPassword(const QString &APassword1, const QString &APassword2)
{
  const QString pwd = APassword1.trimmed();
  // An empty first entry means no new password; the second entry is then not looked at.
  if (pwd.isEmpty())
    return std::nullopt;
  if (pwd != APassword2.trimmed())
    ZEF_RAISE(EORVENAException, QString::fromUtf8(kPasswordMismatch));
  return TLoginChecker::EncodeNewPassword(pwd);
}

// Only fills the fields; starting the edit and posting it are left to the caller. With no new
// password, none of the three fields is touched.
void Tdm_USERS::ApplyDialogPassword(zef::TzefDataSet &AUsers, const QString &APassword1, const QString &APassword2)
{
  const std::optional<QString> stored = DialogPassword(APassword1, APassword2);
  if (!stored)
    return;
  AUsers.FieldByName(QStringLiteral("LOGIN_PSWD")).SetValue(Variant(*stored));
  AUsers.FieldByName(QStringLiteral("PWDMODE_LOGIN")).SetValue(Variant(static_cast<int>(TLoginChecker::NewPasswordMode)));
  AUsers.FieldByName(QStringLiteral("PWDCHANGE")).SetValue(Variant(0));
}

// Works on the query's current row and expects an already encoded password. The edit, the post and
// the commit succeed together or are undone together.
void Tdm_USERS::ChangeOwnPassword(const QString &AEncoded)
{
  zef::TzefFiredacQuery &q = *Fuds_USERS;
  // Only the user in question changes a password, whoever calls this.
  const zef::TzefField *id = q.Active() && !q.IsEmpty() ? q.FindField(QStringLiteral("USER_ID")) : nullptr;
  // A closed or empty query and a null USER_ID are refused in the same way as another user's row.
  if (!id || id->IsNull() ||
      !ChangePasswordEnabled(true, id->AsInteger(), TAppconfig::Instance().CurrentUserID))
    ZEF_RAISE(EUserRightException, QStringLiteral("Önnek nincs jogosultsága végrehajtani a funkciót!"));
  try {
    q.Edit();
    q.FieldByName(QStringLiteral("LOGIN_PSWD")).SetValue(Variant(AEncoded));
    q.FieldByName(QStringLiteral("LASTPWDCHG")).SetValue(Variant(zef::Now()));
    q.FieldByName(QStringLiteral("PWDMODE_LOGIN")).SetValue(Variant(static_cast<int>(TLoginChecker::NewPasswordMode)));
    q.FieldByName(QStringLiteral("PWDCHANGE")).SetValue(Variant(0));
    q.Post();
    // The commit belongs inside the try block, so that a failed commit also reaches the rollback
    // below.
    if (zef::TzefDatabaseController *c = q.Controller(); c && Ftr_USERS && c->IsTransactionActive(Ftr_USERS.get()))
      c->CommitTransaction(Ftr_USERS.get(), false);
  } catch (...) {
    // The failure may have come before Edit or after Post, so the state is checked before
    // cancelling.
    if (q.State() == zef::TDataSetState::dsEdit)
      q.Cancel();
    if (zef::TzefDatabaseController *c = q.Controller(); c && Ftr_USERS && c->IsTransactionActive(Ftr_USERS.get()))
      c->RollbackTransaction(Ftr_USERS.get(), false);
    // The row shows what the database holds again.
    try {
      q.RefreshRecord();
    } catch (...) {
    }
    // Rethrows the first error; one raised by the refresh above was swallowed so that it could not
    // replace it.
    throw;
  }
  // Reached only after success, so listeners that reload find the new data.
  UsersChanged();
}

void Tdm_USERS::UsersChanged()
{
  // With no handler installed the change is simply not announced.
  if (TLoginLog::OnSendEvent) // the same hub the login log reports to
    TLoginLog::OnSendEvent(QStringLiteral("USERS"));
}

std::unique_ptr<zef::TzefDataSet> Tdm_USERS::OpenUsers()
{
  // The caller owns the returned dataset, which is separate from Fuds_USERS.
  return ShellSQLStore().ExecSQLResult(QStringLiteral("Users\\users_sel"), false, QStringList(), QList<Variant>());
}

// An AUserID of 0 or below inserts a new user, any other value updates that user; the return value
// is the id in both cases.
int Tdm_USERS::PostUser(int AUserID, const QString &ANev, const QString &ALoginName, const QString &APassword1,
                        const QString &APassword2)
{
  // Runs before any statement, so mismatched passwords raise with nothing written.
  const std::optional<QString> stored = DialogPassword(APassword1, APassword2);
  zef::TzefSQLGroupedStore &store = ShellSQLStore();
  int id = AUserID;
  if (AUserID <= 0) {
    // The insert returns a row holding the new USER_ID. Without a password LOGIN_PSWD is stored as
    // null.
    auto ds = store.ExecSQLResult(
      QStringLiteral("Users\\user_ins"), false,
      {QStringLiteral("NEV"), QStringLiteral("LOGIN_NAME"), QStringLiteral("LOGIN_PSWD"),
       QStringLiteral("PWDMODE_LOGIN"), QStringLiteral("PWDCHANGE")},
      {Variant(ANev), Variant(ALoginName), stored ? Variant(*stored) : Variant::Null(),
       Variant(static_cast<int>(TLoginChecker::NewPasswordMode)), Variant(0)});
    ds->First();
    id = ds->FieldByName(QStringLiteral("USER_ID")).AsInteger();
  } else {
    store.ExecSQL(QStringLiteral("Users\\user_upd"), false,
                  {QStringLiteral("NEV"), QStringLiteral("LOGIN_NAME"), QStringLiteral("USER_ID")},
                  {Variant(ANev), Variant(ALoginName), Variant(AUserID)}, true);
  }
  UsersChanged();
  return id;
}

void Tdm_USERS::DeleteUser(int AUserID)
{
  ShellSQLStore().ExecSQL(QStringLiteral("Users\\user_del"), false, {QStringLiteral("USER_ID")}, {Variant(AUserID)},
                          true);
  // An exception from the statement skips this, so a failed delete is not announced.
  UsersChanged();
}

// Takes a password that is already encoded and stores the current password mode with it, so the
// two stay in step.
void Tdm_USERS::ChangePassword(int AUserID, const QString &AEncoded)
{
  ShellSQLStore().ExecSQL(QStringLiteral("Users\\userpwd_chg"), false,
                          {QStringLiteral("LOGIN_PSWD"), QStringLiteral("PWDMODE_LOGIN"), QStringLiteral("USER_ID")},
                          {Variant(AEncoded), Variant(static_cast<int>(TLoginChecker::NewPasswordMode)),
                           Variant(AUserID)},
                          true);
  UsersChanged();
}
