#pragma once

// "Program használati statisztika": the login log of the year filter, newest first,
// grouped by the column the user chooses (the user at first; not the login and logout
// times nor the minutes) with each group's total time, or not grouped.

#include "frame_tiledockbase.h"

#include <vector>

class QComboBox;
class QTreeWidget;

class Tframe_DBR_LOGINLOG : public Tframe_TILEDOCKBASE
{
  Q_OBJECT
public:
  explicit Tframe_DBR_LOGINLOG(QWidget *AOwner = nullptr);
  QTreeWidget *gr_LOGINLOG;
  // "Csoportosítás:": the columns a list may be grouped by, and "Nincs".
  QComboBox *cb_GROUP;
  // The columns of the list (header order).
  enum TColumn { colUser, colCeg, colLogin, colLogout, colComputer, colDatum, colHonap, colHet, colIdo };
  static bool Groupable(int AColumn) { return AColumn != colLogin && AColumn != colLogout && AColumn != colIdo; }
  // Groups by AColumn (-1: none); false, and nothing changes, for a column that cannot
  // group. The groups are collapsed and the first row focused.
  bool SetGroupColumn(int AColumn);
  int GroupColumn() const { return FGroupColumn; }
  // "Használati statisztika <first login> - <last login>", dates as yyyy.mm.dd.
  QString ExportTitle() const;
  // The rows as semicolon-separated text under the title (every login, grouped or not).
  QString ExportText() const;
  void ExportToFile();

protected:
  void Reload() override;

private:
  QDateTime FFirst, FLast;
  struct TRow
  {
    QStringList Cells;
    QString Key[colIdo + 1]; // what rows of one group share, per column
    qint64 Minutes = 0;
  };
  std::vector<TRow> FRows;
  int FGroupColumn = colUser;
  void Rebuild();
};
