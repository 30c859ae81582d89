/*
 * Runs a callable until it returns without throwing, an attempt limit is reached or a test calls
 * the error final. The deadlock variant passes a test that makes every other error final, and its
 * no-raise form turns the exception that comes out into a result.
 */
#include "zefretryhelper.h"

#include <chrono>
#include <thread>

namespace zef {

bool TzefRetryHelper::DoRetry(int ATimes, int64_t ADelayInMillis, const TzefRetryProc &AExecProc)
{
  return DoRetry(ATimes, ADelayInMillis, AExecProc, TzefCheckExceptionFunc());
}

bool TzefRetryHelper::DoRetry(int ATimes, int64_t ADelayInMillis, const TzefRetryProc &AExecProc,
                              const TzefCheckExceptionFunc &ACheckExceptionFunc)
{
  int attempt = 0;
  for (;;) {
    ++attempt;
    try {
      AExecProc();
      return true;
    } catch (const Exception &e) {
      // Attempts count from 1: with ATimes = 3 the third failure leaves here without another
      // sleep. A bare throw keeps the exception's own type.
      if (attempt == ATimes)
        throw;
      if (ACheckExceptionFunc && ACheckExceptionFunc(e))
        throw;
    }
    if (ADelayInMillis > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(ADelayInMillis));
  }
}

bool TzefDeadLockRetryHelper::IsDeadlock(const Exception &E)
{
  return E.Message().contains(QStringLiteral("DEADLOCK"), Qt::CaseInsensitive);
}

bool TzefDeadLockRetryHelper::DoRetry(int ATimes, int64_t ADelayInMillis, const TzefRetryProc &AExecProc)
{
  return TzefRetryHelper::DoRetry(ATimes, ADelayInMillis, AExecProc,
                                  [](const Exception &e) { return !IsDeadlock(e); });
}

bool TzefDeadLockRetryHelper::DoRetryNoRaise(int ATimes, int64_t ADelayInMillis, const TzefRetryProc &AExecProc,
                                             bool &AErrorIsDeadlock, QString &AExceptionMessage)
{
  // On success only this flag is reset; AExceptionMessage keeps what the caller had in it.
  AErrorIsDeadlock = false;
  try {
    DoRetry(ATimes, ADelayInMillis, AExecProc);
  } catch (const Exception &e) {
    AErrorIsDeadlock = IsDeadlock(e);
    AExceptionMessage = e.Message();
    return false;
  }
  return true;
}

} // namespace zef
