// The task manager: workers on the thread pool, the end in the user-interface thread,
// exceptions carried there together, cancellation.
#include "eventloopwait.h"

#include "zef/common/unhandledexception.h"
#include "zef/common/zeftaskmanager.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <set>

using namespace zef;
using orvena::test::WaitUntil;

namespace {

// The tests start small workers on the pool and check what comes back to the user-interface
// thread, which is also the thread the tests run in. The end is delivered through that thread's
// event loop, so a test has to keep the loop running with WaitUntil before it looks at results.
// RecordEnd writes what the end procedure saw into an EndRecord, Gate holds workers at a known
// point, and PoolThreads fixes how many of them run at once. Workers hold references to locals of
// the test, so a gate must be opened and the end awaited before the test returns.
QThread *UiThread() { return QCoreApplication::instance()->thread(); }

// What the end procedure saw.
struct EndRecord
{
  int Calls = 0;
  bool InUiThread = false;
  bool HadAggregate = false;
  std::vector<QString> Messages; // sorted
  TzefTaskStatus StatusAtEnd = TzefTaskStatus::tsCreated;
};

// The returned procedure keeps a reference to the record, so the record has to outlive the run.
TTaskEndProcedure RecordEnd(EndRecord &ARecord)
{
  return [&ARecord](IzefTaskManager &AManager, const EAggregateException *AException) {
    // Counted rather than flagged, so that a second call of the end shows up.
    ++ARecord.Calls;
    ARecord.InUiThread = QThread::currentThread() == UiThread();
    // Taken inside the call, since a later read of the status could not show what the end
    // procedure itself would see.
    ARecord.StatusAtEnd = AManager.Status();
    ARecord.HadAggregate = AException != nullptr;
    if (AException) {
      for (const auto &inner : AException->InnerExceptions())
        ARecord.Messages.push_back(DescribeException(inner));
      // Workers finish in any order; sorting makes the list comparable.
      std::sort(ARecord.Messages.begin(), ARecord.Messages.end());
    }
  };
}

// A gate the workers wait at until the test opens it (bounded, so a fault cannot hang).
class Gate
{
public:
  void Wait()
  {
    std::unique_lock lock(FMutex);
    // The predicate covers spurious wake-ups and a gate opened before the worker arrives. After
    // ten seconds the worker goes on even if the gate is still closed.
    FCond.wait_for(lock, std::chrono::seconds(10), [this] { return FOpen; });
  }
  void Open()
  {
    {
      // Setting the flag under the mutex keeps a waiter from missing the notification between its
      // look at the flag and its sleep. The lock is released before notifying, so woken workers do
      // not run into it.
      std::lock_guard lock(FMutex);
      FOpen = true;
    }
    FCond.notify_all();
  }

private:
  std::mutex FMutex;
  std::condition_variable FCond;
  bool FOpen = false;
};

// The task pool sized for one test, whatever the machine's core count (the pool's own
// default is one thread per core), and its old size back afterwards.
class PoolThreads
{
public:
  // The old size is read in the initializer, before the body changes it.
  explicit PoolThreads(int ACount) : FPrevious(TaskPool().maxThreadCount()) { TaskPool().setMaxThreadCount(ACount); }
  ~PoolThreads() { TaskPool().setMaxThreadCount(FPrevious); }
  // A copy would put the size back a second time, possibly in the middle of another test.
  PoolThreads(const PoolThreads &) = delete;
  PoolThreads &operator=(const PoolThreads &) = delete;

private:
  const int FPrevious;
};

} // namespace

TEST(Task_Manager, TaskCountZeroMeansOnePerLogicalProcessor)
{
  EXPECT_EQ(CreateTaskManager(0)->TaskCount(), QThread::idealThreadCount());
  EXPECT_EQ(CreateTaskManager(3)->TaskCount(), 3);
  EXPECT_EQ(CreateTaskManager(3)->Status(), TzefTaskStatus::tsCreated);
  // A negative count is refused at creation, not at Start.
  EXPECT_THROW(CreateTaskManager(-1), EArgumentOutOfRangeException);
}

TEST(Task_Manager, EveryTaskRunsOnceAndTheEndFollowsTheLastWorker)
{
  std::mutex lock;
  // A multiset keeps duplicates, so a number handed to two workers would fail the comparison.
  std::multiset<int> numbers;
  std::atomic<int> offUiThread{0};
  QThread *beginThread = nullptr;
  // -1 means the callback never ran, as 0 is the value expected from it.
  int workersAtBegin = -1;
  int workersAtEnd = -1;
  EndRecord end;

  auto manager = CreateTaskManager(3);
  manager
      ->OnBegin([&](IzefTaskManager &m) {
        beginThread = QThread::currentThread();
        EXPECT_EQ(m.Status(), TzefTaskStatus::tsStarting);
        std::lock_guard g(lock);
        workersAtBegin = static_cast<int>(numbers.size());
      })
      ->OnEnd([&](IzefTaskManager &m, const EAggregateException *e) {
        {
          // The extra block releases the lock before the record is filled.
          std::lock_guard g(lock);
          workersAtEnd = static_cast<int>(numbers.size());
        }
        RecordEnd(end)(m, e);
      })
      ->Start([&](IzefTaskManager &, TzefPoolTask &, int number) {
        if (QThread::currentThread() != UiThread())
          ++offUiThread;
        std::lock_guard g(lock);
        numbers.insert(number);
      });

  // The call count needs no lock: the end procedure changes it in this same thread while WaitUntil
  // runs the events.
  ASSERT_TRUE(WaitUntil([&] { return end.Calls > 0; }));
  QCoreApplication::processEvents(); // anything still queued would call the end again
  // Read without the lock, because by the time of the end no worker is left to write.
  EXPECT_EQ(numbers, (std::multiset<int>{1, 2, 3}));
  EXPECT_EQ(offUiThread.load(), 3);
  EXPECT_EQ(beginThread, QThread::currentThread());
  EXPECT_EQ(workersAtBegin, 0);
  EXPECT_EQ(workersAtEnd, 3);
  EXPECT_EQ(end.Calls, 1);
  EXPECT_TRUE(end.InUiThread);
  EXPECT_FALSE(end.HadAggregate);
  EXPECT_EQ(end.StatusAtEnd, TzefTaskStatus::tsCompleted);
  EXPECT_EQ(manager->Status(), TzefTaskStatus::tsCompleted);
}

TEST(Task_Manager, ExceptionsOfTheWorkersReachTheUserInterfaceThreadTogether)
{
  EndRecord end;
  auto manager = CreateTaskManager(3);
  // Workers 1 and 3 fail and worker 2 returns normally, so the end must bring exactly two
  // exceptions, one of them a plain standard exception.
  manager->OnEnd(RecordEnd(end))->Start([](IzefTaskManager &, TzefPoolTask &, int number) {
    if (number == 1)
      ZEF_RAISE(EZEFException, QStringLiteral("service down"));
    if (number == 3)
      throw std::runtime_error("timeout");
  });
  ASSERT_TRUE(WaitUntil([&] { return end.Calls > 0; }));
  EXPECT_TRUE(end.InUiThread);
  ASSERT_TRUE(end.HadAggregate);
  // The project's exception is described with its class name in front, the standard one by its
  // text alone. Capital E sorts before t, hence this order.
  EXPECT_EQ(end.Messages, (std::vector<QString>{"EZEFException: service down", "timeout"}));
  EXPECT_EQ(manager->Status(), TzefTaskStatus::tsExcepted);
}

TEST(Task_Manager, CancelledWorkersEndWithoutAnException)
{
  const PoolThreads threads(3); // all three workers wait at the gate at once
  Gate gate;
  std::atomic<int> started{0};
  EndRecord end;
  auto manager = CreateTaskManager(3);
  manager->OnEnd(RecordEnd(end))->Start([&](IzefTaskManager &, TzefPoolTask &task, int) {
    ++started;
    gate.Wait();
    // Cancelling does not interrupt a waiting worker; it leaves its procedure only here, and the
    // way it leaves must not count as a failure in the aggregate.
    task.CheckCancelled();
    ADD_FAILURE() << "a cancelled task went on";
  });
  // Cancelling has to wait until all three are inside the worker, otherwise some would be skipped
  // instead of stopped.
  ASSERT_TRUE(WaitUntil([&] { return started.load() == 3; }));
  manager->Cancel();
  // The status changes at once, while the workers still stand at the gate.
  EXPECT_EQ(manager->Status(), TzefTaskStatus::tsCancelled);
  gate.Open();
  ASSERT_TRUE(WaitUntil([&] { return end.Calls > 0; }));
  EXPECT_FALSE(end.HadAggregate);
  EXPECT_EQ(manager->Status(), TzefTaskStatus::tsCancelled);
}

TEST(Task_Manager, TasksCancelledBeforeThePoolReachesThemStillFinishTheRun)
{
  const PoolThreads threads(2);
  Gate gate;
  std::atomic<int> started{0};
  EndRecord end;
  auto manager = CreateTaskManager(4);
  manager->OnEnd(RecordEnd(end))->Start([&](IzefTaskManager &, TzefPoolTask &, int) {
    ++started;
    gate.Wait();
  });
  // The result is only stored here and asserted after the gate is open: returning early would
  // leave workers waiting on a gate that no longer exists.
  const bool twoStarted = WaitUntil([&] { return started.load() == 2; });
  manager->Cancel(); // tasks 3 and 4 are still waiting for a pool thread
  gate.Open();
  ASSERT_TRUE(twoStarted);
  ASSERT_TRUE(WaitUntil([&] { return end.Calls > 0; }));
  // Tasks 3 and 4 never entered the worker, yet the run must count them as done, or the end would
  // not come.
  EXPECT_EQ(started.load(), 2);
  EXPECT_EQ(end.Calls, 1);
  EXPECT_FALSE(end.HadAggregate);
  EXPECT_EQ(manager->Status(), TzefTaskStatus::tsCancelled);
}

TEST(Task_Manager, BlockedWorkersLeaveQtsGlobalPoolToPainting)
{
  // As on a two-core machine: two workers waiting for an answer hold every thread of a
  // pool sized to the cores. Qt's painting and image work wait for its global pool, so
  // the workers must not be on that one.
  const int globalBefore = QThreadPool::globalInstance()->maxThreadCount();
  QThreadPool::globalInstance()->setMaxThreadCount(2);
  const PoolThreads threads(2);
  Gate gate;
  std::atomic<int> started{0};
  EndRecord end;
  auto manager = CreateTaskManager(2);
  manager->OnEnd(RecordEnd(end))->Start([&](IzefTaskManager &, TzefPoolTask &, int) {
    ++started;
    gate.Wait();
  });
  const bool bothStarted = WaitUntil([&] { return started.load() == 2; });
  std::atomic<bool> ranOnGlobalPool{false};
  // If the workers sat on the global pool, both of its threads would be held and this job could
  // not start. That is why it is awaited before the gate opens.
  QThreadPool::globalInstance()->start([&ranOnGlobalPool] { ranOnGlobalPool = true; });
  const bool globalPoolFree = WaitUntil([&] { return ranOnGlobalPool.load(); });
  gate.Open();
  ASSERT_TRUE(WaitUntil([&] { return end.Calls > 0; }));
  // The job writes to a local variable, so it must be through before the test returns.
  QThreadPool::globalInstance()->waitForDone(5000);
  QThreadPool::globalInstance()->setMaxThreadCount(globalBefore);
  EXPECT_TRUE(bothStarted);
  EXPECT_TRUE(globalPoolFree) << "the global pool's threads were all held by blocked workers";
  EXPECT_EQ(manager->Status(), TzefTaskStatus::tsCompleted);
}

TEST(Task_Manager, BeginThatCancelsStartsNoTaskAndEndsAtOnce)
{
  std::atomic<int> workers{0};
  EndRecord end;
  auto manager = CreateTaskManager(2);
  manager->OnBegin([](IzefTaskManager &m) { m.Cancel(); })
      ->OnEnd(RecordEnd(end))
      ->Start([&](IzefTaskManager &, TzefPoolTask &, int) { ++workers; });
  // This run ends inside Start itself, so no event loop is needed to see it.
  EXPECT_EQ(end.Calls, 1); // before Start returned
  EXPECT_FALSE(end.HadAggregate);
  EXPECT_EQ(manager->Status(), TzefTaskStatus::tsCancelled);
  // Emptying the pool and then the event queue gives a wrongly started task or a second end the
  // chance to show.
  TaskPool().waitForDone(5000);
  QCoreApplication::processEvents();
  EXPECT_EQ(workers.load(), 0);
  EXPECT_EQ(end.Calls, 1);
}

TEST(Task_Manager, ProgressArrivesInOrderInTheUserInterfaceThreadBeforeTheEnd)
{
  std::vector<QString> seen;
  bool allInUi = true;
  bool ended = false;
  // A single worker makes the order of the posted calls definite.
  auto manager = CreateTaskManager(1);
  manager
      ->OnEnd([&](IzefTaskManager &, const EAggregateException *) {
        seen.push_back("end");
        ended = true;
      })
      ->Start([&](IzefTaskManager &m, TzefPoolTask &, int) {
        for (int i = 0; i < 5; ++i)
          m.VCL([&, i] {
            allInUi = allInUi && QThread::currentThread() == UiThread();
            // Needs no lock, since these procedures and the end all run in the user-interface
            // thread.
            seen.push_back(QString::number(i));
          });
      });
  ASSERT_TRUE(WaitUntil([&] { return ended; }));
  EXPECT_EQ(seen, (std::vector<QString>{"0", "1", "2", "3", "4", "end"}));
  EXPECT_TRUE(allInUi);
}

TEST(Task_Manager, RunningManagerOutlivesItsCallerAndIsReleasedAfterTheEnd)
{
  bool ended = false;
  std::weak_ptr<IzefTaskManager> weak;
  {
    // This is the test's only owning pointer. Once the block closes, the run itself must keep the
    // manager alive.
    auto manager = CreateTaskManager(2);
    weak = manager;
    manager->OnEnd([&](IzefTaskManager &, const EAggregateException *) { ended = true; })
        ->Start([](IzefTaskManager &, TzefPoolTask &, int) {});
  }
  ASSERT_TRUE(WaitUntil([&] { return ended; }));
  // The end procedure still runs on behalf of the manager, so the release can come only after it
  // and has to be awaited separately.
  EXPECT_TRUE(WaitUntil([&] { return weak.expired(); }));
}

TEST(Task_Manager, RestartedRunBeginsWithoutTheExceptionsOfTheLastOne)
{
  EndRecord first;
  EndRecord second;
  // A plain bool is enough: it is changed only between the runs, when no worker reads it.
  bool fail = true;
  auto manager = CreateTaskManager(2);
  auto worker = [&fail](IzefTaskManager &, TzefPoolTask &, int) {
    if (fail)
      ZEF_RAISE(EZEFException, QStringLiteral("first run"));
  };
  manager->OnEnd(RecordEnd(first))->Start(worker);
  // Even if both workers are already through, the end still waits for the event loop, which has
  // not run since Start, so the manager counts as running.
  EXPECT_THROW(manager->Start(worker), EZEFException); // still running
  ASSERT_TRUE(WaitUntil([&] { return first.Calls > 0; }));
  EXPECT_EQ(first.Messages.size(), 2u);

  fail = false;
  // The new end procedure replaces the first one, whose count therefore stays at 1.
  manager->OnEnd(RecordEnd(second))->Start(worker);
  ASSERT_TRUE(WaitUntil([&] { return second.Calls > 0; }));
  EXPECT_FALSE(second.HadAggregate);
  EXPECT_EQ(manager->Status(), TzefTaskStatus::tsCompleted);
  EXPECT_EQ(first.Calls, 1);
}

TEST(Task_Manager, FailingEndProcedureGoesToTheHandler)
{
  std::vector<QString> handled;
  auto previous = SetUnhandledExceptionHandler([&](std::exception_ptr e) { handled.push_back(DescribeException(e)); });
  std::weak_ptr<IzefTaskManager> weak;
  {
    auto manager = CreateTaskManager(1);
    weak = manager;
    manager->OnEnd([](IzefTaskManager &, const EAggregateException *) { ZEF_RAISE(EZEFException, QStringLiteral("end failed")); })
        ->Start([](IzefTaskManager &, TzefPoolTask &, int) {});
  }
  const bool reached = WaitUntil([&] { return !handled.empty(); });
  // Put back before any assertion can leave the test, as the handler refers to a local list.
  SetUnhandledExceptionHandler(std::move(previous));
  ASSERT_TRUE(reached);
  EXPECT_EQ(handled, std::vector<QString>{"EZEFException: end failed"});
  // An end procedure that raises must not keep the manager alive.
  EXPECT_TRUE(WaitUntil([&] { return weak.expired(); }));
}

TEST(Task_Manager, EndProcedureMayStartTheNextRun)
{
  int runs = 0;
  std::atomic<int> workers{0};
  auto manager = CreateTaskManager(2);
  manager
      ->OnEnd([&](IzefTaskManager &m, const EAggregateException *) {
        // Only the first end starts another run; the second finds runs at 2 and lets the manager
        // rest. Two runs of two workers give the count of 4 below.
        if (++runs == 1)
          m.Start([&](IzefTaskManager &, TzefPoolTask &, int) { ++workers; });
      })
      ->Start([&](IzefTaskManager &, TzefPoolTask &, int) { ++workers; });
  ASSERT_TRUE(WaitUntil([&] { return runs == 2; }));
  EXPECT_EQ(workers.load(), 4);
  EXPECT_EQ(manager->Status(), TzefTaskStatus::tsCompleted);
}
