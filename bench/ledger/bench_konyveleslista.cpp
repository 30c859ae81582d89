// The entries list opening over a business year: the list's data set opened on the final
// entries of the whole year ("Mind") until its first screen of rows can be shown, beside the
// raw query that reads just that screen; and the entry editor's balance panel reading the
// stored balance of the year's busiest account, beside the raw sum of that account's lines.
// The year holds state.range(0) entries of five lines each; the default, 2,000 entries, runs
// in seconds; the case, 200,000 entries and 1,000,000 lines, runs when
// ORVENA_BENCH_LARGE is set.
#include "ledger/dm_konyveles.h"
#include "ledger/konyvelesegyenleg.h"
#include "ledgerbenchdb.h"

#include "zef/database/zeffiredacquery.h"
#include "zef/database/zefquery.h"
#include "zef/database/zefsqlcommonparams.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kScreenRows = 40;

struct TListYear : orvena::bench::TLedgerBenchDb
{
  zef::TzefSQLCommonParams Params;
  int Customers = 0; // the chart row of 311, debited by every line

  explicit TListYear(int AEntries)
  {
    if (!Error.isEmpty())
      return;
    const int naplo = AddNaplo(Year, 1, QStringLiteral("VEVŐ"));
    // An entry a day through the year, each a customer invoice of five lines.
    C->ExecScriptSQL(QStringLiteral(
                         "set term ^ ;\n"
                         "create procedure BENCH_LISTA (N integer, CEG integer, EV integer, TH integer, NP integer) as\n"
                         "declare variable I integer = 0; declare variable ID integer; declare variable CS integer;\n"
                         "declare variable G integer; declare variable J integer;\n"
                         "begin\n"
                         "  while (I < N) do begin\n"
                         "    ID = gen_id(GEN_KONYVELES_ID, 1); CS = gen_id(GEN_KONYVELESTETELCSOPORT_ID, 1);\n"
                         "    G = gen_id(GEN_KTETELGAZDESEMCSOPORT_ID, 1);\n"
                         "    insert into KONYVELESEK (KONYVELES_ID, CEG_ID, UZLETIEV_ID, ELOROGZITES, NAPLO_ID, NAPLOSORSZAM,\n"
                         "      KONYVELESDATUMA, BIZONYLATSZAM, MEGNEVEZES, UTOLSOMODUSER_ID, UTOLSOMODTIME) values (:ID, :CEG,\n"
                         "      :EV, 0, :NP, :I + 1, dateadd(mod(:I, 365) day to date '2026-01-01'), 'SZ-' || :I, 'Számla',\n"
                         "      1, current_timestamp);\n"
                         "    insert into KONYVELESTETELCSOPORTOK (KONYVELESTETELCSOPORT_ID, KONYVELES_ID, TELEPHELY_ID, FSZJELLEG,\n"
                         "      AFATIPUS, SZAMLASZAM, SZ_KELTE, BASEPENZNEM_ID, KONYVELPENZNEM_ID, KEREKITES_HUF, KEREKITES_BASE,\n"
                         "      KEREKITES_KONYVEL, BRUTTO) values (:CS, :ID, :TH, 1, 1, 'SZ-' || :I, current_date, 1, 1, 0, 0, 0,\n"
                         "      1270);\n"
                         "    insert into KTETELGAZDESEMCSOPORTOK (KTETELGAZDESEMCSOPORT_ID, KONYVELESTETELCSOPORT_ID) values (:G, :CS);\n"
                         "    J = 0;\n"
                         "    while (J < 5) do begin\n"
                         "      insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, K_FKVSZ,\n"
                         "        OSSZEG_KONYVEL, OSSZEG_BASE) values (gen_id(GEN_KONYVELESTETEL_ID, 1), :G, '311', '911', 254, 254);\n"
                         "      J = J + 1;\n"
                         "    end\n"
                         "    I = I + 1;\n"
                         "  end\n"
                         "end^\n"
                         "set term ; ^\n"),
                     nullptr, true);
    C->ExecSQL(QStringLiteral("execute procedure BENCH_LISTA(:N, :CEG, :EV, :TH, :NP)"),
               {QStringLiteral("N"), QStringLiteral("CEG"), QStringLiteral("EV"), QStringLiteral("TH"), QStringLiteral("NP")},
               {zef::Variant(AEntries), zef::Variant(Firm), zef::Variant(Year), zef::Variant(Telephely),
                zef::Variant(naplo)});
    for (const char *fkvsz : {"311", "911"})
      C->ExecSQL(QStringLiteral("insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, JELLEG, "
                                "MEGNEVEZES_HU) values (gen_id(GEN_SZAMLATUKOR_ID, 1), :CEG, :EV, :F, 1, 'Számla')"),
                 {QStringLiteral("CEG"), QStringLiteral("EV"), QStringLiteral("F")},
                 {zef::Variant(Firm), zef::Variant(Year), zef::Variant(QString::fromLatin1(fkvsz))});
    Customers = orvena::bench::ValueOf(
        *C, QStringLiteral("select SZAMLATUKOR_ID from SZAMLATUKROK where FOKONYVISZAMLA = '311' and UZLETIEV_ID = %1")
                .arg(Year));
    Params.Parameters().Add(QStringLiteral("CURRENT_CEG_ID"), zef::Variant(Firm));
    Params.Parameters().Add(QStringLiteral("CURRENT_UZLETIEV_ID"), zef::Variant(Year));
  }
};

TListYear &YearOf(int AEntries) { return orvena::bench::Cached<TListYear>(AEntries); }

// The list's statement as the raw reads run it: the first ARows rows, or all when 0.
QString RawListSQL(int ARows)
{
  return QStringLiteral(
      "select %1 K.*, N.MEGNEVEZES as NAPLOMEGNEV, NT.MEGNEVEZES as NAPLOTIPUSMEGNEV, P.NEV as PARTNERNEV,\n"
      "  KTCS.KONYVELESTETELCSOPORT_ID, KTCS.SZ_KELTE, KTCS.SZAMLASZAM, KTCS.FSZJELLEG, KTCS.BRUTTO, PN.DEVIZANEM,\n"
      "  TH.MEGNEVEZES as TELEPHELYMEGNEV\n"
      "from KONYVELESEK K\n"
      "join NAPLOK N on N.NAPLO_ID = K.NAPLO_ID\n"
      "join NAPLOTIPUSOK NT on NT.NAPLOTIPUS_ID = N.NAPLOTIPUS_ID\n"
      "left join KONYVELESTETELCSOPORTOK KTCS on KTCS.KONYVELES_ID = K.KONYVELES_ID\n"
      "left join PARTNEREK P on P.PARTNER_ID = KTCS.PARTNER_ID\n"
      "left join PENZNEMEK PN on PN.PENZNEM_ID = KTCS.KONYVELPENZNEM_ID\n"
      "left join TELEPHELYEK TH on TH.TELEPHELY_ID = KTCS.TELEPHELY_ID\n"
      "where K.CEG_ID = :CEG and K.UZLETIEV_ID = :EV and K.ELOROGZITES = 0 and K.TOROLT = 0\n"
      "order by K.KONYVELESDATUMA")
                            .arg(ARows > 0 ? QStringLiteral("first %1").arg(ARows) : QString());
}

// The entries list's data module over the whole year ("Mind"), not opened yet.
std::unique_ptr<Tdm_KONYVELES> WholeYearList(TListYear &AYear)
{
  Tdm_KONYVELES::NextKonyvelesClass = TKonyvelesClass::kcKonyveles;
  auto dm = std::make_unique<Tdm_KONYVELES>(AYear.C.get(), &AYear.Params);
  dm->FilterDays(QStringLiteral("FLT_FULL"));
  return dm;
}

// The list's own data set, every final entry of the year, until the first screen of rows
// stands in it (it reads in blocks: the first block, then the rest behind the grid).
void EntriesListFirstScreen(benchmark::State &state)
{
  TListYear &y = YearOf(int(state.range(0)));
  if (!y.Error.isEmpty()) {
    state.SkipWithError(y.Error.toStdString().c_str());
    return;
  }
  int rows = 0, read = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<Tdm_KONYVELES> dm = WholeYearList(y);
    state.ResumeTiming();
    zef::TzefFiredacQuery &k = *dm->uds_Konyvelesek();
    k.Open();
    int seen = 0;
    for (k.First(); !k.Eof() && seen < kScreenRows; k.Next())
      benchmark::DoNotOptimize(k.FieldByName(QStringLiteral("BRUTTO")).Value()), ++seen;
    state.PauseTiming();
    read = k.FetchedCount();
    rows = k.RecordCount();
    k.Close();
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
  state.counters["read_at_first_screen"] = read;
}

// The raw query for that screen: the same columns and order, the first rows only.
void RawFirstScreenQuery(benchmark::State &state)
{
  TListYear &y = YearOf(int(state.range(0)));
  if (!y.Error.isEmpty()) {
    state.SkipWithError(y.Error.toStdString().c_str());
    return;
  }
  const QString sql = RawListSQL(kScreenRows);
  for (auto _ : state) {
    zef::TzefDataSetPtr ds = y.C->ExecSQLResult(sql, {QStringLiteral("CEG"), QStringLiteral("EV")},
                                                {zef::Variant(y.Firm), zef::Variant(y.Year)});
    benchmark::DoNotOptimize(ds);
  }
}

// The list's data set read to its last row, as the grid reads it behind the first screen.
void EntriesListAllRows(benchmark::State &state)
{
  TListYear &y = YearOf(int(state.range(0)));
  if (!y.Error.isEmpty()) {
    state.SkipWithError(y.Error.toStdString().c_str());
    return;
  }
  int rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<Tdm_KONYVELES> dm = WholeYearList(y);
    state.ResumeTiming();
    zef::TzefFiredacQuery &k = *dm->uds_Konyvelesek();
    k.Open();
    while (k.FetchNextBlock()) {
    }
    rows = k.RecordCount();
    state.PauseTiming();
    k.Close();
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
}

// The raw query of every row: the same columns and order.
void RawAllRowsQuery(benchmark::State &state)
{
  TListYear &y = YearOf(int(state.range(0)));
  if (!y.Error.isEmpty()) {
    state.SkipWithError(y.Error.toStdString().c_str());
    return;
  }
  const QString sql = RawListSQL(0);
  int rows = 0;
  for (auto _ : state) {
    zef::TzefDataSetPtr ds = y.C->ExecSQLResult(sql, {QStringLiteral("CEG"), QStringLiteral("EV")},
                                                {zef::Variant(y.Firm), zef::Variant(y.Year)});
    rows = ds->RecordCount();
    benchmark::DoNotOptimize(ds);
  }
  state.counters["rows"] = rows;
}

// The balance panel's stored balance of 311 in forints, as the editor reads it.
void BalancePanelStoredBalance(benchmark::State &state)
{
  TListYear &y = YearOf(int(state.range(0)));
  if (!y.Error.isEmpty()) {
    state.SkipWithError(y.Error.toStdString().c_str());
    return;
  }
  const TKonyvelesEgyenleg::TStoredSums sums = TKonyvelesEgyenleg::DatabaseSums(y.C.get(), nullptr);
  zef::Currency t;
  for (auto _ : state) {
    const auto s = sums(zef::Variant(y.Customers), 1);
    t = s ? s->first : zef::Currency();
    benchmark::DoNotOptimize(t);
  }
  state.counters["debit"] = double(t.ToLongDouble());
}

// The same balance summed from the account's lines.
void RawBalanceFromLines(benchmark::State &state)
{
  TListYear &y = YearOf(int(state.range(0)));
  if (!y.Error.isEmpty()) {
    state.SkipWithError(y.Error.toStdString().c_str());
    return;
  }
  const QString sql = QStringLiteral(
      "select sum(iif(C.BASEPENZNEM_ID = 1, T.OSSZEG_BASE, T.OSSZEG_KONYVEL) * T.EGYENLEGSZORZO) from KONYVELESTETELEK T\n"
      "join KTETELGAZDESEMCSOPORTOK G on G.KTETELGAZDESEMCSOPORT_ID = T.KTETELGAZDESEMCSOPORT_ID\n"
      "join KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID\n"
      "join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID\n"
      "join UZLETIEVEK U on U.UZLETIEV_ID = K.UZLETIEV_ID\n"
      "where T.T_FKVSZ = '311' and K.CEG_ID + 0 = :CEG and K.UZLETIEV_ID + 0 = :EV and K.ELOROGZITES = 0 and\n"
      "  K.TOROLT = 0 and (U.PENZNEM_ID = 1 or C.KONYVELPENZNEM_ID = 1)");
  zef::Currency t;
  for (auto _ : state) {
    zef::TzefDataSetPtr ds = y.C->ExecSQLResult(sql, {QStringLiteral("CEG"), QStringLiteral("EV")},
                                                {zef::Variant(y.Firm), zef::Variant(y.Year)});
    t = ds->Fields(0).AsCurrency();
    benchmark::DoNotOptimize(t);
  }
  state.counters["debit"] = double(t.ToLongDouble());
}

// The list's own statement (its columns, joins and conditions as the data set runs it), every
// row read raw through the controller in one go.
void RawListStatementAllRows(benchmark::State &state)
{
  TListYear &y = YearOf(int(state.range(0)));
  if (!y.Error.isEmpty()) {
    state.SkipWithError(y.Error.toStdString().c_str());
    return;
  }
  const QString sql = WholeYearList(y)->uds_Konyvelesek()->SQL();
  QStringList names;
  QList<zef::Variant> values;
  for (const QString &n : zef::SQLParamNames(sql)) {
    names << n;
    values << (n == QStringLiteral("CURRENT_CEG_ID")        ? zef::Variant(y.Firm)
               : n == QStringLiteral("CURRENT_UZLETIEV_ID") ? zef::Variant(y.Year)
                                                            : zef::Variant::Null());
  }
  int rows = 0;
  for (auto _ : state) {
    zef::TzefDataSetPtr ds = y.C->ExecSQLResult(sql, names, values);
    rows = ds->RecordCount();
    benchmark::DoNotOptimize(ds);
  }
  state.counters["rows"] = rows;
}

void Sizes(benchmark::internal::Benchmark *ABench)
{
  ABench->Arg(2000);
  if (qEnvironmentVariableIsSet("ORVENA_BENCH_LARGE"))
    ABench->Arg(200000);
}

} // namespace

BENCHMARK(EntriesListFirstScreen)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(RawFirstScreenQuery)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(EntriesListAllRows)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(RawAllRowsQuery)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(RawListStatementAllRows)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BalancePanelStoredBalance)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(RawBalanceFromLines)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(3);
