#include "zeftimer.h"

#include "unhandledexception.h"

#include <QTimer>
#include <limits>

namespace zef {

TzefTimer::TzefTimer(QObject *AOwner) : QObject(AOwner), FTimer(new QTimer(this))
{
  connect(FTimer, &QTimer::timeout, this, &TzefTimer::Tick);
}

TzefTimer::~TzefTimer()
{
  FOnTimer = nullptr;
  FEnabled = false;
  FTimer->stop();
}

void TzefTimer::SetInterval(std::uint32_t AValue)
{
  if (AValue == FInterval)
    return;
  FInterval = AValue;
  UpdateTimer();
}

void TzefTimer::SetEnabled(bool AValue)
{
  if (AValue == FEnabled)
    return;
  FEnabled = AValue;
  UpdateTimer();
}

void TzefTimer::SetOnTimer(TNotifyEvent AValue)
{
  if (!AValue && !FOnTimer)
    return;
  FOnTimer = std::move(AValue);
  UpdateTimer();
}

bool TzefTimer::IsRunning() const
{
  return FTimer->isActive();
}

int TzefTimer::RemainingTime() const
{
  return FTimer->isActive() ? FTimer->remainingTime() : -1;
}

void TzefTimer::UpdateTimer()
{
  FTimer->stop();
  if (!FEnabled || FInterval == 0 || !FOnTimer)
    return;
  // Qt timers take a signed millisecond count; a longer interval cannot be had.
  if (FInterval > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) {
    FEnabled = false;
    return;
  }
  FTimer->start(static_cast<int>(FInterval));
  if (!FTimer->isActive() || FTimer->timerId() <= 0) {
    FTimer->stop();
    FEnabled = false; // refused (e.g. started from a thread without an event loop)
  }
}

void TzefTimer::Tick()
{
  // A copy, because the handler may replace itself, change the timer or destroy it.
  const TNotifyEvent handler = FOnTimer;
  if (!handler)
    return;
  try {
    handler(this);
  } catch (...) {
    HandleUnhandledException(std::current_exception());
  }
}

} // namespace zef
