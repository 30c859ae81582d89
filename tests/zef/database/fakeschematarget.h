#pragma once

// An in-memory database for the script parser and the schema upgrade: one connection,
// one transaction with commit, retaining commit and rollback, a version table, and the
// Firebird rule that a table created in a transaction is usable only after a commit.

#include "zef/database/izefschematarget.h"

#include <QMap>
#include <QSet>
#include <QStringList>
#include <ostream>

// Readable failure output for Qt texts in this suite (internal linkage: other suites may
// bring their own).
static inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
static inline void PrintTo(const QStringList &l, std::ostream *os)
{
  *os << "{ ";
  for (const QString &s : l)
    *os << '"' << s.toStdString() << "\" ";
  *os << '}';
}

namespace orvena::test {

class FakeSchemaTarget : public zef::IzefSchemaTarget
{
public:
  struct State
  {
    QStringList statements; // statements sent as written, in order
    QSet<QString> tables;   // upper case
    bool hasVersionRow = false;
    zef::Variant version = zef::Variant::Null();
    int updating = 0;
  };

  // A database that already has the version table with one row.
  void SeedVersionTable(const zef::Variant &version, int updating = 0);

  State committed;
  State pending;
  QSet<QString> createdInTransaction;
  bool connected = true;
  bool inTransaction = false;
  bool waitDefined = false;
  bool lockConflict = false;   // the version row is held by another transaction
  int connectedUsers = 1;
  QString failOn;              // a statement containing this text fails
  QStringList log;             // tool commands and connection changes
  QMap<QString, QString> connectionParams;
  int commits = 0;
  int rollbacks = 0;

  bool IsConnectionActive() override { return connected; }
  void SetConnectionActive(bool AActive) override;
  void SetConnectionParam(const QString &AParamName, const QString &AParamValue) override;
  void CreateDatabase(const QStringList &AParams) override;
  void DropDatabase(const QStringList &AParams) override;
  void ConnectDatabase(const QStringList &AParams) override;
  bool IsTransactionActive() override { return inTransaction; }
  bool StartTransaction() override;
  void CommitTransaction(bool AClose) override;
  void RollbackTransaction(bool AClose) override;
  void DirectExecSQL(const QString &ASQL) override;
  void DefineWaitTransaction() override;
  int ExecSQL(const QString &ASQL, const QStringList &AParamNames,
              const QList<zef::Variant> &AParamValues) override;
  zef::Variant SelectValue(const QString &ASQL, const QStringList &AParamNames,
                           const QList<zef::Variant> &AParamValues) override;
  int GetConnectedUserCount() override { return connectedUsers; }

private:
  void ensureTransaction();
  void checkFail(const QString &sql) const;
  void requireTable(const QString &name) const;
};

} // namespace orvena::test
