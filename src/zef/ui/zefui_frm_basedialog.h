#pragma once

// The base of every modal dialog: the control focused at start, a veto on closing, and
// switching the data controls of the dialog read-only.

#include "zefui_frm_base.h"

namespace zef {

class TzefuiDialogProperties : public TzefuiProperties
{
  Q_OBJECT
  ZEF_RTTI_CLASS(TzefuiDialogProperties, TzefuiProperties)
public:
  using TzefuiProperties::TzefuiProperties;

  QPointer<QWidget> ActiveControl; // cleared when the control is freed
  std::function<void(Tzefui_frm_BASE *, int AModalResult, bool &ACanClose)> OnCanCloseDialog;
  std::function<void(TzefuiDialogProperties *, QWidget *AControl, bool &ADone)> OnReadOnlyControl;

  // Makes the data controls under AControl read-only (editors that know it) or disabled;
  // labels, panels, scroll areas, page controls and grids stay as they are.
  void ReadOnlyControls(QWidget *AControl);
};

class Tzefui_frm_BASEDIALOG : public Tzefui_frm_BASE
{
  Q_OBJECT
public:
  explicit Tzefui_frm_BASEDIALOG(QWidget *AOwner = nullptr, std::unique_ptr<TzefuiProperties> AProperties = nullptr);
  TzefuiDialogProperties *DialogProperties() const { return ZEFPropertiesAs<TzefuiDialogProperties>(); }
  void Loaded() override;
  bool CloseQuery() override;
};

} // namespace zef
