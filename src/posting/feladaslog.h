#pragma once
// The log of a posting run: one row per source document (ROW_ID, ID, UNIQUE_ID, STATUS,
// STATUS_TEXT, INFO), as the processing-log window lists it. A row is found by its unique
// id: a later call sets the new status and appends its info after "; ". The run writes it
// from its worker thread while the window waits; the lock keeps a reader in the window
// apart from the writer.
#include "shell/dm_datacommon.h"

#include "zef/database/zefmemtable.h"

#include <QHash>
#include <QString>
#include <array>
#include <mutex>
#include <vector>

class TFeladasLog
{
public:
  TFeladasLog();
  // "folyamatban", "hiba", "bedolgozva figyelmeztetéssel!", "bedolgozva".
  static const std::array<QString, 4> &StatusTexts();

  void LogRecord(int ARecID, const QString &AUniqueID, const QString &AInfo, TLogStatus AStatus);
  void Clear();
  int Count() const;
  int CountOf(TLogStatus AStatus) const;
  bool AllProcessed() const; // every row done without warning (an empty log too)
  TLogStatus StatusOf(const QString &AUniqueID) const; // lsProcessing when no such row
  QString InfoOf(const QString &AUniqueID) const;
  zef::TzefMemTable &DataSet() { return FTable; }

private:
  struct TRow
  {
    QString UniqueID;
    TLogStatus Status;
    QString Info;
  };
  mutable std::mutex FLock;
  zef::TzefMemTable FTable;
  std::vector<TRow> FRows; // the table's rows, for the counts without moving its cursor
  struct TPlace
  {
    size_t Row;                // in FRows
    zef::TBookmark Bookmark;   // in the table
  };
  QHash<QString, TPlace> FIndex; // unique id -> its row: a run of many documents stays linear
  const TRow *Find(const QString &AUniqueID) const;
};
