/*
 * Keeps the list of open module windows, turns the host's actions into module calls and asks for
 * the execute right before a module is opened or made. BindActions stores a module's registry
 * index in its action; a trigger then runs through ModuleActionExecute and DoExecuteAction to
 * ExecuteModule, which derived hosts implement. AddOpenedModule records a window, and its entry
 * goes away either through CloseModule or through the window's destroyed signal. Pointers to
 * entries, FActiveModule among them, are valid only until RemoveOpenModule erases the entry.
 */
#include "zefui_frm_basecustomhost.h"

#include "zefui_frm_basedbclient.h"

#include "zef/common/dialogs.h"
#include "zefuiexception.h"
#include "zefuirightscontroller.h"

#include <QGuiApplication>
#include <QScreen>

namespace zef {

TzefuiCustomHostPropertites *zefuiHost = nullptr;

ZEF_RTTI_DEFINE_CLASS(TzefuiCustomHostPropertites, "zef.ui.basecustomhost") {}
ZEF_RTTI_DEFINE_CLASS(TzefuiDockHostProperties, "zef.ui.basecustomhost") {}

namespace {
// Puts AValue in place of %s, so the message texts can keep that placeholder instead of Qt's %1.
QString Fill(const char *AFormat, const QString &AValue)
{
  return QString::fromUtf8(AFormat).replace(QStringLiteral("%s"), AValue);
}
} // namespace

TzefuiCustomHostPropertites::TzefuiCustomHostPropertites(Tzefui_frm_BASE *AOwner) : TzefuiProperties(AOwner)
{
  zefuiHost = this;
}

TzefuiCustomHostPropertites::~TzefuiCustomHostPropertites()
{
  // The links go before the entries, so a window that outlives the host cannot call back into it.
  // The windows themselves are not deleted here, since an entry holds only a weak pointer.
  for (auto &m : FOpened)
    QObject::disconnect(m->DestroyedLink);
  FOpened.clear();
  for (auto &c : FActionLinks)
    QObject::disconnect(c);
  // A later host may have put itself into zefuiHost; its pointer must survive the end of this one.
  if (zefuiHost == this)
    zefuiHost = nullptr;
}

void TzefuiCustomHostPropertites::DoLoaded()
{
  TzefuiProperties::DoLoaded();
  BindActions(true);
}

// Compares object names without regard to case and skips null list items; the first match wins,
// and nullptr means none.
QAction *TzefuiCustomHostPropertites::GetAction(const QString &AName) const
{
  for (QAction *a : FActionList)
    if (a && a->objectName().compare(AName, Qt::CaseInsensitive) == 0)
      return a;
  return nullptr;
}

void TzefuiCustomHostPropertites::SetActionList(const QList<QAction *> &AList)
{
  if (AList == FActionList)
    return;
  // The old links are cut while FActionList still holds the old actions. Before the form is loaded
  // nothing is bound here, because DoLoaded does it.
  if (FBound)
    BindActions(false);
  FActionList = AList;
  if (UIForm() && UIForm()->IsLoaded() && !FActionList.isEmpty())
    BindActions(true);
}

// Starts by cutting the old links, so binding twice does not run a module twice per trigger. With
// ABind false that is its whole effect.
void TzefuiCustomHostPropertites::BindActions(bool ABind)
{
  for (auto &c : FActionLinks)
    QObject::disconnect(c);
  FActionLinks.clear();
  FBound = false;
  auto &modules = zefuiModules();
  for (int i = 0; i < modules.Count(); ++i) {
    auto *info = dynamic_cast<TzefuiModuleInfo *>(modules.GetItem(i));
    if (!info || info->ActionName.isEmpty())
      continue;
    QAction *action = GetAction(info->ActionName);
    if (!action) {
      // A host without actions may leave modules unbound, but once it has a list, a module naming
      // an unknown action stops the binding with an exception.
      if (ABind && !FActionList.isEmpty())
        ZEF_RAISE(EZefuiException, Fill("Action \"%s\", nem található!", info->ActionName));
      continue;
    }
    if (ABind) {
      // The action carries only the position in zefuiModules(), which DoExecuteAction reads back.
      // The registry order must therefore stay the same until the next BindActions.
      action->setData(i);
      FActionLinks.push_back(
          QObject::connect(action, &QAction::triggered, this, [this, action] { ModuleActionExecute(action); }));
    }
  }
  FBound = ABind;
}

void TzefuiCustomHostPropertites::ModuleActionExecute(QAction *AAction)
{
  if (AAction && AAction->isEnabled())
    DoExecuteAction(AAction);
}

void TzefuiCustomHostPropertites::DoExecuteAction(QAction *AAction)
{
  // The flag starts true and means go on: a handler that has dealt with the action itself sets it
  // to false, and then neither the module nor OnAfterExecuteAction runs.
  bool done = true;
  if (OnExecuteAction)
    OnExecuteAction(this, AAction, done);
  if (!done)
    return;
  bool ok = false;
  const int index = AAction->data().toInt(&ok);
  // An action without a number in its data gives ok false, and an index past the registry is
  // ignored too.
  if (!ok || index < 0 || index >= zefuiModules().Count())
    return;
  auto *info = dynamic_cast<TzefuiModuleInfo *>(zefuiModules().GetItem(index));
  if (!info)
    return;
  // The menu path answers a missing right with a message, while opening by name goes through
  // ZefuiCheckModuleExecuteRight, whose result is not used and which can stop the call only by an
  // exception.
  if (ZefuiModuleExecuteAllowed(*info)) {
    ExecuteModule(info, false, QString());
    if (OnAfterExecuteAction)
      OnAfterExecuteAction(this, AAction);
  } else {
    ShowMessageOK(QString::fromUtf8(SZefuiNoExecuteRight));
  }
}

TzefuiModuleInfo *TzefuiCustomHostPropertites::FindRegisteredModule(const QString &AName) const
{
  auto *info = dynamic_cast<TzefuiModuleInfo *>(zefuiModules().GetItemByName(AName));
  if (!info)
    ZEF_RAISE(EZefuiException, Fill("A form oszály \"%s\", nincs regisztrálva!", AName));
  return info;
}

TzefuiOpenedModuleInfo *TzefuiCustomHostPropertites::ExecuteModuleByName(const QString &AModuleName)
{
  auto *info = FindRegisteredModule(AModuleName);
  // Opening from code must not bypass the right that the menu asks for.
  ZefuiCheckModuleExecuteRight(*info);
  return ExecuteModule(info, false, QString());
}

TzefuiOpenedModuleInfo *TzefuiCustomHostPropertites::ExecuteModuleByName(const QString &AModuleName,
                                                                         const QString &ASearchFieldNames,
                                                                         const Variant &ASearchValues)
{
  auto *info = FindRegisteredModule(AModuleName);
  ZefuiCheckModuleExecuteRight(*info);
  // The request is parked in the shared registry entry and stays there until ModuleSearchData uses
  // and clears it, so it is written only after the right was checked.
  info->SearchFieldNames = ASearchFieldNames;
  info->SearchValues = ASearchValues;
  return ExecuteModule(info, false, QString());
}

bool TzefuiCustomHostPropertites::ModuleSearchData(TzefuiModuleInfo *AModuleInfo, QWidget *AForm)
{
  if (!AModuleInfo || AModuleInfo->SearchFieldNames.isEmpty())
    return false;
  bool result = false;
  if (auto *searchable = dynamic_cast<IzefuiSearchableModule *>(AForm))
    result = searchable->LocateModuleRecord(AModuleInfo->SearchFieldNames, AModuleInfo->SearchValues);
  // Cleared even when the window cannot search or finds nothing; otherwise the next use of this
  // module would repeat the old search.
  AModuleInfo->ClearSearchFields();
  return result;
}

std::unique_ptr<QWidget> TzefuiCustomHostPropertites::CreateModule(const QString &AModuleClassName,
                                                                   const QString &AResultFields, bool AMultiSelect,
                                                                   const Variant &ADefaultSelection)
{
  auto *info = FindRegisteredModule(AModuleClassName);
  ZefuiCheckModuleExecuteRight(*info);
  // The list window takes the switch in its constructor and resets it; it is reset here
  // too in case the entry is some other window.
  ZefuiNextSelectionMode = true;
  std::unique_ptr<QWidget> form;
  try {
    form = info->ModuleClass.Create();
  } catch (...) {
    // A constructor that throws must not leave the switch on, or the next list window made would
    // start as a picker.
    ZefuiNextSelectionMode = false;
    throw;
  }
  ZefuiNextSelectionMode = false;
  if (QWidget *main = UIForm(); main && form) {
    QRect r = form->frameGeometry();
    // Centres the picker on the main window by its frame. A 400x300 form over a 1000x800 main
    // window at 0,0 lands at 300,250.
    r.moveCenter(main->frameGeometry().center());
    form->move(r.topLeft());
  }
  // SetupSelection may move the focus while it prepares the grid, so the focused child is
  // remembered first and gets the focus back afterwards.
  QWidget *active = form ? form->focusWidget() : nullptr;
  if (auto *selectable = dynamic_cast<IzefuiSelectableModule *>(form.get()))
    selectable->SetupSelection(AResultFields, AMultiSelect, ADefaultSelection);
  if (active)
    active->setFocus();
  return form;
}

TzefuiOpenedModuleInfo *TzefuiCustomHostPropertites::AddOpenedModule(TzefuiModuleInfo *AModuleInfo, QWidget *AModule)
{
  auto entry = std::make_unique<TzefuiOpenedModuleInfo>();
  entry->Module = AModule;
  entry->ModuleInfo = AModuleInfo;
  // Covers windows that free themselves; the connection is kept in the entry so that CloseModule
  // can cut it before deleting.
  if (AModule)
    entry->DestroyedLink = QObject::connect(AModule, &QObject::destroyed, this,
                                            [this](QObject *o) { ModuleDestroyed(o); });
  auto *result = entry.get();
  FOpened.push_back(std::move(entry));
  return result;
}

void TzefuiCustomHostPropertites::ModuleDestroyed(QObject *AModule)
{
  // Qt clears QPointers before it emits destroyed, so it is the null test that finds the entry.
  // The loop must end right after the removal, because erasing invalidates its iterator.
  for (auto &m : FOpened)
    if (static_cast<QObject *>(m->Module.data()) == AModule || m->Module.isNull()) {
      RemoveOpenModule(m.get());
      return;
    }
}

void TzefuiCustomHostPropertites::RemoveOpenModule(TzefuiOpenedModuleInfo *AOpenedModuleInfo)
{
  for (auto it = FOpened.begin(); it != FOpened.end(); ++it)
    if (it->get() == AOpenedModuleInfo) {
      QObject::disconnect((*it)->DestroyedLink);
      // The active pointer is dropped without OnAfterChangeActiveModule; only SetActiveModule
      // reports a change.
      if (FActiveModule == AOpenedModuleInfo)
        FActiveModule = nullptr;
      FOpened.erase(it);
      return;
    }
}

TzefuiOpenedModuleInfo *TzefuiCustomHostPropertites::GetOpenedModuleByModule(const QWidget *AModule) const
{
  for (const auto &m : FOpened)
    if (m->Module.data() == AModule)
      return m.get();
  return nullptr;
}

// An empty caption matches the first open window of the class; otherwise the title must be equal
// too, which tells several windows of one class apart.
TzefuiOpenedModuleInfo *TzefuiCustomHostPropertites::GetOpenedModuleByModule(const QMetaObject *AModuleClass,
                                                                              const QString &AFindByCaption) const
{
  for (const auto &m : FOpened)
    if (m->ModuleInfo && m->ModuleInfo->ModuleClass.Meta == AModuleClass &&
        (AFindByCaption.isEmpty() || (m->Module && m->Module->windowTitle() == AFindByCaption)))
      return m.get();
  return nullptr;
}

// The old window is told first that it is inactive, then the new one that it is active. Windows
// that are not framework forms are skipped, but the change is still reported.
void TzefuiCustomHostPropertites::SetActiveModule(TzefuiOpenedModuleInfo *AValue)
{
  if (AValue == FActiveModule)
    return;
  if (FActiveModule)
    if (auto *f = qobject_cast<Tzefui_frm_BASE *>(FActiveModule->Module.data()))
      f->ZEFProperties()->SetModuleActive(false);
  FActiveModule = AValue;
  if (FActiveModule)
    if (auto *f = qobject_cast<Tzefui_frm_BASE *>(FActiveModule->Module.data()))
      f->ZEFProperties()->SetModuleActive(true);
  if (OnAfterChangeActiveModule)
    OnAfterChangeActiveModule(this, FActiveModule);
}

bool TzefuiCustomHostPropertites::DoBeforeChangeActiveModule(TzefuiModuleInfo *AModuleInfo)
{
  bool done = true;
  if (OnChangeActiveModule)
    OnChangeActiveModule(this, AModuleInfo, done);
  return done;
}

void TzefuiCustomHostPropertites::DoBeforeCloseModule(TzefuiOpenedModuleInfo *, bool &) {}

void TzefuiCustomHostPropertites::CloseModule(TzefuiOpenedModuleInfo *AOpenedModuleInfo)
{
  if (!AOpenedModuleInfo)
    return;
  bool cancel = false;
  DoBeforeCloseModule(AOpenedModuleInfo, cancel);
  if (cancel)
    return;
  // The window pointer is copied because RemoveOpenModule frees the entry. Removing first also
  // cuts the destroyed link, so the delete below does not come back through ModuleDestroyed.
  QPointer<QWidget> form = AOpenedModuleInfo->Module;
  if (FActiveModule == AOpenedModuleInfo)
    FActiveModule = nullptr;
  RemoveOpenModule(AOpenedModuleInfo);
  delete form.data(); // without a close query
}

void TzefuiCustomHostPropertites::CloseAllModule()
{
  // Counts the windows that refused to close, which gather at the front. With A, B, C and B
  // refusing: A goes, B stays and skipped becomes 1, C goes, and the loop ends at size 1.
  size_t skipped = 0;
  while (FOpened.size() > skipped) {
    const size_t before = FOpened.size();
    CloseModule(FOpened[skipped].get());
    if (FOpened.size() == before)
      ++skipped;
  }
}

void TzefuiCustomHostPropertites::CloseAllModuleWithoutActive()
{
  if (!FActiveModule)
    return;
  // Collected first, because CloseModule erases from FOpened and would break a loop over it.
  std::vector<TzefuiOpenedModuleInfo *> others;
  for (auto &m : FOpened)
    if (m.get() != FActiveModule)
      others.push_back(m.get());
  for (auto *m : others)
    CloseModule(m);
}

void TzefuiCustomHostPropertites::CloseAllModuleWithoutDashboard()
{
  std::vector<TzefuiOpenedModuleInfo *> list;
  // Entries whose window is already gone are closed as well; the class name is compared in upper
  // case.
  for (auto &m : FOpened)
    if (!m->Module || ZefuiBareClassName(m->Module->metaObject()).toUpper() != QStringLiteral("TFRM_DASHBOARD"))
      list.push_back(m.get());
  for (auto *m : list)
    CloseModule(m);
}

void TzefuiCustomHostPropertites::ReloadModuleDefault()
{
  if (!FActiveModule)
    return;
  // Read before closing, which frees the entry it comes from. The new window is opened with
  // ADisableLoadParams true.
  TzefuiModuleInfo *info = FActiveModule->ModuleInfo;
  CloseModule(FActiveModule);
  ExecuteModule(info, true, QString());
}

void TzefuiCustomHostPropertites::ApplyZoom()
{
  const int z = Zoom();
  if (OnBeforeZoom)
    OnBeforeZoom(this, z, z);
  // Only the active module's window is rescaled here, and both events get the current zoom in both
  // arguments.
  if (FActiveModule)
    if (auto *f = qobject_cast<Tzefui_frm_BASE *>(FActiveModule->Module.data()))
      f->ZEFProperties()->SetZoom(z);
  if (OnAfterZoom)
    OnAfterZoom(this, z, z);
}

void TzefuiDockHostProperties::CheckDockControl() const
{
  // The pointer is weak, so this also raises after the dock widget was destroyed.
  if (!FDockControl)
    ZEF_RAISE(EZefuiException, QStringLiteral("A dokkoló objektum nincs beállítva!"));
}

} // namespace zef
