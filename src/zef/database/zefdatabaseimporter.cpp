/*
 * Copies rows from readers to writers task by task and keeps an old-to-new key map, so that later
 * tasks can translate foreign keys. For each source row a task clears the mappings, lets the
 * reader fill the source values, searches the destination and has the writer insert the row if it
 * was not found. The SQL writer queues insert texts and runs them in blocks, so a row's count and
 * keys stay provisional until the writer releases it. Row tags tie these steps together. Drivers
 * are not owned here; importer and driver unhook from each other when either one goes.
 */
#include "zefdatabaseimporter.h"

#include "zef/common/datetime.h"
#include "zef/common/expressionfunctions.h"

#include <algorithm>

namespace zef {

// --- drivers -----------------------------------------------------------------------------

TZefDatabaseImportDriver::~TZefDatabaseImportDriver()
{
  // Tasks hold plain pointers to drivers, so a dying driver has itself removed from them. The
  // pointer is null if the driver was never attached or the importer went first.
  if (FDatabaseImporter)
    FDatabaseImporter->DriverDestroyed(this);
}

// --- mappings ----------------------------------------------------------------------------

TzefImportTaskItem *TzefImportFieldMappingItem::TaskItem() const { return FCollection ? FCollection->TaskItem() : nullptr; }

void TzefImportFieldMappingItem::SetDestinationValue(const Variant &AValue)
{
  FDestinationValue = AValue;
  // The flag, not the value, tells that a destination was set, so an explicit Null is kept and
  // does not fall back to the source value.
  FDestinationValueSet = true;
}

Variant TzefImportFieldMappingItem::DestinationValue()
{
  if (FDestinationValueSet)
    return FDestinationValue;
  if (OnGetDestinationValue) {
    // The handler works on a copy. If it returns false, whatever it wrote is dropped, and it is
    // asked again at the next call for the same row.
    Variant v = FSourceValue;
    const TzefImportTaskItem *task = TaskItem();
    if (OnGetDestinationValue(*this, task ? task->ImportStatus() : TzefImportStatus::isCommon, v)) {
      // Kept for the row, so that a value produced while searching for the record is also the one
      // inserted and recorded as the new key.
      SetDestinationValue(v);
      return v;
    }
  }
  return FSourceValue;
}

bool TzefImportFieldMappingItem::Comparable()
{
  bool v = IsComparable;
  if (OnGetComparable)
    OnGetComparable(*this, v);
  return v;
}

bool TzefImportFieldMappingItem::Insertable()
{
  bool v = IsInsertable;
  if (OnGetInsertable)
    OnGetInsertable(*this, v);
  return v;
}

void TzefImportFieldMappingItem::ClearRowValues()
{
  FSourceValue = Variant::Null();
  FDestinationValue = Variant::Null();
  FDestinationValueSet = false;
}

TzefImportFieldMappingItem &TzefImportFieldMappings::Add()
{
  // Items are held by pointer, so references returned earlier, and the pointers kept in
  // FFindMappings, stay valid when the vector grows.
  FItems.push_back(std::make_unique<TzefImportFieldMappingItem>(this));
  return *FItems.back();
}

TzefImportFieldMappingItem &TzefImportFieldMappings::Add(const QString &ASource, const QString &ADestination,
                                                         bool AIsPrimaryKey)
{
  TzefImportFieldMappingItem &m = Add();
  m.SourceFieldName = ASource;
  m.DestinationFieldName = ADestination;
  m.IsPrimaryKey = AIsPrimaryKey;
  return m;
}

TzefImportFieldMappingItem *TzefImportFieldMappings::DestinationFieldItem(const QString &AName) const
{
  for (const auto &m : FItems)
    if (m->DestinationFieldName.compare(AName, Qt::CaseInsensitive) == 0)
      return m.get();
  return nullptr;
}

// Counts only primary key mappings. With ID (key), NAME, YEAR (key), index 1 gives YEAR and index
// 2 gives null; FindRecord uses that null to end its loop.
TzefImportFieldMappingItem *TzefImportFieldMappings::GetPrimaryKey(int AIndex) const
{
  int n = 0;
  for (const auto &m : FItems)
    if (m->IsPrimaryKey && n++ == AIndex)
      return m.get();
  return nullptr;
}

// --- tasks -------------------------------------------------------------------------------

TzefImportTaskItem &TzefImportTask::Add()
{
  FItems.push_back(std::make_unique<TzefImportTaskItem>(this));
  return *FItems.back();
}

TzefImportTaskItem *TzefImportTask::TaskByName(const QString &AName) const
{
  for (const auto &t : FItems)
    if (t->TaskName.compare(AName, Qt::CaseInsensitive) == 0)
      return t.get();
  return nullptr;
}

// The sub-task list takes over the importer of the owning collection, so tasks at any depth attach
// their drivers to the same importer.
TzefImportTaskItem::TzefImportTaskItem(TzefImportTask *ACollection)
  : FCollection(ACollection), FFieldMappings(this),
    FSubTask(std::make_unique<TzefImportTask>(this, ACollection ? ACollection->Importer() : nullptr))
{
}

TzefImportTaskItem::~TzefImportTaskItem() = default;

TzefDatabaseImporter *TzefImportTaskItem::Importer() const { return FCollection ? FCollection->Importer() : nullptr; }

void TzefImportTaskItem::SetReader(TzefCustomDatabaseReader *AReader)
{
  // A replaced driver stays registered with the importer, because another task may still be using
  // it.
  FReader = AReader;
  if (AReader && Importer())
    Importer()->AttachDriver(AReader);
}

void TzefImportTaskItem::SetWriter(TzefCustomDatabaseWriter *AWriter)
{
  FWriter = AWriter;
  if (AWriter && Importer())
    Importer()->AttachDriver(AWriter);
}

void TzefImportTaskItem::DropDriver(TZefDatabaseImportDriver *ADriver)
{
  if (FReader == ADriver)
    FReader = nullptr;
  if (FWriter == ADriver)
    FWriter = nullptr;
  // One driver may serve several tasks at different depths, so the whole subtree is searched.
  for (int i = 0; i < FSubTask->Count(); ++i)
    FSubTask->Items(i).DropDriver(ADriver);
}

bool TzefImportTaskItem::FindDestRecord()
{
  if (FindDestRecordOption == TzefFindDestrRecordOption::doNone)
    return false;
  // A handler in OnFindRecord replaces the writer's search completely. Its keys must come in the
  // order of the primary key mappings, as they are matched by position; surplus ones are ignored.
  QList<Variant> keys;
  const bool found = OnFindRecord ? OnFindRecord(*this, keys) : FWriter->FindRecord(keys);
  if (!found)
    return false;
  // The keys of the existing record become the destination values, so the source key is mapped to
  // the row already there. A row found without keys records nothing.
  if (!keys.isEmpty()) {
    for (int i = 0; i < keys.size(); ++i)
      if (TzefImportFieldMappingItem *pk = FFieldMappings.GetPrimaryKey(i))
        pk->SetDestinationValue(keys[i]);
    RecordKeys();
  }
  return true;
}

// Keys are held with the row until its writes are in the database: a later task must not
// translate a foreign key into a row that was never written.
void TzefImportTaskItem::RecordKeys()
{
  auto &list = FPendingKeys[FWriter->CurrentRowTag];
  for (int i = 0; i < FFieldMappings.Count(); ++i) {
    TzefImportFieldMappingItem &m = FFieldMappings.Items(i);
    if (m.IsPrimaryKey)
      list.push_back({m.SourceFieldName, {m.SourceValue(), m.DestinationValue()}});
  }
}

void TzefImportTaskItem::ConfirmRows(std::vector<PendingRow> &APending, int &ACount)
{
  TzefDatabaseImporter *importer = Importer();
  // Failed rows must be taken out first: RowPending is false for a failed row as well as for a
  // written one, so the loop below would count it and publish its keys.
  for (const TzefImportFailedRow &f : FWriter->TakeFailedRows()) {
    FPendingKeys.erase(f.Tag);
    APending.erase(std::remove_if(APending.begin(), APending.end(), [&](const PendingRow &p) { return p.Tag == f.Tag; }),
                   APending.end());
    if (importer)
      importer->RowFailed(*this, f.Tag, f.Message);
  }
  // With CommitCount 3, rows 1 and 2 stay pending until row 3 fills the block. If row 2 then
  // fails, it is already gone from the list, and rows 1 and 3 add 2 to the count.
  for (auto it = APending.begin(); it != APending.end();) {
    if (FWriter->RowPending(it->Tag)) {
      ++it;
      continue;
    }
    // Inserted is 0 for a row that was found in the destination, so such a row passes its keys on
    // without being counted.
    ACount += it->Inserted;
    auto keys = FPendingKeys.find(it->Tag);
    // Keys are filed under this task's TableName and the source field name, so GetKeyValue must be
    // asked with the source name even where the destination column is called something else.
    if (keys != FPendingKeys.end()) {
      if (importer)
        for (const auto &k : keys->second)
          importer->AddKeyValue(TableName, k.first, k.second.first, k.second.second);
      FPendingKeys.erase(keys);
    }
    it = APending.erase(it);
  }
}

int TzefImportTaskItem::Execute()
{
  bool need = true;
  if (OnNeedExecute)
    OnNeedExecute(*this, need);
  if (!need)
    return 0;
  // Runs before the sub-tasks and drivers are looked at, so the handler can still add or set them.
  if (OnImportTask)
    OnImportTask(*this);
  // A task with sub-tasks is only a group: its own reader, writer and mappings are not used, and
  // the result is the sum of its children.
  if (FSubTask->Count() > 0) {
    int sum = 0;
    for (int i = 0; i < FSubTask->Count(); ++i)
      sum += FSubTask->Items(i).Execute();
    return sum;
  }

  auto closeDrivers = [this] {
    if (FWriter && FWriter->IsOpen())
      FWriter->Close();
    if (FReader && FReader->IsOpen())
      FReader->Close();
  };
  int count = 0;
  std::vector<PendingRow> pending;
  // Row numbers start again at 1 in each run, so keys left from an earlier run would be taken for
  // those of new rows.
  FPendingKeys.clear();
  try {
    if (!FReader)
      ZEF_RAISE(EZEFImportException, QStringLiteral("Reader not found for task \"%1\"").arg(TaskName));
    if (!FWriter)
      ZEF_RAISE(EZEFImportException, QStringLiteral("Writer not found for task \"%1\"").arg(TaskName));
    // Must come before Open: the SQL writer builds its insert template from the task's table and
    // mappings there.
    FReader->SetImportTaskItem(this);
    FWriter->SetImportTaskItem(this);
    if (!FReader->IsOpen())
      FReader->Open();
    if (!FWriter->IsOpen())
      FWriter->Open();

    int rowNo = 0;
    while (!FReader->GetEof()) {
      ++rowNo;
      // Set before anything can throw. RollbackTransaction drops queued statements by this tag, so
      // with the old tag a failed read would discard the previous row's insert.
      FWriter->CurrentRowTag = rowNo;
      for (int i = 0; i < FFieldMappings.Count(); ++i)
        FFieldMappings.Items(i).ClearRowValues();
      PendingRow row{rowNo, 0};
      // An error in here costs only this row. GetEof and NextRecord are outside, so their errors
      // end the task.
      try {
        FReader->ReadRecord();
        FWriter->StartTransaction();
        FImportStatus = TzefImportStatus::isFindRecord;
        if (!FindDestRecord()) {
          FImportStatus = TzefImportStatus::isInsertRecord;
          row.Inserted = FWriter->InsertRecord();
          FImportStatus = TzefImportStatus::isCommon;
          // Done after the insert, when the destination values have been worked out for the row.
          RecordKeys();
        }
        // Registered before the commit, which may flush the block; ConfirmRows then decides
        // whether the row counts. The handler below takes it out again if the commit throws.
        pending.push_back(row);
        FWriter->CommitTransaction(false);
      } catch (const std::exception &e) {
        FImportStatus = TzefImportStatus::isCommon;
        FPendingKeys.erase(rowNo);
        pending.erase(std::remove_if(pending.begin(), pending.end(), [&](const PendingRow &p) { return p.Tag == rowNo; }),
                      pending.end());
        // A failing rollback is swallowed so that the first error, the one that explains the row,
        // is reported.
        try {
          FWriter->RollbackTransaction();
        } catch (const std::exception &) {
        }
        if (Importer())
          Importer()->RowFailed(*this, rowNo, QString::fromUtf8(e.what()));
      }
      // Runs after failed rows too, since a flush during this row may have settled or failed
      // earlier ones.
      ConfirmRows(pending, count);
      FReader->NextRecord();
    }
    // Writes the rows that did not fill a block. It must precede closeDrivers, because the SQL
    // writer's Close discards queued statements.
    FWriter->CommitTransaction(true);
    ConfirmRows(pending, count);
    closeDrivers();
  } catch (...) {
    FImportStatus = TzefImportStatus::isCommon;
    closeDrivers();
    throw;
  }
  return count;
}

// --- key cache ---------------------------------------------------------------------------

QString TzefImportKeyCache::ValueKey(const Variant &AValue)
{
  // Integers of any width are the same key; other values keep their kind apart.
  if (AValue.IsOrdinal() && AValue.Type() != varBoolean)
    return QStringLiteral("I:") + QString::number(AValue.AsInt64());
  // The text "5" becomes S:5 and the integer 5 becomes I:5, so an old key is found only if it is
  // looked up as the kind it was recorded in.
  if (AValue.IsStr())
    return QStringLiteral("S:") + AValue.AsString();
  return QStringLiteral("T%1:").arg(AValue.Type()) + AValue.AsString();
}

void TzefImportKeyCache::AddKeyValue(const QString &AKey, const Variant &AOldValue, const Variant &ANewValue)
{
  // Recording the same old key again replaces its new value.
  FTableKeys[AKey.toUpper()].insert(ValueKey(AOldValue), ANewValue);
}

bool TzefImportKeyCache::GetKeyValue(const QString &AKey, const Variant &AOldValue, Variant &ANewValue) const
{
  // A null foreign key refers to no row, so it never matches, even if a null was recorded.
  // ANewValue is left untouched whenever the result is false.
  if (AOldValue.IsNull() || AOldValue.IsEmpty())
    return false;
  const auto table = FTableKeys.constFind(AKey.toUpper());
  if (table == FTableKeys.constEnd())
    return false;
  const auto v = table->constFind(ValueKey(AOldValue));
  if (v == table->constEnd())
    return false;
  ANewValue = *v;
  return true;
}

// --- importer ----------------------------------------------------------------------------

TzefDatabaseImporter::TzefDatabaseImporter() : FImportTask(std::make_unique<TzefImportTask>(nullptr, this)) {}

TzefDatabaseImporter::~TzefDatabaseImporter()
{
  // Drivers may outlive the importer; without this their destructors would call into a destroyed
  // object.
  for (TZefDatabaseImportDriver *d : FDrivers)
    d->FDatabaseImporter = nullptr;
}

void TzefDatabaseImporter::AttachDriver(TZefDatabaseImportDriver *ADriver)
{
  // A driver belongs to one importer at a time. Moving it makes the old importer's tasks forget
  // it, so this call does not mean that the driver is being destroyed.
  if (ADriver->FDatabaseImporter && ADriver->FDatabaseImporter != this)
    ADriver->FDatabaseImporter->DriverDestroyed(ADriver);
  ADriver->FDatabaseImporter = this;
  if (std::find(FDrivers.begin(), FDrivers.end(), ADriver) == FDrivers.end())
    FDrivers.push_back(ADriver);
}

void TzefDatabaseImporter::DriverDestroyed(TZefDatabaseImportDriver *ADriver)
{
  FDrivers.erase(std::remove(FDrivers.begin(), FDrivers.end(), ADriver), FDrivers.end());
  for (int i = 0; i < FImportTask->Count(); ++i)
    FImportTask->Items(i).DropDriver(ADriver);
}

void TzefDatabaseImporter::RowFailed(TzefImportTaskItem &ATask, int ARow, const QString &AMessage)
{
  // Row 12 of task Orders gives "Orders: 12. sor: " and the error text. Errors is not cleared by
  // Execute, so it grows over several runs.
  Errors << QStringLiteral("%1: %2. sor: %3").arg(ATask.TaskName).arg(ARow).arg(AMessage);
  if (OnRowError)
    OnRowError(ATask, ARow, AMessage);
}

int TzefDatabaseImporter::Execute()
{
  int sum = 0;
  // Tasks run in list order, so a table whose keys others refer to must come before them. An
  // exception from a task stops the rest.
  for (int i = 0; i < FImportTask->Count(); ++i)
    sum += FImportTask->Items(i).Execute();
  return sum;
}

int TzefDatabaseImporter::ExecuteTask(const QString &AName)
{
  // Only top-level tasks are searched; a sub-task cannot be started by its name here.
  TzefImportTaskItem *task = FImportTask->TaskByName(AName);
  if (!task)
    ZEF_RAISE(EZEFImportException, QStringLiteral("Task \"%1\" not found!").arg(AName));
  return task->Execute();
}

void TzefDatabaseImporter::AddKeyValue(const QString &ATableName, const QString &AFieldName, const Variant &AOldValue,
                                       const Variant &ANewValue)
{
  FKeyCache.AddKeyValue(ATableName + u'.' + AFieldName, AOldValue, ANewValue);
}

bool TzefDatabaseImporter::GetKeyValue(const QString &ATableName, const QString &AFieldName, const Variant &AOldValue,
                                       Variant &ANewValue) const
{
  return FKeyCache.GetKeyValue(ATableName + u'.' + AFieldName, AOldValue, ANewValue);
}

// --- SQL reader --------------------------------------------------------------------------

TzefDatabaseImportSQLReader::~TzefDatabaseImportSQLReader()
{
  // The data set is released before the transaction it may have been reading in is ended. Only the
  // reader's own transaction is ended here, not one given by SetTransaction.
  FDataSet.reset();
  if (FOwnTransaction && FOwnTransaction->Active()) {
    try {
      Controller()->CommitTransaction(FOwnTransaction.get(), true);
    } catch (const std::exception &) {
    }
  }
}

TzefDatabaseController *TzefDatabaseImportSQLReader::Controller() const
{
  return TZefDBControllers::Instance().CheckController(DatabaseController);
}

TzefTransaction *TzefDatabaseImportSQLReader::Transaction()
{
  if (!FTransaction) {
    FOwnTransaction = Controller()->CreateTransaction(QStringLiteral("TR_") + Name);
    FTransaction = FOwnTransaction.get();
  }
  return FTransaction;
}

void TzefDatabaseImportSQLReader::Open()
{
  QString sql;
  // A handler that returns false is ignored, and anything it wrote to sql is overwritten by the
  // SQL lines.
  if (!(OnGetSQL && OnGetSQL(sql)))
    sql = SQL.join(u'\n');
  QStringList names;
  QList<Variant> values;
  // Parameters half filled by a handler that then returned false are dropped.
  if (!(OnGetSQLParams && OnGetSQLParams(names, values))) {
    names.clear();
    values.clear();
  }
  FDataSet = Controller()->ExecSQLResult(sql, names, values, FTransaction);
  FDataSet->First();
}

void TzefDatabaseImportSQLReader::NextRecord()
{
  if (FDataSet)
    FDataSet->Next();
}

void TzefDatabaseImportSQLReader::ReadRecord()
{
  if (!IsOpen() || !FImportTaskItem)
    return;
  TzefImportFieldMappings &maps = FImportTaskItem->FieldMappings();
  for (int i = 0; i < maps.Count(); ++i) {
    TzefImportFieldMappingItem &m = maps.Items(i);
    // A mapping without a source field keeps the Null from ClearRowValues; its value can come from
    // OnGetDestinationValue.
    if (m.SourceFieldName.isEmpty())
      continue;
    const TzefField &f = FDataSet->FieldByName(m.SourceFieldName);
    m.SetSourceValue(TExpressionfunctions::IfThen<Variant>(f.IsNull(), Variant::Null(), f.Value()));
  }
}

// --- SQL writer --------------------------------------------------------------------------

TzefDatabaseImportSQLWriter::TzefDatabaseImportSQLWriter(QString AName) : TzefCustomDatabaseWriter(std::move(AName))
{
  // SQL literals need a fixed form, so the separators and formats do not follow the user's locale.
  FormatSettings = zef::FormatSettings();
  FormatSettings.DateSeparator = u'-';
  FormatSettings.TimeSeparator = u':';
  FormatSettings.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
  FormatSettings.LongDateFormat = QStringLiteral("yyyy-mm-dd hh:mm:ss");
  FormatSettings.ShortTimeFormat = QStringLiteral("hh:mm");
  FormatSettings.LongTimeFormat = QStringLiteral("hh:mm:ss");
  FormatSettings.ThousandSeparator = u' ';
  FormatSettings.DecimalSeparator = u'.';
}

TzefDatabaseImportSQLWriter::~TzefDatabaseImportSQLWriter()
{
  // Close commits what is finished; work still open in the writer's own transaction at this point
  // is undone.
  if (FOwnTransaction && FOwnTransaction->Active()) {
    try {
      Controller()->RollbackTransaction(FOwnTransaction.get(), true);
    } catch (const std::exception &) {
    }
  }
}

TzefDatabaseController *TzefDatabaseImportSQLWriter::Controller() const
{
  return TZefDBControllers::Instance().CheckController(DatabaseController);
}

TzefTransaction *TzefDatabaseImportSQLWriter::Transaction()
{
  if (!FTransaction) {
    FOwnTransaction = Controller()->CreateTransaction(QStringLiteral("TR_") + Name);
    FTransaction = FOwnTransaction.get();
  }
  return FTransaction;
}

// Primary keys are written even if marked not insertable. Open takes the column list from here and
// InsertRecord the values, so Insertable must give the same answer for a mapping from Open until
// Close, or columns and values no longer match.
QList<TzefImportFieldMappingItem *> TzefDatabaseImportSQLWriter::WrittenMappings() const
{
  QList<TzefImportFieldMappingItem *> out;
  if (!FImportTaskItem)
    return out;
  TzefImportFieldMappings &maps = FImportTaskItem->FieldMappings();
  for (int i = 0; i < maps.Count(); ++i)
    if (maps.Items(i).IsPrimaryKey || maps.Items(i).Insertable())
      out << &maps.Items(i);
  return out;
}

void TzefDatabaseImportSQLWriter::Open()
{
  QStringList cols;
  for (TzefImportFieldMappingItem *m : WrittenMappings())
    cols << m->DestinationFieldName;
  // For CUSTOMER with ID and NAME this gives "insert into CUSTOMER (ID, NAME)" and "values(%s);",
  // where %s is filled in for each row.
  FInsertTemplate = QStringLiteral("  insert into %1 (%2)\r\n    values(%s);")
                      .arg(FImportTaskItem ? FImportTaskItem->TableName : QString(), cols.join(QStringLiteral(", ")));
  FBlock.clear();
  FFailed.clear();
  FFindSQL.clear();
  FFindMappings.clear();
  FActive = true;
}

void TzefDatabaseImportSQLWriter::Close()
{
  FActive = false;
  FInsertTemplate.clear();
  // Queued rows are dropped, not written; the caller must have flushed with
  // CommitTransaction(true).
  FBlock.clear();
  FFindSQL.clear();
  FFindMappings.clear();
  // Uses the field and not Transaction(), so that closing does not create a transaction. One may
  // still be active when the last rows were found and nothing was queued.
  if (FTransaction && FTransaction->Active())
    Controller()->CommitTransaction(FTransaction, true);
}

QString TzefDatabaseImportSQLWriter::ValueText(const Variant &AValue, bool ACompare) const
{
  // In SQL "= null" is never true, so a comparison needs "is null".
  if (AValue.IsNull() || AValue.IsEmpty())
    return TExpressionfunctions::IfThen<QString>(ACompare, QStringLiteral("is null"), QStringLiteral("null"));
  // Doubling the quotes keeps the text one literal: O'Neil becomes 'O''Neil'.
  auto quoted = [](const QString &s) { return u'\'' + QString(s).replace(u'\'', QStringLiteral("''")) + u'\''; };
  auto dateText = [](TDateTime dt, bool withTime) {
    int y, mo, d, h, mi, s, ms;
    DecodeDate(dt, y, mo, d);
    DecodeTime(dt, h, mi, s, ms);
    QString t = QString::asprintf("%04d-%02d-%02d", y, mo, d);
    // A timestamp at midnight is written as the date alone, and milliseconds are left out.
    if (withTime && (h || mi || s))
      t += QString::asprintf(" %02d:%02d:%02d", h, mi, s);
    return t;
  };
  QString text;
  switch (AValue.Type()) {
  case varSingle:
  case varDouble: text = FloatToStr(AValue.AsExtended(), FormatSettings); break;
  case varCurrency: text = AValue.AsCurrency().ToString(FormatSettings.DecimalSeparator); break;
  case varDate: text = QStringLiteral("cast(") + quoted(dateText(AValue.AsDateTime(), false)) + QStringLiteral(" as date)"); break;
  case varOleStr:
  case varString:
  case varUString:
  case varAny: text = quoted(AValue.AsString()); break;
  case varBoolean: text = AValue.AsBoolean() ? QStringLiteral("1") : QStringLiteral("0"); break;
  case varSQLTimeStamp:
  case varSQLTimeStampOffset:
    text = QStringLiteral("cast(") + quoted(dateText(AValue.AsDateTime(), true)) + QStringLiteral(" as timestamp)");
    break;
  case varFMTBcd: {
    // 12,500 becomes 12.500 and then 12.5, and 3,000 becomes 3. Zeros are cut only after a decimal
    // point, so 100 stays 100.
    text = AValue.AsString().replace(u',', u'.');
    if (text.contains(u'.')) {
      while (text.endsWith(u'0'))
        text.chop(1);
      if (text.endsWith(u'.'))
        text.chop(1);
    }
    break;
  }
  default:
    if (AValue.IsStr())
      text = quoted(AValue.AsString());
    else
      text = AValue.AsString();
    break;
  }
  return TExpressionfunctions::IfThen<QString>(ACompare, QStringLiteral("= ") + text, text);
}

int TzefDatabaseImportSQLWriter::InsertRecord()
{
  QStringList values;
  for (TzefImportFieldMappingItem *m : WrittenMappings())
    values << ValueText(m->DestinationValue(), false);
  QString text = FInsertTemplate;
  // The last %s is the placeholder, as it stands after the table and column names. Replacing it by
  // position leaves percent signs inside the values alone.
  const qsizetype at = text.lastIndexOf(QStringLiteral("%s"));
  text.replace(at, 2, values.join(QStringLiteral(", ")));
  FBlock.push_back({CurrentRowTag, text});
  // Nothing has been executed yet; the 1 counts only once ConfirmRows sees the row released and
  // not failed.
  return 1;
}

void TzefDatabaseImportSQLWriter::StartTransaction() { Controller()->StartTransaction(Transaction()); }

void TzefDatabaseImportSQLWriter::Flush()
{
  TzefDatabaseController *c = Controller();
  TzefTransaction *tr = Transaction();
  std::vector<Statement> block;
  // The queue is emptied first, so RowPending is false for these rows from here on and failures
  // are told through FFailed. The block must not be empty when this is called.
  block.swap(FBlock);
  // Queued rows can outlive the transaction they were queued in, because RollbackTransaction keeps
  // the earlier ones.
  c->StartTransaction(tr);
  bool blockFailed = false;
  // A lone statement needs no block around it, and its error already belongs to a known row, so
  // there is no second run.
  if (block.size() == 1) {
    try {
      c->ExecSQL(block.front().Text, tr, TzefTransactionEnd::deNone);
      ++FExecutedBlocks;
    } catch (const std::exception &e) {
      FFailed.push_back({block.front().Tag, QString::fromUtf8(e.what())});
    }
  } else {
    QStringList texts;
    for (const Statement &s : block)
      texts << s.Text;
    const QString sql = QStringLiteral("execute block\r\nas\r\nbegin\r\n%1\r\nend").arg(texts.join(QStringLiteral("\r\n")));
    try {
      c->ExecSQL(sql, tr, TzefTransactionEnd::deNone);
      ++FExecutedBlocks;
    } catch (const std::exception &) {
      blockFailed = true;
    }
  }
  if (blockFailed) {
    // The block is undone as a whole by the server; run its rows one by one so that only
    // the bad ones are lost.
    for (const Statement &s : block) {
      try {
        c->ExecSQL(s.Text, tr, TzefTransactionEnd::deNone);
        ++FExecutedBlocks;
      } catch (const std::exception &e) {
        FFailed.push_back({s.Tag, QString::fromUtf8(e.what())});
      }
    }
  }
  try {
    c->CommitTransaction(tr, true);
  } catch (const std::exception &e) {
    // A failed commit loses the whole block, so its rows are added unless already listed. The row
    // in hand is left out because, during a row, the rethrown error makes the task report it.
    for (const Statement &s : block)
      if (s.Tag != CurrentRowTag && std::none_of(FFailed.begin(), FFailed.end(), [&](const TzefImportFailedRow &f) { return f.Tag == s.Tag; }))
        FFailed.push_back({s.Tag, QString::fromUtf8(e.what())});
    throw;
  }
}

void TzefDatabaseImportSQLWriter::CommitTransaction(bool ANeedFlush)
{
  // With CommitCount 100, 250 inserted rows are flushed at 100, at 200 and by the final call with
  // ANeedFlush. A CommitCount of 0 or less works as 1.
  if (!FBlock.empty() && (ANeedFlush || int(FBlock.size()) >= std::max(1, CommitCount)))
    Flush();
}

void TzefDatabaseImportSQLWriter::RollbackTransaction()
{
  // Only the row in hand is undone; the rows before it in the block stay to be written.
  FBlock.erase(std::remove_if(FBlock.begin(), FBlock.end(), [&](const Statement &s) { return s.Tag == CurrentRowTag; }),
               FBlock.end());
  // Earlier queued rows exist only as text, so rolling back the transaction does not lose them.
  TzefTransaction *tr = Transaction();
  if (tr->Active())
    Controller()->RollbackTransaction(tr, true);
}

bool TzefDatabaseImportSQLWriter::RowPending(int ATag) const
{
  return std::any_of(FBlock.begin(), FBlock.end(), [&](const Statement &s) { return s.Tag == ATag; });
}

std::vector<TzefImportFailedRow> TzefDatabaseImportSQLWriter::TakeFailedRows()
{
  std::vector<TzefImportFailedRow> out;
  // The swap empties the list, so each failure is handed out once.
  out.swap(FFailed);
  return out;
}

bool TzefDatabaseImportSQLWriter::FindRecord(QList<Variant> &AKeyValues)
{
  AKeyValues.clear();
  if (!FImportTaskItem)
    return false;
  TzefImportFieldMappings &maps = FImportTaskItem->FieldMappings();
  // The select and its mappings are built at the first search after Open and then reused, so
  // OnGetComparable is asked once for each mapping, not for every row.
  if (FFindSQL.isEmpty()) {
    QStringList keys;
    const bool byFields = FImportTaskItem->FindDestRecordOption == TzefFindDestrRecordOption::doFields;
    for (int i = 0; i < maps.Count(); ++i) {
      TzefImportFieldMappingItem &m = maps.Items(i);
      if (m.IsPrimaryKey)
        keys << m.DestinationFieldName;
      if (byFields ? m.Comparable() : m.IsPrimaryKey)
        FFindMappings << &m;
    }
    FFindSQL = QStringLiteral("select %1 from %2\r\nwhere ").arg(keys.join(QStringLiteral(", ")), FImportTaskItem->TableName);
  }
  // The value texts are put in one by one, never formatted into each other.
  QStringList conds;
  // The values change with each row, giving for example "CODE = 'A1' and AREA is null".
  for (TzefImportFieldMappingItem *m : FFindMappings)
    conds << m->DestinationFieldName + u' ' + ValueText(m->DestinationValue(), true);
  const QString sql = FFindSQL + conds.join(QStringLiteral(" and "));
  TzefDataSetPtr ds = Controller()->ExecSQLResult(sql, Transaction());
  if (!ds || ds->IsEmpty())
    return false;
  ds->First();
  // Keys are returned in primary key mapping order, which FindDestRecord relies on when it puts
  // them back by index. Only the first matching record is used.
  for (int i = 0; TzefImportFieldMappingItem *pk = maps.GetPrimaryKey(i); ++i)
    AKeyValues << ds->FieldByName(pk->DestinationFieldName).Value();
  return true;
}

} // namespace zef
