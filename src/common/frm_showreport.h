#pragma once

// The processing-log window of TCommonLog: a read-only list of the processed items,
// errors and warnings first, with copying of all rows or of the unsuccessful ones.

#include "frm_basedbclientsimple.h"

#include "zef/ui/zefdbedit.h"

class TFrm_ShowReport : public Tfrm_BASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit TFrm_ShowReport(QWidget *AOwner = nullptr);

  // Binds the log table: sorted by STATUS, columns of the visible fields, copy items.
  void SetLogData(const QString &ACaption, zef::TzefDataSet *ALogData);
  // The copy text: every row (tag 1) or the unsuccessful ones (tag 2), each as
  // UNIQUE_ID, tab, STATUS_TEXT, tab, INFO and a line break.
  QString LogText(int ATag) const;
  // Puts LogText on the clipboard; an error keeps the clipboard as it was.
  void CopyToClipboard(int ATag);
  void UpdateButtons() override;

  QAction *a_COPYALL;
  QAction *a_COPYFAILED; // null when every row succeeded
  QAction *a_CLOSE;
  QMenu *pm_Copy;

private:
  zef::TzefDataSource FSource;
};
