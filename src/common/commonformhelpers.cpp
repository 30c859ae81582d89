/*
 * Places a window over the host window or its screen, and keeps a window transparent until its
 * first activation. The filter object is a child of the window it watches, so both go together;
 * its pending flag makes the reveal happen once.
 */
#include "commonformhelpers.h"

#include "zef/ui/zefui_frm_basecustomhost.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

void CenterOnMainForm(QWidget *AForm)
{
  if (!AForm)
    return;
  QWidget *host = zef::zefuiHost ? zef::zefuiHost->UIForm() : nullptr;
  QRect area;
  if (host && host != AForm && host->isVisible())
    area = host->frameGeometry();
  else if (QScreen *s = AForm->screen() ? AForm->screen() : QGuiApplication::primaryScreen())
    area = s->availableGeometry();
  else
    return;
  const QSize size = AForm->frameGeometry().size();
  // With left 100, width 800 and a form 400 wide, x is 100 + 200 = 300.
  AForm->move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
}

int MainFormZoom()
{
  return zef::zefuiHost ? zef::zefuiHost->Zoom() : 100;
}

TFadeInOnActivate::TFadeInOnActivate(QWidget *AForm) : QObject(AForm), FForm(AForm)
{
  AForm->setWindowOpacity(0.0);
  AForm->installEventFilter(this);
}

void TFadeInOnActivate::Reveal()
{
  // An activation delivered inside processEvents may already have revealed the window; the outer
  // call then stops here.
  if (!FPending)
    return;
  FPending = false;
  if (FForm) {
    FForm->removeEventFilter(this);
    FForm->setWindowOpacity(1.0);
  }
}

bool TFadeInOnActivate::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AWatched == FForm && AEvent->type() == QEvent::WindowActivate && FPending) {
    // The layout work queued by the first show is done before the window appears.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    Reveal();
  }
  return QObject::eventFilter(AWatched, AEvent);
}
