// The audit XML of a business year of state.range(0) ledger lines (entries of four lines:
// two debit-only lines against one credit-only line, and a two-sided line), written with
// indentation. Besides the time: the peak resident memory during the export and its
// growth over the memory at its start, which must not grow with the number of lines
// (the items are prepared and written from a cursor, one economic-event group at a time).
#include "statutory/xmlauditexport.h"
#include "support/testsupport.h"
#include "support/fbtestdatabase.h"

#include "zef/database/zefcontrollersqlstoreexecutor.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffbcursor.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffirebirdcontroller.h"
#include "zef/database/zefsqlgroupedstore.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

// Times the audit export and, beside it, a bare cursor read of the same ledger lines, both over a
// Firebird database filled on the server. YearOf builds one TAuditDb per line count and keeps it,
// so the two benchmarks share the same rows and the fill stays outside their timed loops. A setup
// that could not finish leaves its text in Error, and a benchmark must look there before it uses
// the ids. The memory figures come from the Linux /proc files and need a fixed order: reset the
// peak, read the start, run the export, read the peak.
int valueOf(zef::TzefDatabaseController &AC, const QString &ASQL)
{
  zef::TzefDataSetPtr ds = AC.ExecSQLResult(ASQL);
  // Only the first column of the first row counts; an empty result reads as 0, so a row missing
  // from the setup shows as id 0 and raises no error here.
  return ds->IsEmpty() ? 0 : ds->Fields(0).AsInteger();
}

// Kilobytes of /proc/self/status ("VmRSS", "VmHWM").
long statusKb(const char *AKey)
{
  std::ifstream f("/proc/self/status");
  std::string line;
  // The colon makes the key match a whole field name and not just the beginning of a longer one.
  const std::string key = std::string(AKey) + ':';
  // rfind from position 0 is a prefix test. The rest of the line looks like "   20480 kB": stol
  // skips the blanks and stops at the unit, giving 20480.
  while (std::getline(f, line))
    if (line.rfind(key, 0) == 0)
      return std::stol(line.substr(key.size()));
  // Reached when the file cannot be opened or has no such field; the figures built on it are then
  // 0 as well.
  return 0;
}
// Starts a new peak: writing 5 to clear_refs resets VmHWM to the current RSS.
void resetPeak()
{
  std::ofstream f("/proc/self/clear_refs");
  // The stream is flushed at the latest when f goes out of scope, so the reset has been sent
  // before the caller reads its starting value. A refused write is silent, and VmHWM then still
  // holds the earlier peak of the process.
  f << "5";
}

struct TAuditDb
{
  // The order of these members matters: the connection needs the database, Executor takes the
  // connection's raw pointer and Store is given Executor's address. Destruction runs in reverse,
  // so each goes before what it points to.
  orvena::test::FbTestDatabase Db;
  std::unique_ptr<zef::TzefFirebirdController> C = Db.Connect();
  zef::TzefControllerSQLStoreExecutor Executor{C.get()};
  zef::TzefSQLGroupedStore Store;
  int Firm = 0, Year = 0, Telephely = 0, Naplo = 0;
  // Empty means the database is filled and the ids above are set.
  QString Error;

  explicit TAuditDb(int ALines)
  {
    Store.SetDatabaseController(&Executor);
    Store.LoadBuiltInStatements();
    // The script comes from the source tree, so the benchmark needs the sources at run time.
    // Without it the constructor returns early, with the ids still 0 and no ledger lines.
    QFile demo(orvena::test::sourceDir() + QStringLiteral("/db/demo/030_demo_firm.sql"));
    if (!demo.open(QIODevice::ReadOnly)) {
      Error = QStringLiteral("no demo firm script");
      return;
    }
    C->ExecScriptSQL(QString::fromUtf8(demo.readAll()), nullptr, true);
    // These three queries have no condition and valueOf takes the first row, so they rely on the
    // demo script holding one firm, one business year and one site.
    Firm = valueOf(*C, QStringLiteral("select CEG_ID from CEGEK"));
    Year = valueOf(*C, QStringLiteral("select UZLETIEV_ID from UZLETIEVEK"));
    Telephely = valueOf(*C, QStringLiteral("select TELEPHELY_ID from TELEPHELYEK"));
    // The procedure below posts to 161, 384, 454 and 466, which therefore must exist in this
    // year's chart; 5 gets no posting. Only 466 has an AFATIPUS, the others null. The QByteArray
    // makes the comparison one of text, not of pointers.
    for (const char *a : {"161", "384", "454", "466", "5"})
      C->ExecSQL(QStringLiteral("insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, JELLEG, "
                                "AFATIPUS, MEGNEVEZES_HU) values (gen_id(GEN_SZAMLATUKOR_ID, 1), %1, %2, '%3', 1, %4, 'x')")
                     .arg(Firm).arg(Year).arg(QString::fromLatin1(a))
                     .arg(QByteArray(a) == "466" ? QStringLiteral("3") : QStringLiteral("null")));
    // Drawn here and not inside the insert, because the procedure needs the same id for its
    // entries.
    Naplo = int(C->GetNextGeneratorValue(QStringLiteral("GEN_NAPLO_ID")));
    C->ExecSQL(QStringLiteral("insert into NAPLOK (NAPLO_ID, CEG_ID, UZLETIEV_ID, NAPLOTIPUS_ID, MEGNEVEZES) values (%1, "
                              "%2, %3, 0, 'VEGYES')").arg(Naplo).arg(Firm).arg(Year));
    // Each turn of the loop makes one entry with one economic-event group of four lines. The first
    // three balance: debits of 1000 and 270 against a credit of 1270; the fourth carries both
    // accounts with 635. Days run from the year's start to 299 days later and then begin again,
    // which keeps them inside the year. The change time moves 7919 seconds per entry, modulo a
    // day: entry 1 gets 02:11:59 and entry 11 gets 00:11:49. The changed terminator lets the
    // semicolons of the body through.
    C->ExecScriptSQL(QStringLiteral(
                         "set term ^ ;\n"
                         "create procedure BENCH_AUDIT (N integer, CEG integer, EV integer, TH integer, NP integer) as\n"
                         "declare variable I integer = 0; declare variable ID integer; declare variable CS integer;\n"
                         "declare variable G integer; declare variable D date;\n"
                         "begin\n"
                         "  select KEZDETE from UZLETIEVEK where UZLETIEV_ID = :EV into :D;\n"
                         "  while (I < N) do begin\n"
                         "    ID = gen_id(GEN_KONYVELES_ID, 1); CS = gen_id(GEN_KONYVELESTETELCSOPORT_ID, 1);\n"
                         "    G = gen_id(GEN_KTETELGAZDESEMCSOPORT_ID, 1);\n"
                         "    insert into KONYVELESEK (KONYVELES_ID, CEG_ID, UZLETIEV_ID, ELOROGZITES, NAPLO_ID, NAPLOSORSZAM,\n"
                         "      BIZONYLATSZAM, UTOLSOMODUSER_ID, UTOLSOMODTIME) values (:ID, :CEG, :EV, 0, :NP, :I + 1,\n"
                         "      'B-' || :I, 1, dateadd(mod(:I * 7919, 86400) second to cast(:D + mod(:I, 300) as timestamp)));\n"
                         "    insert into KONYVELESTETELCSOPORTOK (KONYVELESTETELCSOPORT_ID, KONYVELES_ID, TELEPHELY_ID, FSZJELLEG,\n"
                         "      MEGNEVEZES, SZ_KELTE, EFTDATUM, BASEPENZNEM_ID, KONYVELPENZNEM_ID, KEREKITES_HUF, KEREKITES_BASE,\n"
                         "      KEREKITES_KONYVEL) values (:CS, :ID, :TH, 3, 'Bizonylat', :D + mod(:I, 300), :D + mod(:I, 300),\n"
                         "      1, 1, 0, 0, 0);\n"
                         "    insert into KTETELGAZDESEMCSOPORTOK (KTETELGAZDESEMCSOPORT_ID, KONYVELESTETELCSOPORT_ID) values (:G, :CS);\n"
                         "    insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, OSSZEG_KONYVEL, OSSZEG_BASE)\n"
                         "      values (gen_id(GEN_KONYVELESTETEL_ID, 1), :G, '161', 1000, 1000);\n"
                         "    insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, OSSZEG_KONYVEL, OSSZEG_BASE)\n"
                         "      values (gen_id(GEN_KONYVELESTETEL_ID, 1), :G, '466', 270, 270);\n"
                         "    insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, K_FKVSZ, OSSZEG_KONYVEL, OSSZEG_BASE)\n"
                         "      values (gen_id(GEN_KONYVELESTETEL_ID, 1), :G, '454', 1270, 1270);\n"
                         "    insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, K_FKVSZ, OSSZEG_KONYVEL, OSSZEG_BASE)\n"
                         "      values (gen_id(GEN_KONYVELESTETEL_ID, 1), :G, '454', '384', 635, 635);\n"
                         "    I = I + 1;\n"
                         "  end\n"
                         "end^\n"
                         "set term ; ^\n"),
                     nullptr, true);
    // The entries' last change spread over the days and times of the year (the trigger
    // that stamps it with the current time is off in this database).
    C->ExecSQL(QStringLiteral("alter trigger KONYVELESEK_BIU inactive"));
    // The procedure counts entries, not lines: 50,000 lines become 12,500 entries. The division
    // drops a remainder, so a size should be a multiple of four; 10 would give two entries, that
    // is eight lines.
    C->ExecSQL(QStringLiteral("execute procedure BENCH_AUDIT(:N, :CEG, :EV, :TH, :NP)"),
               {QStringLiteral("N"), QStringLiteral("CEG"), QStringLiteral("EV"), QStringLiteral("TH"), QStringLiteral("NP")},
               {zef::Variant(ALines / 4), zef::Variant(Firm), zef::Variant(Year), zef::Variant(Telephely), zef::Variant(Naplo)});
  }
};

TAuditDb &YearOf(int ALines)
{
  // Static, so a filled database lives until the process ends and is reused by later benchmarks of
  // the same size.
  static std::map<int, std::unique_ptr<TAuditDb>> dbs;
  std::unique_ptr<TAuditDb> &db = dbs[ALines];
  // The lookup above has put in an empty pointer for a new size. A database whose setup ended with
  // Error is kept too, so the setup is not tried again.
  if (!db)
    db = std::make_unique<TAuditDb>(ALines);
  return *db;
}

void AuditXmlExport(benchmark::State &state)
{
  // Taken before the loop, so a first fill does not count in the export's time.
  TAuditDb &db = YearOf(int(state.range(0)));
  if (!db.Error.isEmpty()) {
    state.SkipWithError(db.Error.toStdString().c_str());
    return;
  }
  QTemporaryDir dir;
  long peak = 0, growth = 0;
  int items = 0;
  for (auto _ : state) {
    // A new job for each iteration, so no item count or error is carried over; the output path
    // stays the same.
    TXMLAuditExport job;
    job.Controller = db.C.get();
    job.Store = &db.Store;
    job.Params.CegID = db.Firm;
    // The year's whole record is taken from the job's own list, as its first and last day become
    // the export period below.
    for (const TBussinesYear &y : TXMLAuditExport::BusinessYears(*db.C, &db.Store, db.Firm))
      if (y.UZLETIEV_ID == db.Year)
        job.Params.Year = y;
    job.Params.Kezdete = job.Params.Year.KEZDETE;
    job.Params.Vege = job.Params.Year.VEGE;
    job.Params.FileName = dir.filePath(QStringLiteral("audit.xml"));
    job.Params.Indentation = true;
    job.Params.ProgramTitle = QStringLiteral("Orvena");
    job.Params.ProgramVersion = QStringLiteral("bench");
    // A fixed time in place of the clock, so the job gets the same input on every run.
    job.Params.Now = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
    // The reset has to come before the start value is read. Otherwise the peak could still be that
    // of the database fill, and the growth would include memory the export never used.
    resetPeak();
    const long start = statusKb("VmRSS");
    if (!job.Run()) {
      state.SkipWithError(job.Errors().DisplayLines().join(u'\n').toStdString().c_str());
      return;
    }
    peak = statusKb("VmHWM");
    // In kilobytes: a start of 102400 and a peak of 122880 give 20480, shown as 20 MB in the
    // counter below.
    growth = peak - start;
    items = job.ItemCount();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["items"] = items;
  state.counters["peak_rss_MB"] = double(peak) / 1024.0;
  state.counters["peak_growth_MB"] = double(growth) / 1024.0;
}

// The raw fetch the export's lines rest on: the ledger lines' statement of the same year
// read through the same forward-only cursor, every column of every row taken, nothing
// prepared or written.
void AuditLinesRawFetch(benchmark::State &state)
{
  TAuditDb &db = YearOf(int(state.range(0)));
  if (!db.Error.isEmpty()) {
    state.SkipWithError(db.Error.toStdString().c_str());
    return;
  }
  // The first and last day of the year go to the cursor as its period, as the export takes them
  // from the year's record.
  zef::TzefDataSetPtr y = db.C->ExecSQLResult(
      QStringLiteral("select KEZDETE, VEGE from UZLETIEVEK where UZLETIEV_ID = %1").arg(db.Year));
  // Matched by position with the parameter names given to the cursor below, so both lists must
  // keep the same order.
  const QList<zef::Variant> values{zef::Variant(int32_t(db.Year)), y->Fields(0).Value(), y->Fields(1).Value()};
  const QString sql = db.Store.GetSQL(QStringLiteral("Tetelek"), QStringLiteral("XMLAudit"));
  long rows = 0;
  for (auto _ : state) {
    // Reset for each pass, so the counter shows the rows of one read and not a sum.
    rows = 0;
    // Made inside the loop, so the time includes opening the cursor as well as fetching from it.
    zef::TzefFBCursor c(*db.C, nullptr, sql, {QStringLiteral("UZLETIEV_ID"), QStringLiteral("KEZDETE"), QStringLiteral("VEGE")},
                        values);
    const int columns = c.ColumnCount();
    while (c.Next()) {
      // Every value is read and handed to DoNotOptimize, so the compiler cannot drop the reads
      // whose cost is measured.
      for (int i = 0; i < columns; ++i)
        benchmark::DoNotOptimize(c.Value(i));
      ++rows;
    }
  }
  // The item rate rests on the size asked for, while the rows counter holds what the cursor really
  // returned; a difference between them shows that the fill or the period does not fit.
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["rows"] = double(rows);
}

} // namespace

// Registered first and so, in the default order, run first: it then pays for filling each size,
// and the export finds the database ready. With a filter on the export alone, the export fills it
// itself. One iteration is fixed, so the library does not repeat these long runs.
BENCHMARK(AuditLinesRawFetch)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(AuditXmlExport)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(1);
