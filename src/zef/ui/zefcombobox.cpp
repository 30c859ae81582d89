/*
 * Keeps a combo box's list and selection in step with its properties object. The property setters
 * store the new data and call Changed(); the editor answers the PropertiesChanged signal by
 * refilling its list if the texts differ and then picking an index by the auto-select mode.
 * FLoading covers that stretch, so nothing in it counts as a user's choice.
 */
#include "zefcombobox.h"

#include <QKeyEvent>

namespace zef {

void TzefComboBoxProperties::SetAutoSelectMode(TzefComboboxAutoSelectMode AValue)
{
  if (FAutoSelectMode == AValue)
    return;
  FAutoSelectMode = AValue;
  Changed();
}

void TzefComboBoxProperties::SetItems(const QStringList &AItems)
{
  FItems = AItems;
  // One empty value per item keeps both lists the same length and drops the objects of the former
  // items.
  FObjects = QList<Variant>(AItems.size());
  Changed();
}

void TzefComboBoxProperties::AddItem(const QString &AText, const Variant &AObject)
{
  FItems.append(AText);
  FObjects.append(AObject);
  Changed();
}

void TzefComboBoxProperties::ClearItems()
{
  FItems.clear();
  FObjects.clear();
  Changed();
}

void TzefComboBoxProperties::Assign(const TzefCustomEditProperties &ASource)
{
  BeginUpdate();
  TzefCustomEditProperties::Assign(ASource);
  // A source of another properties class hands over only what the base Assign takes; mode and
  // items stay as they are.
  if (auto *s = qobject_cast<const TzefComboBoxProperties *>(&ASource)) {
    FAutoSelectMode = s->FAutoSelectMode;
    FItems = s->FItems;
    FObjects = s->FObjects;
    Changed();
  }
  EndUpdate();
}

TzefCombobox::TzefCombobox(QWidget *AParent) : QComboBox(AParent), FProperties(std::make_unique<TzefComboBoxProperties>())
{
  FProperties->setParent(this);
  FProperties->Buttons()->Editor = this;
  connect(FProperties.get(), &TzefCustomEditProperties::PropertiesChanged, this, [this] { PropertiesChanged(); });
  // Qt emits activated for a user's choice, not for setCurrentIndex, so values set by code leave
  // the editor unmodified.
  connect(this, &QComboBox::activated, this, [this] {
    if (!FLoading)
      FModified = true;
  });
}

// Detached from its Qt parent first, so the unique_ptr stays the only owner that deletes the
// object.
TzefCombobox::~TzefCombobox() { FProperties->setParent(nullptr); }

void TzefCombobox::PropertiesChanged()
{
  // The control's own handling first: the item list follows the properties.
  FLoading = true;
  const int keep = currentIndex();
  const QStringList items = FProperties->Items();
  bool same = count() == items.size();
  for (int i = 0; same && i < items.size(); ++i)
    same = itemText(i) == items[i];
  if (!same) {
    clear();
    addItems(items);
    setCurrentIndex(keep < count() ? keep : -1);
  }
  setEnabled(!FProperties->ReadOnly());
  // Runs after every property change, even if the items stayed the same, and replaces the current
  // selection: with three items asmFirst gives 0, asmFirstWhenOne -1 and asmLast 2.
  switch (FProperties->AutoSelectMode()) {
  case TzefComboboxAutoSelectMode::asmNone:
    setCurrentIndex(-1);
    break;
  case TzefComboboxAutoSelectMode::asmFirst:
    setCurrentIndex(count() > 0 ? 0 : -1);
    break;
  case TzefComboboxAutoSelectMode::asmFirstWhenOne:
    setCurrentIndex(count() == 1 ? 0 : -1);
    break;
  case TzefComboboxAutoSelectMode::asmLast:
    setCurrentIndex(count() > 0 ? count() - 1 : -1);
    break;
  }
  FLoading = false;
}

void TzefCombobox::SetEditValue(const Variant &AValue)
{
  // Null, empty and out-of-range values all mean no selection; with three items, 3 becomes -1.
  const int i = AValue.IsNull() || AValue.IsEmpty() ? -1 : AValue.AsInteger();
  setCurrentIndex(i >= 0 && i < count() ? i : -1);
  // Read back from the control, so the stored value is the index after the range check, not the
  // raw input.
  FPrevEditValue = EditValue();
  FModified = false;
}

void TzefCombobox::keyPressEvent(QKeyEvent *AEvent)
{
  // The buttons see the key first; one they take never reaches the list.
  if (FProperties->Buttons()->TakeKeyPress(AEvent))
    return;
  QComboBox::keyPressEvent(AEvent);
}

} // namespace zef
