// The list window over the same 100 000 rows: opening (its own data module made, the
// query read, the grid bound in grid mode, the first screen shown) and scrolling it from
// top to bottom a page at a time.
#include "support/benchfill.h"
#include "support/fbtestdatabase.h"
#include "zef/database/zefquery.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefui_frm_basedbclient.h"

#include <QApplication>
#include <QScrollBar>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

namespace zef {

TzefDatabaseController *gBenchController = nullptr;

class Tdm_BENCHLIST : public QObject
{
  Q_OBJECT
public:
  explicit Tdm_BENCHLIST(QObject *AOwner = nullptr) : QObject(AOwner), Query(QStringLiteral("q_BENCH"), gBenchController)
  {
    Query.SetSQL(QStringLiteral("select ID, NEV, OSSZEG, DATUM from BENCH"));
    (new TzefDataSource(&Query, this))->setObjectName(QStringLiteral("ds_BENCH"));
  }
  TzefQuery Query;
};

class Tfrm_BENCHLIST : public Tzefui_frm_BASEDBCLIENT
{
  Q_OBJECT
public:
  explicit Tfrm_BENCHLIST(QWidget *AOwner = nullptr) : Tzefui_frm_BASEDBCLIENT(AOwner)
  {
    DBProperties()->DatabaseController = gBenchController;
    DBProperties()->DataModuleClassName = QStringLiteral("Tdm_BENCHLIST");
    Grid = new TzefGrid(this);
    Grid->DatabaseController = gBenchController;
    (new QVBoxLayout(this))->addWidget(Grid);
    TzefuiDataSegment *s = DBProperties()->DataSegments().Add();
    s->Name = QStringLiteral("BENCH");
    s->DataSourceName = QStringLiteral("ds_BENCH");
    s->SetGrid(Grid);
    s->GridMode = true;
    s->OnAfterOpenDataSet = [this](TzefuiDataSegment *, TzefDataSet *) {
      Grid->Column(2).FooterSummary = TzefSummaryKind::skSum;
      Grid->ColumnsChanged();
    };
    resize(1000, 700);
  }
  TzefGrid *Grid;
};

} // namespace zef

using namespace zef;

namespace {

constexpr int kRows = 100000;
QObject *dm_BENCHLIST = nullptr;

struct ListFixture
{
  orvena::test::FbTestDatabase Db;
  std::unique_ptr<TzefFirebirdController> Ctl;
  ListFixture() : Ctl(Db.Connect())
  {
    orvena::bench::FillRows(*Ctl, kRows,
                            QStringLiteral("insert into BENCH (ID, NEV, OSSZEG, DATUM) values (:i, 'Partner ' || :i, "
                                           ":i * 1.25, dateadd(mod(:i, 366) day to date '2024-01-01'));"));
    gBenchController = Ctl.get();
    zefuiModules().RegisterDataModule(ZefuiDataModuleClassOf<Tdm_BENCHLIST>(), &dm_BENCHLIST);
    zefuiModules().RegisterModule<Tfrm_BENCHLIST>(QStringLiteral("a_BENCHLIST"), ZefuiNoRightCheck);
  }
};

ListFixture &SharedList()
{
  static ListFixture f;
  return f;
}

void OpenListWindow(benchmark::State &state)
{
  SharedList();
  for (auto _ : state) {
    auto w = ZefuiCreateForm<Tfrm_BENCHLIST>();
    w->show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(w->Grid->Model()->rowCount());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void ScrollListWindow(benchmark::State &state)
{
  SharedList();
  auto w = ZefuiCreateForm<Tfrm_BENCHLIST>();
  w->show();
  QApplication::processEvents();
  QScrollBar *bar = w->Grid->View()->verticalScrollBar();
  int64_t pages = 0;
  for (auto _ : state) {
    bar->setValue(0);
    QApplication::processEvents();
    while (bar->value() < bar->maximum() || w->Grid->Model()->canFetchMore({})) {
      bar->setValue(bar->value() + bar->pageStep());
      w->Grid->View()->viewport()->repaint();
      QApplication::processEvents();
      ++pages;
    }
  }
  state.counters["pages"] = benchmark::Counter(double(pages), benchmark::Counter::kAvgIterations);
}

BENCHMARK(OpenListWindow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ScrollListWindow)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

#include "bench_listwindow.moc"
