#pragma once

#include "zef/common/sysutils.h"
#include "zef/common/variant.h"
#include "zef/common/zefexception.h"
#include "zefdatabasecontroller.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace zef {

ZEF_DECLARE_EXCEPTION(EZEFImportException, EZEFException)

enum class TzefFindDestrRecordOption { doNone, doPrimaryKey, doFields };
enum class TzefImportStatus { isCommon, isFindRecord, isInsertRecord };

class TzefImportTaskItem;
class TzefImportFieldMappingItem;
class TzefImportTask;
class TzefDatabaseImporter;

using TzefFindRecordEvent = std::function<bool(TzefImportTaskItem &ASender, QList<Variant> &AKeyValues)>;
using TzefNeedExecuteTaskEvent = std::function<void(TzefImportTaskItem &ASender, bool &ANeedExecute)>;
using TzefImportTaskEvent = std::function<void(TzefImportTaskItem &ATask)>;
using TGetDestinationValueEvent =
  std::function<bool(TzefImportFieldMappingItem &AMappingItem, TzefImportStatus AImportStatus, Variant &ADestinationValue)>;
using TMappingItemBoolValueEvent = std::function<void(TzefImportFieldMappingItem &AMappingItem, bool &AValue)>;
using TGetSQLEvent = std::function<bool(QString &ASQL)>;
using TGetSQLParamsEvent = std::function<bool(QStringList &AParamNames, QList<Variant> &AParamValues)>;
// A source row that could not be copied: the task, the row's number in the task (1-based)
// and the error text. The row is rolled back; the import goes on with the next row.
using TzefImportRowErrorEvent = std::function<void(TzefImportTaskItem &ATask, int ARowNumber, const QString &AMessage)>;

// Common part of readers and writers: the importer and the task using the driver now.
class TZefDatabaseImportDriver
{
public:
  explicit TZefDatabaseImportDriver(QString AName = QString()) : Name(std::move(AName)) {}
  virtual ~TZefDatabaseImportDriver();
  TZefDatabaseImportDriver(const TZefDatabaseImportDriver &) = delete;
  TZefDatabaseImportDriver &operator=(const TZefDatabaseImportDriver &) = delete;

  QString Name;
  virtual void Open() {}
  virtual void Close() {}
  virtual bool IsOpen() const { return false; }

  TzefDatabaseImporter *DatabaseImporter() const { return FDatabaseImporter; }
  TzefImportTaskItem *ImportTaskItem() const { return FImportTaskItem; }
  void SetImportTaskItem(TzefImportTaskItem *ATask) { FImportTaskItem = ATask; }

protected:
  friend class TzefDatabaseImporter;
  friend class TzefImportTaskItem;
  TzefDatabaseImporter *FDatabaseImporter = nullptr;
  TzefImportTaskItem *FImportTaskItem = nullptr;
};

class TzefCustomDatabaseReader : public TZefDatabaseImportDriver
{
public:
  using TZefDatabaseImportDriver::TZefDatabaseImportDriver;
  virtual bool GetEof() { return true; }
  virtual void NextRecord() {}
  virtual void ReadRecord() {}
};

// A failed row of a writer's batch: its tag and the error.
struct TzefImportFailedRow
{
  int Tag = 0;
  QString Message;
};

class TzefCustomDatabaseWriter : public TZefDatabaseImportDriver
{
public:
  using TZefDatabaseImportDriver::TZefDatabaseImportDriver;
  virtual int InsertRecord() { return 0; }
  virtual void StartTransaction() {}
  virtual void CommitTransaction(bool ANeedFlush) { (void)ANeedFlush; }
  virtual void RollbackTransaction() {}
  virtual bool FindRecord(QList<Variant> &AKeyValues) { AKeyValues.clear(); return false; }

  // The importer tags the row in hand before it is written, so that a writer that holds
  // rows back can tell later which of them reached the database.
  int CurrentRowTag = 0;
  // True while the row's writes are held back (not yet executed and committed).
  virtual bool RowPending(int ATag) const { (void)ATag; return false; }
  // Rows whose held-back writes failed since the last call.
  virtual std::vector<TzefImportFailedRow> TakeFailedRows() { return {}; }
};

class TzefImportFieldMappings;

class TzefImportFieldMappingItem
{
public:
  explicit TzefImportFieldMappingItem(TzefImportFieldMappings *ACollection) : FCollection(ACollection) {}

  QString SourceFieldName;
  QString DestinationFieldName;
  bool IsPrimaryKey = false;
  bool IsComparable = true;
  bool IsInsertable = true;
  TGetDestinationValueEvent OnGetDestinationValue;
  TMappingItemBoolValueEvent OnGetComparable;
  TMappingItemBoolValueEvent OnGetInsertable;

  TzefImportFieldMappings *Collection() const { return FCollection; }
  TzefImportTaskItem *TaskItem() const;

  // Per row.
  const Variant &SourceValue() const { return FSourceValue; }
  void SetSourceValue(const Variant &AValue) { FSourceValue = AValue; }
  void SetDestinationValue(const Variant &AValue);
  bool HasDestinationValue() const { return FDestinationValueSet; }
  // The destination value: the one set, else the answer of OnGetDestinationValue (kept
  // for the rest of the row), else the source value.
  Variant DestinationValue();
  bool Comparable();
  bool Insertable();
  void ClearRowValues();

private:
  TzefImportFieldMappings *FCollection;
  Variant FSourceValue = Variant::Null();
  Variant FDestinationValue = Variant::Null();
  bool FDestinationValueSet = false;
};

class TzefImportFieldMappings
{
public:
  explicit TzefImportFieldMappings(TzefImportTaskItem *ATaskItem) : FTaskItem(ATaskItem) {}
  TzefImportFieldMappingItem &Add();
  // Shorthand for the usual mapping.
  TzefImportFieldMappingItem &Add(const QString &ASource, const QString &ADestination, bool AIsPrimaryKey = false);
  int Count() const { return int(FItems.size()); }
  TzefImportFieldMappingItem &Items(int AIndex) const { return *FItems.at(size_t(AIndex)); }
  TzefImportFieldMappingItem *DestinationFieldItem(const QString &AName) const;
  TzefImportFieldMappingItem *GetPrimaryKey(int AIndex) const;
  TzefImportTaskItem *TaskItem() const { return FTaskItem; }

private:
  TzefImportTaskItem *FTaskItem;
  std::vector<std::unique_ptr<TzefImportFieldMappingItem>> FItems;
};

class TzefImportTask
{
public:
  TzefImportTask(TzefImportTaskItem *AOwner, TzefDatabaseImporter *AImporter) : FOwner(AOwner), FImporter(AImporter) {}
  TzefImportTaskItem &Add();
  int Count() const { return int(FItems.size()); }
  TzefImportTaskItem &Items(int AIndex) const { return *FItems.at(size_t(AIndex)); }
  TzefImportTaskItem *TaskByName(const QString &AName) const;
  TzefImportTaskItem *Owner() const { return FOwner; }
  TzefDatabaseImporter *Importer() const { return FImporter; }

private:
  TzefImportTaskItem *FOwner;
  TzefDatabaseImporter *FImporter;
  std::vector<std::unique_ptr<TzefImportTaskItem>> FItems;
};

class TzefImportTaskItem
{
public:
  explicit TzefImportTaskItem(TzefImportTask *ACollection);
  ~TzefImportTaskItem();

  TzefFindDestrRecordOption FindDestRecordOption = TzefFindDestrRecordOption::doFields;
  QString TaskName;
  QString TableName;
  TzefNeedExecuteTaskEvent OnNeedExecute;
  TzefFindRecordEvent OnFindRecord;
  TzefImportTaskEvent OnImportTask;

  TzefCustomDatabaseReader *Reader() const { return FReader; }
  TzefCustomDatabaseWriter *Writer() const { return FWriter; }
  void SetReader(TzefCustomDatabaseReader *AReader);
  void SetWriter(TzefCustomDatabaseWriter *AWriter);
  TzefImportFieldMappings &FieldMappings() { return FFieldMappings; }
  TzefImportTask &SubTask() { return *FSubTask; }
  TzefImportStatus ImportStatus() const { return FImportStatus; }
  TzefDatabaseImporter *Importer() const;

  // Runs the task; result the rows written.
  int Execute();

private:
  friend class TzefDatabaseImporter;
  struct PendingRow
  {
    int Tag = 0;
    int Inserted = 0;
  };
  bool FindDestRecord();
  void RecordKeys();
  void ConfirmRows(std::vector<PendingRow> &APending, int &ACount);
  void DropDriver(TZefDatabaseImportDriver *ADriver);

  TzefImportTask *FCollection;
  TzefCustomDatabaseReader *FReader = nullptr;
  TzefCustomDatabaseWriter *FWriter = nullptr;
  TzefImportFieldMappings FFieldMappings;
  std::unique_ptr<TzefImportTask> FSubTask;
  TzefImportStatus FImportStatus = TzefImportStatus::isCommon;
  // Keys of rows whose writes are still held back, by row tag: recorded once written.
  std::map<int, std::vector<std::pair<QString, std::pair<Variant, Variant>>>> FPendingKeys;
};

// Old-to-new key values per key name ("TABLE.FIELD", upper case).
class TzefImportKeyCache
{
public:
  void AddKeyValue(const QString &AKey, const Variant &AOldValue, const Variant &ANewValue);
  bool GetKeyValue(const QString &AKey, const Variant &AOldValue, Variant &ANewValue) const;
  void Clear() { FTableKeys.clear(); }

private:
  static QString ValueKey(const Variant &AValue);
  QHash<QString, QHash<QString, Variant>> FTableKeys;
};

// Copies rows table by table under a tree of tasks; remembers old-to-new keys so that
// later tasks translate foreign keys.
class TzefDatabaseImporter
{
public:
  TzefDatabaseImporter();
  ~TzefDatabaseImporter();
  TzefDatabaseImporter(const TzefDatabaseImporter &) = delete;
  TzefDatabaseImporter &operator=(const TzefDatabaseImporter &) = delete;

  TzefImportTask &ImportTask() { return *FImportTask; }
  int Execute();
  int ExecuteTask(const QString &AName);
  void AddKeyValue(const QString &ATableName, const QString &AFieldName, const Variant &AOldValue,
                   const Variant &ANewValue);
  bool GetKeyValue(const QString &ATableName, const QString &AFieldName, const Variant &AOldValue,
                   Variant &ANewValue) const;
  TzefImportKeyCache &KeyCache() { return FKeyCache; }

  // Rows that could not be copied are told here and listed in Errors ("task: row n: text").
  TzefImportRowErrorEvent OnRowError;
  QStringList Errors;

private:
  friend class TzefImportTaskItem;
  friend class TZefDatabaseImportDriver;
  void AttachDriver(TZefDatabaseImportDriver *ADriver);
  void DriverDestroyed(TZefDatabaseImportDriver *ADriver);
  void RowFailed(TzefImportTaskItem &ATask, int ARow, const QString &AMessage);
  std::unique_ptr<TzefImportTask> FImportTask;
  TzefImportKeyCache FKeyCache;
  std::vector<TZefDatabaseImportDriver *> FDrivers;
};

// Rows from an SQL query.
class TzefDatabaseImportSQLReader : public TzefCustomDatabaseReader
{
public:
  using TzefCustomDatabaseReader::TzefCustomDatabaseReader;
  ~TzefDatabaseImportSQLReader() override;

  TzefDatabaseController *DatabaseController = nullptr;
  QStringList SQL;
  TGetSQLEvent OnGetSQL;
  TGetSQLParamsEvent OnGetSQLParams;
  // The transaction: the one set, else one of its own ("TR_" and the name) made on first use.
  TzefTransaction *Transaction();
  void SetTransaction(TzefTransaction *ATransaction) { FTransaction = ATransaction; }

  void Open() override;
  bool IsOpen() const override { return FDataSet && FDataSet->Active(); }
  bool GetEof() override { return !FDataSet || FDataSet->Eof(); }
  void NextRecord() override;
  void ReadRecord() override;
  TzefDataSet *DataSet() const { return FDataSet.get(); }

private:
  TzefDatabaseController *Controller() const;
  TzefTransaction *FTransaction = nullptr;
  std::unique_ptr<TzefTransaction> FOwnTransaction;
  TzefDataSetPtr FDataSet;
};

// Inserts rows as SQL text, CommitCount statements per execute block. A block that fails
// is run again statement by statement, so one bad row costs only itself.
class TzefDatabaseImportSQLWriter : public TzefCustomDatabaseWriter
{
public:
  explicit TzefDatabaseImportSQLWriter(QString AName = QString());
  ~TzefDatabaseImportSQLWriter() override;

  int CommitCount = 100;
  TzefDatabaseController *DatabaseController = nullptr;
  TFormatSettings FormatSettings;
  TzefTransaction *Transaction();
  void SetTransaction(TzefTransaction *ATransaction) { FTransaction = ATransaction; }

  void Open() override;
  void Close() override;
  bool IsOpen() const override { return FActive; }
  int InsertRecord() override;
  void StartTransaction() override;
  void CommitTransaction(bool ANeedFlush) override;
  void RollbackTransaction() override;
  bool FindRecord(QList<Variant> &AKeyValues) override;
  bool RowPending(int ATag) const override;
  std::vector<TzefImportFailedRow> TakeFailedRows() override;

  // The value as SQL text: the insert form, or the compare form ("= …", "is null").
  QString ValueText(const Variant &AValue, bool ACompare) const;
  // Statements run so far, one entry per execution (for callers that show progress).
  int ExecutedBlockCount() const { return FExecutedBlocks; }

private:
  TzefDatabaseController *Controller() const;
  QList<TzefImportFieldMappingItem *> WrittenMappings() const;
  void Flush();
  struct Statement
  {
    int Tag;
    QString Text;
  };
  TzefTransaction *FTransaction = nullptr;
  std::unique_ptr<TzefTransaction> FOwnTransaction;
  QString FInsertTemplate;
  std::vector<Statement> FBlock;
  std::vector<TzefImportFailedRow> FFailed;
  QString FFindSQL;
  QList<TzefImportFieldMappingItem *> FFindMappings;
  bool FActive = false;
  int FExecutedBlocks = 0;
};

} // namespace zef
