/*
 * Runs modules as pages of a tab widget, or as modal dialogs. ExecuteModule creates the form,
 * enters it in the list of opened modules and adds its page; from then on, the signals of the tab
 * widget keep the active module in step and route closing and the tab menu. Pages and list entries
 * must stay paired, so a page gets its entry before its tab and loses it before it is deleted.
 */
#include "zefui_frm_basemultihost.h"

#include <QMouseEvent>
#include <QScopeGuard>
#include <QTabBar>

namespace zef {

ZEF_DEFINE_ENUM(TzefModuleDockOption, "zef.ui.base", "mdoOne", "mdoMulti", "mdoOneForType")

ZEF_RTTI_DEFINE_CLASS(TzefuiMultiHostPropertites, "zef.ui.basemultihost") {}

TzefuiMultiHostPropertites::TzefuiMultiHostPropertites(Tzefui_frm_BASE *AOwner) : TzefuiDockHostProperties(AOwner)
{
  ModuleDockOptions = TzefModuleDockOption::mdoOne;
}

// The handlers call into this object, so they are cut before its members go; QObject's own
// destructor would do that only later.
TzefuiMultiHostPropertites::~TzefuiMultiHostPropertites()
{
  for (auto &c : FDockLinks)
    QObject::disconnect(c);
}

// Moves the host to another tab widget, or to none. The old widget's signals are disconnected
// first, so that it can no longer change the active module.
void TzefuiMultiHostPropertites::SetDockControl(QTabWidget *AValue)
{
  if (AValue == FDockControl.data())
    return;
  for (auto &c : FDockLinks)
    QObject::disconnect(c);
  FDockLinks.clear();
  FDockControl = AValue;
  if (!AValue)
    return;
  AValue->setTabsClosable(true);
  AValue->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
  FDockLinks.push_back(QObject::connect(AValue, &QTabWidget::currentChanged, this,
                                        [this](int i) { PageChanged(i); }));
  // CanCloseTab has already dropped the list entry when it answers true. The index is checked
  // again because the form's close query may have changed the tabs. Deleting the page also removes
  // its tab.
  FDockLinks.push_back(QObject::connect(AValue, &QTabWidget::tabCloseRequested, this, [this](int i) {
    if (CanCloseTab(i))
      if (auto *tabs = DockControl(); tabs && i < tabs->count())
        delete tabs->widget(i);
  }));
  FDockLinks.push_back(QObject::connect(AValue->tabBar(), &QWidget::customContextMenuRequested, this,
                                        [this](const QPoint &p) {
                                          auto *tabs = DockControl();
                                          if (!tabs || tabs->count() == 0)
                                            return;
                                          // Only the active tab has the menu.
                                          if (tabs->tabBar()->tabAt(p) != tabs->currentIndex())
                                            return;
                                          PrepareTabMenu();
                                          FPopupMenu->popup(tabs->tabBar()->mapToGlobal(p));
                                        }));
  BuildTabMenu();
}

void TzefuiMultiHostPropertites::BuildTabMenu()
{
  // The menu is made anew for each dock control. The numbers are the tags that TabMenuClick
  // switches on, not positions, and -1 stands for a separator.
  FPopupMenu = std::make_unique<QMenu>();
  const std::pair<int, const char *> items[] = {
      {0, "Ablakot bezárja"},
      {1, "Összes ablakot bezárja"},
      {4, "Dashboard kivételével az összes ablakot bezárja"},
      {5, "Jobbra lévő ablakokat bezárja"},
      {2, "A többi ablakot bezárja"},
      {-1, "-"},
      {3, "Alapértelemezett beállítások"},
  };
  for (const auto &[tag, caption] : items) {
    if (tag < 0) {
      FPopupMenu->addSeparator();
      continue;
    }
    QAction *a = FPopupMenu->addAction(QString::fromUtf8(caption));
    a->setData(tag);
    QObject::connect(a, &QAction::triggered, this, [this, tag] { TabMenuClick(tag); });
  }
}

QAction *TzefuiMultiHostPropertites::TabMenuItem(int ATag) const
{
  if (!FPopupMenu)
    return nullptr;
  // Separators are passed over because their empty data reads as 0, which is the tag of a real
  // item.
  for (QAction *a : FPopupMenu->actions())
    if (!a->isSeparator() && a->data().toInt() == ATag)
      return a;
  return nullptr;
}

void TzefuiMultiHostPropertites::PrepareTabMenu()
{
  QAction *dashboard = TabMenuItem(4), *toRight = TabMenuItem(5);
  if (!dashboard || !toRight)
    return;
  // Both items start hidden and are shown only when they have something to close, which takes at
  // least two opened modules.
  dashboard->setVisible(false);
  toRight->setVisible(false);
  auto *tabs = DockControl();
  if (OpenedModuleCount() > 1 && tabs) {
    if (ActiveModule() && ActiveModule()->Module) {
      const int page = tabs->indexOf(ActiveModule()->Module);
      // With three modules open, page 1 has a neighbour to its right (1 < 2), while page 2 is the
      // last and hides the item.
      toRight->setVisible(page >= 0 && page < OpenedModuleCount() - 1);
    }
    for (int i = 0; i < OpenedModuleCount(); ++i)
      if (auto *m = GetOpenedModule(i)->Module.data();
          m && ZefuiBareClassName(m->metaObject()).toUpper() == QStringLiteral("TFRM_DASHBOARD"))
        dashboard->setVisible(true);
  }
}

void TzefuiMultiHostPropertites::TabMenuClick(int ATag)
{
  auto *tabs = DockControl();
  if (!tabs || tabs->count() == 0)
    return;
  switch (ATag) {
  case 0: CloseModule(ActiveModule()); break;
  case 1: CloseAllModule(); break;
  case 2: CloseAllModuleWithoutActive(); break;
  case 3: ReloadModuleDefault(); break;
  case 4: CloseAllModuleWithoutDashboard(); break;
  case 5: ActiveToRightColse(); break;
  default: break;
  }
}

// More than a test: when closing is allowed, the list entry is removed, and the caller must then
// delete the page. A page without an entry may close unasked, and a refused CloseQuery leaves
// everything as it was.
bool TzefuiMultiHostPropertites::CanCloseTab(int AIndex)
{
  auto *tabs = DockControl();
  if (!tabs || AIndex < 0 || AIndex >= tabs->count())
    return false;
  QWidget *page = tabs->widget(AIndex);
  bool allow = true;
  if (auto *entry = GetOpenedModuleByModule(page)) {
    auto *form = qobject_cast<Tzefui_frm_BASE *>(page);
    allow = !form || form->CloseQuery();
    if (allow)
      RemoveOpenModule(entry);
  }
  if (OpenedModuleCount() == 0)
    SetActiveModule(nullptr);
  return allow;
}

// An index below zero means that no page is left; the active module is then not touched here.
void TzefuiMultiHostPropertites::PageChanged(int AIndex)
{
  auto *tabs = DockControl();
  if (!tabs || AIndex < 0)
    return;
  if (auto *entry = GetOpenedModuleByModule(tabs->widget(AIndex)))
    SetActiveModule(entry);
}

void TzefuiMultiHostPropertites::ActiveToRightColse()
{
  auto *tabs = DockControl();
  if (!tabs)
    return;
  const int activePage = tabs->currentIndex();
  TzefuiOpenedModuleInfo *active = ActiveModule();
  tabs->setUpdatesEnabled(false);
  // Runs on every way out, exceptions included. Only pages to the right are closed, so the
  // remembered index still names the same tab.
  auto restore = qScopeGuard([&] {
    if (activePage < tabs->count())
      tabs->setCurrentIndex(activePage);
    SetActiveModule(active);
    tabs->setUpdatesEnabled(true);
  });
  SetActiveModule(nullptr);
  // The modules are collected before any is closed, because closing shortens the list being
  // walked. With page 1 of 4 active, pages 2 and 3 are collected.
  std::vector<TzefuiOpenedModuleInfo *> right;
  for (int i = 0; i < OpenedModuleCount(); ++i)
    if (auto *m = GetOpenedModule(i); m->Module && tabs->indexOf(m->Module) > activePage)
      right.push_back(m);
  for (auto *m : right)
    CloseModule(m);
}

// Returns the entry of the opened or reused page. Null covers a refused change, a form that could
// not be created and every modal run, even a successful one.
TzefuiOpenedModuleInfo *TzefuiMultiHostPropertites::ExecuteModule(TzefuiModuleInfo *AModuleInfo,
                                                                  bool ADisableLoadParams,
                                                                  const QString &AFindByCaption)
{
  CheckDockControl();
  // Taken now, because the active entry may be closed below, while the modal branch still needs
  // its module info at the end.
  TzefuiModuleInfo *previous = ActiveModule() ? ActiveModule()->ModuleInfo : nullptr;
  if (!AModuleInfo || !DoBeforeChangeActiveModule(AModuleInfo))
    return nullptr;
  auto *tabs = DockControl();
  if (!AModuleInfo->Modal) {
    if (ModuleDockOptions == TzefModuleDockOption::mdoOne && ActiveModule())
      CloseModule(ActiveModule());
    // A module of the same class that is already open is brought forward and given the search
    // data, instead of creating a second one.
    if (ModuleDockOptions == TzefModuleDockOption::mdoOneForType)
      if (auto *open = GetOpenedModuleByModule(AModuleInfo->ModuleClass.Meta, AFindByCaption)) {
        tabs->setCurrentWidget(open->Module);
        SetActiveModule(open);
        ModuleSearchData(AModuleInfo, open->Module);
        return open;
      }
  }
  // Create takes no arguments, so the wish travels in a global that is set just for this call.
  ZefuiDisableLoadParameters = ADisableLoadParams;
  std::unique_ptr<QWidget> form = AModuleInfo->ModuleClass.Create();
  ZefuiDisableLoadParameters = false;
  if (!form)
    return nullptr;
  // Read before the form is docked and shown, since both can move the focus.
  QWidget *activeControl = form->focusWidget();
  ModuleSearchData(AModuleInfo, form.get());
  if (!AModuleInfo->Modal) {
    QWidget *w = form.release(); // the page control owns it from here
    // Drops the window flags of a dialog, so that the form can live as a child inside the page.
    w->setWindowFlags(Qt::Widget);
    w->setAttribute(Qt::WA_DeleteOnClose); // a window that closes itself is freed (and leaves the list)
    // The entry must exist before addTab and setCurrentIndex, because their currentChanged signal
    // makes PageChanged look the page up in the list.
    auto *entry = AddOpenedModule(AModuleInfo, w);
    tabs->addTab(w, w->windowTitle());
    w->show();
    tabs->setCurrentIndex(tabs->count() - 1);
    SetActiveModule(entry);
    if (activeControl && activeControl->isEnabled() && activeControl->isVisible())
      activeControl->setFocus();
    return entry;
  }
  // Once the dialog has closed, or thrown, the module that was active before is announced again.
  // The guard is declared after the form, so it runs while the form still exists.
  auto notifyPrevious = qScopeGuard([&] { DoBeforeChangeActiveModule(previous); });
  if (auto *dialog = qobject_cast<QDialog *>(form.get()))
    dialog->exec();
  return nullptr;
}

} // namespace zef
