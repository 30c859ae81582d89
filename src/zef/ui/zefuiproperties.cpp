/*
 * Gives a form its zoom, focus-control rules and stored parameters. DoLoaded may start
 * LoadParameters, which creates the parameter object, fills it from the form, reads the form's
 * file over it and applies the placement. DoBeforeDestruction may call SaveParameters, which fills
 * the same object again and writes it back. That object exists only after a load, and without it
 * nothing is saved. Handlers can step in at most stages, and much of the work is skipped when
 * there is no form.
 */
#include "zefuiproperties.h"

#include "zef/common/serializerxml.h"
#include "zefui_frm_base.h"
#include "zefuimodules.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <cmath>

namespace zef {

// File names are appended to this directly, so a non-empty value must end with a separator; the
// same holds for FParameterDir.
QString ZefuiDefaultParameterDir;
// Works once: the next LoadParameters that creates a parameter object skips the file and sets this
// back to false.
bool ZefuiDisableLoadParameters = false;
bool ZefuiParameterFilesCrypt = true;

ZEF_DEFINE_ENUM(TzefuiOption, "zef.ui.base", "doESCToClose", "doEnterToNextControl", "doQuestionOnClose",
                "doEnableZoomControl")
ZEF_DEFINE_SET(TzefuiOptions, TzefuiOption, "zef.ui.base")
ZEF_DEFINE_ENUM(TzefuiParamOption, "zef.ui.base", "dupActive", "dupAutoLoadParameters", "dupAutoSaveParameters",
                "dupSaveWindowPlacement")
ZEF_DEFINE_SET(TzefuiParamOptions, TzefuiParamOption, "zef.ui.base")

ZEF_RTTI_DEFINE_CLASS(TzefuiProperties, "zef.ui.base")
{
  b.Field(QStringLiteral("Options"), &Self::Options, TMemberVisibility::mvPublished);
  b.Field(QStringLiteral("ParamOptions"), &Self::ParamOptions, TMemberVisibility::mvPublished);
  b.Field(QStringLiteral("FZoom"), &Self::FZoom);
  b.Field(QStringLiteral("FParameterDir"), &Self::FParameterDir);
}
ZEF_RTTI_DEFINE_CLASS(TzefuiClientProperties, "zef.ui.baseclient") {}

TzefuiProperties::TzefuiProperties(Tzefui_frm_BASE *AOwner) : QObject(nullptr), FForm(AOwner) {}

TzefuiProperties::~TzefuiProperties() = default;

QString TzefuiProperties::CloseQuestion()
{
  // The handler gets a copy, so its changes hold for this one question and FCloseQuestion stays as
  // it was.
  QString question = FCloseQuestion;
  if (OnGetCloseQuestion)
    OnGetCloseQuestion(this, question);
  return question;
}

void TzefuiProperties::SetZoom(int AValue)
{
  if (AValue == FZoom || !Options.Contains(TzefuiOption::doEnableZoomControl))
    return;
  FOldZoom = FZoom;
  FZoom = AValue;
  ApplyZoom();
}

int TzefuiProperties::ZoomToPPI(int AZoom)
{
  if (AZoom == 100)
    return 96;
  // Rounded to the nearest whole number: 125 gives 120, and 110 gives 105.6, so 106.
  return int(std::lround(96.0 * AZoom / 100.0));
}

// A hidden form may still be scaled once it has a non-zero result.
bool TzefuiProperties::CanScaleNow() const { return FForm && (FForm->isVisible() || FForm->result() != 0); }

void TzefuiProperties::ApplyZoom()
{
  // A zoom set before the form is loaded stays in FZoom with FOldZoom differing, so a later
  // ApplyZoom still finds work to do.
  if (!FForm || !FForm->IsLoaded() || FZoom == FOldZoom)
    return;
  const int oldZoom = FOldZoom, newZoom = FZoom;
  if (OnBeforeZoom)
    OnBeforeZoom(this, oldZoom, newZoom);
  // Runs on leaving the function, also when scaling throws, so FOldZoom catches up and OnAfterZoom
  // follows OnBeforeZoom. It needs the two local copies because FOldZoom is overwritten first.
  auto after = qScopeGuard([&] {
    FOldZoom = FZoom;
    if (OnAfterZoom)
      OnAfterZoom(this, oldZoom, newZoom);
  });
  const int ppi = ZoomToPPI(FZoom);
  if (CanScaleNow()) {
    FForm->ScaleForPPI(ppi);
    FDelayedPPI = 0;
  } else {
    FDelayedPPI = ppi;
  }
}

bool TzefuiProperties::GetIsFocusControled() const { return bool(OnFocusControlChange); }

bool TzefuiProperties::IsFocusControl(const QString &AName) const
{
  // Only the asked name is upper-cased, so FocusControls must hold its names in upper case.
  return !FocusControls.isEmpty() && FocusControls.contains(AName.toUpper());
}

void TzefuiProperties::FocusControlChanged(QWidget *AControl, const QString &AName)
{
  if (OnFocusControlChange)
    OnFocusControlChange(this, AControl, AName);
}

bool TzefuiProperties::IsControlExcludedFromNext(QWidget *AControl) const
{
  if (ExcludeFromNextControl.isEmpty())
    return false;
  QStringList upper;
  for (const auto &n : ExcludeFromNextControl)
    upper << n.toUpper();
  // Walks up through the parents, so naming a panel excludes the controls inside it as well.
  for (QWidget *w = AControl; w; w = w->parentWidget())
    if (upper.contains(w->objectName().toUpper()))
      return true;
  return false;
}

QString TzefuiProperties::GetParameterName() const
{
  // Drops the first letter of the class name: "Tfrm_X" gives "frm_X", and the file becomes
  // "frm_x.cfg".
  return FForm ? FForm->FormClassName().mid(1) : QString();
}

QString TzefuiProperties::GetParameterFileName() const
{
  const QString dir = FParameterDir.isEmpty() ? ZefuiDefaultParameterDir : FParameterDir;
  return dir + GetParameterName().toLower() + QStringLiteral(".cfg");
}

TzefuiModuleParameterClass TzefuiProperties::GetDefaultModuleParameterClass()
{
  TzefuiModuleParameterClass cls = TzefuiModuleParameters::StaticTypeInfo();
  if (OnGetModuleParameterClass)
    OnGetModuleParameterClass(this, cls);
  return cls;
}

void TzefuiProperties::GetParameters(TzefuiModuleParameters *AParameters)
{
  if (!FForm || !AParameters)
    return;
  // The normal (restored) placement, as the window manager keeps it for a maximised window.
  const QRect r = FForm->isWindow() && FForm->isMaximized() ? FForm->normalGeometry() : FForm->geometry();
  AParameters->SetLeft(r.left());
  AParameters->SetTop(r.top());
  // QRect's right edge is left + width - 1, hence the 1 added: left 10 and right 309 give 300.
  // ApplyParameters does the reverse.
  AParameters->SetWidth(r.right() - r.left() + 1);
  AParameters->SetHeight(r.bottom() - r.top() + 1);
  const auto st = FForm->windowState();
  // Maximised is tested first, so a window that is both maximised and minimised is stored as
  // maximised.
  AParameters->SetWindowState(st.testFlag(Qt::WindowMaximized)   ? TWindowState::wsMaximized
                              : st.testFlag(Qt::WindowMinimized) ? TWindowState::wsMinimized
                                                                 : TWindowState::wsNormal);
}

void TzefuiProperties::ApplyParameters(TzefuiModuleParameters *AParameters)
{
  if (!FForm || !AParameters)
    return;
  if (ParamOptions.Contains(TzefuiParamOption::dupSaveWindowPlacement)) {
    // A stored width of 0 puts the right edge left of the left one, which makes the rectangle
    // invalid, so an unfilled placement never reaches setGeometry.
    const QRect r(QPoint(AParameters->Left(), AParameters->Top()),
                  QPoint(AParameters->Left() + AParameters->Width() - 1, AParameters->Top() + AParameters->Height() - 1));
    // A stored placement on a monitor that is gone is not taken; one larger than its
    // screen now is fitted to it when the window is shown.
    if (r.isValid() && ZefuiOnAScreen(r))
      FForm->setGeometry(r);
    // Set even when the rectangle was refused, as the window state does not depend on it.
    FForm->SetWindowState = true;
  } else {
    FForm->SetWindowState = false;
  }
}

void TzefuiProperties::DefineParameters()
{
  // The form's values go in first, so the handler can add to them or override them.
  GetParameters(FModuleParameters.get());
  if (OnDefineParameters)
    OnDefineParameters(FForm, FModuleParameters.get());
}

namespace {
std::unique_ptr<TzefuiModuleParameters> NewParameters(TzefuiModuleParameterClass AClass)
{
  // Looks for a parameterless method that returns a parameter object, calling the candidates in
  // turn, and takes over the first fitting result. If there is none, a plain
  // TzefuiModuleParameters is made.
  if (AClass && AClass->Struct)
    for (const auto &m : AClass->Struct->Methods)
      if (m.ParameterCount() == 0 && m.Invoke) {
        auto obj = m.Invoke({});
        if (auto *p = dynamic_cast<TzefuiModuleParameters *>(obj.get())) {
          obj.release();
          return std::unique_ptr<TzefuiModuleParameters>(p);
        }
      }
  return std::make_unique<TzefuiModuleParameters>();
}
} // namespace

void TzefuiProperties::LoadParameters()
{
  // The file is read on the first call only; later calls just hand the existing object to
  // OnSetParameters.
  if (!FModuleParameters) {
    FModuleParameters = NewParameters(ModuleParameterClass ? ModuleParameterClass : GetDefaultModuleParameterClass());
    DefineParameters();
    const QString fileName = GetParameterFileName();
    if (QFileInfo::exists(fileName) && !ZefuiDisableLoadParameters) {
      // A copy of the form's present values, made through XML before the file is read, because a
      // failed read may leave FModuleParameters half filled. The catch branch places the window
      // from this copy.
      auto defaults = NewParameters(FModuleParameters->ClassInfo());
      XMLDeserialize(defaults.get(), XMLSerialize(FModuleParameters.get(), false, false, QStringLiteral("iso-8859-2")));
      try {
        XMLDeserializeFromFile(FModuleParameters.get(), fileName);
        FParametersRead = true;
        ApplyParameters(FModuleParameters.get());
      } catch (const std::exception &) {
        // A damaged or foreign file never stops the window from opening.
        FParametersRead = false;
        ApplyParameters(defaults.get());
      }
    }
    ZefuiDisableLoadParameters = false;
  }
  if (OnSetParameters)
    OnSetParameters(FForm, FModuleParameters.get());
}

void TzefuiProperties::SaveParameters()
{
  if (!FModuleParameters)
    return;
  // Must come before DefineParameters, which reads the form's geometry, so that a zoomed size is
  // not what gets stored. Does nothing if zoom control is not enabled.
  SetZoom(100);
  DefineParameters();
  const QString fileName = GetParameterFileName();
  QDir().mkpath(QFileInfo(fileName).absolutePath());
  XMLSerializeToFile(FModuleParameters.get(), fileName, false, ZefuiParameterFilesCrypt, QStringLiteral("iso-8859-2"));
}

void TzefuiProperties::DoLoaded()
{
  // Runs before the options are tested, so the handler can still change ParamOptions and decide
  // whether parameters are loaded.
  if (OnLoaded)
    OnLoaded(this);
  if (ParamOptions.Contains(TzefuiParamOption::dupActive) &&
      ParamOptions.Contains(TzefuiParamOption::dupAutoLoadParameters))
    LoadParameters();
  else if (FForm)
    FForm->SetWindowState = false;
}

void TzefuiProperties::DoBeforeDestruction()
{
  // Needs the form still alive, since saving reads its geometry and class name. dupActive is not
  // asked, so parameters loaded by a direct LoadParameters call are saved as well.
  if (FModuleParameters && ParamOptions.Contains(TzefuiParamOption::dupAutoSaveParameters))
    SaveParameters();
}

} // namespace zef
