/*
 * Declares the host side of the framework: the entry for an open window, two interfaces that
 * module windows may implement, and the properties object that ties actions, registry and open
 * windows together. The host reaches the interfaces by dynamic_cast, so a window without them
 * still opens and the search or picker step is skipped. ExecuteModule is left to derived hosts,
 * and the dock variant adds a dock widget and its menu.
 */
#pragma once

// Host windows: open registered modules, keep the list of opened ones and the active one,
// bind the host's actions to modules, check the execute right.

#include "zefui_frm_base.h"
#include "zefuimodules.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

namespace zef {

class TzefuiOpenedModuleInfo
{
public:
  // Weak, because the window may free itself; test it before use.
  QPointer<QWidget> Module;
  // Not owned by the entry; it has to outlive the entry, as ReloadModuleDefault goes on using it
  // after the close.
  TzefuiModuleInfo *ModuleInfo = nullptr;
  QMetaObject::Connection DestroyedLink; // removes the entry when the window frees itself
};

// A module window that a search request can position (list windows).
class IzefuiSearchableModule
{
public:
  virtual ~IzefuiSearchableModule() = default;
  // Gets the request that ExecuteModuleByName stored in the registry entry; the result tells
  // whether a record was found.
  virtual bool LocateModuleRecord(const QString &AFieldNames, const Variant &AValues) = 0;
};
// A module window that can start as a picker.
class IzefuiSelectableModule
{
public:
  virtual ~IzefuiSelectableModule() = default;
  // Called by CreateModule after the window is built and placed, but before the caller shows it.
  virtual void SetupSelection(const QString &AResultFields, bool AMultiSelect, const Variant &ADefaultSelection) = 0;
};

class TzefuiCustomHostPropertites : public TzefuiProperties
{
  Q_OBJECT
  ZEF_RTTI_CLASS(TzefuiCustomHostPropertites, TzefuiProperties)
public:
  explicit TzefuiCustomHostPropertites(Tzefui_frm_BASE *AOwner);
  ~TzefuiCustomHostPropertites() override;

  // ADone comes in as true; setting it to false keeps the module from being opened.
  std::function<void(TzefuiCustomHostPropertites *, QAction *, bool &ADone)> OnExecuteAction;
  std::function<void(TzefuiCustomHostPropertites *, QAction *)> OnAfterExecuteAction;
  // ADone comes in as true and is handed back by DoBeforeChangeActiveModule, so false refuses the
  // change.
  std::function<void(TzefuiCustomHostPropertites *, TzefuiModuleInfo *, bool &ADone)> OnChangeActiveModule;
  // The entry is nullptr when no module is active any more.
  std::function<void(TzefuiCustomHostPropertites *, TzefuiOpenedModuleInfo *)> OnAfterChangeActiveModule;

  // The host's actions (found by object name).
  QList<QAction *> ActionList() const { return FActionList; }
  void SetActionList(const QList<QAction *> &AList);
  QAction *GetAction(const QString &AName) const;
  void BindActions(bool ABind);

  TzefuiOpenedModuleInfo *ActiveModule() const { return FActiveModule; }
  void SetActiveModule(TzefuiOpenedModuleInfo *AValue);
  int OpenedModuleCount() const { return int(FOpened.size()); }
  // The index must lie in 0..OpenedModuleCount()-1; otherwise at() throws std::out_of_range, for
  // -1 too, as it turns into a huge unsigned value.
  TzefuiOpenedModuleInfo *GetOpenedModule(int AIndex) const { return FOpened.at(size_t(AIndex)).get(); }
  TzefuiOpenedModuleInfo *GetOpenedModuleByModule(const QWidget *AModule) const;
  TzefuiOpenedModuleInfo *GetOpenedModuleByModule(const QMetaObject *AModuleClass, const QString &AFindByCaption) const;
  TzefuiOpenedModuleInfo *AddOpenedModule(TzefuiModuleInfo *AModuleInfo, QWidget *AModule);
  // Frees the entry but not the window; an unknown pointer is ignored.
  void RemoveOpenModule(TzefuiOpenedModuleInfo *AOpenedModuleInfo);

  void DoExecuteAction(QAction *AAction);
  TzefuiOpenedModuleInfo *ExecuteModuleByName(const QString &AModuleName);
  TzefuiOpenedModuleInfo *ExecuteModuleByName(const QString &AModuleName, const QString &ASearchFieldNames,
                                               const Variant &ASearchValues);
  bool ModuleSearchData(TzefuiModuleInfo *AModuleInfo, QWidget *AForm);
  // A registered list window as a picker; the caller shows it modally and frees it.
  std::unique_ptr<QWidget> CreateModule(const QString &AModuleClassName, const QString &AResultFields,
                                        bool AMultiSelect, const Variant &ADefaultSelection);

  // A derived host sets ACancel to keep the window open; the default does nothing, so the window
  // closes.
  virtual void DoBeforeCloseModule(TzefuiOpenedModuleInfo *AOpenedModuleInfo, bool &ACancel);
  virtual TzefuiOpenedModuleInfo *ExecuteModule(TzefuiModuleInfo *AModuleInfo, bool ADisableLoadParams,
                                                const QString &AFindByCaption) = 0;
  // Deletes the window without its close query; a host that wants to ask must do so in
  // DoBeforeCloseModule.
  virtual void CloseModule(TzefuiOpenedModuleInfo *AOpenedModuleInfo);
  virtual void CloseAllModule();
  virtual void CloseAllModuleWithoutActive();
  virtual void CloseAllModuleWithoutDashboard();
  virtual void ReloadModuleDefault();

  void ApplyZoom() override;
  void DoLoaded() override;

protected:
  bool DoBeforeChangeActiveModule(TzefuiModuleInfo *AModuleInfo);
  TzefuiModuleInfo *FindRegisteredModule(const QString &AName) const;
  void ModuleActionExecute(QAction *AAction);

private:
  void ModuleDestroyed(QObject *AModule);
  QList<QAction *> FActionList;
  // Kept so that rebinding and the destructor can cut exactly these connections.
  std::vector<QMetaObject::Connection> FActionLinks;
  // The entries are allocated one by one, so their addresses stay the same when the vector grows;
  // FActiveModule and the pointers given to callers rely on that.
  std::vector<std::unique_ptr<TzefuiOpenedModuleInfo>> FOpened;
  TzefuiOpenedModuleInfo *FActiveModule = nullptr;
  // True only after a BindActions(true) that reached its end.
  bool FBound = false;
};

// The host properties object most recently created (the main window's).
extern TzefuiCustomHostPropertites *zefuiHost;

class TzefuiDockHostProperties : public TzefuiCustomHostPropertites
{
  Q_OBJECT
  ZEF_RTTI_CLASS(TzefuiDockHostProperties, TzefuiCustomHostPropertites)
public:
  using TzefuiCustomHostPropertites::TzefuiCustomHostPropertites;
  void CheckDockControl() const;
  QWidget *DockControlWidget() const { return FDockControl; }
  QMenu *DockControlPopupMenu() const { return FPopupMenu.get(); }

protected:
  // Filled by derived classes; CheckDockControl raises while it is empty.
  QPointer<QWidget> FDockControl;
  std::unique_ptr<QMenu> FPopupMenu;
};

class Tzefui_frm_BASECUSTOMHOST : public Tzefui_frm_BASE
{
  Q_OBJECT
public:
  using Tzefui_frm_BASE::Tzefui_frm_BASE;
};

} // namespace zef
