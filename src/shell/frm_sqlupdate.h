#pragma once

// The schema check after every connection: runs the upgrade engine on the script file
// in the program folder, shows its progress and turns its result into a message and a
// decision (go on, reconnect, restart with the update switch, or end the program).

#include "zef/database/zefdatabaseupdate.h"

#include "common/frm_ebasedialog.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QProgressBar;

namespace zef {
class TzefDatabaseController;
class TzefTransaction;
} // namespace zef

// What the check needs of the program around it. The main data module fills it once;
// every member has a default so that a test replaces only what it watches.
struct TSQLUpdateHost
{
  // The main connection's controller; none: the registry's main controller.
  zef::TzefDatabaseController *Controller = nullptr;
  // The program folder, ending with its separator; empty: TAppconfig's AppDir.
  QString AppDir;
  // Whether the program was started with "/UPDATE"; none: TOrvenaCMDLine::UpdateRequested.
  std::function<bool()> UpdateSwitch;
  // Closes and reopens the main connection without running the after-connect work again
  // (the main data module takes its after-connect handler aside for it); none: the
  // controller closes and opens the connection.
  std::function<void()> Reconnect;
  // Ends the program after a message (Tdm_MAIN::AppTerminate); none: exit code 1. When it
  // returns (a test), the check returns at once.
  std::function<void()> AppTerminate;
  // Starts the program again with the given switches added and ends this instance;
  // none: TzefApplication::Restart (a detached process with an argument list).
  std::function<void(const QStringList &AParams)> Restart;
  // The window the progress dialog is centred on; none: the screen.
  QWidget *MainWindow = nullptr;
};

class Tfrm_SQLUPDATE : public Tfrm_EBASEDIALOG
{
  Q_OBJECT

public:
  static constexpr const char *ScriptFileName = "orvena_sqlupd.dat";

  // The settings the process-wide check uses.
  static TSQLUpdateHost &Host();

  // Runs the check once: ANeedUpdate comes back true only when the database is newer
  // than the scripts (the caller then restarts with "/UPDATE"). Ends the program
  // through the host for a missing script file, an upgrade in progress elsewhere, other
  // users connected, a failed script, a refusal and a held version row.
  static void Execute(bool &ANeedUpdate);
  static void Execute(bool &ANeedUpdate, const TSQLUpdateHost &AHost);

  // The whole schema step of the after-connect sequence: Execute, and the restart with
  // "/UPDATE" when the database is newer than the program. This is what the main data
  // module calls.
  static void CheckSchema();
  static void CheckSchema(const TSQLUpdateHost &AHost);

  explicit Tfrm_SQLUPDATE(const TSQLUpdateHost &AHost, QWidget *AParent = nullptr);
  ~Tfrm_SQLUPDATE() override;

  // True when the database still has the older version table "RAZOZORIV"; asked once.
  bool IsRazozoRIV();

  zef::TzefDatabaseUpdate &du_MAIN() { return *FUpdate; }
  const QString &CurrentSQLCommand() const { return FCurrentSQLCommand; }

  QLabel *lb_DBVERVERSION = nullptr;
  QLineEdit *ed_DBVERSION = nullptr;
  QLabel *lb_SCRVERSION = nullptr;
  QLineEdit *ed_SCRVERSION = nullptr;
  QProgressBar *pb_UPDATE = nullptr;
  QLabel *lb_PROCESS = nullptr;

  // Every message of the check goes through here (the plain message box by default), so
  // that a test can read what the user was told.
  static std::function<void(const QString &AText)> &OnShowMessage();

private:
  // Execute; false when it ended the program.
  static bool Run(bool &ANeedUpdate, const TSQLUpdateHost &AHost);
  void du_MAINBeforeUpdate(zef::TzefDatabaseUpdate *Sender);
  void du_MAINAfterUpdate(zef::TzefDatabaseUpdate *Sender);
  void du_MAINScripterBeforeCommand(const QString &ACommand, int ACommandIndex);
  void du_MAINScripterAfterCommand(const QString &ACommand, int ACommandIndex);
  zef::TzefDatabaseController &Controller() const;

  TSQLUpdateHost FHost;
  std::unique_ptr<zef::TzefTransaction> tr_UPDATE;
  std::unique_ptr<zef::IzefSchemaTarget> FTarget;
  std::unique_ptr<zef::TzefDatabaseUpdate> FUpdate;
  QString FCurrentSQLCommand;
  std::optional<bool> FIsRazozoRIV;
};
