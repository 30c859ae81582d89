#pragma once

// The data of a document being attached or edited: its file (fixed for an existing
// document), name, version (shown only) and comment.

#include "frm_ebasebuttondialog.h"

#include <functional>

class QLineEdit;
class QPlainTextEdit;

class Tfrm_DOCDATADIALOG : public Tfrm_EBASEBUTTONDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_DOCDATADIALOG(QWidget *AOwner = nullptr);

  // True when closed with OK; the four values come back then.
  static bool Execute(bool ANew, QString &AFileName, QString &AMegnevezes, QString &AComment, QString &AVersion);
  // How the dialog runs (exec unless set).
  static std::function<int(Tfrm_DOCDATADIALOG &)> &ExecuteDialog();

  // A new file: the name takes the file's own name when it is empty, and the focus.
  void FileChanged();
  void Browse();

  QLineEdit *be_DOCUMENT;
  QLineEdit *ed_NAME;
  QLineEdit *ed_VERSION;
  QPlainTextEdit *mm_COMMENT;
};
