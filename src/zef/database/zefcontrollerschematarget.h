#pragma once

// The database controller seen as the one connection and one transaction the script
// parser and the schema upgrade work with. Without a controller the registry's main
// controller is used (looked up at every call, so it may be registered later); without
// a transaction the controller's default one.

#include "izefschematarget.h"
#include "zefdatabasecontroller.h"

namespace zef {

class TzefControllerSchemaTarget : public IzefSchemaTarget
{
public:
  explicit TzefControllerSchemaTarget(TzefDatabaseController *AController = nullptr,
                                      TzefTransaction *ATransaction = nullptr)
      : FController(AController), FTransaction(ATransaction)
  {
  }

  // Raises when no controller is given and none is registered.
  TzefDatabaseController &Controller() const;
  TzefTransaction *Transaction() const { return FTransaction; }

  bool IsConnectionActive() override;
  void SetConnectionActive(bool AActive) override;
  void SetConnectionParam(const QString &AParamName, const QString &AParamValue) override;
  void CreateDatabase(const QStringList &AParams) override;
  void DropDatabase(const QStringList &AParams) override;
  void ConnectDatabase(const QStringList &AParams) override;

  bool IsTransactionActive() override;
  bool StartTransaction() override;
  void CommitTransaction(bool AClose) override;
  void RollbackTransaction(bool AClose) override;
  void DirectExecSQL(const QString &ASQL) override;

  void DefineWaitTransaction() override;
  int ExecSQL(const QString &ASQL, const QStringList &AParamNames, const QList<Variant> &AParamValues) override;
  Variant SelectValue(const QString &ASQL, const QStringList &AParamNames = {},
                      const QList<Variant> &AParamValues = {}) override;
  int GetConnectedUserCount() override;

private:
  TzefDatabaseController *FController;
  TzefTransaction *FTransaction;
};

} // namespace zef
