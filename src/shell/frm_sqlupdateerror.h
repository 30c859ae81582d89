#pragma once

// The window that shows why a schema upgrade stopped: the two versions, the error and the
// statement that failed.

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;

class Tfrm_SQLUPDATEERROR : public QDialog
{
  Q_OBJECT

public:
  explicit Tfrm_SQLUPDATEERROR(QWidget *AParent = nullptr);

  // Shows the dialog modally and frees it. The texts are shown without leading and
  // trailing line breaks and blanks.
  static void Execute(const QString &ADBVersion, const QString &ASCRVersion, const QString &AErrorMsg,
                      const QString &ASQLCommand);

  QLineEdit *ed_DBVERSION = nullptr;
  QLineEdit *ed_SCRVERSION = nullptr;
  QPlainTextEdit *mm_ERRORMSG = nullptr;
  QPlainTextEdit *mm_SQLCOMMAND = nullptr;
  QSplitter *spl_MAIN = nullptr;
  QPushButton *btn_OK = nullptr;
};
