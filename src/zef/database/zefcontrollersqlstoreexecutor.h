#pragma once

#include "zefdatabasecontroller.h"
#include "zefsqlstoreexecutor.h"

namespace zef {

// The named-SQL store's way to a real database controller. A null controller means the
// main controller of the registry, resolved at every call (it may be replaced while the
// program runs). Transactions handed in must be the controller's own.
class TzefControllerSQLStoreExecutor : public IzefSQLStoreExecutor
{
public:
  explicit TzefControllerSQLStoreExecutor(TzefDatabaseController *AController = nullptr) : FController(AController) {}

  TzefDatabaseController *Controller() const; // EZEFException when there is none

  int ExecSQL(const QString &ASQL, const QStringList &AParamNames, const QList<Variant> &AParamValues,
              Transaction ATransaction, TransactionEnd ATransactionEnd) override;
  int ExecSQL(const QString &ASQL, Transaction ATransaction, TransactionEnd ATransactionEnd) override;
  std::unique_ptr<TzefDataSet> ExecSQLResultDataSet(const QString &ASQL, const QStringList &AParamNames,
                                                    const QList<Variant> &AParamValues,
                                                    Transaction ATransaction) override;
  Variant ExecSQLResult(const QString &ASQL, const QStringList &AResultFieldNames, const QStringList &AParamNames,
                        const QList<Variant> &AParamValues) override;
  Variant ExecSQLResult(const QString &ASQL, const QStringList &AResultFieldNames, const QStringList &AParamNames,
                        const QList<Variant> &AParamValues, Transaction ATransaction,
                        TransactionEnd ATransactionEnd) override;
  Variant ExecSQLResult(const QString &ASQL, const QStringList &AResultFieldNames) override;
  Variant ExecSQLResult(const QString &ASQL, const QStringList &AResultFieldNames, Transaction ATransaction,
                        TransactionEnd ATransactionEnd) override;
  bool ExecSQLResultFirst(const QString &ASQL, const QString &AFieldName, const QStringList &AParamNames,
                          const QList<Variant> &AParamValues, Variant &AResult) override;
  bool StartTransaction(Transaction ATransaction) override;
  void CommitTransaction(Transaction ATransaction, bool AClose) override;
  void RollbackTransaction(Transaction ATransaction, bool AClose) override;

  // The transaction behind a store's handle; null stays null (the controller's default).
  static TzefTransaction *ToTransaction(Transaction ATransaction);
  static TzefTransactionEnd ToEnd(TransactionEnd AEnd);

  // Makes every store without a controller of its own run through the main controller.
  static void BindMainController();

private:
  TzefDatabaseController *FController;
};

} // namespace zef
