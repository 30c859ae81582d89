// The window-less timer: when a platform timer runs, what restarts it, ticks, teardown.
#include "eventloopwait.h"

#include "zef/common/unhandledexception.h"
#include "zef/common/zefexception.h"
#include "zef/common/zeftimer.h"

#include <QThread>
#include <gtest/gtest.h>
#include <limits>

using namespace zef;
using orvena::test::DeadlineLoop;

namespace {

// The timer is watched from two sides: its state through IsRunning, Enabled and RemainingTime, and
// its ticks by running an event loop. A DeadlineLoop ends either when a handler calls Quit, and
// Run then returns true, or when its time is up. Handlers run in the test's own thread, so the
// counters they change need no lock. This empty handler serves where only the presence of a
// handler matters, since a timer without one does not run.
const TzefTimer::TNotifyEvent NoOp = [](QObject *) {};

// Lets the event loop run for AMs milliseconds (a deadline, not a condition).
void RunEventsFor(int AMs)
{
  // Nothing calls Quit on this loop, so it runs its full time and the result of Run says nothing.
  DeadlineLoop loop;
  loop.Run(AMs);
}

} // namespace

TEST(Timer_Component, PlatformTimerRunsOnlyWhenEnabledWithIntervalAndHandler)
{
  TzefTimer fresh;
  EXPECT_EQ(fresh.Interval(), 1000u);
  EXPECT_TRUE(fresh.Enabled());
  EXPECT_FALSE(fresh.IsRunning()); // no handler yet

  struct Case { std::uint32_t interval; bool enabled; bool handler; bool running; };
  // Interval, switch and handler are taken away one at a time from the running case in the first
  // row. The last row shows that 1 is already a valid interval.
  const Case cases[] = {
      {1000, true, true, true},
      {1000, false, true, false},
      {0, true, true, false},
      {1000, true, false, false},
      {1, true, true, true},
  };
  for (const auto &c : cases) {
    TzefTimer timer;
    timer.SetOnTimer(c.handler ? NoOp : nullptr);
    timer.SetInterval(c.interval);
    timer.SetEnabled(c.enabled);
    EXPECT_EQ(timer.IsRunning(), c.running) << c.interval << " " << c.enabled << " " << c.handler;
    // Enabled keeps what was asked for even when no platform timer runs, as with an interval of 0.
    EXPECT_EQ(timer.Enabled(), c.enabled);
  }
}

TEST(Timer_Component, TicksRepeatInTheOwnersThreadWithTheTimerAsSender)
{
  TzefTimer timer;
  DeadlineLoop loop;
  int ticks = 0;
  bool senderIsTimer = true;
  bool inUiThread = true;
  timer.SetInterval(5);
  timer.SetOnTimer([&](QObject *sender) {
    // Once false, the flag stays false, so a single wrong tick among the three is enough to fail.
    senderIsTimer = senderIsTimer && sender == &timer;
    inUiThread = inUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    if (++ticks == 3)
      loop.Quit();
  });
  EXPECT_TRUE(loop.Run(5000));
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(senderIsTimer);
  EXPECT_TRUE(inUiThread);
  // Leaving the loop does not stop the timer.
  EXPECT_TRUE(timer.IsRunning());
}

TEST(Timer_Component, NewValuesRestartTheIntervalAndEqualValuesDoNot)
{
  TzefTimer timer;
  timer.SetInterval(400);
  timer.SetOnTimer(NoOp);
  struct Step
  {
    const char *what;
    std::function<void()> change;
    bool restarts;
  };
  // The steps work on one timer in this order: the interval goes from 400 to 450 in the fourth, so
  // the handler step runs with 450.
  const Step steps[] = {
      {"same interval", [&] { timer.SetInterval(timer.Interval()); }, false},
      {"same enabled", [&] { timer.SetEnabled(true); }, false},
      {"enabled off and on", [&] { timer.SetEnabled(false); timer.SetEnabled(true); }, true},
      {"other interval", [&] { timer.SetInterval(timer.Interval() == 400 ? 450 : 400); }, true},
      {"handler", [&] { timer.SetOnTimer(NoOp); }, true},
  };
  for (const auto &step : steps) {
    // Off and on again gives each step a fresh full interval to start from.
    timer.SetEnabled(false);
    timer.SetEnabled(true);
    RunEventsFor(200);
    const int before = timer.RemainingTime();
    ASSERT_GE(before, 0) << step.what;
    // After 200 ms of a 400 ms interval about 200 remain; up to 250 is accepted for a slow start.
    ASSERT_LE(before, static_cast<int>(timer.Interval()) - 150) << step.what;
    step.change();
    const int after = timer.RemainingTime();
    // A restart shows as nearly the whole interval being left: switching to 450 must leave more
    // than 400, where 250 at most remained before. Without a restart the remaining time can only
    // shrink.
    if (step.restarts)
      EXPECT_GT(after, static_cast<int>(timer.Interval()) - 50) << step.what;
    else
      EXPECT_LE(after, before) << step.what;
  }
}

TEST(Timer_Component, IntervalBeyondWhatTheSystemTakesTurnsEnabledOff)
{
  TzefTimer timer;
  timer.SetOnTimer(NoOp);
  timer.SetInterval(std::numeric_limits<std::uint32_t>::max());
  // Too long an interval raises nothing; SetInterval itself turns the switch off, and a valid
  // interval later does not turn it back on.
  EXPECT_FALSE(timer.Enabled());
  EXPECT_FALSE(timer.IsRunning());
  timer.SetInterval(100);
  EXPECT_FALSE(timer.IsRunning()); // stays off until enabled again
  timer.SetEnabled(true);
  EXPECT_TRUE(timer.IsRunning());
}

TEST(Timer_Component, HandlerMayDestroyTheTimerOrChangeIt)
{
  auto timer = std::make_unique<TzefTimer>();
  DeadlineLoop loop;
  int ticks = 0;
  timer->SetInterval(5);
  timer->SetOnTimer([&](QObject *) {
    ++ticks;
    // This destroys the timer from inside its own handler, and the next line still uses a captured
    // reference. The timer must therefore keep the running handler alive until it returns.
    timer.reset();
    loop.Quit();
  });
  EXPECT_TRUE(loop.Run(5000));
  // Six more intervals, in which a leftover tick would raise the count.
  RunEventsFor(30);
  EXPECT_EQ(ticks, 1);

  TzefTimer changing;
  DeadlineLoop loop2;
  std::vector<std::uint32_t> intervals;
  changing.SetInterval(5);
  changing.SetOnTimer([&](QObject *sender) {
    auto *t = static_cast<TzefTimer *>(sender);
    intervals.push_back(t->Interval());
    if (intervals.size() == 3)
      loop2.Quit();
    // Quit does not leave the handler, so this line also runs on the third tick. The values
    // recorded before it are 5, 6 and 7; the 8 set last is never seen.
    t->SetInterval(t->Interval() + 1);
  });
  EXPECT_TRUE(loop2.Run(5000));
  EXPECT_EQ(intervals, (std::vector<std::uint32_t>{5, 6, 7}));
}

TEST(Timer_Component, FailingHandlerGoesToTheHandlerOfUnhandledExceptionsAndTicksGoOn)
{
  int failures = 0;
  auto previous = SetUnhandledExceptionHandler([&](std::exception_ptr) { ++failures; });
  TzefTimer timer;
  DeadlineLoop loop;
  timer.SetInterval(5);
  timer.SetOnTimer([&](QObject *) {
    // The count is raised by the exception handler, not here. Ticks one and two fail, and the
    // third finds 2 and ends the loop, which proves that the timer went on after a failure.
    if (failures == 2)
      loop.Quit();
    else
      ZEF_RAISE(EZEFException, QStringLiteral("tick failed"));
  });
  const bool finished = loop.Run(5000);
  // Restored before the checks, because the handler refers to a local counter.
  SetUnhandledExceptionHandler(std::move(previous));
  EXPECT_TRUE(finished);
  EXPECT_EQ(failures, 2);
}
