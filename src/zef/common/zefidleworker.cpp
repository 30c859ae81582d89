#include "zefidleworker.h"

#include "unhandledexception.h"
#include "zefvclidlemessagebroker.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace zef {

// ---------------------------------------------------------------------------------------
// Idle message subscriptions

namespace {

struct TIdleSubscriptions
{
  QMutex Lock;
  std::uintptr_t LastHandle = 0;
  std::vector<std::pair<std::uintptr_t, std::shared_ptr<TzefIdleMessage::TListener>>> Listeners;
};

TIdleSubscriptions &IdleSubscriptions()
{
  static TIdleSubscriptions subscriptions;
  return subscriptions;
}

constexpr std::int64_t NsPerMs = 1'000'000;
constexpr long double NsPerDay = 86'400'000'000'000.0L;

std::int64_t SteadyNowNs()
{
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

} // namespace

std::uintptr_t TzefIdleMessage::Subscribe(TListener AListener)
{
  auto &subs = IdleSubscriptions();
  QMutexLocker locker(&subs.Lock);
  const std::uintptr_t handle = ++subs.LastHandle;
  subs.Listeners.emplace_back(handle, std::make_shared<TListener>(std::move(AListener)));
  return handle;
}

void TzefIdleMessage::Unsubscribe(std::uintptr_t AHandle)
{
  auto &subs = IdleSubscriptions();
  QMutexLocker locker(&subs.Lock);
  std::erase_if(subs.Listeners, [AHandle](const auto &entry) { return entry.first == AHandle; });
}

void TzefIdleMessage::Publish(const QObject *ASender)
{
  decltype(TIdleSubscriptions::Listeners) listeners;
  {
    auto &subs = IdleSubscriptions();
    QMutexLocker locker(&subs.Lock);
    listeners = subs.Listeners; // listeners may subscribe or unsubscribe while we deliver
  }
  const TzefIdleMessage message;
  for (const auto &entry : listeners)
    if (*entry.second)
      (*entry.second)(ASender, message);
}

// ---------------------------------------------------------------------------------------
// Worker state, shared with the callbacks the event loop holds, so that a callback that
// arrives after the worker is gone does nothing.

struct TzefIdleWorker::TState : std::enable_shared_from_this<TzefIdleWorker::TState>
{
  mutable QMutex FLock;
  // Queued procedures keyed by their monotonic due time; equal keys keep queuing order.
  std::multimap<std::int64_t, TTask> FTasks;
  std::atomic<std::uint32_t> FWorkingTime{50};
  TClock FClock;
  std::uintptr_t FSubscription = 0;
  std::atomic<bool> FWakePosted{false};
  QPointer<QTimer> FDueTimer; // lives in the application's thread
  std::int64_t FDueTimerFor = 0; // the due time the running timer was armed for

  std::int64_t NowNs() const
  {
    QMutexLocker locker(&FLock);
    return FClock ? FClock() : SteadyNowNs();
  }

  void Enqueue(TProc AAction, TDateTime AExecuteAfter, std::int64_t ADueNs)
  {
    if (!AAction)
      return;
    {
      QMutexLocker locker(&FLock);
      FTasks.emplace(ADueNs, TTask{std::move(AAction), AExecuteAfter});
    }
    RequestWake();
  }

  // Any thread: make the application's thread look at the queue soon. The posted call
  // is an event of its own, so the loop wakes, runs it and then reaches its next idle
  // turn; calls are coalesced while one is pending.
  void RequestWake()
  {
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || FWakePosted.exchange(true))
      return;
    std::weak_ptr<TState> weak = weak_from_this();
    QMetaObject::invokeMethod(
        app,
        [weak] {
          if (auto state = weak.lock())
            state->OnWake();
        },
        Qt::QueuedConnection);
  }

  // Application's thread.
  void OnWake()
  {
    FWakePosted = false;
    TzefVclIdleMessageBroker::Install();
    // Procedures due now run at the idle turn that follows this event.
    Reschedule(false);
  }

  // Arms the due timer for the earliest procedure that is not due yet. With
  // AWakeIfDue, a procedure that is already due (left over by a turn that used up its
  // budget) wakes the loop for another turn.
  void Reschedule(bool AWakeIfDue)
  {
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
      return;
    if (QThread::currentThread() != app->thread()) {
      RequestWake();
      return;
    }
    const std::int64_t now = NowNs();
    std::int64_t earliest = 0;
    bool any = false;
    {
      QMutexLocker locker(&FLock);
      if (!FTasks.empty()) {
        any = true;
        earliest = FTasks.begin()->first;
      }
    }
    if (!any || earliest <= now) {
      if (FDueTimer)
        FDueTimer->stop();
      if (any && AWakeIfDue)
        RequestWake();
      return;
    }
    if (!FDueTimer) {
      FDueTimer = new QTimer(app); // owned by the application object
      FDueTimer->setSingleShot(true);
      FDueTimer->setTimerType(Qt::PreciseTimer);
      // The timer event itself wakes the loop; the idle turn after it runs the procedure.
    }
    if (FDueTimer->isActive() && FDueTimerFor == earliest)
      return; // already armed for this procedure (idle turns come often; keep the timer)
    FDueTimerFor = earliest;
    const std::int64_t waitNs = earliest - now;
    const std::int64_t waitMs = std::min<std::int64_t>((waitNs + NsPerMs - 1) / NsPerMs,
                                                       std::numeric_limits<int>::max());
    FDueTimer->start(static_cast<int>(waitMs));
  }

  void Turn()
  {
    TClock clock;
    {
      QMutexLocker locker(&FLock);
      clock = FClock;
    }
    auto now = [&clock] { return clock ? clock() : SteadyNowNs(); };
    const std::int64_t start = now();
    std::exception_ptr failure;
    for (;;) {
      const std::int64_t t = now();
      if ((t - start) / NsPerMs >= static_cast<std::int64_t>(FWorkingTime.load()))
        break;
      TProc action;
      {
        QMutexLocker locker(&FLock);
        if (FTasks.empty())
          break;
        auto earliest = FTasks.begin();
        if (t < earliest->first)
          break;
        action = std::move(earliest->second.Action);
        FTasks.erase(earliest);
      }
      // Run outside the lock: a procedure may queue further procedures.
      try {
        action();
      } catch (...) {
        failure = std::current_exception();
        break;
      }
    }
    Reschedule(true);
    if (failure)
      HandleUnhandledException(failure);
  }
};

// ---------------------------------------------------------------------------------------

TzefIdleWorker &TzefIdleWorker::Default()
{
  static TzefIdleWorker instance;
  return instance;
}

TzefIdleWorker::TzefIdleWorker() : FState(std::make_shared<TState>())
{
  std::weak_ptr<TState> weak = FState;
  FState->FSubscription = TzefIdleMessage::Subscribe([weak](const QObject *, const TzefIdleMessage &) {
    if (auto state = weak.lock())
      state->Turn();
  });
}

TzefIdleWorker::~TzefIdleWorker()
{
  TzefIdleMessage::Unsubscribe(FState->FSubscription);
  {
    QMutexLocker locker(&FState->FLock);
    FState->FTasks.clear(); // queued procedures are dropped without running
  }
  if (QTimer *timer = FState->FDueTimer.data()) {
    if (QThread::currentThread() == timer->thread())
      delete timer;
    else
      timer->deleteLater();
  }
}

void TzefIdleWorker::Execute(TProc AAction)
{
  Execute(std::move(AAction), std::chrono::milliseconds(0));
}

void TzefIdleWorker::Execute(TProc AAction, std::uint32_t ADelay)
{
  Execute(std::move(AAction), std::chrono::milliseconds(ADelay));
}

void TzefIdleWorker::Execute(TProc AAction, std::chrono::milliseconds ADelay)
{
  const std::int64_t now = FState->NowNs();
  constexpr std::int64_t limitMs = std::numeric_limits<std::int64_t>::max() / 4 / NsPerMs;
  const std::int64_t delayNs = std::clamp<std::int64_t>(ADelay.count(), -limitMs, limitMs) * NsPerMs;
  const TDateTime after(Now().Value() + static_cast<double>(ADelay.count()) / 86'400'000.0);
  FState->Enqueue(std::move(AAction), after, now + delayNs);
}

void TzefIdleWorker::Execute(TProc AAction, TDateTime AExecuteAfter)
{
  // The wall-clock distance is turned into a monotonic due time once, at queuing.
  const std::int64_t now = FState->NowNs();
  const long double deltaNs = (static_cast<long double>(AExecuteAfter.Value()) - Now().Value()) * NsPerDay;
  const long double limit = static_cast<long double>(std::numeric_limits<std::int64_t>::max() / 4);
  const std::int64_t due = now + static_cast<std::int64_t>(std::llround(std::clamp(deltaNs, -limit, limit)));
  FState->Enqueue(std::move(AAction), AExecuteAfter, due);
}

std::uint32_t TzefIdleWorker::WorkingTime() const
{
  return FState->FWorkingTime.load();
}

void TzefIdleWorker::SetWorkingTime(std::uint32_t AValue)
{
  if (AValue >= 20)
    FState->FWorkingTime = AValue;
}

int TzefIdleWorker::Count() const
{
  QMutexLocker locker(&FState->FLock);
  return static_cast<int>(FState->FTasks.size());
}

void TzefIdleWorker::IdleTurn()
{
  auto state = FState; // a procedure may destroy this worker
  state->Turn();
}

void TzefIdleWorker::SetClock(TClock AClock)
{
  {
    QMutexLocker locker(&FState->FLock);
    FState->FClock = std::move(AClock);
  }
  FState->RequestWake();
}

} // namespace zef
