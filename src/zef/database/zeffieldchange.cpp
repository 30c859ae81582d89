/*
 * Watches chosen fields of a data set and calls their handlers when a value differs from the
 * remembered one. Loaded() has to follow the choice of fields and data set: it makes the links,
 * remembers the starting values and registers as an observer. After that DataEvent either compares
 * (a changed record) or only remembers anew (the other events).
 */
#include "zeffieldchange.h"

#include "zef/common/varianthelper.h"

#include <QScopeGuard>

namespace zef {

// The name is looked up again only when the data set's field version has moved, since a pointer
// kept past that may no longer be valid. FDataSource must be set; CurrentValue checks it first.
TzefField *TZefFCDataLink::Field() const
{
  const uint64_t version = FDataSource->FieldsVersion();
  if (version != FFieldsVersion) {
    FField = FDataSource->FindField(FFieldName);
    FFieldsVersion = version;
  }
  return FField;
}

Variant TZefFCDataLink::CurrentValue() const
{
  if (!FDataSource || !FDataSource->Active())
    return Variant::Null();
  TzefField *f = Field();
  // An empty data set has a record to read only while one is being edited.
  if (!f || (FDataSource->IsEmpty() && !FDataSource->IsEditing()))
    return Variant::Null();
  return f->Value();
}

void TZefFCDataLink::DataChanged()
{
  NewValue = CurrentValue();
  const Variant old = OldValue;
  // OldValue moves on before the handler runs, so a handler that changes the field again is
  // compared with the value just reported.
  OldValue = NewValue;
  if (!TVariantHelper::SameValue(old, NewValue) && OnRealDataChange)
    OnRealDataChange(old, NewValue);
}

void TzefFieldChangeItem::Assign(const TzefFieldChangeItem &ASource)
{
  FieldName = ASource.FieldName;
  OnDataChange = ASource.OnDataChange;
  OnFocusControl = ASource.OnFocusControl;
}

TzefFieldChange::~TzefFieldChange()
{
  if (FObserved)
    FObserved->RemoveObserver(this);
}

// Add the fields before Loaded(), which gives each its link; DataEvent expects one in every item.
// The items live on the heap, so the returned reference survives the list's growth.
TzefFieldChangeItem &TzefFieldChange::AddField(const QString &AFieldName, TzefOnDataChange AOnDataChange)
{
  auto item = std::make_unique<TzefFieldChangeItem>();
  item->FieldName = AFieldName;
  item->OnDataChange = std::move(AOnDataChange);
  FFields.push_back(std::move(item));
  return *FFields.back();
}

void TzefFieldChange::Loaded()
{
  // Loaded() may run again: the earlier registration is undone first, even when nothing is left to
  // watch.
  if (FObserved)
    FObserved->RemoveObserver(this);
  FObserved = nullptr;
  if (FFields.empty() || !DataSource)
    return;
  for (auto &item : FFields) {
    item->FDatalink = std::make_unique<TZefFCDataLink>(DataSource, item->FieldName);
    // The link holding this pointer belongs to the item itself and cannot outlive it.
    TzefFieldChangeItem *it = item.get();
    item->FDatalink->OnRealDataChange = [it](const Variant &o, const Variant &n) {
      if (it->OnDataChange)
        it->OnDataChange(it->FieldName, o, n);
    };
    item->FDatalink->OnFocusControl = item->OnFocusControl;
    item->FDatalink->Remember();
  }
  FObserved = DataSource;
  FEditing = DataSource->IsEditing();
  FObserved->AddObserver(this);
}

void TzefFieldChange::DataEvent(TzefDataEvent AEvent, int)
{
  switch (AEvent) {
  case TzefDataEvent::deStateChanged: {
    const bool editing = FObserved->IsEditing();
    // Only a crossing between editing and not editing is reported; other state changes merely
    // renew the remembered values.
    if (editing != FEditing) {
      FEditing = editing;
      if (editing && OnBeforeEditingChange)
        OnBeforeEditingChange();
      if (!editing && OnAfterEditingChange)
        OnAfterEditingChange();
    }
    for (auto &item : FFields)
      item->FDatalink->Remember();
    break;
  }
  case TzefDataEvent::deRecordChanged:
    for (auto &item : FFields)
      item->FDatalink->DataChanged();
    break;
  default:
    // Another record or a re-read: the new values are the ones to compare against.
    for (auto &item : FFields)
      item->FDatalink->Remember();
    break;
  }
}

void TzefFieldChange::ProcessAll()
{
  FInit = true;
  // Resets the flag even if a handler throws, so Init() is true only during this call.
  auto reset = qScopeGuard([this] { FInit = false; });
  for (auto &item : FFields)
    if (item->OnDataChange) {
      const Variant v = item->FDatalink ? item->FDatalink->CurrentValue()
                                        : (DataSource && DataSource->FindField(item->FieldName)
                                               ? DataSource->FieldByName(item->FieldName).Value()
                                               : Variant::Null());
      item->OnDataChange(item->FieldName, v, v);
    }
}

void TzefFieldChange::FocusField(const QString &AFieldName)
{
  for (auto &item : FFields)
    if (item->FDatalink && item->FDatalink->FieldName().compare(AFieldName, Qt::CaseInsensitive) == 0 &&
        item->FDatalink->OnFocusControl)
      item->FDatalink->OnFocusControl();
}

} // namespace zef
