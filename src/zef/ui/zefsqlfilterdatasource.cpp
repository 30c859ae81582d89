/*
 * Fetches lookup rows one first-letter slice at a time and keeps each slice in memory under its
 * normalised key, optionally also in a file. Prepare must succeed first: it derives the slice, key
 * and field-info SQL from the statement, learns the result fields and then loads the cache file.
 * Filter turns a key or a text into a letter, answers from the cache when it can, and otherwise
 * reads the server and adds the slice. Changed settings call Unprepare, because the derived SQL
 * depends on them. The cache asks its owner's event handlers about keys, data times and validity,
 * and writes changed slices back when it is destroyed.
 */
#include "zefsqlfilterdatasource.h"

#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefmemtable.h"
#include "zef/database/zefquery.h"
#include "zef/database/zefselectparser.h"
#include "zefsqlfiltercombobox.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

namespace zef {

namespace {

// A Variant in the cache file: its type code, then the value in a form of that type.
void WriteVariant(QDataStream &AOut, const Variant &AValue)
{
  // The type code goes first because ReadVariant chooses the width to read from it. The two
  // switches must stay in step: a case written as 8 bytes but read as a string would shift
  // everything after it.
  const uint16_t t = AValue.Type();
  AOut << quint16(t);
  switch (t) {
  case varEmpty:
  case varNull: break;
  case varBoolean: AOut << AValue.AsBoolean(); break;
  case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord: case varInt64:
    AOut << qint64(AValue.AsInt64());
    break;
  case varUInt64: AOut << quint64(AValue.AsUInt64()); break;
  case varSingle: case varDouble: case varDate: AOut << AValue.AsDouble(); break;
  case varCurrency: AOut << qint64(AValue.AsCurrency().Raw()); break;
  default: AOut << AValue.AsString(); break;
  }
}

// A failed stream is not reported here; the caller has to check the stream status before using the
// values.
Variant ReadVariant(QDataStream &AIn)
{
  quint16 t = 0;
  AIn >> t;
  switch (t) {
  case varEmpty: return Variant();
  case varNull: return Variant::Null();
  case varBoolean: { bool b = false; AIn >> b; return Variant(b); }
  case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord: case varInt64: {
    qint64 v = 0;
    AIn >> v;
    // All these integer types are stored as 64 bits, and the type code brings back the original
    // one.
    return Variant::FromInteger(v, t);
  }
  case varUInt64: { quint64 v = 0; AIn >> v; return Variant(uint64_t(v)); }
  case varSingle: case varDouble: case varDate: { double d = 0; AIn >> d; return Variant::FromDouble(d, t); }
  // The raw scaled integer is stored, so an amount comes back without floating-point rounding.
  case varCurrency: { qint64 raw = 0; AIn >> raw; return Variant(Currency::FromRaw(raw)); }
  case varString: case varOleStr: case varUString: { QString s; AIn >> s; return Variant::FromString(s, t); }
  default: { QString s; AIn >> s; return Variant(s); }
  }
}

constexpr quint32 kCacheMagic = 0x5A534643; // "ZSFC"

} // namespace

// ---- cache --------------------------------------------------------------------------

TzefSQLFilterCache::~TzefSQLFilterCache()
{
  // SaveToFile raises on failure, and an exception leaving a destructor would end the program,
  // hence the catch.
  if (FChanged && CanPersist()) {
    try {
      SaveToFile();
    } catch (...) {
      // The file is only a cache: a full disk must not stop the window from closing.
    }
  }
}

void TzefSQLFilterCache::SetActive(bool AValue)
{
  if (AValue == FActive)
    return;
  // Slices are dropped when switching on as well as off, so an activated cache starts empty.
  FActive = AValue;
  FItems.clear();
}

QString TzefSQLFilterCache::NormalizeKey(const QString &AKey) const
{
  // " smith" becomes "SMITH" and then "S", while the wildcard key is kept as it is. The handler
  // sees a non-empty key last and may replace it.
  QString key = AKey.trimmed().toUpper();
  if (!key.isEmpty() && key != WildcardKey)
    key = key.left(1);
  if (FOwner && FOwner->OnGetCacheKey && !key.isEmpty())
    FOwner->OnGetCacheKey(FOwner, key);
  return key;
}

bool TzefSQLFilterCache::Add(const QString &AKey, TCacheRecords ARecords)
{
  // An existing slice is not overwritten; it has to be cleared first to be replaced.
  if (!FActive || FItems.count(AKey))
    return false;
  FItems.emplace(AKey, std::move(ARecords));
  // This flag is what makes the destructor write the file.
  FChanged = true;
  return true;
}

bool TzefSQLFilterCache::Get(const QString &AKey, TCacheRecords &ARecords) const
{
  if (!FActive)
    return false;
  const auto it = FItems.find(AKey);
  if (it == FItems.end())
    return false;
  // The caller gets a copy, so Filter can move the records out of it without emptying the cached
  // slice.
  ARecords = it->second;
  return true;
}

bool TzefSQLFilterCache::Clear(const QString &AKey)
{
  if (!FActive || FItems.empty())
    return false;
  // An empty key means the whole cache.
  if (AKey.isEmpty()) {
    FItems.clear();
    FChanged = true;
    return true;
  }
  // A trailing wildcard removes all slices with that prefix. The wildcard alone leaves an empty
  // prefix, which matches every key.
  if (AKey.endsWith(WildcardKey)) {
    const QString prefix = AKey.left(AKey.size() - WildcardKey.size());
    bool removed = false;
    for (auto it = FItems.begin(); it != FItems.end();)
      if (it->first.startsWith(prefix)) {
        // erase returns the next element, so the iterator is advanced by hand only when nothing
        // was removed.
        it = FItems.erase(it);
        removed = true;
      } else {
        ++it;
      }
    FChanged = FChanged || removed;
    return removed;
  }
  if (!FItems.erase(AKey))
    return false;
  FChanged = true;
  return true;
}

bool TzefSQLFilterCache::Validate(const QString &AKey)
{
  // Without a validation handler nothing can be judged, so the slices stay and the before and
  // after events do not fire.
  if (!FActive || !FOwner || !FOwner->OnValidateCache)
    return false;
  if (FOwner->OnBeforeValidate)
    FOwner->OnBeforeValidate(FOwner);
  // Unlike Clear, a key without the wildcard also works as a prefix here, and an empty key checks
  // all slices.
  const QString prefix = AKey.endsWith(WildcardKey) ? AKey.left(AKey.size() - WildcardKey.size()) : AKey;
  bool removed = false;
  for (auto it = FItems.begin(); it != FItems.end();) {
    // A slice counts as valid unless the handler says otherwise.
    bool valid = true;
    if (it->first.startsWith(prefix))
      FOwner->OnValidateCache(FOwner, it->first, valid, it->second.DataTime);
    if (!valid) {
      it = FItems.erase(it);
      removed = true;
    } else {
      ++it;
    }
  }
  FChanged = FChanged || removed;
  if (FOwner->OnAfterValidate)
    FOwner->OnAfterValidate(FOwner);
  return removed;
}

QStringList TzefSQLFilterCache::Keys() const
{
  QStringList keys;
  for (const auto &[k, v] : FItems)
    keys << k;
  return keys;
}

bool TzefSQLFilterCache::CanPersist() const
{
  // The field names are part of the file's header, so nothing is read or written before Prepare
  // has set them.
  return FActive && Persistent && !PersistentFileName.isEmpty() && !FFieldNames.isEmpty();
}

void TzefSQLFilterCache::LoadFromFile()
{
  if (!CanPersist() || !QFile::exists(PersistentFileName))
    return;
  if (FOwner && FOwner->OnBeforeLoadCache)
    FOwner->OnBeforeLoadCache(FOwner);
  // Slices read from the file go through OnValidateCache too, so the same before and after events
  // enclose the load.
  if (FOwner && FOwner->OnBeforeValidate)
    FOwner->OnBeforeValidate(FOwner);
  // Slices in memory are dropped even if the file then turns out to be unreadable or to belong to
  // another statement.
  FItems.clear();
  QFile f(PersistentFileName);
  if (f.open(QIODevice::ReadOnly)) {
    QDataStream in(&f);
    // Fixed to the same version as in SaveToFile, so the format does not vary with the Qt library
    // in use.
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    QStringList names;
    in >> magic >> names;
    // A file of another statement (other fields, other order) is ignored.
    if (magic == kCacheMagic && in.status() == QDataStream::Ok && names == FFieldNames) {
      qint32 slices = 0;
      in >> slices;
      // Slices are collected apart from FItems, so a file that breaks off halfway leaves none of
      // them behind.
      std::map<QString, TCacheRecords> read;
      // The status check ends the loop at the first failed read, whatever count the file
      // announced.
      for (qint32 s = 0; s < slices && in.status() == QDataStream::Ok; ++s) {
        QString key;
        double time = 0;
        qint32 rows = 0;
        in >> key >> time >> rows;
        TCacheRecords rec;
        rec.DataTime = TDateTime(time);
        for (qint32 r = 0; r < rows && in.status() == QDataStream::Ok; ++r) {
          TRecord row;
          row.reserve(size_t(names.size()));
          for (qsizetype c = 0; c < names.size(); ++c)
            row.push_back(ReadVariant(in));
          rec.Records.push_back(std::move(row));
        }
        read.emplace(key, std::move(rec));
      }
      // A damaged file is only a cache: then nothing of it is used.
      if (in.status() == QDataStream::Ok)
        for (auto &[key, rec] : read) {
          bool valid = true;
          if (FOwner && FOwner->OnValidateCache)
            FOwner->OnValidateCache(FOwner, key, valid, rec.DataTime);
          if (valid)
            FItems.emplace(key, std::move(rec));
        }
    }
  }
  // Memory now comes from the file, so there is nothing to save. Slices rejected by the handler do
  // not count as a change either.
  FChanged = false;
  if (FOwner && FOwner->OnAfterValidate)
    FOwner->OnAfterValidate(FOwner);
  if (FOwner && FOwner->OnAfterLoadCache)
    FOwner->OnAfterLoadCache(FOwner);
}

void TzefSQLFilterCache::SaveToFile()
{
  if (!CanPersist())
    return;
  // QSaveFile writes to a temporary file and replaces the target on commit, so a failed save keeps
  // the previous file.
  QSaveFile f(PersistentFileName);
  if (!f.open(QIODevice::WriteOnly))
    ZEF_RAISE(EInOutError, QStringLiteral("Cannot create file \"%1\"").arg(PersistentFileName));
  QDataStream out(&f);
  out.setVersion(QDataStream::Qt_6_4);
  // LoadFromFile reads in exactly this order: magic, field names, slice count, then per slice its
  // key, time, row count and values.
  out << kCacheMagic << FFieldNames << qint32(FItems.size());
  for (const auto &[key, rec] : FItems) {
    out << key << double(rec.DataTime) << qint32(rec.Records.size());
    // A row carries no length of its own, so short rows are padded with Null to exactly one value
    // per field name.
    for (const TRecord &row : rec.Records)
      for (qsizetype c = 0; c < FFieldNames.size(); ++c)
        WriteVariant(out, size_t(c) < row.size() ? row[size_t(c)] : Variant::Null());
  }
  if (!f.commit())
    ZEF_RAISE(EInOutError, QStringLiteral("Cannot write file \"%1\"").arg(PersistentFileName));
  // Reached only after a successful commit, so a failed save leaves the cache marked as changed.
  FChanged = false;
}

// ---- data source --------------------------------------------------------------------

TZefSQLFilterDataSource::TZefSQLFilterDataSource(QObject *AOwner) : QObject(AOwner) {}

TZefSQLFilterDataSource::~TZefSQLFilterDataSource()
{
  // Both the parameter set and the combo hold a pointer to this object and must drop it before it
  // goes.
  if (FCommonParams)
    FCommonParams->RemoveNotifyObject(this);
  if (FCombo)
    FCombo->DataSourceDestroyed(this);
}

void TZefSQLFilterDataSource::SetCommonParams(TzefSQLCommonParams *AValue)
{
  // Setting the same set again must not register this object twice.
  if (AValue == FCommonParams)
    return;
  if (FCommonParams)
    FCommonParams->RemoveNotifyObject(this);
  FCommonParams = AValue;
  if (FCommonParams)
    FCommonParams->AddNotifyObject(this);
}

void TZefSQLFilterDataSource::SetSQL(const QString &AValue)
{
  // Prepare builds its statements from this text, so a different text invalidates them; setting an
  // equal one costs nothing.
  if (AValue != FSQL)
    Unprepare();
  FSQL = AValue;
}

void TZefSQLFilterDataSource::SetDatabaseController(TzefDatabaseController *AValue)
{
  if (AValue != FController)
    Unprepare();
  FController = AValue;
}

void TZefSQLFilterDataSource::SetKeyFieldName(const QString &AValue)
{
  if (AValue != FKeyFieldName)
    Unprepare();
  FKeyFieldName = AValue;
}

void TZefSQLFilterDataSource::SetListFieldNames(const QString &AValue)
{
  if (AValue != FListFieldNames)
    Unprepare();
  FListFieldNames = AValue;
}

void TZefSQLFilterDataSource::SetListFieldIndex(int AValue)
{
  if (AValue != FListFieldIndex)
    Unprepare();
  FListFieldIndex = AValue;
}

QString TZefSQLFilterDataSource::FilterFieldName() const
{
  // With "ID;NAME" and index 1 the result is "NAME". Empty parts are skipped before counting, so
  // "ID;;NAME" gives the same. An index out of range gives an empty name, which Prepare refuses.
  const QStringList names = FListFieldNames.split(u';', Qt::SkipEmptyParts);
  if (FListFieldIndex < 0 || FListFieldIndex >= names.size())
    return QString();
  return names[FListFieldIndex].trimmed();
}

Variant TZefSQLFilterDataSource::CommonValue(const QString &AName) const
{
  // A parameter the set does not know stays Null (the statement may have its own).
  if (!FCommonParams || (!FCommonParams->GetitemByname(AName) && !FCommonParams->OnGetParamValue()))
    return Variant::Null();
  // The set is also asked when it lacks the parameter but has an OnGetParamValue handler that may
  // supply it.
  return FCommonParams->GetParamValue(AName);
}

bool TZefSQLFilterDataSource::Prepare()
{
  // Incomplete settings or an inactive connection return false without raising, so a later call
  // can try again.
  if (FPrepared)
    return true;
  const QString filterField = FilterFieldName();
  if (filterField.isEmpty() || FKeyFieldName.isEmpty() || FSQL.trimmed().isEmpty() || !FController ||
      !FController->IsConnectionActive())
    return false;
  TZefSelectParser parser;
  parser.SetSQL(FSQL);
  // A where clause cannot use a result column's alias, so the expression behind the field is
  // needed.
  const QString keyExpr = parser.GetPhysicalFieldExpr(FKeyFieldName);
  const QString filterExpr = parser.GetPhysicalFieldExpr(filterField);
  const QString order = parser.ClauseOrder();
  // The order clause is taken off first and put back after the condition is added. The field-info
  // query below uses this text without it, since one row needs no sorting.
  const QString base = TZefSelectParser::SetOrderBy(FSQL, QString());
  FFilterSQL = TZefSelectParser::AddWhere(
    base, QStringLiteral("(upper(%1) starting with upper(:V_%2))").arg(filterExpr, filterField));
  if (!order.trimmed().isEmpty())
    FFilterSQL = TZefSelectParser::SetOrderBy(FFilterSQL, order);
  // Through the main table's alias, so that aliased result columns resolve as well.
  const QString table = parser.MainAlias().isEmpty() ? parser.MainTableName()
                                                     : parser.MainTableName() + u' ' + parser.MainAlias();
  // For key ID and list field NAME this gives "select NAME from PARTNER where ID = :V_ID", with
  // the table taken from the statement.
  FKeySQL = QStringLiteral("select %1 from %2 where %3 = :V_%4").arg(filterExpr, table, keyExpr, FKeyFieldName);
  // "select ID from T" becomes "select first 1 ID from T"; a text without a space is left alone.
  const int blank = base.indexOf(u' ');
  FFieldInfoSQL = blank < 0 ? base : base.left(blank + 1) + QStringLiteral("first 1 ") + base.mid(blank + 1);
  // Taken from the text before the slice condition was added, so Filter has to append the V_
  // parameter itself.
  FParamNames = SQLParamNames(FFieldInfoSQL);
  QList<Variant> values;
  for (const QString &n : std::as_const(FParamNames))
    values << CommonValue(n);
  // Run for its field definitions, not its data; an empty result serves as well.
  TzefDataSetPtr info = FController->ExecSQLResult(FFieldInfoSQL, FParamNames, values);
  FResultFields.clear();
  FSelectFieldNames.clear();
  for (int i = 0; i < info->FieldCount(); ++i) {
    const TzefField &f = info->Fields(i);
    FResultFields.push_back({f.FieldName(), f.DataType(), f.Size()});
    FSelectFieldNames << f.FieldName();
  }
  // Must be set before PrepareDataSet, which does nothing while the source is unprepared.
  FPrepared = true;
  if (FCombo)
    PrepareDataSet(FCombo->ListTable());
  // The names must be in place before loading: CanPersist requires them and the file's header is
  // compared with them.
  FCache.SetFieldNames(FSelectFieldNames);
  FCache.LoadFromFile();
  return true;
}

void TZefSQLFilterDataSource::PrepareDataSet(TzefMemTable &ADataSet)
{
  if (!FPrepared)
    return;
  // The table is rebuilt from nothing, so rows it held are lost.
  ADataSet.Close();
  ADataSet.ClearFields();
  for (const TResultField &f : FResultFields)
    ADataSet.AddField(f.Name, f.DataType, f.Size);
  ADataSet.CreateDataSet();
}

bool TZefSQLFilterDataSource::Filter(const Variant &AKeyFieldValue, const Variant &AFilterFieldValue,
                                     std::vector<TzefSQLFilterCache::TRecord> &AResult)
{
  AResult.clear();
  // At least one of the two values is needed. If both are given, the text decides and the key is
  // not looked up.
  if (!Prepare() || ((AKeyFieldValue.IsNull() || AKeyFieldValue.IsEmpty()) &&
                     (AFilterFieldValue.IsNull() || AFilterFieldValue.IsEmpty())))
    return false;
  std::unique_ptr<TzefTransaction> tr;
  // The transaction starts at the first query that needs it, so a cached slice found by text does
  // not touch the server. The key lookup and the slice query share it.
  auto start = [&] {
    if (!tr) {
      tr = FController->CreateTransaction(QStringLiteral("tr_SQLFILER"), TzefTransactionKind::tkReadOnly);
      FController->StartTransaction(tr.get());
    }
  };
  try {
    Variant filter = AFilterFieldValue;
    if (filter.IsNull() || filter.IsEmpty()) {
      // Only the key: its own list text names the slice.
      start();
      // deNone leaves the transaction open for the slice query that may follow.
      filter = FController->ExecSQLResult(FKeySQL, QStringList{FilterFieldName()}, {QStringLiteral("V_") + FKeyFieldName},
                                          {AKeyFieldValue}, tr.get(), TzefTransactionEnd::deNone);
      if (filter.IsEmpty())
        filter = Variant::Null();
    }
    // For "smith" the letter is "s" and the cache key "S". The query gets the letter as typed,
    // since its condition applies upper to both sides.
    const QString letter = filter.AsString().left(1);
    const QString key = FCache.NormalizeKey(letter);
    TzefSQLFilterCache::TCacheRecords cached;
    if (letter.isEmpty()) {
      // No letter (an unknown key, a blank text): the slice is empty rather than the
      // whole table, which is what slicing is there to avoid.
    } else if (FCache.Get(key, cached)) {
      AResult = std::move(cached.Records);
    } else {
      // Parameter values are fetched for each read rather than kept from Prepare, so changed
      // values take effect.
      QStringList names = FParamNames;
      QList<Variant> values;
      for (const QString &n : std::as_const(FParamNames))
        values << CommonValue(n);
      names << QStringLiteral("V_") + FilterFieldName();
      values << Variant(letter);
      start();
      TzefDataSetPtr rows = FController->ExecSQLResult(FFilterSQL, names, values, tr.get());
      // Counts slice reads, not the key lookup or the field-info query.
      ++FServerReads;
      // Values in the order of the statement's select list.
      std::vector<int> map;
      // Columns are matched by name, not position; one missing from the result is filled with
      // Null.
      for (const QString &n : std::as_const(FSelectFieldNames)) {
        TzefField *f = rows->FindField(n);
        map.push_back(f ? f->Index() : -1);
      }
      for (rows->First(); !rows->Eof(); rows->Next()) {
        TzefSQLFilterCache::TRecord rec;
        rec.reserve(map.size());
        for (int fi : map)
          rec.push_back(fi >= 0 ? rows->Fields(fi).Value() : Variant::Null());
        AResult.push_back(std::move(rec));
      }
      {
        // The handler may replace the current time with that of the data. It is stored with the
        // slice and later handed to OnValidateCache.
        TDateTime time = Now();
        if (OnGetDataTime)
          OnGetDataTime(this, time);
        // The cache gets a copy because the caller still needs AResult. A slice without rows is
        // cached too, so an unused letter is not queried again.
        FCache.Add(key, {time, AResult});
      }
    }
  } catch (...) {
    // The transaction must not stay open after an error, so it is ended here before the exception
    // goes on.
    if (tr && FController->IsTransactionActive(tr.get()))
      FController->CommitTransaction(tr.get(), true);
    throw;
  }
  if (tr && FController->IsTransactionActive(tr.get()))
    FController->CommitTransaction(tr.get(), true);
  // False also means a slice that was read properly but has no rows.
  return !AResult.empty();
}

bool TZefSQLFilterDataSource::Filter(const Variant &AKeyFieldValue, const Variant &AFilterFieldValue, TzefMemTable &ADataSet)
{
  std::vector<TzefSQLFilterCache::TRecord> rows;
  const bool found = Filter(AKeyFieldValue, AFilterFieldValue, rows);
  // If preparing failed, the table is left untouched.
  if (!FPrepared)
    return false;
  // A table that already has fields keeps its own layout, which the map below bridges.
  if (ADataSet.FieldCount() == 0)
    PrepareDataSet(ADataSet);
  // Each table field takes the value of the select-list field of its name.
  std::vector<int> map;
  // With select fields ID, NAME and table fields Name, Id the map is 1, 0. A table field the
  // statement does not return gets -1 and is filled with Null.
  for (int i = 0; i < ADataSet.FieldCount(); ++i) {
    int pos = -1;
    for (qsizetype j = 0; j < FSelectFieldNames.size(); ++j)
      if (FSelectFieldNames[j].compare(ADataSet.Fields(i).FieldName(), Qt::CaseInsensitive) == 0) {
        pos = int(j);
        break;
      }
    map.push_back(pos);
  }
  std::vector<TzefDataSet::Row> table;
  table.reserve(rows.size());
  for (const auto &r : rows) {
    TzefDataSet::Row row;
    row.reserve(map.size());
    for (int pos : map)
      row.push_back(pos >= 0 && size_t(pos) < r.size() ? r[size_t(pos)] : Variant::Null());
    table.push_back(std::move(row));
  }
  // Done even when nothing was found, so the table receives an empty slice.
  ADataSet.LoadRows(std::move(table));
  return found;
}

void TZefSQLFilterDataSource::ResetCombo()
{
  if (FCombo)
    FCombo->CacheReset();
}

bool TZefSQLFilterDataSource::ClearCache(const QString &AKey)
{
  // The key is upper-cased but not cut to one letter as in NormalizeKey, so prefixes with a
  // wildcard get through. "s" clears slice "S", but "Smith" looks for "SMITH".
  const bool removed = FCache.Clear(AKey.trimmed().toUpper());
  if (removed)
    ResetCombo();
  return removed;
}

bool TZefSQLFilterDataSource::ValidateCache(const QString &AKey)
{
  const bool removed = FCache.Validate(AKey.trimmed().toUpper());
  // The combo is reset only if a slice was really dropped.
  if (removed)
    ResetCombo();
  return removed;
}

void TZefSQLFilterDataSource::AttachCombo(TzefSQLFilterCombobox *ACombo)
{
  // The combo is set before Unprepare, so the next Prepare builds the list table of the new one.
  FCombo = ACombo;
  Unprepare();
}

void TZefSQLFilterDataSource::DetachCombo(TzefSQLFilterCombobox *ACombo)
{
  // A combo that has since been replaced must not detach its successor.
  if (FCombo == ACombo)
    FCombo = nullptr;
}

void TZefSQLFilterDataSource::ParamsChanged(TzefSQLCommonParams *ASender)
{
  // Slices are dropped on a parameter change only under this life cycle setting.
  if (ASender != FCommonParams || FCache.LifeCycle != TzefSQLCacheLifCycle::slcCommonParamChange)
    return;
  // Only a statement that uses one of the set's parameters depends on them.
  const QStringList used = SQLParamNames(FSQL);
  for (const QString &n : used)
    if (ASender->GetitemByname(n)) {
      // The cache key holds only the letter, not the parameter values, so slices read under the
      // old values would otherwise be served for the new ones. One parameter in use is enough to
      // clear everything.
      FCache.Clear(QString());
      return;
    }
}

void TZefSQLFilterDataSource::ParamsDestroyed(TzefSQLCommonParams *ASender)
{
  // The set is going away itself, so the pointer is just forgotten and no notification is removed.
  if (ASender == FCommonParams)
    FCommonParams = nullptr;
}

} // namespace zef
