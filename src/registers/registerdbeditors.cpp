/*
 * Connects a date edit, a fixed-list combo and a spin edit to fields through
 * TRegisterFieldBinding. Field changes arrive as data events and reach the editor through
 * UpdateFromField; user input reaches the field through Write. FUpdating is set in both directions
 * and keeps one from setting off the other.
 */
#include "registerdbeditors.h"

#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"

using zef::Variant;

TRegisterFieldBinding::TRegisterFieldBinding(QObject *AEditor, std::function<void(const Variant &)> AShow)
    : zef::TzefDataBinding(AEditor), FShow(std::move(AShow))
{
  connect(this, &zef::TzefDataBinding::Changed, this, [this] {
    // Observing comes first, because UpdateFromField asks the observer whether there is a record.
    FObserved.Observe(DataSet());
    UpdateFromField();
  });
}

void TRegisterFieldBinding::UpdateFromField()
{
  zef::TzefField *f = Field();
  FUpdating = true;
  FShow(f && FObserved.HasRecord() ? f->Value() : Variant::Null());
  FUpdating = false;
}

void TRegisterFieldBinding::DataEvent(zef::TzefDataEvent, int)
{
  if (!FUpdating)
    UpdateFromField();
}

void TRegisterFieldBinding::Write(const Variant &AValue)
{
  zef::TzefField *f = Field();
  zef::TzefDataSet *ds = FObserved.DataSet();
  // Nothing is written while a field value is being shown, without a bound field or on a closed
  // data set.
  if (FUpdating || !f || !ds || !ds->Active())
    return;
  FUpdating = true;
  try {
    if (!ds->IsEditing())
      ds->Edit();
    // A blank value clears the field to Null instead of being assigned.
    if (AValue.IsNull() || AValue.IsEmpty())
      f->Clear();
    else
      f->SetValue(AValue);
  } catch (const zef::Exception &e) {
    // The editor returns to the field's value before the message opens, so the refused input is no
    // longer on screen behind it.
    FUpdating = false;
    UpdateFromField();
    zef::ShowMessageOK(e.Message());
    return;
  }
  FUpdating = false;
}

TRegisterDBDateEdit::TRegisterDBDateEdit(QWidget *AParent)
    : zef::TzefDateEdit(AParent), FBinding(new TRegisterFieldBinding(this, [this](const Variant &AValue) {
        SetEditValue(AValue.IsNull() || AValue.IsEmpty() ? Variant::Null() : Variant(AValue.AsDateTime()));
      }))
{
}

void TRegisterDBDateEdit::PostEditValue()
{
  if (isReadOnly())
    return;
  // A refused date has been replaced by the field's own value when Write returns; what the editor
  // holds then becomes the previous value.
  FBinding->Write(FValue);
  SetPrevEditValue(FValue);
}

TRegisterDBIndexComboBox::TRegisterDBIndexComboBox(const QStringList &AItems, QWidget *AParent)
    : zef::TzefCombobox(AParent), FBinding(new TRegisterFieldBinding(this, [this](const Variant &AValue) {
        const int i = AValue.IsNull() || AValue.IsEmpty() ? -1 : AValue.AsInteger();
        // With three items the values 0 to 2 select an item; 3, -1 or a blank field select none.
        setCurrentIndex(i >= 0 && i < count() ? i : -1);
      }))
{
  Properties()->SetItems(AItems);
  // activated comes from the user's choice only, not from setCurrentIndex, so picking the same
  // item again also writes.
  connect(this, &QComboBox::activated, this, [this](int AIndex) {
    if (FReadOnly || FBinding->Updating())
      return;
    FBinding->Write(Variant(int32_t(AIndex)));
    if (OnChosen)
      OnChosen(AIndex);
  });
}

void TRegisterDBIndexComboBox::setReadOnly(bool AValue)
{
  FReadOnly = AValue;
  // A read-only list cannot be dropped down; it still shows its item.
  setEnabled(!AValue);
}

TRegisterDBSpinEdit::TRegisterDBSpinEdit(int AMinimum, int AMaximum, QWidget *AParent)
    : QSpinBox(AParent), FBinding(new TRegisterFieldBinding(this, [this](const Variant &AValue) {
        if (AValue.IsNull() || AValue.IsEmpty())
          clear();
        else
          setValue(AValue.AsInteger());
      }))
{
  // The range is set before the connect, so an adjustment it causes does not reach the field.
  setRange(AMinimum, AMaximum);
  connect(this, &QSpinBox::valueChanged, this, [this](int AValue) {
    // setValue emits valueChanged too; without the test, merely moving to another record would put
    // it into edit state.
    if (!FBinding->Updating() && !isReadOnly())
      FBinding->Write(Variant(int32_t(AValue)));
  });
}
