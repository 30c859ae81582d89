#pragma once

#include "zef/common/variant.h"
#include "zefdatabasecontroller.h"
#include "zefsqlcommonparams.h"
#include "zefsqlstoreexecutor.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace zef {

class TzefSQLGroupedStore;
class TzefSQLItem;
class TzefSQLItems;

// A design-time editor's hook on one item: told after a change of its category, name
// or text.
class IzefSQLItemDesignerListener
{
public:
  virtual ~IzefSQLItemDesignerListener() = default;
  virtual void ItemChanged(TzefSQLItem *AItem) = 0;
};

// One named statement of the store.
class TzefSQLItem
{
public:
  explicit TzefSQLItem(TzefSQLItems *ACollection) : FCollection(ACollection) {}

  int Category() const { return FCategory; }
  // Taken while the store loads, or when the index is valid and that category has no
  // item of this name; silently ignored otherwise.
  void SetCategory(int AValue);
  const QString &Name() const { return FName; }
  // Refused (with the message "Name %s is existst!") when the category already has it.
  void SetName(const QString &AValue);
  const QString &SQL() const { return FSQL; }
  void SetSQL(const QString &AValue);
  const QString &LastModifier() const { return FLastModifier; }
  void SetLastModifier(const QString &AValue) { FLastModifier = AValue; }
  bool EnableCache() const { return FEnableCache; }
  void SetEnableCache(bool AValue) { FEnableCache = AValue; }
  int MaxCacheItems() const { return FMaxCacheItems; }
  void SetMaxCacheItems(int AValue) { FMaxCacheItems = AValue; }

  TzefSQLGroupedStore *Store() const;
  QString DisplayName() const { return FName; }

  void AddDesignerListner(IzefSQLItemDesignerListener *AListener) { FListener = AListener; }
  void RemoveDesignerListner() { FListener = nullptr; }

  void Assign(const TzefSQLItem &ASource);

private:
  friend class TzefCategories;
  void changed();

  TzefSQLItems *FCollection;
  int FCategory = 0;
  QString FName;
  QString FSQL;
  QString FLastModifier;
  bool FEnableCache = false;
  int FMaxCacheItems = 0;
  IzefSQLItemDesignerListener *FListener = nullptr;
};

// The store's items, in collection order.
class TzefSQLItems
{
public:
  explicit TzefSQLItems(TzefSQLGroupedStore *AOwner) : FOwner(AOwner) {}

  TzefSQLItem *Add();
  void Delete(int AIndex);
  void Clear() { FItems.clear(); }
  int Count() const { return int(FItems.size()); }
  TzefSQLItem *Items(int AIndex) const;
  TzefSQLGroupedStore *Owner() const { return FOwner; }

private:
  TzefSQLGroupedStore *FOwner;
  std::vector<std::unique_ptr<TzefSQLItem>> FItems;
};

// The category names; the index of a name is the category number stored in items.
// Names are compared ignoring case and must be unique.
class TzefCategories
{
public:
  explicit TzefCategories(TzefSQLGroupedStore *AOwner) : FOwner(AOwner) {}

  // Appends a new name and gives its index; a name already present shows the message
  // "Categories must be individual" and gives -1.
  int Add(const QString &S);
  // Copies the list; a name that occurs twice raises "Categories must be individual!"
  // and changes nothing.
  void Assign(const QStringList &Source);
  // Moves a category and renumbers the items of every category in between.
  void Move(int CurIndex, int NewIndex);
  int IndexOf(const QString &S) const;
  int Count() const { return int(FNames.size()); }
  const QString &operator[](int AIndex) const { return FNames.at(AIndex); }
  const QStringList &Strings() const { return FNames; }
  void Clear() { FNames.clear(); }
  TzefSQLGroupedStore *Owner() const { return FOwner; }

private:
  TzefSQLGroupedStore *FOwner;
  QStringList FNames;
};

// The program's ad-hoc statements as named items grouped in categories, addressed as
// "Category\name", run through the database controller with parallel arrays of
// parameter names and values to which the shared parameters the text uses are added.
// Values reach the statements only as parameters.
class TzefSQLGroupedStore : public IZefParamChange
{
public:
  using Transaction = IzefSQLStoreExecutor::Transaction;
  using TransactionEnd = IzefSQLStoreExecutor::TransactionEnd;
  using MessageHandler = std::function<void(const QString &)>;
  using ExecutorProvider = std::function<IzefSQLStoreExecutor *()>;

  TzefSQLGroupedStore();
  ~TzefSQLGroupedStore() override;
  TzefSQLGroupedStore(const TzefSQLGroupedStore &) = delete;
  TzefSQLGroupedStore &operator=(const TzefSQLGroupedStore &) = delete;

  // Where the store's notices to the user go (duplicate names and categories). The
  // application binds it to its message dialog; by default they go to the Qt log.
  static void SetMessageHandler(MessageHandler AHandler);
  static void ShowMessage(const QString &AText);
  // Supplies the main controller when a store has none of its own.
  static void SetMainExecutorProvider(ExecutorProvider AProvider);

  TzefCategories &Categories() { return FCategories; }
  const TzefCategories &Categories() const { return FCategories; }
  void SetCategories(const QStringList &AValue) { FCategories.Assign(AValue); }
  TzefSQLItems &SQLitems() { return FSQLitems; }
  const TzefSQLItems &SQLitems() const { return FSQLitems; }

  TzefSQLCommonParams *CommonParams() const { return FCommonParams; }
  void SetCommonParams(TzefSQLCommonParams *AValue);
  // The stored controller or, when none is stored, the main one (may be nullptr).
  IzefSQLStoreExecutor *DatabaseController() const;
  void SetDatabaseController(IzefSQLStoreExecutor *AValue) { FDatabaseController = AValue; }
  Transaction DefaultTransaction() const { return FDefaultTransaction.data(); }
  void SetDefaultTransaction(Transaction AValue) { FDefaultTransaction = AValue; }

  // Copies the shared parameters, the default transaction, the resolved controller, the
  // categories and the items.
  void Assign(const TzefSQLGroupedStore &ASource);

  // While loading, item categories are taken as they come and LastModifier is kept.
  void BeginLoad() { ++FLoadCount; }
  void EndLoad() { FLoadCount = FLoadCount > 0 ? FLoadCount - 1 : 0; }
  bool Loading() const { return FLoadCount > 0; }

  // Text and item lookup. "Category\name" addresses an item of that category; a bare
  // name one of ACategory (below 0: "Default").
  QString GetSQL(const QString &AName, int ACategory = -1) const;
  QString GetSQL(const QString &AName, const QString &ACategoryName) const;
  TzefSQLItem *GetSQLItem(const QString &AName, int ACategory = -1) const;
  QList<TzefSQLItem *> GetItemsAtCategory(int AIndex) const;
  void GetExecData(const QString &ASQL, Transaction ATransaction, bool ADirect, QString &OutputSQL,
                   Transaction &OutputTransaction) const;
  // The arrays that reach the controller: the shared parameters the text uses and the
  // call does not give, then the call's own.
  void SetParameters(const QString &ASQL, const QStringList &AParamNames, const QList<Variant> &AParamValues,
                     QStringList &OParamNames, QList<Variant> &OParamValues) const;

  // Running statements. ASQL is an item address or, with ADirect, the SQL text itself.
  int ExecSQL(const QString &ASQL, bool ADirect, const QStringList &AParamNames,
              const QList<Variant> &AParamValues, bool ACommit);
  int ExecSQL(const QString &ASQL, bool ADirect, const QStringList &AParamNames,
              const QList<Variant> &AParamValues, Transaction ATransaction, bool ACommit);
  int ExecSQL(const QString &ASQL, bool ADirect, bool ACommit);
  int ExecSQL(const QString &ASQL, bool ADirect, Transaction ATransaction, bool ACommit);

  // Open, fully read data sets the caller owns.
  std::unique_ptr<TzefDataSet> ExecSQLResult(const QString &ASQL, bool ADirect, const QStringList &AParamNames,
                                             const QList<Variant> &AParamValues);
  std::unique_ptr<TzefDataSet> ExecSQLResult(const QString &ASQL, bool ADirect, const QStringList &AParamNames,
                                             const QList<Variant> &AParamValues, Transaction ATransaction);
  std::unique_ptr<TzefDataSet> ExecSQLResult(const QString &ASQL, bool ADirect);
  std::unique_ptr<TzefDataSet> ExecSQLResult(const QString &ASQL, bool ADirect, Transaction ATransaction);

  Variant ExecSQLResult(const QString &ASQL, bool ADirect, const QStringList &AResultFieldNames,
                        const QStringList &AParamNames, const QList<Variant> &AParamValues);
  Variant ExecSQLResult(const QString &ASQL, bool ADirect, const QStringList &AResultFieldNames,
                        const QStringList &AParamNames, const QList<Variant> &AParamValues,
                        Transaction ATransaction, bool ACommit);
  Variant ExecSQLResult(const QString &ASQL, bool ADirect, const QStringList &AResultFieldNames);
  Variant ExecSQLResult(const QString &ASQL, bool ADirect, const QStringList &AResultFieldNames,
                        Transaction ATransaction, bool ACommit);

  // Row mapping in the controller's default transaction: T is Variant or a scalar (the
  // column AFieldName of the first row; an empty name lets a Variant take the controller's
  // choice), a record listing its fields (first row), a std::vector of either (every row),
  // or a data set pointer (rows appended). True when a row came back.
  template <class T>
  bool ExecSQLResult(const QString &ASQL, bool ADirect, const QString &AFieldName, const QStringList &AParamNames,
                     const QList<Variant> &AParamValues, T &AResult)
  {
    if constexpr (std::is_same_v<T, Variant>) {
      return execFirst(ASQL, ADirect, AFieldName, AParamNames, AParamValues, AResult);
    } else {
      CheckResultTarget(AFieldName, AResult);
      std::unique_ptr<TzefDataSet> ds = openInDefault(ASQL, ADirect, AParamNames, AParamValues);
      return MapResultRows(*ds, AFieldName, AResult);
    }
  }
  template <class T>
  bool ExecSQLResult(const QString &ASQL, bool ADirect, const QStringList &AParamNames,
                     const QList<Variant> &AParamValues, T &AResult)
  {
    return ExecSQLResult<T>(ASQL, ADirect, QString(), AParamNames, AParamValues, AResult);
  }

  void StartDefaultTransaction();
  void CommitDefaultTransaction();
  void RollbackDefaultTransaction();

  // Files: one folder per category, one "<name>.sql" per item (UTF-8).
  void ExportToDirectory(const QString &ADir) const;
  // Replaces the whole content with the .sql files under ADir; a file's category is the
  // name of the folder that holds it.
  void ImportFromDirectory(const QString &ADir);
  // The statements built into the program from db/sql/<Category>/<name>.sql.
  void LoadBuiltInStatements(const QString &ARoot = QStringLiteral(":/sql"));

  void ParamsChanged(TzefSQLCommonParams *ASender) override;
  void ParamsDestroyed(TzefSQLCommonParams *ASender) override;

private:
  TzefSQLItem *findItem(const QString &AName, int ACategory) const;
  IzefSQLStoreExecutor *requireController() const;
  bool execFirst(const QString &ASQL, bool ADirect, const QString &AFieldName, const QStringList &AParamNames,
                 const QList<Variant> &AParamValues, Variant &AResult);
  void importFolder(const QString &AFolder);
  // The mapping calls run in the controller's own default transaction, never the store's.
  std::unique_ptr<TzefDataSet> openInDefault(const QString &ASQL, bool ADirect, const QStringList &AParamNames,
                                             const QList<Variant> &AParamValues);

  TzefCategories FCategories{this};
  TzefSQLItems FSQLitems{this};
  TzefSQLCommonParams *FCommonParams = nullptr;
  IzefSQLStoreExecutor *FDatabaseController = nullptr;
  QPointer<QObject> FDefaultTransaction; // forgets a transaction that is destroyed
  int FLoadCount = 0;
};

} // namespace zef
