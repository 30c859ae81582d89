#pragma once

// The window that shows why a schema upgrade stopped: the two versions, the error and the
// statement that failed.

#include "common/frm_ebasedialog.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;

class Tfrm_SQLUPDATEERROR : public Tfrm_EBASEDIALOG
{
  Q_OBJECT

public:
  explicit Tfrm_SQLUPDATEERROR(QWidget *AParent = nullptr);

  // Shows the dialog modally and frees it (OK answers Close, 8; Esc closes too). The texts are shown without leading and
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
