/*
 * Binds check box, drop-down, memo, date and spin editors to fields through one shared helper,
 * TRegisterFieldLink. Data events and binding changes lead to Show, which hands the field's value
 * to the editor's own display function; user input goes through Write, which puts the data set
 * into edit state, stores the value and shows the field again. FShowing is set during both
 * directions, so that neither an editor's change signal nor the field's data event starts a second
 * round.
 */
#include "registerdbcontrols.h"

#include "shell/shellsql.h"

#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/common/exceptiontext.h"

using zef::Variant;

namespace {
bool isBlank(const Variant &AValue) { return AValue.IsNull() || AValue.IsEmpty(); }
} // namespace

TRegisterFieldLink::TRegisterFieldLink(QObject *AEditor, std::function<void(const Variant &)> AShow)
    : zef::TzefDataBinding(AEditor), FShow(std::move(AShow))
{
  // A changed binding may point to another data set, so the observer is moved before the value is
  // read through it.
  connect(this, &zef::TzefDataBinding::Changed, this, [this] {
    FObserved.Observe(DataSet());
    Show();
  });
}

Variant TRegisterFieldLink::Value() const
{
  zef::TzefField *f = Field();
  return f && FObserved.HasRecord() ? f->Value() : Variant::Null();
}

void TRegisterFieldLink::Show()
{
  // The earlier state is put back instead of false: a Show running inside Write, for example
  // through SetItems, must not end Write's protection early.
  const bool showing = FShowing;
  FShowing = true;
  FShow(Value());
  FShowing = showing;
}

void TRegisterFieldLink::DataEvent(zef::TzefDataEvent, int)
{
  if (!FShowing)
    Show();
}

void TRegisterFieldLink::Write(const Variant &AValue)
{
  zef::TzefField *f = Field();
  zef::TzefDataSet *ds = FObserved.DataSet();
  // Input is dropped without a message when the editor is being filled by Show, is unbound or its
  // data set is closed.
  if (FShowing || !f || !ds || !ds->Active())
    return;
  FShowing = true;
  try {
    // Edit stands inside the try because going into edit state can be refused just as the value
    // can.
    if (!ds->IsEditing())
      ds->Edit();
    if (isBlank(AValue))
      f->Clear();
    else
      f->SetValue(AValue);
  } catch (const zef::Exception &e) {
    // The flag is cleared and the field shown before the message, so the user sees the value that
    // holds while reading why the new one was refused.
    FShowing = false;
    Show();
    zef::ShowMessageOK(zef::UserTextOf(e)); // a slot must not throw
    return;
  }
  FShowing = false;
  // Data events raised during the write were ignored by DataEvent, so the editor catches up here.
  Show();
}

TRegisterDBCheckBox::TRegisterDBCheckBox(const QString &ACaption, QWidget *AParent, int AMask)
    : QCheckBox(ACaption, AParent), FLink(new TRegisterFieldLink(this, [this](const Variant &AValue) {
        const int v = isBlank(AValue) ? 0 : AValue.AsInteger();
        // With FMask 4 a column value of 5 ticks the box and 3 does not. Without a mask only 1
        // ticks it.
        setChecked(FMask == 0 ? v == 1 : (v & FMask) == FMask);
      })),
      FMask(AMask)
{
  // clicked, unlike toggled, is not emitted by setChecked, so showing a value never comes back
  // here.
  connect(this, &QCheckBox::clicked, this, [this](bool AChecked) {
    if (FMask == 0) {
      FLink->Write(Variant(int16_t(AChecked ? 1 : 0)));
      return;
    }
    const Variant v = FLink->Value();
    const int bits = isBlank(v) ? 0 : v.AsInteger();
    // Only the box's own bits change: with FMask 4, unticking turns 5 into 1 and ticking turns 1
    // into 5. A blank column counts as 0.
    FLink->Write(Variant(AChecked ? (bits | FMask) : (bits & ~FMask)));
  });
}

TRegisterDBComboBox::TRegisterDBComboBox(QWidget *AParent)
    : zef::TzefCombobox(AParent), FLink(new TRegisterFieldLink(this, [this](const Variant &AValue) { ShowValue(AValue); }))
{
  connect(this, &QComboBox::activated, this, [this](int AIndex) {
    if (FReadOnly || FLink->Showing())
      return;
    // With an empty first entry the list is shifted by one: index 0 gives -1 and writes Null,
    // index 1 gives the first item. OnChosen gets the unshifted list index.
    const int at = AIndex - (FAllowEmpty ? 1 : 0);
    FLink->Write(at >= 0 && at < int(FItems.size()) ? FItems[size_t(at)].first : Variant::Null());
    if (OnChosen)
      OnChosen(AIndex);
  });
}

TRegisterDBComboBox::TRegisterDBComboBox(const QStringList &AItems, QWidget *AParent) : TRegisterDBComboBox(AParent)
{
  SetItems(ItemsOfIndex(AItems), false);
}

void TRegisterDBComboBox::SetItems(const TItems &AItems, bool AAllowEmpty)
{
  FItems = AItems;
  FAllowEmpty = AAllowEmpty;
  QStringList texts;
  if (AAllowEmpty)
    texts.append(QString());
  for (const auto &item : FItems)
    texts.append(item.second);
  Properties()->SetItems(texts);
  // The new list may hold the field's key at another position or not at all, so the entry is
  // chosen again.
  FLink->Show();
}

TRegisterDBComboBox::TItems TRegisterDBComboBox::ItemsOfSQL(const QString &ASQL)
{
  TItems items;
  // Through the form that adds the shared parameters: a list of the current firm's rows
  // names :CURRENT_CEG_ID.
  std::unique_ptr<zef::TzefDataSet> ds = ShellSQLStore().ExecSQLResult(ASQL, true, QStringList(), QList<Variant>());
  // Column 0 is the key and column 1 the text, so the statement must return at least two columns;
  // no rows give an empty list.
  for (ds->First(); !ds->Eof(); ds->Next())
    items.emplace_back(ds->Fields(0).Value(), ds->Fields(1).AsString());
  return items;
}

TRegisterDBComboBox::TItems TRegisterDBComboBox::ItemsOfIndex(const QStringList &ATexts)
{
  TItems items;
  for (int i = 0; i < ATexts.size(); ++i)
    items.emplace_back(Variant(int32_t(i)), ATexts[i]);
  return items;
}

void TRegisterDBComboBox::setReadOnly(bool AValue)
{
  FReadOnly = AValue;
  // A read-only list cannot be dropped down; it still shows its item.
  setEnabled(!AValue);
}

void TRegisterDBComboBox::ShowValue(const Variant &AValue)
{
  // Keys are compared as text, so an integer 3 matches a key "3". If a key occurs twice, the later
  // entry is shown.
  int index = FAllowEmpty ? 0 : -1;
  if (!isBlank(AValue))
    for (size_t i = 0; i < FItems.size(); ++i)
      if (FItems[i].first.AsString() == AValue.AsString())
        index = int(i) + (FAllowEmpty ? 1 : 0);
  setCurrentIndex(index);
}

TRegisterDBMemo::TRegisterDBMemo(QWidget *AParent)
    : QPlainTextEdit(AParent), FLink(new TRegisterFieldLink(this, [this](const Variant &AValue) {
        const QString text = isBlank(AValue) ? QString() : AValue.AsString();
        // Write shows the field again after every keystroke; setting the same text anew would move
        // the cursor to the start and drop the undo history.
        if (text != toPlainText())
          setPlainText(text);
      }))
{
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    // textChanged also fires for setPlainText, hence the test. An emptied memo stores Null, not an
    // empty text.
    if (!FLink->Showing())
      FLink->Write(toPlainText().isEmpty() ? Variant::Null() : Variant(toPlainText()));
  });
}

TRegisterDBDateEdit::TRegisterDBDateEdit(QWidget *AParent)
    : zef::TzefDateEdit(AParent), FLink(new TRegisterFieldLink(this, [this](const Variant &AValue) {
        SetEditValue(isBlank(AValue) ? Variant::Null() : Variant(AValue.AsDateTime()));
      }))
{
}

void TRegisterDBDateEdit::PostEditValue()
{
  if (isReadOnly())
    return;
  FLink->Write(FValue);
  // Taken after Write, which has already shown the field again, so a refused date is not kept as
  // the previous value.
  SetPrevEditValue(FValue);
}

TRegisterDBSpinEdit::TRegisterDBSpinEdit(int AMinimum, int AMaximum, QWidget *AParent)
    : QSpinBox(AParent), FLink(new TRegisterFieldLink(this, [this](const Variant &AValue) {
        if (isBlank(AValue))
          clear();
        else
          setValue(AValue.AsInteger());
      }))
{
  // Set before the connect, so a value moved by the new range is not written. A field value
  // outside the range is shown clamped, but the field keeps it: with 0 to 10, 15 shows as 10.
  setRange(AMinimum, AMaximum);
  connect(this, &QSpinBox::valueChanged, this, [this](int AValue) {
    if (!FLink->Showing() && !isReadOnly())
      FLink->Write(Variant(int32_t(AValue)));
  });
}
