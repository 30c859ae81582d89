#pragma once
// The posting of fixed-asset operations: the not yet posted accounting-law items of asset
// operations become pre-recorded entries, one economic-event group with one line per
// item (the accounts of the item's transaction kind for the year and the asset, the
// amount with its sign). It keeps no link table: each posted item is marked in its own
// row (KONYVELVE = 2 and the ledger line's key) in the same transaction as the entries.
//
// FeladasEgyedi posts the items of one operation inside the caller's transaction (the
// new-operation dialog's) and raises on every problem; FeladasCsoportos posts the items
// selected by filters in a transaction of its own, logs the items that fail a check and
// commits only when asked (a list-only run rolls everything back).
#include "customfokonyvifeladas.h"

#include <QDate>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zef {
class TzefDataSet;
class TzefTransaction;
} // namespace zef

// The queries of the fixed-asset posting, run in the posting's transaction.
class Tdm_FeladasBefeszk
{
public:
  explicit Tdm_FeladasBefeszk(zef::TzefDatabaseController *AController);
  ~Tdm_FeladasBefeszk();

  zef::TzefTransaction *tr_Local() const { return Ftr_Local.get(); }
  // The transaction every query runs in (tr_Local unless a caller's is given).
  zef::TzefTransaction *Transaction = nullptr;

  zef::TzefDataSetPtr uds_TetelEgyedi, uds_TetelElozo, uds_TetelCsop, uds_UzletiEv;

  void OpenUzletiEv(int AUzletiEvID);
  void OpenEgyedi(int AMuveletID, int AUzletiEvID, int ADevkerID, const QDate &ADatum);
  void OpenCsoportos(int ACegID, int ADevkerID, int AUzletiEvID, const zef::Variant &ATipusID,
                     const zef::Variant &ACsoportID, const zef::Variant &ALeltariszamTol,
                     const zef::Variant &ALeltariszamIg, const zef::Variant &ATranzakcioID, const QDate &ADatumTol,
                     const QDate &ADatumIg);
  zef::TzefDataSetPtr Named(const QString &AName, const QStringList &ANames, const QList<zef::Variant> &AValues);
  void ExecNamed(const QString &AName, const QStringList &ANames, const QList<zef::Variant> &AValues);

private:
  zef::TzefDatabaseController *FController;
  std::unique_ptr<zef::TzefTransaction> Ftr_Local;
};

class TBefeszkFeladas : public TCustomFokonyviFeladas
{
public:
  explicit TBefeszkFeladas(zef::TzefDatabaseController *AController);
  ~TBefeszkFeladas() override;

  // The pair remembered for every posted item.
  struct TUpdateRec
  {
    int KonyvTetelID = 0;
    int BefeszkTetelID = 0;
  };

  // Raises EORVENAException on every problem; writes in ATransaction (tr_Local when none)
  // and leaves the commit to the caller. AElonezet is the caller's preview choice; the
  // posting does not read it.
  zef::Variant FeladasEgyedi(zef::TzefTransaction *ATransaction, int AMuveletID, const QDate &ADatum, int AUzletiEvID,
                             int ANaploID, const QString &ABizszam, bool AElonezet);
  // Null variants are no filter. Commits tr_Local when ADoCommit, rolls it back otherwise
  // and whenever the run fails or is cancelled.
  void FeladasCsoportos(const TShowInfoEvent &AShowInfoProcedure, const zef::Variant &AEszkozTipusID,
                        const zef::Variant &AEszkozCsoportID, const zef::Variant &ALeltariszamTol,
                        const zef::Variant &ALeltariszamIg, const zef::Variant &AMuveletTipusID, const QDate &ADatumTol,
                        const QDate &ADatumIg, int AUzletiEvID, int ANaploID, const QString &ABizszam, bool ADoCommit);

  Tdm_FeladasBefeszk &DM() { return *FDM; }
  const std::vector<TUpdateRec> &Updates() const { return FUpdates; }

  // What the posting takes from the program; tests give their own.
  std::function<QDate()> Today = [] { return QDate::currentDate(); };
  // The firm's exchange-rate publisher (null counts as 0).
  std::function<zef::Variant()> ArfolyamDevKer;
  // The information box of the single posting.
  std::function<void(const QString &)> ShowInformation;
  std::function<void(const QString &)> ShowWarning;
  // The exchange-rate picker preset to a currency and day; nothing when the user picked
  // nothing.
  std::function<std::optional<zef::Currency>(int APenznemID, const QDate &ADatum)> PickArfolyam;

  // The rate of an item without a stored one (single posting).
  zef::Currency GetEszkozArfolyam(int APenznemID, const QString &ADevizanem, const QDate &ADatum);

private:
  TKonyvelesItem &AddKonyvelesItem(zef::TzefDataSet &ATetel);
  TKonyvelesTetelCsoportItem &AddTetelCsoportItem(TKonyvelesItem &AItem, zef::TzefDataSet &ATetel);
  TKTetelGazdesemCsoportItem &AddGazdEsemCsoportItem(TKonyvelesTetelCsoportItem &AItem, zef::TzefDataSet &ATetel,
                                                     const zef::Currency &ARate);
  TKonyvelestetelItem &AddKonyvelestetelItem(TKTetelGazdesemCsoportItem &AItem, zef::TzefDataSet &ATetel);
  void AddItem(TKonyvelesTetelCsoportItem &AGroup, zef::TzefDataSet &ATetel, const zef::Currency &ARate);
  void MarkPosted();
  int DevKer() const;
  QString FBizszam;
  int FYearPenznemID = 0;
  std::unique_ptr<Tdm_FeladasBefeszk> FDM;
  std::vector<TUpdateRec> FUpdates;
};
