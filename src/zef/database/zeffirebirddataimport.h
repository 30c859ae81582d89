/*
 * Declares an importer for a grid of text values, the column list it works from, and exceptions
 * that tie a failure to a row or a cell. The caller fills ImportColumns, TableName, RowCount, the
 * data callback and the script, then calls Import. Log and ImportedCount report on the run, and
 * Finalize ends the transaction, with ACommit choosing between commit and rollback. The importer
 * cannot be copied.
 */
#pragma once

#include "zef/common/sysutils.h"
#include "zef/common/zefexception.h"
#include "zefdatabasecontroller.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace zef {

ZEF_DECLARE_EXCEPTION(EzefImportException, Exception)

class EzefImportLineDataException : public EzefImportException
{
public:
  EzefImportLineDataException(const QString &AMessage, int ARowNumber) : EzefImportException(AMessage), RowNumber(ARowNumber) {}
  const char *ClassName() const override { return "EzefImportLineDataException"; }
  int RowNumber;
};

// Derives from the line exception, so a handler for EzefImportLineDataException catches this one
// too. A handler that needs ColumnNumber has to come before it.
class EzefImportGetDataException : public EzefImportLineDataException
{
public:
  EzefImportGetDataException(const QString &AMessage, int ARowNumber, int AColumnNumber)
    : EzefImportLineDataException(AMessage, ARowNumber), ColumnNumber(AColumnNumber) {}
  const char *ClassName() const override { return "EzefImportGetDataException"; }
  int ColumnNumber;
};

// A column of the temporary table.
class TzefImportColumn
{
public:
  const QString &FieldName() const { return FFieldName; }
  void SetFieldName(const QString &AName);
  QString SQLType = QStringLiteral("varchar(20)");
  bool Required = false;
  const QString &Caption() const { return FCaption; }
  // An empty caption stores the field name as it stands now, so on a column that has no name yet
  // the caption stays empty.
  void SetCaption(const QString &ACaption) { FCaption = ACaption.isEmpty() ? FFieldName : ACaption; }
  QString DefaultData;

private:
  QString FFieldName;
  QString FCaption;
};

class TzefImportColumns
{
public:
  TzefImportColumn &Add();
  TzefImportColumn &Add(const QString &AFieldName, const QString &ASQLType, bool ARequired = false);
  int Count() const { return int(FItems.size()); }
  // A bad index throws std::out_of_range; a negative one becomes a huge size_t and is caught the
  // same way. The method is const yet returns a column that can be changed, since constness stops
  // at the unique_ptr.
  TzefImportColumn &Items(int AIndex) const { return *FItems.at(size_t(AIndex)); }
  void Clear() { FItems.clear(); }

private:
  // Each column has its own allocation, so a reference from Items stays valid while the vector
  // grows. Clear destroys the columns and ends such references.
  std::vector<std::unique_ptr<TzefImportColumn>> FItems;
};

using TzefGetImportDataEvent = std::function<void(int ARowNumber, int AColumnNumber, QString &AData)>;
using TzefImportProgressEvent = std::function<void(int ARowNumber, bool AFinishing)>;

// Loads a grid of text values into a global temporary table and lets the caller's SQL
// script do the real work on the server, all in one transaction that Finalize ends.
class TzefFirebirdDataImport
{
public:
  TzefFirebirdDataImport();
  ~TzefFirebirdDataImport();
  TzefFirebirdDataImport(const TzefFirebirdDataImport &) = delete;
  TzefFirebirdDataImport &operator=(const TzefFirebirdDataImport &) = delete;

  const QStringList &Log() const { return FLOG; }
  TzefImportColumns &ImportColumns() { return FImportColumns; }
  QString TableName;
  TzefGetImportDataEvent OnGetImportData;
  int RowCount = 0;
  int MaxInsertBlockCount() const { return FMaxInsertBlockCount; }
  // Values below 1 are raised to 1: both 0 and -5 are stored as 1, so a loop stepping by this
  // count always advances.
  void SetMaxInsertBlockCount(int AValue) { FMaxInsertBlockCount = std::max(1, AValue); }
  TzefTransaction *Transaction = nullptr; // null: the controller's default transaction
  TzefImportProgressEvent OnImport;
  // Asked before each row: true stops the run with CancelledCode and nothing staged stays
  // (Finalize rolls back).
  std::function<bool()> OnCancelled;
  static constexpr int CancelledCode = 8;
  QStringList ImportScript;
  int ImportedCount() const { return FImportedCount; }
  TzefDatabaseController *DatabaseController = nullptr;
  bool TrimData = true;

  int Import();
  void Finalize(bool ACommit);
  void SetImportScriptParam(const QString &AParamName, const QString &AParamValue);
  const QStringList &ScriptParams() const { return FScriptParams; }

private:
  TzefDatabaseController *Controller() const;
  QString GetData(int ARow, int ACol);
  void AddLog(const QString &AMessage);
  int ReadSessionVariable(const QString &AName);
  QString CreateTableSQL() const;

  QStringList FLOG;
  TzefImportColumns FImportColumns;
  int FMaxInsertBlockCount = 1;
  QStringList FScriptParams;
  int FImportedCount = 0;
  TFormatSettings FSQLFormats;
};

} // namespace zef
