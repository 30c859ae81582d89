// Fixed assets: the plans of 10,000 assets (monthly, five years, by the linear and the
// declining method), and the year-end depreciation of all of them written to the
// database as one operation with its item per asset, through the statements the asset
// module uses, beside the bare insert of the same rows.
#include "assets/calcecs.h"
#include "support/testsupport.h"
#include "support/fbtestdatabase.h"

#include "shell/shellsql.h"
#include "zef/common/datetime.h"
#include "zef/database/zefcontrollersqlstoreexecutor.h"
#include "zef/database/zefsqlcommonparams.h"
#include "zef/database/zefsqlgroupedstore.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kAssets = 10000;
using zef::Currency;
using zef::Variant;

// Fills the table of movement signs behind EcsMozgasIrany, which the whole process shares. Each
// benchmark here calls this first, so a run filtered to one benchmark still has the table set
// before GenerateTerv.
void Directions()
{
  static const int dirs[17] = {0, 1, -1, -1, -1, 1, 1, -1, -1, -1, -1, 1, 1, 1, 1, 1, 1};
  for (int i = 0; i < 17; ++i)
    EcsMozgasIrany()[size_t(i)] = dirs[i];
}

// Derives an asset from its index alone, so the same index gives the same plan in each benchmark.
// Index 3, for example, costs 100,111, is activated on 4 January 2024, has Torveny 1 and uses the
// declining method.
void Fill(TEcsLista &L, int AIndex)
{
  L.Torveny = AIndex % 2;
  // FromRaw takes ten-thousandths. The cast comes before the multiplication because the largest
  // value, 469,963 * 10,000, does not fit a 32-bit int.
  L.EszkozOsszeg = Currency::FromRaw(int64_t(100000 + AIndex * 37) * 10000);
  // The remainder keeps activations between 1 January and 30 December 2024, so each falls before
  // the year 2025 that YearEnd looks for.
  L.EszkozAktivalva = QDate(2024, 1, 1).addDays(AIndex % 365);
  L.KezdetiDatum = L.EszkozAktivalva;
  L.Modszer = AIndex % 3 == 0 ? ecmDegressziv : ecmLinearis;
  L.Gyakorisag = ecgHavi;
  L.LeirasTipus = ecpEv;
  L.EcsEvek = 5;
  L.RoundDigits = 0;
}

void Plans(benchmark::State &state)
{
  Directions();
  for (auto _ : state) {
    int64_t items = 0;
    for (int i = 0; i < kAssets; ++i) {
      TEcsLista L;
      Fill(L, i);
      L.GenerateTerv();
      items += L.Count();
    }
    benchmark::DoNotOptimize(items);
  }
  state.SetItemsProcessed(state.iterations() * kAssets);
}
BENCHMARK(Plans)->Unit(benchmark::kMillisecond);

// A database with kAssets activated assets, made once.
struct TDb
{
  // The order of the members matters: the controller connects to Db and the executor holds the
  // controller's raw pointer, so destruction in reverse order takes the users away first.
  orvena::test::FbTestDatabase Db;
  std::unique_ptr<zef::TzefFirebirdController> C = Db.Connect();
  zef::TzefControllerSQLStoreExecutor Executor{C.get()};
  zef::TzefSQLCommonParams Params;
  zef::TzefSQLGroupedStore Store;
  int Firm = 0;

  TDb()
  {
    QFile demo(orvena::test::sourceDir() + QStringLiteral("/db/demo/030_demo_firm.sql"));
    if (demo.open(QIODevice::ReadOnly))
      C->ExecScriptSQL(QString::fromUtf8(demo.readAll()), nullptr, true);
    zef::TzefDataSetPtr ds = C->ExecSQLResult(QStringLiteral("select CEG_ID from CEGEK"));
    ds->First();
    Firm = ds->Fields(0).AsInteger();
    Store.SetDatabaseController(&Executor);
    Store.SetCommonParams(&Params);
    Store.LoadBuiltInStatements();
    SetShellSQLStore(&Store);
    C->ExecSQL(QStringLiteral("insert into BEFESZK_CSOPORT (ID, CEG_ID, AZONOSITO, MEGNEVEZES) values (1, %1, 1, 'G')")
                   .arg(Firm));
    // The server runs the loop, so the assets arrive in one statement. Their IDs run from 1 to
    // kAssets, which YearEnd relies on when it gives index 0 the ID 1.
    C->ExecSQL(QStringLiteral(
        "execute block as declare variable i integer = 1; begin while (i <= %1) do begin "
        "insert into BEFESZK_ESZKOZ (ID, CEG_ID, BEFESZK_CSOPORT_ID, TIPUS, MEGNEVEZES_HU, MENNYISEG, MEEGYSEG_ID, "
        "BESZERZES_DATUMA, BESZERZES_ERTEK, BESZERZES_PENZNEM_ID, BESZERZES_ARFOLYAM, BASE_PENZNEM_ID, AKTIVALVA, "
        "LELTARI_SZAM_PREFIX, LELTARI_SZAM_POSTFIX) values (:i, %2, 1, 1, 'Eszköz', 1, 1, '2024-01-01', 100000, 1, 1, "
        "1, '2024-01-01', 'EG', :i); i = i + 1; end end")
                   .arg(kAssets)
                   .arg(Firm));
  }
  ~TDb() { SetShellSQLStore(nullptr); }
};

TDb &Database()
{
  // Built on the first call and kept until the process ends, so Plans alone never creates a
  // database and the two database benchmarks share one.
  static TDb db;
  return db;
}

struct TRow
{
  int Eszkoz;
  int Torveny;
  QDate Datum, Kezdet;
  Currency Ecs, Halm, Brutto;
};

// Paired by position with the sixteen values of the second ExecSQL in Write; a name added or moved
// here needs the same change there.
const QStringList kTetelNames = {
    QStringLiteral("BEFESZK_ECS_MUVELET_ID"), QStringLiteral("DATUM"), QStringLiteral("BEFESZK_TRANZAKCIO_ID"),
    QStringLiteral("IDOSZAK_KEZDET"), QStringLiteral("MOZGAS_IRANY"), QStringLiteral("BRUTTO_OSSZEG_VALT"),
    QStringLiteral("BRUTTO_OSSZEG_HALM"), QStringLiteral("ECS_OSSZEG_VALT"), QStringLiteral("ECS_OSSZEG_HALM"),
    QStringLiteral("EH_OSSZEG_VALT"), QStringLiteral("EH_OSSZEG_HALM"), QStringLiteral("FUTAMIDO_MODOSIT"),
    QStringLiteral("MARADVANY_VALT"), QStringLiteral("SZAZALEK_VALT"), QStringLiteral("KONYVELVE"),
    QStringLiteral("EXPLICIT_TETEL")};

void Write(TDb &ADb, zef::TzefTransaction *ATr, const TRow &ARow)
{
  // The generated number joins the operation to its item. Firebird generators stand outside
  // transactions, so the numbers go on rising after a rollback and a later pass does not reuse
  // them.
  const int op = int(ADb.C->GetNextGeneratorValue(QStringLiteral("GEN_BEFESZK_ECS_MUVELET")));
  ADb.C->ExecSQL(ShellSQLStore().GetSQL(QStringLiteral("BefEszk\\EcsMuveletInsert")),
                 {QStringLiteral("ID"), QStringLiteral("BEFESZK_ESZKOZ_ID"), QStringLiteral("BEFESZK_TRANZAKCIO_ID"),
                  QStringLiteral("TORVENY"), QStringLiteral("BASE_PENZNEM_ID"), QStringLiteral("MUVELET_PAR_ID"),
                  QStringLiteral("MEGJEGYZES")},
                 {Variant(op), Variant(ARow.Eszkoz), Variant(3), Variant(int16_t(ARow.Torveny)), Variant(1),
                  Variant::Null(), Variant::Null()},
                 ATr, zef::TzefTransactionEnd::deNone);
  ADb.C->ExecSQL(ShellSQLStore().GetSQL(QStringLiteral("BefEszk\\EcsTetelInsert")), kTetelNames,
                 {Variant(op), Variant(zef::TDateTime::FromQDate(ARow.Datum)), Variant(3),
                  Variant(zef::TDateTime::FromQDate(ARow.Kezdet)), Variant(int16_t(-1)), Variant(Currency()),
                  Variant(ARow.Brutto), Variant(ARow.Ecs), Variant(ARow.Halm), Variant(Currency()), Variant(Currency()),
                  Variant(int16_t(0)), Variant(Currency()), Variant(Currency()), Variant(int16_t(0)),
                  Variant(int16_t(0))},
                 ATr, zef::TzefTransactionEnd::deNone);
}

// The year-end item of an asset's plan: the period that ends on 31 December 2025.
TRow YearEnd(int AIndex)
{
  TEcsLista L;
  Fill(L, AIndex);
  L.GenerateTerv();
  TRow r{AIndex + 1, L.Torveny, {}, {}, {}, {}, L.EszkozOsszeg};
  Currency halm;
  // Sums up to and including the December 2025 item: were it the third of three items of 10, Ecs
  // would be 10 and Halm 30. Without such an item the dates stay null and these two amounts zero.
  for (int i = 0; i < L.Count(); ++i) {
    halm += L[i]->EcsOsszegValt;
    if (L[i]->Datum.year() == 2025 && L[i]->Datum.month() == 12) {
      r.Datum = L[i]->Datum;
      r.Kezdet = L[i]->IdoszakKezdet;
      r.Ecs = L[i]->EcsOsszegValt;
      r.Halm = halm;
      break;
    }
  }
  return r;
}

void YearEndDepreciation(benchmark::State &state)
{
  Directions();
  TDb &db = Database();
  for (auto _ : state) {
    auto tr = db.C->CreateTransaction(QStringLiteral("tr_YearEnd"));
    db.C->StartTransaction(tr.get());
    // The plan is computed inside the timing here, whereas BareInsertOfTheRows computes it
    // beforehand; both use Write, so the difference between them is mainly the calculation.
    for (int i = 0; i < kAssets; ++i)
      Write(db, tr.get(), YearEnd(i));
    // Rolling back leaves the tables without this pass's rows for the next one; its cost is part
    // of the measured time.
    db.C->RollbackTransaction(tr.get(), true);
  }
  state.SetItemsProcessed(state.iterations() * kAssets);
}
BENCHMARK(YearEndDepreciation)->Unit(benchmark::kMillisecond)->Iterations(2);

void BareInsertOfTheRows(benchmark::State &state)
{
  Directions();
  TDb &db = Database();
  std::vector<TRow> rows;
  rows.reserve(kAssets);
  for (int i = 0; i < kAssets; ++i)
    rows.push_back(YearEnd(i));
  for (auto _ : state) {
    auto tr = db.C->CreateTransaction(QStringLiteral("tr_Bare"));
    db.C->StartTransaction(tr.get());
    for (const TRow &r : rows)
      Write(db, tr.get(), r);
    db.C->RollbackTransaction(tr.get(), true);
  }
  state.SetItemsProcessed(state.iterations() * kAssets);
}
BENCHMARK(BareInsertOfTheRows)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
