// A trading firm's year through the program at full size: twelve months run as the
// quarter runs them (invoices, vouchers, stock, both bank statements, the machine, the
// posting, the realised exchange differences), every check of db/consistency and the
// generator's figures (the VAT return of every month so far included) after every month,
// then the count of the main warehouse and the year-end (valuation of the open euro items,
// period and year closing with the next year's opening, the balance sheet and the P&L,
// the VAT return's rows, the dBASE export) and the year's audit XML. Each step's time over the year and the peak memory are the
// counters.
//
//   bench_scenario --benchmark_filter='Year/4167/'   the year of about 50,000 invoices
//   bench_scenario --benchmark_filter='Year/600/'    a year of about 7,200
//   bench_scenario --benchmark_filter='Year/300/'    a year of about 3,600 (about 30 minutes here)
//   bench_scenario --benchmark_filter='Year/100/'    a year of about 1,200 (about a minute here)
#include "scenario/scenarioyear.h"
#include "scenario/scenarioyearend.h"
#include "support/consistencychecks.h"
#include "support/fbtestdatabase.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <set>
#include <sys/resource.h>

namespace {

void Year(benchmark::State &AState)
{
  // The argument: invoices a month (a sixth of them incoming); the machines in proportion.
  const int perMonth = int(AState.range(0));
  for (auto _ : AState) {
    orvena::test::FbTestDatabase db;
    std::unique_ptr<zef::TzefFirebirdController> c = db.Connect();
    if (!c) {
      AState.SkipWithError("no test database");
      return;
    }
    // a thousand machines to the 50,000 invoices
    orvena::scenario::TScenarioSize size{.Months = 12, .OutgoingPerMonth = perMonth - perMonth / 6,
                                         .IncomingPerMonth = perMonth / 6, .Eszkozok = std::max(1, perMonth * 12 / 50)};
    orvena::scenario::TScenarioYear year(*c, size);
    std::map<QString, qint64> steps;
    year.OnStep = [&](const QString &AStep, int, qint64 AMs) { steps[AStep] += AMs; };
    year.SetUp();
    int failures = 0;
    QTemporaryDir statements; // the generator's camt.053 files
    for (int month = 1; month <= size.Months; ++month) {
      year.RunMonth(month, statements.path());
      // each check timed on its own: one slow check must show by name
      for (const QString &check : orvena::test::ConsistencyCheckNames()) {
        QElapsedTimer t;
        t.start();
        failures += int(orvena::test::RunConsistencyChecks(*c, {check}).size());
        steps[QStringLiteral("ellenőrzés:") + check] += t.elapsed();
      }
      // The generator's figures against the program's, as the quarter's test compares them.
      QElapsedTimer modell;
      modell.start();
      const auto differs = [&](const char *AWhat, bool ADiffers) {
        if (ADiffers) {
          std::fprintf(stderr, "month %d: %s differs from the generator's figures\n", month, AWhat);
          ++failures;
        }
      };
      differs("the ledger per VAT key", year.Ledger(month) != year.Expected(month));
      differs("the partner balances", year.LedgerVevoEgyenleg() != year.ExpectedVevoEgyenleg());
      differs("the open items", year.Nyitott() != year.ExpectedNyitott());
      differs("the stock", year.Keszlet() != year.ExpectedKeszlet());
      differs("the stock's value", year.KeszletErtek(month) != year.ExpectedKeszletErtek(month));
      differs("the EU acquisitions' VAT",
              year.KozossegiAfa(month) != std::make_pair(year.ExpectedKozossegiAfa(month), year.ExpectedKozossegiAfa(month)));
      differs("the cash desk", year.PenztarEgyenleg() != year.ExpectedPenztarEgyenleg() ||
                                   year.PenztarFokonyv() != year.ExpectedPenztarFokonyv());
      differs("the bank accounts", year.BankFokonyv() != year.ExpectedBankFokonyv() ||
                                       year.DevizaBankFokonyv() != year.ExpectedDevizaBankFokonyv());
      differs("the machine's cost and depreciation", year.EszkozFokonyv() != year.ExpectedEszkoz());
      differs("the realised exchange differences", year.LedgerArfolyamKulonbozet() != year.ExpectedArfolyamKulonbozet());
      steps[QStringLiteral("modell")] += modell.restart();
      // the VAT return of every month so far: a later posting may change an earlier month
      for (int m = 1; m <= month; ++m)
        differs("a month's VAT return", year.Bevallas(m) != year.ExpectedBevallas(m));
      steps[QStringLiteral("afabevallas_havi")] += modell.elapsed();
      // The run is long: each month's running totals on stderr as it goes.
      QStringList line;
      for (const auto &[step, ms] : steps)
        line << QStringLiteral("%1 %2 s").arg(step).arg(double(ms) / 1000.0, 0, 'f', 1);
      std::fprintf(stderr, "month %d: %d invoices, %d failures; %s\n", month, year.InvoiceCount(), failures,
                   qPrintable(line.join(QStringLiteral(", "))));
    }
    // The main warehouse's count (a shortage and a surplus) on the year's last day: no
    // document of the warehouse is later.
    {
      QElapsedTimer t;
      t.start();
      year.WriteLeltar(QDate(year.Year, 12, 31));
      steps[QStringLiteral("leltar")] += t.elapsed();
      if (year.Keszlet() != year.ExpectedKeszlet() || year.KeszletErtek(12) != year.ExpectedKeszletErtek(12)) {
        std::fprintf(stderr, "the count: the stock differs from the generator's figures\n");
        ++failures;
      }
    }
    // A year-end step whose figures are not the generator's: told, and counted.
    const auto failed = [&](const char *AWhat) {
      std::fprintf(stderr, "year end: %s differs from the generator's figures\n", AWhat);
      ++failures;
    };
    {
      orvena::scenario::TScenarioYearEnd end(year, *c, size.Months);
      const auto timed = [&](const char *AStep, const std::function<void()> &AWork) {
        QElapsedTimer t;
        t.start();
        AWork();
        steps[QString::fromLatin1(AStep)] += t.elapsed();
      };
      timed("evvege_elokeszites", [&] { end.SetUp(); });
      timed("ertekeles", [&] {
        const auto e = end.Ertekeles();
        if (e.NemKonyveltRealizalt != 0) {
          std::fprintf(stderr, "year end: %d realised exchange differences left unbooked\n", e.NemKonyveltRealizalt);
          ++failures;
        }
        if (e.Talalt != e.Vart || e.Egyenleg != e.VartEgyenleg) {
          failed("the valuation");
          // Each item and balance where the program and the generator differ.
          std::set<orvena::scenario::TTetelKulcs> keys;
          for (const auto &m : {e.Talalt, e.Vart})
            for (const auto &[k, v] : m)
              keys.insert(k);
          for (const auto &k : keys) {
            const auto f = e.Talalt.find(k), x = e.Vart.find(k);
            const zef::Currency found = f == e.Talalt.end() ? zef::Currency() : f->second;
            const zef::Currency expected = x == e.Vart.end() ? zef::Currency() : x->second;
            if (found != expected || (f == e.Talalt.end()) != (x == e.Vart.end()))
              std::fprintf(stderr, "  item %d/%d %s: program %s, generator %s\n", std::get<0>(k), std::get<1>(k),
                           qPrintable(std::get<2>(k)), f == e.Talalt.end() ? "-" : qPrintable(found.ToString()),
                           x == e.Vart.end() ? "-" : qPrintable(expected.ToString()));
          }
          for (const auto &[k, v] : e.VartEgyenleg) {
            const auto f = e.Egyenleg.find(k);
            if (f == e.Egyenleg.end() || f->second != v)
              std::fprintf(stderr, "  balance %s partner %d: program %s, generator %s\n", qPrintable(k.first), k.second,
                           f == e.Egyenleg.end() ? "-" : qPrintable(f->second.ToString()), qPrintable(v.ToString()));
          }
        }
      });
      timed("zaras", [&] { end.Zaras(); });
      timed("beszamolo", [&] {
        const auto b = end.Beszamolo();
        if (b.Eszkozok != b.Forrasok || b.AdozottEredmeny != end.ZarasEredmeny())
          failed("the balance sheet");
      });
      timed("afabevallas", [&] {
        if (end.Bevallas() != end.VartBevallas())
          failed("the VAT return");
      });
      timed("dbase_export", [&] {
        QTemporaryDir dir;
        const auto d = end.Dbase(dir.path());
        if (!d.Hianyzo.isEmpty() || !d.Tobbszor.isEmpty() || !d.Kiegyensulyozatlan.isEmpty() ||
            d.KimenoForint != d.VartKimenoForint)
          failed("the dBASE export");
      });
      timed("evvege_ellenorzes", [&] {
        const auto broken = orvena::test::RunConsistencyChecks(*c);
        if (!broken.empty())
          failed(orvena::test::DescribeConsistencyFailures(broken).toStdString().c_str());
      });
    }
    {
      QTemporaryDir dir;
      QElapsedTimer t;
      t.start();
      const auto a = year.AuditXml(dir.filePath(QStringLiteral("audit.xml")));
      steps[QStringLiteral("audit_xml")] += t.elapsed();
      if (!a.Ok || a.Osszeg != a.LedgerTartozik || a.Bizonylatok != a.LedgerBizonylatok || a.TobbszorTetel != 0 ||
          a.IdegenTetel != 0 || a.TobbszorBizonylat != 0 || a.IdegenBizonylat != 0 || a.HianyzoBizonylat != 0 ||
          a.Szamlak != a.LedgerSzamlak)
        failed("the audit XML");
    }
    for (const auto &[step, ms] : steps)
      AState.counters[(step + QStringLiteral("_s")).toStdString()] = double(ms) / 1000.0;
    AState.counters["szamlak"] = year.InvoiceCount();
    AState.counters["eszkozok"] = size.Eszkozok;
    zef::TzefDataSetPtr lines = c->ExecSQLResult(QStringLiteral("select count(*) from KONYVELESTETELEK"));
    lines->First();
    AState.counters["fokonyvi_sorok"] = lines->Fields(0).AsInteger();
    AState.counters["hibak"] = failures + int(year.PostingProblems.size());
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    AState.counters["csucsmemoria_MB"] = double(u.ru_maxrss) / 1024.0;
  }
}

} // namespace

BENCHMARK(Year)->Arg(100)->Arg(300)->Arg(600)->Arg(4167)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
