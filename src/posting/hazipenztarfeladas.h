#pragma once
// The petty-cash posting: every closed voucher of a cash desk in the period becomes one
// pre-recorded entry; each of its event groups an item group with one economic-event
// group holding the voucher's lines (cash accounts replaced by the journal's account
// where the desk and the journal differ), and its cash rounding a group of its own. A row
// of FELADAS_HP links the voucher to its entry. A voucher whose posting the ledger has
// made final is not posted a second time.
#include "customdateintervalfeladas.h"

namespace zef {
class TzefDataSet;
}

class THaziPenztarFeladas : public TCustomDateIntervalFeladas
{
public:
  explicit THaziPenztarFeladas(zef::TzefDatabaseController *AController);

  int PenztarID = 0;

  void LoadToKonyvelesCollection(const TShowInfoEvent &AShowInfo) override;
  std::vector<TFeladasSQL> GetFeladasBejegyzoSQL(TKonyvelesItem &AKonyveles) override;
  std::vector<TFeladasSQL> GetFeladasTorloSQL(TKonyvelesItem &AKonyveles) override;

  // "A bizonylat főkönyvi feladása már végleges, nem adható fel újra."
  static QString VeglegesText();

private:
  struct TBizonylat;
  struct TCsoport;
  TKonyvelesItem &ProcessKonyvelesItem(zef::TzefDataSet &ABizonylat, const zef::Variant &ACsopMegnevezes);
  TKonyvelesTetelCsoportItem &ProcessKonyvelesTetelCsoportItem(TKonyvelesItem &AItem, const TBizonylat &ABiz,
                                                               const TCsoport &ACsop);
  TKTetelGazdesemCsoportItem &ProcessKTetelGazdesemCsoportItem(TKonyvelesTetelCsoportItem &AItem, const TCsoport &ACsop);
  TKonyvelestetelItem &ProcessKonyvelestetelItem(TKTetelGazdesemCsoportItem &AItem, zef::TzefDataSet &ATetel,
                                                 const TCsoport &ACsop);
  bool IsPenztarSzamla(const QString &AFkvsz);
  QString FNaploFkvsz, FPenztarFkvsz;
  zef::Variant FKpFizmodID = zef::Variant::Null();
};
