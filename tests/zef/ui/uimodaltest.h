#pragma once

// Answers the next modal dialog offscreen: AAction runs once it is shown; after five
// seconds without one the test fails and every modal dialog is closed.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include "zef/common/eventloopwait.h"
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace orvena::test {

inline void OnModal(std::function<void(QDialog *)> AAction)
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

// Clicks the named button of the message dialog and hands back its text.
inline void AnswerMessage(const QString &AButton, QString *AText = nullptr)
{
  OnModal([AButton, AText](QDialog *d) {
    if (AText)
      if (auto *m = d->findChild<QLabel *>(QStringLiteral("Message")))
        *AText = m->text();
    if (auto *b = d->findChild<QPushButton *>(AButton))
      b->click();
    else
      d->done(-99);
  });
}

} // namespace orvena::test
