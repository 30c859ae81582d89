// The invoice posting at size: N closed invoices of five lines (default 10,000; any size
// with ORVENA_BENCH_INVOICES) posted through the posting's engine as pre-recorded entries
// with their link rows, committed per document (the argument 1) or in batches of 250;
// beside it the bare insert of the same rows (an entry, an item group, five event groups
// of three lines and the link row per invoice), one execute block per invoice and
// committed in the same batches.
#include "postings-external/szladatabenchdb.h"
#include "support/fbtestdatabase.h"

#include "common/appconfig.h"
#include "common/feladasconfig.h"
#include "common/firmconfig.h"
#include "posting/szamlafeladas.h"
#include "registers/money/dm_penznemcache.h"
#include "zef/database/zefsqlcommonparams.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// The set-up fills the database with this many invoices, and the benchmarks then loop over and
// check against the same number, so it has to give one answer throughout the run.
int Invoices()
{
  const char *size = std::getenv("ORVENA_BENCH_INVOICES");
  return size ? std::max(1, std::atoi(size)) : 10000;
}

struct TDb : orvena::bench::TInvoicePostingDb
{
  TDb() : TInvoicePostingDb(Invoices())
  {
    // Every partner gets the same two accounts; 311 is also the T_FKVSZ that the bare rows carry.
    if (Error.isEmpty())
      C->ExecSQL(QStringLiteral("update PARTNEREK set FKVSZ_VEVO = '311', FKVSZ_SZALLITO = '454'"));
  }

  // Hides the base's Enter, which is not virtual: called through a TInvoicePostingDb reference,
  // the two accounts below would not be set.
  void Enter()
  {
    // The base has to go first, because it sets the store that the year's settings are read from.
    TInvoicePostingDb::Enter();
    // A reference into the cache, so the accounts are changed in place. Leave clears that cache,
    // which is why they are set again on every Enter. 467 is the account the bare rows use for
    // their 270 lines.
    TFeladasConfig &cfg = TFeladasConfigCache::Instance().Get(Year);
    cfg.Afa->FkvszErtekesites = QStringLiteral("467");
    cfg.Afa->FkvszBeszerzes = QStringLiteral("466");
  }
  void Empty() { C->ExecSQL(QStringLiteral("delete from KONYVELESEK")); }

  static TDb &Instance()
  {
    static TDb db;
    return db;
  }
};

void PostInvoices(benchmark::State &AState)
{
  TDb &db = TDb::Instance();
  if (!db.Error.isEmpty()) {
    AState.SkipWithError(db.Error.toUtf8().constData());
    return;
  }
  const int invoices = Invoices();
  db.Enter();
  int posted = 0;
  for (auto _ : AState) {
    AState.PauseTiming();
    db.Empty();
    TSzamlaFeladas p(db.C.get());
    p.SetUzletievID(db.Year);
    p.SetNaploID(db.Naplo);
    p.SetDatumTol(zef::TDateTime::FromQDate(QDate(2026, 1, 1)));
    p.SetDatumIg(zef::TDateTime::FromQDate(QDate(2026, 12, 31)));
    // The fill makes invoices of four types in both directions, and the check after the loop
    // expects these settings to let every one of them through.
    p.Irany = 0;
    p.SzamlaTipus = 15;
    p.AfaBontasLookup = nullptr;
    // No payment mode is treated as matching, whatever its key.
    p.IsKPFizmod = [](int) { return false; };
    p.BatchDocuments = int(AState.range(0));
    AState.ResumeTiming();
    p.Execute();
    AState.PauseTiming();
    posted = p.Log().CountOf(TLogStatus::lsProcessed) + p.Log().CountOf(TLogStatus::lsProcessedWarning);
    AState.ResumeTiming();
  }
  db.Leave();
  // Warnings count as posted, but each invoice must also have its link row.
  if (posted != invoices ||
      orvena::bench::ValueOf(*db.C, QStringLiteral("select count(*) from FELADAS_SZAMLAK")) != invoices)
    AState.SkipWithError("not every invoice was posted with its link row");
  AState.counters["invoices"] = posted;
  // Counted from the table, not calculated; the bare rows come to 15 lines an invoice, 150,000 for
  // 10,000 invoices.
  AState.counters["ledger_lines"] = orvena::bench::ValueOf(*db.C, QStringLiteral("select count(*) from KONYVELESTETELEK"));
  AState.counters["invoices_per_s"] = benchmark::Counter(double(posted), benchmark::Counter::kIsIterationInvariantRate);
  AState.SetItemsProcessed(int64_t(AState.iterations()) * posted);
}

void BareInsertOfThePostedRows(benchmark::State &AState)
{
  TDb &db = TDb::Instance();
  if (!db.Error.isEmpty()) {
    AState.SkipWithError(db.Error.toUtf8().constData());
    return;
  }
  const int invoices = Invoices(), batch = int(AState.range(0));
  const QString block = QStringLiteral("execute block (I integer = :I) as %1 begin %2"
                                       "insert into FELADAS_SZAMLAK (KONYVELES_ID, SZAMLA_ID, USER_ID, CEG_ID) values (:k, "
                                       "100000 + :I, 1, %3); end")
                            .arg(orvena::bench::BarePostedInvoiceVariables(),
                                 orvena::bench::BarePostedInvoiceRows(db.Firm, db.Year, db.Naplo, db.Telephely,
                                                                      QStringLiteral(":I")))
                            .arg(db.Firm);
  std::unique_ptr<zef::TzefTransaction> tr = db.C->CreateTransaction(QStringLiteral("tr_BARE"));
  for (auto _ : AState) {
    AState.PauseTiming();
    db.Empty();
    AState.ResumeTiming();
    for (int i = 0; i < invoices; ++i) {
      if (!db.C->IsTransactionActive(tr.get()))
        db.C->StartTransaction(tr.get());
      db.C->ExecSQL(block, {QStringLiteral("I")}, {zef::Variant(i)}, tr.get(), zef::TzefTransactionEnd::deNone);
      if ((i + 1) % batch == 0)
        db.C->CommitTransaction(tr.get(), true);
    }
    // Commits what the last full batch left over: with 260 invoices in batches of 250, the final
    // 10. After an even division no transaction is open and nothing is done.
    if (db.C->IsTransactionActive(tr.get()))
      db.C->CommitTransaction(tr.get(), true);
  }
  AState.counters["invoices_per_s"] = benchmark::Counter(double(invoices), benchmark::Counter::kIsIterationInvariantRate);
  AState.SetItemsProcessed(int64_t(AState.iterations()) * invoices);
}

// Each benchmark runs once per batch size, four runs in all on the one database, which is why
// every run empties the ledger first.
const bool kRegistered = [] {
  for (auto *b : {benchmark::RegisterBenchmark("PostInvoices", PostInvoices),
                  benchmark::RegisterBenchmark("BareInsertOfThePostedRows", BareInsertOfThePostedRows)})
    b->ArgName("batch")->Arg(1)->Arg(250)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
  return true;
}();

} // namespace
