#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace zef {
class TzefDataSet;
class TzefDataSource;
class TzefFiredacQuery;
class TzefTransaction;
class TZefDBRefreshClient;
} // namespace zef

// The users register's data module and rules (the rows of USERS): new users, the
// password typed in the edit dialog, the soft delete, the own-password change and which
// list actions are allowed on a row. Passwords are stored only in the salted form.
//
// An instance belongs to the list window that made it (through the module registry);
// the static operations work without a window, on the shell's named statements.
class Tdm_USERS : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = -6;          // insert 8, edit 16, delete 32, export 64
  static constexpr int ChangePasswordRight = -7; // "Jelszó változtatás", execute

  explicit Tdm_USERS(QObject *AOwner = nullptr);
  ~Tdm_USERS() override;

  // tr_USERS, the write transaction of the list on the main connection (null while no
  // connection exists); uds_USERS the rows that are not deleted, ordered by name, with
  // the switchable condition "ACTIVE"; ds_USERS its data source; rc_USERS refreshes it on
  // the event "USERS".
  zef::TzefTransaction *tr_USERS() const { return Ftr_USERS.get(); }
  zef::TzefFiredacQuery *uds_USERS() const { return Fuds_USERS.get(); }
  zef::TzefDataSource *ds_USERS;
  zef::TZefDBRefreshClient *rc_USERS() const { return Frc_USERS.get(); }

  // The edit dialog's password boxes, applied to the row being posted: an empty
  // (trimmed) first box leaves the stored password as it is; two different boxes raise
  // EORVENAException; otherwise the salted form, mode and change flag are set.
  static void ApplyDialogPassword(zef::TzefDataSet &AUsers, const QString &APassword1, const QString &APassword2);
  // The own password on the current row: the stored form from Tfrm_CHANGEPASSWORD, the
  // change time now; posted and committed (the transaction stays usable). On an error the
  // edit is cancelled and the error raised again. Another user's row raises
  // EUserRightException.
  void ChangeOwnPassword(const QString &AEncoded);
  // Tells the other windows and workstations that USERS changed.
  static void UsersChanged();

  // Every row of USERS that is not deleted, ordered by name.
  static std::unique_ptr<zef::TzefDataSet> OpenUsers();

  // The row the edit dialog posts, without a window. An empty (trimmed) password leaves
  // the stored one as it is (a new user saved so has none and cannot log in); two
  // different boxes raise EORVENAException "A jelszó megadása hibás! A két jelszó
  // mezőnek meg kell egyeznie!". AUserID 0 inserts; an existing user keeps the password
  // (only the user changes it). Returns the user's key.
  static int PostUser(int AUserID, const QString &ANev, const QString &ALoginName, const QString &APassword1,
                      const QString &APassword2);
  // Deleting sets TOROLT = 1; the administrator is refused by the database.
  static void DeleteUser(int AUserID);
  // The own password: the stored form from Tfrm_CHANGEPASSWORD, the change time now.
  static void ChangePassword(int AUserID, const QString &AEncoded);

  // The salted form of the two boxes, none when the first is empty after trimming;
  // EORVENAException when they differ.
  static std::optional<QString> DialogPassword(const QString &APassword1, const QString &APassword2);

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

private:
  std::unique_ptr<zef::TzefTransaction> Ftr_USERS;
  std::unique_ptr<zef::TzefFiredacQuery> Fuds_USERS;
  std::unique_ptr<zef::TZefDBRefreshClient> Frc_USERS;
};

// The data module's global instance variable (the registry sets it while a window's
// instance is awake).
extern QObject *dm_USERS;
