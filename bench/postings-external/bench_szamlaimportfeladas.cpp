// The posting of a transfer file's invoices at size: N closed invoices of five lines read
// into the import's tables and posted as pre-recorded entries with their link rows, one
// statement block per invoice; beside it the bare insert of as many entries, item groups,
// economic-event groups and lines in one execute block. The default N is 200;
// ORVENA_BENCH_LARGE runs 10,000 invoices (50,000 lines), ORVENA_BENCH_INVOICES any size.
#include "postings-external/dm_feladasszladata_import.h"
#include "postings-external/szamlaimportfeladas.h"
#include "postings-external/szladata.h"
#include "szladatabenchdb.h"
#include "support/fbtestdatabase.h"

#include "common/appconfig.h"
#include "common/feladasconfig.h"
#include "common/firmconfig.h"
#include "registers/money/dm_penznemcache.h"
#include "zef/database/zefsqlcommonparams.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <algorithm>
#include <map>
#include <memory>

namespace {


// The demo firm with AInvoices closed invoices of five lines, their transfer file and a
// customer journal.
struct TDb : orvena::bench::TInvoicePostingDb
{
  QByteArray Document;

  explicit TDb(int AInvoices) : TInvoicePostingDb(AInvoices)
  {
    if (!Error.isEmpty())
      return;
    TSzlaDataSelection s;
    s.CegID = Firm;
    s.From = QDate(2026, 1, 1);
    s.To = QDate(2026, 12, 31);
    TSzlaDataWriter w(*C, s);
    w.Company = QStringLiteral("Minta Kft.");
    QStringList counts;
    if (!w.Build(Document, counts))
      Error = QStringLiteral("no invoices");
  }

  static TDb &Instance(int AInvoices)
  {
    static std::map<int, std::unique_ptr<TDb>> dbs;
    std::unique_ptr<TDb> &d = dbs[AInvoices];
    if (!d)
      d = std::make_unique<TDb>(AInvoices);
    return *d;
  }
};

void PostTransferFile(benchmark::State &AState)
{
  const int invoices = int(AState.range(0));
  TDb &db = TDb::Instance(invoices);
  if (!db.Error.isEmpty()) {
    AState.SkipWithError(db.Error.toUtf8().constData());
    return;
  }
  db.Enter();
  TSzlaDataImportFilter f;
  f.DatumTol = QDate(2026, 1, 1);
  f.DatumIg = QDate(2026, 12, 31);
  int posted = 0, lines = 0;
  for (auto _ : AState) {
    AState.PauseTiming();
    db.C->ExecSQL(QStringLiteral("delete from KONYVELESEK"));
    Tdm_FeladasSzlaData_Import dm(*db.C);
    dm.ReadDocument(db.Document, f);
    dm.MatchMasterData();
    TFokonyviFeladas_SzamlaImport p(db.C.get());
    p.SetUzletievID(db.Year);
    p.SetNaploID(db.Naplo);
    p.DM = &dm;
    AState.ResumeTiming();
    p.Execute();
    AState.PauseTiming();
    posted = p.Log().CountOf(TLogStatus::lsProcessed) + p.Log().CountOf(TLogStatus::lsProcessedWarning);
    lines = orvena::bench::ValueOf(*db.C, QStringLiteral("select count(*) from KONYVELESTETELEK"));
    AState.ResumeTiming();
  }
  db.Leave();
  if (posted != invoices || orvena::bench::ValueOf(*db.C, QStringLiteral("select count(*) from FELADAS_KULSOSZAMLAK")) != invoices)
    AState.SkipWithError("not every invoice was posted with its link row");
  AState.counters["invoices"] = posted;
  AState.counters["items"] = invoices * 5;
  AState.counters["ledger_lines"] = lines;
  AState.SetItemsProcessed(int64_t(AState.iterations()) * invoices);
}

// The same rows without the posting: an entry, an item group, five event groups of three
// lines each per invoice, written in one execute block.
void BareInsertOfThePostedRows(benchmark::State &AState)
{
  const int invoices = int(AState.range(0));
  TDb &db = TDb::Instance(invoices);
  if (!db.Error.isEmpty()) {
    AState.SkipWithError(db.Error.toUtf8().constData());
    return;
  }
  for (auto _ : AState) {
    AState.PauseTiming();
    db.C->ExecSQL(QStringLiteral("delete from KONYVELESEK"));
    AState.ResumeTiming();
    orvena::bench::FillRows(
        *db.C, invoices,
        orvena::bench::BarePostedInvoiceRows(db.Firm, db.Year, db.Naplo, db.Telephely, QStringLiteral(":i")),
        orvena::bench::BarePostedInvoiceVariables());
  }
  AState.counters["invoices"] = invoices;
  AState.SetItemsProcessed(int64_t(AState.iterations()) * invoices);
}

const bool kRegistered = [] {
  // ORVENA_BENCH_INVOICES chooses another size.
  const char *size = std::getenv("ORVENA_BENCH_INVOICES");
  const int invoices = size ? std::max(1, std::atoi(size)) : std::getenv("ORVENA_BENCH_LARGE") ? 10000 : 200;
  for (auto *b : {benchmark::RegisterBenchmark("PostTransferFile", PostTransferFile),
                  benchmark::RegisterBenchmark("BareInsertOfThePostedRows", BareInsertOfThePostedRows)}) {
    b->Arg(invoices)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
  }
  return true;
}();

} // namespace
