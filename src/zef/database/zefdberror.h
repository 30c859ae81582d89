#pragma once

#include "zef/common/zefexception.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace zef {

// What a database error means for the caller.
enum class TzefDBErrorKind {
  dekOther,
  dekLockConflict,   // a no-wait transaction met a locked row
  dekLockTimeout,    // a waiting transaction gave up after its lock timeout
  dekUpdateConflict, // the row was changed by a transaction committed meanwhile
  dekDeadlock,       // deadlock between waiting transactions
  dekUniqueKey,      // unique index or primary key
  dekForeignKey,     // foreign key
  dekUserException,  // an exception raised by PSQL (EXP_ORVENA_EXCEPTION and others)
  dekConnectionLost, // network error or shut-down database
};

// The controller's own errors and every error the server reports. For server errors the
// message is the server's text (lines joined by line breaks) and Codes the server's error
// codes in order.
class EzefFirebirdException : public Exception
{
public:
  using Exception::Exception;
  const char *ClassName() const override { return "EzefFirebirdException"; }

  std::vector<intptr_t> Codes;
  int SQLCode = 0;
  QString ExceptionName; // for a PSQL exception: its name (EXP_ORVENA_EXCEPTION)
  QString ExceptionText; // and its message
  // The server reports a locked row, a lock time-out and a concurrent committed change
  // alike (update conflict); the controller tells them apart by the conflicting
  // transaction's state and its own wait mode, and records the answer here.
  int64_t ConcurrentTransaction = 0;
  std::optional<TzefDBErrorKind> RefinedKind;

  // The program's own refusal (EXP_ORVENA_EXCEPTION) by its text alone, without the
  // engine's frame; any other database error as one Hungarian sentence (the technical
  // text belongs in the log).
  QString UserMessage() const override;

  bool HasCode(intptr_t code) const;
  TzefDBErrorKind Kind() const;
  // Lock conflicts the retry helpers retry ("DEADLOCK" in the text, as the server puts it).
  bool IsDeadlock() const;
};

// Names the controller's errors as callers know them.
using EzefFireDACException = EzefFirebirdException;

// Kind of any exception: database errors by their codes, others dekOther.
TzefDBErrorKind ClassifyDBError(const std::exception &e);
// Whether e says a row is held by another transaction: a lock conflict, a lock wait that
// ran out, a deadlock or an update conflict.
bool IsRowHeldError(const std::exception &e);

} // namespace zef
