#pragma once

#include "zefdataset.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace zef {

// The comparison a search applies (stored by position in settings files).
enum class TzefSearchOperator {
  dsoEqual, dsoNotEqual, dsoLessThan, dsoGreaterThan, dsoEqualLess, dsoEqualGreater,
  dsoStartingWith, dsoContaining, dsoEndingwith
};
constexpr int SearchOperatorCount = 9;

// SQL template, menu caption and symbol of each operator.
QString SearchOperatorSQLTemplate(TzefSearchOperator op);
QString SearchOperatorCaption(TzefSearchOperator op);
QString SearchOperatorSymbol(TzefSearchOperator op);

using TzefSearchValueTransformEvent =
  std::function<void(QObject *Sender, const QString &ASearchFieldName, const QString &ASearchValue, QString &ATransformedValue)>;

class TzefBasicSearchProperties;
class TzefSearchFields;

// One field offered for searching.
class TzefSearchField
{
public:
  explicit TzefSearchField(TzefSearchFields *collection = nullptr) : FCollection(collection) {}
  void Assign(const TzefSearchField &source);
  QString GetDisplayName() const;

  QString FieldName() const { return FFieldName; }
  // A new name fills an empty caption from the data set field's display label.
  void SetFieldName(const QString &value);
  QString Caption;
  TzefSearchValueTransformEvent OnTransformValue;

private:
  TzefSearchFields *FCollection;
  QString FFieldName;
};

class TzefSearchFields
{
public:
  explicit TzefSearchFields(TzefBasicSearchProperties *owner) : FOwner(owner) {}
  TzefBasicSearchProperties *Owner() const { return FOwner; }

  TzefSearchField &Add();
  void Clear() { FItems.clear(); }
  int Count() const { return int(FItems.size()); }
  TzefSearchField &GetItem(int index) const { return *FItems.at(size_t(index)); }
  void SetItem(int index, const TzefSearchField &value) { GetItem(index).Assign(value); }
  // First item whose name equals AFieldName ignoring the case of A–Z; null when none.
  TzefSearchField *GetItemByName(const QString &AFieldName) const;
  void Assign(const TzefSearchFields &source);

  std::function<void(TzefSearchFields &)> OnAfterAssign;

private:
  TzefBasicSearchProperties *FOwner;
  std::vector<std::unique_ptr<TzefSearchField>> FItems;
};

// The data-aware part of a search: which data set, which field, which operator, local or
// narrowing. Derived classes react through the change hooks.
class TzefBasicSearchProperties
{
public:
  explicit TzefBasicSearchProperties(QObject *AOwner = nullptr);
  virtual ~TzefBasicSearchProperties();
  TzefBasicSearchProperties(const TzefBasicSearchProperties &) = delete;
  TzefBasicSearchProperties &operator=(const TzefBasicSearchProperties &) = delete;

  virtual void Assign(const TzefBasicSearchProperties &source);
  QObject *GetOwner() const { return FOwner; }
  QObject *Owner() const { return FOwner; }

  TzefDataSet *DataSource() const { return FDataSource; }
  void SetDataSource(TzefDataSet *value);
  bool LocalSearch() const { return FLocalSearch; }
  void SetLocalSearch(bool value);
  TzefSearchOperator SearchOperator() const { return FSearchOperator; }
  void SetSearchOperator(TzefSearchOperator value);
  TzefSearchFields &SearchFields() const { return *FSearchFields; }
  QObject *FocusControl() const { return FFocusControl; }
  void SetFocusControl(QObject *value);
  QString SearchFieldName() const { return FSearchFieldName; }
  void SetSearchFieldName(const QString &value);
  // The data set's field of SearchFieldName (null without data set or name).
  TzefField *Field();

protected:
  virtual void DataSourceChanged() {}
  virtual void FocusControlChanged() {}
  virtual void LocalSearchChanged() {}
  virtual void SearchFieldNameChanged() {}
  virtual void SearchOperatorChanged() {}
  virtual void FieldChanged(TzefField *AField) { (void)AField; }

private:
  TzefDataSet *FDataSource = nullptr;
  bool FLocalSearch = true;
  TzefSearchOperator FSearchOperator = TzefSearchOperator::dsoStartingWith;
  std::unique_ptr<TzefSearchFields> FSearchFields;
  QObject *FFocusControl = nullptr;
  QString FSearchFieldName;
  QObject *FOwner;
  TzefField *FField = nullptr;
};

} // namespace zef
