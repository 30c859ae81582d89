#pragma once

// Answers the next modal dialog offscreen: AAction runs once it is shown; after five
// seconds without one the test fails and every modal dialog is closed.
#include "support/modaldialogs.h"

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

// The shared offscreen answerer (tests/support/modaldialogs.h).
inline void OnModal(std::function<void(QDialog *)> AAction)
{
  onModal(std::move(AAction));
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
