#pragma once

// What the script parser and the schema upgrade need of a database: one connection and
// the one transaction the script runs in. The database controller is bound to these
// through a small adapter (controller + transaction reference), so the parser and the
// runner carry no driver code and can be tested against an in-memory target.

#include "zef/common/variant.h"

#include <QString>
#include <QStringList>

namespace zef {

class IzefScriptTarget
{
public:
  virtual ~IzefScriptTarget() = default;

  virtual bool IsConnectionActive() = 0;
  virtual void SetConnectionActive(bool AActive) = 0;
  virtual void SetConnectionParam(const QString &AParamName, const QString &AParamValue) = 0;
  // Tool commands, given their words as the script wrote them.
  virtual void CreateDatabase(const QStringList &AParams) = 0;
  virtual void DropDatabase(const QStringList &AParams) = 0;
  virtual void ConnectDatabase(const QStringList &AParams) = 0;

  // The bound transaction. StartTransaction is true when this call started it.
  virtual bool IsTransactionActive() = 0;
  virtual bool StartTransaction() = 0;
  // AClose false keeps the transaction open (commit retaining / retaining rollback).
  virtual void CommitTransaction(bool AClose) = 0;
  virtual void RollbackTransaction(bool AClose) = 0;

  // One statement as written, in the bound transaction, without ending it.
  virtual void DirectExecSQL(const QString &ASQL) = 0;
};

class IzefSchemaTarget : public IzefScriptTarget
{
public:
  // Makes the bound transaction a waiting read-write one ("lock_timeout=10").
  virtual void DefineWaitTransaction() = 0;
  // A statement with :NAME parameters in the bound transaction, not ended; the number
  // of rows it affected.
  virtual int ExecSQL(const QString &ASQL, const QStringList &AParamNames,
                      const QList<Variant> &AParamValues) = 0;
  // The first column of the first row, Null when no row comes back; in the bound
  // transaction, not ended.
  virtual Variant SelectValue(const QString &ASQL, const QStringList &AParamNames = {},
                              const QList<Variant> &AParamValues = {}) = 0;
  // Workstations attached to the database, this one included.
  virtual int GetConnectedUserCount() = 0;
};

} // namespace zef
