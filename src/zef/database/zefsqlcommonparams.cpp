/*
 * Keeps named SQL parameter values in sets that can hang below one another, and tells listeners
 * when a value or condition state changes. A change made through a parameter's setter climbs from
 * parameter to collection to owning set, whose NotifyChange calls the registered listeners; a
 * chained set is itself a listener of its master and passes the news down. Sets and listeners hold
 * plain pointers to each other, so both sides are recorded and erased together. Lookups start at
 * the set's own parameters and go on to the master's.
 */
#include "zefsqlcommonparams.h"

#include "sqltextutils.h"
#include "zef/common/zefexception.h"

#include <algorithm>

namespace zef {

// ---- TzefSQLParam ----------------------------------------------------------------------

void TzefSQLParam::SetValue(const Variant &AValue)
{
  bool same = false;
  try {
    same = Variant::SameValue(FValue, AValue);
  } catch (const Exception &) {
    same = false; // values that cannot be compared are different
  }
  if (same)
    return;
  FValue = AValue;
  if (FCollection && FCollection->Owner())
    FCollection->Owner()->NotifyChange();
}

void TzefSQLParam::SetConditionActive(bool AValue)
{
  if (FConditionActive == AValue)
    return;
  FConditionActive = AValue;
  if (FCollection && FCollection->Owner())
    FCollection->Owner()->NotifyChange();
}

// The name is written first, so listeners told by SetValue already see it. The two condition flags
// stay as they were.
void TzefSQLParam::Assign(const TzefSQLParam &ASource)
{
  FName = ASource.FName;
  SetValue(ASource.FValue);
}

// ---- TzefSQLParams ---------------------------------------------------------------------

TzefSQLParam *TzefSQLParams::Add()
{
  // Each parameter lives in its own heap block, so pointers handed out stay valid while the vector
  // grows, until Delete or Clear destroys the parameter.
  FItems.push_back(std::make_unique<TzefSQLParam>(this));
  return FItems.back().get();
}

TzefSQLParam *TzefSQLParams::Add(const QString &AName, const Variant &AValue, bool AControlCondtion,
                                 bool AConditionActive)
{
  TzefSQLParam *p = Add();
  // Filled quietly: a new parameter is not a change of an existing value.
  p->FName = AName;
  p->FValue = AValue;
  p->FConditionActive = AConditionActive;
  p->FControlCondtion = AControlCondtion;
  return p;
}

void TzefSQLParams::Delete(int AIndex)
{
  if (AIndex < 0 || AIndex >= Count())
    ZEF_RAISE(EArgumentOutOfRangeException, QStringLiteral("Parameter index %1 out of range").arg(AIndex));
  FItems.erase(FItems.begin() + AIndex);
}

TzefSQLParam *TzefSQLParams::Items(int AIndex) const
{
  if (AIndex < 0 || AIndex >= Count())
    ZEF_RAISE(EArgumentOutOfRangeException, QStringLiteral("Parameter index %1 out of range").arg(AIndex));
  return FItems[size_t(AIndex)].get();
}

TzefSQLParam *TzefSQLParams::GetitemByname(const QString &AName) const
{
  for (const auto &p : FItems)
    if (sqltext::SameText(p->Name(), AName))
      return p.get();
  return nullptr;
}

// ---- IZefParamChange -------------------------------------------------------------------

IZefParamChange::~IZefParamChange()
{
  // Only the base is left here: take this listener off every set before one can call it.
  const std::vector<TzefSQLCommonParams *> sets = FListenedSets;
  // The loop needs the copy because RemoveNotifyObject erases from FListenedSets.
  for (TzefSQLCommonParams *s : sets)
    s->RemoveNotifyObject(this);
}

// ---- TzefSQLCommonParams ---------------------------------------------------------------

TzefSQLCommonParams::TzefSQLCommonParams() = default;

TzefSQLCommonParams::~TzefSQLCommonParams()
{
  if (FMasterParams)
    FMasterParams->RemoveNotifyObject(this);
  FMasterParams = nullptr;
  const std::vector<IZefParamChange *> objects = FNotifyObjects;
  for (IZefParamChange *o : objects) {
    // A listener that an earlier one destroyed has left the list already.
    const auto it = std::find(FNotifyObjects.begin(), FNotifyObjects.end(), o);
    if (it == FNotifyObjects.end())
      continue;
    // Both links are cut before the call, so a listener that unregisters or deletes itself in
    // ParamsDestroyed no longer reaches into this set.
    FNotifyObjects.erase(it);
    std::erase(o->FListenedSets, this);
    o->ParamsDestroyed(this);
  }
  FNotifyObjects.clear();
}

void TzefSQLCommonParams::SetMasterParams(TzefSQLCommonParams *AValue)
{
  if (AValue == FMasterParams)
    return;
  // The walk starts at AValue itself, so a set cannot be its own master either. It runs before
  // anything is altered: on an exception the old master stays registered.
  for (const TzefSQLCommonParams *p = AValue; p; p = p->FMasterParams)
    if (p == this)
      ZEF_RAISE(EZEFException, QStringLiteral("Circular master parameter chain"));
  if (FMasterParams)
    FMasterParams->RemoveNotifyObject(this);
  FMasterParams = AValue;
  if (FMasterParams)
    FMasterParams->AddNotifyObject(this);
}

int TzefSQLCommonParams::ParamCount() const
{
  // A master's parameter hidden by an own one of the same name is still counted, so walking by
  // index can meet a name twice.
  return FParameters.Count() + (FMasterParams ? FMasterParams->ParamCount() : 0);
}

TzefSQLParam *TzefSQLCommonParams::GetParam(int AIndex) const
{
  if (AIndex < 0)
    ZEF_RAISE(EArgumentOutOfRangeException, QStringLiteral("Parameter index %1 out of range").arg(AIndex));
  if (AIndex < FParameters.Count())
    return FParameters.Items(AIndex);
  if (!FMasterParams)
    ZEF_RAISE(EArgumentOutOfRangeException, QStringLiteral("Parameter index %1 out of range").arg(AIndex));
  // With 3 own parameters, index 4 is the master's index 1.
  return FMasterParams->GetParam(AIndex - FParameters.Count());
}

TzefSQLParam *TzefSQLCommonParams::GetitemByname(const QString &AName) const
{
  for (const TzefSQLCommonParams *s = this; s; s = s->FMasterParams)
    if (TzefSQLParam *p = s->FParameters.GetitemByname(AName))
      return p;
  return nullptr;
}

Variant TzefSQLCommonParams::GetParamValue(const QString &AName)
{
  // Only this set's handler is asked, not a master's. When it returns false, whatever it put into
  // v is dropped.
  if (FOnGetParamValue) {
    Variant v;
    if (FOnGetParamValue(this, AName, v))
      return v;
  }
  const TzefSQLParam *p = GetitemByname(AName);
  if (!p)
    ZEF_RAISE(EZEFException, QStringLiteral("Common parameter %1 not found").arg(AName));
  return p->Value();
}

void TzefSQLCommonParams::AddNotifyObject(IZefParamChange *AObject)
{
  // Null and repeated registrations are ignored, so a listener is called once per change.
  if (AObject && std::find(FNotifyObjects.begin(), FNotifyObjects.end(), AObject) == FNotifyObjects.end()) {
    FNotifyObjects.push_back(AObject);
    AObject->FListenedSets.push_back(this);
  }
}

void TzefSQLCommonParams::RemoveNotifyObject(IZefParamChange *AObject)
{
  const auto it = std::find(FNotifyObjects.begin(), FNotifyObjects.end(), AObject);
  if (it != FNotifyObjects.end()) {
    FNotifyObjects.erase(it);
    std::erase(AObject->FListenedSets, this);
  }
}

void TzefSQLCommonParams::EndChange()
{
  // Batches nest: after two BeginChange calls the first EndChange only counts down to 1 and the
  // second notifies. A surplus EndChange leaves the counter at 0.
  if (FChangeCount > 0)
    --FChangeCount;
  if (FChangeCount == 0 && FChangePending) {
    FChangePending = false;
    NotifyChange();
  }
}

void TzefSQLCommonParams::NotifyChange()
{
  if (FChangeCount > 0) {
    FChangePending = true;
    return;
  }
  // A listener may unregister itself while being told; walk a copy and skip the gone.
  const std::vector<IZefParamChange *> objects = FNotifyObjects;
  // A listener destroyed during the walk has left FNotifyObjects through its destructor, so its
  // stale pointer is only compared, not called.
  for (IZefParamChange *o : objects)
    if (std::find(FNotifyObjects.begin(), FNotifyObjects.end(), o) != FNotifyObjects.end())
      o->ParamsChanged(this);
}

void TzefSQLCommonParams::ParamsChanged(TzefSQLCommonParams *)
{
  // Listeners below get this set as the sender, and a batch open here holds the master's change
  // back too.
  NotifyChange();
}

void TzefSQLCommonParams::ParamsDestroyed(TzefSQLCommonParams *ASender)
{
  if (ASender == FMasterParams)
    FMasterParams = nullptr;
}

} // namespace zef
