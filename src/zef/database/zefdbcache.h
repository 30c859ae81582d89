#pragma once

#include "zef/common/rtti.h"
#include "zef/common/variant.h"
#include "zefdbrefreshmanager.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace zef {

class TzefDatabaseController;
class TzefTimer;

// ---- attributes of record classes (on fields) and of cache classes (on the type) ----

class ColumnAttribute : public TCustomAttribute
{
public:
  explicit ColumnAttribute(QString AName) : FName(std::move(AName)) {}
  const QString &Name() const { return FName; }

private:
  QString FName;
};
class PrimaryKeyAttribute : public TCustomAttribute {};
class CacheKeyAttribute : public TCustomAttribute {};

class QuerySQLAttribute : public TCustomAttribute
{
public:
  QuerySQLAttribute(QString ASelectPart, QString AWherePart)
    : FSelectPart(std::move(ASelectPart)), FWherePart(std::move(AWherePart)) {}
  const QString &SelectPart() const { return FSelectPart; }
  const QString &WherePart() const { return FWherePart; }

private:
  QString FSelectPart, FWherePart;
};

class AlertNamesAttribute : public TCustomAttribute
{
public:
  explicit AlertNamesAttribute(QString ANames) : FNames(std::move(ANames)) {}
  const QString &Names() const { return FNames; }

private:
  QString FNames;
};

class CacheLimitAttribute : public TCustomAttribute
{
public:
  explicit CacheLimitAttribute(std::int32_t AMaxCacheCount) : FMaxCacheCount(AMaxCacheCount) {}
  std::int32_t MaxCacheCount() const { return FMaxCacheCount; }

private:
  std::int32_t FMaxCacheCount;
};

class CacheInactiveClearTimeAttribute : public TCustomAttribute
{
public:
  explicit CacheInactiveClearTimeAttribute(std::int32_t AClearTime) : FClearTime(AClearTime) {}
  std::int32_t ClearTime() const { return FClearTime; } // seconds

private:
  std::int32_t FClearTime;
};

// ---- lookup parameters ----

struct TzefParam
{
  QString Name; // a property name of the record class
  Variant Value;
};

class TzefParamList
{
public:
  TzefParamList &DefineParam(const QString &AName, const Variant &AValue)
  {
    FItems.push_back(TzefParam{AName, AValue});
    return *this;
  }
  const std::vector<TzefParam> &Items() const { return FItems; }
  int Count() const { return int(FItems.size()); }

private:
  std::vector<TzefParam> FItems;
};
using TzefParamListPtr = std::unique_ptr<TzefParamList>;

struct TFieldMap
{
  QString FieldName;               // column
  const TRttiField *RttiProperty;  // field of the record class
};

// The record cache, without the record type: everything works on the record class's
// reflected fields. TzefDBCache<T> adds the typed lookups.
//
// A cache listens to the change events named by its class's AlertNames and empties
// itself when one arrives; it is used from the user-interface thread only.
class TzefDBCacheBase : public TObject, public IzefDBRefreshListener
{
public:
  // ARecordClass: the reflected record class; ACacheClass: the reflected cache class that
  // carries the class attributes; AManager: the hub (none: the process's hub).
  TzefDBCacheBase(const TTypeInfo *ARecordClass, const TTypeInfo *ACacheClass, TzefDBRefreshManager *AManager = nullptr);
  ~TzefDBCacheBase() override;
  TzefDBCacheBase(const TzefDBCacheBase &) = delete;
  TzefDBCacheBase &operator=(const TzefDBCacheBase &) = delete;

  TzefDatabaseController *Controller() const;
  int CahceCount() const { return int(FCache.size()); }
  bool ClearTimerIsActive() const;
  void Clear();

  // The statement and settings read from the attributes (for callers and diagnostics).
  const QString &SQL() const { return FSQL; }
  int MaxCacheCount() const { return FMaxCacheCount; }
  const QStringList &KeyMap() const { return FKeyMap; }
  const QStringList &CacheKeyMap() const { return FCacheKeyMap; }
  const QStringList &RegisteredNames() const { return FRegisteredNames; }
  const TzefTimer *Timer() const { return FTimer.get(); }

  // The lookup key: "Name:value" of each parameter in the order given, joined with "|".
  static QString LookupKey(const TzefParamList &AParams);

  void RefreshListenerEvent() override { Clear(); }

  static TzefParamListPtr DefineParam(const QString &AName, const Variant &AValue)
  {
    auto l = std::make_unique<TzefParamList>();
    l->DefineParam(AName, AValue);
    return l;
  }

protected:
  virtual TzefDatabaseController *DoGetController() const { return nullptr; }
  virtual void DoCleared() {}
  virtual void DoCached() {}
  virtual void DoClearTimerChanged() {}

  // A copy of the cached or newly read object, or none.
  std::unique_ptr<TObject> WhereObject(TzefParamListPtr AParams);
  // A copy of an object of the record class (field by field, object fields deep).
  std::unique_ptr<TObject> CopyObject(const TObject &ASource) const;

private:
  void SetTimerEnabled(bool AValue);
  std::unique_ptr<TObject> NewRecord() const;
  void FillRecord(TObject &ARecord, const class TzefDataSet &ADataSet) const;

  const TTypeInfo *FRecordClass;
  TzefDBRefreshManager *FManager;
  bool FUsesProcessHub;
  QHash<QString, TFieldMap> FColumnMap;
  QStringList FKeyMap, FCacheKeyMap;
  QHash<QString, std::shared_ptr<TObject>> FCache;
  QString FSQL;
  QString FAlerterNames;
  QStringList FRegisteredNames;
  int FMaxCacheCount = 0;
  std::unique_ptr<TzefTimer> FTimer;
};

template <class T>
class TzefDBCache : public TzefDBCacheBase
{
public:
  explicit TzefDBCache(const TTypeInfo *ACacheClass, TzefDBRefreshManager *AManager = nullptr)
    : TzefDBCacheBase(T::StaticTypeInfo(), ACacheClass, AManager) {}

  // The object for the parameters, or none; the caller owns it.
  std::unique_ptr<T> Where(TzefParamListPtr AParams)
  {
    std::unique_ptr<TObject> o = WhereObject(std::move(AParams));
    return std::unique_ptr<T>(static_cast<T *>(o.release()));
  }
};

} // namespace zef
