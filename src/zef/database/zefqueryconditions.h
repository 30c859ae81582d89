#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace zef {

class TzefSQLCommonParams;
class TzefQueryConditions;

// The state of the component that owns a condition list; work is skipped while it is
// designed.
struct TzefComponentState
{
  bool Designing = false;
  bool Loading = false;
};

// Implemented by the query that owns a condition list: it receives the joined text.
class IZefConditionChangeQuery
{
public:
  virtual ~IZefConditionChangeQuery() = default;
  virtual void SetConditionSQL(const QString &ASQL) = 0;
  virtual TzefComponentState GetComponentState() const { return {}; }
};

// A named WHERE fragment of a query that can be switched on and off.
class TzefQueryCondition
{
public:
  explicit TzefQueryCondition(TzefQueryConditions *ACollection) : FCollection(ACollection) {}

  const QString &Name() const { return FName; }
  void SetName(const QString &AValue) { FName = AValue; }
  bool Active() const { return FActive; }
  void SetActive(bool AValue);
  const QStringList &SQLPart() const { return FSQLPart; }
  void SetSQLPart(const QStringList &AValue);
  void SetSQLPart(const QString &AText);
  // When true, shared parameters never switch this condition.
  bool DisableAutoControl() const { return FDisableAutoControl; }
  void SetDisableAutoControl(bool AValue) { FDisableAutoControl = AValue; }

  // Copies Active, Name and SQLPart.
  void Assign(const TzefQueryCondition &ASource);

private:
  TzefQueryConditions *FCollection;
  QString FName;
  bool FActive = false;
  QStringList FSQLPart;
  bool FDisableAutoControl = false;
};

// A query's switchable conditions. The active ones, each in parentheses and joined with
// "and" on new lines, become the query's common WHERE text, handed to the owner after
// every change (once at the end of an update).
class TzefQueryConditions
{
public:
  explicit TzefQueryConditions(IZefConditionChangeQuery *AOwner) : FOwner(AOwner) {}
  TzefQueryConditions(const TzefQueryConditions &) = delete;
  TzefQueryConditions &operator=(const TzefQueryConditions &) = delete;

  TzefQueryCondition *Add();
  TzefQueryCondition *Add(const QString &AName, const QString &ASQLPart, bool AActive = false);
  void Delete(int AIndex);
  void Clear();
  int Count() const { return int(FItems.size()); }
  TzefQueryCondition *Items(int AIndex) const;
  TzefQueryCondition *GetItemByName(const QString &AName) const; // ignoring case; nullptr when absent

  // The named condition's state; EZEFException for an unknown name.
  bool GetActive(const QString &AName) const;
  void SetActive(const QString &AName, bool AValue);
  void DisableAll();

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();

  // Conditions named like a shared parameter that controls conditions follow that
  // parameter's ConditionActive, unless their DisableAutoControl is set.
  void ApplyParamControl(const TzefSQLCommonParams &AParams);

  // The last joined text handed to the owner.
  const QString &ConditionSQL() const { return FConditionSQL; }
  void ProcessParts();

private:
  friend class TzefQueryCondition;
  void changed();

  IZefConditionChangeQuery *FOwner;
  std::vector<std::unique_ptr<TzefQueryCondition>> FItems;
  int FUpdateCount = 0;
  QString FConditionSQL;
};

} // namespace zef
