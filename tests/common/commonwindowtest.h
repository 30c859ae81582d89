#pragma once

// Shared set-up of the program base window tests: the window settings the windows read,
// and answering the message dialogs by button name.

#include "common/appconfig.h"
#include "common/moduleconfig.h"
#include "support/modaldialogs.h"
#include "zef/ui/zefuiproperties.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace orvena::test {

// Installs its own window settings for the test's life, and a folder of its own for the
// windows' stored layouts: a window opens as designed, not as another run left it.
class TestWindowConfig
{
public:
  TestWindowConfig()
  {
    Config.FormOptions = {::TzefuiOption::doESCToClose, ::TzefuiOption::doEnterToNextControl};
    FOld = TModuleConfig::SetWindowConfigSource([this]() -> const TWindowConfig & { return Config; });
    (void)TAppconfig::Instance(); // it sets the folder when it is made: first, then ours
    FOldParameterDir = zef::ZefuiDefaultParameterDir;
    zef::ZefuiDefaultParameterDir = FParameterDir.path() + u'/';
  }
  ~TestWindowConfig()
  {
    zef::ZefuiDefaultParameterDir = FOldParameterDir;
    TModuleConfig::SetWindowConfigSource(std::move(FOld));
  }
  TWindowConfig Config;

private:
  TModuleConfig::TWindowConfigSource FOld;
  QTemporaryDir FParameterDir;
  QString FOldParameterDir;
};

// Clicks the named button ("Yes", "No", "OK") of the next message dialog; the text it
// showed goes to AText.
inline void AnswerNextMessage(const QString &AButton, QString *AText = nullptr)
{
  onModal([AButton, AText](QDialog *d) {
    if (AText)
      if (auto *m = d->findChild<QLabel *>(QStringLiteral("Message")))
        *AText = m->text();
    if (auto *b = d->findChild<QPushButton *>(AButton))
      b->click();
    else {
      ADD_FAILURE() << "no button " << AButton.toStdString();
      d->done(-99);
    }
  });
}

} // namespace orvena::test
