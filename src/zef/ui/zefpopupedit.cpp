/*
 * Drops an arbitrary control out of a text editor in a popup window, and ties such an editor to a
 * dataset field. Opening moves the control into the window, prepares the popup, then shows it;
 * closing runs through the window's hide event, whoever hid it, so the closing notice has one
 * source. While shown, the window filters the application's events to offer key presses to a
 * handler, which in the data-aware editor may set a modal result that closes the popup. Field
 * values come in through a dataset observer and go out through PostEditValue, with a shared flag
 * that suppresses refreshes during either transfer.
 */
#include "zefpopupedit.h"

#include "zefdrawing.h"

#include "zef/common/modalresults.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace zef {

// ---------------------------------------------------------------- properties

TzefPopupEditPopupProperties::TzefPopupEditPopupProperties(QObject *AParent) : TzefCustomEditProperties(AParent)
{
  // The drop-down button every popup edit starts with.
  TzefEditorButton *b = Buttons()->Add();
  b->Kind = TzefEditorButtonKind::bkDown;
  b->Default = true;
}

void TzefPopupEditPopupProperties::SetPopupControl(QWidget *AControl)
{
  if (FPopupControl == AControl)
    return;
  // Held as a QPointer: a control deleted elsewhere reads as null, and DropDown then does nothing.
  FPopupControl = AControl;
  Changed();
}

void TzefPopupEditPopupProperties::Assign(const TzefCustomEditProperties &ASource)
{
  BeginUpdate();
  TzefCustomEditProperties::Assign(ASource);
  if (auto *s = qobject_cast<const TzefPopupEditPopupProperties *>(&ASource))
    SetPopupControl(s->FPopupControl);
  EndUpdate();
}

void TzefPopupEditProperties::Assign(const TzefCustomEditProperties &ASource)
{
  TzefPopupEditPopupProperties::Assign(ASource);
  // The popup window takes these options over at its next opening, so an open popup keeps the set
  // it has.
  if (auto *s = qobject_cast<const TzefPopupEditProperties *>(&ASource))
    PopupOptions = s->PopupOptions;
}

// ---------------------------------------------------------------- popup window

TzefPopupEditPopupWindow::TzefPopupEditPopupWindow(TzefPopupEdit *AEdit)
    : QFrame(AEdit, Qt::Popup), FEdit(AEdit)
{
  setFrameShape(QFrame::Box);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
}

TzefPopupEditPopupWindow::~TzefPopupEditPopupWindow()
{
  // After this destructor a hide no longer reaches this class's hideEvent, so a filter still
  // installed has to go here.
  if (FFiltering)
    qApp->removeEventFilter(this);
}

void TzefPopupEditPopupWindow::showEvent(QShowEvent *AEvent)
{
  QFrame::showEvent(AEvent);
  if (!FFiltering) {
    qApp->installEventFilter(this);
    FFiltering = true;
  }
}

void TzefPopupEditPopupWindow::hideEvent(QHideEvent *AEvent)
{
  QFrame::hideEvent(AEvent);
  if (FFiltering) {
    qApp->removeEventFilter(this);
    FFiltering = false;
  }
  // Also runs when Qt closes the popup after a click outside it, so ClosePopup itself emits
  // nothing.
  FEdit->DoClosePopup();
}

bool TzefPopupEditPopupWindow::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // Only key presses aimed at this window or one of its controls.
  if (AEvent->type() == QEvent::KeyPress && OnChildKey) {
    auto *w = qobject_cast<QWidget *>(AWatched);
    // An application filter sees events for other windows too, so the target is checked first;
    // returning true keeps the key from the control.
    if (w && (w == this || isAncestorOf(w)) && OnChildKey(static_cast<QKeyEvent *>(AEvent)))
      return true;
  }
  return QFrame::eventFilter(AWatched, AEvent);
}

// ---------------------------------------------------------------- popup edit

TzefPopupEdit::TzefPopupEdit(QWidget *AParent)
    : TzefPopupEdit(std::make_unique<TzefPopupEditPopupProperties>(), AParent)
{
}

TzefPopupEdit::TzefPopupEdit(std::unique_ptr<TzefPopupEditPopupProperties> AProperties, QWidget *AParent)
    : TzefTextEdit(std::move(AProperties), AParent), FPopupWindow(new TzefPopupEditPopupWindow(this))
{
  Init();
}

TzefPopupEdit::~TzefPopupEdit() = default;

void TzefPopupEdit::Init()
{
  TzefEditorButtons *buttons = Properties()->Buttons();
  buttons->OnButtonClick = [this, buttons](QObject *, int AIndex) {
    TzefEditorButton *b = buttons->Items(AIndex);
    if (b && b->Default)
      DroppedDown() ? ClosePopup() : DropDown();
  };
  PropertiesChanged();
}

TzefPopupEditPopupProperties *TzefPopupEdit::Properties() const
{
  return static_cast<TzefPopupEditPopupProperties *>(TzefTextEdit::Properties());
}

TzefEditorButton *TzefPopupEdit::DropDownButton() const
{
  TzefEditorButtons *buttons = Properties()->Buttons();
  for (int i = 0; i < buttons->Count(); ++i)
    if (buttons->Items(i)->Default)
      return buttons->Items(i);
  return nullptr;
}

void TzefPopupEdit::PropertiesChanged()
{
  // A drop-down button with a picture shows it; one without goes back to the arrow.
  if (TzefEditorButton *b = DropDownButton(); b && b->Visible) {
    // Image index 0 is a picture, -1 is none. Without a picture only bkGlyph falls back to the
    // arrow; other kinds stay as set.
    const bool picture = !b->Glyph.isNull() || b->ImageIndex >= 0;
    if (picture)
      b->Kind = TzefEditorButtonKind::bkGlyph;
    else if (b->Kind == TzefEditorButtonKind::bkGlyph)
      b->Kind = TzefEditorButtonKind::bkDown;
  }
  TzefTextEdit::PropertiesChanged();
}

void TzefPopupEdit::DropDown()
{
  QWidget *control = Properties()->PopupControl();
  if (!control || FPopupWindow->isVisible())
    return;
  // setParent hides the control, hence the show() below, which must also come before adjustSize
  // because a layout ignores hidden widgets.
  if (control->parentWidget() != FPopupWindow) {
    control->setParent(FPopupWindow);
    FPopupWindow->layout()->addWidget(control);
  }
  control->show();
  // Runs before the window appears, so the data-aware editor has its options and modal result
  // ready for the first key.
  DoInitPopup();
  FPopupWindow->adjustSize();
  FPopupWindow->move(mapToGlobal(QPoint(0, height())));
  FPopupWindow->show();
  control->setFocus(Qt::PopupFocusReason);
  emit PopupOpened();
}

void TzefPopupEdit::ClosePopup()
{
  if (FPopupWindow->isVisible())
    FPopupWindow->hide();
}

bool TzefPopupEdit::DroppedDown() const { return FPopupWindow->isVisible(); }

// ---------------------------------------------------------------- data-aware popup edit

class TzefDBPopupEdit::TFieldObserver : public IzefDataSetObserver
{
public:
  explicit TFieldObserver(TzefDBPopupEdit *AEdit) : FEdit(AEdit) {}
  ~TFieldObserver() override { Observe(nullptr); }
  void DataSetDestroyed(TzefDataSet *ADataSet) override
  {
    // Forgets the dying dataset, so that Observe and the destructor do not call RemoveObserver on
    // it.
    if (ADataSet == FDataSet)
      FDataSet = nullptr;
  }
  void Observe(TzefDataSet *ADataSet)
  {
    if (ADataSet == FDataSet)
      return;
    if (FDataSet)
      FDataSet->RemoveObserver(this);
    FDataSet = ADataSet;
    if (FDataSet)
      FDataSet->AddObserver(this);
  }
  void DataEvent(TzefDataEvent, int) override
  {
    if (!Updating)
      FEdit->UpdateFromField();
  }
  TzefDataSet *FDataSet = nullptr;
  bool Updating = false;

private:
  TzefDBPopupEdit *FEdit;
};

TzefDBPopupEdit::TzefDBPopupEdit(QWidget *AParent)
    : TzefPopupEdit(std::make_unique<TzefPopupEditProperties>(), AParent), FBinding(new TzefDataBinding(this)),
      FObserver(std::make_unique<TFieldObserver>(this))
{
  connect(FBinding, &TzefDataBinding::Changed, this, [this] { Attach(); });
  PopupWindow()->OnChildKey = [this](QKeyEvent *AEvent) { return PopupKey(AEvent); };
}

TzefDBPopupEdit::~TzefDBPopupEdit() = default;

TzefPopupEditProperties *TzefDBPopupEdit::Properties() const
{
  return static_cast<TzefPopupEditProperties *>(TzefPopupEdit::Properties());
}

void TzefDBPopupEdit::DoInitPopup()
{
  // SetModalResult ignores an unchanged value: without this reset, an mrOk left from the last
  // opening would make F10 do nothing in the next one.
  FModalResult = mrNone;
  PopupWindow()->PopupOptions = Properties()->PopupOptions;
}

void TzefDBPopupEdit::SetModalResult(int AValue)
{
  if (AValue == FModalResult)
    return;
  // Stored before the question, so the handler can read the proposed result from ModalResult().
  // After a refusal, mrNone lets the same key ask again.
  FModalResult = AValue;
  bool canClose = true;
  if (OnCanClosePopup)
    OnCanClosePopup(this, canClose);
  if (canClose)
    ClosePopup();
  else
    FModalResult = mrNone;
}

bool TzefDBPopupEdit::PopupKey(QKeyEvent *AEvent)
{
  const TzefPopupOption options = PopupWindow()->PopupOptions;
  switch (AEvent->key()) {
  case Qt::Key_Escape:
    if (!options.Contains(TzefPopupOptions::dpoEscToClose))
      return false;
    SetModalResult(mrCancel);
    return true;
  case Qt::Key_Return:
  case Qt::Key_Enter: {
    if (!options.Contains(TzefPopupOptions::dpoEnterToNext) || (AEvent->modifiers() & Qt::ControlModifier))
      return false;
    QWidget *focused = PopupWindow()->focusWidget();
    // Enter stays with a focused button, recognised by its class name: QPushButton becomes
    // QPUSHBUTTON, which contains BUTTON.
    if (focused && QString::fromLatin1(focused->metaObject()->className()).toUpper().contains(u"BUTTON"))
      return false;
    if (AEvent->modifiers() & Qt::ShiftModifier)
      FocusPreviousControl(PopupWindow());
    else
      FocusNextControl(PopupWindow());
    return true;
  }
  case Qt::Key_F10:
    if (!options.Contains(TzefPopupOptions::dpoF10ToOk))
      return false;
    SetModalResult(mrOk);
    return true;
  default:
    return false;
  }
}

void TzefDBPopupEdit::Bind(TzefDataSource *ASource, const QString &AFieldName)
{
  FBinding->Bind(ASource, AFieldName);
}

void TzefDBPopupEdit::Attach()
{
  // Comes first because UpdateFromField reads the dataset from the observer.
  FObserver->Observe(FBinding->DataSet());
  UpdateFromField();
}

void TzefDBPopupEdit::UpdateFromField()
{
  FObserver->Updating = true;
  TzefField *f = FBinding->Field();
  TzefDataSet *ds = FObserver->FDataSet;
  // An empty dataset still counts while it is being edited, as with its first record.
  const bool has = f && ds && ds->Active() && (!ds->IsEmpty() || ds->IsEditing());
  SetEditValue(has && !f->IsNull() ? Variant(f->AsString()) : Variant::Null());
  FObserver->Updating = false;
}

void TzefDBPopupEdit::PostEditValue()
{
  TzefField *f = FBinding->Field();
  TzefDataSet *ds = FObserver->FDataSet;
  if (!f || !ds || !ds->Active() || Properties()->ReadOnly())
    return;
  // Set before Edit(), since a dataset event raised there would reload the old field value over
  // the typed text before it is read below.
  FObserver->Updating = true;
  try {
    if (!ds->IsEditing())
      ds->Edit();
    const QString t = EditValue().AsString();
    if (t.isEmpty())
      f->Clear();
    else
      f->SetAsString(t);
  } catch (...) {
    // Left set, the flag would block later refreshes from the dataset.
    FObserver->Updating = false;
    throw;
  }
  FObserver->Updating = false;
}

} // namespace zef
