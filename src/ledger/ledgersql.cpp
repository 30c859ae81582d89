/*
 * Looks up statement texts by name and wraps work in a transaction; failures of either reach the
 * caller as exceptions.
 */
#include "ledgersql.h"

#include "shell/shellsql.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefsqlgroupedstore.h"

QString LedgerNamedSql(const QString &AName)
{
  const QString sql = ShellSQLStore().GetSQL(AName);
  // An empty text counts as missing, so callers never receive an empty statement.
  if (sql.isEmpty())
    ZEF_RAISE(zef::EZEFException, QStringLiteral("Named statement not found: ") + AName);
  return sql;
}

void LedgerInTransaction(zef::TzefDatabaseController &AController, zef::TzefTransaction *ATransaction,
                         const std::function<void()> &AWork)
{
  AController.StartTransaction(ATransaction);
  try {
    AWork();
    // Inside the try, so a failing commit also reaches the rollback below.
    AController.CommitTransaction(ATransaction, true);
  } catch (...) {
    // The transaction may already have ended by the time the exception arrives, so only an active
    // one is rolled back.
    if (AController.IsTransactionActive(ATransaction))
      AController.RollbackTransaction(ATransaction, true);
    throw;
  }
}
