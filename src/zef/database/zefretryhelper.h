#pragma once

#include "zef/common/zefexception.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace zef {

// True when an error is final: no further attempt.
using TzefCheckExceptionFunc = std::function<bool(const Exception &)>;
using TzefRetryProc = std::function<void()>;

// Runs a piece of work again when it fails. `ATimes` is the total number of attempts
// (0 or less: only success or the check ends it); between attempts the calling thread
// sleeps `ADelayInMillis`. The result is always true: failure is an exception, the last
// one raised again unchanged. Errors that are not our exceptions pass through at once.
class TzefRetryHelper
{
public:
  TzefRetryHelper() = delete;

  static bool DoRetry(int ATimes, int64_t ADelayInMillis, const TzefRetryProc &AExecProc);
  static bool DoRetry(int ATimes, int64_t ADelayInMillis, const TzefRetryProc &AExecProc,
                      const TzefCheckExceptionFunc &ACheckExceptionFunc);
};

// Retries only database lock conflicts, told by the word "DEADLOCK" (any case) in the
// error text; every other error propagates at once.
class TzefDeadLockRetryHelper : public TzefRetryHelper
{
public:
  TzefDeadLockRetryHelper() = delete;

  static bool IsDeadlock(const Exception &E);

  using TzefRetryHelper::DoRetry;
  static bool DoRetry(int ATimes, int64_t ADelayInMillis, const TzefRetryProc &AExecProc);
  // The same loop reporting instead of raising: false with the last error's text and
  // whether it was a lock conflict.
  static bool DoRetryNoRaise(int ATimes, int64_t ADelayInMillis, const TzefRetryProc &AExecProc,
                             bool &AErrorIsDeadlock, QString &AExceptionMessage);
};

} // namespace zef
