// The trial balance and the year closing of one firm-year that holds state.range(0) ledger
// lines (an opening and a closing line per account, the rest turnover in entries of four
// lines over 400 accounts), each beside the raw GROUP BY of the same lines. The default
// size, 100,000 lines, runs in about a minute; the argument --large runs 1,000,000.
#include "ledger/dm_zaras.h"
#include "ledger/konyvelesegyenleg.h"
#include "ledgerbenchdb.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using orvena::bench::ValueOf;

// A firm with two business years: the first is filled with ledger lines and the second stands
// ready to receive the opening entry. The constructor builds the chart, the journals and the
// lines, then stores the closing's settings in the year's row. Engine gives each benchmark a
// closing engine set up for this data.
struct TYearDb : orvena::bench::TLedgerBenchDb
{
  // Keys of the following year and of the three journals. Vegyes and Zaro belong to the year being
  // closed, Nyito to the following one.
  int NextYear = 0, Vegyes = 0, Zaro = 0, Nyito = 0;
  // First and last day of the year being closed; the dates of the lines are counted from the
  // first.
  QDate Kezdete, Vege;

  explicit TYearDb(int ALines)
  {
    if (!Error.isEmpty())
      return;
    // Read before the following year is inserted. The query names no year and no order, so with
    // two rows it could return either.
    zef::TzefDataSetPtr y = C->ExecSQLResult(QStringLiteral("select KEZDETE, VEGE from UZLETIEVEK"));
    y->First();
    Kezdete = y->Fields(0).Value().AsDateTime().ToQDate();
    Vege = y->Fields(1).Value().AsDateTime().ToQDate();
    // The new year starts the day after the old one ends and finishes one year after that end: an
    // old end of 31 December gives 1 January to the next 31 December.
    C->ExecSQL(QStringLiteral("insert into UZLETIEVEK (UZLETIEV_ID, CEG_ID, MEGNEVEZES, KEZDETE, VEGE) select "
                              "gen_id(GEN_UZLETIEV_ID, 1), CEG_ID, 'Köv', dateadd(1 day to VEGE), dateadd(1 year to VEGE) "
                              "from UZLETIEVEK"));
    // The generator has just handed out the highest key, so the maximum is the new year.
    NextYear = ValueOf(*C, QStringLiteral("select max(UZLETIEV_ID) from UZLETIEVEK"));
    // The procedure below inserts its own chart, 404 accounts for each of the two years, so the
    // existing accounts are removed first.
    C->ExecSQL(QStringLiteral("delete from SZAMLATUKROK"));
    Vegyes = AddNaplo(Year, 0, QStringLiteral("VEGYES"));
    Zaro = AddNaplo(Year, 4, QStringLiteral("ZÁRÓ"));
    // The opening journal is created in the following year, where the closing's opening entry is
    // booked.
    Nyito = AddNaplo(NextYear, 3, QStringLiteral("NYITÓ"));
    C->ExecScriptSQL(
        QStringLiteral(
            "set term ^ ;\n"
            "create procedure BENCH_EV (N integer, CEG integer, EV integer, KOV integer, TH integer, NP integer,\n"
            "  ZN integer, K date) as\n"
            "declare variable I integer = 0; declare variable A integer; declare variable ID integer;\n"
            "declare variable CS integer; declare variable G integer; declare variable S varchar(15);\n"
            "begin\n"
            "  /* The chart of both years: 100 accounts each of assets (3), liabilities (45), costs (5) and revenue (9). */\n"
            "  while (I < 100) do begin\n"
            "    for select F from (select '3' || lpad(:I, 3, '0') as F from rdb$database union all select '45' || lpad(:I, 3, '0')\n"
            "      from rdb$database union all select '5' || lpad(:I, 3, '0') from rdb$database union all\n"
            "      select '9' || lpad(:I, 3, '0') from rdb$database) into :S do begin\n"
            "      insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, JELLEG, MEGNEVEZES_HU)\n"
            "        values (gen_id(GEN_SZAMLATUKOR_ID, 1), :CEG, :EV, :S, 1, 'Számla ' || :S);\n"
            "      insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, JELLEG, MEGNEVEZES_HU)\n"
            "        values (gen_id(GEN_SZAMLATUKOR_ID, 1), :CEG, :KOV, :S, 1, 'Számla ' || :S);\n"
            "    end\n"
            "    I = I + 1;\n"
            "  end\n"
            "  for select F from (select '419' as F from rdb$database union all select '491' from rdb$database union all\n"
            "    select '492' from rdb$database union all select '493' from rdb$database) into :S do begin\n"
            "    insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, JELLEG, MEGNEVEZES_HU)\n"
            "      values (gen_id(GEN_SZAMLATUKOR_ID, 1), :CEG, :EV, :S, 1, 'Számla ' || :S);\n"
            "    insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, JELLEG, MEGNEVEZES_HU)\n"
            "      values (gen_id(GEN_SZAMLATUKOR_ID, 1), :CEG, :KOV, :S, 1, 'Számla ' || :S);\n"
            "  end\n"
            "  /* The opening: one line per asset and liability account against 491. */\n"
            "  ID = gen_id(GEN_KONYVELES_ID, 1); CS = gen_id(GEN_KONYVELESTETELCSOPORT_ID, 1);\n"
            "  insert into KONYVELESEK (KONYVELES_ID, CEG_ID, UZLETIEV_ID, ELOROGZITES, NAPLO_ID, NAPLOSORSZAM,\n"
            "    UTOLSOMODUSER_ID, UTOLSOMODTIME) values (:ID, :CEG, :EV, 0, :NP, 1, 1, current_timestamp);\n"
            "  insert into KONYVELESTETELCSOPORTOK (KONYVELESTETELCSOPORT_ID, KONYVELES_ID, TELEPHELY_ID, FSZJELLEG, EFTDATUM,\n"
            "    SZ_KELTE, BASEPENZNEM_ID, KONYVELPENZNEM_ID, KEREKITES_HUF, KEREKITES_BASE, KEREKITES_KONYVEL)\n"
            "    values (:CS, :ID, :TH, 3, :K, :K, 1, 1, 0, 0, 0);\n"
            "  I = 0;\n"
            "  while (I < 100) do begin\n"
            "    G = gen_id(GEN_KTETELGAZDESEMCSOPORT_ID, 1);\n"
            "    insert into KTETELGAZDESEMCSOPORTOK (KTETELGAZDESEMCSOPORT_ID, KONYVELESTETELCSOPORT_ID) values (:G, :CS);\n"
            "    insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, K_FKVSZ, OSSZEG_KONYVEL,\n"
            "      OSSZEG_BASE) values (gen_id(GEN_KONYVELESTETEL_ID, 1), :G, '3' || lpad(:I, 3, '0'), '491', 100000, 100000);\n"
            "    insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, K_FKVSZ, OSSZEG_KONYVEL,\n"
            "      OSSZEG_BASE) values (gen_id(GEN_KONYVELESTETEL_ID, 1), :G, '491', '45' || lpad(:I, 3, '0'), 100000, 100000);\n"
            "    I = I + 1;\n"
            "  end\n"
            "  /* The turnover: entries of four lines. */\n"
            "  I = 0;\n"
            "  while (I < N) do begin\n"
            "    A = mod(I, 100);\n"
            "    ID = gen_id(GEN_KONYVELES_ID, 1); CS = gen_id(GEN_KONYVELESTETELCSOPORT_ID, 1);\n"
            "    G = gen_id(GEN_KTETELGAZDESEMCSOPORT_ID, 1);\n"
            "    insert into KONYVELESEK (KONYVELES_ID, CEG_ID, UZLETIEV_ID, ELOROGZITES, NAPLO_ID, NAPLOSORSZAM,\n"
            "      UTOLSOMODUSER_ID, UTOLSOMODTIME) values (:ID, :CEG, :EV, 0, :NP, :I + 2, 1, current_timestamp);\n"
            "    insert into KONYVELESTETELCSOPORTOK (KONYVELESTETELCSOPORT_ID, KONYVELES_ID, TELEPHELY_ID, FSZJELLEG, EFTDATUM,\n"
            "      SZ_KELTE, BASEPENZNEM_ID, KONYVELPENZNEM_ID, KEREKITES_HUF, KEREKITES_BASE, KEREKITES_KONYVEL)\n"
            "      values (:CS, :ID, :TH, 3, dateadd(mod(:I, 300) day to :K), :K, 1, 1, 0, 0, 0);\n"
            "    insert into KTETELGAZDESEMCSOPORTOK (KTETELGAZDESEMCSOPORT_ID, KONYVELESTETELCSOPORT_ID) values (:G, :CS);\n"
            "    insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, K_FKVSZ, OSSZEG_KONYVEL,\n"
            "      OSSZEG_BASE) values (gen_id(GEN_KONYVELESTETEL_ID, 1), :G, '5' || lpad(:A, 3, '0'), '45' || lpad(:A, 3, '0'), 700, 700);\n"
            "    insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, K_FKVSZ, OSSZEG_KONYVEL,\n"
            "      OSSZEG_BASE) values (gen_id(GEN_KONYVELESTETEL_ID, 1), :G, '3' || lpad(:A, 3, '0'), '9' || lpad(:A, 3, '0'), 1000, 1000);\n"
            "    insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, K_FKVSZ, OSSZEG_KONYVEL,\n"
            "      OSSZEG_BASE) values (gen_id(GEN_KONYVELESTETEL_ID, 1), :G, '3' || lpad(mod(:A + 1, 100), 3, '0'),\n"
            "      '3' || lpad(:A, 3, '0'), 300, 300);\n"
            "    insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, K_FKVSZ, OSSZEG_KONYVEL,\n"
            "      OSSZEG_BASE) values (gen_id(GEN_KONYVELESTETEL_ID, 1), :G, '45' || lpad(:A, 3, '0'), '3' || lpad(:A, 3, '0'), 500, 500);\n"
            "    I = I + 1;\n"
            "  end\n"
            "  /* A closing of the previous period on the closing account: one line per asset account. */\n"
            "  ID = gen_id(GEN_KONYVELES_ID, 1); CS = gen_id(GEN_KONYVELESTETELCSOPORT_ID, 1);\n"
            "  insert into KONYVELESEK (KONYVELES_ID, CEG_ID, UZLETIEV_ID, ELOROGZITES, NAPLO_ID, NAPLOSORSZAM,\n"
            "    UTOLSOMODUSER_ID, UTOLSOMODTIME, TOROLT) values (:ID, :CEG, :EV, 0, :ZN, 1, 1, current_timestamp, 0);\n"
            "  insert into KONYVELESTETELCSOPORTOK (KONYVELESTETELCSOPORT_ID, KONYVELES_ID, TELEPHELY_ID, FSZJELLEG, EFTDATUM,\n"
            "    SZ_KELTE, BASEPENZNEM_ID, KONYVELPENZNEM_ID, KEREKITES_HUF, KEREKITES_BASE, KEREKITES_KONYVEL)\n"
            "    values (:CS, :ID, :TH, 3, :K, :K, 1, 1, 0, 0, 0);\n"
            "  I = 0;\n"
            "  while (I < 100) do begin\n"
            "    G = gen_id(GEN_KTETELGAZDESEMCSOPORT_ID, 1);\n"
            "    insert into KTETELGAZDESEMCSOPORTOK (KTETELGAZDESEMCSOPORT_ID, KONYVELESTETELCSOPORT_ID) values (:G, :CS);\n"
            "    insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, K_FKVSZ, OSSZEG_KONYVEL,\n"
            "      OSSZEG_BASE) values (gen_id(GEN_KONYVELESTETEL_ID, 1), :G, '492', '3' || lpad(:I, 3, '0'), 1, 1);\n"
            "    insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, K_FKVSZ, OSSZEG_KONYVEL,\n"
            "      OSSZEG_BASE) values (gen_id(GEN_KONYVELESTETEL_ID, 1), :G, '3' || lpad(:I, 3, '0'), '492', 1, 1);\n"
            "    I = I + 1;\n"
            "  end\n"
            "end^\n"
            "set term ; ^\n"),
        nullptr, true);
    // The 400 fixed lines are taken off before dividing: 100,000 lines give 24,900 turnover
    // entries, and 99,600 + 400 is 100,000 again. A remainder is dropped, so 1003 would give 150
    // entries and 1000 lines. At 400 or below there is no turnover at all.
    C->ExecSQL(QStringLiteral("execute procedure BENCH_EV(:N, :CEG, :EV, :KOV, :TH, :NP, :ZN, :K)"),
               {QStringLiteral("N"), QStringLiteral("CEG"), QStringLiteral("EV"), QStringLiteral("KOV"),
                QStringLiteral("TH"), QStringLiteral("NP"), QStringLiteral("ZN"), QStringLiteral("K")},
               {zef::Variant((ALines - 400) / 4), zef::Variant(Firm), zef::Variant(Year), zef::Variant(NextYear),
                zef::Variant(Telephely), zef::Variant(Vegyes), zef::Variant(Zaro),
                zef::Variant(zef::TDateTime::FromQDate(Kezdete))});
    // Firebird does not refresh the selectivity of an index as rows are inserted. The optimiser
    // would plan with figures from before the load, so both account indexes are recalculated once
    // the lines are in.
    C->ExecSQL(QStringLiteral("set statistics index IDX_KONYVELESTETELEK_T"));
    C->ExecSQL(QStringLiteral("set statistics index IDX_KONYVELESTETELEK_K"));

    TFeladasConfig cfg;
    // A reference into cfg, so the values set through it are part of what SaveToXml writes.
    TZarasConfig &z = *cfg.ZarasConfig;
    z.OsszevezetesNaploID = Vegyes;
    // The four account numbers in these settings, 493, 419, 492 and 491, are the ones the
    // procedure adds to the chart besides the 400 numbered accounts. A change here needs the same
    // change there.
    z.EredmenySzamlakFksz = QStringLiteral("493");
    z.EredmenySzamlakNaploID = Zaro;
    z.AdozottEredmenyFksz = QStringLiteral("419");
    z.AdozottEredmenyNaploID = Zaro;
    z.ZarasFksz = QStringLiteral("492");
    z.ZarasNaploID = Zaro;
    z.NyitasFksz = QStringLiteral("491");
    // This is the one journal here that lies in the following year; the other settings point to
    // journals of the year being closed.
    z.NyitasNaploID = Nyito;
    // The settings are saved on the row of the year being closed, the same year for which Engine
    // loads its configuration.
    C->ExecSQL(QStringLiteral("update UZLETIEVEK set PARAMETERS = :P where UZLETIEV_ID = :ID"),
               {QStringLiteral("P"), QStringLiteral("ID")}, {zef::Variant(cfg.SaveToXml()), zef::Variant(Year)});
  }

  // Makes a new engine on the fixture's connection. The caller owns the engine, but it works
  // through a plain pointer to the connection and so must not outlive the fixture.
  std::unique_ptr<Tdm_Zaras> Engine()
  {
    auto z = std::make_unique<Tdm_Zaras>(C.get());
    z->CegID = Firm;
    z->TelephelyID = Telephely;
    // The configuration is loaded here once, so the benchmarks that call Engine before their loop
    // do not time it.
    z->Config().Load(Year, *z->ConfigStore);
    return z;
  }
};

// All four benchmarks ask for the same number of lines and so work on one database. What one of
// them leaves behind is seen by the next.
TYearDb &YearOf(int ALines) { return orvena::bench::Cached<TYearDb>(ALines); }

// The closing's trial balance: every chart account's debit, credit and balance over the
// year's final lines, leaving out the event groups of earlier closings. It counts two
// groups fewer than the raw GROUP BY: the opening account 491 nets to zero and the
// closing account 492 is touched only by the previous closing's groups.
void TrialBalance(benchmark::State &state)
{
  TYearDb &db = YearOf(int(state.range(0)));
  if (!db.Error.isEmpty()) {
    state.SkipWithError(db.Error.toStdString().c_str());
    return;
  }
  std::unique_ptr<Tdm_Zaras> z = db.Engine();
  TMerlegList list;
  for (auto _ : state) {
    z->LoadMerleg(db.Year, QDate(), QDate(), list);
    benchmark::DoNotOptimize(list);
  }
  // Set beside the same counter of the raw query, this shows whether both covered the same
  // accounts: 400 here and 402 there for the default size.
  state.counters["accounts"] = list.Count();
}

// The raw GROUP BY of the same lines on both sides, per account number.
void RawGroupBy(benchmark::State &state)
{
  TYearDb &db = YearOf(int(state.range(0)));
  // The null test in each half matters because a line may have an account on one side only;
  // without it such lines would form a group of their own with no account. The union must keep
  // duplicates, since many lines have the same account and amount. Earlier closings are not left
  // out here, so 492 appears in the result.
  const QString sql = QStringLiteral(
      "select x.F, sum(x.T), sum(x.K) from (select T.T_FKVSZ as F, T.OSSZEG_BASE as T, 0 as K from KONYVELESTETELEK T "
      "join KTETELGAZDESEMCSOPORTOK G on G.KTETELGAZDESEMCSOPORT_ID = T.KTETELGAZDESEMCSOPORT_ID join "
      "KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID join KONYVELESEK K on "
      "K.KONYVELES_ID = C.KONYVELES_ID where K.UZLETIEV_ID = :EV and T.T_FKVSZ is not null union all select T.K_FKVSZ, 0, "
      "T.OSSZEG_BASE from KONYVELESTETELEK T join KTETELGAZDESEMCSOPORTOK G on G.KTETELGAZDESEMCSOPORT_ID = "
      "T.KTETELGAZDESEMCSOPORT_ID join KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = "
      "G.KONYVELESTETELCSOPORT_ID join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID where K.UZLETIEV_ID = :EV and "
      "T.K_FKVSZ is not null) x group by x.F");
  int rows = 0;
  for (auto _ : state) {
    zef::TzefDataSetPtr ds = db.C->ExecSQLResult(sql, {QStringLiteral("EV")}, {zef::Variant(db.Year)});
    // The row count is the number of distinct accounts, taken again in each iteration and reported
    // after the last.
    rows = ds->RecordCount();
    benchmark::DoNotOptimize(ds);
  }
  state.counters["accounts"] = rows;
}

// A full-year closing with its five entries (the run deleted again between iterations).
void YearClosing(benchmark::State &state)
{
  TYearDb &db = YearOf(int(state.range(0)));
  std::unique_ptr<Tdm_Zaras> z = db.Engine();
  for (auto _ : state) {
    // Receives the key of the closing run, which is needed to delete that run again.
    int id = 0;
    // A false result means that the closing did not go through, so the benchmark stops here and
    // never reaches the deletion.
    if (!z->GenerateZaras(db.Year, true, db.Kezdete, db.Vege, db.Vege, ZarasMindenMuvelet, &id)) {
      state.SkipWithError("the closing asked a question");
      return;
    }
    // The deletion is not timed, but it has to happen: the next iteration must find the year as it
    // was before, or it would measure a closing of a year already closed.
    state.PauseTiming();
    z->DeleteZaras(id);
    state.ResumeTiming();
  }
}

// The entry editor's balance panel: the stored balance of one account (an asset account
// with a four-thousandth of the year's lines on it) as the panel reads it.
void AccountBalancePanel(benchmark::State &state)
{
  TYearDb &db = YearOf(int(state.range(0)));
  if (!db.Error.isEmpty()) {
    state.SkipWithError(db.Error.toStdString().c_str());
    return;
  }
  // The year is part of the condition because the chart holds account 3007 in both years. The
  // lookup is done once, before the timed loop.
  const zef::Variant id(ValueOf(*db.C, QStringLiteral("select SZAMLATUKOR_ID from SZAMLATUKROK where FOKONYVISZAMLA = "
                                                      "'3007' and UZLETIEV_ID = %1").arg(db.Year)));
  // The function that reads the sums is made once, and the loop then times only its calls.
  const TKonyvelesEgyenleg::TStoredSums sums = TKonyvelesEgyenleg::DatabaseSums(db.C.get(), nullptr);
  zef::Currency t;
  for (auto _ : state) {
    const auto s = sums(id, 1);
    // When no sums are found the debit is taken as zero, so a zero counter points to a missing
    // balance and not to a fast read.
    t = s ? s->first : zef::Currency();
    benchmark::DoNotOptimize(t);
  }
  // For comparison, the default size puts 423,701 on the debit side of 3007: 100,000 from the
  // opening, 249 times 1000 and 249 times 300 from the turnover, and 1 from the earlier closing.
  state.counters["debit"] = double(t.ToLongDouble());
}

} // namespace

namespace {

// The lines of the year: 1,000,000 with the argument --large (read before main, since the
// benchmarks register at start-up), else 100,000.
int Lines()
{
  // The arguments are read from the Linux process file, where each one ends with a zero byte. If
  // the file cannot be opened the text stays empty and the smaller size is used.
  std::ifstream f("/proc/self/cmdline", std::ios::binary);
  // The extra parentheses around the first iterator are needed, as the line would otherwise
  // declare a function.
  const std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // The length of 8 takes the closing zero byte into the search text, so a longer argument such as
  // --larger does not match.
  return all.find(std::string("--large\0", 8)) != std::string::npos ? 1000000 : 100000;
}

// It has to stand above the registrations. Variables of one source file are initialised from top
// to bottom, and a registration placed before it would read 0 lines.
const int kLines = Lines();

} // namespace

// The same argument in all four registrations lets them share the one year, which is built before
// the timed loop of whichever runs first.
BENCHMARK(TrialBalance)->Arg(kLines)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(RawGroupBy)->Arg(kLines)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(AccountBalancePanel)->Arg(kLines)->Unit(benchmark::kMillisecond)->Iterations(5);
// Registered last because it is the one that writes to the shared year; the reading benchmarks
// above have then already run on the ledger as it was filled.
BENCHMARK(YearClosing)->Arg(kLines)->Unit(benchmark::kMillisecond)->Iterations(3);
