#pragma once

// Small helpers the program's base windows share: placing a window over the main window,
// and keeping a window invisible until it is laid out and activated.

#include <QObject>
#include <QPointer>

class QWidget;

// Centres AForm on the main window (the host window), or on its screen when there is none.
void CenterOnMainForm(QWidget *AForm);

// The host window's zoom in percent (100 without a host).
int MainFormZoom();

// Makes its window fully transparent now and opaque on its first activation, after the
// pending events are processed, so that the user never sees it being laid out.
class TFadeInOnActivate : public QObject
{
  Q_OBJECT
public:
  explicit TFadeInOnActivate(QWidget *AForm);
  bool Pending() const { return FPending; }
  // Makes the window opaque now (activation, or a caller that cannot wait for it).
  void Reveal();

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  QPointer<QWidget> FForm;
  bool FPending = true;
};
