// Stock valuation of one warehouse holding 100,000 movements of 1,000 products (receipts
// and issues at varying prices over a year): the time of each of the eight valuation
// methods as the valuation report runs it (the procedure in its own transaction, the
// connection's rows replaced), beside the raw aggregate query over the same movements
// (closing quantity and receipt value per product, every row read), and each method's
// time over the aggregate's measured beside it.
#include "support/fbtestdatabase.h"
#include "support/testsupport.h"

#include "stock/keszletertekeles.h"

#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffirebirdcontroller.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <memory>

namespace {

constexpr int Products = 1000;
constexpr int MovesPerProduct = 100;

int valueOf(zef::TzefDatabaseController &AC, const QString &ASQL)
{
  zef::TzefDataSetPtr ds = AC.ExecSQLResult(ASQL);
  return ds->IsEmpty() ? 0 : ds->Fields(0).AsInteger();
}

struct TValuationDb
{
  orvena::test::FbTestDatabase Db;
  std::unique_ptr<zef::TzefFirebirdController> C;
  int Firm = 0, Raktar = 0;
  QString Error;

  TValuationDb()
  {
    C = Db.Connect();
    QFile demo(orvena::test::sourceDir() + QStringLiteral("/db/demo/030_demo_firm.sql"));
    if (!demo.open(QIODevice::ReadOnly)) {
      Error = QStringLiteral("no demo firm script");
      return;
    }
    C->ExecScriptSQL(QString::fromUtf8(demo.readAll()), nullptr, true);
    Firm = valueOf(*C, QStringLiteral("select CEG_ID from CEGEK"));
    const int telephely = valueOf(*C, QStringLiteral("select first 1 TELEPHELY_ID from TELEPHELYEK"));
    Raktar = valueOf(*C, QStringLiteral("select gen_id(GEN_RAKTAR_ID, 1) from RDB$DATABASE"));
    C->ExecSQL(QStringLiteral("insert into RAKTARAK (RAKTAR_ID, MEGNEVEZES, CEG_ID, TELEPHELY_ID) values (%1, 'Raktár', "
                              "%2, %3)").arg(Raktar).arg(Firm).arg(telephely));
    const int termek = valueOf(*C, QStringLiteral("select gen_id(GEN_TERMEK_ID, %1) - %2 from RDB$DATABASE")
                                       .arg(Products).arg(Products - 1));
    // Per product a receipt of 4 to 8 pieces twice out of three movements and an issue of 5
    // the third time, at prices from 100 to 149, one day apart.
    C->ExecScriptSQL(QStringLiteral(
                         "set term ^ ;\n"
                         "execute block as\n"
                         "declare variable P integer = 0; declare variable I integer;\n"
                         "begin\n"
                         "  while (P < %1) do begin\n"
                         "    insert into TERMEKEK (TERMEK_ID, CEG_ID, SZOLGALTATAS, MEGNEVEZES, CIKKSZAM, MEEGYS1_ID,\n"
                         "      AFAKULCS_ID, BESZAR, MODOSITOTTA_ID) values (%3 + :P, %4, 0, 'Termék', 'T' || :P, 1, 9, 120, 1);\n"
                         "    I = 0;\n"
                         "    while (I < %2) do begin\n"
                         "      insert into KESZLETMOZGASOK (CEG_ID, TERMEK_ID, RAKTAR_ID, MENNYISEG, AR, DATUM, SZALLITOTETEL_ID)\n"
                         "      values (%4, %3 + :P, %5, iif(mod(:I, 3) = 2, -5, 4 + mod(:I, 5)), 100 + mod(:I * 7 + :P, 50),\n"
                         "        dateadd(:I * 3 day to date '2025-01-01'), :P * %2 + :I + 1);\n"
                         "      I = I + 1;\n"
                         "    end\n"
                         "    P = P + 1;\n"
                         "  end\n"
                         "end^\n"
                         "set term ; ^\n")
                         .arg(Products).arg(MovesPerProduct).arg(termek).arg(Firm).arg(Raktar),
                     nullptr, true);
  }
};

TValuationDb &Db()
{
  static TValuationDb db;
  return db;
}

// The raw aggregate over the same movements: closing quantity and receipt value per
// product, every row read. Returns the number of products.
int RawAggregateOnce(TValuationDb &db)
{
  const QString sql = QStringLiteral(
      "select TERMEK_ID, sum(MENNYISEG), sum(iif(MENNYISEG > 0, MENNYISEG * AR, 0)) from KESZLETMOZGASOK "
      "where CEG_ID = :C and RAKTAR_ID = :R and DATUM <= '2026-12-31' group by TERMEK_ID");
  zef::TzefDataSetPtr ds = db.C->ExecSQLResult(sql, {QStringLiteral("C"), QStringLiteral("R")},
                                               {zef::Variant(db.Firm), zef::Variant(db.Raktar)});
  return ds->RecordCount();
}

void Valuation(benchmark::State &state)
{
  TValuationDb &db = Db();
  if (!db.Error.isEmpty()) {
    state.SkipWithError(db.Error.toStdString().c_str());
    return;
  }
  const zef::Variant datum(zef::TDateTime::FromQDate(QDate(2026, 12, 31)));
  // Beside each run of the method the raw aggregate over the same movements: "x_raw" is
  // the method's time over the aggregate's.
  double method = 0, raw = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    TKeszletErtekeles::Run(*db.C, db.Firm, zef::Variant(db.Raktar), datum, zef::Variant(int(state.range(0))));
    const auto t1 = std::chrono::steady_clock::now();
    state.PauseTiming();
    // The fastest of three, as the aggregate alone is short beside the load of the machine.
    double best = 0;
    for (int i = 0; i < 3; ++i) {
      const auto r0 = std::chrono::steady_clock::now();
      RawAggregateOnce(db);
      const double d = std::chrono::duration<double>(std::chrono::steady_clock::now() - r0).count();
      best = i == 0 ? d : std::min(best, d);
    }
    raw += best;
    method += std::chrono::duration<double>(t1 - t0).count();
    state.ResumeTiming();
  }
  state.counters["x_raw"] = raw > 0 ? method / raw : 0;
  state.SetLabel(TKeszletErtekeles::ProcedureName(int(state.range(0))).toStdString());
  state.counters["products"] = valueOf(*db.C, QStringLiteral("select count(*) from KESZLETERTEKELES"));
  state.counters["movements/s"] =
      benchmark::Counter(double(Products * MovesPerProduct) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void RawAggregate(benchmark::State &state)
{
  TValuationDb &db = Db();
  if (!db.Error.isEmpty()) {
    state.SkipWithError(db.Error.toStdString().c_str());
    return;
  }
  int rows = 0;
  for (auto _ : state)
    rows = RawAggregateOnce(db);
  state.counters["products"] = rows;
  state.counters["movements/s"] =
      benchmark::Counter(double(Products * MovesPerProduct) * double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(Valuation)->DenseRange(1, TKeszletErtekeles::MethodCount)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RawAggregate)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
