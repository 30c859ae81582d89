#include "zefalert.h"

#include "zefalertwindow.h"

#include <QCoreApplication>

namespace zef {

namespace {

TzefAlertWindow *&sharedWindow()
{
  static TzefAlertWindow *window = nullptr;
  return window;
}

// Widgets must go before the application object does: freed by its post routine.
void freeSharedWindow()
{
  delete sharedWindow();
  sharedWindow() = nullptr;
}

} // namespace

TzefAlertWindow *SharedAlertWindow()
{
  return sharedWindow();
}

void ShowAlert(const QString &ACaption, const QString &AText, int ADelay)
{
  TzefAlertWindow *&w = sharedWindow();
  if (!w) {
    w = new TzefAlertWindow(); // owned by the post routine below
    qAddPostRoutine(freeSharedWindow);
    w->Options = {TzefAlertOption::aoCloseButton};
    w->PopupSound = TzefMessageBeepSound::msIconHand;
    w->WordWrap = true;
    w->Color = QColor(255, 0, 0);
    w->BackgroundStyle = TzefBackgroundStyle::btAuto;
    w->ForegroundColor = QColor(0x80, 0, 0);
    w->FontColor = Qt::white;
    QFont header = w->HeaderFont;
    header.setBold(true);
    w->HeaderFont = header;
  }
  w->SetCaption(ACaption);
  w->SetText(AText);
  if (ADelay > 0)
    w->SetCloseDelay(ADelay);
  w->Popup();
}

} // namespace zef
