#pragma once

#include "zef/common/variant.h"
#include "zefdataset.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class QObject;

namespace zef {

// What the named-SQL store needs of a database controller: the statement-running and
// transaction operations, with the controller's own names and argument order, so that
// the controller (or a one-line adapter over it) can stand behind this interface.
// Transactions are references to the controller's transaction objects; nullptr means
// the controller's default transaction.
class IzefSQLStoreExecutor
{
public:
  enum class TransactionEnd { deNone, deCommit, deRollback };
  using Transaction = QObject *;

  virtual ~IzefSQLStoreExecutor() = default;

  // Rows affected.
  virtual int ExecSQL(const QString &ASQL, const QStringList &AParamNames, const QList<Variant> &AParamValues,
                      Transaction ATransaction, TransactionEnd ATransactionEnd) = 0;
  virtual int ExecSQL(const QString &ASQL, Transaction ATransaction, TransactionEnd ATransactionEnd) = 0;

  // An open, fully read data set the caller owns (the controller's open path; a
  // transaction the call starts is committed once the rows are read).
  virtual std::unique_ptr<TzefDataSet> ExecSQLResultDataSet(const QString &ASQL, const QStringList &AParamNames,
                                                            const QList<Variant> &AParamValues,
                                                            Transaction ATransaction) = 0;

  // Values of the named result columns, shaped as the controller shapes them (Null for
  // no row, a scalar, a row array, a two-dimensional array, or the rows affected).
  virtual Variant ExecSQLResult(const QString &ASQL, const QStringList &AResultFieldNames,
                                const QStringList &AParamNames, const QList<Variant> &AParamValues) = 0;
  virtual Variant ExecSQLResult(const QString &ASQL, const QStringList &AResultFieldNames,
                                const QStringList &AParamNames, const QList<Variant> &AParamValues,
                                Transaction ATransaction, TransactionEnd ATransactionEnd) = 0;
  virtual Variant ExecSQLResult(const QString &ASQL, const QStringList &AResultFieldNames) = 0;
  virtual Variant ExecSQLResult(const QString &ASQL, const QStringList &AResultFieldNames, Transaction ATransaction,
                                TransactionEnd ATransactionEnd) = 0;

  // The column AFieldName of the first row, in the default transaction; false (and
  // AResult cleared) when no row came back.
  virtual bool ExecSQLResultFirst(const QString &ASQL, const QString &AFieldName, const QStringList &AParamNames,
                                  const QList<Variant> &AParamValues, Variant &AResult) = 0;

  virtual bool StartTransaction(Transaction ATransaction) = 0;
  virtual void CommitTransaction(Transaction ATransaction, bool AClose) = 0;
  virtual void RollbackTransaction(Transaction ATransaction, bool AClose) = 0;
};

} // namespace zef
