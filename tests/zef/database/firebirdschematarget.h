#pragma once

// The schema upgrade against a real database: an embedded Firebird database file in a
// test folder, reached through the engine's object interface. Only what the upgrade
// needs; tool commands of scripts are not supported here.

#include "zef/database/izefschematarget.h"

#include <QString>

namespace Firebird {
class IMaster;
class IProvider;
class IUtil;
class IAttachment;
class ITransaction;
} // namespace Firebird

namespace orvena::test {

class FirebirdSchemaTarget : public zef::IzefSchemaTarget
{
public:
  explicit FirebirdSchemaTarget(QString fileName);
  ~FirebirdSchemaTarget() override;
  FirebirdSchemaTarget(const FirebirdSchemaTarget &) = delete;
  FirebirdSchemaTarget &operator=(const FirebirdSchemaTarget &) = delete;

  // A new database file with the system's character set and collation, then attached.
  void Create();
  void Attach();
  void Detach();
  int lockTimeoutSeconds = 10;

  bool IsConnectionActive() override { return FAttachment != nullptr; }
  void SetConnectionActive(bool AActive) override;
  void SetConnectionParam(const QString &AParamName, const QString &AParamValue) override;
  void CreateDatabase(const QStringList &AParams) override;
  void DropDatabase(const QStringList &AParams) override;
  void ConnectDatabase(const QStringList &AParams) override;
  bool IsTransactionActive() override { return FTransaction != nullptr; }
  bool StartTransaction() override;
  void CommitTransaction(bool AClose) override;
  void RollbackTransaction(bool AClose) override;
  void DirectExecSQL(const QString &ASQL) override;
  void DefineWaitTransaction() override;
  int ExecSQL(const QString &ASQL, const QStringList &AParamNames,
              const QList<zef::Variant> &AParamValues) override;
  zef::Variant SelectValue(const QString &ASQL, const QStringList &AParamNames,
                           const QList<zef::Variant> &AParamValues) override;
  int GetConnectedUserCount() override;

private:
  QString FFileName;
  Firebird::IMaster *FMaster;
  Firebird::IProvider *FProvider;
  Firebird::IUtil *FUtil;
  Firebird::IAttachment *FAttachment = nullptr;
  Firebird::ITransaction *FTransaction = nullptr;
  bool FWait = false;
};

} // namespace orvena::test
