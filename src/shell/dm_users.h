#pragma once

#include <QString>
#include <memory>

namespace zef {
class TzefDataSet;
}

// The users register's rules (the rows of USERS): new users, the password typed in the
// edit dialog, the soft delete, the own-password change and which list actions are
// allowed on a row. Passwords are stored only in the salted form.
class Tdm_USERS
{
public:
  static constexpr int RightCode = -6;          // insert 8, edit 16, delete 32, export 64
  static constexpr int ChangePasswordRight = -7; // "Jelszó változtatás", execute

  // Every row of USERS that is not deleted, ordered by name.
  static std::unique_ptr<zef::TzefDataSet> OpenUsers();

  // The row the edit dialog posts. An empty (trimmed) password leaves the stored one as it
  // is (a new user saved so has none and cannot log in); two different boxes raise
  // EORVENAException "A jelszó megadása hibás! A két jelszó mezőnek meg kell egyeznie!".
  // AUserID 0 inserts; an existing user keeps the password (only the user changes it).
  // Returns the user's key.
  static int PostUser(int AUserID, const QString &ANev, const QString &ALoginName, const QString &APassword1,
                      const QString &APassword2);
  // Deleting sets TOROLT = 1; the administrator is refused by the database.
  static void DeleteUser(int AUserID);
  // The own password: the stored form from Tfrm_CHANGEPASSWORD, the change time now.
  static void ChangePassword(int AUserID, const QString &AEncoded);

  // The list's actions after the framework's own rule (rights, data-set state) decided.
  static bool EditEnabled(bool AFrameworkEnabled, int ARowUserID, int ACurrentUserID)
  {
    return AFrameworkEnabled || (ARowUserID != 0 && ARowUserID == ACurrentUserID);
  }
  static bool DeleteEnabled(bool AFrameworkEnabled, int ARowUserID) { return AFrameworkEnabled && ARowUserID != 1; }
  static bool ChangePasswordEnabled(bool AFrameworkEnabled, int ARowUserID, int ACurrentUserID)
  {
    return AFrameworkEnabled && ARowUserID != 0 && ARowUserID == ACurrentUserID;
  }
  // The password boxes of the dialog are usable only for a new row.
  static bool PasswordBoxesEnabled(bool AInserting) { return AInserting; }
};
