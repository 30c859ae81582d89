#pragma once

#include "zef/common/variant.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace zef {

class TzefSQLCommonParams;
class TzefSQLParams;

// Told when a parameter set changes or goes away. Queries and chained sets implement it.
// A listener knows the sets it is registered with and leaves them when it is destroyed, so
// a set never calls a listener that is gone, whichever of the two goes first.
class IZefParamChange
{
public:
  IZefParamChange() = default;
  // A copy listens to nothing until it is registered itself.
  IZefParamChange(const IZefParamChange &) {}
  IZefParamChange &operator=(const IZefParamChange &) { return *this; }
  virtual ~IZefParamChange();
  // A value or a condition state of ASender (or of a set above it) changed.
  virtual void ParamsChanged(TzefSQLCommonParams *ASender) = 0;
  // ASender is being destroyed: forget it.
  virtual void ParamsDestroyed(TzefSQLCommonParams *ASender) = 0;

private:
  friend class TzefSQLCommonParams;
  std::vector<TzefSQLCommonParams *> FListenedSets;
};

// One shared parameter: a name as used after the colon in SQL texts and its value.
class TzefSQLParam
{
public:
  explicit TzefSQLParam(TzefSQLParams *ACollection) : FCollection(ACollection) {}

  const QString &Name() const { return FName; }
  void SetName(const QString &AValue) { FName = AValue; }
  const Variant &Value() const { return FValue; }
  // Stores and notifies only when the value compares unequal to the stored one.
  void SetValue(const Variant &AValue);
  // The state that conditions controlled by this parameter take.
  bool ConditionActive() const { return FConditionActive; }
  void SetConditionActive(bool AValue);
  // Whether this parameter switches the query conditions that bear its name.
  bool ControlCondtion() const { return FControlCondtion; }
  void SetControlCondtion(bool AValue) { FControlCondtion = AValue; }

  // Copies the name and the value (through the setter).
  void Assign(const TzefSQLParam &ASource);

private:
  friend class TzefSQLParams;
  TzefSQLParams *FCollection;
  QString FName;
  Variant FValue;
  bool FConditionActive = false;
  bool FControlCondtion = false;
};

// The own parameters of one set, in collection order.
class TzefSQLParams
{
public:
  explicit TzefSQLParams(TzefSQLCommonParams *AOwner) : FOwner(AOwner) {}

  TzefSQLParam *Add();
  TzefSQLParam *Add(const QString &AName, const Variant &AValue = Variant(), bool AControlCondtion = false,
                    bool AConditionActive = false);
  void Delete(int AIndex);
  void Clear() { FItems.clear(); }
  int Count() const { return int(FItems.size()); }
  TzefSQLParam *Items(int AIndex) const;
  // This collection only, ignoring case; nullptr when absent.
  TzefSQLParam *GetitemByname(const QString &AName) const;
  TzefSQLCommonParams *Owner() const { return FOwner; }

private:
  TzefSQLCommonParams *FOwner;
  std::vector<std::unique_ptr<TzefSQLParam>> FItems;
};

// A set of shared SQL parameters (current firm, site, user, year ...). A set may hang
// below a master set: its own parameters come first and hide the master's of the same
// name. A change reaches every registered query and chained set synchronously, or once
// after the last EndChange of a batch.
class TzefSQLCommonParams : public IZefParamChange
{
public:
  using TzefOnGetParamValue = std::function<bool(TzefSQLCommonParams *Sender, const QString &AName, Variant &AValue)>;

  TzefSQLCommonParams();
  ~TzefSQLCommonParams() override;
  TzefSQLCommonParams(const TzefSQLCommonParams &) = delete;
  TzefSQLCommonParams &operator=(const TzefSQLCommonParams &) = delete;

  TzefSQLParams &Parameters() { return FParameters; }
  const TzefSQLParams &Parameters() const { return FParameters; }

  TzefSQLCommonParams *MasterParams() const { return FMasterParams; }
  // Re-registers with the new master; EZEFException when the chain would loop.
  void SetMasterParams(TzefSQLCommonParams *AValue);

  const TzefOnGetParamValue &OnGetParamValue() const { return FOnGetParamValue; }
  void SetOnGetParamValue(TzefOnGetParamValue AValue) { FOnGetParamValue = std::move(AValue); }

  // Own parameters, then the master's (recursively).
  int ParamCount() const;
  TzefSQLParam *GetParam(int AIndex) const; // EArgumentOutOfRangeException outside 0..ParamCount-1
  TzefSQLParam *GetitemByname(const QString &AName) const;
  // The handler's value when it supplies one, else the stored value; EZEFException when
  // the name is unknown.
  Variant GetParamValue(const QString &AName);

  void AddNotifyObject(IZefParamChange *AObject);
  void RemoveNotifyObject(IZefParamChange *AObject);
  int NotifyObjectCount() const { return int(FNotifyObjects.size()); }

  void BeginChange() { ++FChangeCount; }
  void EndChange();
  void NotifyChange();

  void ParamsChanged(TzefSQLCommonParams *ASender) override;
  void ParamsDestroyed(TzefSQLCommonParams *ASender) override;

private:
  TzefSQLParams FParameters{this};
  TzefSQLCommonParams *FMasterParams = nullptr;
  TzefOnGetParamValue FOnGetParamValue;
  std::vector<IZefParamChange *> FNotifyObjects;
  int FChangeCount = 0;
  bool FChangePending = false;
};

} // namespace zef
