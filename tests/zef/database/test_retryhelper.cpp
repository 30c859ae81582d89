// Running work again on lock conflicts, and the general retry loop.
#include "zef/database/zefretryhelper.h"

#include <QElapsedTimer>
#include <QStringList>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace zef;

namespace {

const QString lockText = QStringLiteral("lock conflict on no wait transaction\nDEADLOCK\nupdate conflicts with concurrent update");

// Work that fails with the given texts in turn, then succeeds.
struct FlakyWork
{
  QStringList failures;
  int calls = 0;
  void operator()()
  {
    ++calls;
    if (calls <= failures.size())
      ZEF_RAISE(EZEFException, failures[calls - 1]);
  }
};

} // namespace

TEST(Retry_Deadlock, RetriesLockConflictsUntilSuccess)
{
  FlakyWork work{{lockText, lockText}};
  EXPECT_TRUE(TzefDeadLockRetryHelper::DoRetry(3, 0, std::ref(work)));
  EXPECT_EQ(work.calls, 3);

  // lower case counts as well
  FlakyWork lower{{QStringLiteral("deadlock detected")}};
  EXPECT_TRUE(TzefDeadLockRetryHelper::DoRetry(3, 0, std::ref(lower)));
  EXPECT_EQ(lower.calls, 2);
}

TEST(Retry_Deadlock, GivesUpAfterTheLastAttempt)
{
  FlakyWork work{{lockText, lockText, QStringLiteral("third DEADLOCK"), lockText}};
  try {
    TzefDeadLockRetryHelper::DoRetry(3, 0, std::ref(work));
    FAIL() << "no error";
  } catch (const EZEFException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("third DEADLOCK")); // the last error, type kept
  }
  EXPECT_EQ(work.calls, 3);

  FlakyWork again{{lockText, lockText, lockText}};
  bool isDeadlock = false;
  QString message;
  EXPECT_FALSE(TzefDeadLockRetryHelper::DoRetryNoRaise(3, 0, std::ref(again), isDeadlock, message));
  EXPECT_TRUE(isDeadlock);
  EXPECT_EQ(message, lockText);
  EXPECT_EQ(again.calls, 3);
}

TEST(Retry_Deadlock, OtherErrorsAreFinalAtOnce)
{
  FlakyWork work{{QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint")}};
  EXPECT_THROW(TzefDeadLockRetryHelper::DoRetry(5, 0, std::ref(work)), EZEFException);
  EXPECT_EQ(work.calls, 1);

  FlakyWork noRaise{{QStringLiteral("arithmetic exception")}};
  bool isDeadlock = true;
  QString message;
  EXPECT_FALSE(TzefDeadLockRetryHelper::DoRetryNoRaise(5, 0, std::ref(noRaise), isDeadlock, message));
  EXPECT_FALSE(isDeadlock);
  EXPECT_EQ(message, QStringLiteral("arithmetic exception"));
  EXPECT_EQ(noRaise.calls, 1);

  FlakyWork ok{{}};
  EXPECT_TRUE(TzefDeadLockRetryHelper::DoRetryNoRaise(5, 0, std::ref(ok), isDeadlock, message));
  EXPECT_FALSE(isDeadlock);

  // errors that are not our exceptions pass through unchanged, without a retry
  int calls = 0;
  EXPECT_THROW(TzefDeadLockRetryHelper::DoRetryNoRaise(
                   5, 0, [&] { ++calls; throw std::runtime_error("DEADLOCK"); }, isDeadlock, message),
               std::runtime_error);
  EXPECT_EQ(calls, 1);
}

TEST(Retry_General, CheckFunctionCountAndDelay)
{
  // without a check every error is retried; the count ends it
  FlakyWork work{{QStringLiteral("a"), QStringLiteral("b")}};
  EXPECT_TRUE(TzefRetryHelper::DoRetry(3, 0, std::ref(work)));
  EXPECT_EQ(work.calls, 3);

  // the check decides which errors are final
  FlakyWork checked{{QStringLiteral("retry"), QStringLiteral("stop"), QStringLiteral("retry")}};
  EXPECT_THROW(TzefRetryHelper::DoRetry(10, 0, std::ref(checked),
                                        [](const Exception &e) { return e.Message() == QStringLiteral("stop"); }),
               EZEFException);
  EXPECT_EQ(checked.calls, 2);

  // 0 attempts means no count limit
  FlakyWork many{QStringList(25, QStringLiteral("x"))};
  EXPECT_TRUE(TzefRetryHelper::DoRetry(0, 0, std::ref(many)));
  EXPECT_EQ(many.calls, 26);

  // the delay lies between attempts only
  FlakyWork slow{{lockText, lockText}};
  QElapsedTimer timer;
  timer.start();
  EXPECT_TRUE(TzefDeadLockRetryHelper::DoRetry(3, 30, std::ref(slow)));
  EXPECT_GE(timer.elapsed(), 60);
  FlakyWork once{{}};
  timer.restart();
  EXPECT_TRUE(TzefDeadLockRetryHelper::DoRetry(3, 5000, std::ref(once)));
  EXPECT_LT(timer.elapsed(), 1000);
}
