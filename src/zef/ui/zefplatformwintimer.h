#pragma once

// The process-wide service that runs any number of periodic timers without a window.
// Callbacks arrive in the user-interface thread through its event loop. Handles start at
// 144 and grow by 16; they are never reused.

#include <QObject>
#include <atomic>
#include <functional>
#include <vector>

namespace zef {

using TzefTimerProc = std::function<void()>;

struct TzefWinTimerInfo
{
  int TimerID = 0;             // the event loop's timer identifier
  quintptr TimerHandle = 0;    // the service's handle
  TzefTimerProc TimerFunc;
};

class TzefPlatformWinTimer : public QObject
{
  Q_OBJECT
public:
  TzefPlatformWinTimer();
  // Refuses new timers, then stops all of them.
  ~TzefPlatformWinTimer() override;

  // 0 while terminating, for an interval below 1, without a callback, or when the event
  // loop refuses the timer; else the new handle.
  quintptr CreateTimer(int AInterval, TzefTimerProc ATimerFunc);
  // Stops and forgets every timer with that handle; false when none matched.
  bool DestroyTimer(quintptr ATimer);
  int TimerCount() const { return int(FTimerData.size()); }

protected:
  void timerEvent(QTimerEvent *AEvent) override;

private:
  std::atomic<quintptr> FHandleCounter{128};
  std::vector<TzefWinTimerInfo> FTimerData;
  bool FTerminating = false;
};

// The service, created on first use and freed when the program ends.
TzefPlatformWinTimer &PlatformWinTimer();

} // namespace zef
