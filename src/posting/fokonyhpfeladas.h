#pragma once
// The ledger to petty-cash transfer: final entries of a petty-cash journal become vouchers
// of a cash desk, one receipt or payment per item group that has lines on cash-type
// accounts, each linked to its entry by FELADAS_HP. A re-transfer first removes the
// period's vouchers whose cash closing is still open. The whole run is one transaction:
// the removals, the placeholder partner and every voucher commit together or not at all.
#include "customfokonyvifeladas.h"
#include "hazipenztarbase.h"

#include "zef/common/variant.h"

#include <QDate>
#include <QString>
#include <atomic>
#include <functional>

namespace zef {
class TzefDatabaseController;
class TzefDataSet;
class TzefTransaction;
} // namespace zef

class TFokonyHpFeladas
{
public:
  explicit TFokonyHpFeladas(zef::TzefDatabaseController *AController);

  int UzletievID = 0;
  int NaploID = -1;
  int PenztarID = -1;
  QDate IdoszakTol, IdoszakIg;
  bool Ujrafeladas = false;
  zef::TzefTransaction *Transaction() const { return FTransaction; }
  // Assigning nothing leaves the previous one.
  void SetTransaction(zef::TzefTransaction *ATransaction);

  // The firm, site and user the vouchers are made for (the current ones by default).
  int CegID = 0;
  int TelephelyID = 0;
  int KiallitoID = 0;
  // The change events at the end of a run (the registers' event sender by default).
  std::function<void(const QString &)> SendEvent;

  // The whole run in the transaction given: committed when every voucher is written,
  // rolled back whole on any error or on Cancel. AFeladottCount: the ledger lines
  // transferred.
  void Execute(const TShowInfoEvent &AShowInfoProcedure, int &AFeladottCount);
  // The vouchers of the entry rows, not written.
  void ExecuteToCollection(zef::TzefDataSet &AKonyvelesekDS, THazipenztarBase &AHazipenztar, int &AFeladottCount,
                           const TShowInfoEvent &AShowInfoProcedure);
  // One voucher's block in the run's transaction.
  void ExecuteToDatabase(const THpBlock &ABlock);
  void CheckValidKonyvelesDATA(zef::TzefDataSet &AKonyvelesekDS, const TShowInfoEvent &AShowInfoProcedure, int APenztarID);
  void CheckFokonyviszamokNaploPenztar(int ANaploID, int APenztarID, const TShowInfoEvent &AShowInfoProcedure);
  // Makes sure the firm has the partner "<Nincs>".
  void InsertTesztPartner();

  // The wizard's cancel request; the run stops before its next entry and writes nothing.
  void Cancel() { FCancelled = true; }
  void ClearCancel() { FCancelled = false; }
  bool Cancelled() const { return FCancelled; }

  const zef::Variant &PenztarFkvsz() const { return FPenztarFkvsz; }
  const zef::Variant &NaploFkvsz() const { return FNaploFkvsz; }

private:
  zef::Variant Scalar(const QString &AName, const QString &AField, const QStringList &ANames,
                      const QList<zef::Variant> &AValues);
  void Show(const TShowInfoEvent &AShow, const QString &AText) const;
  void FillVoucher(TPenztarbizonylatokItems &AVoucher, zef::TzefDataSet &AEntry, int AIrany);
  void AddLines(TPenztarbizonylatokItems &AVoucher, zef::TzefDataSet &ALines, const zef::TzefDataSet &AEntry);

  zef::TzefDatabaseController *FController;
  zef::TzefTransaction *FTransaction = nullptr;
  zef::Variant FPenztarFkvsz = zef::Variant::Null(), FNaploFkvsz = zef::Variant::Null();
  std::atomic<bool> FCancelled{false};
};
