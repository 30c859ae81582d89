#pragma once

// The published properties object of every framework window: options, events and the
// virtual hooks. The form only says which class it wants.

#include "zef/common/rtti.h"
#include "zefuimoduleparameters.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QAbstractButton;
class QWidget;

namespace zef {

class Tzefui_frm_BASE;

enum class TzefuiOption { doESCToClose, doEnterToNextControl, doQuestionOnClose, doEnableZoomControl };
using TzefuiOptions = TSet<TzefuiOption>;
ZEF_DECLARE_ENUM(TzefuiOption)
ZEF_DECLARE_SET(TzefuiOptions, TzefuiOption)
enum class TzefuiParamOption { dupActive, dupAutoLoadParameters, dupAutoSaveParameters, dupSaveWindowPlacement };
using TzefuiParamOptions = TSet<TzefuiParamOption>;
ZEF_DECLARE_ENUM(TzefuiParamOption)
ZEF_DECLARE_SET(TzefuiParamOptions, TzefuiParamOption)
enum class TFocusChangeOrder { foNone, foNext, foPrev };

// Default folder of the parameter files (ends with a path delimiter), set by the
// application configuration to its per-user module folder.
extern QString ZefuiDefaultParameterDir;
// One-shot: the next window ignores its parameter file (reopening with defaults).
extern bool ZefuiDisableLoadParameters;
// Parameter files are written compressed.
extern bool ZefuiParameterFilesCrypt;

class TzefuiProperties : public QObject, public TObject
{
  Q_OBJECT
  ZEF_RTTI_CLASS(TzefuiProperties, TObject)
  Q_PROPERTY(int Zoom READ Zoom WRITE SetZoom)
  Q_PROPERTY(bool DisableCloseForm READ DisableCloseForm WRITE SetDisableCloseForm)
  Q_PROPERTY(QString ParameterDir READ ParameterDir WRITE SetParameterDir)
public:
  explicit TzefuiProperties(Tzefui_frm_BASE *AOwner);
  ~TzefuiProperties() override;

  // Events (Sender is this object unless said otherwise).
  std::function<void(Tzefui_frm_BASE *, int AKey, Qt::KeyboardModifiers, bool &AHandled)> OnChildKeyDown;
  std::function<void(TzefuiProperties *, QString &AQuestion)> OnGetCloseQuestion;
  std::function<void(TzefuiProperties *, int AOld, int ANew)> OnBeforeZoom, OnAfterZoom;
  std::function<void(Tzefui_frm_BASE *, const QString &)> OnChangeCaption;
  std::function<void(Tzefui_frm_BASE *, TzefuiModuleParameters *)> OnDefineParameters, OnSetParameters;
  std::function<void(TzefuiProperties *, TzefuiModuleParameterClass &)> OnGetModuleParameterClass;
  std::function<void(TzefuiProperties *, QWidget *, const QString &)> OnFocusControlChange;
  std::function<void(TzefuiProperties *)> OnLoaded;

  TzefuiOptions Options;
  TzefuiParamOptions ParamOptions;
  QStringList ExcludeFromNextControl; // upper-case names
  QStringList FocusControls;          // upper-case names
  QPointer<QAbstractButton> FocusExecuteButton;

  QString CloseQuestion();
  bool IsFocusControled() const { return GetIsFocusControled(); }
  TzefuiModuleParameterClass ModuleParameterClass = nullptr;
  TzefuiModuleParameters *ModuleParameters() const { return FModuleParameters.get(); }
  QString ParameterDir() const { return FParameterDir; }
  void SetParameterDir(const QString &v) { FParameterDir = v; }
  Tzefui_frm_BASE *UIForm() const { return FForm; }
  int Zoom() const { return FZoom; }
  void SetZoom(int AValue);
  bool DisableCloseForm() const { return FDisableCloseForm; }
  void SetDisableCloseForm(bool v) { FDisableCloseForm = v; }
  int DelayedPPI() const { return FDelayedPPI; }
  void ClearDelayedPPI() { FDelayedPPI = 0; }

  void LoadParameters();
  // Whether LoadParameters found and read a stored parameter file (false at a window's
  // first start, or when the file could not be read).
  bool ParametersRead() const { return FParametersRead; }
  void SaveParameters();
  void DefineParameters();
  bool IsControlExcludedFromNext(QWidget *AControl) const;
  QString GetParameterFileName() const;

  virtual bool GetIsFocusControled() const;
  virtual bool IsFocusControl(const QString &AName) const;
  virtual void ApplyZoom();
  virtual void GetParameters(TzefuiModuleParameters *AParameters);
  virtual void ApplyParameters(TzefuiModuleParameters *AParameters);
  virtual QString GetParameterName() const;
  virtual void DoLoaded();
  virtual void DoBeforeDestruction();
  virtual TzefuiModuleParameterClass GetDefaultModuleParameterClass();
  virtual void DoAfterShow() {}
  virtual void SetModuleActive(bool AActive) { (void)AActive; }
  virtual bool CanScaleNow() const;

  // Pixel density of a zoom: 96 at 100 %, else MulDiv(96, zoom, 100).
  static int ZoomToPPI(int AZoom);
  void FocusControlChanged(QWidget *AControl, const QString &AName);

private:
  Tzefui_frm_BASE *FForm;
  std::unique_ptr<TzefuiModuleParameters> FModuleParameters;
  QString FParameterDir;
  int FZoom = 100;
  int FOldZoom = 100;
  int FDelayedPPI = 0;
  bool FDisableCloseForm = false;
  bool FParametersRead = false;
  QString FCloseQuestion = QStringLiteral("Valóban kilép?");
};

// The client window's properties (a module window that lives in the host).
class TzefuiClientProperties : public TzefuiProperties
{
  Q_OBJECT
  ZEF_RTTI_CLASS(TzefuiClientProperties, TzefuiProperties)
public:
  using TzefuiProperties::TzefuiProperties;
};

} // namespace zef
