#pragma once

#include "zef/common/variant.h"
#include "zef/common/zefexception.h"
#include "zefdataset.h"
#include "zefmemtable.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <type_traits>
#include <vector>

namespace zef {

enum class TzefTransactionKind { tkWrite, tkWait, tkReadOnly };
enum class TzefTransactionEnd { deNone, deCommit, deRollback };
enum class TzefTransactionEvent { teBeforeCommit, teBeforeRollback, teAfterCommit, teAfterRollback };
enum class TzefSQLType { stSelect, stInsert, stUpdate, stDelete, stRefreshRow };
enum class TzefDBDriverID {
  diUnknown, diDBX, diTDBX, diODBC, diMSSQL, diMSACC, diDB2, diMYSQL, diORA,
  diASA, diADS, diIB, diFB, diPG, diSQLITE, diNEXUS, diDS, diINFX
};

using TNotifyEvent = std::function<void(class TzefTransaction &)>;

// A statement's values by reference, one for each name: a caller whose values already
// lie somewhere (a data set's row being posted) binds them there, without a list of
// copies for every execution. Null pointers are not allowed.
using TzefValueRefs = std::span<const Variant *const>;

// A transaction of a controller. The controller that creates it gives it its meaning;
// whoever creates one owns it. Destroying an active transaction rolls it back. A QObject so
// that holders who do not own it (the named-SQL store) can watch it with a QPointer.
class TzefTransaction : public QObject
{
public:
  explicit TzefTransaction(QString name, TzefTransactionKind kind) : Name(std::move(name)), FKind(kind) {}
  virtual ~TzefTransaction() = default;
  TzefTransaction(const TzefTransaction &) = delete;
  TzefTransaction &operator=(const TzefTransaction &) = delete;

  QString Name;
  TzefTransactionKind Kind() const { return FKind; }
  // The transaction's parameters ("write", "read_committed", "rec_version", "wait", "lock_timeout=10").
  QStringList Params;
  virtual bool Active() const = 0;

  TNotifyEvent BeforeCommit, BeforeRollback, AfterCommit, AfterRollback;

protected:
  TzefTransactionKind FKind;
};

// A column of a result as the server describes it.
struct TzefResultColumn
{
  QString Name;
  TzefFieldType Type = TzefFieldType::ftUnknown;
  int Size = 0;
  bool Required = false;
  int Precision = 0;
  int Scale = 0;
  QString Origin; // RELATION.FIELD
};

class TzefQuery;
class TzefDatabaseController;

// The rows of an open statement handed out a block at a time; the statement stays open
// between calls (a list reads its first screen and the rest behind it). Destroying the
// reader lets the rest go and ends whatever it started.
class IzefRowReader
{
public:
  virtual ~IzefRowReader() = default;
  // Appends at most maxRows rows; false once no rows remain.
  virtual bool Fetch(std::vector<TzefDataSet::Row> &rows, int maxRows) = 0;
};

// The process-wide registry of controllers; the first one registered is the main controller.
// A background thread's own controller registers too, so the list is guarded by a lock.
class TZefDBControllers
{
public:
  static TZefDBControllers &Instance();
  void RegisterController(TzefDatabaseController *controller);
  void UnRegisterController(TzefDatabaseController *controller);
  TzefDatabaseController *CheckController(TzefDatabaseController *checked) const;
  TzefDatabaseController *MainController() const;
  int Count() const;
  TzefDatabaseController *GetController(int index) const;
  void SetController(int index, TzefDatabaseController *controller);

private:
  mutable std::mutex FLock;
  std::vector<TzefDatabaseController *> FControllers;
};

// Value conversion from a Variant to a C++ type (records, arrays, ExecSQLResult<T>).
template <class T>
T ValueFromVariant(const Variant &v)
{
  if constexpr (std::is_same_v<T, Variant>)
    return v;
  else {
    if (v.IsNull() || v.IsEmpty())
      return T{};
    if constexpr (std::is_same_v<T, bool>)
      return v.AsBoolean();
    else if constexpr (std::is_same_v<T, QString>)
      return v.AsString();
    else if constexpr (std::is_same_v<T, QByteArray>)
      return v.AsBytes();
    else if constexpr (std::is_same_v<T, Currency>)
      return v.AsCurrency();
    else if constexpr (std::is_same_v<T, TDateTime> || std::is_base_of_v<TDateTime, T>)
      return T(v.AsDateTime());
    else if constexpr (std::is_floating_point_v<T>)
      return static_cast<T>(v.AsExtended());
    else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
      return static_cast<T>(v.AsInt64());
    else if constexpr (std::is_integral_v<T>)
      return static_cast<T>(v.AsUInt64());
    else
      static_assert(sizeof(T) == 0, "no conversion from Variant to this type");
  }
}

namespace detail {
template <class T, class = void>
struct IsRecord : std::false_type {};
// A record type lists its filled members: template <class V> void ZefFields(V &v) { v("NAME", FName); ... }
// Members left out of the list are the ones the NoField attribute marks.
template <class T>
struct IsRecord<T, std::void_t<decltype(std::declval<T &>().ZefFields(std::declval<int (&)(const char *, int &)>()))>>
  : std::true_type {};
template <class T> struct IsVector : std::false_type {};
template <class E, class A> struct IsVector<std::vector<E, A>> : std::true_type { using Element = E; };

struct RecordFiller {
  const TzefDataSet &DataSet;
  template <class M>
  void operator()(const char *name, M &member) { member = ValueFromVariant<M>(DataSet.FieldByName(QString::fromUtf8(name)).Value()); }
};
} // namespace detail

// Fills the members a record lists from the same-named columns of the current row.
// A listed member without a column raises the data set's field-not-found error.
template <class R>
void DataSetToRecord(R &record, const TzefDataSet &dataSet)
{
  detail::RecordFiller filler{dataSet};
  record.ZefFields(filler);
}

using TzefExecSQLResult = std::function<void(TzefDataSet &)>;
using TzefDataSetPtr = std::unique_ptr<TzefDataSet>;

// The one interface through which modules reach the database. Statement calls follow the
// transaction protocol: the transaction given (null = the default one) is started when it
// is not active, the statement runs, and the requested end is applied; a transaction the
// call started is closed by that end, one the caller had open stays open (a commit commits
// and starts it again, a rollback is a retaining rollback). A statement that fails in a
// transaction the call started rolls it back before the error propagates.
class TzefDatabaseController
{
public:
  TzefDatabaseController();
  virtual ~TzefDatabaseController();
  TzefDatabaseController(const TzefDatabaseController &) = delete;
  TzefDatabaseController &operator=(const TzefDatabaseController &) = delete;

  bool SilentSQLMode = false; // no wait cursor (kept for the callers that set it)
  bool FCheckParams = true;   // a parameter name the statement lacks is an error

  // Transactions.
  std::unique_ptr<TzefTransaction> CreateTransaction(const QString &name,
                                                     TzefTransactionKind kind = TzefTransactionKind::tkWrite);
  void EndTransaction(TzefTransaction *transaction, TzefTransactionEnd end, bool close);
  void SetTransactionEvent(TzefTransaction *transaction, TzefTransactionEvent event, TNotifyEvent handler,
                           TNotifyEvent &oldHandler);
  TNotifyEvent GetTransactionEvent(TzefTransaction *transaction, TzefTransactionEvent event);
  void SetTransactionEvent(TzefTransaction *transaction, TzefTransactionEvent event, TNotifyEvent handler);

  // Variant results.
  static Variant GetVarResult(const Variant &data, int row, int col);
  static int GetVarResultRowCount(const Variant &data);

  // Reads a file into a byte-array value for a BLOB parameter (an explicit call: no
  // parameter value is ever read as a file name).
  static Variant LoadBlobFromFile(const QString &fileName);

  virtual TzefDBDriverID GetDriverID() const = 0;
  virtual void CreateDatabase(const QStringList &params) = 0;
  virtual void ConnectDatabase(const QStringList &params) = 0;
  virtual void DropDatabase(const QStringList &params) = 0;
  virtual bool IsConnectionActive(TzefTransaction *transaction) const = 0;
  virtual bool IsConnectionActive() const = 0;
  virtual void SetConnectionActive(bool active) = 0;
  virtual void SetConnectionParam(const QString &name, const QString &value) = 0;
  virtual TDateTime GetServerTime() = 0;

  virtual bool IsTransactionActive(TzefTransaction *transaction) const = 0;
  virtual bool StartTransaction(TzefTransaction *transaction) = 0;
  virtual void CommitTransaction(TzefTransaction *transaction, bool close) = 0;
  virtual void RollbackTransaction(TzefTransaction *transaction, bool close) = 0;
  virtual void DefineWaitTransaction(TzefTransaction *transaction) = 0;
  virtual TzefTransaction *DefaultTransaction() const = 0;
  virtual TzefTransaction *GetQueryTransaction(TzefQuery *query, bool update) const;

  virtual int GetConnectedUserCount() = 0;
  // Lines "COMPUTER(WINUSER)=USERNAME" of the attachments.
  virtual QStringList GetConnectedUsers(const QString &userNameField, bool selfHidden) = 0;
  virtual int64_t GetNextGeneratorValue(const QString &name) = 0;
  virtual int64_t GetGeneratorValue(const QString &name) = 0;
  // The inserts, updates and deletes this connection has made in the tables (in every table
  // when the list is empty) since it was opened, as the server counts them, those of
  // triggers and procedures included; -1 when the driver cannot tell. An unchanged count
  // means that this connection wrote nothing there meanwhile.
  virtual int64_t RecordWriteCount(const QStringList &tables) { (void)tables; return -1; }
  virtual void GetObjectNames(const QString &containerName, bool clear, QStringList &names) = 0;
  virtual void GetTableFieldNames(bool clear, const QString &tableName, QStringList &names) = 0;
  virtual QStringList GetFieldNames(const QString &tableOrViewName) = 0;
  virtual void GetViewFieldNames(bool clear, const QString &viewName, QStringList &names) = 0;

  // Statements. `names`/`values` are parallel.
  virtual void ExecScriptSQL(const QString &sql, TzefTransaction *transaction, bool commit) = 0;
  virtual void DirectExecSQL(const QString &sql, TzefTransaction *transaction, TzefTransactionEnd end) = 0;
  virtual int ExecSQL(const QString &sql, const QStringList &names, const QList<Variant> &values,
                      TzefTransaction *transaction, TzefTransactionEnd end) = 0;
  int ExecSQL(const QString &sql, const QStringList &names, const QList<Variant> &values)
  { return ExecSQL(sql, names, values, nullptr, TzefTransactionEnd::deCommit); }
  int ExecSQL(const QString &sql) { return ExecSQL(sql, {}, {}, nullptr, TzefTransactionEnd::deCommit); }
  int ExecSQL(const QString &sql, TzefTransaction *transaction, TzefTransactionEnd end)
  { return ExecSQL(sql, {}, {}, transaction, end); }

  // Open path: an open, fully read data set the caller owns.
  virtual TzefDataSetPtr ExecSQLResult(const QString &sql, const QStringList &names, const QList<Variant> &values,
                                       TzefTransaction *transaction);
  TzefDataSetPtr ExecSQLResult(const QString &sql, const QStringList &names, const QList<Variant> &values)
  { return ExecSQLResult(sql, names, values, static_cast<TzefTransaction *>(nullptr)); }
  TzefDataSetPtr ExecSQLResult(const QString &sql) { return ExecSQLResult(sql, {}, {}, static_cast<TzefTransaction *>(nullptr)); }
  TzefDataSetPtr ExecSQLResult(const QString &sql, TzefTransaction *transaction) { return ExecSQLResult(sql, {}, {}, transaction); }
  void ExecSQLResult(const QString &sql, const QStringList &names, const QList<Variant> &values,
                     TzefTransaction *transaction, const TzefExecSQLResult &callback);
  void ExecSQLResult(const QString &sql, const QStringList &names, const QList<Variant> &values,
                     const TzefExecSQLResult &callback)
  { ExecSQLResult(sql, names, values, nullptr, callback); }

  // Result path: a Variant in the result shapes.
  virtual Variant ExecSQLResult(const QString &sql, const QStringList &resultFieldNames, const QStringList &names,
                                const QList<Variant> &values, TzefTransaction *transaction, TzefTransactionEnd end) = 0;
  Variant ExecSQLResult(const QString &sql, const QStringList &resultFieldNames, const QStringList &names,
                        const QList<Variant> &values)
  { return ExecSQLResult(sql, resultFieldNames, names, values, nullptr, TzefTransactionEnd::deCommit); }
  Variant ExecSQLResult(const QString &sql, const QStringList &resultFieldNames)
  { return ExecSQLResult(sql, resultFieldNames, {}, {}, nullptr, TzefTransactionEnd::deCommit); }
  Variant ExecSQLResult(const QString &sql, const QStringList &resultFieldNames, TzefTransaction *transaction,
                        TzefTransactionEnd end)
  { return ExecSQLResult(sql, resultFieldNames, {}, {}, transaction, end); }

  // Stored procedures: "execute procedure NAME(:P…)" or "select RPC.A, … from NAME(:P…) RPC".
  virtual Variant ExecProc(const QString &procedureName, const QStringList &resultFieldNames,
                           const QStringList &names, const QList<Variant> &values, TzefTransaction *transaction,
                           TzefTransactionEnd end);
  static QString BuildExecProcSQL(const QString &procedureName, const QStringList &resultFieldNames,
                                  const QStringList &names);

  virtual void SendEvent(const QString &eventName, const QString &message, TzefTransaction *transaction) = 0;
  void SendEvent(const QString &eventName, const QString &message) { SendEvent(eventName, message, nullptr); }

  // Operations on queries.
  virtual QString GetSQL(TzefQuery *query, TzefSQLType type, bool expandMacro = false);
  bool SQLExists(TzefQuery *query, TzefSQLType type) { return !GetSQL(query, type, false).isEmpty(); }
  virtual void SetFilter(TzefQuery *query, const QString &filterSQL);
  virtual void SetIndexFieldNames(TzefDataSet *dataSet, const QString &indexFieldNames);
  static QString IndexFieldNamesFromOrder(const QString &list); // "A DESC, B" → "A:D;B"
  virtual void SetOrderBy(TzefQuery *query, const QString &orderSQL);
  virtual QString GetOrderBy(TzefQuery *query);
  virtual void RefreshQuery(TzefDataSet *query);
  virtual void RefreshQueryRecord(TzefQuery *query);
  virtual QString CheckRequiredFields(TzefDataSet *query, bool raise);
  virtual void DeleteRecordNoServer(TzefDataSet *query);

  // The open path's work for data sets: reads the columns and every row of a statement
  // (a statement without a result gives no columns; one with RETURNING gives its row).
  // Starts the transaction when needed and leaves it as the caller's rule says: a
  // transaction this call started is committed once all rows are read. `rowsAffected`
  // receives the number of rows the statement changed.
  virtual void OpenRows(const QString &sql, const QStringList &names, const QList<Variant> &values,
                        TzefTransaction *transaction, std::vector<TzefResultColumn> &columns,
                        std::vector<TzefDataSet::Row> &rows, int *rowsAffected = nullptr) = 0;
  // The same with the values by reference. This one builds the list of values and runs
  // OpenRows; a controller that binds by reference does so here.
  virtual void OpenRowsRef(const QString &sql, const QStringList &names, TzefValueRefs values,
                           TzefTransaction *transaction, std::vector<TzefResultColumn> &columns,
                           std::vector<TzefDataSet::Row> &rows, int *rowsAffected = nullptr);

  // The open path in blocks: the columns now, the rows through the reader. A controller
  // that cannot keep a statement open reads every row here and hands them out in blocks.
  // A reader of its own keeps to one view of the data (rows committed meanwhile by others,
  // or by this program, do not appear in later blocks); given a transaction that is
  // running, it reads every row there at once (and hands them out in blocks).
  virtual std::unique_ptr<IzefRowReader> OpenRowReader(const QString &sql, const QStringList &names,
                                                       const QList<Variant> &values, TzefTransaction *transaction,
                                                       std::vector<TzefResultColumn> &columns);

  // One read in consecutive parts, each a statement with its own values, on one view of the
  // data as OpenRowReader keeps it: the first part opens now (its columns are given), each
  // next one once the rows before it are read, so a later part's work waits until then.
  struct TzefReadPart
  {
    QString Sql;
    QStringList Names;
    QList<Variant> Values;
  };
  virtual std::unique_ptr<IzefRowReader> OpenRowReaderParts(const std::vector<TzefReadPart> &parts,
                                                            TzefTransaction *transaction,
                                                            std::vector<TzefResultColumn> &columns);

  // Generic row mapping: T is a data set pointer (rows appended to it), a std::vector (one
  // element per row: the column fieldName, or a record), a record (first row), or a scalar
  // (the column fieldName of the first row). True when a row came back.
  template <class T>
  bool ExecSQLResultT(const QString &sql, const QString &fieldName, const QStringList &names,
                      const QList<Variant> &values, TzefTransaction *transaction, T &result);
  template <class T>
  bool ExecSQLResultT(const QString &sql, const QString &fieldName, const QStringList &names,
                      const QList<Variant> &values, T &result)
  { return ExecSQLResultT(sql, fieldName, names, values, nullptr, result); }

protected:
  virtual std::unique_ptr<TzefTransaction> DoCreateTransaction(const QString &name, TzefTransactionKind kind) = 0;
  TzefTransaction *Resolve(TzefTransaction *transaction) const { return transaction ? transaction : DefaultTransaction(); }
};

// A reader over rows read beforehand.
std::unique_ptr<IzefRowReader> ZefBufferedRowReader(std::vector<TzefDataSet::Row> rows);

// A reader of ACount parts one after the other: AOpen(0) now, AOpen(k) once the parts before
// it are read; AAtEnd runs after the last part's reader is let go (all read, or the reader
// destroyed).
using TzefOpenPart = std::function<std::unique_ptr<IzefRowReader>(int, std::vector<TzefResultColumn> &)>;
std::unique_ptr<IzefRowReader> ZefPartsRowReader(int ACount, TzefOpenPart AOpen, std::vector<TzefResultColumn> &AColumns,
                                                 std::function<void()> AAtEnd = {});

// Appends every row of `source` to `target` by field name; fields are cloned first when
// the target has none. Opens the target when closed.
void CopyRowsInto(const TzefDataSet &source, TzefDataSet &target);

// The row mapping of ExecSQLResultT over a data set already read (see there); true when
// the data set has a row.
template <class T>
bool MapResultRows(TzefDataSet &dataSet, const QString &fieldName, T &result);

// Refuses a mapping target before any statement runs: a null data set, or a vector of
// scalars without a field name.
template <class T>
void CheckResultTarget(const QString &fieldName, const T &result)
{
  (void)fieldName;
  (void)result;
  if constexpr (std::is_pointer_v<T>) {
    static_assert(std::is_base_of_v<TzefDataSet, std::remove_pointer_t<T>>, "Only TDataset accepted!");
    if (!result)
      ZEF_RAISE(EZEFException, QStringLiteral("Only TDataset accepted!"));
  }
  if constexpr (detail::IsVector<T>::value) {
    using E = typename detail::IsVector<T>::Element;
    if (!detail::IsRecord<E>::value && fieldName.isEmpty())
      ZEF_RAISE(EZEFException, QStringLiteral("FieldName parameter is required for execsqlresult"));
  }
}

template <class T>
bool TzefDatabaseController::ExecSQLResultT(const QString &sql, const QString &fieldName, const QStringList &names,
                                            const QList<Variant> &values, TzefTransaction *transaction, T &result)
{
  CheckResultTarget(fieldName, result);
  TzefDataSetPtr ds = ExecSQLResult(sql, names, values, transaction);
  return MapResultRows(*ds, fieldName, result);
}

template <class T>
bool MapResultRows(TzefDataSet &dataSet, const QString &fieldName, T &result)
{
  TzefDataSet *ds = &dataSet;
  if (ds->IsEmpty())
    return false;
  ds->First();
  if constexpr (std::is_pointer_v<T>) {
    CopyRowsInto(*ds, *result);
  } else if constexpr (detail::IsVector<T>::value) {
    using E = typename detail::IsVector<T>::Element;
    result.clear();
    result.reserve(size_t(ds->RecordCount()));
    for (int r = 1; r <= ds->RecordCount(); ++r) {
      ds->SetRecNo(r);
      E element{};
      if constexpr (detail::IsRecord<E>::value)
        DataSetToRecord(element, *ds);
      else
        element = ValueFromVariant<E>(ds->FieldByName(fieldName).Value());
      result.push_back(std::move(element));
    }
  } else if constexpr (detail::IsRecord<T>::value) {
    DataSetToRecord(result, *ds);
  } else {
    result = ValueFromVariant<T>(ds->FieldByName(fieldName).Value());
  }
  return true;
}

} // namespace zef
