// The list window over 10 000, 100 000 and 1 000 000 rows of an embedded Firebird table,
// each beside the raw client in the same run: the time to the first screen (the window
// made with its own data module, the query opened, the grid bound in grid mode and shown),
// the time until every row is read, and the peak memory of reading them all. The raw client
// reads the same select through a forward-only cursor into plain typed records. Last, the
// list over 100 000 rows scrolled from top to bottom a page at a time.
#include "support/benchfill.h"
#include "support/fbtestdatabase.h"
#include "zef/database/zeffbcursor.h"
#include "zef/database/zefquery.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefui_frm_basedbclient.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <map>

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
  TzefQuery &Query() const { return qobject_cast<Tdm_BENCHLIST *>(DBProperties()->DataModule())->Query; }
  TzefGrid *Grid;
};

} // namespace zef

using namespace zef;

namespace {

const QString kSelect = QStringLiteral("select ID, NEV, OSSZEG, DATUM from BENCH");
constexpr int kScreenRows = 40;
QObject *dm_BENCHLIST = nullptr;

struct TableFixture
{
  orvena::test::FbTestDatabase Db;
  std::unique_ptr<TzefFirebirdController> Ctl;
  explicit TableFixture(int ARows) : Ctl(Db.Connect())
  {
    orvena::bench::FillRows(*Ctl, ARows,
                            QStringLiteral("insert into BENCH (ID, NEV, OSSZEG, DATUM) values (:i, 'Partner ' || :i, "
                                           ":i * 1.25, dateadd(mod(:i, 366) day to date '2024-01-01'));"));
  }
};

// One table per size, made when first asked for; the list windows use that one.
TzefFirebirdController &Table(int64_t ARows)
{
  static std::map<int64_t, std::unique_ptr<TableFixture>> tables;
  static bool registered = false;
  if (!registered) {
    registered = true;
    zefuiModules().RegisterDataModule(ZefuiDataModuleClassOf<Tdm_BENCHLIST>(), &dm_BENCHLIST);
    zefuiModules().RegisterModule<Tfrm_BENCHLIST>(QStringLiteral("a_BENCHLIST"), ZefuiNoRightCheck);
  }
  auto &t = tables[ARows];
  if (!t)
    t = std::make_unique<TableFixture>(int(ARows));
  gBenchController = t->Ctl.get();
  return *t->Ctl;
}

// Peak resident memory from the moment the meter is made: the process's high-water mark
// is reset first (free heap given back, so the mark starts at what is really in use).
class PeakMeter
{
public:
  PeakMeter()
  {
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
      clear.write("5");
    FBase = Kb("VmRSS:");
  }
  double PeakMB() const { return double(Kb("VmHWM:") - FBase) / 1024.0; }

private:
  static int64_t Kb(const char *AKey)
  {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
      return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
      if (line.startsWith(AKey))
        return line.mid(int(qstrlen(AKey))).trimmed().split(' ').value(0).toLongLong();
    return 0;
  }
  int64_t FBase = 0;
};

// What a hand-written client keeps of a row.
struct RawRow
{
  int32_t Id;
  QString Nev;
  Currency Osszeg;
  TDateTime Datum;
};

void RawFirstScreen(benchmark::State &state)
{
  TzefFirebirdController &c = Table(state.range(0));
  for (auto _ : state) {
    TzefFBCursor cursor(c, nullptr, kSelect);
    std::vector<RawRow> rows;
    for (int i = 0; i < kScreenRows && cursor.Next(); ++i)
      rows.push_back({cursor.Value(0).AsInteger(), cursor.Value(1).AsString(), cursor.Value(2).AsCurrency(),
                      cursor.Value(3).AsDateTime()});
    benchmark::DoNotOptimize(rows.data());
  }
}

void RawAllRows(benchmark::State &state)
{
  TzefFirebirdController &c = Table(state.range(0));
  double peak = 0;
  for (auto _ : state) {
    PeakMeter meter;
    {
      TzefFBCursor cursor(c, nullptr, kSelect);
      std::vector<RawRow> rows;
      while (cursor.Next())
        rows.push_back({cursor.Value(0).AsInteger(), cursor.Value(1).AsString(), cursor.Value(2).AsCurrency(),
                        cursor.Value(3).AsDateTime()});
      benchmark::DoNotOptimize(rows.data());
      peak = std::max(peak, meter.PeakMB());
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = peak;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Notes when the grid's rows have been painted for the first time.
class FirstPaint : public QObject
{
public:
  explicit FirstPaint(QElapsedTimer &AClock) : FClock(AClock) {}
  qint64 AtNs = -1;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override
  {
    if (AEvent->type() == QEvent::Paint && AtNs < 0) {
      // Painted now, then the time taken.
      auto *w = static_cast<QWidget *>(AWatched);
      w->removeEventFilter(this);
      QCoreApplication::sendEvent(w, AEvent);
      AtNs = FClock.nsecsElapsed();
      return true;
    }
    return false;
  }

private:
  QElapsedTimer &FClock;
};

// From the command to the grid's first painted screen (the window made with its data
// module, the query opened, the rows painted); whatever the event loop does after that
// paint (the first slice of reading behind it) is not the user's wait for the screen.
void ListFirstScreen(benchmark::State &state)
{
  Table(state.range(0));
  bool pending = false;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    auto w = ZefuiCreateForm<Tfrm_BENCHLIST>();
    FirstPaint painted(clock);
    w->Grid->View()->viewport()->installEventFilter(&painted);
    w->show();
    while (painted.AtNs < 0)
      QApplication::processEvents();
    state.SetIterationTime(double(painted.AtNs) / 1e9);
    benchmark::DoNotOptimize(w->Grid->Model()->rowCount());
    pending = pending || w->Query().FetchPending();
    w.reset(); // closed while reading the rest
    QApplication::processEvents();
  }
  state.counters["read_behind"] = pending ? 1 : 0;
}

void ListAllRows(benchmark::State &state)
{
  Table(state.range(0));
  double peak = 0;
  for (auto _ : state) {
    PeakMeter meter;
    auto w = ZefuiCreateForm<Tfrm_BENCHLIST>();
    w->show();
    QApplication::processEvents();
    while (w->Query().FetchPending())
      QApplication::processEvents();
    benchmark::DoNotOptimize(w->Grid->Model()->FooterSummaryText(2));
    peak = std::max(peak, meter.PeakMB());
    state.PauseTiming();
    w.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = peak;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ScrollListWindow(benchmark::State &state)
{
  Table(100000);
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

// Sizes in order, so each table is made once and the raw client and the list alternate.
BENCHMARK(RawFirstScreen)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ListFirstScreen)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(RawAllRows)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(ListAllRows)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(ScrollListWindow)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

#include "bench_listwindow.moc"
