#include "dm_users.h"

#include "loginchecker.h"
#include "shellsql.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zefdbrefreshmanager.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"

using zef::Variant;

namespace {

void usersChanged()
{
  if (TLoginLog::OnSendEvent) // the same hub the login log reports to
    TLoginLog::OnSendEvent(QStringLiteral("USERS"));
}

} // namespace

std::unique_ptr<zef::TzefDataSet> Tdm_USERS::OpenUsers()
{
  return ShellSQLStore().ExecSQLResult(QStringLiteral("Users\\users_sel"), false, QStringList(), QList<Variant>());
}

int Tdm_USERS::PostUser(int AUserID, const QString &ANev, const QString &ALoginName, const QString &APassword1,
                        const QString &APassword2)
{
  const QString pwd = APassword1.trimmed();
  if (!pwd.isEmpty() && pwd != APassword2.trimmed())
    ZEF_RAISE(EORVENAException, QStringLiteral("A jelszó megadása hibás! A két jelszó mezőnek meg kell egyeznie!"));
  zef::TzefSQLGroupedStore &store = ShellSQLStore();
  int id = AUserID;
  if (AUserID <= 0) {
    auto ds = store.ExecSQLResult(
      QStringLiteral("Users\\user_ins"), false,
      {QStringLiteral("NEV"), QStringLiteral("LOGIN_NAME"), QStringLiteral("LOGIN_PSWD"),
       QStringLiteral("PWDMODE_LOGIN"), QStringLiteral("PWDCHANGE")},
      {Variant(ANev), Variant(ALoginName), pwd.isEmpty() ? Variant::Null() : Variant(TLoginChecker::EncodeNewPassword(pwd)),
       Variant(static_cast<int>(TLoginChecker::NewPasswordMode)), Variant(0)});
    ds->First();
    id = ds->FieldByName(QStringLiteral("USER_ID")).AsInteger();
  } else {
    store.ExecSQL(QStringLiteral("Users\\user_upd"), false,
                  {QStringLiteral("NEV"), QStringLiteral("LOGIN_NAME"), QStringLiteral("USER_ID")},
                  {Variant(ANev), Variant(ALoginName), Variant(AUserID)}, true);
  }
  usersChanged();
  return id;
}

void Tdm_USERS::DeleteUser(int AUserID)
{
  ShellSQLStore().ExecSQL(QStringLiteral("Users\\user_del"), false, {QStringLiteral("USER_ID")}, {Variant(AUserID)},
                          true);
  usersChanged();
}

void Tdm_USERS::ChangePassword(int AUserID, const QString &AEncoded)
{
  ShellSQLStore().ExecSQL(QStringLiteral("Users\\userpwd_chg"), false,
                          {QStringLiteral("LOGIN_PSWD"), QStringLiteral("PWDMODE_LOGIN"), QStringLiteral("USER_ID")},
                          {Variant(AEncoded), Variant(static_cast<int>(TLoginChecker::NewPasswordMode)),
                           Variant(AUserID)},
                          true);
  usersChanged();
}
