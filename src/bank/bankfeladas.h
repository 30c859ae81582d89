#pragma once
// The posting of a bank statement: every row of the wizard's table becomes an item group
// with one economic-event group of the entry of its document number (rows with the same
// number, adjacent or not, share one entry). A row is built aside and joins its entry
// only when whole; each row has its own log row, keyed by its line number, marked done
// once the entry's block has committed.
//
// A statement is known by its file's hash and its statement number: the entries it
// became are recorded (BANK_FELADASOK), a statement whose entries are still pre-recorded
// is posted again only with the re-post flag (the old entries go in the first new
// entry's block), and one with a final entry is never posted again.
#include "bankfeladasenv.h"
#include "utalasdata.h"

#include "posting/customfokonyvifeladas.h"

#include <QDate>
#include <QHash>
#include <memory>

class TBankFeladas : public TCustomFokonyviFeladas
{
public:
  explicit TBankFeladas(zef::TzefDatabaseController *AController);
  ~TBankFeladas() override;

  // The rows to post (the wizard's table, split already); not owned.
  std::vector<TUtalasRow> *DataSet = nullptr;
  // One ledger line per row with both accounts (off: two lines).
  bool Egysoros = true;
  // The statement's identity: the hash of its file and its statement number; an empty
  // hash records nothing and checks nothing.
  QString FajlHash;
  QString Kivonatszam;

  // Currencies, rates and open items (the database on the run's connection by default).
  void SetEnv(IBankFeladasEnv *AEnv) { FEnv = AEnv; }
  IBankFeladasEnv &Env();
  // The business year's bounds (read from the database when not given).
  QDate UzletievKezdete, UzletievVege;
  // The firm's cash-accounting setting (the firm's configuration by default).
  std::function<bool()> Penzforgalmi;

  // The log row of a row: "<line number>. sor", for the rows the split made of one line
  // also their place among them.
  static QString LogKey(int ASorszam, int AIndex, int ACount);

  void LoadToKonyvelesCollection(const TShowInfoEvent &AShowInfo) override;
  TKonyvelesItem *FindKonyvelesByBizonylatszam(const QString &ABizonylatszam);
  TKonyvelesItem &ProcessKonyvelesItem(const TUtalasRow &ARow, bool &ACreated);
  TKonyvelesTetelCsoportItem &ProcessKonyvelesTetelCsoportItem(TKonyvelesItem &AEntry, const TUtalasRow &ARow);
  TKTetelGazdesemCsoportItem &ProcessKTetelGazdesemCsoportItem(TKonyvelesTetelCsoportItem &AGroup, const TUtalasRow &ARow);
  void AddBankKonyvelestetelek(TKTetelGazdesemCsoportItem &AGroup, const TUtalasRow &ARow);

  std::vector<TFeladasSQL> GetFeladasTorloSQL(TKonyvelesItem &AKonyveles) override;
  std::vector<TFeladasSQL> GetFeladasBejegyzoSQL(TKonyvelesItem &AKonyveles) override;

  // The texts of the refusals.
  static QString VeglegesText(const QString &AKivonatszam);
  static QString MarFeladvaText(const QString &AKivonatszam);

private:
  using TKonyvelesTetelCsoportItem_ = TKonyvelesTetelCsoportItem;
  void ReadUzletiev();
  // Refuses an earlier posting of the statement that cannot be replaced; returns the
  // pre-recorded entries to remove.
  std::vector<int> CheckEarlierPosting();
  std::optional<long double> Rate(int APenznemID, const QDate &ADatum);
  std::unique_ptr<IBankFeladasEnv> FOwnEnv;
  IBankFeladasEnv *FEnv = nullptr;
  std::vector<int> FReplaced;
  TKonyvelesItem *FFirstEntry = nullptr;
  QHash<QString, TKonyvelesItem *> FByBizonylatszam; // the entries of this run by number
};
