#pragma once
// The partner window tests' answering of modal windows.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace partnertest {

// Answers the modal windows over the dialog under test: AOnDialog may fill in a data
// dialog and accept it; a question gets "Yes" unless ANo names a text it holds.
class ModalDriver
{
public:
  ModalDriver(QWidget *AUnderTest, std::function<bool(QDialog *)> AOnDialog = {}, QString ANo = {})
  {
    QObject::connect(&FTimer, &QTimer::timeout, [this, AUnderTest, AOnDialog, ANo] {
      auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
      if (!d || d == AUnderTest || d == FBusy)
        return;
      if (AOnDialog) {
        FBusy = d;
        const bool handled = AOnDialog(d);
        FBusy = nullptr;
        if (handled)
          return;
      }
      QStringList texts;
      for (QLabel *l : d->findChildren<QLabel *>())
        texts << l->text();
      const QString text = texts.join(u'\n').trimmed();
      Texts << text;
      QPushButton *answer = d->findChild<QPushButton *>(!ANo.isEmpty() && text.contains(ANo) ? QStringLiteral("No")
                                                                                              : QStringLiteral("Yes"));
      if (answer)
        answer->click();
      else
        d->accept();
    });
    FTimer.start(5);
  }
  QStringList Texts;

private:
  QTimer FTimer;
  QDialog *FBusy = nullptr;
};

} // namespace partnertest
