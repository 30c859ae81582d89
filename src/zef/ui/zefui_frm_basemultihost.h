#pragma once

// The tabbed host: every non-modal module is a page of the dock control, modal modules
// are dialogs on top of it.

#include "zefui_frm_basecustomhost.h"

#include <QTabWidget>

namespace zef {

enum class TzefModuleDockOption { mdoOne, mdoMulti, mdoOneForType };
ZEF_DECLARE_ENUM(TzefModuleDockOption)

class TzefuiMultiHostPropertites : public TzefuiDockHostProperties
{
  Q_OBJECT
  ZEF_RTTI_CLASS(TzefuiMultiHostPropertites, TzefuiDockHostProperties)
public:
  explicit TzefuiMultiHostPropertites(Tzefui_frm_BASE *AOwner);
  ~TzefuiMultiHostPropertites() override;

  TzefModuleDockOption ModuleDockOptions = TzefModuleDockOption::mdoOne;
  QTabWidget *DockControl() const { return qobject_cast<QTabWidget *>(FDockControl.data()); }
  void SetDockControl(QTabWidget *AValue);

  TzefuiOpenedModuleInfo *ExecuteModule(TzefuiModuleInfo *AModuleInfo, bool ADisableLoadParams,
                                        const QString &AFindByCaption) override;
  virtual void ActiveToRightColse();

  // The tab menu: prepared for the active tab (items shown or hidden) and run by tag.
  void PrepareTabMenu();
  void TabMenuClick(int ATag);
  QAction *TabMenuItem(int ATag) const;
  bool CanCloseTab(int AIndex);

private:
  void BuildTabMenu();
  void PageChanged(int AIndex);
  std::vector<QMetaObject::Connection> FDockLinks;
};

class Tzefui_frm_BASEMULTIHOST : public Tzefui_frm_BASECUSTOMHOST
{
  Q_OBJECT
public:
  explicit Tzefui_frm_BASEMULTIHOST(QWidget *AOwner = nullptr)
      : Tzefui_frm_BASECUSTOMHOST(AOwner, std::make_unique<TzefuiMultiHostPropertites>(this))
  {
  }
  TzefuiMultiHostPropertites *HostProperties() const { return ZEFPropertiesAs<TzefuiMultiHostPropertites>(); }
};

} // namespace zef
