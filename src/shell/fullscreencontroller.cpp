/*
 * Takes a docked window out of its tab, shows it frameless and enlarged over the primary screen,
 * and puts it back. FullScreenOn records the flags, zoom, focus and tab position before it changes
 * them, and FullScreenOff restores the window from those fields; FOn guards both against repeated
 * calls. In between, an application-wide event filter swallows Alt+F4 and desktop close requests
 * for the window. Report previews and the application's full-screen flag are reached through
 * replaceable static hooks. QPointer holds the window and the tab widget, so either may be
 * destroyed while the mode is on.
 */
#include "fullscreencontroller.h"

#include "common/appconfig.h"
#include "zef/common/currency.h"
#include "zef/ui/zefui_frm_base.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <cmath>

namespace {

// Alt+F4 closes a window on this platform's desktops; here it must not.
bool IsAltF4(const QKeyEvent *AEvent)
{
  // Modifiers outside the mask, such as the keypad flag, do not spoil the match, while Ctrl+Alt+F4
  // and Shift+Alt+F4 do not count.
  return AEvent->key() == Qt::Key_F4 &&
         (AEvent->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier)) == Qt::AltModifier;
}

bool IsInside(const QObject *AObject, const QWidget *AForm)
{
  // Climbs the QObject parents, so a key sent to a child control or to a dialog owned by the form
  // counts as inside.
  for (const QObject *o = AObject; o; o = o->parent())
    if (o == AForm)
      return true;
  return false;
}

} // namespace

std::function<IFullScreenReportPreview *(QWidget *)> &TFullScreenController::ReportPreviewOf()
{
  static std::function<IFullScreenReportPreview *(QWidget *)> hook;
  return hook;
}

std::function<void(bool)> &TFullScreenController::SetApplicationFullScreen()
{
  static std::function<void(bool)> hook = [](bool AValue) { TAppconfig::Instance().FullScreen = AValue; };
  return hook;
}

long double TFullScreenController::ZoomFactorOf(int AZoomOnFullScreen)
{
  if (AZoomOnFullScreen <= 0)
    return 1;
  // Percent / 100 in ten-thousandths, then to two decimals with a half away from zero.
  const int64_t raw = (zef::Currency(AZoomOnFullScreen) / zef::Currency(100)).Raw();
  // For 25 percent raw is 2500, hundredths is 25 and the factor becomes 1.25.
  const int64_t hundredths = (raw + 50) / 100; // raw > 0 here
  return 1 + static_cast<long double>(hundredths) / 100;
}

TFullScreenController::TFullScreenController(QWidget *AForm, QTabWidget *ADockSite, int AZoomOnFullScreen,
                                             QObject *AParent)
    : QObject(AParent), FForm(AForm), FDockSite(ADockSite), FZoomOnFullScreen(AZoomOnFullScreen)
{
}

TFullScreenController::~TFullScreenController()
{
  if (FOn)
    FullScreenOff();
}

int TFullScreenController::FormZoom() const
{
  if (auto *f = qobject_cast<zef::Tzefui_frm_BASE *>(FForm.data()))
    return f->ZEFProperties()->Zoom();
  return 100;
}

void TFullScreenController::SetFormZoom(int AZoom)
{
  if (auto *f = qobject_cast<zef::Tzefui_frm_BASE *>(FForm.data()))
    f->ZEFProperties()->SetZoom(AZoom);
}

void TFullScreenController::FullScreenOn()
{
  if (FOn || !FForm)
    return;
  QWidget *form = FForm;
  IFullScreenReportPreview *preview = ReportPreviewOf() ? ReportPreviewOf()(form) : nullptr;
  FBorderStyle = form->windowFlags();
  FZoom = FormZoom();
  if (preview) {
    FReportZoom = preview->PreviewZoom();
    FReportZoomMode = preview->PreviewZoomMode();
  }
  // Read before the form is hidden, since hiding it can move the focus elsewhere.
  FFocus = form->focusWidget();
  if (FDockSite) {
    FPageIndex = FDockSite->indexOf(form);
    if (FPageIndex >= 0)
      FTabText = FDockSite->tabText(FPageIndex);
  }
  form->hide();
  {
    // The host keeps this window as its active module while it is away from its tab.
    const QSignalBlocker block(FDockSite.data());
    form->setParent(nullptr);
  }
  form->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  const QScreen *screen = QGuiApplication::primaryScreen();
  form->setGeometry(screen ? screen->geometry() : QRect(0, 0, 1024, 768));
  FOn = true;
  if (SetApplicationFullScreen())
    SetApplicationFullScreen()(true);

  // A window at zoom 110 with a setting of 25 gets 110 * 1.25 = 137.5, which lround turns into
  // 138.
  FZoomFactor = ZoomFactorOf(FZoomOnFullScreen);
  if (preview && FReportZoomMode != 0)
    preview->SetPreviewZoomMode(FReportZoomMode);
  else if (preview)
    preview->SetPreviewZoom(double(FReportZoom * FZoomFactor));
  else
    SetFormZoom(int(std::lround(static_cast<double>(FZoom * FZoomFactor))));
  form->showMaximized();
  if (FFocus)
    FFocus->setFocus();
  qApp->installEventFilter(this);
}

void TFullScreenController::FullScreenOff()
{
  if (!FOn)
    return;
  // Cleared first, so a repeated call, the destructor's included, returns early.
  FOn = false;
  qApp->removeEventFilter(this);
  if (SetApplicationFullScreen())
    SetApplicationFullScreen()(false);
  QWidget *form = FForm;
  if (!form)
    return; // the window closed itself meanwhile
  IFullScreenReportPreview *preview = ReportPreviewOf() ? ReportPreviewOf()(form) : nullptr;
  form->hide();
  form->setWindowFlags(FBorderStyle);
  if (FDockSite) {
    const QSignalBlocker block(FDockSite.data());
    const int last = FDockSite->addTab(form, FTabText.isEmpty() ? form->windowTitle() : FTabText);
    // addTab appends, so the page has to be moved back: with an old index of 2 and three tabs left
    // it lands at 3 and moves to 2. If so many tabs closed meanwhile that the index is out of
    // range, it stays last.
    if (FPageIndex >= 0 && FPageIndex < FDockSite->count())
      FDockSite->tabBar()->moveTab(last, FPageIndex);
    FDockSite->setCurrentWidget(form);
  }
  if (preview)
    preview->AlignPreview();
  form->show();
  if (preview) {
    if (FReportZoomMode != 0)
      preview->SetPreviewZoomMode(FReportZoomMode);
    else
      preview->SetPreviewZoom(FReportZoom);
  } else {
    SetFormZoom(FZoom);
  }
  if (FFocus)
    FFocus->setFocus();
}

bool TFullScreenController::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (!FOn || !FForm)
    return false;
  switch (AEvent->type()) {
  case QEvent::KeyPress:
  // Qt sends ShortcutOverride ahead of KeyPress, so both have to be consumed.
  case QEvent::ShortcutOverride:
    if (IsAltF4(static_cast<QKeyEvent *>(AEvent)) && IsInside(AWatched, FForm)) {
      AEvent->accept();
      return true;
    }
    break;
  case QEvent::Close:
    // The desktop's close request (its Alt+F4); the window's own close still works.
    if (AWatched == FForm && AEvent->spontaneous()) {
      AEvent->ignore();
      return true;
    }
    break;
  default:
    break;
  }
  return false;
}
