#pragma once

#include "zefexception.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QThreadPool;

namespace zef {

enum class TzefTaskStatus : std::uint8_t {
  tsCreated = 0,
  tsStarting = 1,
  tsRunning = 2,
  tsCompleted = 3,
  tsCancelled = 4,
  tsExcepted = 5,
};

// Raised by TzefPoolTask::CheckCancelled; the task manager drops it.
ZEF_DECLARE_EXCEPTION(EOperationCancelled, Exception)

// The exceptions of several tasks delivered together.
class EAggregateException : public Exception
{
public:
  explicit EAggregateException(std::vector<std::exception_ptr> AInnerExceptions);
  const char *ClassName() const override { return "EAggregateException"; }

  int Count() const { return static_cast<int>(FInnerExceptions.size()); }
  const std::vector<std::exception_ptr> &InnerExceptions() const { return FInnerExceptions; }
  // The exception with that index rethrown, for callers that want to catch it by type.
  [[noreturn]] void Rethrow(int AIndex) const;

private:
  std::vector<std::exception_ptr> FInnerExceptions;
};

// One task of the thread pool. The worker asks it whether its run has been cancelled.
class TzefPoolTask
{
public:
  void Cancel() { FCancelled.store(true); }
  bool IsCancelled() const { return FCancelled.load(); }
  // Raises EOperationCancelled when the task has been cancelled.
  void CheckCancelled() const;

private:
  std::atomic<bool> FCancelled{false};
};

class IzefTaskManager;
using IzefTaskManagerPtr = std::shared_ptr<IzefTaskManager>;

// The work, on a pool thread: the manager, the task, the task's number (1 to TaskCount).
using TTaskWorkerProcedure = std::function<void(IzefTaskManager &AManager, TzefPoolTask &ATask, int ATaskNumber)>;
// The begin procedure, in the thread that calls Start.
using TTaskProcedure = std::function<void(IzefTaskManager &AManager)>;
// The end procedure, in the user-interface thread: the exceptions of the run, or none.
using TTaskEndProcedure = std::function<void(IzefTaskManager &AManager, const EAggregateException *AException)>;

// Runs one worker procedure on several tasks of the thread pool at once and tells the
// user-interface thread when all have ended, with the exceptions they raised.
// Reference-counted: a running manager stays alive until its run has finished, even when
// the caller has dropped it.
class IzefTaskManager
{
public:
  virtual ~IzefTaskManager() = default;

  virtual TzefTaskStatus Status() const = 0;
  // Marks the run cancelled and asks every task to cancel; does not wait.
  virtual void Cancel() = 0;
  // Starts a run. Raises EZEFException while a run of this manager is still going.
  virtual IzefTaskManagerPtr Start(TTaskWorkerProcedure AWorkerProcedure) = 0;
  virtual IzefTaskManagerPtr OnBegin(TTaskProcedure AProc) = 0;
  virtual IzefTaskManagerPtr OnEnd(TTaskEndProcedure AProc) = 0;
  // Queues AProc for the user-interface thread and returns at once; workers report
  // progress this way. An exception of AProc goes to HandleUnhandledException.
  virtual void VCL(std::function<void()> AProc) = 0;
  virtual int GetTaskCount() const = 0;
  int TaskCount() const { return GetTaskCount(); }
};

// A new manager with ATaskCount tasks; 0 means one per logical processor.
// EArgumentOutOfRangeException for a negative count.
IzefTaskManagerPtr CreateTaskManager(int ATaskCount);

// The pool the managers' tasks (and other long background jobs) run on: one thread per
// logical processor unless set otherwise. It is not Qt's global pool, whose threads Qt's
// own painting waits for: workers blocked on a network answer there would stop the
// user-interface thread from painting until they end.
QThreadPool &TaskPool();

} // namespace zef
