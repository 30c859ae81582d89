/*
 * Maintains a firm's exchange rates by hand and by download from the central bank. Build sets up
 * the editable list, and Open can place it on the rate chosen in the picker. A download runs in
 * three steps: MissingRanges finds the gaps, Download reads the answers for them, and
 * InsertArfolyamok writes the rows in batches within the caller's transaction. Whoever commits
 * must then call RatesStored. MNB_Arfolyamok does all this for the interactive case, while the
 * steps are static so that the background refresh can run them on its own threads.
 */
#include "dm_arfolyam.h"

#include "mnbarfolyamservice.h"

#include "shell/arfolyamcache.h"
#include "shell/arfolyampickersettings.h"
#include "shell/dm_main.h"
#include "shell/shellsql.h"

#include "common/firmconfig.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefdbedit.h"

#include <QApplication>
#include <QCursor>
#include <cmath>

using zef::Variant;

QObject *dm_ARFOLYAM = nullptr;

namespace {

// A firm with no dealer set gets 0, the same dealer number that downloaded rates are stored under.
int firmDevker()
{
  const Variant &v = TFirmConfig::Instance().CurrentFirmArfolyamDevKer;
  return v.IsNull() || v.IsEmpty() ? 0 : v.AsInteger();
}

// The wait cursor for the length of a download.
struct WaitCursor
{
  bool Set = false;
  WaitCursor()
  {
    // Override cursors need a QApplication; under a plain QCoreApplication, as in a console
    // program, the cursor is left alone.
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      Set = true;
    }
  }
  ~WaitCursor()
  {
    // Qt keeps override cursors on a stack, so one is taken off only if this object put one on.
    if (Set)
      QApplication::restoreOverrideCursor();
  }
};

} // namespace

// The dealer is left-joined because a rate may carry a dealer number with no row of its own, such
// as 0. The currency join is an inner one, so each listed rate has its code. The closing space
// matters, since a where clause is appended directly.
const char *const kSelect =
    "select a.CEG_ID, a.PENZNEM_ID, a.DATUM, a.DEVKER_ID, a.ARFOLYAM, p.DEVIZANEM, d.MEGNEVEZES "
    "from ARFOLYAMOK a join PENZNEMEK p on p.PENZNEM_ID = a.PENZNEM_ID "
    "left join DEVIZA_KERESKEDOK d on d.DEVKER_ID = a.DEVKER_ID ";

static QString listSQL()
{
  return QString::fromLatin1(kSelect) + QStringLiteral("where a.CEG_ID = :CURRENT_CEG_ID order by a.PENZNEM_ID, a.DATUM desc");
}

Tdm_ARFOLYAM::Tdm_ARFOLYAM(QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_ARFOLYAM"), QStringLiteral("uds_ARFOLYAM"), listSQL(),
                              QStringLiteral("CEG_ID;PENZNEM_ID;DATUM;DEVKER_ID"))
{
  Build();
}

Tdm_ARFOLYAM::Tdm_ARFOLYAM(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_ARFOLYAM"), QStringLiteral("uds_ARFOLYAM"), listSQL(),
                              QStringLiteral("CEG_ID;PENZNEM_ID;DATUM;DEVKER_ID"), AController)
{
  Build();
}

Tdm_ARFOLYAM::~Tdm_ARFOLYAM() = default;

void Tdm_ARFOLYAM::Build()
{
  // The picker's wish is taken over before the list is opened, because GoToPickedRate reads it
  // right after opening.
  TArfolyamPickerSettings::Take(GoToArfolyam, Datum, PenznemID);
  zef::TzefFiredacQuery &q = *FQuery.Query;
  q.SetSQLInsert(QStringLiteral("insert into ARFOLYAMOK (CEG_ID, PENZNEM_ID, DATUM, DEVKER_ID, ARFOLYAM) "
                                "values (:CEG_ID, :PENZNEM_ID, :DATUM, :DEVKER_ID, :ARFOLYAM)"));
  // All the key columns but the firm can be edited, so the row is found by its values from before
  // the edit.
  q.SetSQLModify(QStringLiteral(
      "update ARFOLYAMOK set PENZNEM_ID = :PENZNEM_ID, DATUM = :DATUM, DEVKER_ID = :DEVKER_ID, ARFOLYAM = :ARFOLYAM "
      "where CEG_ID = :OLD_CEG_ID and PENZNEM_ID = :OLD_PENZNEM_ID and DATUM = :OLD_DATUM "
      "and DEVKER_ID = :OLD_DEVKER_ID"));
  q.SetSQLDelete(QStringLiteral("delete from ARFOLYAMOK where CEG_ID = :OLD_CEG_ID and PENZNEM_ID = :OLD_PENZNEM_ID "
                                "and DATUM = :OLD_DATUM and DEVKER_ID = :OLD_DEVKER_ID"));
  q.SetSQLFetchRow(QString::fromLatin1(kSelect) +
                   QStringLiteral("where a.CEG_ID = :OLD_CEG_ID and a.PENZNEM_ID = :OLD_PENZNEM_ID "
                                  "and a.DATUM = :OLD_DATUM and a.DEVKER_ID = :OLD_DEVKER_ID"));
  q.AfterOpen = [](zef::TzefDataSet &ADS) {
    // The joined names are shown, never written.
    for (const char *name : {"DEVIZANEM", "MEGNEVEZES"})
      if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(name)))
        f->Required = false;
    if (zef::TzefField *f = ADS.FindField(QStringLiteral("ARFOLYAM"))) {
      f->DisplayFormat = QStringLiteral("0,.00### HUF");
      f->EditFormat = QStringLiteral("0.00###");
    }
  };
  q.OnNewRecord = [](zef::TzefDataSet &ADS) {
    ADS.FieldByName(QStringLiteral("CEG_ID")).SetValue(Variant(TFirmConfig::Instance().CurrentFirmID));
    ADS.FieldByName(QStringLiteral("DEVKER_ID")).SetValue(Variant(firmDevker()));
  };
  q.BeforePost = [](zef::TzefDataSet &ADS) {
    const Variant rate = ADS.FieldByName(QStringLiteral("ARFOLYAM")).Value();
    // A rate below 1 is a sound rate (yen, forint-based crosses); zero or less is not.
    if (rate.IsNull() || rate.IsEmpty() || rate.AsCurrency() <= zef::Currency())
      ZEF_RAISE(EORVENAException, QStringLiteral("Az árfolyamnak nullánál nagyobbnak kell lennie!"));
  };
  q.AfterPost = [](zef::TzefDataSet &) { RatesStored(); };
  q.AfterDelete = [](zef::TzefDataSet &) { RatesStored(); };
  ds_ARFOLYAM = new zef::TzefDataSource(&q, this);
  ds_ARFOLYAM->setObjectName(QStringLiteral("ds_ARFOLYAM"));
}

bool Tdm_ARFOLYAM::IsTodaysRate(const zef::TzefDataSet &ADataSet, int ADataIndex)
{
  // Only the calendar day is compared, so a time of day in DATUM makes no difference. A missing
  // column or an empty date gives false.
  const zef::TzefField *f = ADataSet.FindField(QStringLiteral("DATUM"));
  const Variant d = f ? ADataSet.ViewValue(ADataIndex, f->Index()) : Variant::Null();
  return !d.IsNull() && !d.IsEmpty() && d.AsDateTime().ToQDate() == QDate::currentDate();
}

void Tdm_ARFOLYAM::Open()
{
  FQuery.Query->Open();
  GoToPickedRate();
}

void Tdm_ARFOLYAM::GoToPickedRate()
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  if (!GoToArfolyam || !q.Active())
    return;
  // The order of these names must match the order of the values below. Rates are stored by day, so
  // floor drops the time: 45000.75 becomes 45000.
  const QString keys = QStringLiteral("CEG_ID;DEVKER_ID;PENZNEM_ID;DATUM");
  const Variant values(QList<Variant>{Variant(TFirmConfig::Instance().CurrentFirmID), Variant(firmDevker()),
                                      Variant(PenznemID), Variant(zef::TDateTime(std::floor(Datum.Value())))});
  // If there is no rate for that exact day and dealer, the search settles for the currency alone;
  // the list holds each currency's rates newest first.
  if (!q.Locate(keys, values))
    q.Locate(QStringLiteral("PENZNEM_ID"), Variant(PenznemID));
}

std::vector<TOldDevRecord> Tdm_ARFOLYAM::MissingRanges(int AFirmID, int AFirmYear)
{
  std::vector<TOldDevRecord> out;
  std::unique_ptr<zef::TzefDataSet> ds =
      ShellSQLStore().ExecSQLResult(QStringLiteral("Arfolyam\\getoldexchangerate"), false,
                                    {QStringLiteral("CEG_ID"), QStringLiteral("CURRENT_YEAR")},
                                    {Variant(AFirmID), Variant(AFirmYear)});
  // No rows means nothing is missing, and both callers then skip the download.
  for (ds->First(); !ds->Eof(); ds->Next()) {
    TOldDevRecord r;
    r.BEGIN_DATE = ds->FieldByName(QStringLiteral("BEGIN_DATE")).AsDateTime().ToQDate();
    r.END_DATE = ds->FieldByName(QStringLiteral("END_DATE")).AsDateTime().ToQDate();
    r.DEV_LIST = ds->FieldByName(QStringLiteral("DEV_LIST")).AsString();
    r.HAS_RATE = ds->FieldByName(QStringLiteral("HAS_RATE")).AsInteger() != 0;
    out.push_back(r);
  }
  return out;
}

std::vector<TArfolyamRecord> Tdm_ARFOLYAM::Download(const TMNBArfolyamService &AService,
                                                    const std::vector<TOldDevRecord> &ARanges, bool AInteractive)
{
  // Results are gathered over all ranges, and an exception from any of them leaves the function,
  // so the caller never gets a partial set.
  std::vector<TArfolyamRecord> all;
  for (const TOldDevRecord &r : ARanges) {
    // The interactive download asks from the day after the year-end default; the
    // background one from the default itself.
    const QDate begin = AInteractive && !r.HAS_RATE ? r.BEGIN_DATE.addDays(1) : r.BEGIN_DATE;
    const QDate end = AInteractive ? QDate::currentDate() : r.END_DATE;
    // For a range starting on 31 December with HAS_RATE false, the interactive call asks from 1
    // January up to today, the background one from 31 December up to END_DATE. A value of 3.62345
    // stays as it is in the interactive case and becomes 3.6234 in the background.
    const QString xml = AService.GetExchangeRates(begin, end, r.DEV_LIST);
    // The interactive download keeps the value over its unit as it is (six decimals); the
    // background refresh rounds to four, a half to even.
    std::vector<TArfolyamRecord> rates =
        TMNBArfolyamService::ParseExchangeRates(xml, AInteractive ? TRate::Decimals : BackgroundRateDecimals);
    all.insert(all.end(), rates.begin(), rates.end());
  }
  return all;
}

QString Tdm_ARFOLYAM::InsertBatchSQL(int ARows)
{
  // One execute block per batch, so a batch is one round trip. The named insert statement
  // is the body of a local procedure whose parameters carry the statement's own names;
  // the block calls it once per row with that row's parameters and answers how many rows
  // went in. Every value travels as a parameter.
  QString insert = ShellSQLStore().GetSQL(QStringLiteral("Arfolyam\\newarfolyam_ins")).trimmed();
  // The block template puts its own semicolon after the statement, so the stored one's must go.
  while (insert.endsWith(u';'))
    insert.chop(1);
  // The firm is a shared parameter of the store, which would bind it itself: inside the
  // block it is the local procedure's own parameter.
  insert.replace(QStringLiteral(":CURRENT_CEG_ID"), QStringLiteral(":IN_CEG_ID"), Qt::CaseInsensitive);
  // The parameters are the two shared ones plus three per row: two rows give CEG, DEVKER, D0, A0,
  // C0, D1, A1 and C1. InsertArfolyamok binds by these same names, so the two must change
  // together.
  QStringList header{QStringLiteral("CEG integer = :CEG"), QStringLiteral("DEVKER integer = :DEVKER")};
  QString calls;
  for (int i = 0; i < ARows; ++i) {
    const QString n = QString::number(i);
    header << QStringLiteral("D%1 date = :D%1").arg(n) << QStringLiteral("A%1 numeric(18,6) = :A%1").arg(n)
           << QStringLiteral("C%1 varchar(32) = :C%1").arg(n);
    // Each call adds its row count to the total, so a row for which the statement inserts nothing
    // adds 0.
    calls += QStringLiteral("  execute procedure INS(:D%1, :A%1, :DEVKER, :C%1, :CEG) returning_values :N;\n"
                            "  OUT_INSERTED = OUT_INSERTED + N;\n")
                 .arg(n);
  }
  // The three texts go in through a single arg call, which replaces the markers in one pass;
  // chained calls would also treat a percent marker inside the inserted SQL as a placeholder. The
  // suspend sends back the one result row that holds the total.
  return QStringLiteral("execute block (%1)\nreturns (OUT_INSERTED integer)\nas\n"
                        "  declare variable N integer;\n"
                        "  declare procedure INS (DATUM date, ARFOLYAM numeric(18,6), DEVKER_ID integer,\n"
                        "    DEVIZANEM varchar(32), IN_CEG_ID integer)\n"
                        "  returns (ROWS_IN integer)\n"
                        "  as\n"
                        "  begin\n"
                        "    %2;\n"
                        "    ROWS_IN = row_count;\n"
                        "  end\n"
                        "begin\n  OUT_INSERTED = 0;\n%3  suspend;\nend")
      .arg(header.join(QStringLiteral(", ")), insert, calls);
}

int Tdm_ARFOLYAM::InsertArfolyamok(const std::vector<TArfolyamRecord> &ARates, int AFirmID,
                                   zef::TzefTransaction *ATransaction)
{
  zef::TzefSQLGroupedStore &store = ShellSQLStore();
  int inserted = 0;
  QString fullSQL;
  // Batches of InsertBatchSize rows, each one statement, all in the caller's transaction.
  for (size_t from = 0; from < ARates.size(); from += InsertBatchSize) {
    // The last batch may be shorter. With a batch size of 100, 250 rates would go as 100, 100 and
    // 50.
    const size_t to = std::min(ARates.size(), from + size_t(InsertBatchSize));
    const int rows = int(to - from);
    // The text depends only on the number of rows, so full batches share one and only a short last
    // batch needs its own.
    if (rows == InsertBatchSize && fullSQL.isEmpty())
      fullSQL = InsertBatchSQL(rows);
    const QString sql = rows == InsertBatchSize ? fullSQL : InsertBatchSQL(rows);
    QStringList names{QStringLiteral("CEG"), QStringLiteral("DEVKER")};
    // Downloaded rates are stored under dealer 0, whichever dealer the firm has set.
    QList<Variant> values{Variant(AFirmID), Variant(0)};
    for (size_t i = from; i < to; ++i) {
      const TArfolyamRecord &r = ARates[i];
      // Numbering starts again at 0 in each batch, to match the parameter names in the block.
      const QString n = QString::number(i - from);
      names << QStringLiteral("D") + n << QStringLiteral("A") + n << QStringLiteral("C") + n;
      values << Variant(r.Datum) << r.Arfolyam.ToVariant() << Variant(r.Devizanem);
    }
    std::unique_ptr<zef::TzefDataSet> ds =
        store.ExecSQLResult(sql, true, names, values, zef::TzefSQLGroupedStore::Transaction(ATransaction));
    ++InsertBatchCount();
    if (!ds->IsEmpty()) {
      ds->First();
      inserted += ds->Fields(0).AsInteger();
    }
  }
  return inserted;
}

int &Tdm_ARFOLYAM::InsertBatchCount()
{
  // One counter serves the whole process; it counts the statements that ran, not the rows, and
  // callers can reset it through the reference.
  static int count = 0;
  return count;
}

void Tdm_ARFOLYAM::RatesStored()
{
  // The cache forgets its misses before the event goes out, so a receiver that asks again for a
  // rate not found earlier comes after the clearing.
  GetArfolyamCache().ClearMisses();
  if (dm_MAIN)
    dm_MAIN->SendEvent(QStringLiteral("ARFOLYAMOK"));
}

void Tdm_ARFOLYAM::MNB_Arfolyamok(QString &AMessage)
{
  AMessage.clear();
  WaitCursor cursor;
  const TFirmConfig &firm = TFirmConfig::Instance();
  zef::TzefDatabaseController *controller = FQuery.Query->Controller();
  // Failures from here on become the message text and do not reach the caller as exceptions, at
  // least for the two types caught below.
  try {
    const std::vector<TOldDevRecord> ranges = MissingRanges(firm.CurrentFirmID, firm.CurrentFirmYear);
    if (ranges.empty()) {
      AMessage = QStringLiteral("Az árfolyamok adatok naprakészek, ezért frissítése nem szükséges!");
      return;
    }
    // Every answer is read before anything is stored, so a bad one stores nothing.
    const std::vector<TArfolyamRecord> rates = Download(TMNBArfolyamService(), ranges, true);
    // The list's own transaction is used, and it may already be active, so it is started only when
    // needed.
    if (!controller->IsTransactionActive(FQuery.Transaction.get()))
      controller->StartTransaction(FQuery.Transaction.get());
    try {
      InsertArfolyamok(rates, firm.CurrentFirmID, FQuery.Transaction.get());
      controller->CommitTransaction(FQuery.Transaction.get(), false);
    } catch (...) {
      // A failure can leave the transaction already ended, hence the test before rolling back. The
      // rethrow passes the error to the outer handlers, which put it into the message.
      if (controller->IsTransactionActive(FQuery.Transaction.get()))
        controller->RollbackTransaction(FQuery.Transaction.get(), false);
      throw;
    }
    RatesStored();
    // The list is reread only if it is open; the temporary module in DevizaRefresh never opens it.
    if (FQuery.Query->Active())
      FQuery.Query->Refresh();
    AMessage = QStringLiteral("Az árfolyam frissítés befejeződött");
  } catch (const zef::Exception &e) {
    AMessage = QStringLiteral("Nem sikerült az árfolyam frissítés!") + u'\n' + e.Message();
  } catch (const std::exception &e) {
    AMessage = QStringLiteral("Nem sikerült az árfolyam frissítés!") + u'\n' + QString::fromUtf8(e.what());
  }
}

void Tdm_ARFOLYAM::DevizaRefresh(QString &AMessage)
{
  AMessage.clear();
  if (!TFirmConfig::Instance().AutoDevizaRefresh)
    return;
  // A module without an owner lives just for this call. An empty message on return means that the
  // automatic refresh is switched off.
  Tdm_ARFOLYAM dm(nullptr);
  dm.MNB_Arfolyamok(AMessage);
}
