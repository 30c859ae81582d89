// Invoices made and closed through the invoice data module without a window: a header,
// five typed lines and the closing (numbering, queue row) per invoice, in invoices per
// second. And in a database that already holds many closed invoices (the argument; the
// large case, 200,000, only when ORVENA_BENCH_LARGE is set, by hand): the time to close one invoice through
// the module, beside the time of a bare insert of its header and lines.
#include "invoicing/invoices/dm_szamla.h"
#include "support/testsupport.h"
#include "support/fbtestdatabase.h"

#include "common/firmconfig.h"
#include "registers/money/afa.h"
#include "shell/shellsql.h"
#include "zef/database/zefcontrollersqlstoreexecutor.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/database/zefsqlcommonparams.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/database/zefmonitor.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>

namespace {

int valueOf(zef::TzefDatabaseController &AC, const QString &ASQL)
{
  zef::TzefDataSetPtr ds = AC.ExecSQLResult(ASQL);
  return ds->IsEmpty() ? 0 : ds->Fields(0).AsInteger();
}

// A database holding ACount closed invoices of five lines each, numbered by the closing
// procedure itself, with the module's store and firm settings pointing at it. Made once per
// count and kept for the benchmarks that use it.
struct TFullDb
{
  orvena::test::FbTestDatabase Db;
  std::unique_ptr<zef::TzefFirebirdController> C;
  std::unique_ptr<zef::TzefControllerSQLStoreExecutor> Executor;
  zef::TzefSQLCommonParams Params;
  zef::TzefSQLGroupedStore Store;
  int Firm = 0, Year = 0, Telephely = 0;
  QString Error;

  explicit TFullDb(int ACount)
  {
    C = Db.Connect();
    QFile demo(orvena::test::sourceDir() + QStringLiteral("/db/demo/030_demo_firm.sql"));
    if (!demo.open(QIODevice::ReadOnly)) {
      Error = QStringLiteral("no demo firm script");
      return;
    }
    C->ExecScriptSQL(QString::fromUtf8(demo.readAll()), nullptr, true);
    Firm = valueOf(*C, QStringLiteral("select CEG_ID from CEGEK"));
    Year = valueOf(*C, QStringLiteral("select BIZONYLAT_EV from CEGEK"));
    Telephely = valueOf(*C, QStringLiteral("select TELEPHELY_ID from TELEPHELYEK"));
    C->ExecSQL(QStringLiteral("update or insert into NYELVEK (NYELV_ID, MEGNEVEZES) values (1, 'Magyar') matching (NYELV_ID)"));
    C->ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, ADOSZAM) values (900, %1, 'Vevő Kft.', "
                              "'12345676-2-41')").arg(Firm));
    C->ExecSQL(QStringLiteral("insert into PCIMEK (PCIM_ID, PARTNER_ID, IRSZAM, HELYSEG, UTCA) values (900, 900, '1011', "
                              "'Budapest', 'Fő')"));
    C->ExecSQL(QStringLiteral("insert into BIZONYLATSZAMOK (BIZONYLATSZAM_ID, CEG_ID, EV, BIZONYLATTIPUS_ID, KEZDOSORSZAM, "
                              "SORSZAM, SORSZAMHOSSZ, ELOTAG, UTOTAG, FOLYAMATOS, PLD, LEZARVA) values "
                              "(gen_id(GEN_BIZONYLATSZAM_ID, 1), %1, %2, 1, 1, 1, 7, 'B', '%EV%', 0, 1, 0)")
                   .arg(Firm).arg(Year));
    // The history, written and closed inside the database in one go.
    C->ExecScriptSQL(QStringLiteral(
                         "set term ^ ;\n"
                         "create procedure BENCH_SZAMLAK (N integer, CEG integer, EV integer, TH integer) as\n"
                         "declare variable I integer = 0; declare variable ID integer; declare variable L integer;\n"
                         "declare variable SZAM varchar(30); declare variable NAP date;\n"
                         "begin\n"
                         "  while (I < N) do begin\n"
                         "    ID = gen_id(GEN_SZAMLA_ID, 1);\n"
                         "    NAP = dateadd(mod(I, 300) day to cast(EV || '-01-01' as date));\n"
                         "    insert into SZAMLAK (SZAMLA_ID, CEG_ID, EV, SZAMLATIPUS_ID, PENZNEM_ID, PARTNER_ID,\n"
                         "      PARTNERVALTOZAT_ID, PCIM_ID, PCIMVALTOZAT_ID, FIZMOD_ID, SZ_KELTE, SZ_FIZHAT, SZ_TELJIDO,\n"
                         "      FORMATUM_ID, NYELV1_ID, TELEPHELY_ID, TETELTIZEDES) values (:ID, :CEG, :EV, 1, 1, 900, 0,\n"
                         "      900, 0, 2, :NAP, dateadd(8 day to :NAP), :NAP, 1, 1, :TH, 2);\n"
                         "    L = 1;\n"
                         "    while (L <= 5) do begin\n"
                         "      insert into SZAMLATETELEK (SZAMLATETEL_ID, SZAMLA_ID, SAJAT, MEGNEVEZES, AFAKULCS_ID,\n"
                         "        MEEGYS_ID, MENNYISEG, MENNYISEG_ALAP, FOGYAR, SZLA_AR, NETTO, AFA, BRUTTO) values\n"
                         "        (gen_id(GEN_SZAMLATETEL_ID, 1), :ID, 1, 'Tétel', 9, 1, :L, :L, 123.45, 123.45,\n"
                         "        123.45 * :L, 33.33 * :L, 156.78 * :L);\n"
                         "      L = L + 1;\n"
                         "    end\n"
                         "    execute procedure SP_SZAMLALEZAR(:ID, 0) returning_values :SZAM;\n"
                         "    I = I + 1;\n"
                         "  end\n"
                         "end^\n"
                         "set term ; ^\n"),
                     nullptr, true);
    C->ExecSQL(QStringLiteral("execute procedure BENCH_SZAMLAK(:N, :CEG, :EV, :TH)"),
               {QStringLiteral("N"), QStringLiteral("CEG"), QStringLiteral("EV"), QStringLiteral("TH")},
               {zef::Variant(ACount), zef::Variant(Firm), zef::Variant(Year), zef::Variant(Telephely)});
    Executor = std::make_unique<zef::TzefControllerSQLStoreExecutor>(C.get());
    Params.Parameters().Add(QStringLiteral("CURRENT_CEG_ID"), zef::Variant(Firm));
    Store.SetDatabaseController(Executor.get());
    Store.SetCommonParams(&Params);
    Store.LoadBuiltInStatements();
  }

  // The shared settings point at this database while a benchmark runs.
  void Use()
  {
    SetShellSQLStore(&Store);
    TFirmConfig &cfg = TFirmConfig::Instance();
    cfg.CurrentFirmID = Firm;
    cfg.CurrentFirmYear = Year;
    cfg.CurrentFirmCurrencyID = 1;
    cfg.CurrentTelephelyID = Telephely;
    cfg.CurrentTHKozpont = true;
    cfg.FDefaultFIZMOD_ID = 2;
    TAFA::CreateSzamlatipusAfakulcsok();
  }

  static TFullDb &Of(int ACount)
  {
    static std::map<int, std::unique_ptr<TFullDb>> dbs;
    std::unique_ptr<TFullDb> &db = dbs[ACount];
    if (!db)
      db = std::make_unique<TFullDb>(ACount);
    return *db;
  }
};

// A new invoice of the partner with five typed lines, posted and committed as one document
// (header and lines in one transaction, as the edit dialog holds the module's commits back
// until it is saved: a failure leaves nothing of the invoice behind).
void NewInvoiceOfFiveLines(Tdm_SZAMLA &AM)
{
  AM.DeferCommit = true;
  AM.uds_Szamla()->Append();
  AM.uds_Szamla()->FieldByName(QStringLiteral("PARTNER_ID")).SetAsInteger(900);
  AM.PostSzamla(true, true);
  zef::TzefDataSet &t = *AM.uds_TETELEK();
  for (int l = 1; l <= 5; ++l) {
    t.Append();
    t.FieldByName(QStringLiteral("MEGNEVEZES")).SetAsString(QStringLiteral("Tétel %1").arg(l));
    t.FieldByName(QStringLiteral("MENNYISEG")).SetAsCurrency(zef::Currency(l));
    t.FieldByName(QStringLiteral("FOGYAR")).SetAsCurrency(zef::Currency::FromRaw(1234500 + l));
    t.Post();
  }
  AM.DeferCommit = false;
  AM.Commit();
}

// A headless module on the database, answering every question Yes.
std::unique_ptr<Tdm_SZAMLA> HeadlessModule(TFullDb &ADb)
{
  auto m = std::make_unique<Tdm_SZAMLA>(ADb.C.get());
  const zef::TDateTime today = zef::TDateTime::FromQDate(QDate(ADb.Year, 6, 15));
  m->Today = [today] { return today; };
  m->Dialogs.Confirm = [](const QString &) { return true; };
  m->Dialogs.Message = [](const QString &) {};
  m->Print = nullptr;
  m->Open();
  return m;
}

bool Close(benchmark::State &state, Tdm_SZAMLA &AM)
{
  QString info, message;
  const TSzamlaCloseResult r = AM.SzamlaLezar(info, message, nullptr);
  if (r == TSzamlaCloseResult::scrSuccess || r == TSzamlaCloseResult::scrSuccessWarning)
    return true;
  state.SkipWithError(message.toStdString().c_str());
  return false;
}

// The statements and commits of one invoice made and closed through the module, read from
// the connection's trace outside the timing (tracing formats every statement). With
// ORVENA_BENCH_TRACE set the statements are printed too, first lines only.
void CountOneInvoice(benchmark::State &state, TFullDb &ADb, Tdm_SZAMLA &AM)
{
  int statements = 0, commits = 0;
  const bool print = qEnvironmentVariableIsSet("ORVENA_BENCH_TRACE");
  zef::TzefMonitorClientLink link;
  link.IncludeKind(zef::TzefMonitorEventKind::ekConnTransact, true);
  link.OnOutput = [&](const QString &, const QString &AObjName, const QString &AMessage) {
    if (AMessage == QLatin1String("Commit"))
      ++commits;
    else if (!AMessage.startsWith(QLatin1String("StartTransaction")) && !AMessage.startsWith(QLatin1String("Rollback")))
      ++statements;
    if (print)
      std::fprintf(stderr, "  [%s] %s\n", qPrintable(AObjName), qPrintable(AMessage.section(u'\n', 0, 0).left(1000)));
  };
  ADb.C->Connection().Tracing = true;
  link.SetTracing(true);
  NewInvoiceOfFiveLines(AM);
  const bool closed = Close(state, AM);
  link.SetTracing(false);
  ADb.C->Connection().Tracing = false;
  if (closed) {
    state.counters["statements"] = statements;
    state.counters["commits"] = commits;
  }
}

void CreateAndClose(benchmark::State &state)
{
  const int count = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    TFullDb db(0);
    if (!db.Error.isEmpty()) {
      state.SkipWithError(db.Error.toStdString().c_str());
      return;
    }
    db.Use();
    auto m = HeadlessModule(db);
    state.ResumeTiming();
    for (int i = 0; i < count; ++i) {
      NewInvoiceOfFiveLines(*m);
      if (!Close(state, *m))
        break;
    }
    state.PauseTiming();
    CountOneInvoice(state, db, *m);
    m.reset();
    SetShellSQLStore(nullptr);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}

// One invoice of five lines closed through the module (the numbering, the queue row and
// the header re-read) in a database of state.range(0) closed invoices; making the invoice
// is not timed.
void CloseInFullDatabase(benchmark::State &state)
{
  TFullDb &db = TFullDb::Of(int(state.range(0)));
  if (!db.Error.isEmpty()) {
    state.SkipWithError(db.Error.toStdString().c_str());
    return;
  }
  db.Use();
  auto m = HeadlessModule(db);
  for (auto _ : state) {
    state.PauseTiming();
    NewInvoiceOfFiveLines(*m);
    state.ResumeTiming();
    if (!Close(state, *m))
      break;
  }
  CountOneInvoice(state, db, *m);
  m.reset();
  SetShellSQLStore(nullptr);
}

// The same invoice's header and five lines as bare inserts in one transaction, in the same
// database: what closing costs beyond writing the rows.
void BareInsertInFullDatabase(benchmark::State &state)
{
  TFullDb &db = TFullDb::Of(int(state.range(0)));
  if (!db.Error.isEmpty()) {
    state.SkipWithError(db.Error.toStdString().c_str());
    return;
  }
  std::unique_ptr<zef::TzefTransaction> tr =
      db.C->CreateTransaction(QStringLiteral("tr_BARE"), zef::TzefTransactionKind::tkWrite);
  const QString fej = QStringLiteral(
      "insert into SZAMLAK (SZAMLA_ID, CEG_ID, EV, SZAMLATIPUS_ID, PENZNEM_ID, PARTNER_ID, PARTNERVALTOZAT_ID, PCIM_ID, "
      "PCIMVALTOZAT_ID, FIZMOD_ID, SZ_KELTE, SZ_FIZHAT, SZ_TELJIDO, FORMATUM_ID, NYELV1_ID, TELEPHELY_ID, TETELTIZEDES) "
      "values (:ID, :CEG, :EV, 1, 1, 900, 0, 900, 0, 2, current_date, current_date, current_date, 1, 1, :TH, 2)");
  const QString tetel = QStringLiteral(
      "insert into SZAMLATETELEK (SZAMLATETEL_ID, SZAMLA_ID, SAJAT, MEGNEVEZES, AFAKULCS_ID, MEEGYS_ID, MENNYISEG, "
      "MENNYISEG_ALAP, FOGYAR, SZLA_AR, NETTO, AFA, BRUTTO) values (gen_id(GEN_SZAMLATETEL_ID, 1), :ID, 1, 'Tétel', 9, "
      "1, :L, :L, 123.45, 123.45, :NETTO, :AFA, :BRUTTO)");
  for (auto _ : state) {
    db.C->StartTransaction(tr.get());
    const int id = int(db.C->GetNextGeneratorValue(QStringLiteral("GEN_SZAMLA_ID")));
    db.C->ExecSQL(fej, {QStringLiteral("ID"), QStringLiteral("CEG"), QStringLiteral("EV"), QStringLiteral("TH")},
                  {zef::Variant(id), zef::Variant(db.Firm), zef::Variant(db.Year), zef::Variant(db.Telephely)},
                  tr.get(), zef::TzefTransactionEnd::deNone);
    for (int l = 1; l <= 5; ++l)
      db.C->ExecSQL(tetel,
                    {QStringLiteral("ID"), QStringLiteral("L"), QStringLiteral("NETTO"), QStringLiteral("AFA"),
                     QStringLiteral("BRUTTO")},
                    {zef::Variant(id), zef::Variant(l), zef::Variant(zef::Currency::FromRaw(1234500) * zef::Currency(l)),
                     zef::Variant(zef::Currency::FromRaw(333300) * zef::Currency(l)),
                     zef::Variant(zef::Currency::FromRaw(1567800) * zef::Currency(l))},
                    tr.get(), zef::TzefTransactionEnd::deNone);
    db.C->CommitTransaction(tr.get(), true);
  }
}

} // namespace

// Rates and times as the user waits them: wall-clock, not the process's CPU time.
BENCHMARK(CreateAndClose)->Arg(2000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
// The history is made once per count.
BENCHMARK(CloseInFullDatabase)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();
BENCHMARK(BareInsertInFullDatabase)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // The 200,000-invoice history takes long to make: only when asked for.
  if (qEnvironmentVariableIsSet("ORVENA_BENCH_LARGE")) {
    benchmark::RegisterBenchmark("CloseInFullDatabase", CloseInFullDatabase)
        ->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();
    benchmark::RegisterBenchmark("BareInsertInFullDatabase", BareInsertInFullDatabase)
        ->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
