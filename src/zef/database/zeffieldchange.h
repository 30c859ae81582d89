#pragma once

// Calls a handler when the value of a watched field of a data set really changes, with
// the old and the new value, so that business code can react to an edited field.

#include "zefdataset.h"

#include <functional>
#include <memory>
#include <vector>

namespace zef {

using TzefOnDataChange = std::function<void(const QString &AFieldName, const Variant &AOldValue, const Variant &ANewValue)>;

// Follows one field of the data set: remembers its value and reports real changes.
class TZefFCDataLink
{
public:
  TZefFCDataLink(TzefDataSet *ADataSource, QString AFieldName) : FDataSource(ADataSource), FFieldName(std::move(AFieldName)) {}
  Variant OldValue, NewValue;
  std::function<void(const Variant &AOldValue, const Variant &ANewValue)> OnRealDataChange;
  std::function<void()> OnFocusControl;
  const QString &FieldName() const { return FFieldName; }
  Variant CurrentValue() const;
  void Remember() { OldValue = CurrentValue(); }
  void DataChanged();

private:
  // The watched field, found by name once and again only after the data set's fields
  // changed (every edit asks each watched field for its value).
  TzefField *Field() const;
  TzefDataSet *FDataSource;
  QString FFieldName;
  mutable TzefField *FField = nullptr;
  mutable uint64_t FFieldsVersion = 0; // of FField (0: not resolved; a data set's starts at 1)
};

// One watched field (the collection item; named so as not to clash with the data-set field class).
class TzefFieldChangeItem
{
public:
  QString FieldName;
  TzefOnDataChange OnDataChange;
  std::function<void()> OnFocusControl;
  TZefFCDataLink *Datalink() const { return FDatalink.get(); }
  QString DisplayName() const { return FieldName; }
  void Assign(const TzefFieldChangeItem &ASource);

private:
  friend class TzefFieldChange;
  std::unique_ptr<TZefFCDataLink> FDatalink;
};

class TzefFieldChange : private IzefDataSetObserver
{
public:
  TzefFieldChange() = default;
  ~TzefFieldChange() override;
  TzefFieldChange(const TzefFieldChange &) = delete;
  TzefFieldChange &operator=(const TzefFieldChange &) = delete;

  TzefDataSet *DataSource = nullptr;
  std::function<void()> OnBeforeEditingChange, OnAfterEditingChange;
  bool Init() const { return FInit; }

  TzefFieldChangeItem &AddField(const QString &AFieldName, TzefOnDataChange AOnDataChange = {});
  int Count() const { return int(FFields.size()); }
  TzefFieldChangeItem &Fields(int AIndex) const { return *FFields.at(size_t(AIndex)); }

  // After the fields are set: creates the links and starts following the data set.
  void Loaded();
  // Calls every handler once with the field's current value as old and new value.
  void ProcessAll();
  // The data set asks to focus a field: the item of that field reports it.
  void FocusField(const QString &AFieldName);

private:
  void DataEvent(TzefDataEvent AEvent, int ARow) override;
  void DataSetDestroyed(TzefDataSet *ADataSet) override
  {
    if (ADataSet == FObserved)
      FObserved = nullptr;
  }
  std::vector<std::unique_ptr<TzefFieldChangeItem>> FFields;
  TzefDataSet *FObserved = nullptr;
  bool FEditing = false;
  bool FInit = false;
};

} // namespace zef
