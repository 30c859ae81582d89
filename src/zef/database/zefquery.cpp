#include "zefquery.h"

#include "sqltextutils.h"

#include "zefselectparser.h"
#include "zefsqlparams.h"

namespace zef {

QStringList SQLParamNames(const QString &sql)
{
  QStringList out;
  for (const QString &n : ParseSQLParams(sql).Names)
    if (!out.contains(n, Qt::CaseInsensitive))
      out << n;
  return out;
}

TzefQuery::TzefQuery(QString name, TzefDatabaseController *controller)
  : TzefDataSet(std::move(name)), DatabaseController(controller)
{
}

TzefDatabaseController *TzefQuery::Controller() const
{
  // Asked for every post: the registry only when no controller is set.
  TzefDatabaseController *c = DatabaseController ? DatabaseController : TZefDBControllers::Instance().CheckController(nullptr);
  if (!c)
    ZEF_RAISE(EDatabaseError, QStringLiteral("%1: no database controller").arg(Name));
  return c;
}

void TzefQuery::SetSQL(const QString &sql) { SetSQLText(sql, false); }

void TzefQuery::SetSQLText(const QString &sql, bool keepFields)
{
  if (sql == FSQL)
    return;
  Close();
  FSQL = sql;
  const QStringList names = SQLParamNames(sql);
  QList<Variant> values;
  for (const QString &n : names) {
    qsizetype found = -1;
    for (qsizetype i = 0; i < FParamNames.size() && found < 0; ++i)
      if (FParamNames[i].compare(n, Qt::CaseInsensitive) == 0)
        found = i;
    values << (found >= 0 ? FParamValues[found] : Variant::Null());
  }
  FParamNames = names;
  FParamValues = values;
  FWriteBindings.clear(); // they name the select's parameters by position
  if (!keepFields)
    ClearFields();
}

bool TzefQuery::HasParam(const QString &name) const
{
  for (const QString &n : FParamNames)
    if (n.compare(name, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

Variant TzefQuery::ParamValue(const QString &name) const
{
  for (int i = 0; i < FParamNames.size(); ++i)
    if (FParamNames[i].compare(name, Qt::CaseInsensitive) == 0)
      return FParamValues[i];
  ZEF_RAISE(EDatabaseError, QStringLiteral("%1: Parameter '%2' not found").arg(Name, name));
}

void TzefQuery::SetParamValue(const QString &name, const Variant &value)
{
  for (int i = 0; i < FParamNames.size(); ++i)
    if (FParamNames[i].compare(name, Qt::CaseInsensitive) == 0) {
      FParamValues[i] = value;
      return;
    }
  ZEF_RAISE(EDatabaseError, QStringLiteral("%1: Parameter '%2' not found").arg(Name, name));
}

void TzefQuery::ReOpen()
{
  Close();
  Open();
}

void TzefQuery::TakeMasterParams()
{
  TzefDataSet *master = MasterSource();
  if (!master || MasterSourceIsDisabled())
    return;
  const QStringList mf = SplitFieldList(MasterFields());
  const QStringList df = SplitFieldList(DetailFields());
  for (int i = 0; i < mf.size() && i < df.size(); ++i)
    if (HasParam(df[i]))
      SetParamValue(df[i], master->Active() ? master->FieldByName(mf[i]).Value() : Variant::Null());
}

void TzefQuery::DoOpenRows(std::vector<Row> &rows)
{
  TakeMasterParams();
  FReader.reset();
  FColumnTarget.clear();
  std::vector<TzefResultColumn> columns;
  const int limit = OpenRowLimit();
  std::unique_ptr<IzefRowReader> reader;
  const std::optional<TzefReadParts> parts = limit > 0 && ReadParts ? ReadParts() : std::nullopt;
  if (parts && parts->Wheres.size() > 1) {
    QStringList names = FParamNames;
    QList<Variant> values = FParamValues;
    names << parts->Names;
    values << parts->Values;
    std::vector<TzefDatabaseController::TzefReadPart> read;
    for (const QString &where : parts->Wheres) {
      // Each part is given the values its own text names.
      TzefDatabaseController::TzefReadPart p;
      p.Sql = TZefSelectParser::AddWhere(FinalSQL(), where);
      for (const QString &n : SQLParamNames(p.Sql))
        for (qsizetype i = 0; i < names.size(); ++i)
          if (names.at(i).compare(n, Qt::CaseInsensitive) == 0) {
            p.Names << names.at(i);
            p.Values << values.at(i);
            break;
          }
      read.push_back(std::move(p));
    }
    reader = Controller()->OpenRowReaderParts(read, Transaction, columns);
  } else if (limit > 0)
    reader = Controller()->OpenRowReader(FinalSQL(), FParamNames, FParamValues, Transaction, columns);
  else
    Controller()->OpenRows(FinalSQL(), FParamNames, FParamValues, Transaction, columns, rows);
  if (FieldCount() == 0) {
    for (const TzefResultColumn &c : columns) {
      if (FindField(c.Name))
        continue;
      TzefField &f = AddField(c.Name, c.Type, c.Size, c.Required);
      f.Precision = c.Precision;
      f.Scale = c.Scale;
      f.Origin = c.Origin;
    }
  }
  // Map result columns onto the fields by name (fields defined in code may differ in order).
  std::vector<int> target(columns.size(), -1);
  bool identity = int(columns.size()) <= FieldCount();
  for (size_t i = 0; i < columns.size(); ++i) {
    if (TzefField *f = FindField(columns[i].Name)) {
      target[i] = f->IsDataField() ? f->Index() : -1;
    }
    identity = identity && target[i] == int(i);
  }
  if (!identity)
    FColumnTarget = std::move(target);
  if (reader) {
    if (reader->Fetch(rows, limit)) {
      FReader = std::move(reader);
      SetFetchPending();
    }
  }
  MapRows(rows);
}

void TzefQuery::MapRows(std::vector<Row> &rows) const
{
  if (FColumnTarget.empty())
    return;
  for (Row &r : rows) {
    Row n(size_t(FieldCount()), Variant::Null());
    for (size_t i = 0; i < FColumnTarget.size() && i < r.size(); ++i)
      if (FColumnTarget[i] >= 0)
        n[size_t(FColumnTarget[i])] = std::move(r[i]);
    r = std::move(n);
  }
}

bool TzefQuery::DoFetchRows(std::vector<Row> &rows, int maxRows)
{
  if (!FReader)
    return false;
  const bool more = FReader->Fetch(rows, maxRows);
  if (!more)
    FReader.reset();
  MapRows(rows);
  return more;
}

namespace {

// Whether a write-back statement is left empty. Asked for every row posted: a text that
// starts with something else than a blank is not trimmed first.
bool IsBlank(const QString &sql)
{
  return sql.isEmpty() || (sql.front().isSpace() && QStringView(sql).trimmed().isEmpty());
}

} // namespace

const TzefQuery::WriteBinding &TzefQuery::StatementBinding(const QString &sql) const
{
  // The statement texts are the query's own strings, passed again for every row: the same
  // buffer (shared, or a literal's static text) is the same text, without comparing it.
  const auto same = [&sql](const QString &s) {
    const auto &a = sql.data_ptr(), &b = s.data_ptr();
    return a.data() == b.data() && a.size == b.size && (a.isSharedWith(b) || (!a.isMutable() && !b.isMutable()));
  };
  WriteBinding *found = nullptr;
  for (WriteBinding &b : FWriteBindings)
    if (same(b.Sql)) {
      found = &b;
      break;
    }
  if (!found)
    for (WriteBinding &b : FWriteBindings)
      if (b.Sql == sql) {
        b.Sql = sql;
        found = &b;
        break;
      }
  if (!found) {
    if (FWriteBindings.size() > 16)
      FWriteBindings.clear();
    WriteBinding &b = FWriteBindings.emplace_back();
    b.Sql = sql;
    b.Names = SQLParamNames(sql);
    found = &b;
  }
  WriteBinding &b = *found;
  if (b.FieldsVersion != FieldsVersion()) {
    const auto index = [this](const QString &name) {
      const TzefField *f = FindField(name);
      return f ? f->Index() : -1;
    };
    b.Sources.assign(size_t(b.Names.size()), {});
    for (qsizetype i = 0; i < b.Names.size(); ++i) {
      const QString &p = b.Names[i];
      WriteBinding::Source &src = b.Sources[size_t(i)];
      src.Old = p.startsWith(u"OLD_", Qt::CaseInsensitive);
      if (src.Old)
        src.OldField = index(p.mid(4));
      src.Field = index(p.startsWith(u"NEW_", Qt::CaseInsensitive) ? p.mid(4) : p);
      src.PlainField = index(p);
      for (qsizetype k = 0; k < FParamNames.size() && src.Param < 0; ++k)
        if (FParamNames[k].compare(p, Qt::CaseInsensitive) == 0)
          src.Param = int(k);
    }
    b.FieldsVersion = FieldsVersion();
  }
  return b;
}

void TzefQuery::BuildStatementParams(const QString &sql, const Row *oldRow, const Row *newRow, QStringList &names,
                                     std::vector<const Variant *> &values) const
{
  const WriteBinding &b = StatementBinding(sql);
  names = b.Names; // shared with the binding's list: the controller knows it again by it
  values.clear();
  values.reserve(size_t(b.Names.size()));
  static const Variant null = Variant::Null();
  for (const WriteBinding::Source &s : b.Sources) {
    const Variant *v = &null;
    if (s.Old && oldRow) {
      if (s.OldField >= 0)
        v = &(*oldRow)[size_t(s.OldField)];
    } else if (s.Field >= 0) {
      if (const Row *src = newRow ? newRow : oldRow)
        v = &(*src)[size_t(s.Field)];
    } else if (s.PlainField >= 0) {
      if (newRow)
        v = &(*newRow)[size_t(s.PlainField)];
    } else if (s.Param >= 0) {
      v = &FParamValues[s.Param];
    }
    values.push_back(v);
  }
}

void TzefQuery::RunWrite(const QString &sql, const Row *oldRow, Row *newRow, bool expectOneRow)
{
  TzefDatabaseController *c = Controller();
  TzefTransaction *tr = UpdateTransaction ? UpdateTransaction : Transaction;
  TzefTransaction *resolved = tr ? tr : c->DefaultTransaction();
  QStringList names;
  // The list of the last write is reused for its capacity (taken out, so a nested write
  // would only start a list of its own).
  std::vector<const Variant *> values;
  values.swap(FWriteValues);
  struct GiveBack {
    std::vector<const Variant *> &From, &To;
    ~GiveBack()
    {
      From.clear();
      To.swap(From);
    }
  } giveBack{values, FWriteValues};
  BuildStatementParams(sql, oldRow, newRow, names, values);
  // A post the caller brackets in its own transaction stays in it; a post on its own is
  // committed (or rolled back) here.
  const bool started = c->StartTransaction(resolved);
  std::vector<TzefResultColumn> columns;
  std::vector<Row> rows;
  try {
    // The values stay where they are (the rows, the parameters) until the statement ran.
    c->OpenRowsRef(sql, names, values, resolved, columns, rows, &FRowsAffected);
    if (expectOneRow && FRowsAffected != 1)
      ZEF_RAISE(EDatabaseError, QStringLiteral("%1: Update command updated [%2] instead of [1] record")
                                  .arg(Name).arg(FRowsAffected));
    if (started)
      c->CommitTransaction(resolved, true);
  } catch (...) {
    if (started && c->IsTransactionActive(resolved))
      c->RollbackTransaction(resolved, true);
    throw;
  }
  // Values the statement returns (RETURNING, triggers' keys) go into the new row.
  if (newRow && !rows.empty())
    for (size_t i = 0; i < columns.size(); ++i)
      if (TzefField *f = FindField(columns[i].Name))
        if (f->IsDataField())
          (*newRow)[size_t(f->Index())] = f->Coerce(rows.front()[i]);
}

void TzefQuery::DoApplyInsert(Row &newRow)
{
  if (IsBlank(SQLInsert))
    return;
  RunWrite(SQLInsert, nullptr, &newRow, false);
}

void TzefQuery::DoApplyModify(const Row &oldRow, Row &newRow)
{
  if (IsBlank(SQLModify))
    return;
  RunWrite(SQLModify, &oldRow, &newRow, true);
}

void TzefQuery::DoApplyDelete(const Row &oldRow)
{
  if (IsBlank(SQLDelete))
    return;
  RunWrite(SQLDelete, &oldRow, nullptr, true);
}

bool TzefQuery::DoRefreshRow(Row &row)
{
  if (IsBlank(SQLRefresh))
    return false;
  QStringList names;
  std::vector<const Variant *> values;
  BuildStatementParams(SQLRefresh, &row, &row, names, values);
  std::vector<TzefResultColumn> columns;
  std::vector<Row> rows;
  Controller()->OpenRowsRef(SQLRefresh, names, values, Transaction, columns, rows);
  if (rows.empty())
    ZEF_RAISE(EDatabaseError, QStringLiteral("%1: Record not found").arg(Name));
  for (size_t i = 0; i < columns.size(); ++i)
    if (TzefField *f = FindField(columns[i].Name))
      if (f->IsDataField())
        row[size_t(f->Index())] = rows.front()[i];
  return true;
}

namespace {

// Types the server orders as the client index does. Texts are left out: the server's
// collation and ours need not agree on every character.
bool OrdersAlikeOnServer(TzefFieldType type)
{
  switch (type) {
  case TzefFieldType::ftSmallint:
  case TzefFieldType::ftInteger:
  case TzefFieldType::ftLargeint:
  case TzefFieldType::ftCurrency:
  case TzefFieldType::ftDate:
  case TzefFieldType::ftTime:
  case TzefFieldType::ftDateTime:
    return true;
  default:
    return false;
  }
}

QString Squeezed(const QString &text)
{
  QString out;
  for (QChar ch : text)
    if (!ch.isSpace())
      out += ch.toUpper();
  return out;
}

} // namespace

bool TzefQuery::RowsArriveInOrder(const QStringList &fields, const std::vector<bool> &descending) const
{
  TZefSelectParser p;
  p.SetSQL(FinalSQL());
  if (p.ClausePosition(TZefSelectParser::ckUnion).Present())
    return false;
  const QString order = p.ClauseOrder();
  if (order.contains(u'\'') || order.contains(u'"'))
    return false;
  const QStringList items = sqltext::SplitTopLevelCommas(order);
  if (order.isEmpty() || items.size() < fields.size())
    return false;
  for (int i = 0; i < fields.size(); ++i) {
    const TzefField *f = FindField(fields[i]);
    if (!f || !f->IsDataField() || !OrdersAlikeOnServer(f->DataType()))
      return false;
    QStringList words = items[i].split(u' ', Qt::SkipEmptyParts);
    bool desc = false;
    if (words.size() > 1) {
      const QString last = words.last().toUpper();
      if (last == u"DESC" || last == u"DESCENDING")
        desc = true;
      else if (last != u"ASC" && last != u"ASCENDING")
        return false; // NULLS FIRST/LAST, COLLATE and the like
      words.removeLast();
    }
    if (desc != descending[size_t(i)])
      return false;
    // The item names the field's own column: its expression in the select list, or its
    // result name.
    const QString item = Squeezed(words.join(u' '));
    bool same = false;
    for (int k = 0; k < p.GetPhysicalFieldCount() && !same; ++k) {
      QString name, expr;
      p.GetPhysicalFieldInfo(k, name, expr);
      same = name.compare(f->FieldName(), Qt::CaseInsensitive) == 0 &&
             (item == Squeezed(expr) || item == Squeezed(name));
    }
    // A column that only the star of a table brings in, named through that table or
    // bare (the server takes a bare name only when one table has it).
    if (!same) {
      const QString star = p.StarColumnExpr(f->FieldName());
      same = !star.isEmpty() && (item == Squeezed(star) || item == Squeezed(f->FieldName()));
    }
    if (!same)
      return false;
  }
  return true;
}

void TzefQuery::MasterChanged()
{
  if (IsEditing())
    return;
  CancelFetch();
  std::vector<Row> rows;
  DoOpenRows(rows);
  SetAllRows(std::move(rows));
  Notify_(TzefDataEvent::deDataSetChanged);
  Notify_(TzefDataEvent::deScrolled, CurrentIndex());
  if (AfterScroll)
    AfterScroll(*this);
}

} // namespace zef
