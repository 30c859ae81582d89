/*
 * Keeps each document's state twice: in the memory table that the window lists and in a vector
 * that counts and lookups read. LogRecord updates both under the lock, and the index leads from a
 * unique id to the vector position and the table bookmark. Clear must reset all three together,
 * because the index entries point into the other two.
 */
#include "feladaslog.h"

#include "zef/database/zeffield.h"

using zef::Variant;

TFeladasLog::TFeladasLog() : FTable(QStringLiteral("uds_FeladasLog"))
{
  using zef::TzefFieldType;
  FTable.AddField(QStringLiteral("ROW_ID"), TzefFieldType::ftInteger);
  FTable.AddField(QStringLiteral("ID"), TzefFieldType::ftInteger);
  FTable.AddField(QStringLiteral("UNIQUE_ID"), TzefFieldType::ftString, 50);
  FTable.AddField(QStringLiteral("STATUS"), TzefFieldType::ftInteger);
  FTable.AddField(QStringLiteral("STATUS_TEXT"), TzefFieldType::ftString, 25);
  FTable.AddField(QStringLiteral("INFO"), TzefFieldType::ftString, 200);
  FTable.Open();
}

const std::array<QString, 4> &TFeladasLog::StatusTexts()
{
  static const std::array<QString, 4> texts{QStringLiteral("folyamatban"), QStringLiteral("hiba"),
                                     QStringLiteral("bedolgozva figyelmeztetéssel!"), QStringLiteral("bedolgozva")};
  return texts;
}

// ROW_ID, ID and UNIQUE_ID are written only when the row is created; a later call with the same
// unique id ignores ARecID.
void TFeladasLog::LogRecord(int ARecID, const QString &AUniqueID, const QString &AInfo, TLogStatus AStatus)
{
  std::lock_guard lock(FLock);
  // Cut to the width of the UNIQUE_ID field, so ids that agree in their first 50 characters share
  // one row. Find has to cut the same way.
  const QString key = AUniqueID.left(50);
  const auto place = FIndex.constFind(key);
  const bool known = place != FIndex.constEnd();
  if (known) {
    FTable.GotoBookmark(place->Bookmark);
    FTable.Edit();
  } else {
    const int rowNo = FTable.RecordCount() + 1;
    FTable.Append();
    FTable.FieldByName(QStringLiteral("ROW_ID")).SetValue(Variant(rowNo));
    FTable.FieldByName(QStringLiteral("ID")).SetValue(Variant(ARecID));
    FTable.FieldByName(QStringLiteral("UNIQUE_ID")).SetValue(Variant(key));
  }
  FTable.FieldByName(QStringLiteral("STATUS")).SetValue(Variant(int(AStatus)));
  // The status number is the index into StatusTexts, so the order of the texts must follow the
  // enum. The cut matters for the warning text: its 29 characters become "bedolgozva
  // figyelmeztetés".
  FTable.FieldByName(QStringLiteral("STATUS_TEXT")).SetValue(Variant(StatusTexts()[size_t(AStatus)].left(25)));
  zef::TzefField &info = FTable.FieldByName(QStringLiteral("INFO"));
  const QString old = info.IsNull() ? QString() : info.AsString();
  // An empty info keeps the earlier text. At 200 characters the end is cut, so the oldest messages
  // survive and the newest are lost.
  if (!AInfo.isEmpty())
    info.SetValue(Variant((old.isEmpty() ? AInfo : old + QStringLiteral("; ") + AInfo).left(200)));
  FTable.Post();
  // Read back from the field so that the vector holds the same text as the table.
  const QString stored = info.IsNull() ? QString() : info.AsString();
  if (known) {
    TRow &r = FRows[place->Row];
    r.Status = AStatus;
    r.Info = stored;
    return;
  }
  // The index entry comes before push_back because the size at this point is the position the new
  // row will get.
  FIndex.insert(key, TPlace{FRows.size(), FTable.GetBookmark()});
  FRows.push_back(TRow{key, AStatus, stored});
}

// Takes no lock itself: the caller must hold FLock, and keep it while using the pointer, since a
// new row or Clear can invalidate it.
const TFeladasLog::TRow *TFeladasLog::Find(const QString &AUniqueID) const
{
  const auto it = FIndex.constFind(AUniqueID.left(50));
  return it == FIndex.constEnd() ? nullptr : &FRows[it->Row];
}

void TFeladasLog::Clear()
{
  std::lock_guard lock(FLock);
  FTable.Close();
  FTable.Open();
  FRows.clear();
  FIndex.clear();
}

int TFeladasLog::Count() const
{
  std::lock_guard lock(FLock);
  return int(FRows.size());
}

int TFeladasLog::CountOf(TLogStatus AStatus) const
{
  std::lock_guard lock(FLock);
  int n = 0;
  for (const TRow &r : FRows)
    if (r.Status == AStatus)
      ++n;
  return n;
}

// Each count takes the lock on its own. Holding it here as well would deadlock, because the mutex
// is not recursive.
bool TFeladasLog::AllProcessed() const { return CountOf(TLogStatus::lsProcessed) == Count(); }

TLogStatus TFeladasLog::StatusOf(const QString &AUniqueID) const
{
  std::lock_guard lock(FLock);
  const TRow *r = Find(AUniqueID);
  return r ? r->Status : TLogStatus::lsProcessing;
}

QString TFeladasLog::InfoOf(const QString &AUniqueID) const
{
  std::lock_guard lock(FLock);
  const TRow *r = Find(AUniqueID);
  return r ? r->Info : QString();
}
