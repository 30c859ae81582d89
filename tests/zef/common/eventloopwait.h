#pragma once

// Waiting on the event loop with a deadline, never with a sleep.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace orvena::test {

// An event loop that runs until Quit() or until the deadline; Run tells which came first.
class DeadlineLoop
{
public:
  bool Run(int ATimeoutMs)
  {
    bool timedOut = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &FLoop, [&] {
      timedOut = true;
      FLoop.quit();
    });
    deadline.start(ATimeoutMs);
    FLoop.exec();
    return !timedOut;
  }
  void Quit() { FLoop.quit(); }

private:
  QEventLoop FLoop;
};

// Runs the event loop until ACondition holds (checked every few milliseconds) or the
// deadline passes; the result is the condition's last value.
inline bool WaitUntil(const std::function<bool()> &ACondition, int ATimeoutMs = 5000)
{
  if (ACondition())
    return true;
  DeadlineLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (ACondition())
      loop.Quit();
  });
  poll.start(2);
  loop.Run(ATimeoutMs);
  return ACondition();
}

} // namespace orvena::test
