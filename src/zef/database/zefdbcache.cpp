/*
 * Keeps records read from the database in memory, keyed by the parameters that found them. The
 * constructor derives the setup from attributes: the column map from the record class, and the
 * SQL, refresh events, size limit and clear time from the cache class. WhereObject answers from
 * FCache or runs the query, fills a record through FillRecord and stores a copy. Clear empties the
 * cache when the timer fires. Callers get their own copies, so changing a result's values does not
 * touch the cache.
 */
#include "zefdbcache.h"

#include "zef/common/nullable.h"
#include "zef/common/rttihelper.h"
#include "zef/common/zeftimer.h"
#include "zefdatabasecontroller.h"
#include "zefdataset.h"

namespace zef {

namespace {

template <class A>
const A *FirstAttribute(const TAttributeList &AList)
{
  const auto all = AttributesOf<A>(AList);
  return all.empty() ? nullptr : all.front();
}

// Goes through the type's own New, Assign and Delete, so a field that manages memory is reset by
// assignment instead of being overwritten byte by byte.
void AssignZero(const TTypeInfo *AType, void *AAddress)
{
  void *zero = AType->New(nullptr);
  AType->Assign(AAddress, zero);
  AType->Delete(zero);
}

// A column value into a field of the given type (a non-null value).
void StoreValue(const TTypeInfo *AType, void *AAddress, const Variant &AValue, const QString &AColumn)
{
  if (AType == TypeInfo<Variant>()) {
    *static_cast<Variant *>(AAddress) = AValue;
    return;
  }
  if (AType == TypeInfo<bool>()) {
    *static_cast<bool *>(AAddress) = AValue.AsBoolean();
    return;
  }
  if (AType == TypeInfo<Currency>()) {
    *static_cast<Currency *>(AAddress) = AValue.AsCurrency();
    return;
  }
  if (AType->IsText() && AType->SetText && AType->Kind != TTypeKind::tkChar && AType->Kind != TTypeKind::tkWChar) {
    AType->SetText(AAddress, AValue.AsString());
    return;
  }
  if ((AType->Kind == TTypeKind::tkInteger || AType->Kind == TTypeKind::tkInt64) && AType->SetOrd) {
    AType->SetOrd(AAddress, AValue.AsInt64());
    return;
  }
  // Single characters and other remaining types take the general conversion. It fills a temporary,
  // so a failure raises before the field is touched.
  TValue converted;
  if (!TryConvertValue(TzefRTTI::ValueFromVariant(AValue), AType, converted) || converted.IsEmpty())
    ZEF_RAISE(EZEFException, QStringLiteral("Column %1 cannot be converted to %2").arg(AColumn, AType->Name));
  AType->Assign(AAddress, converted.GetReferenceToRawData());
}

std::unique_ptr<TObject> NewInstance(const TTypeInfo *AClass)
{
  const TRttiMethod *ctor = nullptr;
  if (!TryGetDefaultConstructor(AClass, ctor) || !ctor)
    ZEF_RAISE(EZEFException, QStringLiteral("%1 has no parameterless constructor").arg(AClass->Name));
  std::unique_ptr<TObject> o = ctor->Invoke({});
  if (!o)
    ZEF_RAISE(EZEFException, QStringLiteral("%1 could not be created").arg(AClass->Name));
  return o;
}

// Both objects must have the same class, because field addresses found through the source's type
// info are applied to the target. Values are copied, references are shared, and owned objects are
// copied deeply by recursion.
void CopyFields(const TObject &ASource, TObject &ATarget)
{
  if (ASource.ClassInfo() != ATarget.ClassInfo())
    ZEF_RAISE(EZEFException, QStringLiteral("Objects of different classes cannot be copied (%1, %2)")
                               .arg(ASource.ClassName(), ATarget.ClassName()));
  const void *src = static_cast<const void *>(&ASource);
  void *dst = static_cast<void *>(&ATarget);
  for (const TRttiField *f : ASource.ClassInfo()->AllFields()) {
    switch (f->Slot) {
    case TRttiField::TSlot::Value:
      f->FieldType->Assign(f->Address(dst), f->Address(const_cast<void *>(src)));
      break;
    case TRttiField::TSlot::ObjectReference:
      f->SetReference(dst, f->GetObject(src));
      break;
    case TRttiField::TSlot::OwnedObject: {
      const TObject *from = f->GetObject(src);
      if (!from)
        break; // an empty source leaves the target as it is
      // An owned object already there, for instance one made by the constructor, is filled in
      // place; its class must match too, or the recursive call raises.
      TObject *to = f->GetObject(dst);
      if (!to) {
        std::unique_ptr<TObject> fresh = NewInstance(from->ClassInfo());
        to = fresh.get();
        f->Adopt(dst, fresh);
      }
      CopyFields(*from, *to);
      break;
    }
    }
  }
}

} // namespace

TzefDBCacheBase::TzefDBCacheBase(const TTypeInfo *ARecordClass, const TTypeInfo *ACacheClass,
                                 TzefDBRefreshManager *AManager)
  : FRecordClass(ARecordClass), FManager(AManager), FUsesProcessHub(AManager == nullptr)
{
  if (!FRecordClass || !FRecordClass->Struct)
    ZEF_RAISE(EZEFException, QStringLiteral("The record class of a cache must be reflected"));
  for (const TRttiField *f : FRecordClass->AllFields()) {
    if (FirstAttribute<PrimaryKeyAttribute>(f->Attributes))
      FKeyMap << f->Name;
    if (FirstAttribute<CacheKeyAttribute>(f->Attributes))
      FCacheKeyMap << f->Name;
    if (const auto *c = FirstAttribute<ColumnAttribute>(f->Attributes)) {
      // FillRecord writes straight to the field's address, so a column needs a value slot.
      if (f->Slot != TRttiField::TSlot::Value)
        ZEF_RAISE(EZEFException, QStringLiteral("Column %1 is not a value field of %2").arg(c->Name(), FRecordClass->Name));
      FColumnMap.insert(f->Name, TFieldMap{c->Name(), f});
    }
  }
  const TAttributeList noAttributes;
  const TAttributeList &classAttributes =
    ACacheClass && ACacheClass->Struct ? ACacheClass->Struct->Attributes : noAttributes;

  if (const auto *q = FirstAttribute<QuerySQLAttribute>(classAttributes)) {
    FSQL = q->SelectPart();
    if (!q->WherePart().isEmpty())
      FSQL += QStringLiteral("\r\nwhere ") + q->WherePart();
  }
  if (const auto *a = FirstAttribute<AlertNamesAttribute>(classAttributes)) {
    // Without any hub the alert names are ignored. The one found is kept in FManager, and the
    // names in FRegisteredNames, so the destructor can undo the same registrations.
    if (TzefDBRefreshManager *m = FManager ? FManager : RefreshManager(false)) {
      FManager = m;
      FAlerterNames = a->Names();
      for (const QString &piece : FAlerterNames.split(u';')) {
        const QString name = piece.trimmed();
        if (name.isEmpty())
          continue;
        m->RegisterEvent(name, static_cast<IzefDBRefreshListener *>(this));
        FRegisteredNames << name;
      }
    }
  }
  // Zero or less means no limit, as WhereObject tests for 0.
  if (const auto *l = FirstAttribute<CacheLimitAttribute>(classAttributes))
    FMaxCacheCount = std::max(0, l->MaxCacheCount());
  if (const auto *t = FirstAttribute<CacheInactiveClearTimeAttribute>(classAttributes)) {
    FTimer = std::make_unique<TzefTimer>();
    FTimer->SetEnabled(false);
    // ClearTime is in seconds: 30 gives 30000 ms. The timer stays off until the first lookup.
    FTimer->SetInterval(std::uint32_t(std::max(0, t->ClearTime())) * 1000u);
    FTimer->SetOnTimer([this](QObject *) { Clear(); });
  }
}

TzefDBCacheBase::~TzefDBCacheBase()
{
  // The hub must outlive the caches registered with it; the process's hub is checked.
  TzefDBRefreshManager *m = FUsesProcessHub ? (RefreshManager(false) == FManager ? FManager : nullptr) : FManager;
  // If the process's hub has gone or been replaced since, m is null and no call is made on the old
  // one.
  if (m)
    for (const QString &name : std::as_const(FRegisteredNames))
      m->UnRegisterEvent(name, static_cast<IzefDBRefreshListener *>(this));
  // Stopped before the records go, as the callback captures this and would call Clear on an object
  // being destroyed.
  if (FTimer) {
    FTimer->SetEnabled(false);
    FTimer.reset();
  }
  FCache.clear();
}

TzefDatabaseController *TzefDBCacheBase::Controller() const
{
  TzefDatabaseController *c = DoGetController();
  return c ? c : TZefDBControllers::Instance().MainController();
}

bool TzefDBCacheBase::ClearTimerIsActive() const { return FTimer && FTimer->Enabled(); }

void TzefDBCacheBase::SetTimerEnabled(bool AValue)
{
  if (!FTimer)
    return;
  FTimer->SetEnabled(AValue);
  DoClearTimerChanged();
}

void TzefDBCacheBase::Clear()
{
  // Stays off until the next WhereObject starts it again, since an empty cache needs no clearing.
  SetTimerEnabled(false);
  if (FCache.isEmpty())
    return;
  FCache.clear();
  DoCleared();
}

// ID 5 and LANG hu give "ID:5|LANG:hu". The order of the parameters is part of the key, so the
// same pair in the other order is a separate entry.
QString TzefDBCacheBase::LookupKey(const TzefParamList &AParams)
{
  QStringList parts;
  for (const TzefParam &p : AParams.Items())
    parts << p.Name + u':' + p.Value.AsString();
  return parts.join(u'|');
}

std::unique_ptr<TObject> TzefDBCacheBase::NewRecord() const { return NewInstance(FRecordClass); }

std::unique_ptr<TObject> TzefDBCacheBase::CopyObject(const TObject &ASource) const
{
  std::unique_ptr<TObject> copy = NewInstance(ASource.ClassInfo());
  CopyFields(ASource, *copy);
  return copy;
}

void TzefDBCacheBase::FillRecord(TObject &ARecord, const TzefDataSet &ADataSet) const
{
  void *instance = static_cast<void *>(&ARecord);
  for (auto it = FColumnMap.cbegin(); it != FColumnMap.cend(); ++it) {
    const TRttiField *f = it->RttiProperty;
    const Variant &v = ADataSet.FieldByName(it->FieldName).Value();
    void *address = f->Address(instance);
    const bool isNull = v.IsNull() || v.IsEmpty();
    // A nullable field is written in two parts: the value, then the marker string, "I" for set and
    // empty for null. Positions 0 and 1 depend on the declaration order in the nullable type. On
    // null the value part is left as it was.
    if (IsNullableTypeInfo(f->FieldType)) {
      const auto &nf = f->FieldType->Struct->Fields; // FValue, FInitValue, ...
      if (isNull) {
        *static_cast<QString *>(nf.at(1).Address(address)) = QString();
        continue;
      }
      StoreValue(nf.at(0).FieldType, nf.at(0).Address(address), v, it->FieldName);
      *static_cast<QString *>(nf.at(1).Address(address)) = QStringLiteral("I");
    } else if (isNull) {
      AssignZero(f->FieldType, address);
    } else {
      StoreValue(f->FieldType, address, v, it->FieldName);
    }
  }
}

// Returns null when no row matches; that outcome is not cached, so the same lookup queries again.
std::unique_ptr<TObject> TzefDBCacheBase::WhereObject(TzefParamListPtr AParams)
{
  SetTimerEnabled(false);
  // Restarted on every way out, so the timer runs out ClearTime after the last lookup.
  struct TRestart
  {
    TzefDBCacheBase *C;
    ~TRestart() { C->SetTimerEnabled(true); }
  } restart{this};

  if (!AParams)
    AParams = std::make_unique<TzefParamList>();
  const QString key = LookupKey(*AParams);
  if (auto it = FCache.constFind(key); it != FCache.constEnd())
    return CopyObject(**it);

  QStringList names;
  QList<Variant> values;
  for (const TzefParam &p : AParams->Items()) {
    // Parameters carry field names of the record class; the query gets the column names they map
    // to.
    auto m = FColumnMap.constFind(p.Name);
    if (m == FColumnMap.constEnd())
      ZEF_RAISE(EZEFException, QStringLiteral("Paraméter %1 not found in %2 class!").arg(p.Name, FRecordClass->Name));
    names << m->FieldName;
    values << p.Value;
  }
  TzefDatabaseController *c = Controller();
  if (!c)
    ZEF_RAISE(EZEFException, QStringLiteral("No database controller for the cache of %1").arg(FRecordClass->Name));
  TzefDataSetPtr ds;
  {
    // SilentSQLMode belongs to the controller, not to the cache, so its former value is put back
    // on success and on a throw.
    const bool old = c->SilentSQLMode;
    c->SilentSQLMode = true;
    try {
      ds = c->ExecSQLResult(FSQL, names, values);
    } catch (...) {
      c->SilentSQLMode = old;
      throw;
    }
    c->SilentSQLMode = old;
  }
  if (!ds || ds->IsEmpty())
    return nullptr;
  // Further rows of the result are ignored.
  ds->First();
  std::unique_ptr<TObject> record = NewRecord();
  FillRecord(*record, *ds);
  // A full cache drops nothing: with a limit of 100, the 101st record is returned but not stored,
  // until Clear makes room.
  if (FMaxCacheCount == 0 || FCache.size() < FMaxCacheCount) {
    FCache.insert(key, std::shared_ptr<TObject>(CopyObject(*record)));
    DoCached();
  }
  return record;
}

} // namespace zef
