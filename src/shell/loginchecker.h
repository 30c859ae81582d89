#pragma once

#include "zef/common/passwordcoder.h"

#include <QString>
#include <functional>

// What "Users\getuserloginmode" tells about a login name; UserID -1 when no row.
struct TUserLoginMode
{
  int UserID = -1;
  zef::TPasswordEncodeType Mode = zef::TPasswordEncodeType::etSimple;
  bool Change = false;
  QString StoredPassword;
};

enum class TLoginCheckResult {
  lcPassed,        // the user is accepted (FUserID/FUserName hold it)
  lcFailed,        // wrong name or password: one more failure counted
  lcLocked,        // the name has used up its attempts; nothing was checked
  lcChangeRefused, // the forced password change was cancelled: no failure counted
};

// The password check of the login, without a window. Failures are counted per login
// name (upper-cased) in the database, so ending the program does not reset them; a name
// with MaxTries failures inside the last LockMinutes minutes is refused before its
// password is looked at. Passwords are never decoded: the typed (trimmed) password is
// verified against the stored form, and an accepted password stored in an older form is
// replaced by the salted form on the spot.
class TLoginChecker
{
public:
  static constexpr int MaxTries = 3;
  static int LockMinutes; // 15

  // Asked when the user's row forces a new password: true and the new stored form in
  // ANewEncoded when the user confirmed one.
  using TChangePasswordHandler = std::function<bool(const TUserLoginMode &AMode, QString &ANewEncoded)>;

  static TUserLoginMode GetUserLoginMode(const QString &ALoginName);
  static int FailedAttempts(const QString &ALoginName);
  // Counts one failure (committed at once) and returns the count that now stands.
  static int RegisterFailure(const QString &ALoginName);
  static void ResetFailures(const QString &ALoginName);
  // The whole minutes until a locked name may try again (1 to LockMinutes).
  static int LockWaitMinutes(const QString &ALoginName);
  // What the login says when the name has used up its tries: the wait included.
  static QString LockedMessage(int AWaitMinutes);

  // The check of one press of "Bejelentkezés".
  TLoginCheckResult Check(const QString &ALoginName, const QString &APassword,
                          const TChangePasswordHandler &AChangePassword);
  // The failures of the name after the last Check.
  int FailCount() const { return FFailCount; }
  int UserID() const { return FUserID; }
  const QString &UserName() const { return FUserName; }

  // The stored form of a new password: trimmed, salted and iterated.
  static QString EncodeNewPassword(const QString &APlainText);
  static constexpr zef::TPasswordEncodeType NewPasswordMode = zef::TPasswordEncodeType::etPbkdf2;
  // "Users\userpwd_upd": the new stored form, its mode, PWDCHANGE 0.
  static void StorePassword(int AUserID, const QString &AEncoded);

  // The reason shown in the forced change: only for the old reversible form.
  static QString ForcedChangeReason(zef::TPasswordEncodeType AMode);

private:
  int FFailCount = 0;
  int FUserID = -1;
  QString FUserName;
};

// The login log of the main window: one row per session of a user at a workstation.
class TLoginLog
{
public:
  // Sends the change event of the log after a write; by default to the process's hub.
  static std::function<void(const QString &)> OnSendEvent;

  // "Users\loginlog_ins" with the operating-system user and the host name; committed.
  static void WriteLogin(int AUserID, int ACegID);
  // "Users\loginlog_upd" for this connection's open sessions of the user on this host.
  // An error is raised again only when the program is not ending.
  static void WriteLogout(int AUserID, bool AProgramEnding);
};
