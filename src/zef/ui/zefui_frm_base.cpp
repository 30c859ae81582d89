#include "zefui_frm_base.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "zefdrawing.h"
#include "zef/common/dialogs.h"
#include "zef/common/exceptiontext.h"
#include "zef/common/propertypath.h"
#include "zef/common/serializerxml.h"
#include "zefui_frm_basecustomhost.h"
#include "zefuimodules.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QRadioButton>

namespace zef {

void ZefuiFormLoaded(Tzefui_frm_BASE *AForm)
{
  if (AForm && !AForm->IsLoaded())
    AForm->Loaded();
}

Tzefui_frm_BASE::Tzefui_frm_BASE(QWidget *AOwner, std::unique_ptr<TzefuiProperties> AProperties)
    : QDialog(AOwner), FProperties(AProperties ? std::move(AProperties) : std::make_unique<TzefuiProperties>(this))
{
  FocusChangeOrder = TFocusChangeOrder::foNone;
  FDesignFont = font();
  qApp->installEventFilter(this);
  connect(qApp, &QApplication::focusChanged, this, &Tzefui_frm_BASE::FocusChanged);
}

Tzefui_frm_BASE::~Tzefui_frm_BASE()
{
  qApp->removeEventFilter(this);
  // ~QWidget moves the focus off this form's children after this destructor has run; Qt
  // would then call FocusChanged on an object that is no longer a form.
  disconnect(qApp, &QApplication::focusChanged, this, &Tzefui_frm_BASE::FocusChanged);
  if (!FBeforeDestructionDone) {
    try {
      BeforeDestruction();
    } catch (...) {
      // A destructor must not throw; the owner that wants the error runs BeforeDestruction itself.
    }
  }
  FProperties.reset();
}

Tzefui_frm_BASECLIENT::Tzefui_frm_BASECLIENT(QWidget *AOwner, std::unique_ptr<TzefuiProperties> AProperties)
    : Tzefui_frm_BASE(AOwner, AProperties ? std::move(AProperties) : std::make_unique<TzefuiClientProperties>(this))
{
}

void Tzefui_frm_BASE::SetCaption(const QString &AValue)
{
  if (AValue == windowTitle())
    return;
  setWindowTitle(AValue);
  if (FProperties->OnChangeCaption)
    FProperties->OnChangeCaption(this, AValue);
}

QString Tzefui_frm_BASE::FormClassName() const
{
  return FClassName.isEmpty() ? ZefuiBareClassName(metaObject()) : FClassName;
}

void Tzefui_frm_BASE::Loaded()
{
  FLoaded = true;
  FClassName = ZefuiBareClassName(metaObject());
  FProperties->DoLoaded();
  // Bar managers must not rescale themselves: the zoom of the form does it.
  for (QObject *child : findChildren<QObject *>())
    if (InheritsFromClassName(child, QStringLiteral("TdxBarManager")))
      SetPropertyValueByPath(child, QStringLiteral("Scaled"), Variant(false));
  if (zefuiHost && zefuiHost->UIForm() != this)
    FProperties->SetZoom(zefuiHost->Zoom());
}

void Tzefui_frm_BASE::BeforeDestruction()
{
  FBeforeDestructionDone = true;
  FProperties->DoBeforeDestruction();
}

bool Tzefui_frm_BASE::CloseQuery()
{
  if (FProperties->DisableCloseForm())
    return false;
  if (FProperties->Options.Contains(TzefuiOption::doQuestionOnClose))
    return AskYesNo(FProperties->CloseQuestion());
  return true;
}

void Tzefui_frm_BASE::ChildKeyDown(int AKey, Qt::KeyboardModifiers AShift, bool &AHandled)
{
  if (FProperties->OnChildKeyDown)
    FProperties->OnChildKeyDown(this, AKey, AShift, AHandled);
}

void Tzefui_frm_BASE::ScaleForPPI(int APPI)
{
  setFont(FontForPPI(FDesignFont, APPI));
  FCurrentPPI = APPI;
}

void Tzefui_frm_BASE::DoShow()
{
  if (FProperties->DelayedPPI() != 0) {
    ScaleForPPI(FProperties->DelayedPPI());
    FProperties->ClearDelayedPPI();
  }
  if (isWindow())
    ZefuiFitToScreen(*this);
  if (SetWindowState && FProperties->ModuleParameters()) {
    switch (FProperties->ModuleParameters()->WindowState()) {
    case TWindowState::wsMaximized:
      setWindowState(windowState() | Qt::WindowMaximized);
      break;
    case TWindowState::wsNormal:
      setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
      break;
    case TWindowState::wsMinimized: // never reopened minimised
      break;
    }
  }
  FProperties->DoAfterShow();
}

void Tzefui_frm_BASE::showEvent(QShowEvent *AEvent)
{
  QDialog::showEvent(AEvent);
  if (!AEvent->spontaneous())
    DoShow();
}

void Tzefui_frm_BASE::closeEvent(QCloseEvent *AEvent)
{
  if (FInDone) {
    QDialog::closeEvent(AEvent);
    return;
  }
  if (isWindow()) {
    // The close box of a window is Cancel; done() runs the close query once.
    AEvent->ignore();
    reject();
    return;
  }
  if (CloseQuery())
    AEvent->accept();
  else
    AEvent->ignore();
}

void Tzefui_frm_BASE::done(int AResult)
{
  if (FInDone) {
    QDialog::done(AResult);
    return;
  }
  // A dialog's result runs the close query (the data dialog posts there); a refusal
  // keeps it open.
  const int old = result();
  setResult(AResult);
  bool allowed = false;
  try {
    allowed = CloseQuery();
  } catch (const Exception &e) {
    // An error while closing (a failed post) keeps the window open; the user sees it in
    // the program's words (a database error as the error filter words it).
    ShowMessageOK(UserTextOf(e), TzefDialogKind::dkError);
  }
  if (!allowed) {
    setResult(old);
    return;
  }
  FInDone = true;
  QDialog::done(AResult);
  FInDone = false;
}

void Tzefui_frm_BASE::reject() { done(2); } // Cancel, as the modal results count

namespace {

// Whether the widget is (inside) the editor of a grid cell: a child of an item view's viewport.
bool InCellEditor(const QWidget *AWidget)
{
  for (const QWidget *w = AWidget; w && w->parentWidget(); w = w->parentWidget())
    if (auto *view = qobject_cast<const QAbstractItemView *>(w->parentWidget()->parentWidget());
        view && w->parentWidget() == view->viewport())
      return true;
  return false;
}

} // namespace

bool Tzefui_frm_BASE::HandleChildKey(int AKey, Qt::KeyboardModifiers AShift)
{
  bool handled = false;
  if (AKey == Qt::Key_Escape && FProperties->Options.Contains(TzefuiOption::doESCToClose)) {
    auto *combo = qobject_cast<QComboBox *>(QApplication::focusWidget());
    if (combo && combo->view() && combo->view()->isVisible()) {
      combo->hidePopup(); // only the open list closes
    } else if (InCellEditor(QApplication::focusWidget())) {
      // An open grid cell: its editor cancels its own edit, the window stays.
    } else {
      if (isModal() || isWindow())
        reject();
      else
        close();
      handled = true;
    }
  } else if ((AKey == Qt::Key_Return || AKey == Qt::Key_Enter) &&
             FProperties->Options.Contains(TzefuiOption::doEnterToNextControl) && QApplication::focusWidget() &&
             isAncestorOf(QApplication::focusWidget())) {
    QWidget *active = QApplication::focusWidget();
    const QString cls = QString::fromLatin1(active->metaObject()->className()).toUpper();
    const bool isButton = qobject_cast<QAbstractButton *>(active) && !qobject_cast<QRadioButton *>(active);
    if (!((cls.contains(QStringLiteral("BUTTON")) && !cls.contains(QStringLiteral("RADIOBUTTON"))) || isButton) &&
        !AShift.testFlag(Qt::ControlModifier) && !FProperties->IsControlExcludedFromNext(active)) {
      if (auto *combo = qobject_cast<QComboBox *>(active); combo && combo->view() && combo->view()->isVisible())
        combo->hidePopup();
      const bool back = AShift.testFlag(Qt::ShiftModifier);
      FocusChangeOrder = back ? TFocusChangeOrder::foPrev : TFocusChangeOrder::foNext;
      focusNextPrevChild(!back);
      handled = true;
    }
  }
  if (!handled)
    ChildKeyDown(AKey, AShift, handled);
  return handled;
}

bool Tzefui_frm_BASE::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AEvent->type() == QEvent::KeyPress) {
    auto *w = qobject_cast<QWidget *>(AWatched);
    // Only the innermost framework form of the widget handles its keys (docked modules
    // sit inside the host's form).
    if (w && (w == this || isAncestorOf(w))) {
      Tzefui_frm_BASE *inner = nullptr;
      for (QWidget *p = w; p; p = p->parentWidget())
        if ((inner = qobject_cast<Tzefui_frm_BASE *>(p)))
          break;
      if (inner == this) {
        auto *key = static_cast<QKeyEvent *>(AEvent);
        if (HandleChildKey(key->key(), key->modifiers()))
          return true;
      }
    }
  }
  return QDialog::eventFilter(AWatched, AEvent);
}

void Tzefui_frm_BASE::FocusChanged(QWidget *, QWidget *ANew)
{
  if (!ANew || !isAncestorOf(ANew))
    return;
  if (FProperties->FocusExecuteButton) {
    if (ANew == FProperties->FocusExecuteButton.data() && FocusChangeOrder == TFocusChangeOrder::foNext)
      FProperties->FocusExecuteButton->click();
  } else if (FProperties->IsFocusControled()) {
    const QString name = ANew->objectName().toUpper();
    if (FProperties->IsFocusControl(name))
      FProperties->FocusControlChanged(ANew, name);
  }
  FocusChangeOrder = TFocusChangeOrder::foNone;
}

void ZefuiEmbedForm(QWidget &AForm, QLayout &ALayout)
{
  AForm.setWindowFlags(Qt::Widget);
  ALayout.addWidget(&AForm);
  AForm.show();
}

bool ZefuiOnAScreen(const QRect &ARect)
{
  return ARect.isValid() && QGuiApplication::screenAt(ARect.center()) != nullptr;
}

void ZefuiFitToScreen(QWidget &AWindow)
{
  if (!AWindow.isWindow() || AWindow.isMaximized() || AWindow.isFullScreen())
    return;
  QScreen *screen = AWindow.screen() ? AWindow.screen() : QGuiApplication::primaryScreen();
  if (!screen)
    return;
  const QRect free = screen->availableGeometry();
  const QSize minimum = AWindow.minimumSizeHint().expandedTo(AWindow.minimumSize());
  if (minimum.width() > free.width() || minimum.height() > free.height())
    return; // cannot fit: left as it is
  // Room for the window manager's frame and title bar.
  const int frameW = std::max(0, AWindow.frameGeometry().width() - AWindow.width());
  const int frameH = std::max(0, AWindow.frameGeometry().height() - AWindow.height());
  QRect r = AWindow.geometry();
  r.setWidth(std::min(r.width(), free.width() - frameW));
  r.setHeight(std::min(r.height(), free.height() - frameH));
  if (r.right() > free.right())
    r.moveRight(free.right());
  if (r.bottom() > free.bottom())
    r.moveBottom(free.bottom());
  if (r.left() < free.left())
    r.moveLeft(free.left());
  if (r.top() < free.top())
    r.moveTop(free.top());
  if (r != AWindow.geometry())
    AWindow.setGeometry(r);
}

} // namespace zef
