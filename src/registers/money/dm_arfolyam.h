#pragma once
// The exchange-rate register's data module (ARFOLYAMOK of the current firm) and the
// central bank's rates downloaded into it, interactively (MNB_Arfolyamok) or in the
// background (TArfolyamRefresh). Both store a rate the same way: the value divided by
// its unit, rounded to four decimals with a half to the even neighbour, and only for the
// (day, currency) pairs the firm does not have yet.
#include "arfolyamrecord.h"
#include "registers/registerquery.h"

#include "zef/common/datetime.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

namespace zef {
class TzefDatabaseController;
class TzefDataSource;
class TzefFiredacQuery;
class TzefTransaction;
} // namespace zef

// One range of days to download for a list of currencies (a row of
// "Arfolyam\getoldexchangerate").
class TMNBArfolyamService;

struct TOldDevRecord
{
  QDate BEGIN_DATE;
  QDate END_DATE;
  QString DEV_LIST;
  bool HAS_RATE = true; // false: these currencies have no central-bank rate yet
};

class Tdm_ARFOLYAM : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 217;
  static constexpr int DownloadRightCode = 218;
  static constexpr int InsertBatchSize = 100;
  // The background refresh keeps four decimals of a downloaded rate.
  static constexpr int BackgroundRateDecimals = 4;

  explicit Tdm_ARFOLYAM(QObject *AOwner = nullptr);
  Tdm_ARFOLYAM(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_ARFOLYAM() override;

  zef::TzefTransaction *tr_ARFOLYAM() const { return FQuery.Transaction.get(); }
  zef::TzefFiredacQuery *uds_ARFOLYAM() const { return FQuery.Query.get(); }
  zef::TzefDataSource *ds_ARFOLYAM = nullptr;

  // The one-shot picker settings this instance took at creation.
  bool GoToArfolyam = false;
  zef::TDateTime Datum;
  int PenznemID = 0;
  // Opens the register's rows and, when asked, moves to the picker's rate.
  void Open();
  // After the rows opened: the picker's rate of the firm's source on that day, failing
  // that the currency's first row (nothing when no picker asked).
  void GoToPickedRate();

  // Whether the row of ADataSet (by view index) is dated today: drawn as the default row.
  static bool IsTodaysRate(const zef::TzefDataSet &ADataSet, int ADataIndex);

  // The interactive download; AMessage says how it went.
  void MNB_Arfolyamok(QString &AMessage);
  // With the firm's automatic refresh on: a temporary instance downloads; else empty.
  static void DevizaRefresh(QString &AMessage);

  // The ranges the firm is missing (central-bank rates, currencies other than HUF).
  static std::vector<TOldDevRecord> MissingRanges(int AFirmID, int AFirmYear);
  // Downloads and reads every range; nothing is returned unless every answer was sound.
  // The interactive path asks up to today and, for currencies without a rate, from the
  // day after the year-end default; the background path asks for the range as given.
  static std::vector<TArfolyamRecord> Download(const TMNBArfolyamService &AService,
                                               const std::vector<TOldDevRecord> &ARanges, bool AInteractive);
  // Inserts the rates in batches of InsertBatchSize inside ATransaction (not committed
  // here), each batch one statement; a pair the firm already has is skipped. Returns the
  // rows inserted.
  static int InsertArfolyamok(const std::vector<TArfolyamRecord> &ARates, int AFirmID,
                              zef::TzefTransaction *ATransaction);
  // The statement of one batch of ARows rows.
  static QString InsertBatchSQL(int ARows);
  // How many batch statements have run in this process (for the tests and benchmarks).
  static int &InsertBatchCount();
  // After rates were stored: the cache forgets its misses; the register's event goes out.
  static void RatesStored();

private:
  void Build();
  TRegisterQuery FQuery;
};

extern QObject *dm_ARFOLYAM;
