#pragma once

// The message viewer for a block of error or warning lines: copies them to the
// clipboard, saves them as text and, when a companion CSV report is given, saves that.

#include "frm_ebasedialog.h"

#include <QPlainTextEdit>
#include <QPushButton>

class Tfrm_LOGVIEW : public Tfrm_EBASEDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_LOGVIEW(QWidget *AOwner = nullptr);

  // Shows the viewer modally; nothing when AErrors is empty. The size is taken when above 0.
  static void Show(const QString &AErrors, const QString &ACaption, int AWidth, int AHeight);
  static void Show(const QString &AErrors, const QString &ACaption, int AWidth, int AHeight,
                   const QString &ACSVErrors);

  void SetContent(const QString &AErrors, const QString &ACSVErrors);
  void CopyToClipboard();
  void SaveToFile();
  void SaveCSV();

  QPlainTextEdit *mm_ERRORS;
  QPushButton *btn_COPY;
  QPushButton *btn_SAVE;
  QPushButton *btn_EXCEL;
  QPushButton *bnt_Close;
  QString FCSVErrors;
};
