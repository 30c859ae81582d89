#pragma once

#include "zefdatabasecontroller.h"
#include "zefdberror.h"
#include "zefmonitor.h"

#include <QHash>
#include <QString>
#include <map>
#include <memory>

namespace Firebird {
class IAttachment;
class ITransaction;
} // namespace Firebird

namespace zef {

class TzefFBConnection;

// A Firebird transaction of one connection, started from its parameter list.
class TzefFBTransaction : public TzefTransaction
{
public:
  TzefFBTransaction(QString name, TzefTransactionKind kind, TzefFBConnection *connection);
  ~TzefFBTransaction() override;

  TzefFBConnection *Connection() const { return FConnection; }
  bool Active() const override { return FHandle != nullptr; }
  Firebird::ITransaction *Handle() const { return FHandle; }

  void Start();
  void Commit();
  void Rollback();
  void RollbackRetaining();
  // The connection is closing: the transaction is rolled back and forgotten.
  void Detach();

private:
  friend class TzefFBConnection;
  TzefFBConnection *FConnection;
  Firebird::ITransaction *FHandle = nullptr;
};

// One attachment to a Firebird database. Parameters (names ignoring case): "Database",
// "Server" (empty = the embedded engine opens the file), "Port" (3060 when empty),
// "User_Name", "Password", "CharacterSet" (UTF8 for the connection), "DriverID" ("FB"),
// "OpenMode" ("Open" / "Create"), "PageSize", "SQLDialect", "DropDatabase" ("Yes"/"No"),
// "Config" (extra configuration lines for this attachment, e.g. "DeadlockTimeout=1").
class TzefFBConnection
{
public:
  TzefFBConnection();
  ~TzefFBConnection();
  TzefFBConnection(const TzefFBConnection &) = delete;
  TzefFBConnection &operator=(const TzefFBConnection &) = delete;

  static constexpr int DefaultPort = 3060;

  QString Param(const QString &name) const;
  void SetParam(const QString &name, const QString &value);
  // Every parameter set, in the order they were first set (a copy of a connection).
  const QList<QPair<QString, QString>> &Params() const { return FParams; }
  // "host/port:path", or the path alone when the host is empty.
  static QString BuildConnectString(const QString &host, int port, const QString &path);
  QString ConnectString() const;

  bool Connected() const { return FAttachment != nullptr; }
  void SetConnected(bool connected) { connected ? Open() : Close(); }
  void Open();
  void Close();

  Firebird::IAttachment *Attachment() const { return FAttachment; }

  // Tracing of this connection for the SQL monitor: while on, statements, errors,
  // transactions and connects are reported to the trace hub when some monitor listens.
  bool Tracing = false;
  void TraceEvent(TzefMonitorEventKind kind, const QString &className, const QString &objName,
                  const QString &message) const;

  // Statement cache (prepared statements keyed by their text), used by the controller.
  struct Impl;
  Impl &Cache() { return *FImpl; }
  void ClearStatementCache();

private:
  friend class TzefFBTransaction;
  void Attach(bool create);
  QList<QPair<QString, QString>> FParams;
  Firebird::IAttachment *FAttachment = nullptr;
  std::unique_ptr<Impl> FImpl;
  std::vector<TzefFBTransaction *> FTransactions;
};

// The controller over libfbclient's object interface: the program's one way to the
// database. It owns its connection and its default transaction "tr_CONTROLLER" unless
// others are given.
class TzefFirebirdController : public TzefDatabaseController
{
public:
  explicit TzefFirebirdController(TzefFBConnection *connection = nullptr);
  ~TzefFirebirdController() override;

  TzefFBConnection &Connection() const { return *FConnection; }
  // The default transaction: used whenever a caller passes none.
  TzefTransaction *Transaction() const { return FTransaction; }
  void SetTransaction(TzefTransaction *transaction) { FTransaction = transaction ? transaction : FOwnTransaction.get(); }

  // Double precision columns arrive as Currency (rounded half to even to four decimals);
  // switch off for a connection that reads technical floating values.
  bool DoubleAsCurrency = true;

  TzefDBDriverID GetDriverID() const override;
  static QString DriverName(TzefDBDriverID id);
  void CreateDatabase(const QStringList &params) override;
  void ConnectDatabase(const QStringList &params) override;
  void DropDatabase(const QStringList &params) override;
  bool IsConnectionActive(TzefTransaction *transaction) const override;
  bool IsConnectionActive() const override { return FConnection->Connected(); }
  void SetConnectionActive(bool active) override { FConnection->SetConnected(active); }
  void SetConnectionParam(const QString &name, const QString &value) override { FConnection->SetParam(name, value); }
  TDateTime GetServerTime() override;

  bool IsTransactionActive(TzefTransaction *transaction) const override;
  bool StartTransaction(TzefTransaction *transaction) override;
  void CommitTransaction(TzefTransaction *transaction, bool close) override;
  void RollbackTransaction(TzefTransaction *transaction, bool close) override;
  void DefineWaitTransaction(TzefTransaction *transaction) override;
  TzefTransaction *DefaultTransaction() const override { return FTransaction; }

  int GetConnectedUserCount() override;
  QStringList GetConnectedUsers(const QString &userNameField, bool selfHidden) override;
  int64_t GetNextGeneratorValue(const QString &name) override;
  int64_t GetGeneratorValue(const QString &name) override;
  int64_t RecordWriteCount(const QStringList &tables) override;
  void GetObjectNames(const QString &containerName, bool clear, QStringList &names) override;
  void GetTableFieldNames(bool clear, const QString &tableName, QStringList &names) override;
  QStringList GetFieldNames(const QString &tableOrViewName) override;
  void GetViewFieldNames(bool clear, const QString &viewName, QStringList &names) override;

  void ExecScriptSQL(const QString &sql, TzefTransaction *transaction, bool commit) override;
  void DirectExecSQL(const QString &sql, TzefTransaction *transaction, TzefTransactionEnd end) override;
  using TzefDatabaseController::ExecSQL;
  int ExecSQL(const QString &sql, const QStringList &names, const QList<Variant> &values,
              TzefTransaction *transaction, TzefTransactionEnd end) override;
  using TzefDatabaseController::ExecSQLResult;
  Variant ExecSQLResult(const QString &sql, const QStringList &resultFieldNames, const QStringList &names,
                        const QList<Variant> &values, TzefTransaction *transaction, TzefTransactionEnd end) override;
  void OpenRows(const QString &sql, const QStringList &names, const QList<Variant> &values,
                TzefTransaction *transaction, std::vector<TzefResultColumn> &columns,
                std::vector<TzefDataSet::Row> &rows, int *rowsAffected = nullptr) override;
  void OpenRowsRef(const QString &sql, const QStringList &names, TzefValueRefs values, TzefTransaction *transaction,
                   std::vector<TzefResultColumn> &columns, std::vector<TzefDataSet::Row> &rows,
                   int *rowsAffected = nullptr) override;
  std::unique_ptr<IzefRowReader> OpenRowReaderParts(const std::vector<TzefReadPart> &parts, TzefTransaction *transaction,
                                                    std::vector<TzefResultColumn> &columns) override;
  std::unique_ptr<IzefRowReader> OpenRowReader(const QString &sql, const QStringList &names,
                                               const QList<Variant> &values, TzefTransaction *transaction,
                                               std::vector<TzefResultColumn> &columns) override;
  using TzefDatabaseController::SendEvent;
  void SendEvent(const QString &eventName, const QString &message, TzefTransaction *transaction) override;

  // The statement as the SQL monitor shows it: the text and one "NAME=value" line per
  // parameter (passwords and tokens masked).
  static QString TraceText(const QString &sql, const QStringList &names, const QList<Variant> &values);

protected:
  std::unique_ptr<TzefTransaction> DoCreateTransaction(const QString &name, TzefTransactionKind kind) override;

private:
  TzefFBTransaction *FB(TzefTransaction *transaction) const;
  // The started snapshot transaction a reader of its own reads on.
  std::unique_ptr<TzefTransaction> StartReaderTransaction();
  void RollbackAfterStatementError(TzefFBTransaction *t, bool started);
  void CheckDriver(const QString &operation) const;
  // Runs one statement in a started transaction; fills columns/rows when it gives any.
  // With `reader` a select is prepared on its own and left open in it (other statements
  // run as usual and leave it empty).
  int Run(const QString &sql, const QStringList &names, const QList<Variant> &values, TzefFBTransaction *tr,
          std::vector<TzefResultColumn> *columns, std::vector<TzefDataSet::Row> *rows, bool direct,
          std::unique_ptr<IzefRowReader> *reader = nullptr);
  int Run(const QString &sql, const QStringList &names, TzefValueRefs values, TzefFBTransaction *tr,
          std::vector<TzefResultColumn> *columns, std::vector<TzefDataSet::Row> *rows, bool direct,
          std::unique_ptr<IzefRowReader> *reader = nullptr);
  int RunStatement(const QString &sql, const QStringList &names, TzefValueRefs values, TzefFBTransaction *tr,
                   std::vector<TzefResultColumn> *columns, std::vector<TzefDataSet::Row> *rows, bool direct,
                   std::unique_ptr<IzefRowReader> *reader);
  static void ParseConnectParams(const QStringList &params, const QString &databaseKey, QString &database,
                                 QString &user, QString &password);

  TzefFBConnection *FConnection;
  // Relation ids by table name for RecordWriteCount (-1: no such table).
  std::map<QString, int> FRelationIds;
  std::unique_ptr<TzefFBConnection> FOwnConnection;
  std::unique_ptr<TzefTransaction> FOwnTransaction;
  TzefTransaction *FTransaction;
};

using TzefFireDACController = TzefFirebirdController;

} // namespace zef
