/*
 * Keeps the process-wide list of database controllers and supplies the controller's general
 * behaviour on top of a few basic operations such as OpenRows and ExecSQL. Controllers enter the
 * list when constructed and leave it when destroyed; the first one left is the main controller.
 * Results travel two ways: ExecSQLResult gathers all rows into a memory table, while the row
 * readers hand them out in blocks, if need be from several queries in turn. The remaining methods
 * choose a query's SQL and transaction, refresh data sets, check fields and copy rows.
 */
#include "zefdatabasecontroller.h"

#include <utility>

#include "zefquery.h"

#include <QFile>
#include <algorithm>

namespace zef {

// ---- registry ------------------------------------------------------------------

TZefDBControllers &TZefDBControllers::Instance()
{
  static TZefDBControllers instance;
  return instance;
}

void TZefDBControllers::RegisterController(TzefDatabaseController *controller)
{
  std::lock_guard lock(FLock);
  // Null and already listed controllers are ignored, so registering twice is harmless and one
  // UnRegisterController is enough.
  if (controller && std::find(FControllers.begin(), FControllers.end(), controller) == FControllers.end())
    FControllers.push_back(controller);
}

void TZefDBControllers::UnRegisterController(TzefDatabaseController *controller)
{
  std::lock_guard lock(FLock);
  // The order of the others is kept. When the main controller leaves, the one registered next
  // takes its place.
  FControllers.erase(std::remove(FControllers.begin(), FControllers.end(), controller), FControllers.end());
}

TzefDatabaseController *TZefDBControllers::CheckController(TzefDatabaseController *checked) const
{
  return checked ? checked : MainController();
}

TzefDatabaseController *TZefDBControllers::MainController() const
{
  std::lock_guard lock(FLock);
  // The lock guards the list, not the controller: the pointer returned is valid only as long as
  // its owner keeps the controller alive.
  return FControllers.empty() ? nullptr : FControllers.front();
}

int TZefDBControllers::Count() const
{
  std::lock_guard lock(FLock);
  return int(FControllers.size());
}

TzefDatabaseController *TZefDBControllers::GetController(int index) const
{
  std::lock_guard lock(FLock);
  return FControllers.at(size_t(index));
}

void TZefDBControllers::SetController(int index, TzefDatabaseController *controller)
{
  std::lock_guard lock(FLock);
  // Replacing index 0 changes the main controller, and with it the target of every caller that
  // passes no controller.
  FControllers.at(size_t(index)) = controller;
}

// ---- controller ------------------------------------------------------------------

TzefDatabaseController::TzefDatabaseController() { TZefDBControllers::Instance().RegisterController(this); }

TzefDatabaseController::~TzefDatabaseController() { TZefDBControllers::Instance().UnRegisterController(this); }

std::unique_ptr<TzefTransaction> TzefDatabaseController::CreateTransaction(const QString &name, TzefTransactionKind kind)
{
  return DoCreateTransaction(name, kind);
}

void TzefDatabaseController::EndTransaction(TzefTransaction *transaction, TzefTransactionEnd end, bool close)
{
  switch (end) {
  case TzefTransactionEnd::deCommit: CommitTransaction(transaction, close); break;
  case TzefTransactionEnd::deRollback: RollbackTransaction(transaction, close); break;
  // The transaction stays as it is, and close has no effect.
  case TzefTransactionEnd::deNone: break;
  }
}

TNotifyEvent TzefDatabaseController::GetTransactionEvent(TzefTransaction *transaction, TzefTransactionEvent event)
{
  TzefTransaction *t = Resolve(transaction);
  switch (event) {
  case TzefTransactionEvent::teBeforeCommit: return t->BeforeCommit;
  case TzefTransactionEvent::teBeforeRollback: return t->BeforeRollback;
  case TzefTransactionEvent::teAfterCommit: return t->AfterCommit;
  case TzefTransactionEvent::teAfterRollback: return t->AfterRollback;
  }
  return {};
}

void TzefDatabaseController::SetTransactionEvent(TzefTransaction *transaction, TzefTransactionEvent event,
                                                 TNotifyEvent handler)
{
  TzefTransaction *t = Resolve(transaction);
  switch (event) {
  case TzefTransactionEvent::teBeforeCommit: t->BeforeCommit = std::move(handler); break;
  case TzefTransactionEvent::teBeforeRollback: t->BeforeRollback = std::move(handler); break;
  case TzefTransactionEvent::teAfterCommit: t->AfterCommit = std::move(handler); break;
  case TzefTransactionEvent::teAfterRollback: t->AfterRollback = std::move(handler); break;
  }
}

void TzefDatabaseController::SetTransactionEvent(TzefTransaction *transaction, TzefTransactionEvent event,
                                                 TNotifyEvent handler, TNotifyEvent &oldHandler)
{
  // The old handler has to be read before the next line overwrites it. The caller can use it to
  // chain to it or to put it back later.
  oldHandler = GetTransactionEvent(transaction, event);
  SetTransactionEvent(transaction, event, std::move(handler));
}

namespace {
// Tells the shape of a result: 0 for a single value, 1 for one row, 2 for a list of rows. A byte
// array is a single value although it is an array, so a blob is not taken apart. One item that is
// not an array is enough to make the whole a single row, and an empty array counts as a row too.
int DimCount(const Variant &v)
{
  if (!v.IsArray() || v.IsBytes())
    return 0;
  if (v.ArrayCount() == 0)
    return 1;
  for (const Variant &item : v.ArrayItems())
    if (!item.IsArray() || item.IsBytes())
      return 1;
  return 2;
}
} // namespace

// Indexes that the shape lacks are ignored: a single value comes back for any row and column, and
// a single row for any row number. For the rows (1, 2) and (3, 4), row 1 and column 0 give 3.
Variant TzefDatabaseController::GetVarResult(const Variant &data, int row, int col)
{
  switch (DimCount(data)) {
  case 0: return data;
  case 1: return data[col];
  default: return data[row][col];
  }
}

int TzefDatabaseController::GetVarResultRowCount(const Variant &data)
{
  // -1 marks a single value, which has no rows to count; a loop up to the count then does not run.
  switch (DimCount(data)) {
  case 0: return -1;
  case 1: return 1;
  default: return data.ArrayCount();
  }
}

Variant TzefDatabaseController::LoadBlobFromFile(const QString &fileName)
{
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly))
    ZEF_RAISE(EZEFException, QStringLiteral("Cannot open file %1").arg(fileName));
  // The whole file is held in memory as one byte value.
  return Variant(f.readAll());
}

// Builds one of two forms. Procedure P with parameter X and no result fields gives "execute
// procedure P(:X)"; with result fields A and B it gives "select RPC.A, RPC.B from P(:X) RPC".
// Names go into the text exactly as given.
QString TzefDatabaseController::BuildExecProcSQL(const QString &procedureName, const QStringList &resultFieldNames,
                                                 const QStringList &names)
{
  QString sql;
  if (resultFieldNames.isEmpty())
    sql = QStringLiteral("execute procedure ") + procedureName;
  else {
    QStringList cols;
    for (const QString &n : resultFieldNames)
      cols << QStringLiteral("RPC.") + n;
    sql = QStringLiteral("select ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" from ") + procedureName;
  }
  if (!names.isEmpty()) {
    QStringList ps;
    for (const QString &n : names)
      ps << QStringLiteral(":") + n;
    sql += QStringLiteral("(") + ps.join(QStringLiteral(", ")) + QStringLiteral(")");
  }
  // The alias has to follow the parameter list and match the prefix put before the columns above.
  if (!resultFieldNames.isEmpty())
    sql += QStringLiteral(" RPC");
  return sql;
}

Variant TzefDatabaseController::ExecProc(const QString &procedureName, const QStringList &resultFieldNames,
                                         const QStringList &names, const QList<Variant> &values,
                                         TzefTransaction *transaction, TzefTransactionEnd end)
{
  const QString sql = BuildExecProcSQL(procedureName, resultFieldNames, names);
  // Must test the same condition as BuildExecProcSQL, since the two forms need different calls:
  // the first yields no rows to read and answers Null.
  if (resultFieldNames.isEmpty()) {
    ExecSQL(sql, names, values, transaction, end);
    return Variant::Null();
  }
  return ExecSQLResult(sql, resultFieldNames, names, values, transaction, end);
}

TzefDataSetPtr TzefDatabaseController::ExecSQLResult(const QString &sql, const QStringList &names,
                                                      const QList<Variant> &values, TzefTransaction *transaction)
{
  std::vector<TzefResultColumn> columns;
  std::vector<TzefDataSet::Row> rows;
  OpenRows(sql, names, values, transaction, columns, rows);
  auto table = std::make_unique<TzefMemTable>(QStringLiteral("ExecSQLResult"));
  for (const TzefResultColumn &c : columns) {
    // Result columns may repeat a name (two unaliased expressions); keep the first.
    if (table->FindField(c.Name))
      continue;
    TzefField &f = table->AddField(c.Name, c.Type, c.Size, c.Required);
    f.Precision = c.Precision;
    f.Scale = c.Scale;
    f.Origin = c.Origin;
    f.TrimOption = TFieldTrimOptions::ToNoTrim; // server values are stored as they came
  }
  // Rows still carry a value for each column of the query, while the table has one field per
  // distinct name. Columns A, B, A give two fields and keep = 0, 1, so the third value of each row
  // is dropped. Without this the values would not line up with the fields.
  if (int(columns.size()) != table->FieldCount()) {
    // Drop the values of the skipped duplicate columns.
    std::vector<int> keep;
    QStringList seen;
    for (int i = 0; i < int(columns.size()); ++i)
      if (!seen.contains(columns[size_t(i)].Name, Qt::CaseInsensitive)) {
        seen << columns[size_t(i)].Name;
        keep.push_back(i);
      }
    for (auto &r : rows) {
      TzefDataSet::Row n;
      for (int i : keep)
        n.push_back(std::move(r[size_t(i)]));
      r = std::move(n);
    }
  }
  // Loaded last, when the fields are complete and the rows have the matching width.
  table->LoadRows(std::move(rows));
  return table;
}

void TzefDatabaseController::ExecSQLResult(const QString &sql, const QStringList &names, const QList<Variant> &values,
                                           TzefTransaction *transaction, const TzefExecSQLResult &callback)
{
  // The data set is destroyed when this method returns, so the callback must copy what it wants to
  // keep. Without a callback the statement still runs.
  TzefDataSetPtr ds = ExecSQLResult(sql, names, values, transaction);
  if (callback)
    callback(*ds);
}

TzefTransaction *TzefDatabaseController::GetQueryTransaction(TzefQuery *query, bool update) const
{
  if (!query)
    return nullptr;
  // An update falls back to the query's reading transaction when it has none of its own. The
  // result may be null.
  if (update && query->UpdateTransaction)
    return query->UpdateTransaction;
  return query->Transaction;
}

QString TzefDatabaseController::GetSQL(TzefQuery *query, TzefSQLType type, bool expandMacro)
{
  (void)expandMacro; // queries keep no macros; the text is already final
  if (!query)
    return QString();
  switch (type) {
  case TzefSQLType::stSelect: return query->SQL();
  case TzefSQLType::stInsert: return query->SQLInsert;
  case TzefSQLType::stUpdate: return query->SQLModify;
  case TzefSQLType::stDelete: return query->SQLDelete;
  case TzefSQLType::stRefreshRow: return query->SQLRefresh;
  }
  return QString();
}

void TzefDatabaseController::SetFilter(TzefQuery *query, const QString &filterSQL)
{
  if (query)
    query->SetFilterSQL(filterSQL);
}

// Turns an ORDER BY list into the index notation of the data sets: "name desc, id" becomes "NAME
// DESC, ID", then "NAME:D, ID" and finally "NAME:D;ID". Names come out in upper case.
QString TzefDatabaseController::IndexFieldNamesFromOrder(const QString &list)
{
  QString s = list.toUpper();
  // The long words go first. Replacing " DESC" earlier would turn " DESCENDING" into ":DENDING".
  s.replace(QStringLiteral(" DESCENDING"), QStringLiteral(":D"));
  s.replace(QStringLiteral(" ASCENDING"), QStringLiteral(":A"));
  s.replace(QStringLiteral(" DESC"), QStringLiteral(":D"));
  s.replace(QStringLiteral(" ASC"), QStringLiteral(":A"));
  s.replace(u',', u';');
  // Blanks around the separators carry no meaning for the index.
  QStringList parts = s.split(u';');
  for (QString &p : parts)
    p = p.trimmed();
  return parts.join(u';');
}

void TzefDatabaseController::SetIndexFieldNames(TzefDataSet *dataSet, const QString &indexFieldNames)
{
  if (dataSet)
    dataSet->SetIndexFieldNames(IndexFieldNamesFromOrder(indexFieldNames));
}

void TzefDatabaseController::SetOrderBy(TzefQuery *query, const QString &orderSQL)
{
  if (query)
    query->SetOrderSQL(orderSQL);
}

QString TzefDatabaseController::GetOrderBy(TzefQuery *query) { return query ? query->OrderSQL() : QString(); }

namespace {

// Rows read beforehand, handed out in blocks.
class TzefBufferedRowReader : public IzefRowReader
{
public:
  explicit TzefBufferedRowReader(std::vector<TzefDataSet::Row> rows) : FRows(std::move(rows)) {}
  bool Fetch(std::vector<TzefDataSet::Row> &rows, int maxRows) override
  {
    // A zero or negative maxRows hands out nothing. With 250 rows and blocks of 100 the calls give
    // 100, 100 and 50 rows, and the third returns false because nothing is left.
    const size_t n = std::min(FRows.size() - FNext, size_t(std::max(maxRows, 0)));
    for (size_t i = 0; i < n; ++i)
      rows.push_back(std::move(FRows[FNext + i]));
    FNext += n;
    return FNext < FRows.size();
  }

private:
  std::vector<TzefDataSet::Row> FRows;
  size_t FNext = 0;
};

} // namespace

void TzefDatabaseController::OpenRowsRef(const QString &sql, const QStringList &names, TzefValueRefs values,
                                         TzefTransaction *transaction, std::vector<TzefResultColumn> &columns,
                                         std::vector<TzefDataSet::Row> &rows, int *rowsAffected)
{
  QList<Variant> list;
  list.reserve(qsizetype(values.size()));
  // Each pointer is dereferenced and its value copied, so none may be null; the originals are not
  // needed after the call.
  for (const Variant *v : values)
    list << *v;
  OpenRows(sql, names, list, transaction, columns, rows, rowsAffected);
}

std::unique_ptr<IzefRowReader> TzefDatabaseController::OpenRowReader(const QString &sql, const QStringList &names,
                                                                     const QList<Variant> &values,
                                                                     TzefTransaction *transaction,
                                                                     std::vector<TzefResultColumn> &columns)
{
  std::vector<TzefDataSet::Row> rows;
  // The whole result is read before the reader exists, so blocks save no time or memory here. In
  // return, fetching them needs neither the transaction nor the connection.
  OpenRows(sql, names, values, transaction, columns, rows);
  return std::make_unique<TzefBufferedRowReader>(std::move(rows));
}

namespace {

// Reads several queries one after another as if they were one result. Part 0 is opened at once,
// because its columns describe the whole; each later part is opened when the one before it runs
// out. All parts must therefore deliver the same columns.
class TPartsRowReader : public IzefRowReader
{
public:
  TPartsRowReader(int ACount, TzefOpenPart AOpen, std::vector<TzefResultColumn> &AColumns, std::function<void()> AAtEnd)
    : FCount(ACount), FOpen(std::move(AOpen)), FAtEnd(std::move(AAtEnd))
  {
    try {
      FCurrent = FOpen(0, AColumns);
    } catch (...) {
      // The destructor does not run for an object whose constructor throws, so the closing
      // callback has to be made from here.
      End();
      throw;
    }
  }
  ~TPartsRowReader() override { End(); }
  bool Fetch(std::vector<TzefDataSet::Row> &rows, int maxRows) override
  {
    const size_t start = rows.size();
    while (FCurrent) {
      // Counts what this call has added, not what the caller's vector already held. With maxRows
      // 100 and a first part that ends after 60 rows, the second part is asked for 40.
      const int wanted = maxRows - int(rows.size() - start);
      if (wanted <= 0)
        return true;
      // True means that there may be more rows, not that there are: the parts still to come may be
      // empty.
      if (FCurrent->Fetch(rows, wanted))
        return true;
      // The finished reader is released before the next part is opened, so two are not open
      // together.
      FCurrent.reset();
      if (FNext >= FCount)
        break;
      // Later parts report their columns into this throwaway list; the caller keeps those of part
      // 0.
      std::vector<TzefResultColumn> columns;
      try {
        FCurrent = FOpen(FNext++, columns);
      } catch (...) {
        // Leaves the reader finished: a further Fetch finds no current part and returns false.
        End();
        throw;
      }
    }
    End();
    return false;
  }

private:
  void End()
  {
    // The part's reader goes first, so the callback, which may end the transaction it read from,
    // finds it closed.
    FCurrent.reset();
    // Emptying FAtEnd before the call makes it run at most once, though Fetch and the destructor
    // may both come here. As it can run from the destructor, it must not throw.
    if (auto atEnd = std::exchange(FAtEnd, {}))
      atEnd();
  }
  int FCount, FNext = 1;
  TzefOpenPart FOpen;
  std::function<void()> FAtEnd;
  std::unique_ptr<IzefRowReader> FCurrent;
};

} // namespace

std::unique_ptr<IzefRowReader> ZefPartsRowReader(int ACount, TzefOpenPart AOpen, std::vector<TzefResultColumn> &AColumns,
                                                 std::function<void()> AAtEnd)
{
  return std::make_unique<TPartsRowReader>(ACount, std::move(AOpen), AColumns, std::move(AAtEnd));
}

std::unique_ptr<IzefRowReader> TzefDatabaseController::OpenRowReaderParts(const std::vector<TzefReadPart> &parts,
                                                                          TzefTransaction *transaction,
                                                                          std::vector<TzefResultColumn> &columns)
{
  // The list of parts is copied into the function, as later parts are opened after this method has
  // returned. The controller and the transaction are held as plain pointers and must outlive the
  // reader. The list may not be empty, because part 0 is opened straight away and at() throws
  // without it.
  return ZefPartsRowReader(
      int(parts.size()),
      [this, parts, transaction](int APart, std::vector<TzefResultColumn> &AColumns) {
        const TzefReadPart &p = parts.at(size_t(APart));
        return OpenRowReader(p.Sql, p.Names, p.Values, transaction, AColumns);
      },
      columns);
}

std::unique_ptr<IzefRowReader> ZefBufferedRowReader(std::vector<TzefDataSet::Row> rows)
{
  return std::make_unique<TzefBufferedRowReader>(std::move(rows));
}

void TzefDatabaseController::RefreshQuery(TzefDataSet *query)
{
  if (!query || !query->Active())
    return;
  // Controls are switched off around the refresh and must be switched on again on both ways out,
  // or the controls would stay frozen after an error.
  query->DisableControls();
  try {
    query->Refresh();
  } catch (...) {
    query->EnableControls();
    throw;
  }
  query->EnableControls();
}

void TzefDatabaseController::RefreshQueryRecord(TzefQuery *query)
{
  if (!query || !query->Active())
    return;
  // Reading one record again needs the query's own SQL for it; without that text the whole query
  // is refreshed.
  if (SQLExists(query, TzefSQLType::stRefreshRow))
    query->RefreshRecord();
  else
    RefreshQuery(query);
}

// Stops at the first missing field and either raises its message or returns its name. An empty
// result means that nothing is missing, or that the record is not being edited.
QString TzefDatabaseController::CheckRequiredFields(TzefDataSet *query, bool raise)
{
  if (!query || !query->IsEditing())
    return QString();
  for (int i = 0; i < query->FieldCount(); ++i) {
    TzefField &f = query->Fields(i);
    // Read-only and non-data fields are passed over, since the user could not fill them in.
    if (f.Required && !f.ReadOnly && f.IsDataField() && f.IsNull()) {
      if (raise)
        ZEF_RAISE(EZEFRequiredException, f.RequiredMessage());
      return f.FieldName();
    }
  }
  return QString();
}

void TzefDatabaseController::DeleteRecordNoServer(TzefDataSet *query)
{
  if (query && query->Active())
    query->DeleteRecordLocal();
}

// Appends the source's rows to those the target already has, matching fields by name. A target
// field without a counterpart in the source is not assigned, and a source field unknown to the
// target is left out.
void CopyRowsInto(const TzefDataSet &source, TzefDataSet &target)
{
  // A target without fields takes over the source's structure. It is closed first, as fields are
  // added before the data set is opened.
  if (target.FieldCount() == 0) {
    target.Close();
    for (int i = 0; i < source.FieldCount(); ++i)
      CloneField(source.Fields(i), target);
  }
  if (!target.Active())
    target.Open();
  target.DisableControls();
  try {
    for (int r = 0; r < source.RecordCount(); ++r) {
      target.Append();
      for (int f = 0; f < target.FieldCount(); ++f) {
        TzefField &tf = target.Fields(f);
        if (!tf.IsDataField())
          continue;
        // Values are read by row number, so the source, which is const here, need not be moved to
        // each record.
        if (TzefField *sf = source.FindField(tf.FieldName()))
          tf.SetValue(source.ViewValue(r, sf->Index()));
      }
      target.Post();
    }
  } catch (...) {
    // Drops the half-filled record. Rows posted before the error stay in the target, so a failed
    // copy can leave part of the data behind.
    if (target.IsEditing())
      target.Cancel();
    target.EnableControls();
    throw;
  }
  target.EnableControls();
}

} // namespace zef
