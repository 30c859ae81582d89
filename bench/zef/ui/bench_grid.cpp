// The grid over 100 000 rows of an embedded Firebird table: opening (query read, grid
// bound, first screen shown) and scrolling from top to bottom a page at a time.
#include "support/benchfill.h"
#include "support/fbtestdatabase.h"
#include "zef/database/zefquery.h"
#include "zef/ui/zefgrid.h"

#include <QApplication>
#include <QScrollBar>
#include <benchmark/benchmark.h>

using namespace zef;

namespace {

// Rows inserted once for both benchmarks, and also the per-iteration item count that OpenGrid
// reports.
constexpr int kRows = 100000;

struct Fixture
{
  // Must stay declared before Ctl: the constructor calls Db.Connect() to initialise Ctl, and
  // reverse destruction releases the controller while the database object still exists.
  orvena::test::FbTestDatabase Db;
  std::unique_ptr<TzefFirebirdController> Ctl;
  Fixture() : Ctl(Db.Connect())
  {
    orvena::bench::FillRows(*Ctl, kRows,
                            QStringLiteral("insert into BENCH (ID, NEV, OSSZEG, DATUM) values (:i, 'Partner ' || :i, "
                                           ":i * 1.25, dateadd(mod(:i, 366) day to date '2024-01-01'));"));
  }
};

Fixture &Shared()
{
  // Built on the first call and then reused. Both benchmarks call this before their timed loop, so
  // filling the table is not part of the measured time.
  static Fixture f;
  return f;
}

void OpenGrid(benchmark::State &state)
{
  Fixture &f = Shared();
  for (auto _ : state) {
    TzefQuery q(QStringLiteral("q"), f.Ctl.get());
    q.SetSQL(QStringLiteral("select ID, NEV, OSSZEG, DATUM from BENCH"));
    q.Open();
    // Declared after q, so it is destroyed first in each iteration and never outlives the query
    // whose address it was given.
    TzefGrid grid;
    grid.resize(1000, 700);
    grid.SetDataSet(&q);
    grid.AddFieldColumns();
    grid.Column(2).FooterSummary = TzefSummaryKind::skSum;
    grid.ColumnsChanged();
    grid.SetGridMode(true);
    grid.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(grid.Model()->rowCount());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void ScrollGrid(benchmark::State &state)
{
  Fixture &f = Shared();
  TzefQuery q(QStringLiteral("q"), f.Ctl.get());
  q.SetSQL(QStringLiteral("select ID, NEV, OSSZEG, DATUM from BENCH"));
  q.Open();
  TzefGrid grid;
  grid.resize(1000, 700);
  grid.SetDataSet(&q);
  grid.AddFieldColumns();
  grid.show();
  QApplication::processEvents();
  QScrollBar *bar = grid.View()->verticalScrollBar();
  int64_t pages = 0;
  for (auto _ : state) {
    bar->setValue(0);
    QApplication::processEvents();
    // Page down until every row is fetched and the end is shown.
    while (bar->value() < bar->maximum() || grid.Model()->canFetchMore({})) {
      // QScrollBar clamps the value to its maximum: at 95 with a page step of 10 and a maximum of
      // 100 it lands on 100. The loop condition reads the maximum again on each pass, as it may
      // grow while rows are fetched.
      bar->setValue(bar->value() + bar->pageStep());
      // repaint() paints at once, whereas update() requests could be merged, so every page step
      // includes the cost of drawing.
      grid.View()->viewport()->repaint();
      QApplication::processEvents();
      ++pages;
    }
  }
  state.counters["pages"] = benchmark::Counter(double(pages), benchmark::Counter::kAvgIterations);
}

BENCHMARK(OpenGrid)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ScrollGrid)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
