#pragma once

// A non-modal viewer of a list of lines, which can save them as a .log file; freed when
// it is closed.

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>

class Tfrm_StringListViewer : public QDialog
{
  Q_OBJECT
public:
  explicit Tfrm_StringListViewer(QWidget *AOwner = nullptr);

  // Opens a viewer without waiting; returns it (it frees itself when closed).
  static Tfrm_StringListViewer *ShowStrings(const QString &ACaption, const QStringList &AStrings);
  void btn_SAVEClick();

  QPlainTextEdit *mm_VALUE;
  QPushButton *btn_SAVE;
  QPushButton *btn_CLOSE;
};
