// A bank statement posted at size: every line identified against the firm's partners and
// their bank accounts (SP_PARTNER_FOR_BANKIMPAZON), the partner lines split over their open
// invoices, the rows posted as pre-recorded entries; beside them the bare insert of the
// same entry rows in execute blocks: in one block and transaction, and in one block and
// transaction per document, as the posting commits each document alone.
//
// BANK_BENCH_PHASES set in the environment prints the posting's phases (building the
// entries, their statements, the blocks) and each table's sequential and index reads,
// inserts and updates during the posting and the bare insert to the error output.
//
// By default 1,000 lines against 2,000 partners, 3,000 bank accounts and 500 open
// invoices; the argument --large runs 10,000 lines against 20,000 partners, 30,000
// accounts and 5,000 open invoices; BANK_BENCH_SCALE=N in the environment runs N times the
// default sizes.
#include "bank/bankfeladas.h"
#include "support/testsupport.h"
#include "bank/bankfeladasenv.h"
#include "bank/partnerid.h"
#include "bank/rendezetlendictionary.h"
#include "support/benchfill.h"
#include "support/fbtestdatabase.h"

#include "common/appconfig.h"
#include "common/feladasconfig.h"
#include "common/firmconfig.h"
#include "registers/money/dm_penznemcache.h"
#include "shell/shellsql.h"
#include "zef/database/zefcontrollersqlstoreexecutor.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlcommonparams.h"
#include "zef/database/zefsqlgroupedstore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <benchmark/benchmark.h>
#include <array>
#include <fstream>
#include <map>
#include <memory>

using zef::Variant;

namespace {

// Reads the command line from /proc because the sizes below are set before main receives its
// arguments. The arguments there end in a zero byte, so the searched text includes one, and the
// length 8 is given because a plain C string would stop before it; --larger therefore does not
// match. Where the file cannot be read the result is false.
bool Large()
{
  std::ifstream f("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  return all.find(std::string("--large\0", 8)) != std::string::npos;
}

// BANK_BENCH_SCALE (1 to 10) sets the sizes as a multiple of the default ones.
int Scale()
{
  // The variable reads as 0 when unset or not a number. A value from 1 to 10 wins over --large;
  // otherwise --large gives 10 and its absence 1. So 3 gives 3,000 lines, while 11 falls back as
  // if unset.
  const int s = qEnvironmentVariableIntValue("BANK_BENCH_SCALE");
  return s >= 1 && s <= 10 ? s : Large() ? 10 : 1;
}

// These are initialised in the order written, so kScale must stay first. The ratios matter too:
// the pattern of lines in BuildStatement rests on fewer lines than partners and on kOpen being a
// multiple of five.
const int kScale = Scale();
const int kLines = 1000 * kScale;
const int kPartners = 2000 * kScale;
const int kAccounts = 3000 * kScale;
const int kOpen = 500 * kScale;
constexpr int kLinesPerDocument = 20;

// Answers each read with null and drops writes, so the posting runs without stored posting
// parameters.
class TNoConfigStore : public IFeladasConfigStore
{
public:
  Variant ReadParameters(int) override { return Variant::Null(); }
  Variant ReadArfolyamDiffNaplo(int) override { return Variant::Null(); }
  void WriteParameters(int, const QString &) override {}
};

int ValueOf(zef::TzefDatabaseController &AC, const QString &ASQL)
{
  zef::TzefDataSetPtr ds = AC.ExecSQLResult(ASQL);
  if (ds->IsEmpty())
    return 0;
  ds->First();
  return ds->Fields(0).AsInteger();
}

// Must give the same text as the lpad expression that fills PBANKSZAMLAK: index 7 is
// 11773016-20000007 in both.
QString Giro(int AIndex) { return QStringLiteral("11773016-%1").arg(20000000 + AIndex, 8, 10, QLatin1Char('0')); }

// The demo firm with its partners, accounts, open invoices and a bank journal.
struct TBankDb
{
  // The controller, executor and store refer to one another by pointer, in the order declared
  // here, so each is destroyed before what it uses. ConfigStore is handed to a global cache by
  // address and has to live as long as that cache is used.
  orvena::test::FbTestDatabase Db;
  std::unique_ptr<zef::TzefFirebirdController> C = Db.Connect();
  zef::TzefControllerSQLStoreExecutor Executor{C.get()};
  zef::TzefSQLCommonParams Params;
  zef::TzefSQLGroupedStore Store;
  TNoConfigStore ConfigStore;
  int Firm = 0, Year = 0, Naplo = 0;
  QDate Day;
  QString Error;
  // Identify writes the partners into these rows in place, while the split and the posting work on
  // copies, so the lines stay as one row each for the next benchmark.
  std::vector<TUtalasRow> Statement; // not split
  // Lets BM_BankSplit and BM_BankPost identify the partners themselves when a filter leaves
  // BM_BankIdentify out.
  bool Identified = false;

  TBankDb()
  {
    QFile demo(orvena::test::sourceDir() + QStringLiteral("/db/demo/030_demo_firm.sql"));
    if (!demo.open(QIODevice::ReadOnly)) {
      Error = QStringLiteral("no demo firm script");
      return;
    }
    C->ExecScriptSQL(QString::fromUtf8(demo.readAll()), nullptr, true);
    Firm = ValueOf(*C, QStringLiteral("select CEG_ID from CEGEK"));
    Year = ValueOf(*C, QStringLiteral("select first 1 UZLETIEV_ID from UZLETIEVEK"));
    Day = C->ExecSQLResult(QStringLiteral("select KEZDETE from UZLETIEVEK where UZLETIEV_ID = %1").arg(Year))
              ->Fields(0)
              .AsDateTime()
              .ToQDate()
              .addDays(30);
    Params.Parameters().Add(QStringLiteral("CURRENT_CEG_ID"), Variant(Firm));
    Store.SetDatabaseController(&Executor);
    Store.SetCommonParams(&Params);
    Store.LoadBuiltInStatements();
    SetShellSQLStore(&Store);
    TFirmConfig::Instance().CurrentFirmID = Firm;
    TFirmConfig::Instance().CurrentTelephelyID = ValueOf(*C, QStringLiteral("select first 1 TELEPHELY_ID from TELEPHELYEK"));
    TAppconfig::Instance().CurrentUserID = 1;
    TFeladasConfigCache::Instance().SetStore(&ConfigStore);
    Tdm_PENZNEMCACHE::SetCache(std::make_unique<Tdm_PENZNEMCACHE>(C.get(), &Params, nullptr));
    // Whatever accounts the scripts made are replaced by a small set that holds the ones used
    // below: 384, 311, 911 and 5. The text null goes into the statement unquoted and so becomes an
    // SQL null.
    C->ExecSQL(QStringLiteral("delete from SZAMLATUKROK"));
    for (const auto &[szam, tipus] : {std::pair{"311", "1"}, {"454", "2"}, {"384", "3"}, {"911", "null"}, {"5", "null"}})
      C->ExecSQL(QStringLiteral("insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, JELLEG, "
                                "TIPUS, MEGNEVEZES_HU) values (gen_id(GEN_SZAMLATUKOR_ID, 1), %1, %2, '%3', 1, %4, '%3')")
                     .arg(Firm)
                     .arg(Year)
                     .arg(QString::fromLatin1(szam), QString::fromLatin1(tipus)));
    Naplo = int(C->GetNextGeneratorValue(QStringLiteral("GEN_NAPLO_ID")));
    C->ExecSQL(QStringLiteral("insert into NAPLOK (NAPLO_ID, CEG_ID, UZLETIEV_ID, NAPLOTIPUS_ID, MEGNEVEZES) values (%1, %2, "
                              "%3, 5, 'BANK')")
                   .arg(Naplo)
                   .arg(Firm)
                   .arg(Year));
    C->ExecSQL(QStringLiteral("insert into LOGINLOGS (USER_ID, LOGIN_TIME, CONNECTION_ID) values (1, current_timestamp, "
                              "current_connection)"));
    // With their codes given, as an imported register has them.
    orvena::bench::FillRows(*C, kPartners,
                            QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, PARTNERKOD, NEV, EMAIL) values (100000 + :i, "
                                           "%1, 100000 + :i, 'Partner ' || :i, 'p' || :i || '@pelda.hu');")
                                .arg(Firm));
    // There are one and a half accounts per partner, so the remainder wraps: accounts 1 and 2001
    // both belong to partner 100001 at the default size.
    orvena::bench::FillRows(*C, kAccounts,
                            QStringLiteral("insert into PBANKSZAMLAK (PBANKSZAMLA_ID, PARTNER_ID, BANKSZAMLASZAM_GIRO) values "
                                           "(200000 + :i, 100000 + mod(:i, %1), '11773016-' || lpad(20000000 + :i, 8, '0'));")
                                .arg(kPartners));
    // An open invoice of 10 000 for the first kOpen partners of the accounts.
    orvena::bench::FillRows(
        *C, kOpen,
        QStringLiteral("k = gen_id(GEN_KONYVELES_ID, 1); c = gen_id(GEN_KONYVELESTETELCSOPORT_ID, 1); "
                       "g = gen_id(GEN_KTETELGAZDESEMCSOPORT_ID, 1); "
                       "insert into KONYVELESEK (KONYVELES_ID, CEG_ID, UZLETIEV_ID, ELOROGZITES, NAPLO_ID, KONYVELESDATUMA, "
                       "BIZONYLATSZAM, UTOLSOMODUSER_ID, UTOLSOMODTIME) values (:k, %1, %2, 1, %3, current_date, "
                       "'V-' || :i, 1, current_timestamp); "
                       "insert into KONYVELESTETELCSOPORTOK (KONYVELESTETELCSOPORT_ID, KONYVELES_ID, TELEPHELY_ID, FSZJELLEG, "
                       "AFATIPUS, PARTNER_ID, SZAMLASZAM, SZ_KELTE, BASEPENZNEM_ID, KONYVELPENZNEM_ID, KEREKITES_HUF, "
                       "KEREKITES_BASE, KEREKITES_KONYVEL) values (:c, :k, %4, 1, 1, 100000 + :i, 'SZ-' || :i, current_date, "
                       "1, 1, 0, 0, 0); "
                       "insert into KTETELGAZDESEMCSOPORTOK (KTETELGAZDESEMCSOPORT_ID, KONYVELESTETELCSOPORT_ID, "
                       "CSOP_MEGNEVEZES) values (:g, :c, 'Számla'); "
                       "insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, K_FKVSZ, "
                       "OSSZEG_KONYVEL, OSSZEG_BASE) values (gen_id(GEN_KONYVELESTETEL_ID, 1), :g, '311', '911', 10000, "
                       "10000);")
            .arg(Firm)
            .arg(Year)
            .arg(Naplo)
            .arg(TFirmConfig::Instance().CurrentTelephelyID),
        QStringLiteral("declare k integer; declare c integer; declare g integer;"));
    BuildStatement();
  }

  // Lines: a payment from a known account naming its invoice (60 %), a partner found by
  // its name (20 %), a fee without partner (20 %).
  void BuildStatement()
  {
    Statement.reserve(size_t(kLines));
    for (int i = 0; i < kLines; ++i) {
      TUtalasRow r;
      r.SORSZAM = i + 1;
      r.ERTEKNAP = Day;
      r.BANK_DEVIZANEM = r.KIEGY_DEVIZANEM = QStringLiteral("HUF");
      r.BIZONYLATSZAM = QStringLiteral("BK-%1").arg(i / kLinesPerDocument);
      const int kind = i % 5;
      // kOpen is a multiple of five, so an invoice always meets the same kind of line, and with
      // twice as many lines as invoices a paid one is named twice: by default i = 5 and 505 both
      // pay 10,000 for SZ-5, while 6 and 506 pay 4,000 each for SZ-6.
      const int p = i % kOpen;
      if (kind < 3) {
        r.TIPUS = 1;
        r.BANK_OSSZEG = zef::Currency(kind == 0 ? 10000 : 4000);
        r.BANKSZAMLA = Giro(p);
        r.NEV = QStringLiteral("PARTNER %1 KFT").arg(p);
        r.KOZLEMENY = QStringLiteral("SZ-%1").arg(p);
        r.KOTESSZAM = r.KOZLEMENY;
      } else if (kind == 3) {
        r.TIPUS = 1;
        r.BANK_OSSZEG = zef::Currency(2500);
        // Counts down from the last partners: i = 3 gives Partner 1996 and i = 998 Partner 1001 by
        // default. That keeps clear of the first kOpen partners, to whom the open invoices belong.
        r.NEV = QStringLiteral("Partner %1").arg(kPartners - 1 - (i % kPartners));
        r.KOZLEMENY = QStringLiteral("Előleg");
      } else {
        r.TIPUS = 3;
        r.BANK_OSSZEG = zef::Currency(-150);
        r.KOZLEMENY = QStringLiteral("Számlavezetési díj");
      }
      // The counterpart amount is kept without sign, so the fee of -150 has 150 here; the sign
      // still reaches GetFkvszSide through BANK_OSSZEG.
      r.KIEGY_OSSZEG = r.BANK_OSSZEG < zef::Currency() ? -r.BANK_OSSZEG : r.BANK_OSSZEG;
      // The flag tells the bank's side from the counterpart's: 384 goes on the first, and 5 for a
      // fee or 311 for a payment on the second.
      r.Fkvsz(GetFkvszSide(true, r.BANK_OSSZEG)) = QStringLiteral("384");
      r.Fkvsz(GetFkvszSide(false, r.BANK_OSSZEG)) = r.TIPUS == 3 ? QStringLiteral("5") : QStringLiteral("311");
      Statement.push_back(std::move(r));
    }
  }

  static TBankDb &Instance()
  {
    static TBankDb db;
    return db;
  }
};

// The partners of every line, as the wizard finds them; the number found.
int Identify(TBankDb &ADb)
{
  TBankPartnerIdentifier id(ADb.C.get(), ADb.Firm);
  int found = 0;
  for (TUtalasRow &r : ADb.Statement) {
    // Fees have no partner to find, so found can reach at most four fifths of the lines, 800 of
    // 1,000.
    if (r.TIPUS == 3)
      continue;
    TPartnerID p;
    if (id.FindPartner(r.NEV, r.EMAIL, r.BANKSZAMLA, r.KOZLEMENY, p)) {
      ++found;
      // Only a match is written; a row without one keeps its earlier values, and a repeated pass
      // overwrites the same fields.
      r.PARTNER_ID = r.LOOK_ID = p.PARTNER_ID.AsInteger();
      r.LOOK_TIPUS = p.TIPUS;
      r.LOOK_TOID = p.TO_ID.AsInteger();
    }
  }
  ADb.Identified = true;
  return found;
}

void BM_BankIdentify(benchmark::State &AState)
{
  TBankDb &db = TBankDb::Instance();
  if (!db.Error.isEmpty()) {
    AState.SkipWithError(db.Error.toUtf8().constData());
    return;
  }
  int found = 0;
  for (auto _ : AState)
    found = Identify(db);
  AState.counters["lines"] = double(kLines);
  AState.counters["found"] = double(found);
  AState.counters["partners"] = double(kPartners);
  AState.counters["accounts"] = double(kAccounts);
}

void BM_BankSplit(benchmark::State &AState)
{
  TBankDb &db = TBankDb::Instance();
  if (!db.Identified)
    Identify(db);
  size_t rows = 0;
  for (auto _ : AState) {
    // SplitByOpenItems works on the vector it is given, so each pass starts from an unsplit copy;
    // the copying is timed with it. The rows counter is read after the split and can differ from
    // the line count.
    std::vector<TUtalasRow> work = db.Statement;
    TBankFeladasDBEnv env(*db.C, db.Firm);
    SplitByOpenItems(work, env);
    rows = work.size();
    benchmark::DoNotOptimize(work.data());
  }
  AState.counters["rows"] = double(rows);
  AState.counters["open_items"] = double(kOpen);
}

// The attachment's reads and writes per table (sequential reads, index reads, inserts,
// updates) since it was made, for BANK_BENCH_PHASES.
std::map<QString, std::array<qint64, 4>> TableStats(zef::TzefDatabaseController &AC)
{
  std::map<QString, std::array<qint64, 4>> m;
  // Firebird's monitoring tables keep running totals, so one reading says little alone and
  // PrintTableStats subtracts two. The join through the statistics IDs is limited to this
  // connection, which leaves out the work of others. Names are trimmed because padding would end
  // up in the map keys.
  zef::TzefDataSetPtr ds = AC.ExecSQLResult(QStringLiteral(
      "select trim(T.MON$TABLE_NAME), R.MON$RECORD_SEQ_READS, R.MON$RECORD_IDX_READS, R.MON$RECORD_INSERTS, "
      "R.MON$RECORD_UPDATES from MON$TABLE_STATS T join MON$RECORD_STATS R on R.MON$STAT_ID = T.MON$RECORD_STAT_ID "
      "join MON$ATTACHMENTS A on A.MON$STAT_ID = T.MON$STAT_ID where A.MON$ATTACHMENT_ID = current_connection"));
  for (ds->First(); !ds->Eof(); ds->Next())
    m[ds->Fields(0).AsString()] = {ds->Fields(1).AsLargeInt(), ds->Fields(2).AsLargeInt(), ds->Fields(3).AsLargeInt(),
                                   ds->Fields(4).AsLargeInt()};
  return m;
}

void PrintTableStats(const std::map<QString, std::array<qint64, 4>> &ABefore,
                     const std::map<QString, std::array<qint64, 4>> &AAfter)
{
  for (const auto &[table, v] : AAfter) {
    // A table missing from ABefore counts from zero. With 120 index reads before and 150 after, 30
    // is printed; a table whose four differences add up to zero is left out.
    std::array<qint64, 4> d = v;
    if (auto it = ABefore.find(table); it != ABefore.end())
      for (size_t i = 0; i < 4; ++i)
        d[i] -= it->second[i];
    if (d[0] + d[1] + d[2] + d[3] > 0)
      fprintf(stderr, "  %-32s seq %10lld idx %10lld ins %8lld upd %8lld\n", qPrintable(table), d[0], d[1], d[2], d[3]);
  }
}

// The prefix BK- marks the documents of the benchmarks, while the open invoices begin with V-, so
// this delete does not select them and the next pass can settle them again.
void RemovePosted(TBankDb &ADb)
{
  ADb.C->ExecSQL(QStringLiteral("delete from KONYVELESEK where BIZONYLATSZAM starting with 'BK-'"));
}

void BM_BankPost(benchmark::State &AState)
{
  TBankDb &db = TBankDb::Instance();
  if (!db.Identified)
    Identify(db);
  // The split is done once and outside the timing, so the loop measures the posting alone. The
  // posting gets the address of this vector, which must therefore outlive each TBankFeladas.
  std::vector<TUtalasRow> work = db.Statement;
  {
    TBankFeladasDBEnv env(*db.C, db.Firm);
    SplitByOpenItems(work, env);
  }
  int logged = 0;
  for (auto _ : AState) {
    // A new object for each pass starts with its own log, and so the posted counter reflects the
    // last pass rather than a sum.
    TBankFeladas p(db.C.get());
    p.SetUzletievID(db.Year);
    p.SetNaploID(db.Naplo);
    p.DataSet = &work;
    p.Penzforgalmi = [] { return false; };
    p.FajlHash = QStringLiteral("BENCH");
    p.Kivonatszam = QStringLiteral("BK");
    // Calls the three steps one by one in place of Execute to time each. The statistics queries
    // and the printing are not paused, so the benchmark's own time is longer in this mode.
    if (qEnvironmentVariableIsSet("BANK_BENCH_PHASES")) {
      const auto before = TableStats(*db.C);
      QElapsedTimer t;
      t.start();
      p.LoadToKonyvelesCollection({});
      const qint64 a = t.restart();
      p.MakeInsertSQLs({});
      const qint64 b = t.restart();
      p.ExecuteSQLBlocks({}, 1);
      const QStringList &blocks = p.ExecutedBlocks();
      // The set drops repeated texts: 50 blocks with 50 distinct texts means that no block text
      // was used twice.
      const QSet<QString> texts(blocks.begin(), blocks.end());
      fprintf(stderr, "load %lld ms, statements %lld ms, blocks %lld ms (%lld blocks, %lld distinct texts)\n", a, b,
              t.elapsed(), qint64(blocks.size()), qint64(texts.size()));
      PrintTableStats(before, TableStats(*db.C));
    } else
      p.Execute();
    logged = p.Log().CountOf(TLogStatus::lsProcessed);
    if (qEnvironmentVariableIsSet("BANK_BENCH_PHASES") && logged < int(work.size())) {
      zef::TzefMemTable &l = p.Log().DataSet();
      for (l.First(); !l.Eof(); l.Next())
        if (l.FieldByName(QStringLiteral("STATUS")).AsInteger() != int(TLogStatus::lsProcessed)) {
          fprintf(stderr, "not posted: %s %s\n", qPrintable(l.FieldByName(QStringLiteral("UNIQUE_ID")).AsString()),
                  qPrintable(l.FieldByName(QStringLiteral("INFO")).AsString()));
          break;
        }
    }
    // Without the removal the next pass would post on top of the entries of the last one. It
    // stands between pause and resume, so the deletion is not measured.
    AState.PauseTiming();
    RemovePosted(db);
    AState.ResumeTiming();
  }
  AState.counters["rows"] = double(work.size());
  AState.counters["posted"] = double(logged);
}

// The bare insert's loop body for lines AFirst + :i: as many entries, item groups, event
// groups and lines, settlements of the same open invoices as the posting writes.
QString BareInsertBody(const TBankDb &ADb, int AFirst)
{
  // A new entry is made only when n is a multiple of 20, and k keeps its number for the lines that
  // follow: n = 40 opens BK-2, and 41 to 59 join it, since the integer division gives 2 for them
  // all. The remainder by kOpen picks partner and invoice as BuildStatement does, so by default n
  // = 505 refers to SZ-5.
  return QStringLiteral("n = :i + %7; if (mod(n, %5) = 0) then begin k = gen_id(GEN_KONYVELES_ID, 1); "
                        "insert into KONYVELESEK (KONYVELES_ID, CEG_ID, UZLETIEV_ID, ELOROGZITES, NAPLO_ID, KONYVELESDATUMA, "
                        "BIZONYLATSZAM, UTOLSOMODUSER_ID, UTOLSOMODTIME) values (:k, %1, %2, 1, %3, current_date, "
                        "'BK-' || (:n / %5), 1, current_timestamp); end "
                        "c = gen_id(GEN_KONYVELESTETELCSOPORT_ID, 1); g = gen_id(GEN_KTETELGAZDESEMCSOPORT_ID, 1); "
                        "insert into KONYVELESTETELCSOPORTOK (KONYVELESTETELCSOPORT_ID, KONYVELES_ID, TELEPHELY_ID, FSZJELLEG, "
                        "AFATIPUS, PARTNER_ID, KOTESSZAM, SZ_KELTE, BASEPENZNEM_ID, KONYVELPENZNEM_ID, KEREKITES_HUF, "
                        "KEREKITES_BASE, KEREKITES_KONYVEL) values (:c, :k, %4, 1, 20, 100000 + mod(:n, %6), 'SZ-' || mod(:n, %6), "
                        "current_date, 1, 1, 0, 0, 0); "
                        "insert into KTETELGAZDESEMCSOPORTOK (KTETELGAZDESEMCSOPORT_ID, KONYVELESTETELCSOPORT_ID, "
                        "CSOP_MEGNEVEZES) values (:g, :c, 'Banki tétel'); "
                        "insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, K_FKVSZ, "
                        "OSSZEG_KONYVEL, OSSZEG_BASE) values (gen_id(GEN_KONYVELESTETEL_ID, 1), :g, '384', '311', 4000, 4000);")
      .arg(ADb.Firm)
      .arg(ADb.Year)
      .arg(ADb.Naplo)
      .arg(TFirmConfig::Instance().CurrentTelephelyID)
      .arg(kLinesPerDocument)
      .arg(kOpen)
      .arg(AFirst);
}

const QString kBareInsertVariables = QStringLiteral("declare n integer; declare k integer; declare c integer; declare g integer;");

// The bare insert in one execute block and one transaction (ADocumentWise false), or one
// block and one transaction per document of kLinesPerDocument lines, as the posting commits
// each document alone.
void BareInsert(benchmark::State &AState, bool ADocumentWise)
{
  TBankDb &db = TBankDb::Instance();
  const int rows = int(db.Statement.size());
  for (auto _ : AState) {
    const bool phases = qEnvironmentVariableIsSet("BANK_BENCH_PHASES");
    // Read inside the timing, so only when the phases were asked for; otherwise an empty map
    // stands in.
    const auto before = phases ? TableStats(*db.C) : std::map<QString, std::array<qint64, 4>>();
    // By documents, 1,000 lines make 50 calls. The minimum shortens the last one when the lines do
    // not divide evenly: 45 would go as 20, 20 and 5. Each first is a multiple of 20, in step with
    // the document bounds of the body.
    if (ADocumentWise)
      for (int first = 0; first < rows; first += kLinesPerDocument)
        orvena::bench::FillRows(*db.C, std::min(kLinesPerDocument, rows - first), BareInsertBody(db, first),
                                kBareInsertVariables);
    else
      orvena::bench::FillRows(*db.C, rows, BareInsertBody(db, 0), kBareInsertVariables);
    AState.PauseTiming();
    if (phases) {
      fprintf(stderr, "bare insert%s:\n", ADocumentWise ? " by documents" : "");
      PrintTableStats(before, TableStats(*db.C));
    }
    RemovePosted(db);
    AState.ResumeTiming();
  }
  AState.counters["rows"] = double(rows);
}

void BM_BankBareInsert(benchmark::State &AState) { BareInsert(AState, false); }
void BM_BankBareInsertByDocuments(benchmark::State &AState) { BareInsert(AState, true); }

} // namespace

// Benchmarks run in the order registered, so without a filter this one builds the database and
// sets Identified for those below.
BENCHMARK(BM_BankIdentify)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BankSplit)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BankPost)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BankBareInsert)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BankBareInsertByDocuments)->Unit(benchmark::kMillisecond)->Iterations(2);
