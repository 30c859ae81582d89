#include "zefdbedit.h"

#include "zefcustomedit.h"

#include "zef/common/dialogs.h"
#include "zef/database/zeffield.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <memory>

namespace zef {

TzefField *TzefDataBinding::Field() const
{
  if (!FDataSource || !FDataSource->DataSet() || FDataField.isEmpty())
    return nullptr;
  return FDataSource->DataSet()->FindField(FDataField);
}

void TzefDBEdit::contextMenuEvent(QContextMenuEvent *AEvent)
{
  std::unique_ptr<QMenu> menu(CreateEditorContextMenu(*this));
  menu->exec(AEvent->globalPos());
}

TzefDBEdit::TzefDBEdit(QWidget *AParent) : QLineEdit(AParent), FBinding(new TzefDataBinding(this))
{
  connect(FBinding, &TzefDataBinding::Changed, this, [this] { Attach(); });
  connect(this, &QLineEdit::textEdited, this, [this](const QString &t) { WriteToField(t); });
}

void TzefDBEdit::Bind(TzefDataSource *ASource, const QString &AFieldName)
{
  FBinding->Bind(ASource, AFieldName);
}

void TzefDBEdit::Attach()
{
  FObserved.Observe(FBinding->DataSet());
  UpdateFromField();
}

void TzefDBEdit::UpdateFromField()
{
  FUpdating = true;
  TzefField *f = FBinding->Field();
  const bool has = f && FObserved.HasRecord();
  setText(has ? f->AsString() : QString());
  FUpdating = false;
}

void TzefDBEdit::DataEvent(TzefDataEvent, int)
{
  if (!FUpdating)
    UpdateFromField();
}

void TzefDBEdit::WriteToField(const QString &AText)
{
  TzefField *f = FBinding->Field();
  TzefDataSet *ds = FObserved.DataSet();
  if (!f || !ds || isReadOnly())
    return;
  FUpdating = true;
  try {
    if (!ds->IsEditing())
      ds->Edit();
    if (AText.isEmpty())
      f->Clear();
    else
      f->SetAsString(AText);
  } catch (const Exception &e) {
    // A slot must not throw: the user sees why the value was refused.
    FUpdating = false;
    ShowMessageOK(e.Message());
    UpdateFromField();
    return;
  }
  FUpdating = false;
}

} // namespace zef
