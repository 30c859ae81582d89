#include "zefplatformwintimer.h"

#include "zef/common/unhandledexception.h"

#include <QCoreApplication>
#include <QTimerEvent>
#include <memory>

namespace zef {

TzefPlatformWinTimer::TzefPlatformWinTimer() = default;

TzefPlatformWinTimer::~TzefPlatformWinTimer()
{
  FTerminating = true;
  for (const TzefWinTimerInfo &t : FTimerData)
    killTimer(t.TimerID);
  FTimerData.clear();
}

quintptr TzefPlatformWinTimer::CreateTimer(int AInterval, TzefTimerProc ATimerFunc)
{
  if (FTerminating || AInterval < 1 || !ATimerFunc)
    return 0;
  const int id = startTimer(AInterval);
  if (id == 0)
    return 0;
  const quintptr handle = FHandleCounter.fetch_add(16) + 16;
  FTimerData.push_back({id, handle, std::move(ATimerFunc)});
  return handle;
}

bool TzefPlatformWinTimer::DestroyTimer(quintptr ATimer)
{
  bool found = false;
  for (auto it = FTimerData.begin(); it != FTimerData.end();) {
    if (it->TimerHandle == ATimer) {
      killTimer(it->TimerID);
      found = true;
      it = FTimerData.erase(it);
    } else {
      ++it;
    }
  }
  return found;
}

void TzefPlatformWinTimer::timerEvent(QTimerEvent *AEvent)
{
  // The last record with the identifier wins; a copy of the callback survives a callback
  // that destroys its own timer.
  for (auto it = FTimerData.rbegin(); it != FTimerData.rend(); ++it) {
    if (it->TimerID != AEvent->timerId())
      continue;
    const TzefTimerProc func = it->TimerFunc;
    // An exception must not cross the event loop: it goes to the program's handler.
    try {
      func();
    } catch (...) {
      HandleUnhandledException(std::current_exception());
    }
    return;
  }
}

TzefPlatformWinTimer &PlatformWinTimer()
{
  // Freed with the application object (before the event loop's thread data goes), or at
  // exit when there is none.
  static std::unique_ptr<TzefPlatformWinTimer> instance = [] {
    auto t = std::make_unique<TzefPlatformWinTimer>();
    if (QCoreApplication::instance())
      QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] { instance.reset(); });
    return t;
  }();
  return *instance;
}

} // namespace zef
