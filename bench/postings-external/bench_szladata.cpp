// The invoice-data transfer file at size: 20,000 closed invoices of five lines written as a
// ".zxml" archive, and the archive read back into the import's tables, with the time and
// the peak resident memory of each (the peak is reset before every run).
#include "postings-external/dm_feladasszladata_import.h"
#include "postings-external/szladata.h"
#include "support/benchfill.h"
#include "support/fbtestdatabase.h"

#include "zef/database/zeffield.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kInvoices = 20000;

int valueOf(zef::TzefDatabaseController &AC, const QString &ASQL)
{
  zef::TzefDataSetPtr ds = AC.ExecSQLResult(ASQL);
  return ds->IsEmpty() ? 0 : ds->Fields(0).AsInteger();
}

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
    QFile demo(QStringLiteral(ORVENA_SOURCE_DIR_BUILT "/db/demo/030_demo_firm.sql"));
    if (!demo.open(QIODevice::ReadOnly)) {
      Error = QStringLiteral("no demo firm script");
      return;
    }
    C->ExecScriptSQL(QString::fromUtf8(demo.readAll()), nullptr, true);
    Firm = valueOf(*C, QStringLiteral("select CEG_ID from CEGEK"));
    const int telephely = valueOf(*C, QStringLiteral("select first 1 TELEPHELY_ID from TELEPHELYEK"));
    const int fizmod = valueOf(*C, QStringLiteral("select first 1 FIZETESIMOD_ID from FIZETESIMODOK order by 1"));
    const int afa = valueOf(*C, QStringLiteral("select first 1 AFAKULCS_ID from AFAKULCSOK where KULCS = 27"));
    const int unit = valueOf(*C, QStringLiteral("select first 1 MEEGYSEG_ID from MEEGYSEGEK"));
    C->ExecSQL(QStringLiteral("update or insert into NYELVEK (NYELV_ID, MEGNEVEZES) values (1, 'Magyar') matching (NYELV_ID)"));
    C->ExecSQL(QStringLiteral("update or insert into FORMATUMOK (FORMATUM_ID, MEGNEVEZES, FORM) values (1, 'Normál', 'SZAMLA') "
                              "matching (FORMATUM_ID)"));
    // 200 partners, each with an address.
    orvena::bench::FillRows(*C, 200,
                            QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, ADOSZAM) values (1000 + :i, %1, "
                                           "'Partner ' || :i, '12345676-2-41'); "
                                           "insert into PCIMEK (PCIM_ID, CIMTIPUS_ID, PARTNER_ID, IRSZAM, HELYSEG, UTCA) values "
                                           "(1000 + :i, 3, 1000 + :i, '1011', 'Budapest', 'Fő utca'); "
                                           "insert into PCIMVALTOZATOK (PCIMVALTOZAT_ID, PCIM_ID, IRSZAM, HELYSEG, UTCA, HAZSZAM) "
                                           "values (1000 + :i, 1000 + :i, '1011', 'Budapest', 'Fő utca', :i);")
                              .arg(Firm));
    orvena::bench::FillRows(
      *C, kInvoices,
      QStringLiteral("p = 1000 + mod(:i, 200); d = dateadd(mod(:i, 360) day to date '2026-01-01'); "
                     "insert into SZAMLAK (SZAMLA_ID, CEG_ID, EV, SZAMLATIPUS_ID, PENZNEM_ID, PARTNER_ID, PARTNERVALTOZAT_ID, "
                     "PCIM_ID, PCIMVALTOZAT_ID, FIZMOD_ID, SZ_KELTE, SZ_FIZHAT, SZ_TELJIDO, FORMATUM_ID, NYELV1_ID, TELEPHELY_ID, "
                     "IRANY, SZAMLASZAM, TETELTIZEDES, ARFOLYAM, NETTO, AFA, BRUTTO, FIZETENDO) values (100000 + :i, %1, 2026, "
                     "1 + mod(:i, 4), 1, :p, 0, :p, :p, %2, :d, :d, :d, 1, 1, %3, iif(mod(:i, 3) = 0, 1, -1), "
                     "'SZ-' || :i, 2, 1, 5000, 1350, 6350, 6350); "
                     "l = 1; while (l <= 5) do begin "
                     "insert into SZAMLATETELEK (SZAMLATETEL_ID, SZAMLA_ID, MEGNEVEZES, AFAKULCS_ID, MEEGYS_ID, SAJAT, NETTO, AFA, "
                     "BRUTTO, MENNYISEG, FOGYAR, FKVSZ) values ((100000 + :i) * 10 + :l, 100000 + :i, 'Tétel ' || :l, %4, %5, 1, "
                     "1000, 270, 1270, :l, 1000, '911'); l = l + 1; end "
                     "update SZAMLAK set LEZARVA = 1 where SZAMLA_ID = 100000 + :i;")
        .arg(Firm)
        .arg(fizmod)
        .arg(telephely)
        .arg(afa)
        .arg(unit),
      QStringLiteral("declare p integer; declare d date; declare l integer;"));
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
