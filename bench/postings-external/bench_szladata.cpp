// The invoice-data transfer file at size: 20,000 closed invoices of five lines written as a
// ".zxml" archive, and the archive read back into the import's tables, with the time and
// the peak resident memory of each (the peak is reset before every run).
#include "postings-external/dm_feladasszladata_import.h"
#include "postings-external/szladata.h"
#include "szladatabenchdb.h"
#include "support/fbtestdatabase.h"

#include "zef/database/zeffield.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kInvoices = 20000;


// The peak resident set since the last reset, in megabytes.
double peakMB()
{
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly))
    return 0;
  for (const QByteArray &line : f.readAll().split('\n'))
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
  return 0;
}

void resetPeak()
{
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly))
    f.write("5");
}

// The demo firm with kInvoices closed invoices of five lines each, made on the server.
struct TSzlaDataDb
{
  orvena::test::FbTestDatabase Db;
  std::unique_ptr<zef::TzefFirebirdController> C;
  QTemporaryDir Dir;
  QString File;
  int Firm = 0;
  QString Error;

  TSzlaDataDb()
  {
    C = Db.Connect();
    Firm = orvena::bench::FillSzlaDataInvoices(*C, kInvoices);
    if (Firm == 0) {
      Error = QStringLiteral("no demo firm script");
      return;
    }
    File = Dir.filePath(QStringLiteral("Minta 20260101k20261231 ALL.zxml"));
  }

  TSzlaDataSelection Selection() const
  {
    TSzlaDataSelection s;
    s.CegID = Firm;
    s.From = QDate(2026, 1, 1);
    s.To = QDate(2026, 12, 31);
    return s;
  }

  static TSzlaDataDb &Instance()
  {
    static TSzlaDataDb db;
    return db;
  }
};

void BM_SzlaDataExportZxml(benchmark::State &AState)
{
  TSzlaDataDb &db = TSzlaDataDb::Instance();
  if (!db.Error.isEmpty()) {
    AState.SkipWithError(db.Error.toUtf8().constData());
    return;
  }
  double peak = 0;
  int count = 0;
  for (auto _ : AState) {
    resetPeak();
    TSzlaDataWriter w(*db.C, db.Selection());
    w.Company = QStringLiteral("Minta Kft.");
    QByteArray doc;
    QStringList counts;
    if (!w.Build(doc, counts)) {
      AState.SkipWithError("no invoices");
      return;
    }
    SzlaDataStore(db.File, doc, true);
    count = w.InvoiceCount();
    peak = std::max(peak, peakMB());
  }
  AState.counters["invoices"] = count;
  AState.counters["file_kB"] = double(QFileInfo(db.File).size()) / 1024.0;
  AState.counters["peak_MB"] = peak;
}

void BM_SzlaDataReadZxml(benchmark::State &AState)
{
  TSzlaDataDb &db = TSzlaDataDb::Instance();
  if (!QFileInfo::exists(db.File)) {
    AState.SkipWithError("run the export first");
    return;
  }
  TSzlaDataImportFilter f;
  f.DatumTol = QDate(2026, 1, 1);
  f.DatumIg = QDate(2026, 12, 31);
  double peak = 0;
  int count = 0, items = 0;
  for (auto _ : AState) {
    resetPeak();
    Tdm_FeladasSzlaData_Import dm(*db.C);
    dm.ReadDocument(SzlaDataLoad(db.File), f);
    count = dm.uds_Szamla.RecordCount();
    items = dm.uds_SzamlaTetel.RecordCount();
    peak = std::max(peak, peakMB());
  }
  AState.counters["invoices"] = count;
  AState.counters["items"] = items;
  AState.counters["peak_MB"] = peak;
}

} // namespace

BENCHMARK(BM_SzlaDataExportZxml)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SzlaDataReadZxml)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
