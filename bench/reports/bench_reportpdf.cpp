// A 100-page list report (5 000 rows of the embedded database) prepared, and prepared and
// written as PDF, beside the bare query that fetches the same rows: the engine's and the
// painter's shares of the time are the differences. Pages per second are reported as a rate.
#include "support/benchfill.h"
#include "support/fbtestdatabase.h"

#include "reports/zefreport.h"
#include "zef/database/zefquery.h"

#include <QBuffer>
#include <QFile>
#include <benchmark/benchmark.h>

#include <memory>

using namespace zef;

namespace {

constexpr int kRows = 5000;

const char *const ListTemplate = R"(<report name="BENCH_LISTA" title="Lista">
  <datasets><dataset name="Bench"><sql>select ID, NEV, OSSZEG, DATUM from BENCH order by ID</sql></dataset></datasets>
  <page name="P" paper="A4" left="10" top="10" right="10" bottom="10">
    <band type="PageHeader" name="PH" height="6">
      <memo name="Cim" left="0" top="0" width="190" height="6" bold="1">Tételek listája</memo></band>
    <band type="MasterData" name="MD" height="5.2" dataset="Bench">
      <memo name="Id" left="0" top="0" width="20" height="5.2" size="9" halign="right">[&lt;Bench."ID"&gt;]</memo>
      <memo name="Nev" left="22" top="0" width="100" height="5.2" size="9">[&lt;Bench."NEV"&gt;]</memo>
      <memo name="Osszeg" left="122" top="0" width="40" height="5.2" size="9" halign="right" format="numeric" formatstr="%2.2n">[&lt;Bench."OSSZEG"&gt;]</memo>
      <memo name="Datum" left="162" top="0" width="28" height="5.2" size="9">[&lt;Bench."DATUM"&gt;]</memo></band>
    <band type="PageFooter" name="PF" height="6">
      <memo name="Oldal" left="150" top="0" width="40" height="6" halign="right">[Page]/[TotalPages]</memo></band>
  </page></report>)";

struct TBenchDb
{
  orvena::test::FbTestDatabase Db;
  std::unique_ptr<TzefFirebirdController> C = Db.Connect();
  TBenchDb()
  {
    // Row n (1 … kRows): "Tétel n", n × 1.2345, a date of 2024 spread over the months.
    orvena::bench::FillRows(*C, kRows,
                            QStringLiteral("n = i + 1; insert into BENCH (ID, NEV, OSSZEG, DATUM) values (:n, "
                                           "'Tétel ' || :n, :n * 1.2345, cast('2024-' || (1 + mod(:n, 12)) || '-' || "
                                           "(1 + mod(:n, 28)) as date));"),
                            QStringLiteral("declare n integer;"));
  }
};

TBenchDb &Db()
{
  static TBenchDb db;
  return db;
}

void BareQuery(benchmark::State &state)
{
  TBenchDb &db = Db();
  for (auto _ : state) {
    TzefQuery q(QStringLiteral("Bench"), db.C.get());
    q.SetSQL(QStringLiteral("select ID, NEV, OSSZEG, DATUM from BENCH order by ID"));
    q.Open();
    int64_t sum = 0;
    for (q.First(); !q.Eof(); q.Next())
      sum += q.FieldByName(QStringLiteral("ID")).Value().AsInt64();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

// The list report prepared over the benchmark's rows.
std::unique_ptr<report::TzefReport> PreparedList(TBenchDb &ADb)
{
  auto r = std::make_unique<report::TzefReport>();
  r->DatabaseController = ADb.C.get();
  r->Template().LoadFromXml(ListTemplate, QStringLiteral("bench.xml"));
  r->PrepareReport();
  return r;
}

// The engine's part alone (query, layout, the page-count pass), without painting.
void ListReportPrepared(benchmark::State &state)
{
  TBenchDb &db = Db();
  int pages = 0;
  for (auto _ : state)
    pages = PreparedList(db)->PreparedPages().PageCount();
  state.counters["pages"] = pages;
}

void ListReportToPdf(benchmark::State &state)
{
  TBenchDb &db = Db();
  int pages = 0;
  QByteArray last;
  for (auto _ : state) {
    const std::unique_ptr<report::TzefReport> r = PreparedList(db);
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    r->ExportToPdf(buffer);
    pages = r->PreparedPages().PageCount();
    last = pdf;
  }
  // With ORVENA_BENCH_PDF set the last file is kept there, to be compared with another
  // build's (pdftotext, pdftoppm).
  if (const QString keep = qEnvironmentVariable("ORVENA_BENCH_PDF"); !keep.isEmpty()) {
    QFile file(keep);
    if (file.open(QIODevice::WriteOnly))
      file.write(last);
  }
  state.counters["pages"] = pages;
  state.counters["pdf_kB"] = double(last.size()) / 1024;
  state.counters["pages/s"] = benchmark::Counter(double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Wall-clock: the user waits for the file, whatever the processor did meanwhile.
BENCHMARK(BareQuery)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(ListReportPrepared)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(ListReportToPdf)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
