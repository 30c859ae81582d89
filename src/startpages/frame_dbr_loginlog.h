#pragma once

// "Program használati statisztika": the login log of the year filter, newest first,
// grouped by user with the group's total time.

#include "frame_tiledockbase.h"

class QTreeWidget;

class Tframe_DBR_LOGINLOG : public Tframe_TILEDOCKBASE
{
  Q_OBJECT
public:
  explicit Tframe_DBR_LOGINLOG(QWidget *AOwner = nullptr);
  QTreeWidget *gr_LOGINLOG;
  // "Használati statisztika <first login> - <last login>", dates as yyyy.mm.dd.
  QString ExportTitle() const;
  // The rows as semicolon-separated text under the title (every login, grouped or not).
  QString ExportText() const;
  void ExportToFile();

protected:
  void Reload() override;

private:
  QDateTime FFirst, FLast;
};
