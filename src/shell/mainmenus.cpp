/*
 * Builds and runs the main window's navigation: the side bar with its menu trees and favourites,
 * the quick menu, the zoom bar, full-screen mode and the link between the active module and the
 * document manager. The constructor creates the widgets and connects them; Build then fills them
 * once, when the actions can already be found by name. From there the QActions drive the handlers,
 * and the checked states of the side-bar and quick-menu actions decide which of the two is shown.
 * Zoom requests pass through the zoom bar to the host, which holds the zoom in force. The
 * destructor undoes the callbacks before the objects they use are gone.
 */
#include "mainmenus.h"

#include "mainmenudef.h"
#include "menuboldtextdelegate.h"

#include "common/appconfig.h"
#include "zef/common/dialogs.h"
#include "zef/ui/zefui_frm_basedbclient.h"
#include "zef/ui/zefui_frm_basemultihost.h"
#include "zef/ui/zefuimodules.h"

#include <QActionGroup>
#include <QApplication>
#include <QCollator>
#include <QKeyEvent>
#include <QLayout>
#include <QResizeEvent>
#include <QSplitter>
#include <QToolTip>
#include <algorithm>
#include <set>

using namespace zef;

namespace {

// Plain code-point order would put captions beginning with Á or É after Z. The fixed Hungarian
// locale keeps the order independent of the system's settings.
QCollator HungarianCollator(Qt::CaseSensitivity ACase)
{
  QCollator c(QLocale(QLocale::Hungarian, QLocale::Hungary));
  c.setCaseSensitivity(ACase);
  return c;
}

// Can be called repeatedly on one tree: an existing delegate of this kind is kept, which
// RefreshMenuTrees relies on. The delegate gets the tree as parent because setItemDelegate does
// not take ownership.
void InstallBoldTextDelegate(TzefVirtualTreeMenu *ATree, const int &ARule)
{
  if (ATree && !dynamic_cast<TMenuBoldTextDelegate *>(ATree->itemDelegate()))
    ATree->setItemDelegate(new TMenuBoldTextDelegate(ARule, ATree)); // owned by the tree
}

// The menu groups' hot keys, by caption.
struct TGroupHotKey
{
  const char *Caption;
  char Key;
};
// The captions must equal the first path segment in the tables of mainmenudef.cpp. J and M are
// taken by the module groups in Build, so a new letter must differ from those too.
constexpr TGroupHotKey kGroupHotKeys[] = {
    {"Számla és készlet", 'S'}, {"Főkönyv", 'F'}, {"Házipénztár", 'H'}, {"Munkaügy, bér", 'B'}, {"Befektetett eszköz", 'E'},
};

constexpr TShortCut ShiftCtrl(char AKey) { return ShortCut(uint8_t(AKey), scShift | scCtrl); }

// Sorts the entries by their actions' captions within every run of one group path. An
// entry without an action compares equal to every other, so nothing moves across it: a
// plain insertion sort keeps that well defined (and stable).
void SortMenuRuns(TNavbarMenuArray &AMenu, const std::function<QAction *(const QString &)> &AFind)
{
  // Made once per sort, as creating a collator is far dearer than a comparison.
  const QCollator collator = HungarianCollator(Qt::CaseSensitive);
  // Being equal to a missing action does not carry over: with captions C, none, A, the first
  // equals the second and the second the third, yet A sorts before C. std::sort requires an
  // ordering without such cases.
  auto compare = [&](const TNavbarMenuDef &a, const TNavbarMenuDef &b) {
    QAction *x = AFind(a.Action), *y = AFind(b.Action);
    if (!x || !y)
      return 0;
    return collator.compare(x->text(), y->text());
  };
  size_t begin = 0;
  while (begin < AMenu.size()) {
    // A run is a stretch of neighbours with the same path and has at least one entry, so the outer
    // loop moves on each time.
    size_t end = begin + 1;
    while (end < AMenu.size() && AMenu[end].Group == AMenu[begin].Group)
      ++end;
    // Captions C, A, B become A, C, B after the first step and A, B, C after the second. With C,
    // none, A the last entry compares equal to the middle one and stays where it is.
    for (size_t i = begin + 1; i < end; ++i)
      for (size_t j = i; j > begin && compare(AMenu[j], AMenu[j - 1]) < 0; --j)
        std::swap(AMenu[j], AMenu[j - 1]);
    begin = end;
  }
}

} // namespace

TMainMenus::TMainMenus(TzefuiMultiHostPropertites &AHost, TMainActionLookup AFindAction, QWidget *AMainWindow,
                       QSplitter *ASplitter, QObject *AParent)
    : QObject(AParent), FHost(AHost), FFindAction(std::move(AFindAction)), FMainWindow(AMainWindow),
      FSplitter(ASplitter)
{
  // Without a splitter the side bar becomes a child of the main window.
  auto *sideBar = new TzefNavBarMenuControl(ASplitter ? static_cast<QWidget *>(ASplitter) : AMainWindow);
  sideBar->setObjectName(QStringLiteral("nbc_MAIN"));
  sideBar->setMinimumWidth(100);
  FSideBar = sideBar;
  if (ASplitter) {
    ASplitter->insertWidget(0, sideBar); // owned by the splitter
    ASplitter->setCollapsible(0, true);
  }
  FQuickMenu = new TQuickMenuBox(AMainWindow); // placed in the menu bar by the main window
  FQuickMenu->setMinimumWidth(232);
  FZoomBar = new TzefZoomTrackBar(AMainWindow); // placed in the status bar by the main window
  FZoomBar->setObjectName(QStringLiteral("ztb_ZOOM"));
  FZoomBar->setRange(50, 200);
  FZoomBar->Properties()->SetAvailablePositions(TzefZoomTrackBarProperties::MainZoomPositions());
  // Set before valueChanged is connected, so taking over the host's zoom does not start the timer.
  // For the same reason the tool tip is written by hand on the next line.
  FZoomBar->setValue(FHost.Zoom());
  FZoomBar->setToolTip(QStringLiteral("%1%").arg(FZoomBar->value()));
  FZoomTimer = new QTimer(this); // owned by this object
  FZoomTimer->setObjectName(QStringLiteral("tmr_Zoom"));
  // One timeout per start: the zoom is applied 300 ms after the last move of the bar. Dragging
  // from 100 to 150 without a pause that long calls SetZoom once.
  FZoomTimer->setSingleShot(true);
  FZoomTimer->setInterval(300);
  connect(FZoomTimer, &QTimer::timeout, this, [this] { ApplyZoom(); });
  connect(FZoomBar, &QSlider::valueChanged, this, [this](int AValue) {
    FZoomBar->setToolTip(QStringLiteral("%1%").arg(AValue));
    FZoomTimer->start(); // restarts: quick moves zoom once
  });

  // Has no parent widget; the unique_ptr owns it. Its items are made on first opening, in
  // PrepareZoomMenu.
  FZoomMenu = std::make_unique<QMenu>();
  FZoomMenu->setObjectName(QStringLiteral("pm_Zoom"));
  connect(FZoomMenu.get(), &QMenu::aboutToShow, this, [this] { PrepareZoomMenu(); });
  FZoomBar->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FZoomBar, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &APos) { FZoomMenu->popup(FZoomBar->mapToGlobal(APos)); });

  FFavoritesMenu = std::make_unique<QMenu>();
  FFavoritesMenu->setObjectName(QStringLiteral("pm_Favorites"));
  TzefVirtualTreeMenu *favorites = sideBar->FavoritesTreeMenu();
  struct TItem
  {
    const char *Name, *Caption;
    std::function<void()> Run;
  };
  // Sends the menu command to the tree as a key press, so menu and keyboard go through the same
  // handling there. sendEvent returns after delivery and does not take ownership, so the event may
  // live on the stack.
  auto sendKey = [favorites](int AKey, Qt::KeyboardModifiers AModifiers) {
    QKeyEvent key(QEvent::KeyPress, AKey, AModifiers);
    QApplication::sendEvent(favorites, &key);
  };
  const TItem items[] = {
      {"pmi_FavoritesUp", "Fel mozgatás  [Crtl+Up]", [sendKey] { sendKey(Qt::Key_Up, Qt::ControlModifier); }},
      {"pmi_FavoritesDown", "Le mozgatás   [Crtl+Down]", [sendKey] { sendKey(Qt::Key_Down, Qt::ControlModifier); }},
      {"pmi_FavoritesSort", "ABC sorrendbe rendez", [this] { SortFavorites(); }},
      {"pmi_FavoritesClear", "Kedvencek ürítése", [this] { ClearFavorites(); }},
      {"pmi_FavoritesRemove", "Kedvencekből kiszed  [Del]", [sendKey] { sendKey(Qt::Key_Delete, Qt::NoModifier); }},
  };
  // PrepareFavoritesMenu recognises the items by these object names, so a renamed item is no
  // longer enabled or disabled. Each connection copies Run, which lets the local array go away
  // afterwards.
  for (const TItem &item : items) {
    QAction *a = FFavoritesMenu->addAction(QString::fromUtf8(item.Caption));
    a->setObjectName(QString::fromLatin1(item.Name));
    connect(a, &QAction::triggered, this, item.Run);
  }
  favorites->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(favorites, &QWidget::customContextMenuRequested, this, [this](const QPoint &APos) { FavoritesContextMenu(APos); });
  InstallBoldTextDelegate(favorites, FMenuBoldText);

  // Must exist before the callback below is set, because ActiveGroupChanged uses it without a null
  // test.
  FDocBinding = std::make_unique<TDocManagerBinding>(sideBar);
  sideBar->MenuNavBar()->OnActiveGroupChanged = [this](QObject *ASender) {
    if (auto *bar = qobject_cast<TzefCustomNavbarMenu *>(ASender))
      ActiveGroupChanged(bar->ActiveGroup());
  };
  // The filter keeps the side bar's width limit in step with the window; see LimitSideBarWidth.
  if (AMainWindow)
    AMainWindow->installEventFilter(this);
}

// The side bar, the actions and the main window can outlive this object. Their ways back into it
// are cut here, while the members the handlers use still exist; QObject's own disconnecting would
// come after the members are destroyed.
TMainMenus::~TMainMenus()
{
  for (auto &c : FActionLinks)
    disconnect(c);
  FFullScreen.reset();
  // Cleared before FDocBinding goes, since a group change arriving later would call into it.
  if (FSideBar)
    FSideBar->MenuNavBar()->OnActiveGroupChanged = nullptr;
  if (FMainWindow)
    FMainWindow->removeEventFilter(this);
  FDocBinding.reset();
}

// A lookup given to the constructor replaces the host's: if it finds nothing, the host is not
// asked as well. Callers must expect null.
QAction *TMainMenus::FindAction(const QString &AName) const
{
  if (AName.isEmpty())
    return nullptr;
  return FFindAction ? FFindAction(AName) : FHost.GetAction(AName);
}

// Returns null and adds no group when the module is not registered, has no usable class or fails
// to create its widget. The group is made only after the widget exists, so no empty group is left
// behind. On success AModule points to the widget.
TzefNavBarGroup *TMainMenus::AddModuleGroup(const char *AClassName, const QString &AName, const QString &ACaption,
                                           QPointer<QWidget> &AModule)
{
  auto *info = dynamic_cast<TzefuiModuleInfo *>(zefuiModules().GetItemByName(QString::fromLatin1(AClassName)));
  if (!info || !info->ModuleClass.IsAssigned() || !info->ModuleClass.Create)
    return nullptr;
  std::unique_ptr<QWidget> module = info->ModuleClass.Create();
  if (!module)
    return nullptr;
  // The report grid leaves the window around it alone (a property of the report manager).
  module->setProperty("DisableParentFormControl", true);
  TzefNavBarGroup *group = FSideBar->MenuNavBar()->AddGroup(AName, ACaption);
  group->UseControl = true;
  group->ShowControl = true;
  // The module may have been made as a window; as a plain widget it can be embedded. Changing the
  // flags can hide a widget, so show() comes after.
  module->setWindowFlags(Qt::Widget);
  QWidget *w = module.release(); // the group's panel owns it from here
  group->layout()->addWidget(w);
  w->show();
  AModule = w;
  return group;
}

// Runs once; later calls return at the guard. Actions must be findable by now, because BindAction
// passes over a missing one and no second attempt follows. The trees come before the hot keys,
// which refer to the menu groups by caption.
void TMainMenus::Build()
{
  if (FBuilt || !FSideBar)
    return;
  FBuilt = true;
  // 1, 2: the docked report manager and stock monitor, when their modules exist.
  FReportManagerGroup = AddModuleGroup(ReportManagerClass, QStringLiteral("nbg_REPORTMANAGER"),
                                       QStringLiteral("Jelentések"), FReportManager);
  if (FReportManagerGroup)
    FSideBar->AddNavbarGroupHotKey(ShiftCtrl('J'), FReportManagerGroup.data());
  FStockMonitorGroup = AddModuleGroup(StockMonitorClass, QStringLiteral("nbg_KESZLETMONITOR"),
                                      QStringLiteral("Készletmonitor"), FStockMonitor);
  if (FStockMonitorGroup)
    FSideBar->AddNavbarGroupHotKey(ShiftCtrl('M'), FStockMonitorGroup.data());
  // 3-5: the menu trees.
  BuildMenuTrees();
  // 6: hot keys of the menu groups.
  AddMenuHotKeys();
  // 7: the quick menu.
  FillQuickMenu();
  // 8: the active-group listener is in place since construction; the commands follow.
  BindAction("a_HLP_LeftboxMenu", [this] { LeftboxMenuExecute(); });
  BindAction("a_HLP_SearchMenu", [this] { SearchMenuExecute(); });
  BindAction("a_SYS_ZOOMIN", [this] { ZoomIn(); });
  BindAction("a_SYS_ZOOMOUT", [this] { ZoomOut(); });
  BindAction("a_SYS_ZOOM100", [this] { Zoom100(); });
  BindAction("a_SYS_FULLSCREEN", [this] { ToggleFullScreen(); });
  // Both handlers read isChecked(). A checkable action flips its state before it emits triggered,
  // so they see the new state.
  for (const char *name : {"a_HLP_LeftboxMenu", "a_HLP_SearchMenu"})
    if (QAction *a = FindAction(QString::fromLatin1(name)))
      a->setCheckable(true);
}

void TMainMenus::BuildMenuTrees()
{
  TNavbarMenuArray menu = MainMenuDefinition();
  // Sorts by the actions' captions, so the actions need their final texts at this point.
  SortMenuRuns(menu, [this](const QString &AName) { return FindAction(AName); });

  // The trees resolve action names in this list: the host's actions and every one the
  // menu names.
  QList<QAction *> actions = FHost.ActionList();
  for (const TNavbarMenuDef &def : menu)
    if (QAction *a = FindAction(def.Action); a && !actions.contains(a))
      actions.append(a);
  // Must precede BuildMenu, as the trees look their action names up in this list. The contains
  // test above keeps an action such as a_ADM_PARTNER, named by four tables, in the list once.
  FSideBar->MenuOptions()->SetActionList(actions);

  FSideBar->BuildMenu(TzefNavBarMenuControl::BuildMenuXML(menu, -1, 6, 7), 0);
  TzefCustomNavbarMenu *bar = FSideBar->MenuNavBar();
  for (int i = 0; i < bar->TreeMenuCount(); ++i)
    InstallBoldTextDelegate(bar->GetTreeMenu(i), FMenuBoldText);
  if (bar->GroupCount() > 0)
    bar->SetActiveGroup(bar->Group(0));
}

void TMainMenus::AddMenuHotKeys()
{
  FSideBar->BeginUpdate();
  // Ends the update when the scope is left, by an exception as well, so BeginUpdate cannot stay
  // unmatched.
  struct TEnd
  {
    TzefNavBarMenuControl *C;
    ~TEnd() { C->EndUpdate(); }
  } end{FSideBar};
  for (const TGroupHotKey &hk : kGroupHotKeys)
    FSideBar->AddNavbarGroupHotKey(ShiftCtrl(hk.Key), QString::fromUtf8(hk.Caption));
}

// Keeps the order of the definition, without the caption sorting of the trees. An action named by
// several tables appears once, at its first place.
void TMainMenus::FillQuickMenu()
{
  QList<QAction *> list;
  for (const TNavbarMenuDef &def : MainMenuDefinition())
    if (QAction *a = FindAction(def.Action); a && !list.contains(a))
      list.append(a);
  for (const QString &name : QuickMenuExtraActions())
    if (QAction *a = FindAction(name); a && !list.contains(a))
      list.append(a);
  FQuickMenu->SetActions(list);
}

// The connection is kept so that the destructor can cut it. A name without an action is passed
// over silently.
void TMainMenus::BindAction(const char *AName, std::function<void()> AHandler)
{
  if (QAction *a = FindAction(QString::fromLatin1(AName)))
    FActionLinks.push_back(connect(a, &QAction::triggered, this, [AHandler] { AHandler(); }));
}

// --- side bar and quick menu ------------------------------------------------------------

bool TMainMenus::SideBarShown() const { return FSideBar && !FSideBar->isHidden(); }

void TMainMenus::ShowQuickMenu(bool AVisible)
{
  // Recorded before either path, since a handler in OnShowQuickMenu takes over the showing and the
  // widget itself is then not touched here.
  FQuickMenuShown = AVisible;
  if (OnShowQuickMenu)
    OnShowQuickMenu(AVisible);
  else if (FQuickMenu)
    FQuickMenu->setVisible(AVisible);
}

void TMainMenus::LeftboxMenuExecute()
{
  QAction *left = FindAction(QStringLiteral("a_HLP_LeftboxMenu"));
  // Without the action there is no checked state to follow, so the call toggles instead.
  if (FSideBar)
    FSideBar->setVisible(left ? left->isChecked() : !SideBarShown()); // the splitter handle goes with it
  // Keeps at least one of the two menus on screen. If the side bar is hidden while the quick menu
  // is off, the quick menu's action is checked and its handler called directly, because setChecked
  // does not emit triggered. SearchMenuExecute then finds the quick menu shown and does not call
  // back. SideBarShown goes by isHidden(), so the test also works before the main window is
  // visible.
  if (!SideBarShown() && !QuickMenuShown()) {
    if (QAction *search = FindAction(QStringLiteral("a_HLP_SearchMenu")))
      search->setChecked(true);
    SearchMenuExecute();
  }
}

void TMainMenus::SearchMenuExecute()
{
  QAction *search = FindAction(QStringLiteral("a_HLP_SearchMenu"));
  ShowQuickMenu(search ? search->isChecked() : !QuickMenuShown());
  // The mirror image of the test in LeftboxMenuExecute: hiding the quick menu while the side bar
  // is hidden brings the side bar back.
  if (!SideBarShown() && !QuickMenuShown()) {
    if (QAction *left = FindAction(QStringLiteral("a_HLP_LeftboxMenu")))
      left->setChecked(true);
    LeftboxMenuExecute();
  }
}

// Both checked states are set before either handler runs, since each handler may change the
// other's state. With both settings off and both actions present, one menu still remains: the
// quick menu if it was hidden before the call, the side bar if it was shown.
void TMainMenus::ApplyWindowSettings(const TWindowConfig &AConfig)
{
  FZoomOnFullScreen = AConfig.ZoomOnFullScreen;
  FMenuBoldText = int(AConfig.MenuBoldText);
  QAction *left = FindAction(QStringLiteral("a_HLP_LeftboxMenu"));
  QAction *search = FindAction(QStringLiteral("a_HLP_SearchMenu"));
  // The actions take the settings and run once, without toggling.
  if (left)
    left->setChecked(AConfig.SidebarMenu_Visible());
  else if (FSideBar)
    FSideBar->setVisible(AConfig.SidebarMenu_Visible());
  if (search)
    search->setChecked(AConfig.QuickMenu_Visible());
  else
    ShowQuickMenu(AConfig.QuickMenu_Visible());
  if (left)
    LeftboxMenuExecute();
  if (search)
    SearchMenuExecute();
  // Comes after FMenuBoldText has its new value, so the trees repaint by the new rule.
  RefreshMenuTrees();
}

void TMainMenus::RefreshMenuTrees()
{
  if (!FSideBar)
    return;
  // Item views draw on their viewport, so that is the widget to repaint.
  FSideBar->FavoritesTreeMenu()->viewport()->update();
  TzefCustomNavbarMenu *bar = FSideBar->MenuNavBar();
  for (int i = 0; i < bar->TreeMenuCount(); ++i)
    if (TzefVirtualTreeMenu *tree = bar->GetTreeMenu(i)) {
      InstallBoldTextDelegate(tree, FMenuBoldText);
      tree->viewport()->update();
    }
}

void TMainMenus::LimitSideBarWidth()
{
  // A hidden window is skipped; its Show event calls this again with the size it appears in. A
  // window 1200 wide allows 600, and one 150 wide allows the minimum of 100 instead of 75.
  if (!FSideBar || !FMainWindow || !FMainWindow->isVisible())
    return;
  // At most half as wide as the window (never below its own minimum).
  FSideBar->setMaximumWidth(std::max(FSideBar->minimumWidth(), FMainWindow->width() / 2));
}

bool TMainMenus::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AWatched == FMainWindow && (AEvent->type() == QEvent::Resize || AEvent->type() == QEvent::Show))
    LimitSideBarWidth();
  // The event is observed, not consumed: the window still receives it. By the time a resize event
  // arrives, width() already returns the new value.
  return QObject::eventFilter(AWatched, AEvent);
}

void TMainMenus::ActiveGroupChanged(TzefNavBarGroup *AActive)
{
  // Told of each change, null included, before the returns below that concern the report manager
  // alone.
  FDocBinding->ActiveGroupChanged(AActive);
  if (!AActive || !AActive->ShowControl || !FReportManager)
    return;
  // The report manager's group is recognised by its first direct child being the docked widget.
  // The event is posted, so it is handled after the group change has run its course.
  const QList<QWidget *> children = AActive->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
  if (!children.isEmpty() && children.first() == FReportManager)
    QCoreApplication::postEvent(FReportManager, new TReportManagerActivateEvent); // the queue owns it
}

// --- favourites --------------------------------------------------------------------------

void TMainMenus::FavoritesContextMenu(const QPoint &APos)
{
  TzefVirtualTreeMenu *tree = FSideBar->FavoritesTreeMenu();
  if (!tree->itemAt(APos))
    return; // only over a node
  PrepareFavoritesMenu();
  // The position given with a scroll area's context-menu signal is in viewport coordinates, which
  // itemAt expects too, so it is mapped from the viewport and not from the tree.
  FFavoritesMenu->popup(tree->viewport()->mapToGlobal(APos));
}

// Enables the commands by the current item's place among its siblings. The last of three has index
// 2: up is possible as 2 > 0, down is not as 2 + 1 < 3 fails. Without a current item, up, down and
// remove are disabled. Sorting and clearing need at least two top-level items.
void TMainMenus::PrepareFavoritesMenu()
{
  TzefVirtualTreeMenu *tree = FSideBar->FavoritesTreeMenu();
  QTreeWidgetItem *node = tree->currentItem();
  int index = -1, siblings = 0;
  if (node) {
    QTreeWidgetItem *parent = node->parent();
    index = parent ? parent->indexOfChild(node) : tree->indexOfTopLevelItem(node);
    siblings = parent ? parent->childCount() : tree->topLevelItemCount();
  }
  const bool severalTop = tree->topLevelItemCount() > 1;
  for (QAction *a : FFavoritesMenu->actions()) {
    const QString name = a->objectName();
    if (name == QLatin1String("pmi_FavoritesUp"))
      a->setEnabled(node && index > 0);
    else if (name == QLatin1String("pmi_FavoritesDown"))
      a->setEnabled(node && index + 1 < siblings);
    else if (name == QLatin1String("pmi_FavoritesSort") || name == QLatin1String("pmi_FavoritesClear"))
      a->setEnabled(severalTop);
    else if (name == QLatin1String("pmi_FavoritesRemove"))
      a->setEnabled(node != nullptr);
  }
}

void TMainMenus::SortFavorites()
{
  TzefVirtualTreeMenu *tree = FSideBar->FavoritesTreeMenu();
  const QCollator collator = HungarianCollator(Qt::CaseSensitive);
  // An item without an action counts as having an empty caption and so sorts to the front. The
  // stable sort keeps such items in their former order.
  auto caption = [](QTreeWidgetItem *AItem) {
    TzefMenuNode *node = TzefVirtualTreeMenu::Node(AItem);
    return node && node->Action ? node->Action->text() : QString();
  };
  auto less = [&](QTreeWidgetItem *a, QTreeWidgetItem *b) { return collator.compare(caption(a), caption(b)) < 0; };
  // Sorts one level, puts it back and then descends. The detached items have no owner until
  // addChildren returns them, so nothing may leave the function in between. A std::function is
  // used because the lambda calls itself.
  std::function<void(QTreeWidgetItem *)> sortChildren = [&](QTreeWidgetItem *AParent) {
    QList<QTreeWidgetItem *> items = AParent->takeChildren();
    std::stable_sort(items.begin(), items.end(), less);
    AParent->addChildren(items);
    for (QTreeWidgetItem *i : items)
      sortChildren(i);
  };
  QList<QTreeWidgetItem *> top;
  // Taking index 0 until the tree is empty keeps the items in their present order.
  while (tree->topLevelItemCount() > 0)
    top.append(tree->takeTopLevelItem(0));
  std::stable_sort(top.begin(), top.end(), less);
  tree->addTopLevelItems(top);
  for (QTreeWidgetItem *i : top)
    sortChildren(i);
}

// Returns false with the favourites untouched when the user declines. The number in the question
// counts top-level items; nested ones are removed along with them.
bool TMainMenus::ClearFavorites()
{
  TzefVirtualTreeMenu *tree = FSideBar->FavoritesTreeMenu();
  const QString question = QString::number(tree->topLevelItemCount()) + QStringLiteral(" menüpont kiszedése a kedvencekből?");
  if (!AskYesNo(question, TzefDialogKind::dkConfirmation))
    return false;
  tree->clear();
  return true;
}

// Removes top-level favourites whose action is in none of the menu trees. It must run after Build
// has filled the trees: before that the set is empty and each favourite would go.
void TMainMenus::CleanUpFavorites()
{
  if (!FSideBar)
    return;
  std::set<const QAction *> inMenu;
  TzefCustomNavbarMenu *bar = FSideBar->MenuNavBar();
  for (int i = 0; i < bar->TreeMenuCount(); ++i) {
    TzefVirtualTreeMenu *tree = bar->GetTreeMenu(i);
    if (!tree)
      continue;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
      if (TzefMenuNode *node = TzefVirtualTreeMenu::Node(*it); node && node->Action)
        inMenu.insert(node->Action.data());
  }
  TzefVirtualTreeMenu *favorites = FSideBar->FavoritesTreeMenu();
  // Goes backwards, because removing an item shifts those after it. Deleting an item deletes its
  // children too.
  for (int i = favorites->topLevelItemCount() - 1; i >= 0; --i) {
    TzefMenuNode *node = TzefVirtualTreeMenu::Node(favorites->topLevelItem(i));
    if (!node || !node->Action || !inMenu.count(node->Action.data()))
      delete favorites->takeTopLevelItem(i);
  }
}

// --- zoom ----------------------------------------------------------------------------------

int TMainMenus::HintFontSize(int AZoom)
{
  // Adding 0.5 before the cut rounds to the nearest whole number: 100 gives 8 + 2 = 10 points, 120
  // gives 9.6, rounded to 10, and so 12.
  return int(AZoom * 0.08 + 0.5) + 2;
}

// Moves the bar alone; its valueChanged signal starts the timer that applies the zoom. The bar
// limits the value to 50 to 200, and an unchanged value emits no signal.
void TMainMenus::SetZoomPosition(int APosition)
{
  if (FZoomBar)
    FZoomBar->setValue(APosition);
}

void TMainMenus::ApplyZoom()
{
  // A direct call from the zoom menu follows a move of the bar that started the timer; stopping it
  // prevents a second zoom.
  FZoomTimer->stop();
  if (!FZoomBar)
    return;
  FHost.SetZoom(FZoomBar->value());
  ZoomApplied(FHost.Zoom());
}

// The tool-tip font belongs to the whole application, so the hints of all its windows change.
void TMainMenus::ZoomApplied(int AZoom)
{
  QFont f = QToolTip::font();
  f.setPointSize(HintFontSize(AZoom));
  QToolTip::setFont(f);
}

void TMainMenus::ZoomIn()
{
  if (FZoomBar)
    SetZoomPosition(FZoomBar->Properties()->GetNextValue(FZoomBar->value() + 5, true));
}

void TMainMenus::ZoomOut()
{
  if (FZoomBar)
    SetZoomPosition(FZoomBar->Properties()->GetNextValue(FZoomBar->value() - 5, false));
}

void TMainMenus::Zoom100() { SetZoomPosition(100); }

// Carries the host's zoom to the bar, the opposite way to ApplyZoom. Without the blocker,
// valueChanged would start the timer and send the value back to the host; as the handler is
// blocked, the tool tip is set here.
void TMainMenus::SyncZoomBar()
{
  if (!FZoomBar)
    return;
  {
    const QSignalBlocker block(FZoomBar.data());
    FZoomBar->setValue(FHost.Zoom());
    FZoomBar->setToolTip(QStringLiteral("%1%").arg(FZoomBar->value()));
  }
  ZoomApplied(FHost.Zoom());
}

void TMainMenus::PrepareZoomMenu()
{
  // The items are made once, at the first opening; the check marks at the end are renewed at each
  // one.
  if (!FZoomMenuFilled) {
    FZoomMenuFilled = true;
    // Below the positions: zoom in, zoom out and 100 %.
    QList<QAction *> below;
    for (const char *name : {"a_SYS_ZOOMIN", "a_SYS_ZOOMOUT", "a_SYS_ZOOM100"})
      if (QAction *a = FindAction(QString::fromLatin1(name)))
        below.append(a);
    if (!below.isEmpty()) {
      FZoomMenu->addSeparator();
      FZoomMenu->addActions(below);
    }
    // Each position goes in at the top, before the one inserted last: 200 % comes first.
    auto *group = new QActionGroup(FZoomMenu.get()); // owned by the menu
    group->setExclusive(true);
    // This is the separator if any command was found. In an empty menu it is null, and
    // insertAction then appends, so the positions still build up from the bottom: 50, 75, 100 end
    // as 100, 75, 50.
    QAction *before = FZoomMenu->actions().value(0);
    for (const QString &text : FZoomBar->Properties()->AvailablePositions()) {
      const int position = text.trimmed().toInt();
      auto *item = new QAction(QStringLiteral("%1%").arg(position), FZoomMenu.get()); // owned by the menu
      item->setObjectName(QStringLiteral("pmi_Zoom%1").arg(position));
      item->setCheckable(true);
      item->setData(position);
      group->addAction(item);
      FZoomMenu->insertAction(before, item);
      before = item;
      // An explicit choice is applied at once, without waiting for the timer.
      connect(item, &QAction::triggered, this, [this, position] {
        SetZoomPosition(position);
        ApplyZoom();
      });
    }
  }
  // The test for checkable items with data picks out the positions. The mark needs an exact match,
  // so a zoom between two positions leaves none marked.
  for (QAction *a : FZoomMenu->actions())
    if (a->isCheckable() && a->data().isValid())
      a->setChecked(a->data().toInt() == FZoomBar->value());
}

// --- full screen -------------------------------------------------------------------------

void TMainMenus::ToggleFullScreen()
{
  if (FFullScreen) {
    FFullScreen.reset(); // switches off
    return;
  }
  // With no active module there is nothing to enlarge and the call does nothing.
  TzefuiOpenedModuleInfo *active = FHost.ActiveModule();
  if (!active || !active->Module)
    return;
  QWidget *form = active->Module;
  FFullScreen = std::make_unique<TFullScreenController>(form, FHost.DockControl(), FZoomOnFullScreen);
  // A window that closes itself in full-screen mode ends the mode.
  connect(form, &QObject::destroyed, FFullScreen.get(), [this] {
    // The controller is the context of this connection, so the connection ends with it on a normal
    // switch-off. The reset is queued because it deletes that controller, which must not happen
    // while its own slot is running.
    QMetaObject::invokeMethod(this, [this] { FFullScreen.reset(); }, Qt::QueuedConnection);
  });
  FFullScreen->FullScreenOn();
}

// --- document manager ----------------------------------------------------------------------

void TMainMenus::DocumentBinding(TzefuiDocManagerInfo *AInfo, TzefDataSource *ADataSource, QObject *AInfoOwner)
{
  FDocBinding->Bind(AInfo, ADataSource, AInfoOwner);
  // A new binding comes without a group change, so the present group is passed on for the binding
  // to take account of.
  FDocBinding->ActiveGroupChanged(FSideBar ? FSideBar->MenuNavBar()->ActiveGroup() : nullptr);
}

// Binds the first data segment of the active module's form. If there is no module, the form is of
// another type or it has no segments, nulls are bound so that the previous module's data does not
// stay connected.
void TMainMenus::BindActiveModule(TzefuiOpenedModuleInfo *AModule)
{
  TzefuiDataSegment *segment = nullptr;
  if (AModule && AModule->Module)
    if (auto *form = qobject_cast<Tzefui_frm_BASE *>(AModule->Module.data()))
      if (auto *props = form->ZEFPropertiesAs<TzefuiDBClientProperties>(); props && props->DataSegments().Count() > 0)
        segment = props->DataSegments().GetItem(0);
  if (segment)
    DocumentBinding(&segment->DocManagerInfo, segment->DataSource(), segment);
  else
    DocumentBinding(nullptr, nullptr);
}

void TMainMenus::SetClosing(bool AValue) { FDocBinding->SetClosing(AValue); }

void TMainMenus::ApplySkinColors() { FDocBinding->ApplyColors(); }
