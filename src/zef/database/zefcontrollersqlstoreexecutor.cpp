/*
 * Lets the SQL store run its statements on a database controller. Each call finds the controller,
 * converts the store's transaction handle and its choice of how to end the transaction into the
 * controller's own types, and forwards the rest unchanged. BindMainController connects one shared
 * executor to the grouped store, and should run before stores that rely on the main controller are
 * used.
 */
#include "zefcontrollersqlstoreexecutor.h"

#include "zefsqlgroupedstore.h"

namespace zef {

// A null FController is replaced by the registry's main controller at each call, so the pointer
// returned is meant for immediate use, not for keeping.
TzefDatabaseController *TzefControllerSQLStoreExecutor::Controller() const
{
  TzefDatabaseController *c = TZefDBControllers::Instance().CheckController(FController);
  if (!c)
    ZEF_RAISE(EZEFException, QStringLiteral("No database controller for the SQL store"));
  return c;
}

TzefTransaction *TzefControllerSQLStoreExecutor::ToTransaction(Transaction ATransaction)
{
  if (!ATransaction)
    return nullptr;
  // The store's handle is a more general type, so the cast is checked at run time. A foreign
  // transaction raises an error; turning it into null would silently run the statement in the
  // default transaction.
  auto *t = dynamic_cast<TzefTransaction *>(ATransaction);
  if (!t)
    ZEF_RAISE(EZEFException, QStringLiteral("The SQL store's transaction is not a database transaction"));
  return t;
}

TzefTransactionEnd TzefControllerSQLStoreExecutor::ToEnd(TransactionEnd AEnd)
{
  switch (AEnd) {
  case TransactionEnd::deCommit: return TzefTransactionEnd::deCommit;
  case TransactionEnd::deRollback: return TzefTransactionEnd::deRollback;
  case TransactionEnd::deNone: break;
  }
  // deNone is also the answer for a value outside the enumeration, so an unexpected value does not
  // end a transaction.
  return TzefTransactionEnd::deNone;
}

int TzefControllerSQLStoreExecutor::ExecSQL(const QString &ASQL, const QStringList &AParamNames,
                                            const QList<Variant> &AParamValues, Transaction ATransaction,
                                            TransactionEnd ATransactionEnd)
{
  return Controller()->ExecSQL(ASQL, AParamNames, AParamValues, ToTransaction(ATransaction), ToEnd(ATransactionEnd));
}

int TzefControllerSQLStoreExecutor::ExecSQL(const QString &ASQL, Transaction ATransaction,
                                            TransactionEnd ATransactionEnd)
{
  return Controller()->ExecSQL(ASQL, ToTransaction(ATransaction), ToEnd(ATransactionEnd));
}

std::unique_ptr<TzefDataSet> TzefControllerSQLStoreExecutor::ExecSQLResultDataSet(const QString &ASQL,
                                                                                  const QStringList &AParamNames,
                                                                                  const QList<Variant> &AParamValues,
                                                                                  Transaction ATransaction)
{
  // There is no parameter for ending the transaction here: the caller gets the rows and ends its
  // own transaction later.
  return Controller()->ExecSQLResult(ASQL, AParamNames, AParamValues, ToTransaction(ATransaction));
}

Variant TzefControllerSQLStoreExecutor::ExecSQLResult(const QString &ASQL, const QStringList &AResultFieldNames,
                                                      const QStringList &AParamNames,
                                                      const QList<Variant> &AParamValues)
{
  // Without a transaction argument the choice of transaction and of how it ends is left to the
  // controller's defaults.
  return Controller()->ExecSQLResult(ASQL, AResultFieldNames, AParamNames, AParamValues);
}

Variant TzefControllerSQLStoreExecutor::ExecSQLResult(const QString &ASQL, const QStringList &AResultFieldNames,
                                                      const QStringList &AParamNames,
                                                      const QList<Variant> &AParamValues, Transaction ATransaction,
                                                      TransactionEnd ATransactionEnd)
{
  return Controller()->ExecSQLResult(ASQL, AResultFieldNames, AParamNames, AParamValues,
                                     ToTransaction(ATransaction), ToEnd(ATransactionEnd));
}

Variant TzefControllerSQLStoreExecutor::ExecSQLResult(const QString &ASQL, const QStringList &AResultFieldNames)
{
  return Controller()->ExecSQLResult(ASQL, AResultFieldNames);
}

Variant TzefControllerSQLStoreExecutor::ExecSQLResult(const QString &ASQL, const QStringList &AResultFieldNames,
                                                      Transaction ATransaction, TransactionEnd ATransactionEnd)
{
  return Controller()->ExecSQLResult(ASQL, AResultFieldNames, ToTransaction(ATransaction), ToEnd(ATransactionEnd));
}

bool TzefControllerSQLStoreExecutor::ExecSQLResultFirst(const QString &ASQL, const QString &AFieldName,
                                                        const QStringList &AParamNames,
                                                        const QList<Variant> &AParamValues, Variant &AResult)
{
  // Cleared first, so that a value from an earlier call cannot survive when no row is found.
  AResult = Variant();
  TzefDataSetPtr ds = Controller()->ExecSQLResult(ASQL, AParamNames, AParamValues);
  // False means no row at all. A row whose value is null still gives true, with a null in AResult,
  // so the two cases can be told apart. The whole result is read although one row is used, so the
  // query should be narrow.
  if (ds->IsEmpty())
    return false;
  ds->First();
  // Without a name the first column answers.
  AResult = AFieldName.isEmpty() ? ds->Fields(0).Value() : ds->FieldByName(AFieldName).Value();
  return true;
}

bool TzefControllerSQLStoreExecutor::StartTransaction(Transaction ATransaction)
{
  return Controller()->StartTransaction(ToTransaction(ATransaction));
}

void TzefControllerSQLStoreExecutor::CommitTransaction(Transaction ATransaction, bool AClose)
{
  Controller()->CommitTransaction(ToTransaction(ATransaction), AClose);
}

void TzefControllerSQLStoreExecutor::RollbackTransaction(Transaction ATransaction, bool AClose)
{
  Controller()->RollbackTransaction(ToTransaction(ATransaction), AClose);
}

// The provider runs whenever the store asks for an executor, not once here. It answers null until
// some controller is registered, so binding may come before the first controller is made.
void TzefControllerSQLStoreExecutor::BindMainController()
{
  // Static, because the provider hands out its address long after this method has returned. It is
  // built without a controller, so it follows the main one.
  static TzefControllerSQLStoreExecutor mainExecutor;
  TzefSQLGroupedStore::SetMainExecutorProvider([]() -> IzefSQLStoreExecutor * {
    return TZefDBControllers::Instance().MainController() ? &mainExecutor : nullptr;
  });
}

} // namespace zef
