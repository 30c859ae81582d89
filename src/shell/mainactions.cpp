/*
 * Turns tables of rows into QActions and carries out what they stand for. CreateActions fills maps
 * keyed by the upper-cased name; a trigger passes through Triggered to Execute, which picks a
 * handler by the action's kind. Module actions differ: on a trigger the host runs them, and the
 * handler here answers just for unregistered modules. The handlers reach dialogs and processes
 * through Ui, the window through FMain and other units through TMainCommandRegistry, where a
 * missing command usually ends in a message. The data modules may be null, so the commands test
 * them before use.
 */
#include "mainactions.h"

#include "dm_datacommon.h"
#include "dm_main.h"
#include "userrights.h"

#include "common/appconfig.h"
#include "common/databaseconfiguration.h"
#include "common/firmconfig.h"
#include "common/globalconfig.h"
#include "common/zefcommonapp.h"
#include "zef/common/dialogs.h"
#include "zef/common/unhandledexception.h"
#include "zef/common/version.h"
#include "zef/common/zefexec.h"
#include "zef/ui/frame_sqlmonitor.h"
#include "zef/ui/zefui_frm_basemultihost.h"
#include "zef/ui/zefuimodules.h"
#include "zef/ui/zefuiproperties.h"

#include <QAction>
#include <QBoxLayout>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTabWidget>
#include <QUrl>
#include <QWidget>

using namespace zef;

namespace {

QString S(const char *AText) { return QString::fromUtf8(AText); }

const char *const kUnderDevelopment = "Fejlesztés alatt!";
const char *const kSkinsResetQuestion =
    "Minden ablak alapértelmezett beállítás szerinti állapotba kerül. (Minden cég, minden ablaka.) Kivéve a "
    "megnyitottak!\rFolytatja?";
const char *const kSkinsResetDone = "A felszíni beállítások törlése megtörtént!";
const char *const kNoDocManager = "A dokumentum manager nincs beállítva!";
const char *const kArchiveTitle = "Archívum neve";
const char *const kArchiveFilter = "Archív fájlok|*.zip";
const char *const kArchiveDefaultExt = "*.zip";
const char *const kFileStamp = "yyyyMMdd_hhmmss";
// The firm tool reads the database password from its environment, never from its
// command line, which every local user can list.
const char *const kFirmToolPasswordVariable = "ORVENA_FIRMTOOL_PASSWORD";

QString WithSeparator(const QString &APath)
{
  // An empty path stays empty, so a file name appended to it remains relative instead of pointing
  // at the root folder. "C:/arch" becomes "C:/arch/", and a path already ending in either
  // separator is left alone.
  if (APath.isEmpty() || APath.endsWith(u'/') || APath.endsWith(u'\\'))
    return APath;
  return APath + QLatin1Char('/');
}

// Folders compared as the file system shows them, letter case ignored.
bool SameFolder(const QString &A, const QString &B)
{
  // cleanPath also drops a trailing separator, so on Windows "D:\Arch\" and "d:/arch" are the same
  // folder. Archive relies on this, because it stores the folder with a separator and compares it
  // with one that has none.
  auto norm = [](const QString &p) { return QDir::cleanPath(QDir::fromNativeSeparators(p)); };
  return norm(A).compare(norm(B), Qt::CaseInsensitive) == 0;
}

} // namespace

QString MainActionCategoryName(TMainActionCategory ACategory)
{
  // Indexed by the enum value, so the names must stand in the order of TMainActionCategory, with
  // the empty one for value 0. The assertion below catches a missing or surplus name at compile
  // time, but not two that are swapped.
  static const char *const names[] = {
      "",           "cat_SYSTEM",       "cat_HELP",         "cat_ADMIN",         "cat_PENZUGY",
      "cat_ERTEKESITES", "cat_BESZERZES", "cat_KESZLET",      "cat_SZALLITMANYOZAS", "cat_HP",
      "cat_HR",     "cat_BEFESZK",      "cat_FOKONYV",      "cat_SZAMLA_ADATSZOLG", "cat_DEV",
      "cat_SARVO",  "cat_SARVO_TORZSADAT", "cat_SARVO_ANA", "cat_SARVO_LIST",    "cat_SARVO_NYZ",
      "cat_SARVO_ANYK", "cat_SARVO_KSH",  "cat_SARVO_CEGINFO", "cat_SARVO_FELADAS", "cat_SARVO_AUDIT"};
  static_assert(std::size(names) == size_t(TMainActionCategory::cat_SARVO_AUDIT) + 1);
  return QString::fromLatin1(names[size_t(ACategory)]);
}

// ---- registry ------------------------------------------------------------------------------

TMainCommandRegistry &TMainCommandRegistry::Instance()
{
  static TMainCommandRegistry registry;
  return registry;
}

void TMainCommandRegistry::Register(const QString &AName, TMainCommand ACommand)
{
  // The key is upper-cased, which makes lookups ignore case, and a second registration replaces
  // the first. An empty function removes the entry, so Register does not store anything that Run
  // could not call.
  if (ACommand)
    FCommands[AName.toUpper()] = std::move(ACommand);
  else
    Unregister(AName);
}

void TMainCommandRegistry::Unregister(const QString &AName) { FCommands.erase(AName.toUpper()); }

bool TMainCommandRegistry::IsRegistered(const QString &AName) const
{
  return FCommands.find(AName.toUpper()) != FCommands.end();
}

Variant TMainCommandRegistry::Run(const QString &AName, QList<Variant> &AArgs, bool &AFound) const
{
  auto it = FCommands.find(AName.toUpper());
  // A null result could also come from a command that ran, so the flag is the one sure sign that
  // the name was missing.
  AFound = it != FCommands.end();
  if (!AFound)
    return Variant();
  // A copy: the command may register or unregister commands while it runs.
  const TMainCommand command = it->second;
  return command(AArgs);
}

QStringList TMainCommandRegistry::Names() const
{
  // The names come back upper-cased, as they are stored, and not in the spelling used at
  // registration.
  QStringList names;
  for (const auto &[name, command] : FCommands)
    names << name;
  return names;
}

int &TMainOneShotRequests::NaploTipus()
{
  // One value for the whole process, handed out by reference. RunOpenByName sets it to 1 or 2
  // before it opens a window and puts it back to 0 when the call ends.
  static int value = 0;
  return value;
}

bool &TMainOneShotRequests::GazdEsemPenztar()
{
  static bool value = false;
  return value;
}

// ---- the standard user interface ----------------------------------------------------------

TMainActionsUi TMainActionsUi::Standard()
{
  TMainActionsUi ui;
  ui.ShowMessage = [](const QString &AText, TzefDialogKind AKind) { return ShowMessageOK(AText, AKind); };
  ui.AskYesNo = [](const QString &AText) { return zef::AskYesNo(AText, TzefDialogKind::dkConfirmation); };
  ui.SaveFileDialog = [](const QString &ATitle, const QString &AInitialDir, const QString &ADefaultExt,
                         const QString &AFilter, QString &AFileName) {
    QString ext = ADefaultExt;
    if (ext.startsWith(u'*'))
      ext.remove(0, 1); // "*.zip" names the suffix "zip"
    return zef::SaveFileDialog(false, AFileName, ATitle, AInitialDir, ext, AFilter);
  };
  ui.StartDetached = [](const QString &AProgram, const QStringList &AArguments, const QString &AWorkingDir,
                        const QStringList &AEnvironment) {
    QProcess process;
    process.setProgram(AProgram);
    process.setArguments(AArguments);
    process.setWorkingDirectory(AWorkingDir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The lines have the form NAME=value and are added to the inherited environment. The split is
    // at the first equals sign, so A=b=c gives A the value b=c; a line without one, or with
    // nothing before it, is skipped.
    for (const QString &line : AEnvironment) {
      const qsizetype eq = line.indexOf(u'=');
      if (eq > 0)
        env.insert(line.left(eq), line.mid(eq + 1));
    }
    process.setProcessEnvironment(env);
    // The started program goes on after the local QProcess is destroyed. True means that it was
    // started and says nothing about how it ends.
    return process.startDetached();
  };
  ui.OpenUrl = [](const QString &AUrl) { return QDesktopServices::openUrl(QUrl(AUrl)); };
  ui.OpenFile = [](const QString &AFileName, const QString &AWorkingDir) {
    return QProcess::startDetached(TzefExec::DocumentOpener(), {AFileName}, AWorkingDir);
  };
  ui.CheckExecuteRight = [](int32_t ARightCode) { ::UserRights().CheckUserRight(ARightCode, TUserRights::rmExecute); };
  ui.Now = [] { return QDateTime::currentDateTime(); };
  return ui;
}

// ---- the action list ---------------------------------------------------------------------------

const char *const TMainActions::SNotAvailable = "A funkció ebben a telepítésben még nem érhető el!";

TMainActions::TMainActions(QObject *AOwner, IMainWindowCommands &AMain)
  : QObject(AOwner), Ui(TMainActionsUi::Standard()), FMain(AMain)
{
  setObjectName(QStringLiteral("al_MAIN"));
  CreateActions();
}

TMainActions::~TMainActions()
{
  // The monitor lives in the main window's panel; tracing must not outlive the list.
  StopSqlMonitor();
}

QAction *TMainActions::AddAction(const char *AName, TMainActionCategory ACategory, const char *ACaption,
                                 TMainActionKind AKind)
{
  const QString name = QString::fromLatin1(AName);
  // Names that differ just in letter case count as duplicates, since both would take the same key
  // in the maps and the later one would hide the earlier.
  if (FByName.contains(name.toUpper()))
    ZEF_RAISE(EORVENAException, QStringLiteral("Az akció kétszer szerepel: %1").arg(name));
  // The owner frees the actions; the list only points at them.
  auto *action = new QAction(parent() ? parent() : this);
  action->setObjectName(name);
  action->setText(S(ACaption));
  action->setProperty("Category", MainActionCategoryName(ACategory));
  action->setProperty("Tag", 0);
  action->setProperty("Visible", true);
  FActions << action;
  FByName.insert(name.toUpper(), action);
  FKinds.insert(name.toUpper(), AKind);
  // Module is left out here because Execute would run the module a second time after the host has
  // done so. Menus has no work of its own.
  if (AKind != TMainActionKind::Module && AKind != TMainActionKind::Menus)
    connect(action, &QAction::triggered, this, [this, name] { Triggered(name); });
  // The host runs a registered module's action; one whose module is not built says so.
  if (AKind == TMainActionKind::Module)
    connect(action, &QAction::triggered, this, [this, name] {
      // Asked at each trigger and not when the action is made, so a module registered later is
      // recognised.
      if (!ModuleRegistered(name))
        Ui.ShowMessage(S(SNotAvailable), TzefDialogKind::dkInformation);
    });
  return action;
}

void TMainActions::CreateActions()
{
  for (const TMainModuleRow &row : TMainActionTables::Modules()) {
    AddAction(row.Action, row.Category, row.Caption, TMainActionKind::Module);
    // The maps keep the address of the row, not a copy, so the tables must stay in place for as
    // long as this list lives. The same goes for the report, wizard and open-by-name rows below.
    FModuleRows.insert(QString::fromLatin1(row.Action).toUpper(), &row);
  }
  for (const TMainReportRow &row : TMainActionTables::Reports()) {
    AddAction(row.Action, row.Category, row.Caption, TMainActionKind::Report);
    FReportRows.insert(QString::fromLatin1(row.Action).toUpper(), &row);
  }
  for (const TMainWizardRow &row : TMainActionTables::Wizards()) {
    QAction *action = AddAction(row.Action, row.Category, row.Caption, TMainActionKind::Wizard);
    if (row.Hint) {
      action->setToolTip(S(row.Hint));
      action->setStatusTip(S(row.Hint));
    }
    FWizardRows.insert(QString::fromLatin1(row.Action).toUpper(), &row);
  }
  for (const TMainOpenByNameRow &row : TMainActionTables::OpenByName()) {
    AddAction(row.Action, row.Category, row.Caption, TMainActionKind::OpenByName);
    FOpenRows.insert(QString::fromLatin1(row.Action).toUpper(), &row);
  }
  for (const TMainOtherRow &row : TMainActionTables::Others()) {
    // Here the kind comes from the row and no row address is kept. A row of this table must
    // therefore not carry the kind Report, Wizard or OpenByName, because Execute would look for
    // its row in a map and dereference null.
    QAction *action = AddAction(row.Action, row.Category, row.Caption, row.Kind);
    if (row.Hint) {
      action->setToolTip(S(row.Hint));
      action->setStatusTip(S(row.Hint));
    }
  }
  // This has to follow the tables above because the actions are looked up by name. An unknown name
  // raises an error here, while the hidden, tag and checkable lists further down pass over names
  // they do not find.
  for (const TMainShortCutRow &row : TMainActionTables::ShortCuts()) {
    QAction *action = Action(QString::fromLatin1(row.Action));
    if (!action)
      ZEF_RAISE(EORVENAException, QStringLiteral("Ismeretlen akció: %1").arg(QString::fromLatin1(row.Action)));
    QList<QKeySequence> keys{QKeySequence(row.Keys[0])};
    // The second key is optional: both Qt::Key_unknown and a combined value of 0 mean that there
    // is none.
    if (row.Keys[1].key() != Qt::Key_unknown && row.Keys[1].toCombined() != 0)
      keys << QKeySequence(row.Keys[1]);
    action->setShortcuts(keys);
  }
  // Hidden actions stay enabled and keep their short cuts (Ctrl+S opens the monitor);
  // only the menus leave them out, so QAction's own visibility is not used.
  for (const QString &name : TMainActionTables::Hidden())
    if (QAction *action = Action(name))
      action->setProperty("Visible", false);
  const auto &tags = TMainActionTables::Tags();
  for (auto it = tags.cbegin(); it != tags.cend(); ++it)
    if (QAction *action = Action(it.key()))
      action->setProperty("Tag", it.value());
  for (const QString &name : TMainActionTables::Checkable())
    if (QAction *action = Action(name))
      action->setCheckable(true);
  // Short cuts work while the actions belong to the window.
  if (auto *window = qobject_cast<QWidget *>(parent()))
    window->addActions(FActions);
}

bool TMainActions::IsVisibleInMenus(const QAction *AAction)
{
  if (!AAction)
    return false;
  const QVariant v = AAction->property("Visible");
  // An action without the property counts as visible, so one that was not made by AddAction is not
  // lost from the menus.
  return !v.isValid() || v.toBool();
}

QList<QAction *> TMainActions::ActionsOfCategory(TMainActionCategory ACategory) const
{
  const QString category = MainActionCategoryName(ACategory);
  QList<QAction *> result;
  // FActions is in order of creation, so the result follows the order of the tables. The category
  // is compared by its name, as stored in the property.
  for (QAction *action : FActions)
    if (action->property("Category").toString() == category && IsVisibleInMenus(action))
      result << action;
  return result;
}

bool TMainActions::ModuleRegistered(const QString &AActionName)
{
  TzefuiModules &modules = zefuiModules();
  // Looks for the name of the action, whereas RunOpenByName asks the same list by the name of the
  // module. Entries of another class fail the cast and are passed over.
  for (int i = 0; i < modules.Count(); ++i)
    if (auto *info = dynamic_cast<TzefuiModuleInfo *>(modules.GetItem(i));
        info && info->ActionName.compare(AActionName, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

QAction *TMainActions::Action(const QString &AName) const { return FByName.value(AName.toUpper(), nullptr); }

TMainActionKind TMainActions::Kind(const QString &AName) const
{
  // An unknown name gives Nothing, the kind for which Execute does nothing.
  return FKinds.value(AName.toUpper(), TMainActionKind::Nothing);
}

const TMainModuleRow *TMainActions::ModuleRow(const QString &AName) const
{
  return FModuleRows.value(AName.toUpper(), nullptr);
}

// A pointer set on this object goes before the global one. This and CommonModule can still return
// null, which callers have to test; Config falls back to the single instance and needs no such
// test.
Tdm_MAIN *TMainActions::MainModule() const { return Main ? Main : dm_MAIN; }
Tdm_DataCommon *TMainActions::CommonModule() const { return DataCommon ? DataCommon : dm_DataCommon; }
TAppconfig &TMainActions::Config() const { return Appconfig ? *Appconfig : TAppconfig::Instance(); }

void TMainActions::Triggered(const QString &AName)
{
  // Qt cannot carry an exception out of a signal: it goes to the program's handler,
  // which shows the rights error and the other known errors.
  try {
    Execute(AName);
  } catch (...) {
    HandleUnhandledException(std::current_exception());
  }
}

void TMainActions::CheckRight(int32_t ARightCode)
{
  // A row marked kMainNoRight is not checked, and neither is anything when the function is empty.
  // Nothing is returned, so a refusal can stop the caller by an exception alone; that is why the
  // handlers call this before they do any work.
  if (ARightCode != kMainNoRight && Ui.CheckExecuteRight)
    Ui.CheckExecuteRight(ARightCode);
}

bool TMainActions::RunRegistered(const QString &AName, QList<Variant> &AArgs, Variant *AResult)
{
  bool found = false;
  const Variant result = TMainCommandRegistry::Instance().Run(AName, AArgs, found);
  if (!found) {
    Ui.ShowMessage(S(SNotAvailable), TzefDialogKind::dkInformation);
    return false;
  }
  // AResult keeps its old value when the command is missing. The return value says that the
  // command ran, not that the user agreed to anything, so Options and BackupRestore also look at
  // the result.
  if (AResult)
    *AResult = result;
  return true;
}

void TMainActions::Execute(const QString &AName)
{
  // The row maps are read without a null test in the cases below. That holds because CreateActions
  // enters the action and its row together, under this same upper-cased key.
  const QString key = AName.toUpper();
  QAction *action = Action(AName);
  if (!action)
    ZEF_RAISE(EORVENAException, QStringLiteral("Ismeretlen akció: %1").arg(AName));
  switch (Kind(AName)) {
  case TMainActionKind::Module:
    // The host's sequence: its hook, the right of the module, then the window.
    if (ModuleRegistered(AName))
      FMain.Host().DoExecuteAction(action);
    else
      Ui.ShowMessage(S(SNotAvailable), TzefDialogKind::dkInformation);
    break;
  case TMainActionKind::Report: RunReport(*FReportRows.value(key)); break;
  case TMainActionKind::Wizard: RunWizard(*FWizardRows.value(key)); break;
  case TMainActionKind::OpenByName: RunOpenByName(*FOpenRows.value(key)); break;
  case TMainActionKind::Command: RunCommand(action->objectName()); break;
  case TMainActionKind::UnderDevelopment: UnderDevelopment(); break;
  case TMainActionKind::Nothing:
  case TMainActionKind::Menus: break;
  }
}

void TMainActions::UnderDevelopment() { Ui.ShowMessage(S(kUnderDevelopment), TzefDialogKind::dkCustom); }

void TMainActions::RunReport(const TMainReportRow &ARow)
{
  CheckRight(ARow.RightCode);
  const QString caption = ARow.ReportCaption ? S(ARow.ReportCaption) : S(ARow.Caption);
  // The four arguments go by position: report, caption, variable name and value. Without a
  // variable an empty name and a null value fill the last two places, so the count stays the same.
  QList<Variant> args{Variant(QString::fromLatin1(ARow.Report)), Variant(caption),
                      Variant(ARow.VariableName ? QString::fromLatin1(ARow.VariableName) : QString()),
                      ARow.VariableName ? Variant(ARow.VariableValue) : Variant::Null()};
  RunRegistered(QStringLiteral("ShowReportManagerNonPublic"), args);
}

void TMainActions::RunWizard(const TMainWizardRow &ARow)
{
  CheckRight(ARow.RightCode);
  QList<Variant> args;
  // A wizard without an argument gets an empty list and not a list holding an empty value.
  if (ARow.Argument)
    args << Variant(QString::fromLatin1(ARow.Argument));
  RunRegistered(QString::fromLatin1(ARow.Command), args);
}

void TMainActions::RunOpenByName(const TMainOpenByNameRow &ARow)
{
  const QString module = QString::fromLatin1(ARow.Module);
  // Asked before anything else: when the window is already there, neither the registration nor a
  // request matters.
  if (ARow.Before == TMainOneShot::SingleInstance && FMain.ActivateSingleInstance(module))
    return;
  // Tested before the requests are set, so that leaving here has nothing to undo.
  if (!zefuiModules().GetItemByName(module)) {
    Ui.ShowMessage(S(SNotAvailable), TzefDialogKind::dkInformation);
    return;
  }
  // ExecuteModuleByName takes just the module name, so a request for the new window travels
  // through these shared values and must be set before the call. The guard below clears them on
  // the normal way out and also when the open throws.
  switch (ARow.Before) {
  case TMainOneShot::NaploTipusPenztar: TMainOneShotRequests::NaploTipus() = 1; break;
  case TMainOneShot::NaploTipusAltalanos: TMainOneShotRequests::NaploTipus() = 2; break;
  case TMainOneShot::GazdEsemPenztar: TMainOneShotRequests::GazdEsemPenztar() = true; break;
  case TMainOneShot::None:
  case TMainOneShot::SingleInstance: break;
  }
  // A request the window never read (refused right, failed open) must not reach the
  // next window of that kind.
  auto clear = qScopeGuard([] {
    TMainOneShotRequests::NaploTipus() = 0;
    TMainOneShotRequests::GazdEsemPenztar() = false;
  });
  FMain.Host().ExecuteModuleByName(module);
}

void TMainActions::RunCommand(const QString &AName)
{
  // Commands carried out by this class, compared without regard to case; the first match ends the
  // search. A new command needs a row of kind Command in the action tables as well as an entry
  // here or below, because a name that matches nowhere is silently ignored.
  static const std::vector<std::pair<const char *, void (TMainActions::*)()>> commands = {
      {"a_SYS_OPTIONS", &TMainActions::Options},
      {"a_SYS_SELECTFIRM", &TMainActions::SelectFirm},
      {"a_SYS_USERRIGHTS", &TMainActions::UserRights},
      {"a_SYS_EVVALTAS", &TMainActions::YearOpening},
      {"a_SYS_BACKUPRESTORE", &TMainActions::BackupRestore},
      {"a_SYS_ARCHIVEAPP", &TMainActions::ArchiveApp},
      {"a_SYS_ARCHIVEDOCUMENTS", &TMainActions::ArchiveDocuments},
      {"a_SYS_DOCMANAGERSETUP", &TMainActions::DocManagerSetup},
      {"a_SYS_SQLMONITOR", &TMainActions::ToggleSqlMonitor},
      {"a_SYS_SkinsReset", &TMainActions::SkinsReset},
      {"a_HLP_BOOK", &TMainActions::UserManual},
      {"a_HLP_Website", &TMainActions::WelcomePage},
      {"a_HLP_WebsiteToBrowser", &TMainActions::WebsiteToBrowser},
  };
  for (const auto &[name, command] : commands)
    if (AName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
      (this->*command)();
      return;
    }

  // The rest pass straight on to the main window or to a registered command.
  static const std::vector<std::pair<const char *, const char *>> registered = {
      {"a_SYS_CHECKGENERATOR", "Tfrm_CHECKGENERATORS"},
      {"a_SYS_REINDEX", "Tfrm_REINDEX"},
      {"a_HLP_TAVSEGITSEG", "RemoteSupport"},
  };
  for (const auto &[name, command] : registered)
    if (AName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
      QList<Variant> args;
      RunRegistered(QString::fromLatin1(command), args);
      return;
    }

  // The comparisons below are exact, so their literals have to be written in capitals.
  const QString n = AName.toUpper();
  if (n == QLatin1String("A_SYS_ATJELENTKEZES"))
    FMain.ReLogin();
  else if (n == QLatin1String("A_SYS_EXIT"))
    FMain.CloseMainWindow();
  else if (n == QLatin1String("A_SYS_CHECKUPDATE")) {
    QList<Variant> args{Variant(false), Variant(false)}; // not silent, not only the network
    RunRegistered(QStringLiteral("Tfrm_WEBUPDATE"), args);
  } else if (n == QLatin1String("A_SYS_FIRMEXPORT") || n == QLatin1String("A_SYS_FIRMIMPORT"))
    FirmTool(Action(AName)->property("Tag").toInt());
  else if (n == QLatin1String("A_CTRL_F4"))
    FMain.CloseActiveModule();
  else if (n == QLatin1String("A_ALT_D")) {
    // trigger() and not Execute, so the dashboard opens as if it had been picked from a menu, with
    // whatever is connected to that action taking part.
    if (QAction *dashboard = Action(QStringLiteral("a_HLP_DASHBOARD")))
      dashboard->trigger();
  }
}

// ---- commands with logic of their own ------------------------------------------------------

void TMainActions::Options()
{
  QList<Variant> args{Variant(1), Variant(false)}; // page 1, the page tree shown
  Variant ok;
  // A missing command and a cancelled dialog both leave here, before anything is saved or
  // refreshed.
  if (!RunRegistered(QStringLiteral("ShowOptionsDialog"), args, &ok) || !ok.AsBoolean())
    return;
  // When SaveSettings is set it replaces the whole saving below, not just a part of it; the
  // refresh of the window follows in either case.
  if (SaveSettings) {
    SaveSettings();
  } else {
    Tdm_MAIN *main = MainModule();
    (main ? main->DatabaseConfiguration() : TDatabaseConfiguration::Instance()).Save();
    Config().Save();
    if (Tdm_DataCommon *common = CommonModule()) {
      // A closed or empty data set has no row to write to, so that configuration is skipped while
      // the others are still saved.
      if (common->uds_ORVENACFG && common->uds_ORVENACFG->Active() && !common->uds_ORVENACFG->IsEmpty())
        TGlobalConfig::Instance().Save(*common->uds_ORVENACFG);
      if (common->uds_FIRMCFG && common->uds_FIRMCFG->Active() && !common->uds_FIRMCFG->IsEmpty())
        TFirmConfig::Instance().Save(*common->uds_FIRMCFG);
    }
  }
  FMain.ApplyWindowSettings();
  FMain.SetUserSessionValues();
  FMain.RefreshMenuTrees();
}

void TMainActions::SelectFirm()
{
  // The session is closed in the log before the firm changes, and the guard below opens the next
  // one. The inner block makes that happen before the start pages are opened.
  FMain.WriteLoginLog(false);
  {
    // The log stays paired: the login row is written whatever the firm change did.
    auto login = qScopeGuard([this] { FMain.WriteLoginLog(true); });
    FMain.FirmChange();
  }
  const TWindowConfig &w = *Config().WindowConfig;
  TMainStartPages pages;
  pages.Dashboard = w.ShowDashBoard;
  pages.ReportBrowser = w.ShowReportBrowser;
  FMain.OpenStartPages(pages);
  // The embedded report manager forgets the previous firm's parameter values.
  bool found = false;
  QList<Variant> args;
  // Called directly and not through RunRegistered, so that a missing command passes without the
  // message that the function is not available.
  TMainCommandRegistry::Instance().Run(QStringLiteral("ReportManager.ResetParameters"), args, found);
}

void TMainActions::UserRights()
{
  CheckRight(-8);
  QList<Variant> args;
  RunRegistered(QStringLiteral("EditRights"), args);
}

int TMainActions::YearToOpenCap() { return BuildYear() + 1; }

int TMainActions::YearToOpen(const Variant &AMaxEv)
{
  // The cap follows the build, not a year written into the program.
  const int cap = YearToOpenCap();
  // A firm without document-number blocks starts in the build's own year.
  if (AMaxEv.IsNull() || AMaxEv.IsEmpty())
    return BuildYear();
  // In a build of 2024 the cap is 2025: a highest year of 2022 gives 2023, 2024 gives 2025, and
  // 2026 gives 2025 as well.
  return std::min(AMaxEv.AsInteger() + 1, cap);
}

void TMainActions::YearOpening()
{
  Tdm_MAIN *main = MainModule();
  Tdm_DataCommon *common = CommonModule();
  if (!main || !common)
    ZEF_RAISE(EORVENAException, QStringLiteral("Nincs adatbázis kapcsolat!"));
  const Variant maxEv = main->ExecSQLResult(QStringLiteral("Ceg\\maxbizonylatev"), {QStringLiteral("MAXEV")}, {},
                                            {}, nullptr, true);
  if (!common->Evvaltas(YearToOpen(maxEv)))
    return; // the common data module has told the user why
  {
    // BeginChange and EndChange bracket the new firm parameters. The block closes before the year
    // lists are loaded, and the guard ends the change even when setting the parameters throws.
    TzefSQLCommonParams &params = main->cp_MAIN();
    params.BeginChange();
    auto release = qScopeGuard([&params] { params.EndChange(); });
    FMain.SetFirmCommonParams();
  }
  FMain.LoadInvoiceYears();
  FMain.LoadBusinessYears();
}

void TMainActions::BackupRestore()
{
  CheckRight(-12);
  QList<Variant> args{Variant(0), Variant(false)}; // the user chooses; connected users checked
  Variant ok;
  if (!RunRegistered(QStringLiteral("Tfrm_BACKUP"), args, &ok) || !ok.AsBoolean())
    return;
  // The command reports back through the first argument, which went in as 0. The value 2 there
  // leads to a reset of the document store and then a new run of the login sequence; after any
  // other value the session goes on as it was.
  if (!args.isEmpty() && args.first().AsInteger() == 2) {
    FMain.ResetDocumentStore();
    FMain.LoginSequence(false);
  }
}

QString TMainActions::ProposedAppArchiveFileName() const
{
  const TAppconfig &c = Config();
  // The time comes from Ui.Now, so it can be replaced. 9:45 on 31 January 2024 gives
  // 20240131_094500, which makes the names of one version sort by time.
  return WithSeparator(c.AppArchivePath) + QStringLiteral("OrvenaApp_") + c.AppVersion + QLatin1Char('_') +
         Ui.Now().toString(QLatin1String(kFileStamp)) + QStringLiteral(".zip");
}

QString TMainActions::ProposedDocArchiveFileName() const
{
  return WithSeparator(Config().DocArchivePath) + QStringLiteral("OrvenaDoc_") +
         Ui.Now().toString(QLatin1String(kFileStamp)) + QStringLiteral(".zip");
}

bool TMainActions::Archive(int32_t ARightCode, const QString &AProposed, QString &AStoredFolder,
                           const QString &ACommand)
{
  CheckRight(ARightCode);
  // Tested before the dialog, so that the user is not asked for a file name that no command would
  // use.
  if (!TMainCommandRegistry::Instance().IsRegistered(ACommand)) {
    Ui.ShowMessage(S(SNotAvailable), TzefDialogKind::dkInformation);
    return false;
  }
  // Goes in as the proposal and comes back as the user's choice, which may lie in another folder.
  QString fileName = AProposed;
  if (!Ui.SaveFileDialog(S(kArchiveTitle), QFileInfo(AProposed).absolutePath(), S(kArchiveDefaultExt),
                         S(kArchiveFilter), fileName))
    return false;
  QList<Variant> args{Variant(fileName)};
  RunRegistered(ACommand, args);
  const QString folder = QFileInfo(fileName).absolutePath();
  // AStoredFolder refers to a member of the configuration, so assigning to it and saving is enough
  // to propose this folder next time. An unchanged folder causes no write.
  if (!SameFolder(folder, AStoredFolder)) {
    AStoredFolder = WithSeparator(folder);
    Config().Save();
  }
  return true;
}

void TMainActions::ArchiveApp()
{
  Archive(-15, ProposedAppArchiveFileName(), Config().AppArchivePath, QStringLiteral("Tfrm_ARCHIVER.Achive_App"));
}

void TMainActions::ArchiveDocuments()
{
  // Tested ahead of Archive, so without a document root neither the right nor a file name is asked
  // for.
  if (TGlobalConfig::Instance().DocManagerRootPath.isEmpty()) {
    Ui.ShowMessage(S(kNoDocManager), TzefDialogKind::dkCustom);
    return;
  }
  Archive(-16, ProposedDocArchiveFileName(), Config().DocArchivePath,
          QStringLiteral("Tfrm_ARCHIVER.Achive_Documents"));
}

void TMainActions::DocManagerSetup()
{
  QList<Variant> args;
  if (!RunRegistered(QStringLiteral("Tfrm_DOCUMENTUMSERVER.Setup"), args))
    return;
  // Comes before the root path is read from TGlobalConfig below, so that a path set there by this
  // call is the one handed on. The second command may be missing without a message.
  if (Tdm_DataCommon *common = CommonModule())
    common->SetDocManagerRootPath();
  bool found = false;
  QList<Variant> root{Variant(TGlobalConfig::Instance().DocManagerRootPath)};
  TMainCommandRegistry::Instance().Run(QStringLiteral("DocManager.SetLocalFileStoreRootPath"), root, found);
}

QString TMainActions::FirmToolFileName() const
{
  return QDir(Config().AppExeDir).filePath(QStringLiteral("Orvena_FirmTool"));
}

void TMainActions::FirmTool(int ATag)
{
  Tdm_MAIN *main = MainModule();
  if (!main)
    ZEF_RAISE(EORVENAException, QStringLiteral("Nincs adatbázis kapcsolat!"));
  const TzefFBConnection &con = main->con_MAIN();
  // The connection string names the database and the user; the password goes through
  // the tool's environment.
  QStringList parts;
  // Empty parameters are left out: with Server "db1", Database "main" and nothing else the text is
  // "Server=db1;Database=main".
  for (const char *name : {"DriverID", "Server", "Port", "Database", "User_Name", "CharacterSet"}) {
    const QString value = con.Param(QString::fromLatin1(name));
    if (!value.isEmpty())
      parts << QString::fromLatin1(name) + QLatin1Char('=') + value;
  }
  QStringList env;
  const QString password = con.Param(QStringLiteral("Password"));
  if (!password.isEmpty())
    env << QString::fromLatin1(kFirmToolPasswordVariable) + QLatin1Char('=') + password;
  const QString program = FirmToolFileName();
  // ATag is the Tag property of the action. 0, which AddAction gives to new actions, means export
  // and any other value import, so the import action depends on its entry in the tag table.
  const QStringList args{QStringLiteral("/cstring"), parts.join(QLatin1Char(';')), QStringLiteral("/wtype"),
                         ATag == 0 ? QStringLiteral("EXPORT") : QStringLiteral("IMPORT")};
  // The message covers a tool that could not be started; how the tool fares afterwards is not
  // followed here.
  if (!Ui.StartDetached(program, args, Config().AppExeDir, env))
    Ui.ShowMessage(QStringLiteral("A program nem indítható: %1").arg(program), TzefDialogKind::dkError);
}

// The cast holds because ToggleSqlMonitor puts nothing but a Tframe_SQLMONITOR into the pointer;
// with no monitor open the result is null.
Tframe_SQLMONITOR *TMainActions::SqlMonitor() const { return static_cast<Tframe_SQLMONITOR *>(FSQLMonitor.data()); }

void TMainActions::StopSqlMonitor()
{
  if (!FSQLMonitor)
    return;
  // Tracing is switched off before the frame is deleted, so that no statement is traced for a
  // frame that is already gone.
  if (Tdm_MAIN *main = MainModule())
    main->fdc_MAIN().Connection().Tracing = false;
  delete FSQLMonitor.data();
}

void TMainActions::ToggleSqlMonitor()
{
  // The pointer itself is the on/off state. It empties when the frame is deleted, so the next call
  // opens a new monitor.
  if (FSQLMonitor) {
    StopSqlMonitor();
    return;
  }
  QWidget *panel = FMain.ContentPanel();
  if (!panel)
    return;
  // The panel owns the frame; the pointer empties itself if the panel goes first.
  auto *frame = new Tframe_SQLMONITOR(panel);
  frame->setObjectName(QStringLiteral("frame_SQLMONITOR"));
  frame->setFixedHeight(300);
  // In a box layout the frame takes its place after the other widgets. Otherwise it is laid over
  // the bottom 300 pixels; in a panel 200 high the max gives a top of 0 instead of -100.
  if (auto *box = qobject_cast<QBoxLayout *>(panel->layout())) {
    box->addWidget(frame);
  } else {
    frame->setGeometry(0, std::max(0, panel->height() - 300), panel->width(), 300);
    frame->raise();
  }
  frame->show();
  FSQLMonitor = frame;
  // Switched on last, when the frame exists and the pointer holds it, so that StopSqlMonitor can
  // switch it off again.
  if (Tdm_MAIN *main = MainModule())
    main->fdc_MAIN().Connection().Tracing = true;
}

void TMainActions::SkinsReset()
{
  if (!Ui.AskYesNo(S(kSkinsResetQuestion)))
    return;
  QString dir = Config().ModuleParameterDir;
  if (dir.isEmpty())
    dir = ZefuiDefaultParameterDir;
  QStringList keep;
  // A window's file is named after its class without the first letter, so an open Tfrm_LOGIN keeps
  // frm_LOGIN.cfg. Both sides are upper-cased for the comparison.
  for (const QString &cls : FMain.OpenWindowClassNames())
    keep << cls.mid(1).toUpper();
  QStringList failed;
  // Takes the files of this one folder, hidden ones included, and does not go down into
  // subfolders.
  const QFileInfoList files = QDir(dir).entryInfoList(QDir::Files | QDir::Hidden);
  for (const QFileInfo &file : files) {
    if (file.suffix().compare(QLatin1String("cfg"), Qt::CaseInsensitive) != 0)
      continue;
    // completeBaseName cuts just the last suffix, so "frm_A.B.cfg" is compared as "FRM_A.B".
    if (keep.contains(file.completeBaseName().toUpper()))
      continue;
    // A file that cannot be removed does not stop the loop; the names are gathered and shown
    // together, and the files already removed stay removed.
    if (!QFile::remove(file.absoluteFilePath()))
      failed << file.fileName();
  }
  if (!failed.isEmpty()) {
    Ui.ShowMessage(QStringLiteral("Nem sikerült törölni:\r\n%1").arg(failed.join(QStringLiteral("\r\n"))),
                   TzefDialogKind::dkError);
    return;
  }
  Ui.ShowMessage(S(kSkinsResetDone), TzefDialogKind::dkInformation);
}

void TMainActions::UserManual()
{
  const QString appDir = Config().AppDir;
  const QString file = QDir(appDir).filePath(QStringLiteral("Orvena.pdf"));
  bool shown = false;
  // The viewer window is tried first. shown turns true just when LoadDocument says so, which means
  // that a missing module, a window without the document interface and a failed load all lead to
  // the program associated with the file.
  if (zefuiModules().GetItemByName(QStringLiteral("Tfrm_EBASEPDFCLIENT"))) {
    try {
      if (TzefuiOpenedModuleInfo *opened = FMain.Host().ExecuteModuleByName(QStringLiteral("Tfrm_EBASEPDFCLIENT")))
        if (QWidget *w = opened->Module) {
          const QString caption = QStringLiteral("Orvena kézikönyv");
          w->setWindowTitle(caption);
          if (QTabWidget *tabs = FMain.Host().DockControl())
            if (const int i = tabs->indexOf(w); i >= 0)
              tabs->setTabText(i, caption);
          if (auto *client = dynamic_cast<IMainDocumentClient *>(w))
            shown = client->LoadDocument(file);
        }
    } catch (const EUserRightException &) {
      // A refused right must reach the user and not be bypassed by opening the manual elsewhere,
      // so this handler has to stand before the general one.
      throw;
    } catch (...) {
      shown = false; // the associated program below
    }
  }
  if (!shown)
    Ui.OpenFile(file, appDir);
}

void TMainActions::WelcomePage()
{
  const QString cls = QStringLiteral("Tfrm_Website");
  if (FMain.ActivateSingleInstance(cls))
    return;
  // Unlike RunOpenByName, this returns without a message when the module is not registered.
  if (!zefuiModules().GetItemByName(cls))
    return;
  TzefuiOpenedModuleInfo *opened = FMain.Host().ExecuteModuleByName(cls);
  // Both the opened entry and its window can be null, and either case ends the method before the
  // captions are set.
  QWidget *w = opened ? opened->Module.data() : nullptr;
  if (!w)
    return;
  const QString caption = QStringLiteral("Weboldal");
  const QString address = common::app::GetAppWebAddress();
  w->setWindowTitle(caption);
  if (QTabWidget *tabs = FMain.Host().DockControl())
    if (const int i = tabs->indexOf(w); i >= 0) {
      tabs->setTabText(i, caption);
      tabs->setTabToolTip(i, address);
    }
  // A page dropped on the browser must not replace the welcome page.
  if (auto *first = w->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
    first->setAcceptDrops(false);
  // The page is loaded last, when the captions are set and drops are turned off; a window without
  // the document interface simply stays empty.
  if (auto *client = dynamic_cast<IMainDocumentClient *>(w))
    client->LoadDocument(address);
}

void TMainActions::WebsiteToBrowser() { Ui.OpenUrl(common::app::GetAppWebAddress()); }
