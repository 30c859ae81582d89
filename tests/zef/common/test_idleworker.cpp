// The idle worker: order by due time, the per-turn budget, failures, and waking the
// event loop of the user-interface thread.
#include "eventloopwait.h"

#include "zef/common/unhandledexception.h"
#include "zef/common/zefexception.h"
#include "zef/common/zefidleworker.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace zef;
using namespace std::chrono_literals;
using orvena::test::DeadlineLoop;

namespace {

constexpr std::int64_t Ms = 1'000'000;

// Captures what reaches the handler of unhandled exceptions while it lives.
class CapturedFailures
{
public:
  CapturedFailures()
  {
    FPrevious = SetUnhandledExceptionHandler([this](std::exception_ptr e) { Messages.push_back(DescribeException(e)); });
  }
  ~CapturedFailures() { SetUnhandledExceptionHandler(std::move(FPrevious)); }
  std::vector<QString> Messages;

private:
  TUnhandledExceptionHandler FPrevious;
};

// A worker on a clock the test moves by hand; turns are run by the test.
class Idle_WorkerTurn : public ::testing::Test
{
protected:
  Idle_WorkerTurn() { Worker.SetClock([this] { return FakeNs; }); }
  void Advance(std::int64_t AMs) { FakeNs += AMs * Ms; }
  // A procedure that "takes" AMs milliseconds and records its name.
  TzefIdleWorker::TProc Proc(QString AName, std::int64_t AMs = 0)
  {
    return [this, AName, AMs] {
      Ran.push_back(AName);
      Advance(AMs);
    };
  }

  std::int64_t FakeNs = 1000 * Ms;
  TzefIdleWorker Worker;
  std::vector<QString> Ran;
};

} // namespace

TEST(Idle_Worker, WorkingTimeTakesTwentyMillisecondsAndMore)
{
  TzefIdleWorker worker;
  EXPECT_EQ(worker.WorkingTime(), 50u);
  struct Case { std::uint32_t set; std::uint32_t expected; };
  const Case cases[] = {{19, 50}, {0, 50}, {20, 20}, {19, 20}, {1000, 1000}, {21, 21}};
  for (const auto &c : cases) {
    worker.SetWorkingTime(c.set);
    EXPECT_EQ(worker.WorkingTime(), c.expected) << "set " << c.set;
  }
}

TEST_F(Idle_WorkerTurn, DelayedProcedureIsDueWhenItsTimeHasCome)
{
  Worker.Execute(Proc("ms"), 1000u);
  Worker.Execute(Proc("span"), 1500ms);
  Worker.Execute(Proc("moment"), TDateTime(Now().Value() + 2.0 / 86400.0));

  Advance(999);
  Worker.IdleTurn();
  EXPECT_TRUE(Ran.empty());
  Advance(1);
  Worker.IdleTurn();
  EXPECT_EQ(Ran, std::vector<QString>{"ms"});
  Advance(499);
  Worker.IdleTurn();
  EXPECT_EQ(Ran.size(), 1u);
  Advance(1);
  Worker.IdleTurn();
  Advance(499);
  Worker.IdleTurn();
  EXPECT_EQ(Ran, (std::vector<QString>{"ms", "span"}));
  Advance(1);
  Worker.IdleTurn();
  EXPECT_EQ(Ran, (std::vector<QString>{"ms", "span", "moment"}));
  EXPECT_EQ(Worker.Count(), 0);
}

TEST_F(Idle_WorkerTurn, EarliestDueRunsFirstWhateverTheQueuingOrder)
{
  Worker.Execute(Proc("30"), 30u);
  Worker.Execute(Proc("10a"), 10ms);
  Worker.Execute(Proc("20"), TDateTime(Now().Value() + 0.020 / 86400.0));
  Worker.Execute(Proc("0"));
  Worker.Execute(Proc("10b"), 10u); // same due time as "10a": queuing order
  Worker.Execute(Proc("past"), TDateTime(Now().Value() - 1.0));
  Advance(100);
  Worker.IdleTurn();
  EXPECT_EQ(Ran, (std::vector<QString>{"past", "0", "10a", "10b", "20", "30"}));
}

TEST_F(Idle_WorkerTurn, BudgetIsTestedBeforeEachProcedure)
{
  struct Case
  {
    std::uint32_t budget;
    std::vector<std::int64_t> durations;
    std::vector<size_t> perTurn; // procedures run by each successive turn
  };
  const Case cases[] = {
      {50, {30, 30, 30}, {2, 1}},     // the default budget
      {100, {30, 30, 30, 30}, {4}},   // 90 ms spent is still under 100
      {20, {45, 0, 0}, {1, 2}},       // a long procedure overruns, but at least one runs
      {50, {0, 0, 0, 0, 0}, {5}},
      {50, {49, 1, 0}, {2, 1}},       // 49 ms is under the budget, 50 ms ends the turn
  };
  for (const auto &c : cases) {
    Ran.clear();
    Worker.SetWorkingTime(c.budget);
    for (size_t i = 0; i < c.durations.size(); ++i)
      Worker.Execute(Proc(QString::number(i), c.durations[i]));
    std::vector<size_t> perTurn;
    for (int turn = 0; turn < 10 && Worker.Count() > 0; ++turn) {
      const size_t before = Ran.size();
      Worker.IdleTurn();
      perTurn.push_back(Ran.size() - before);
    }
    EXPECT_EQ(perTurn, c.perTurn) << "budget " << c.budget;
  }
}

TEST_F(Idle_WorkerTurn, ProcedureQueuedByAProcedureRunsInTheSameTurn)
{
  Worker.Execute([this] {
    Ran.push_back("outer");
    Worker.Execute(Proc("inner"));
    Worker.Execute(Proc("later"), 10u);
  });
  Worker.IdleTurn();
  EXPECT_EQ(Ran, (std::vector<QString>{"outer", "inner"}));
  EXPECT_EQ(Worker.Count(), 1);
}

TEST_F(Idle_WorkerTurn, RaisingProcedureLeavesTheQueueAndTheRestRunLater)
{
  CapturedFailures failures;
  Worker.Execute(Proc("a"));
  Worker.Execute([this] {
    Ran.push_back("b");
    ZEF_RAISE(EZEFException, QStringLiteral("boom"));
  });
  Worker.Execute(Proc("c"));

  Worker.IdleTurn();
  EXPECT_EQ(Ran, (std::vector<QString>{"a", "b"}));
  ASSERT_EQ(failures.Messages.size(), 1u);
  EXPECT_EQ(failures.Messages[0], QStringLiteral("EZEFException: boom"));

  Worker.IdleTurn();
  EXPECT_EQ(Ran, (std::vector<QString>{"a", "b", "c"}));
  EXPECT_EQ(failures.Messages.size(), 1u);
}

// --- on the real event loop ---------------------------------------------------------

TEST(Idle_WorkerLoop, ProcedureQueuedFromAnotherThreadWakesTheIdleLoop)
{
  TzefIdleWorker worker;
  DeadlineLoop loop;
  QThread *ranIn = nullptr;
  std::thread other;
  // Queue from the other thread only once the loop has nothing to do and is about to
  // wait, so only the worker's own wake-up can bring the procedure to run.
  bool started = false;
  const auto sub = TzefIdleMessage::Subscribe([&](const QObject *, const TzefIdleMessage &) {
    if (std::exchange(started, true))
      return;
    other = std::thread([&] {
      worker.Execute([&] {
        ranIn = QThread::currentThread();
        loop.Quit();
      });
    });
  });
  QTimer::singleShot(0, [] {}); // let the loop start and go idle
  const bool finished = loop.Run(5000);
  TzefIdleMessage::Unsubscribe(sub);
  if (other.joinable())
    other.join();
  EXPECT_TRUE(finished);
  EXPECT_EQ(ranIn, QCoreApplication::instance()->thread());
}

TEST(Idle_WorkerLoop, DelayedProcedureRunsOnTimeWithoutAnyOtherEvent)
{
  TzefIdleWorker worker;
  DeadlineLoop loop;
  QElapsedTimer clock;
  clock.start();
  qint64 ranAfter = -1;
  worker.Execute(
      [&] {
        ranAfter = clock.elapsed();
        loop.Quit();
      },
      80u);
  EXPECT_TRUE(loop.Run(5000));
  EXPECT_GE(ranAfter, 80);
}

TEST(Idle_WorkerLoop, TurnThatUsedUpItsBudgetIsFollowedByAnotherTurn)
{
  int turns = 0;
  const auto sub = TzefIdleMessage::Subscribe([&](const QObject *, const TzefIdleMessage &) { ++turns; });
  TzefIdleWorker worker; // subscribed after the counter: the count is current in its turns
  std::int64_t fakeNs = 0;
  worker.SetClock([&] { return fakeNs; });
  DeadlineLoop loop;
  std::vector<int> turnOf;
  for (int i = 0; i < 3; ++i)
    worker.Execute([&, i] {
      turnOf.push_back(turns);
      fakeNs += 30 * Ms;
      if (i == 2)
        loop.Quit();
    });
  EXPECT_TRUE(loop.Run(5000));
  TzefIdleMessage::Unsubscribe(sub);
  ASSERT_EQ(turnOf.size(), 3u);
  EXPECT_EQ(turnOf[0], turnOf[1]);
  EXPECT_GT(turnOf[2], turnOf[1]);
}

TEST(Idle_WorkerLoop, FailureGoesToTheHandlerAndTheLoopCarriesOn)
{
  CapturedFailures failures;
  TzefIdleWorker worker;
  DeadlineLoop loop;
  worker.Execute([] { throw std::runtime_error("lost connection"); });
  worker.Execute([&] { loop.Quit(); });
  EXPECT_TRUE(loop.Run(5000));
  ASSERT_EQ(failures.Messages.size(), 1u);
  EXPECT_EQ(failures.Messages[0], QStringLiteral("lost connection"));
}

TEST(Idle_WorkerLoop, ProceduresOfADestroyedWorkerNeverRun)
{
  bool ran = false;
  auto doomed = std::make_unique<TzefIdleWorker>();
  doomed->Execute([&] { ran = true; });
  doomed->Execute([&] { ran = true; }, 5u);
  doomed.reset();

  TzefIdleWorker witness;
  DeadlineLoop loop;
  // By the time this runs, an idle turn and the 5 ms have passed.
  witness.Execute([&] { loop.Quit(); }, 20u);
  EXPECT_TRUE(loop.Run(5000));
  EXPECT_FALSE(ran);
}

TEST(Idle_WorkerLoop, DefaultIsOneInstance)
{
  EXPECT_EQ(&TzefIdleWorker::Default(), &TzefIdleWorker::Default());
  DeadlineLoop loop;
  bool ran = false;
  TzefIdleWorker::Default().Execute([&] {
    ran = true;
    loop.Quit();
  });
  EXPECT_TRUE(loop.Run(5000));
  EXPECT_TRUE(ran);
}
