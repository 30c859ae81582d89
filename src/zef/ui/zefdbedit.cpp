#include "zefdbedit.h"

#include "zefcustomedit.h"

#include "zef/common/dialogs.h"
#include "zef/database/zeffield.h"
#include "zef/common/exceptiontext.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <memory>

namespace zef {

namespace {
// The text on screen is one the field refused while it was typed; the user left the editor.
const char *const KRefusedText = "zefRefusedText";
const char *const KFinished = "zefEditingFinished";
} // namespace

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
  // A text the field refused while it was being typed ("2" of a date) is judged when the
  // user leaves the editor or presses Enter.
  connect(this, &QLineEdit::editingFinished, this, [this] {
    if (!property(KRefusedText).toBool())
      return;
    setProperty(KFinished, true);
    WriteToField(text());
    setProperty(KFinished, false);
  });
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
  const bool finished = property(KFinished).toBool();
  TzefField *f = FBinding->Field();
  TzefDataSet *ds = FObserved.DataSet();
  if (!f || !ds || isReadOnly())
    return;
  FUpdating = true;
  setProperty(KRefusedText, false);
  try {
    if (!ds->IsEditing())
      ds->Edit();
    if (AText.isEmpty())
      f->Clear();
    else
      f->SetAsString(AText);
  } catch (const Exception &e) {
    // A slot must not throw. While typing, the field keeps no stale value and the text
    // stays as typed; once the user is done, the message says why it was refused.
    if (!finished) {
      try {
        f->Clear();
      } catch (const Exception &) {
      }
      setProperty(KRefusedText, true);
      FUpdating = false;
      return;
    }
    FUpdating = false;
    ShowMessageOK(zef::UserTextOf(e));
    UpdateFromField();
    return;
  }
  FUpdating = false;
}

} // namespace zef
