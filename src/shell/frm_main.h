#pragma once

// The program's main window: the tabbed host of every module window, with the status bar,
// the menu bar, the side bar and the content header. It runs the start-up and login
// sequences, the firm change with the shared SQL parameters that follow it, the invoice-
// and business-year choices, the single-instance start pages, and the closing of the
// program. Its commands live in the action list (TMainActions), its menus in TMainMenus.

#include "mainwindowcommands.h"

#include "zef/common/variant.h"
#include "zef/ui/zefui_frm_basemultihost.h"

#include <QEvent>
#include <QColor>
#include <QPointer>
#include <functional>
#include <QString>
#include <memory>

class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QSplitter;
class QStatusBar;
class QTabWidget;
class TMainActions;
class TMainMenus;
class TRightsController;
class THostModuleParameters;
struct TBusinessYearInfo;

namespace zef {
class TzefHeader;
class TzefuiDocManagerInfo;
class TzefNavBarMenuControl;
class TzefWedgeBarCodeReader;
class TzefuiModuleInfo;
class TzefuiOpenedModuleInfo;
} // namespace zef

// The main window's private messages, numbered from WM_USER (QEvent::User here).
enum class TMainMessage : int {
  StartUp = 1,             // runs the start-up sequence (posted by the first show)
  PartnerTermek = 5,       // opens "Tfrm_PARTNERTERMEK_T"
  OpenFoundDocument = 6,   // opens the document a search dialog found
  ExecuteAction = 9,       // executes the named action when it is enabled (dashboard)
  ReloadBusinessYears = 11, // the business-year data module committed
  OpenBusinessYears = 12,  // opens "Tfrm_UZLETIEVEK"
};

class TMainMessageEvent : public QEvent
{
public:
  static QEvent::Type TypeOf(TMainMessage AMessage) { return QEvent::Type(QEvent::User + int(AMessage)); }
  explicit TMainMessageEvent(TMainMessage AMessage) : QEvent(TypeOf(AMessage)), Message(AMessage) {}

  TMainMessage Message;
  QString ActionName;   // ExecuteAction
  int DocumentType = 0; // OpenFoundDocument: the document type, direction and key value
  int Direction = 0;
  zef::Variant KeyValue;
};

class Tfrm_MAIN : public zef::Tzefui_frm_BASEMULTIHOST, public IMainWindowCommands
{
  Q_OBJECT
public:
  // Sets frm_MAIN when it is still empty. Make it with zef::ZefuiCreateForm<Tfrm_MAIN>() so
  // the stored form's loading step (parameters, menus, skins) runs.
  explicit Tfrm_MAIN(QWidget *AOwner = nullptr);
  ~Tfrm_MAIN() override;

  // ---- the private messages (posted to the process's main window) ----
  static void PostMainMessage(TMainMessage AMessage);
  static void PostExecuteAction(const QString &AActionName);
  static void PostOpenFoundDocument(int ADocumentType, int ADirection, const zef::Variant &AKeyValue);

  // ---- public properties ----
  int FirmID() const { return FFirmID; }
  void SetFirmID(int AValue);
  QString Database() const { return FDatabase; }
  void SetDatabase(const QString &AValue);
  QString UserName() const { return FUserName; }
  void SetUserName(const QString &AValue);
  QString Skin() const;
  void SetSkin(const QString &AValue);
  QString SkinFileName() const { return FSkinFileName; }
  void SetSkinFileName(const QString &AValue) { FSkinFileName = AValue; }
  bool BusinessYearActive() const { return FBusinessYearActive; }
  // Makes the business year active or inactive (the no-business-year message included).
  void SetBusinessYearActive(bool AValue);
  QString BusinessYearCallText() const { return FBusinessYearCallText; }
  void SetBusinessYearCallText(const QString &AValue) { FBusinessYearCallText = AValue; }
  QColor GetSkinElementColor(const QString &AElementName, const QColor &ADefault) const;
  // The document binding of the active module (none when it has none).
  zef::TzefuiDocManagerInfo *CurrentDocInfo() const;

  // The text of the business-year table for a module name (letter case ignored); empty
  // when the module does not work on a business year.
  static QString BusinessYearModuleText(const QString &AModuleName);
  // The window classes of the four single-instance start pages by action; empty for any
  // other action.
  static QString SingleInstanceClass(const QString &AActionName);

  // ---- the start-up ----
  // The start-up sequence (WM_USER+1): update check, backup or restore, remote support,
  // printer check, then the login sequence.
  void StartUp();
  // Warns when the system has no default printer; true when one exists.
  bool CheckDefaultPrinter();
  // True once the program was told to end.
  bool Terminated() const { return FTerminated; }
  // The end of a session the close did not end (a signal, the end at the login): the
  // module windows closed and the user logged out, asking nothing. Nothing after a close.
  void EndSession();
  // The exit asks about a backup only where one can be made: connected, and a backup
  // wizard in this installation.
  bool BackupPossible() const;

  // ---- IMainWindowCommands ----
  zef::TzefuiMultiHostPropertites &Host() override;
  bool FirmChange() override;
  void SetFirmCommonParams() override;
  void LoadInvoiceYears() override;
  void LoadBusinessYears() override;
  void SetUserSessionValues() override;
  void ApplyWindowSettings() override;
  void RefreshMenuTrees() override;
  void LoginSequence(bool AStart) override;
  void ReLogin() override;
  void WriteLoginLog(bool ALogin) override;
  void OpenStartPages(const TMainStartPages &APages) override;
  bool ActivateSingleInstance(const QString &AClassName) override;
  void CloseActiveModule() override;
  void CloseMainWindow() override;
  QStringList OpenWindowClassNames() const override;
  QWidget *ContentPanel() override;
  void ResetDocumentStore() override;

  // The start pages the window settings ask for (version history: unless switched off).
  TMainStartPages StartPagesFromSettings(bool AWithVersionHistory) const;

  // ---- invoice and business years ----
  // Applies the invoice-year choice's current item to the shared parameters.
  void InvoiceYearChanged();
  // Applies the business-year choice's current item (Tdm_MAIN.SetBusinessYear).
  void BusinessYearChanged();
  // The business-year choice; none while the firm has no business year.
  QComboBox *BusinessYearsCombo() const;
  // The item text of a business year: "%s (%s-%s)".
  static QString BusinessYearItemText(const TBusinessYearInfo &AInfo);

  // ---- status bar ----
  static constexpr int PanelCount = 10;
  QWidget *Panel(int AIndex) const;
  QString PanelText(int AIndex) const;

  // ---- the close ----
  bool CloseQuery() override;
  void done(int AResult) override;
  // Skin list, menus, then the stored parameters (the framework's loading step).
  void Loaded() override;
  void BeforeDestruction() override;

  // The action list al_MAIN (every command of the menus).
  TMainActions *al_MAIN() const { return FActions.get(); }
  // The side bar, quick menu, zoom bar, full screen and document binding.
  TMainMenus *Menus() const { return FMenus.get(); }

  // ---- components ----
  QStatusBar *sb_MAIN = nullptr;
  QMenuBar *tb_SYSTEMMENU = nullptr;
  QMenu *bsm_RENDSZER = nullptr; // "Rendszer"
  QMenu *bsm_SEGIT = nullptr;    // "Segít"
  QWidget *pnl_SYSTEMMENUTOOLS = nullptr; // right of the menus: the skin combo and the quick menu
  QComboBox *cb_SKINS = nullptr;
  QWidget *pnl_SEARCHMENU = nullptr; // holds the quick menu ed_SearchMenu
  QSplitter *spl_MAIN = nullptr;
  zef::TzefNavBarMenuControl *nbc_MAIN = nullptr; // made by the menus
  QWidget *pnl_CONTENTCONTAINER = nullptr;
  zef::TzefHeader *dh_CONTENTHEADER = nullptr;
  QWidget *pnl_CONTENT = nullptr;
  QTabWidget *pc_DOCK = nullptr;
  QComboBox *cb_YEARS = nullptr;
  QWidget *pnl_ZOOM = nullptr; // status-bar panel 9: holds the zoom bar ztb_ZOOM
  // Codes framed by "!" go to the active module when it takes barcodes.
  zef::TzefWedgeBarCodeReader *bc_VONALKOD = nullptr;

protected:
  bool event(QEvent *AEvent) override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
  void keyPressEvent(QKeyEvent *AEvent) override;
  void showEvent(QShowEvent *AEvent) override;

private:
  void BuildForm();
  void FillMenuBar();
  void FormCreate();
  void FormLoaded();
  void HandleMessage(TMainMessageEvent &AEvent);
  void ShowProfileAndUser();
  void SetPanelText(int AIndex, const QString &AText, int AExtraWidth);
  // A caption panel ("Adatbázis:" …): its design width, wider when the text needs more.
  void SetCaptionPanel(int AIndex, const QString &AText, int ADesignWidth);
  void ShowYearPanel(bool ABusinessYear);
  void UpdateCaption();
  void CloseAllModules();
  void LogOut();
  bool LoginLoop(bool AReLogin);
  // One run of the login dialog: accepted; else the connection error, or ending set.
  static bool RunLogin(QString &AError, bool &AProgramEnding);
  bool EditProfiles();
  void Terminate();
  void ExecuteActionByName(const QString &AActionName);
  void OpenStartPage(const QString &AActionName);

  void ExecuteActionHook(QAction *AAction, bool &ADone);
  void ChangeActiveModuleHook(zef::TzefuiModuleInfo *AModuleInfo, bool &ADone);
  void AfterChangeActiveModule(zef::TzefuiOpenedModuleInfo *AOpened);
  void ApplyActiveModule(zef::TzefuiModuleInfo *AModuleInfo, QWidget *AModule);
  void DefineParameters(THostModuleParameters &AParameters);
  void SetParameters(THostModuleParameters &AParameters);
  // No stored window parameters yet: a roomy, maximised window whose side bar shows its
  // captions whole.
  void ApplyFirstStartPlacement(THostModuleParameters &AParameters);
  void FillSkinList();
  void FormClose();
  void BarCodeReceived(const QString &ABarCode);

  std::unique_ptr<TRightsController> FRightsController;
  std::unique_ptr<TMainActions> FActions;
  std::unique_ptr<TMainMenus> FMenus;
  int FFirmID = -1;
  QString FDatabase;
  QString FUserName;
  QString FSkinFileName;
  bool FBusinessYearActive = false;
  QString FBusinessYearCallText;
  QPointer<QComboBox> FBusinessYearsCombo;
  QWidget *FPanels[PanelCount] = {};
  QWidget *FYearPanel = nullptr;
  bool FStartUpPosted = false;
  bool FTerminated = false;
  bool FCloseAccepted = false;
  bool FClosed = false;
  int FSavedCurrentYear = 0;
  int FMenuWidthBeforeCollapse = 220;
  int FZoomAtSave = 0;
  // The placement as it last was on the screen (the restored rectangle and whether it was
  // maximised). The parameters are saved after the window has closed, and a window manager
  // may drop the maximised state and move or shrink a withdrawn window; what the user saw
  // is what the next start restores.
  QRect FShownGeometry;
  bool FShownMaximized = false;
  void NoteShownPlacement();
};

// The program's main window (set by the first Tfrm_MAIN created).
extern Tfrm_MAIN *frm_MAIN;
