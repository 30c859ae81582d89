/*
 * Checks a login name and password through named statements and records the sessions of users.
 * Check is the main path: the failure count, the stored form, the verification, a second look at
 * the row, then the counter reset and, where needed, a new stored form. The counter is kept by the
 * statements and not in the object, while FFailCount, FUserID and FUserName hold the outcome of
 * the last Check. TLoginLog works on its own and announces its writes through OnSendEvent.
 */
#include "loginchecker.h"

#include "shellsql.h"

#include "zef/common/systemhelpers.h"
#include "zef/common/variant.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zefdbrefreshmanager.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"

#include <algorithm>

using zef::TPasswordCoder;
using zef::TPasswordEncodeType;
using zef::Variant;

int TLoginChecker::LockMinutes = 15;

namespace {

// The login box holds at most 20 characters; the counter's key is no longer.
QString counterName(const QString &ALoginName)
{
  // The statements that count, add, reset and ask for the wait all take the name through here, so
  // they agree on one key; a name of 25 characters is counted under its first 20.
  return ALoginName.trimmed().left(20);
}

TPasswordEncodeType modeOf(int AValue)
{
  switch (AValue) {
  case 1: return TPasswordEncodeType::etSha;
  case 2: return TPasswordEncodeType::etPbkdf2;
  default: return TPasswordEncodeType::etSimple;
  }
}

// A name without a row costs the same work as one with a salted password, so the answer
// time does not tell which names exist.
void spendVerifyTime(const QString &APassword)
{
  // Encoded once, at the first call, and then reused. The result of the verification is dropped
  // because only the time it takes matters.
  static const QString dummy = TPasswordCoder::EncodePassword(QStringLiteral("-"), TPasswordEncodeType::etPbkdf2);
  (void)TPasswordCoder::VerifyPassword(APassword, dummy, TPasswordEncodeType::etPbkdf2);
}

int selectCount(const QString &AItem, const QString &ALoginName)
{
  const Variant v = ShellSQLStore().ExecSQLResult(AItem, false, {QStringLiteral("OUT_FAIL_COUNT")},
                                                  {QStringLiteral("LOGIN_NAME"), QStringLiteral("LOCK_MINUTES")},
                                                  {Variant(counterName(ALoginName)), Variant(TLoginChecker::LockMinutes)},
                                                  nullptr, true);
  // No value from the statement counts as no failures, so the name is not locked.
  return (v.IsNull() || v.IsEmpty()) ? 0 : v.AsInteger();
}

} // namespace

TUserLoginMode TLoginChecker::GetUserLoginMode(const QString &ALoginName)
{
  TUserLoginMode result;
  auto ds = ShellSQLStore().ExecSQLResult(QStringLiteral("Users\\getuserloginmode"), false,
                                          {QStringLiteral("LOGIN_NAME")}, {Variant(ALoginName)});
  // Without a row the defaults go back; UserID -1 is what Check takes for an unknown name.
  if (ds->IsEmpty())
    return result;
  ds->First();
  result.UserID = ds->FieldByName(QStringLiteral("USER_ID")).AsInteger();
  result.Mode = modeOf(ds->FieldByName(QStringLiteral("PWDMODE_LOGIN")).AsInteger());
  result.Change = ds->FieldByName(QStringLiteral("PWDCHANGE")).AsInteger() != 0;
  result.StoredPassword = ds->FieldByName(QStringLiteral("LOGIN_PSWD")).AsString();
  return result;
}

int TLoginChecker::FailedAttempts(const QString &ALoginName)
{
  return selectCount(QStringLiteral("Users\\loginfail_count"), ALoginName);
}

int TLoginChecker::RegisterFailure(const QString &ALoginName)
{
  return selectCount(QStringLiteral("Users\\loginfail_add"), ALoginName);
}

void TLoginChecker::ResetFailures(const QString &ALoginName)
{
  ShellSQLStore().ExecSQL(QStringLiteral("Users\\loginfail_reset"), false, {QStringLiteral("LOGIN_NAME")},
                          {Variant(counterName(ALoginName))}, true);
}

int TLoginChecker::LockWaitMinutes(const QString &ALoginName)
{
  const Variant v = ShellSQLStore().ExecSQLResult(
    QStringLiteral("Users\\loginfail_wait"), false, {QStringLiteral("WAIT_MINUTES")},
    {QStringLiteral("LOGIN_NAME"), QStringLiteral("LOCK_MINUTES")},
    {Variant(counterName(ALoginName)), Variant(LockMinutes)}, nullptr, true);
  // When the statement gives no wait, the full lock time is reported.
  if (v.IsNull() || v.IsEmpty())
    return LockMinutes;
  // The inner max keeps the upper bound from dropping below 1, which std::clamp requires. With
  // LockMinutes 15 an answer of 0 becomes 1 and 20 becomes 15.
  return std::clamp(v.AsInteger(), 1, std::max(1, LockMinutes));
}

QString TLoginChecker::LockedMessage(int AWaitMinutes)
{
  return QStringLiteral("A próbálkozások száma átlépte a megengedett próbálkozások számát!\r\n"
                        "Ezzel az azonosítóval %1 perc múlva próbálkozhat újra; addig egyik munkaállomásról sem "
                        "lehet vele bejelentkezni.")
    .arg(AWaitMinutes);
}

QString TLoginChecker::EncodeNewPassword(const QString &APlainText)
{
  // Trimmed in the same way as the typed password in Check; otherwise a password entered with a
  // trailing blank would not match at the next login.
  return TPasswordCoder::EncodePassword(APlainText.trimmed(), NewPasswordMode);
}

void TLoginChecker::StorePassword(int AUserID, const QString &AEncoded)
{
  // NewPasswordMode is stored beside the text, so AEncoded must be in that form; any other form
  // would be verified in the wrong mode at the next login.
  ShellSQLStore().ExecSQL(QStringLiteral("Users\\userpwd_upd"), false,
                          {QStringLiteral("LOGIN_PSWD"), QStringLiteral("PWDMODE_LOGIN"), QStringLiteral("USER_ID")},
                          {Variant(AEncoded), Variant(static_cast<int>(NewPasswordMode)), Variant(AUserID)}, true);
}

QString TLoginChecker::ForcedChangeReason(TPasswordEncodeType AMode)
{
  if (AMode == TPasswordEncodeType::etSimple)
    return QStringLiteral("A GDPR irányelveknek megfelelően, erősebb jelszókódolásra történő átállás miatti "
                          "jelszóváltoztatás");
  return QString();
}

TLoginCheckResult TLoginChecker::Check(const QString &ALoginName, const QString &APassword,
                                       const TChangePasswordHandler &AChangePassword)
{
  // Cleared first, so that a locked or failed attempt does not leave the user of an earlier Check
  // behind.
  FUserID = -1;
  FUserName.clear();
  // With MaxTries 3, counts 0 to 2 go on and 3 stops here, before the stored password is read and
  // without adding a failure.
  FFailCount = FailedAttempts(ALoginName);
  if (FFailCount >= MaxTries)
    return TLoginCheckResult::lcLocked;

  const QString typed = APassword.trimmed();
  const TUserLoginMode mode = GetUserLoginMode(ALoginName);
  bool verified = false;
  // An unknown name and a row with an empty stored password both stay unverified, so an empty
  // stored form cannot be used to log in.
  if (mode.UserID == -1 || mode.StoredPassword.isEmpty())
    spendVerifyTime(typed);
  else
    verified = TPasswordCoder::VerifyPassword(typed, mode.StoredPassword, mode.Mode);

  if (verified) {
    // The row must still hold the password that was verified (and not be deleted).
    auto ds = ShellSQLStore().ExecSQLResult(QStringLiteral("Users\\login"), false,
                                            {QStringLiteral("LOGIN_NAME"), QStringLiteral("LOGIN_PSWD")},
                                            {Variant(ALoginName), Variant(mode.StoredPassword)});
    if (!ds->IsEmpty()) {
      ds->First();
      if (!ds->FieldByName(QStringLiteral("USER_ID")).IsNull()) {
        FUserID = ds->FieldByName(QStringLiteral("USER_ID")).AsInteger();
        FUserName = ds->FieldByName(QStringLiteral("NEV")).AsString();
      }
    }
  }
  // A wrong password, an unknown name and a row that changed since it was read end here alike,
  // with one failure registered and the new count kept for FailCount().
  if (FUserID == -1) {
    FFailCount = RegisterFailure(ALoginName);
    return TLoginCheckResult::lcFailed;
  }

  // Done before the forced change, so a user who then cancels it has no failures left standing.
  ResetFailures(ALoginName);
  FFailCount = 0;
  if (mode.Change) {
    QString encoded;
    // A missing handler counts as a refusal. The user was already set above and has to be taken
    // back, or UserID() would name someone who was not let in.
    if (!AChangePassword || !AChangePassword(mode, encoded)) {
      FUserID = -1;
      FUserName.clear();
      return TLoginCheckResult::lcChangeRefused;
    }
    StorePassword(mode.UserID, encoded);
  } else if (TPasswordCoder::PasswordNeedsUpgrade(mode.StoredPassword, mode.Mode)) {
    // The plain text is at hand during this call, which makes it possible to store the password
    // again in the newer form without asking the user.
    StorePassword(mode.UserID, EncodeNewPassword(typed));
  }
  return TLoginCheckResult::lcPassed;
}

// The default sender does nothing when there is no hub. ConnectShellLoginUnits replaces it and
// DisconnectShellLoginUnits leaves it empty, which is why the callers test it first.
std::function<void(const QString &)> TLoginLog::OnSendEvent = [](const QString &AEvent) {
  if (zef::TzefDBRefreshManager *hub = zef::RefreshManager())
    hub->SendEvent(nullptr, AEvent, true);
};

void TLoginLog::WriteLogin(int AUserID, int ACegID)
{
  // Both names are cut to 40 characters; WriteLogout cuts the computer name to the same length, so
  // the two statements get the same value.
  ShellSQLStore().ExecSQL(QStringLiteral("Users\\loginlog_ins"), false,
                          {QStringLiteral("USER_ID"), QStringLiteral("WINUSER"), QStringLiteral("COMPUTER"),
                           QStringLiteral("CEG_ID")},
                          {Variant(AUserID), Variant(zef::GetWindowsUserName().left(40)),
                           Variant(zef::GetComputerName().left(40)), Variant(ACegID)},
                          true);
  if (OnSendEvent)
    OnSendEvent(QStringLiteral("LOGINLOGS"));
}

void TLoginLog::WriteLogout(int AUserID, bool AProgramEnding)
{
  // Covers the event as well as the update: while the program is ending, an error in either is
  // dropped so that the shutdown can go on.
  try {
    ShellSQLStore().ExecSQL(QStringLiteral("Users\\loginlog_upd"), false,
                            {QStringLiteral("USER_ID"), QStringLiteral("COMPUTER")},
                            {Variant(AUserID), Variant(zef::GetComputerName().left(40))}, true);
    if (OnSendEvent)
      OnSendEvent(QStringLiteral("LOGINLOGS"));
  } catch (...) {
    if (!AProgramEnding)
      throw;
  }
}
