#pragma once
// The firm's fixed-asset groups (a two-level tree: a group may name a main group that has
// none) with their default ledger accounts per transaction kind and business year. The
// account rows are edited as plain rows and written after the group itself is posted.
#include "registers/registerquery.h"

#include <QObject>
#include <QString>

#include <vector>

namespace zef {
class TzefDataSource;
}

struct TBefeszkCsoportFkszSor
{
  int ID = 0; // 0: not stored for the group yet
  int TranzakcioID = 0;
  QString Megnevezes;
  int UzletiEvID = 0;
  QString FkszTart, FkszKov;
};

class Tdm_BefeszkCsoport : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 770;

  explicit Tdm_BefeszkCsoport(QObject *AOwner = nullptr);
  ~Tdm_BefeszkCsoport() override;

  zef::TzefFiredacQuery *uds_Csoport() const { return FQuery.Query.get(); }
  zef::TzefTransaction *tr_Local() const { return FQuery.Transaction.get(); }
  zef::TzefDataSource *ds_Csoport = nullptr;

  std::vector<TBefeszkCsoportFkszSor> Fksz;
  // The account rows of a group (none: a negative id lists every combination empty);
  // AWithoutIDs: copied from another group, to be inserted for this one.
  void CopyFkszFrom(int ACsoportID, bool AWithoutIDs = false);
  // The rows of one business year (indexes into Fksz).
  std::vector<size_t> FilterFksz(int AUzletiEvID) const;
  // An account checked against the chart of the row's year; raises with the check's text.
  void CheckFksz(const TBefeszkCsoportFkszSor &ARow) const;
  // Writes every row for the group in the module's transaction (not committed).
  void SaveFksz(int ACsoportID);
  void UpdateAllEszkozFromCsoport(int ACsoportID, int AUzletiEvID, zef::TzefTransaction *ATransaction);
  // The checks before deleting (referenced groups are refused), then the delete committed.
  void CheckDelete(int ACsoportID);
  void DeleteCsoport(int ACsoportID);
  // The groups a group may name as its main group.
  QList<QPair<int, QString>> FoCsoportok(int ACsoportID) const;

private:
  TRegisterQuery FQuery;
};

extern QObject *dm_BefeszkCsoport;
