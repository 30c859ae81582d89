#include "registerdbcontrols.h"

#include "shell/shellsql.h"

#include "zef/common/dialogs.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"

using zef::Variant;

void TRegisterFieldLink::Bind(zef::TzefDataSource *ASource, const QString &AField)
{
  FSource = ASource;
  FField = AField;
  FObserved.Observe(ASource ? ASource->DataSet() : nullptr);
  Show();
}

zef::TzefField *TRegisterFieldLink::Field() const
{
  zef::TzefDataSet *ds = FObserved.DataSet();
  return ds && FObserved.HasRecord() ? ds->FindField(FField) : nullptr;
}

void TRegisterFieldLink::Show()
{
  FShowing = true;
  FShow();
  FShowing = false;
}

void TRegisterFieldLink::DataEvent(zef::TzefDataEvent, int)
{
  if (!FShowing)
    Show();
}

void TRegisterFieldLink::Write(const Variant &AValue)
{
  zef::TzefDataSet *ds = FObserved.DataSet();
  zef::TzefField *f = ds ? ds->FindField(FField) : nullptr;
  if (!f || FShowing)
    return;
  FShowing = true;
  try {
    if (!ds->IsEditing())
      ds->Edit();
    f->SetValue(AValue);
  } catch (const zef::Exception &e) {
    FShowing = false;
    zef::ShowMessageOK(e.Message()); // a slot must not throw
    Show();
    return;
  }
  FShowing = false;
  Show(); // rules of the module may have changed the value
}

TRegisterDBCheckBox::TRegisterDBCheckBox(const QString &ACaption, QWidget *AParent, int AMask)
    : QCheckBox(ACaption, AParent), FLink([this] { ShowField(); }), FMask(AMask)
{
  connect(this, &QCheckBox::clicked, this, [this](bool AChecked) {
    if (FMask == 0) {
      FLink.Write(Variant(int16_t(AChecked ? 1 : 0)));
      return;
    }
    zef::TzefField *f = FLink.Field();
    const int bits = (f && !f->IsNull()) ? f->AsInteger() : 0;
    FLink.Write(Variant(AChecked ? (bits | FMask) : (bits & ~FMask)));
  });
}

void TRegisterDBCheckBox::ShowField()
{
  const zef::TzefField *f = FLink.Field();
  const int v = (f && !f->IsNull()) ? f->AsInteger() : 0;
  setChecked(FMask == 0 ? v == 1 : (v & FMask) == FMask);
}

TRegisterDBComboBox::TRegisterDBComboBox(QWidget *AParent) : QComboBox(AParent), FLink([this] { ShowField(); })
{
  connect(this, &QComboBox::activated, this, [this](int AIndex) {
    const int at = AIndex - (FAllowEmpty ? 1 : 0);
    FLink.Write(at >= 0 && at < int(FItems.size()) ? FItems[size_t(at)].first : Variant::Null());
  });
}

void TRegisterDBComboBox::SetItems(const TItems &AItems, bool AAllowEmpty)
{
  FItems = AItems;
  FAllowEmpty = AAllowEmpty;
  clear();
  if (AAllowEmpty)
    addItem(QString());
  for (const auto &item : FItems)
    addItem(item.second);
  FLink.Show();
}

TRegisterDBComboBox::TItems TRegisterDBComboBox::ItemsOfSQL(const QString &ASQL)
{
  TItems items;
  std::unique_ptr<zef::TzefDataSet> ds = ShellSQLStore().ExecSQLResult(ASQL, true);
  for (ds->First(); !ds->Eof(); ds->Next())
    items.emplace_back(ds->Fields(0).Value(), ds->Fields(1).AsString());
  return items;
}

void TRegisterDBComboBox::ShowField()
{
  const zef::TzefField *f = FLink.Field();
  int index = FAllowEmpty ? 0 : -1;
  if (f && !f->IsNull())
    for (size_t i = 0; i < FItems.size(); ++i)
      if (FItems[i].first.AsString() == f->AsString())
        index = int(i) + (FAllowEmpty ? 1 : 0);
  setCurrentIndex(index);
}

TRegisterDBMemo::TRegisterDBMemo(QWidget *AParent) : QPlainTextEdit(AParent), FLink([this] { ShowField(); })
{
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (!FLink.Showing())
      FLink.Write(toPlainText().isEmpty() ? Variant::Null() : Variant(toPlainText()));
  });
}

void TRegisterDBMemo::ShowField()
{
  const zef::TzefField *f = FLink.Field();
  const QString text = f ? f->AsString() : QString();
  if (text != toPlainText())
    setPlainText(text);
}
