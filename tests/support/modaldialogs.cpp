#include "modaldialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace orvena::test {

// Fails the test and closes ADialog when it is still open 5 seconds after the action
// that should have closed it, so a broken key never hangs the run.
void closeIfStillOpen(QDialog *ADialog)
{
  auto *timer = new QTimer(qApp);
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  QPointer<QDialog> dialog(ADialog);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, dialog] {
    if (!dialog || !dialog->isVisible()) {
      timer->stop();
      timer->deleteLater();
    } else if (clock->elapsed() > 5000) {
      timer->stop();
      timer->deleteLater();
      ADD_FAILURE() << "the dialog stayed open";
      dialog->done(-99);
    }
  });
  timer->start(10);
}

// Runs AAction on the modal dialog once it is shown. The check repeats on a timer until
// the dialog is there; after 5 seconds every modal dialog is closed and the test fails.
void onModal(std::function<void(QDialog *)> AAction)
{
  auto *timer = new QTimer(qApp);
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, AAction] {
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    if (dialog && dialog->isVisible()) {
      timer->stop();
      timer->deleteLater();
      AAction(dialog);
      closeIfStillOpen(dialog);
      return;
    }
    if (clock->elapsed() > 5000) {
      timer->stop();
      timer->deleteLater();
      ADD_FAILURE() << "no modal dialog appeared";
      while (auto *w = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
        w->done(-99);
    }
  });
  timer->start(5);
}

} // namespace orvena::test
