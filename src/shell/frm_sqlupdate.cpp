/*
 * Brings the database to the version of the update script and decides whether the program may go
 * on. CheckSchema calls Run, which creates the window; its constructor sets up the update engine
 * with a transaction of its own and hooks its command events to the progress display. Run lets the
 * engine execute, copies the results out, destroys the window and then turns the outcome into a
 * message and an end, a reconnection or a restart request. TSQLUpdateHost can replace the
 * controller, the folder and the steps that end or restart the program.
 */
#include "frm_sqlupdate.h"

#include "frm_sqlupdateerror.h"

#include "common/appconfig.h"
#include "common/orvenacmdline.h"
#include "zef/common/dialogs.h"
#include "zef/common/zefapplication.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefcontrollerschematarget.h"
#include "zef/database/zefdatabasecontroller.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

using namespace zef;

// One shared host used by the overloads that take none. It is returned by reference, so settings
// made on it apply to later checks.
TSQLUpdateHost &Tfrm_SQLUPDATE::Host()
{
  static TSQLUpdateHost host;
  return host;
}

// The handler can be replaced through the reference. Run tests it first, so an empty one
// suppresses the messages while the outcome stays the same.
std::function<void(const QString &)> &Tfrm_SQLUPDATE::OnShowMessage()
{
  static std::function<void(const QString &)> handler = [](const QString &AText) {
    ShowMessageOK(AText, TzefDialogKind::dkCustom);
  };
  return handler;
}

Tfrm_SQLUPDATE::Tfrm_SQLUPDATE(const TSQLUpdateHost &AHost, QWidget *AParent)
    : Tfrm_EBASEDIALOG(AParent), FHost(AHost), FUpdate(std::make_unique<TzefDatabaseUpdate>())
{
  setObjectName(QStringLiteral("frm_SQLUPDATE"));
  setWindowTitle(QStringLiteral("Adatbázis frissítés"));
  // Only the check closes the progress window: Esc must not hide a running upgrade.
  ZEFProperties()->Options.Exclude(zef::TzefuiOption::doESCToClose);

  auto *layout = new QVBoxLayout(this);
  auto *grid = new QGridLayout;
  lb_DBVERVERSION = new QLabel(QStringLiteral("Adatbázis verzió:"), this);
  ed_DBVERSION = new QLineEdit(this);
  ed_DBVERSION->setObjectName(QStringLiteral("ed_DBVERSION"));
  ed_DBVERSION->setEnabled(false);
  lb_SCRVERSION = new QLabel(QStringLiteral("Frissítési verzió:"), this);
  ed_SCRVERSION = new QLineEdit(this);
  ed_SCRVERSION->setObjectName(QStringLiteral("ed_SCRVERSION"));
  ed_SCRVERSION->setEnabled(false);
  grid->addWidget(lb_DBVERVERSION, 0, 0);
  grid->addWidget(ed_DBVERSION, 0, 1);
  grid->addWidget(lb_SCRVERSION, 1, 0);
  grid->addWidget(ed_SCRVERSION, 1, 1);
  layout->addLayout(grid);
  lb_PROCESS = new QLabel(QStringLiteral("Frissítési folyamat   (Kérjük, várjon türelemmel...)"), this);
  layout->addWidget(lb_PROCESS);
  pb_UPDATE = new QProgressBar(this);
  pb_UPDATE->setObjectName(QStringLiteral("pb_UPDATE"));
  // A provisional range; the real maximum is set after the first command. The value 0 also tells
  // du_MAINScripterAfterCommand that the display is not set up yet.
  pb_UPDATE->setRange(0, 100);
  pb_UPDATE->setValue(0);
  layout->addWidget(pb_UPDATE);
  resize(420, sizeHint().height());

  // tr_UPDATE: the upgrade's own transaction on the main connection.
  TzefDatabaseController &controller = Controller();
  tr_UPDATE = controller.CreateTransaction(QStringLiteral("tr_UPDATE"), TzefTransactionKind::tkWait);
  // The target gets plain pointers to the controller and the transaction, so both must outlive it.
  // The destructor keeps to that order.
  FTarget = std::make_unique<TzefControllerSchemaTarget>(&controller, tr_UPDATE.get());

  TzefDatabaseUpdate &du = *FUpdate;
  du.SetDatabaseController(FTarget.get());
  du.MultiScript().SetAddCommit(true);
  du.Scripter().SetAutoCommitOnEnd(true);
  du.Scripter().SetCommandSeparator(QStringLiteral(";"));
  du.Scripter().SetCommentBegin(QStringLiteral("/*"));
  du.Scripter().SetCommentEnd(QStringLiteral("*/"));
  du.Scripter().SetLineComment(QStringLiteral("--"));
  // The first hook remembers the command about to run, the second moves the progress bar after it.
  du.Scripter().OnBeforeCommand = [this](TzefDatabaseScriptParser *, const QString &ACommand, int AIndex) {
    du_MAINScripterBeforeCommand(ACommand, AIndex);
  };
  du.Scripter().OnAfterCommand = [this](TzefDatabaseScriptParser *, const QString &ACommand, int AIndex) {
    du_MAINScripterAfterCommand(ACommand, AIndex);
  };
  // Tells the engine where the version, the updating flag and the time are stored. Run changes the
  // table name before the start when the older table is present.
  du.VersionInfo().TableName = QStringLiteral("ORVENA");
  du.VersionInfo().VersionFieldName = QStringLiteral("DBVERSION");
  du.VersionInfo().UpdateFlagFieldName = QStringLiteral("UPDATING");
  du.VersionInfo().TimeStampFieldName = QStringLiteral("VERSIONTIME");
  du.OnBeforeUpdate = [this](TzefDatabaseUpdate *ASender) { du_MAINBeforeUpdate(ASender); };
  du.OnAfterUpdate = [this](TzefDatabaseUpdate *ASender) { du_MAINAfterUpdate(ASender); };
  du.OnConfirmUpdate = [](const QString &AQuestion) { return AskYesNo(AQuestion, TzefDialogKind::dkConfirmation); };
}

Tfrm_SQLUPDATE::~Tfrm_SQLUPDATE()
{
  // The engine and its target refer to the transaction: they go first.
  FUpdate.reset();
  FTarget.reset();
  // A transaction still active here was neither committed nor rolled back. The exception is caught
  // because one leaving a destructor would end the program.
  if (tr_UPDATE && tr_UPDATE->Active()) {
    try {
      Controller().RollbackTransaction(tr_UPDATE.get(), true);
    } catch (...) {
      // A connection that is already gone leaves nothing to roll back.
    }
  }
}

// The host's controller takes precedence over the registered main one. With neither, an exception
// is raised, and as the constructor calls this, the window is then not created.
TzefDatabaseController &Tfrm_SQLUPDATE::Controller() const
{
  if (FHost.Controller)
    return *FHost.Controller;
  TzefDatabaseController *main = TZefDBControllers::Instance().MainController();
  if (!main)
    ZEF_RAISE(EZEFException, QStringLiteral("No main database controller is registered"));
  return *main;
}

// The table list is read once and the answer is kept. Run asks before the upgrade, so
// du_MAINAfterUpdate still learns what the database looked like at the start, even if the scripts
// have changed its tables.
bool Tfrm_SQLUPDATE::IsRazozoRIV()
{
  if (!FIsRazozoRIV) {
    QStringList tables;
    Controller().GetObjectNames(QStringLiteral("TABLES"), true, tables);
    FIsRazozoRIV = tables.contains(QStringLiteral("RAZOZORIV"), Qt::CaseInsensitive);
  }
  return *FIsRazozoRIV;
}

void Tfrm_SQLUPDATE::du_MAINBeforeUpdate(TzefDatabaseUpdate *)
{
}

void Tfrm_SQLUPDATE::du_MAINAfterUpdate(TzefDatabaseUpdate *Sender)
{
  // The scripts leave the new version table in place; the final unlock goes there.
  if (IsRazozoRIV())
    Sender->VersionInfo().TableName = QStringLiteral("ORVENA");
}

// Run passes this text to the error window, where it shows the last command started before the
// failure.
void Tfrm_SQLUPDATE::du_MAINScripterBeforeCommand(const QString &ACommand, int)
{
  FCurrentSQLCommand = ACommand;
}

// The window appears only once a command has run, so a start that executes no command shows no
// progress window.
void Tfrm_SQLUPDATE::du_MAINScripterAfterCommand(const QString &, int ACommandIndex)
{
  if (pb_UPDATE->value() == 0) {
    pb_UPDATE->setMinimum(0);
    // At least 1, because a QProgressBar with a range of 0 to 0 shows a busy indicator instead of
    // progress.
    pb_UPDATE->setMaximum(std::max(1, FUpdate->Scripter().CommandCount()));
    ed_DBVERSION->setText(FUpdate->FormVersion());
    ed_SCRVERSION->setText(FUpdate->ToVersion());
    if (!isVisible()) {
      QWidget *anchor = FHost.MainWindow;
      const QRect area = anchor ? anchor->frameGeometry()
                                : (screen() ? screen()->availableGeometry() : QRect(0, 0, 800, 600));
      // Centres the window on the main window or the screen. On a 1920 by 1080 area at the origin
      // the centre is (959, 539); a window of 420 by 100 has its own at (209, 49), so it moves to
      // (750, 490).
      move(area.center() - rect().center());
      show();
    }
  }
  // QProgressBar ignores a value outside its range, so an index above the maximum is cut to it and
  // the bar ends full.
  pb_UPDATE->setValue(std::min(ACommandIndex, pb_UPDATE->maximum()));
  // A long run keeps repainting.
  QApplication::processEvents();
}

void Tfrm_SQLUPDATE::Execute(bool &ANeedUpdate)
{
  Execute(ANeedUpdate, Host());
}

void Tfrm_SQLUPDATE::Execute(bool &ANeedUpdate, const TSQLUpdateHost &AHost)
{
  Run(ANeedUpdate, AHost);
}

// Returns true when the program may continue. ANeedUpdate is set only when the database is newer
// than the script, and the caller has to look at both values.
bool Tfrm_SQLUPDATE::Run(bool &ANeedUpdate, const TSQLUpdateHost &AHost)
{
  ANeedUpdate = false;
  auto message = [](const QString &AText) {
    if (OnShowMessage())
      OnShowMessage()(AText);
  };
  // The host's own function may return, so the branches below still return false after calling
  // this.
  auto terminate = [&AHost] {
    if (AHost.AppTerminate)
      AHost.AppTerminate();
    else
      TzefApplication::Terminate(1);
  };

  // Declared outside the block because the window and its engine are gone when the messages are
  // built.
  QString dbVersion, scrVersion, errorMsg, currentCommand;
  TzefUpdateResult result;
  QString scriptFile;
  {
    Tfrm_SQLUPDATE form(AHost);
    TzefDatabaseUpdate &du = form.du_MAIN();
    // Must come before Execute, so that the engine reads the version from the table this database
    // really has.
    if (form.IsRazozoRIV())
      du.VersionInfo().TableName = QStringLiteral("RAZOZORIV");
    // The host's folder wins over the configured one. A missing slash is added, so /opt/app
    // becomes /opt/app/ before the file name is joined on.
    QString appDir = AHost.AppDir.isEmpty() ? TAppconfig::Instance().AppDir : AHost.AppDir;
    if (!appDir.isEmpty() && !appDir.endsWith(u'/'))
      appDir += u'/';
    scriptFile = appDir + QLatin1String(ScriptFileName);
    du.MultiScript().SetFileName(scriptFile);
    result = du.Execute(dbVersion, scrVersion, false);
    errorMsg = du.ErrorMsg();
    currentCommand = form.CurrentSQLCommand();
    // The progress window closes here, before any message.
  }

  switch (result) {
  case TzefUpdateResult::urOK:
    return true;
  case TzefUpdateResult::urSCriptNotExists:
    message(QStringLiteral("Nem található az adatbázis frissítő fájl %1, ezért a program futtatása nem lehetséges!")
                .arg(scriptFile));
    terminate();
    return false;
  case TzefUpdateResult::urUpdating:
    message(QStringLiteral("Az adatbázis jelenleg frissítés alatt áll, ezért a program futtatása nem lehetséges!"));
    terminate();
    return false;
  case TzefUpdateResult::urUpdated: {
    message(QStringLiteral("Az adatbázis frissítése befejeződött a(z) %1 verzióra!").arg(scrVersion));
    // The connection is closed and opened again after an upgrade, by the host if it has its own
    // way. The window's transaction on it is already gone by now.
    if (AHost.Reconnect) {
      AHost.Reconnect();
    } else {
      TzefDatabaseController *controller = AHost.Controller ? AHost.Controller : TZefDBControllers::Instance().MainController();
      if (controller) {
        controller->SetConnectionActive(false);
        controller->SetConnectionActive(true);
      }
    }
    return true;
  }
  case TzefUpdateResult::urDBUpper: {
    message(QStringLiteral("Az adatbázis verziója %1 magasabb, mint a frissítő állományban lévő verzió %2 !\r\n"
                           "Frissítse a programot és lépjen be újra!")
                .arg(dbVersion, scrVersion));
    ANeedUpdate = true;
    // On a normal start this returns true with ANeedUpdate set, and CheckSchema restarts the
    // program. On a start made for the update it ends the program and returns false.
    const bool updateSwitch = AHost.UpdateSwitch ? AHost.UpdateSwitch() : TOrvenaCMDLine::UpdateRequested;
    // Started for the update already: a second restart would loop.
    if (updateSwitch)
      terminate();
    return !updateSwitch;
  }
  case TzefUpdateResult::urErrorUpdating:
    // A failed script gets its own window instead of a plain message, as it shows both versions,
    // the error text and the last command.
    Tfrm_SQLUPDATEERROR::Execute(dbVersion, scrVersion, errorMsg, currentCommand);
    terminate();
    return false;
  case TzefUpdateResult::urErrorUpdating_InUse:
    message(QStringLiteral("Az adatbázis frissítése nem lehetséges, mert más felhasználók is használják!\r\n"
                           "Léptesse ki a felhasználókat és próbálja meg újra a frissítést!"));
    terminate();
    return false;
  case TzefUpdateResult::urUserCancel:
    message(QStringLiteral(
        "Az adatbázis frissítést a felhasználó megszakította, ezért a program futtatása nem lehetséges!"));
    terminate();
    return false;
  case TzefUpdateResult::urLockWait:
    message(QStringLiteral("Valamelyik felhasználó elindította az adatbázis frissítési folyamatot, de "
                           "várakoztatja, ezért a program futtatása nem lehetséges!"));
    terminate();
    return false;
  }
  return false;
}

void Tfrm_SQLUPDATE::CheckSchema()
{
  CheckSchema(Host());
}

// Restarts only if Run allows the program to continue and also asks for an update. The host's
// Restart is preferred; either way the new start receives the /UPDATE argument.
void Tfrm_SQLUPDATE::CheckSchema(const TSQLUpdateHost &AHost)
{
  bool needUpdate = false;
  // An ended program does not restart (a test's end returns).
  if (!Run(needUpdate, AHost) || !needUpdate)
    return;
  if (AHost.Restart)
    AHost.Restart({QStringLiteral("/UPDATE")});
  else
    TzefApplication::Restart({QStringLiteral("/UPDATE")});
}
