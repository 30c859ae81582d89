#include "zefwaitclosing.h"

#include "zefdatabasecontroller.h"
#include "zefdberror.h"

#include <ibase.h>
#include <iberror.h>

namespace zef {

TzefWaitClosingResult RunClosingInWait(TzefDatabaseController *AController, TzefTransaction *ATr, int AAttempts,
                                       const std::function<bool()> &AStep, const std::function<void()> &ABeforeCommit)
{
  const auto rollback = [&] {
    if (AController->IsTransactionActive(ATr))
      AController->RollbackTransaction(ATr, true);
  };
  int unrun = 0;
  for (int attempt = 1; attempt <= AAttempts;) {
    try {
      if (!AController->IsTransactionActive(ATr))
        AController->StartTransaction(ATr);
      if (!AStep()) {
        rollback();
        if (++unrun >= AAttempts)
          return TzefWaitClosingResult::wcUnrun;
        continue;
      }
      if (ABeforeCommit)
        ABeforeCommit();
      AController->CommitTransaction(ATr, true);
      return TzefWaitClosingResult::wcDone;
    } catch (const EzefFirebirdException &e) {
      // Each attempt starts clean, so a conflict met after the procedure ran (the change
      // event) leaves nothing half done for the next one.
      rollback();
      if (!e.HasCode(isc_lock_timeout) && !e.HasCode(isc_deadlock))
        throw;
      ++attempt;
    } catch (...) {
      rollback();
      throw;
    }
  }
  return TzefWaitClosingResult::wcBusy;
}

} // namespace zef
