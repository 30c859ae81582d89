#pragma once

// The main window's action list al_MAIN: every command of the program's menus as a
// QAction made from the tables of mainactiontables.cpp, and the commands that the main
// window runs itself. Actions of registered modules are bound by the host (BindActions);
// the rest run here, against IMainWindowCommands, so they can be tested without the
// whole main window.

#include "mainwindowcommands.h"

#include "zef/common/variant.h"
#include "zef/common/zefdialoglayout.h"
#include "zef/ui/zefdocumentclient.h"

#include <QDateTime>
#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QWidget;
class Tdm_MAIN;
class Tdm_DataCommon;
class TAppconfig;

namespace zef {
class Tframe_SQLMONITOR;
} // namespace zef

// The action categories of the menus' editor; also kept as the action's dynamic property
// "Category" (the enumerator's name, empty for none).
enum class TMainActionCategory {
  None,
  cat_SYSTEM, cat_HELP, cat_ADMIN, cat_PENZUGY, cat_ERTEKESITES, cat_BESZERZES, cat_KESZLET,
  cat_SZALLITMANYOZAS, cat_HP, cat_HR, cat_BEFESZK, cat_FOKONYV, cat_SZAMLA_ADATSZOLG, cat_DEV,
  cat_SARVO, cat_SARVO_TORZSADAT, cat_SARVO_ANA, cat_SARVO_LIST, cat_SARVO_NYZ, cat_SARVO_ANYK,
  cat_SARVO_KSH, cat_SARVO_CEGINFO, cat_SARVO_FELADAS, cat_SARVO_AUDIT
};
QString MainActionCategoryName(TMainActionCategory ACategory);

// How an action reaches its work.
enum class TMainActionKind {
  Module,           // bound by the host to the module registered under the action's name
  Report,           // a right check, then one non-public report of the report manager
  Wizard,           // a right check, then a command of another subsystem (the registry)
  OpenByName,       // a one-shot request, then ExecuteModuleByName
  Command,          // a command of the main window itself
  UnderDevelopment, // "Fejlesztés alatt!"
  Nothing,          // neither a command nor a module
  Menus             // run by the menus of the main window (zoom, full screen, side bar)
};

constexpr int32_t kMainNoRight = -7000; // no right check

// One row of the module table: the module class registered under the action's name.
struct TMainModuleRow
{
  const char *Action;
  TMainActionCategory Category;
  const char *Caption;
  const char *ModuleClass;
  int32_t RightCode;
  bool Modal;
};

// One report command: report name, report caption (null: the action's caption) and one
// optional report variable.
struct TMainReportRow
{
  const char *Action;
  TMainActionCategory Category;
  const char *Caption;
  int32_t RightCode; // kMainNoRight: none
  const char *Report;
  const char *ReportCaption;
  const char *VariableName; // null: no variable
  int VariableValue;
};

// One wizard or dialog command of another subsystem: the registry name and its one
// optional text argument.
struct TMainWizardRow
{
  const char *Action;
  TMainActionCategory Category;
  const char *Caption;
  int32_t RightCode; // kMainNoRight: none
  const char *Command;
  const char *Argument; // null: no argument
  const char *Hint = nullptr; // null: none
};

enum class TMainOneShot { None, NaploTipusPenztar, NaploTipusAltalanos, GazdEsemPenztar, SingleInstance };

struct TMainOpenByNameRow
{
  const char *Action;
  TMainActionCategory Category;
  const char *Caption;
  TMainOneShot Before;
  const char *Module;
};

// Everything else: the main window's own commands, "Fejlesztés alatt!", the empty ones
// and those of the menus.
struct TMainOtherRow
{
  const char *Action;
  TMainActionCategory Category;
  const char *Caption;
  const char *Hint; // null: none
  TMainActionKind Kind;
};

struct TMainShortCutRow
{
  const char *Action;
  QKeyCombination Keys[2]; // the second may be empty
};

struct TMainActionTables
{
  static const std::vector<TMainModuleRow> &Modules();
  static const std::vector<TMainReportRow> &Reports();
  static const std::vector<TMainWizardRow> &Wizards();
  static const std::vector<TMainOpenByNameRow> &OpenByName();
  static const std::vector<TMainOtherRow> &Others();
  static const std::vector<TMainShortCutRow> &ShortCuts();
  static const QStringList &Hidden();
  static const QHash<QString, int> &Tags();
  static const QStringList &Checkable();
};

// Where the commands of later subsystems are found: each subsystem registers a callable
// under its class or command name. The arguments are passed by reference so a command
// can hand back an out-value (the backup wizard's operation); the result is the
// command's own (a Boolean for most).
//
// The names and arguments the main window uses:
//   ShowReportManagerNonPublic  (report, caption, variable name or empty, variable value)
//   the wizards by class name: Tfrm_FeladasSzamla, Tfrm_FELADASNOI, Tfrm_FELADASBANK, … (none)
//   Tfrm_ANYK                   (form code)
//   Tdm_DataCommon.KonyvelesEtikett, Tfrm_HPIdoszakiJelentes, Tfrm_PENZTARZARAS (none)
//   ShowOptionsDialog           (page id, hide tree) -> true on OK
//   EditRights                  (none)
//   Tfrm_BACKUP                 (mode in/out: 0 chosen by the user, 1 backup, 2 restore;
//                                skip the connected-users check: false) -> true on success
//   Tfrm_CHECKGENERATORS, Tfrm_REINDEX (none)
//   Tfrm_WEBUPDATE              (silent, network only)
//   Tfrm_ARCHIVER.Achive_App, Tfrm_ARCHIVER.Achive_Documents (zip file name)
//   Tfrm_DOCUMENTUMSERVER.Setup (none); DocManager.SetLocalFileStoreRootPath (root path)
//   RemoteSupport               (none)
//   ReportManager.ResetParameters (none): the embedded report manager after a firm choice
using TMainCommand = std::function<zef::Variant(QList<zef::Variant> &AArgs)>;

class TMainCommandRegistry
{
public:
  static TMainCommandRegistry &Instance();

  // A second registration under a name replaces the first.
  void Register(const QString &AName, TMainCommand ACommand);
  void Unregister(const QString &AName);
  bool IsRegistered(const QString &AName) const;
  // Runs the command; an unregistered one is not run and gives false in AFound.
  zef::Variant Run(const QString &AName, QList<zef::Variant> &AArgs, bool &AFound) const;
  QStringList Names() const;

private:
  std::map<QString, TMainCommand> FCommands;
};

// The one-shot requests that the next journal or economic-event window reads (and
// clears); they belong to those windows' data modules once the registers bring them.
struct TMainOneShotRequests
{
  static int &NaploTipus();       // 0 none, 1 petty-cash journals, 2 general journals
  static bool &GazdEsemPenztar(); // the petty-cash economic events
};

// How the commands talk to the user and the system; tests replace parts of it.
struct TMainActionsUi
{
  std::function<int(const QString &AText, zef::TzefDialogKind AKind)> ShowMessage;
  std::function<bool(const QString &AText)> AskYesNo; // confirmation, Yes and No
  // Save dialog: title, start folder, default extension, filter, in/out file name.
  std::function<bool(const QString &ATitle, const QString &AInitialDir, const QString &ADefaultExt,
                     const QString &AFilter, QString &AFileName)>
      SaveFileDialog;
  // Starts a program without waiting: an argument vector, never a shell line; AEnvironment
  // is added to the program's own environment.
  std::function<bool(const QString &AProgram, const QStringList &AArguments, const QString &AWorkingDir,
                     const QStringList &AEnvironment)>
      StartDetached;
  std::function<bool(const QString &AUrl)> OpenUrl;                             // the system's browser
  std::function<bool(const QString &AFileName, const QString &AWorkingDir)> OpenFile; // associated program
  // Raises EUserRightException when the execute right of the code is refused.
  std::function<void(int32_t ARightCode)> CheckExecuteRight;
  std::function<QDateTime()> Now;
  static TMainActionsUi Standard();
};


class TMainActions : public QObject
{
  Q_OBJECT
public:
  // The actions are children of AOwner; the commands run against AMain.
  TMainActions(QObject *AOwner, IMainWindowCommands &AMain);
  ~TMainActions() override;

  QAction *Action(const QString &AName) const; // letter case ignored; null when unknown
  // The action list for the host's SetActionList. Every action carries the dynamic
  // properties "Category" (text), "Tag" (int) and "Visible" (bool): a hidden action
  // keeps QAction's own visibility, so it stays enabled and its short cut works; the
  // menus leave out the actions whose "Visible" is false.
  QList<QAction *> Actions() const { return FActions; }
  static bool IsVisibleInMenus(const QAction *AAction);
  // The actions of a category that the menus show, in the list's order (the menu bar's
  // "Rendszer" and "Segít").
  QList<QAction *> ActionsOfCategory(TMainActionCategory ACategory) const;
  // Whether a module is registered under the action's name (its subsystem is built).
  static bool ModuleRegistered(const QString &AActionName);

  // What the action does and, for module rows, the module class and right code.
  TMainActionKind Kind(const QString &AName) const;
  const TMainModuleRow *ModuleRow(const QString &AName) const;

  // Runs the command of the action (not the modules the host binds). Errors (a refused
  // right among them) leave as exceptions; a triggered action hands them to the
  // program's handler of unhandled exceptions.
  void Execute(const QString &AName);

  // Stops the SQL monitor when it runs (the main window's close).
  void StopSqlMonitor();
  zef::Tframe_SQLMONITOR *SqlMonitor() const;

  // The program's file "Orvena_FirmTool" beside the executable.
  QString FirmToolFileName() const;
  // The proposed archive files.
  QString ProposedAppArchiveFileName() const;
  QString ProposedDocArchiveFileName() const;
  // The year the year opening offers; at most the year after the build's year, so a
  // December build still opens the next year in January.
  static int YearToOpen(const zef::Variant &AMaxEv);
  static int YearToOpenCap();

  TMainActionsUi Ui;
  // The modules and settings the commands use (the process-wide ones unless set).
  Tdm_MAIN *Main = nullptr;
  Tdm_DataCommon *DataCommon = nullptr;
  TAppconfig *Appconfig = nullptr;
  // The part of the options command that saves the settings (profiles, application,
  // installation, firm); the standard one unless set.
  std::function<void()> SaveSettings;

  static const char *const SNotAvailable; // no subsystem registered for the command

private:
  void CreateActions();
  QAction *AddAction(const char *AName, TMainActionCategory ACategory, const char *ACaption, TMainActionKind AKind);
  void Triggered(const QString &AName);
  void CheckRight(int32_t ARightCode);
  // Runs a registered command; false (after the not-available message) when none is.
  bool RunRegistered(const QString &AName, QList<zef::Variant> &AArgs, zef::Variant *AResult = nullptr);
  void UnderDevelopment();
  void RunReport(const TMainReportRow &ARow);
  void RunWizard(const TMainWizardRow &ARow);
  void RunOpenByName(const TMainOpenByNameRow &ARow);
  void RunCommand(const QString &AName);

  void Options();
  void SelectFirm();
  void UserRights();
  void YearOpening();
  void BackupRestore();
  void ArchiveApp();
  void ArchiveDocuments();
  void DocManagerSetup();
  void FirmTool(int ATag);
  void ToggleSqlMonitor();
  void SkinsReset();
  void UserManual();
  void WelcomePage();
  void WebsiteToBrowser();
  bool Archive(int32_t ARightCode, const QString &AProposed, QString &AStoredFolder, const QString &ACommand);

  Tdm_MAIN *MainModule() const;
  Tdm_DataCommon *CommonModule() const;
  TAppconfig &Config() const;

  IMainWindowCommands &FMain;
  QList<QAction *> FActions;
  QHash<QString, QAction *> FByName; // upper-case names
  QHash<QString, TMainActionKind> FKinds;
  QHash<QString, const TMainModuleRow *> FModuleRows;
  QHash<QString, const TMainReportRow *> FReportRows;
  QHash<QString, const TMainWizardRow *> FWizardRows;
  QHash<QString, const TMainOpenByNameRow *> FOpenRows;
  QPointer<QWidget> FSQLMonitor; // the Tframe_SQLMONITOR while it is shown
};
