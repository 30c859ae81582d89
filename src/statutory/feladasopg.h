#pragma once
// The posting of cash-register daily data: every selected record of the record table
// becomes one pre-recorded ledger entry (an item group with a group per VAT collector,
// the rounding and the payment means). A record already in the ledger is skipped unless
// re-posting is asked for. Each entry's block also moves its register's last recorded
// closing and last journal file number forward, so the next run starts after what was
// posted, and only when the entry was written.
#include "opgdaytables.h"

#include "posting/customdateintervalfeladas.h"

#include <QElapsedTimer>
#include <map>
#include <memory>

class TMemData_PartnerV02;

struct TRecordNaplo
{
  int NAPLO_ID = 0;
  QString MEGNEVEZES;
  int NAPLOTIPUS_ID = 0;
  bool KPKIEGYENLITES = false;
  zef::Variant FOKONYVISZAM = zef::Variant::Null();
  zef::Variant FSZJELLEG = zef::Variant::Null();
  zef::Variant PARTNER_ID = zef::Variant::Null();
};

struct TDataAFAKulcs
{
  int ID = 0;
  zef::Currency Kulcs;
};

// The VAT keys of the six collectors, in the order of TOPGDayTables::CollectorFields.
struct TOPGCollectorKeys
{
  TDataAFAKulcs Keys[6];
  // Hungarian keys (country 14) whose invoice text is "5%", "18%", "27%", "Nem érint",
  // "Mentes", "0%"; a text without a key gives id 0 and rate 0.
  static TOPGCollectorKeys Read(zef::TzefDatabaseController &AController);
};

class TFokonyviFeladasOPG : public TCustomDateIntervalFeladas
{
public:
  explicit TFokonyviFeladasOPG(zef::TzefDatabaseController *AController);
  ~TFokonyviFeladasOPG() override;

  // What the wizard hands over: its tables, the chosen journal and the collectors' keys.
  TOPGDayTables *Tables = nullptr;
  TRecordNaplo Naplo;
  TOPGCollectorKeys CollectorKeys;
  // The rate of a currency on a day (1 for forint; the tests give their own).
  std::function<zef::Variant(int APenznemID, zef::TDateTime ADatum)> Arfolyam;

  void LoadToKonyvelesCollection(const TShowInfoEvent &AShowInfo) override;
  std::vector<TFeladasSQL> GetFeladasBejegyzoSQL(TKonyvelesItem &AKonyveles) override;

  TMemData_PartnerV02 &MemData_Partner();

private:
  struct TAdvance
  {
    int PenztargepID = 0;
    int Zaras = 0;
    int FajlSzama = 0;
  };
  void LoadRow(const TFeladasPenztargep &ASettings, const TShowInfoEvent &AShowInfo);
  void SetSettingsFor(const TPenztargep &APenztargep, TFeladasPenztargep &ASettings);
  zef::Variant CashFizmod();

  std::unique_ptr<TMemData_PartnerV02> FPartners;
  std::map<const TKonyvelesItem *, TAdvance> FAdvances;
  zef::Variant FNaploFKVSZ_VEVO = zef::Variant::Null(), FNaploFKVSZ_ARBEVETEL = zef::Variant::Null();
  zef::Variant FCashFizmod;
  bool FCashFizmodRead = false;
  int FRateCurrency = -1;
  zef::TDateTime FRateDate;
  zef::Variant FRateKonyvel, FRateBase;
  QElapsedTimer FShown;
  QString FRowName; // the log's name of the row being loaded
};
