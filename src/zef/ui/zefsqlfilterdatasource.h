#pragma once

// The query side of the SQL filter combo box: loads the rows of a large lookup one slice
// at a time (the rows whose list field starts with a letter, filtered by the server),
// optionally keeping each slice in a cache by its letter, in memory or in a file.
// Typed text reaches the statement only as the parameter "V_" + filter field.

#include "zef/common/datetime.h"
#include "zef/common/variant.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlcommonparams.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

namespace zef {

class TzefDatabaseController;
class TzefMemTable;
class TZefSQLFilterDataSource;
class TzefSQLFilterCombobox;

enum class TzefSQLCacheLifCycle { slcCommonParamChange, slcApplication };

// The slices of one data source, by normalised key (a letter, or the wildcard key).
class TzefSQLFilterCache
{
public:
  using TRecord = std::vector<Variant>; // field values in the statement's field order
  struct TCacheRecords
  {
    TDateTime DataTime;
    std::vector<TRecord> Records;
  };

  explicit TzefSQLFilterCache(TZefSQLFilterDataSource *AOwner) : FOwner(AOwner) {}
  ~TzefSQLFilterCache(); // saves a changed persistent cache

  QString WildcardKey = QStringLiteral("$*$");
  bool Persistent = false;
  QString PersistentFileName;
  TzefSQLCacheLifCycle LifeCycle = TzefSQLCacheLifCycle::slcCommonParamChange;
  bool Active() const { return FActive; }
  void SetActive(bool AValue); // on: an empty table; off: the table goes

  // Trimmed, upper-cased, cut to its first character unless it is the wildcard key.
  QString NormalizeKey(const QString &AKey) const;
  // A key already present stays as it is; false then (and while not active).
  bool Add(const QString &AKey, TCacheRecords ARecords);
  bool Get(const QString &AKey, TCacheRecords &ARecords) const;
  // Empty key: everything; "<prefix>" + WildcardKey: every key starting with the prefix;
  // else that key. False when nothing was there to remove.
  bool Clear(const QString &AKey);
  // Offers the slices under the key to the owner's OnValidateCache; true when any went.
  bool Validate(const QString &AKey);
  int Count() const { return int(FItems.size()); }
  QStringList Keys() const;
  bool Changed() const { return FChanged; }

  // The statement's select-list field names; the file is valid only for the same list.
  void SetFieldNames(const QStringList &ANames) { FFieldNames = ANames; }
  const QStringList &FieldNames() const { return FFieldNames; }
  void LoadFromFile();
  void SaveToFile();

private:
  bool CanPersist() const;
  TZefSQLFilterDataSource *FOwner;
  bool FActive = false;
  bool FChanged = false;
  std::map<QString, TCacheRecords> FItems;
  QStringList FFieldNames;
};

class TZefSQLFilterDataSource : public QObject, public IZefParamChange
{
  Q_OBJECT
public:
  explicit TZefSQLFilterDataSource(QObject *AOwner = nullptr);
  ~TZefSQLFilterDataSource() override;

  // Published settings.
  TzefSQLCommonParams *CommonParams() const { return FCommonParams; }
  void SetCommonParams(TzefSQLCommonParams *AValue);
  QString SQL() const { return FSQL; }
  void SetSQL(const QString &AValue);
  // The controller is also the connection the statements run on.
  TzefDatabaseController *DatabaseController() const { return FController; }
  void SetDatabaseController(TzefDatabaseController *AValue);
  TzefSQLFilterCache &Cache() { return FCache; }
  QStringList ColumnsCaption; // "FIELD=Caption" lines

  // Events.
  std::function<void(TZefSQLFilterDataSource *, QString &AKey)> OnGetCacheKey;
  std::function<void(TZefSQLFilterDataSource *, TDateTime &ATime)> OnGetDataTime;
  std::function<void(TZefSQLFilterDataSource *)> OnBeforeLoadCache, OnAfterLoadCache, OnBeforeValidate, OnAfterValidate;
  std::function<void(TZefSQLFilterDataSource *, const QString &AKey, bool &AValid, TDateTime ATime)> OnValidateCache;

  // What the attached combo brings: the key field, the list fields and which one filters.
  void SetKeyFieldName(const QString &AValue);
  void SetListFieldNames(const QString &AValue); // ";"-separated
  void SetListFieldIndex(int AValue);
  QString KeyFieldName() const { return FKeyFieldName; }
  QString FilterFieldName() const;

  // Builds the statements (see the header comment); false while something is missing.
  bool Prepare();
  bool Prepared() const { return FPrepared; }
  // One slice as rows (fields in statement order); true when at least one row came.
  bool Filter(const Variant &AKeyFieldValue, const Variant &AFilterFieldValue, std::vector<TzefSQLFilterCache::TRecord> &AResult);
  // The same into a memory table (fields made first when it has none; rows replaced).
  bool Filter(const Variant &AKeyFieldValue, const Variant &AFilterFieldValue, TzefMemTable &ADataSet);
  void PrepareDataSet(TzefMemTable &ADataSet);
  // Empties the key's slices (all for an empty key); an attached combo reloads.
  bool ClearCache(const QString &AKey);
  bool ValidateCache(const QString &AKey);

  // The prepared statements and their parameters.
  QString FilterSQL() const { return FFilterSQL; }
  QString KeySQL() const { return FKeySQL; }
  QString FieldInfoSQL() const { return FFieldInfoSQL; }
  const QStringList &ParamNames() const { return FParamNames; }
  const QStringList &SelectFieldNames() const { return FSelectFieldNames; }
  struct TResultField { QString Name; TzefFieldType DataType = TzefFieldType::ftUnknown; int Size = 0; };
  const std::vector<TResultField> &ResultFields() const { return FResultFields; }
  // Slices read from the server so far (a cache hit reads nothing).
  int ServerReads() const { return FServerReads; }

  void AttachCombo(TzefSQLFilterCombobox *ACombo);
  void DetachCombo(TzefSQLFilterCombobox *ACombo);

  void ParamsChanged(TzefSQLCommonParams *ASender) override;
  void ParamsDestroyed(TzefSQLCommonParams *ASender) override;

private:
  void Unprepare() { FPrepared = false; }
  void ResetCombo();
  Variant CommonValue(const QString &AName) const;
  TzefSQLCommonParams *FCommonParams = nullptr;
  QString FSQL;
  TzefDatabaseController *FController = nullptr;
  TzefSQLFilterCache FCache{this};
  QString FKeyFieldName, FListFieldNames;
  int FListFieldIndex = 0;
  bool FPrepared = false;
  QString FFilterSQL, FKeySQL, FFieldInfoSQL;
  QStringList FParamNames, FSelectFieldNames;
  std::vector<TResultField> FResultFields;
  QPointer<TzefSQLFilterCombobox> FCombo;
  int FServerReads = 0;
};

} // namespace zef
