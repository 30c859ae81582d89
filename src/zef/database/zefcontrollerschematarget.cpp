/*
 * Presents a database controller as a single connection with a single transaction. Each call looks
 * up the controller afresh and passes on the fixed transaction pointer, so callers never name
 * either. Statements run here leave the transaction open; ending it is left to the commit and
 * rollback methods, which do nothing when it is not active.
 */
#include "zefcontrollerschematarget.h"

namespace zef {

// The result is not stored: with no controller of its own, the target follows whichever controller
// is first in the registry at that moment.
TzefDatabaseController &TzefControllerSchemaTarget::Controller() const
{
  TzefDatabaseController *c = TZefDBControllers::Instance().CheckController(FController);
  if (!c)
    ZEF_RAISE(EZEFException, QStringLiteral("No database controller is registered"));
  return *c;
}

bool TzefControllerSchemaTarget::IsConnectionActive() { return Controller().IsConnectionActive(); }

void TzefControllerSchemaTarget::SetConnectionActive(bool AActive) { Controller().SetConnectionActive(AActive); }

void TzefControllerSchemaTarget::SetConnectionParam(const QString &AParamName, const QString &AParamValue)
{
  Controller().SetConnectionParam(AParamName, AParamValue);
}

void TzefControllerSchemaTarget::CreateDatabase(const QStringList &AParams) { Controller().CreateDatabase(AParams); }

void TzefControllerSchemaTarget::DropDatabase(const QStringList &AParams) { Controller().DropDatabase(AParams); }

void TzefControllerSchemaTarget::ConnectDatabase(const QStringList &AParams) { Controller().ConnectDatabase(AParams); }

bool TzefControllerSchemaTarget::IsTransactionActive() { return Controller().IsTransactionActive(FTransaction); }

bool TzefControllerSchemaTarget::StartTransaction() { return Controller().StartTransaction(FTransaction); }

void TzefControllerSchemaTarget::CommitTransaction(bool AClose)
{
  // The controller is looked up once, so that the activity test and the commit go to the same one
  // even if the registry changes in between.
  TzefDatabaseController &c = Controller();
  if (c.IsTransactionActive(FTransaction))
    c.CommitTransaction(FTransaction, AClose);
}

void TzefControllerSchemaTarget::RollbackTransaction(bool AClose)
{
  TzefDatabaseController &c = Controller();
  if (c.IsTransactionActive(FTransaction))
    c.RollbackTransaction(FTransaction, AClose);
}

void TzefControllerSchemaTarget::DirectExecSQL(const QString &ASQL)
{
  // With deNone the statement does not end the transaction, so several statements can be committed
  // or rolled back together.
  Controller().DirectExecSQL(ASQL, FTransaction, TzefTransactionEnd::deNone);
}

void TzefControllerSchemaTarget::DefineWaitTransaction() { Controller().DefineWaitTransaction(FTransaction); }

int TzefControllerSchemaTarget::ExecSQL(const QString &ASQL, const QStringList &AParamNames,
                                        const QList<Variant> &AParamValues)
{
  return Controller().ExecSQL(ASQL, AParamNames, AParamValues, FTransaction, TzefTransactionEnd::deNone);
}

Variant TzefControllerSchemaTarget::SelectValue(const QString &ASQL, const QStringList &AParamNames,
                                                const QList<Variant> &AParamValues)
{
  // Started here first, so the open path (which ends a transaction it started itself)
  // leaves it open as the upgrade expects.
  TzefDatabaseController &c = Controller();
  c.StartTransaction(FTransaction);
  std::vector<TzefResultColumn> columns;
  std::vector<TzefDataSet::Row> rows;
  c.OpenRows(ASQL, AParamNames, AParamValues, FTransaction, columns, rows);
  // No row gives Null, which the caller cannot tell from a row whose first value is null. Further
  // rows and columns are ignored.
  if (rows.empty() || rows.front().empty())
    return Variant::Null();
  return rows.front().front();
}

int TzefControllerSchemaTarget::GetConnectedUserCount() { return Controller().GetConnectedUserCount(); }

} // namespace zef
