#pragma once

#include "datetime.h"

#include <QMutex>
#include <QObject>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace zef {

// The notification "the event queue of the user-interface thread has just run empty".
// It carries no data. Whoever watches the event loop publishes it (the broker of
// zefvclidlemessagebroker.h); the idle workers subscribe to it.
class TzefIdleMessage
{
public:
  using TListener = std::function<void(const QObject *ASender, const TzefIdleMessage &AMessage)>;

  // Subscription handles are never 0. Safe from any thread.
  static std::uintptr_t Subscribe(TListener AListener);
  static void Unsubscribe(std::uintptr_t AHandle);
  // Delivers a new message to every subscriber, in subscription order, in the calling
  // thread. A listener that raises stops the delivery and the exception propagates.
  static void Publish(const QObject *ASender);
};

// Runs short procedures in the user-interface thread when its event queue runs empty,
// earliest due first, for at most WorkingTime milliseconds per idle turn.
//
// Execute may be called from any thread; it wakes the event loop, so a procedure due now
// runs at the next idle turn and a delayed one runs when its time comes, without waiting
// for some unrelated event. Due times are kept on the monotonic clock, so changes of the
// wall clock (summer time, corrections) neither hold a procedure back nor run it early.
class TzefIdleWorker
{
public:
  using TProc = std::function<void()>;
  // Monotonic time in nanoseconds; replaceable so that tests can drive time themselves.
  using TClock = std::function<std::int64_t()>;

  struct TTask
  {
    TProc Action;
    TDateTime ExecuteAfter; // local wall-clock moment from which the procedure is due
  };

  // The process-wide worker, created on first use.
  static TzefIdleWorker &Default();

  // A separate worker (the process normally uses Default); it subscribes to the idle
  // notification like the default one. Destroying it drops its queued procedures.
  TzefIdleWorker();
  ~TzefIdleWorker();
  TzefIdleWorker(const TzefIdleWorker &) = delete;
  TzefIdleWorker &operator=(const TzefIdleWorker &) = delete;

  void Execute(TProc AAction);                                    // due now
  void Execute(TProc AAction, std::uint32_t ADelay);              // due in ADelay ms
  void Execute(TProc AAction, std::chrono::milliseconds ADelay);  // due after the span
  void Execute(TProc AAction, TDateTime AExecuteAfter);           // due at that local time

  // The budget of one idle turn in milliseconds (50 at creation); values under 20 are ignored.
  std::uint32_t WorkingTime() const;
  void SetWorkingTime(std::uint32_t AValue);

  // Number of procedures waiting.
  int Count() const;

  // One idle turn: runs due procedures, earliest first, while the turn is within its
  // budget (tested before each procedure, so at least one due procedure runs). A
  // procedure that raises has already left the queue; its exception ends the turn and
  // goes to HandleUnhandledException, and the remaining procedures run at later turns.
  void IdleTurn();

  // Replaces the clock (empty: the steady clock). For tests.
  void SetClock(TClock AClock);

  struct TState;

private:
  std::shared_ptr<TState> FState;
};

} // namespace zef
