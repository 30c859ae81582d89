#pragma once

// The main window's menus: the side bar nbc_MAIN (menu trees, favourites, hot keys, the
// report manager, stock monitor and document manager groups), the quick menu
// ed_SearchMenu, the zoom bar ztb_ZOOM with its timer and pop-up menu, and the full-screen
// mode of the active module. The main window places the widgets and calls in at the
// moments named below.

#include "docmanagerbinding.h"
#include "fullscreencontroller.h"
#include "quickmenubox.h"

#include "zef/ui/zefnavbarmenucontrol.h"
#include "zef/ui/zefzoomtrackbar.h"

#include <QEvent>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

class QSplitter;
class TWindowConfig;

namespace zef {
class TzefuiMultiHostPropertites;
class TzefuiOpenedModuleInfo;
} // namespace zef

// Posted to the report manager docked in the side bar when its group becomes active.
class TReportManagerActivateEvent : public QEvent
{
public:
  static constexpr QEvent::Type EventType = QEvent::Type(QEvent::User + 10);
  TReportManagerActivateEvent() : QEvent(EventType) {}
};

using TMainActionLookup = std::function<QAction *(const QString &AName)>;

class TMainMenus : public QObject
{
  Q_OBJECT
public:
  // AFindAction finds the main window's actions by object name (empty: the host's
  // GetAction). The side bar goes into ASplitter (spl_MAIN) as its first widget; without
  // a splitter it is a child of the main window, which places it.
  TMainMenus(zef::TzefuiMultiHostPropertites &AHost, TMainActionLookup AFindAction, QWidget *AMainWindow,
             QSplitter *ASplitter, QObject *AParent = nullptr);
  ~TMainMenus() override;

  // The menu building, once, after the stored form is loaded and before the window
  // parameters are loaded: report manager and stock monitor groups (when registered), the
  // menu trees, the group hot keys, the quick menu's list, the active-group listener, and
  // the handlers of a_HLP_LeftboxMenu, a_HLP_SearchMenu, a_SYS_ZOOMIN/OUT/100 and
  // a_SYS_FULLSCREEN.
  void Build();
  bool IsBuilt() const { return FBuilt; }

  // The widgets, for the main window to place.
  zef::TzefNavBarMenuControl *SideBar() const { return FSideBar; }    // nbc_MAIN
  TQuickMenuBox *QuickMenu() const { return FQuickMenu; }             // ed_SearchMenu, menu bar
  zef::TzefZoomTrackBar *ZoomBar() const { return FZoomBar; }         // ztb_ZOOM, status panel 9
  QTimer *ZoomTimer() const { return FZoomTimer; }                    // tmr_Zoom
  QMenu *ZoomMenu() const { return FZoomMenu.get(); }                 // pm_Zoom
  QMenu *FavoritesMenu() const { return FFavoritesMenu.get(); }       // pm_Favorites
  QWidget *ReportManager() const { return FReportManager; }           // null when not registered
  QWidget *StockMonitor() const { return FStockMonitor; }             // null when not registered
  zef::TzefNavBarGroup *ReportManagerGroup() const { return FReportManagerGroup; }
  zef::TzefNavBarGroup *StockMonitorGroup() const { return FStockMonitorGroup; }

  // --- window settings (at creation and after the options dialog) ---
  // The side bar and quick menu follow SidebarMenu_Visible / QuickMenu_Visible (the two
  // actions take the state and run once), and the trees' bold text MenuBoldText.
  void ApplyWindowSettings(const TWindowConfig &AConfig);
  // Repaints every tree of the side bar with the current bold-text rule.
  void RefreshMenuTrees();
  // In a tool bar a widget is shown through its action: the main window hands how; by
  // default the box itself is shown or hidden.
  std::function<void(bool AVisible)> OnShowQuickMenu;
  bool SideBarShown() const;
  bool QuickMenuShown() const { return FQuickMenuShown; }

  // --- window parameters ---
  // After the favourites were loaded: drops every top favourite whose action is in no
  // menu tree of the side bar.
  void CleanUpFavorites();
  // After the parameters were loaded: the zoom bar shows the host's zoom.
  void SyncZoomBar();

  // --- active module ---
  // The host's document event: the active module's binding and data source.
  void DocumentBinding(zef::TzefuiDocManagerInfo *AInfo, zef::TzefDataSource *ADataSource, QObject *AInfoOwner = nullptr);
  // The same from an opened module: its first data segment, when it is a list window.
  void BindActiveModule(zef::TzefuiOpenedModuleInfo *AModule);
  TDocManagerBinding &DocManager() { return *FDocBinding; }
  zef::TzefuiDocManagerInfo *CurrentDocInfo() const { return FDocBinding->CurrentDocInfo(); }
  // While the program ends the document binding does nothing more.
  void SetClosing(bool AValue);

  // --- skin change ---
  void ApplySkinColors();

  // --- favourites (pm_Favorites) ---
  // Enables the items for the focused node (run when the menu opens).
  void PrepareFavoritesMenu();
  void SortFavorites();
  // Asks first; true when the favourites were emptied.
  bool ClearFavorites();

  // --- zoom ---
  // Moves the bar; the zoom follows when tmr_Zoom fires.
  void SetZoomPosition(int APosition);
  // Stops the timer and sets the host's zoom to the bar's position.
  void ApplyZoom();
  void ZoomIn();
  void ZoomOut();
  void Zoom100();
  // Fills pm_Zoom on its first opening and checks the current position.
  void PrepareZoomMenu();
  // The hint font size of a zoom: trunc(zoom * 0.08 + 0.5) + 2.
  static int HintFontSize(int AZoom);

  // --- full screen (a_SYS_FULLSCREEN) ---
  void ToggleFullScreen();
  TFullScreenController *FullScreenController() const { return FFullScreen.get(); }

  // --- side bar and quick menu (a_HLP_LeftboxMenu, a_HLP_SearchMenu) ---
  void LeftboxMenuExecute();
  void SearchMenuExecute();

  // The module registry's names of the two docked side-bar modules.
  static constexpr const char *ReportManagerClass = "Tfrm_REPORTMANAGER";
  static constexpr const char *StockMonitorClass = "Tfrm_KESZLETMONITOR";

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  QAction *FindAction(const QString &AName) const;
  zef::TzefNavBarGroup *AddModuleGroup(const char *AClassName, const QString &AName, const QString &ACaption,
                                       QPointer<QWidget> &AModule);
  void BuildMenuTrees();
  void AddMenuHotKeys();
  void FillQuickMenu();
  void ActiveGroupChanged(zef::TzefNavBarGroup *AActive);
  void BindAction(const char *AName, std::function<void()> AHandler);
  void ShowQuickMenu(bool AVisible);
  void LimitSideBarWidth();
  void FavoritesContextMenu(const QPoint &APos);
  void ZoomApplied(int AZoom);

  zef::TzefuiMultiHostPropertites &FHost;
  TMainActionLookup FFindAction;
  QPointer<QWidget> FMainWindow;
  QPointer<QSplitter> FSplitter;
  QPointer<zef::TzefNavBarMenuControl> FSideBar;
  QPointer<TQuickMenuBox> FQuickMenu;
  QPointer<zef::TzefZoomTrackBar> FZoomBar;
  QTimer *FZoomTimer;
  std::unique_ptr<QMenu> FZoomMenu;
  std::unique_ptr<QMenu> FFavoritesMenu;
  QPointer<QWidget> FReportManager;
  QPointer<QWidget> FStockMonitor;
  QPointer<zef::TzefNavBarGroup> FReportManagerGroup;
  QPointer<zef::TzefNavBarGroup> FStockMonitorGroup;
  std::unique_ptr<TDocManagerBinding> FDocBinding;
  std::unique_ptr<TFullScreenController> FFullScreen;
  std::vector<QMetaObject::Connection> FActionLinks;
  int FMenuBoldText = 1; // TMenuBoldText::GroupOnly
  int FZoomOnFullScreen = 0;
  bool FQuickMenuShown = true;
  bool FZoomMenuFilled = false;
  bool FBuilt = false;
};
