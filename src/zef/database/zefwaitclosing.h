#pragma once

#include <functional>

namespace zef {

class TzefDatabaseController;
class TzefTransaction;

enum class TzefWaitClosingResult {
  wcDone,  // the step stood and was committed
  wcBusy,  // every attempt met a lock time-out or a deadlock
  wcUnrun, // the step came back unrun as many times as there are attempts
};

// Runs a document's closing in a wait transaction (ATr), at most AAttempts times.
// AStep runs the closing and says whether its work stands when read back in ATr: now and
// then the engine undoes the statement of one of several closings that waited for the same
// row, yet answers the call without an error. Such an answer is rolled back and the step
// run again at once, without using up an attempt, but only AAttempts times in all. When the
// step stands, ABeforeCommit (the change event) runs in ATr and ATr is committed. A lock
// time-out or a deadlock rolls back and the next attempt follows at once; any other error
// rolls back and passes through.
TzefWaitClosingResult RunClosingInWait(TzefDatabaseController *AController, TzefTransaction *ATr, int AAttempts,
                                       const std::function<bool()> &AStep,
                                       const std::function<void()> &ABeforeCommit = {});

} // namespace zef
