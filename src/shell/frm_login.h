#pragma once

#include "loginchecker.h"

#include "common/frm_ebasebuttondialog.h"

#include <functional>

class QComboBox;
class QLineEdit;
class QAction;
class TDatabaseConfiguration;
class TDatabaseConfigItem;

// "Bejelentkezés (%s)" (the program's title): picks a connection profile, opens the main
// connection with it and accepts a user by login name and password (TLoginChecker).
// Failed attempts count per login name in the database; a name that reaches three ends
// the program, and so does a refused forced password change.
class Tfrm_LOGIN : public Tfrm_EBASEBUTTONDIALOG
{
  Q_OBJECT
public:
  // The main data module's operations the dialog calls, wired by the application:
  // opening the main connection with a profile (false and the error text when it cannot
  // be opened) and adding a profile from a chosen database file (the port flag: 3050
  // instead of 3060; none when no file was chosen).
  static std::function<bool(int AProfileIndex, QString &AError)> OpenDatabase;
  static std::function<TDatabaseConfigItem *(bool AUsePort3050)> AddNewDatabase;
  // The profiles the dialog lists (none: TDatabaseConfiguration::Instance()).
  static TDatabaseConfiguration *Profiles;

  explicit Tfrm_LOGIN(QWidget *AParent = nullptr);

  // Shows the dialog; true when a user was accepted (TAppconfig.CurrentUserID /
  // CurrentUserName and the shared parameter CURRENT_USER_ID hold the user). False with
  // ADBConnectError set when the profile could not be opened, false with it empty when
  // the user cancelled or the program is to end.
  static bool Login(QString &ADBConnectError);

  // True once the dialog decided that the program ends (third failure, refused change).
  bool ProgramEnding() const { return FProgramEnding; }
  const QString &DBConnectError() const { return FDBConnectError; }
  int UserID() const { return FUserID; }
  const QString &UserName() const { return FUserName; }

  // The "Bejelentkezés" button.
  void LoginPressed();
  // Ctrl+Insert (Ctrl+Shift+Insert: port 3050): a profile for a chosen database file,
  // through AddNewDatabase when wired, else a file dialog of its own.
  void AddProfile(bool AUsePort3050);
  // A profile named after the file (without its folder), the file as its database, port
  // 3060 or 3050; the profiles are saved.
  static TDatabaseConfigItem *AddDatabaseFile(TDatabaseConfiguration &AProfiles, const QString &AFileName,
                                              bool AUsePort3050);
  void DeleteProfile();

  // Ctrl+Insert, Ctrl+Shift+Insert and Ctrl+Delete in any control of the dialog.
  void ChildKeyDown(int AKey, Qt::KeyboardModifiers AShift, bool &AHandled) override;

  QComboBox *cb_DBCONFIG = nullptr;
  QLineEdit *ed_LOGINNAME = nullptr;
  QLineEdit *ed_PASSWORD = nullptr;
  // The show-password button of the password box.
  QAction *act_PasswordView = nullptr;

private:
  TDatabaseConfiguration &profiles() const;
  void endProgram(const QString &AMessage);

  QString FDBConnectError;
  int FUserID = -1;
  QString FUserName;
  bool FProgramEnding = false;
};
