#include "zeftaskmanager.h"

#include "unhandledexception.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QThreadPool>
#include <algorithm>

namespace zef {

EAggregateException::EAggregateException(std::vector<std::exception_ptr> AInnerExceptions)
    : Exception(QStringLiteral("One or more errors occurred.")), FInnerExceptions(std::move(AInnerExceptions))
{
  QString text = Message();
  for (const auto &inner : FInnerExceptions)
    text += QStringLiteral("\n") + DescribeException(inner);
  SetMessage(text);
}

void EAggregateException::Rethrow(int AIndex) const
{
  std::rethrow_exception(FInnerExceptions.at(static_cast<size_t>(AIndex)));
}

void TzefPoolTask::CheckCancelled() const
{
  if (IsCancelled())
    ZEF_RAISE(EOperationCancelled, QStringLiteral("Operation cancelled"));
}

namespace {

class TzefTaskManager;

// Managers whose run has started and not yet finished: they live on while their tasks run.
struct TRunningManagers
{
  QMutex Lock;
  std::vector<std::shared_ptr<TzefTaskManager>> Managers;
};

TRunningManagers &RunningManagers()
{
  static TRunningManagers list;
  return list;
}

bool InUserInterfaceThread()
{
  QCoreApplication *app = QCoreApplication::instance();
  return !app || QThread::currentThread() == app->thread();
}

// Runs AProc in the user-interface thread after the events already queued there.
void QueueToUserInterface(std::function<void()> AProc)
{
  QCoreApplication *app = QCoreApplication::instance();
  if (!app) {
    AProc(); // no event loop to hand over to
    return;
  }
  QMetaObject::invokeMethod(app, std::move(AProc), Qt::QueuedConnection);
}

class TzefTaskManager final : public IzefTaskManager, public std::enable_shared_from_this<TzefTaskManager>
{
public:
  explicit TzefTaskManager(int ATaskCount) : FTaskCount(ATaskCount) {}

  TzefTaskStatus Status() const override { return FStatus.load(); }
  int GetTaskCount() const override { return FTaskCount; }

  void Cancel() override
  {
    FStatus = TzefTaskStatus::tsCancelled;
    QMutexLocker locker(&FLock);
    for (const auto &task : FTaskList)
      task->Cancel();
  }

  IzefTaskManagerPtr OnBegin(TTaskProcedure AProc) override
  {
    FBeginProc = std::move(AProc);
    return shared_from_this();
  }

  IzefTaskManagerPtr OnEnd(TTaskEndProcedure AProc) override
  {
    FEndProc = std::move(AProc);
    return shared_from_this();
  }

  void VCL(std::function<void()> AProc) override
  {
    QueueToUserInterface([proc = std::move(AProc)] {
      try {
        if (proc)
          proc();
      } catch (...) {
        HandleUnhandledException(std::current_exception());
      }
    });
    if (!InUserInterfaceThread())
      QThread::msleep(1); // let the user-interface thread catch up with the progress
  }

  IzefTaskManagerPtr Start(TTaskWorkerProcedure AWorkerProcedure) override
  {
    if (FActive.exchange(true))
      ZEF_RAISE(EZEFException, QStringLiteral("The task manager is already running"));
    auto self = shared_from_this();
    {
      auto &running = RunningManagers();
      QMutexLocker locker(&running.Lock);
      running.Managers.push_back(self);
    }
    FStatus = TzefTaskStatus::tsStarting;
    {
      QMutexLocker locker(&FLock);
      FExceptionList.clear();
      FTaskList.clear();
      for (int i = 0; i < FTaskCount; ++i)
        FTaskList.push_back(std::make_shared<TzefPoolTask>());
    }
    if (FBeginProc) {
      try {
        FBeginProc(*this);
      } catch (...) {
        Withdraw(); // the run never started
        throw;
      }
    }
    if (FStatus.load() == TzefTaskStatus::tsCancelled) {
      if (InUserInterfaceThread())
        Finish();
      else
        QueueToUserInterface([self] { self->FinishFromEventLoop(); });
      return self;
    }
    FStatus = TzefTaskStatus::tsRunning;
    std::vector<std::shared_ptr<TzefPoolTask>> tasks;
    {
      QMutexLocker locker(&FLock);
      tasks = FTaskList;
    }
    FRunningCount = static_cast<int>(tasks.size());
    auto worker = std::make_shared<TTaskWorkerProcedure>(std::move(AWorkerProcedure));
    for (size_t i = 0; i < tasks.size(); ++i) {
      TaskPool().start(
          [self, worker, task = tasks[i], number = static_cast<int>(i) + 1] { self->RunTask(*worker, *task, number); });
    }
    return self;
  }

private:
  void RunTask(const TTaskWorkerProcedure &AWorker, TzefPoolTask &ATask, int ANumber)
  {
    // A task cancelled before the pool reached it does not start its work, but it
    // still reports its end, so the run always finishes.
    if (!ATask.IsCancelled() && AWorker) {
      try {
        AWorker(*this, ATask, ANumber);
      } catch (const EOperationCancelled &) {
        // cooperative cancellation: not an error
      } catch (...) {
        // Anything else thrown would end the process from a pool thread; it is carried
        // to the end procedure with the rest.
        FStatus = TzefTaskStatus::tsExcepted;
        QMutexLocker locker(&FLock);
        FExceptionList.push_back(std::current_exception());
      }
    }
    auto self = shared_from_this();
    QueueToUserInterface([self] {
      if (--self->FRunningCount == 0)
        self->FinishFromEventLoop();
    });
  }

  // From a queued call: nothing may be thrown through the event loop.
  void FinishFromEventLoop()
  {
    try {
      Finish();
    } catch (...) {
      HandleUnhandledException(std::current_exception());
    }
  }

  void Finish()
  {
    auto self = shared_from_this(); // keeps this alive once it has left the running list
    const TTaskEndProcedure endProc = FEndProc;
    std::vector<std::exception_ptr> exceptions;
    const bool excepted = FStatus.load() == TzefTaskStatus::tsExcepted;
    if (excepted) {
      QMutexLocker locker(&FLock);
      exceptions = FExceptionList;
    } else {
      TzefTaskStatus running = TzefTaskStatus::tsRunning;
      FStatus.compare_exchange_strong(running, TzefTaskStatus::tsCompleted);
    }
    // The run is over before the end procedure is told, so that it may start the next one.
    Withdraw();
    if (!endProc)
      return;
    if (excepted) {
      const EAggregateException aggregate(std::move(exceptions));
      endProc(*this, &aggregate);
    } else {
      endProc(*this, nullptr);
    }
  }

  // Ends the run: the manager may be started again and no longer needs keeping alive.
  void Withdraw()
  {
    FActive = false;
    std::shared_ptr<TzefTaskManager> keep; // released outside the lock
    auto &running = RunningManagers();
    QMutexLocker locker(&running.Lock);
    auto it = std::find_if(running.Managers.begin(), running.Managers.end(),
                           [this](const auto &m) { return m.get() == this; });
    if (it != running.Managers.end()) {
      keep = std::move(*it);
      running.Managers.erase(it);
    }
    locker.unlock();
  }

  const int FTaskCount;
  std::atomic<TzefTaskStatus> FStatus{TzefTaskStatus::tsCreated};
  std::atomic<bool> FActive{false};
  std::atomic<int> FRunningCount{0};
  TTaskProcedure FBeginProc;
  TTaskEndProcedure FEndProc;
  mutable QMutex FLock; // the task list and the exception list
  std::vector<std::shared_ptr<TzefPoolTask>> FTaskList;
  std::vector<std::exception_ptr> FExceptionList;
};

} // namespace

QThreadPool &TaskPool()
{
  // Never destroyed: a worker still blocked at exit must not hold the program's end.
  static QThreadPool *const pool = [] {
    auto *p = new QThreadPool;
    p->setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    return p;
  }();
  return *pool;
}

IzefTaskManagerPtr CreateTaskManager(int ATaskCount)
{
  if (ATaskCount < 0)
    ZEF_RAISE(EArgumentOutOfRangeException, QStringLiteral("Task count must not be negative: %1").arg(ATaskCount));
  const int count = ATaskCount == 0 ? std::max(1, QThread::idealThreadCount()) : ATaskCount;
  return std::make_shared<TzefTaskManager>(count);
}

} // namespace zef
