/*
 * Implements the settings object and the one-line text editor built on it. A changed setting ends
 * in the PropertiesChanged signal, on which the editor renews its read-only state, mask validator
 * and buttons. Typed text is turned into FValue at once, but it is validated and posted only when
 * the focus leaves. The virtual methods that convert between value and text let subclasses hold
 * other kinds of value, and FInternalText marks the texts the editor sets itself.
 */
#include "zefcustomedit.h"

#include "zefcontrolpacktexts.h"
#include "zef/common/dialogs.h"
#include "zefregexprmask.h"
#include "zef/common/exceptiontext.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>
#include <QTimer>

namespace zef {

// IzefEdit is no QObject, so the cast goes across the object's bases and needs dynamic_cast; null
// in gives null out.
IzefEdit *AsZefEdit(QObject *AObject) { return dynamic_cast<IzefEdit *>(AObject); }

// ---------------------------------------------------------------- properties

TzefCustomEditProperties::TzefCustomEditProperties(QObject *AParent)
    : QObject(AParent), FButtons(new TzefEditorButtons(this))
{
  setObjectName(QStringLiteral("Properties"));
  // Button changes go through Changed() too, so BeginUpdate holds them back like the other
  // settings.
  connect(FButtons, &TzefEditorButtons::ButtonsChanged, this, [this] { Changed(); });
}

TzefCustomEditProperties::~TzefCustomEditProperties() = default;

void TzefCustomEditProperties::SetMaskKind(TzefEditMaskKind AValue)
{
  if (FMaskKind == AValue)
    return;
  FMaskKind = AValue;
  Changed();
}

void TzefCustomEditProperties::SetEditMask(const QString &AValue)
{
  if (FEditMask == AValue)
    return;
  FEditMask = AValue;
  Changed();
}

void TzefCustomEditProperties::SetReadOnly(bool AValue)
{
  if (FReadOnly == AValue)
    return;
  FReadOnly = AValue;
  Changed();
}

void TzefCustomEditProperties::SetImmediateDropDownWhenKeyPressed(bool AValue)
{
  if (FImmediateDropDown == AValue)
    return;
  FImmediateDropDown = AValue;
  Changed();
}

void TzefCustomEditProperties::EndUpdate()
{
  // Nested updates count: two BeginUpdate calls, a change and two EndUpdate calls send one signal,
  // at the second EndUpdate. An EndUpdate without its BeginUpdate does nothing. The flag is
  // cleared before the signal, so a handler may start an update of its own.
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FChangedWhileUpdating) {
    FChangedWhileUpdating = false;
    emit PropertiesChanged();
  }
}

void TzefCustomEditProperties::Changed()
{
  if (FUpdateCount > 0) {
    FChangedWhileUpdating = true;
    return;
  }
  emit PropertiesChanged();
}

void TzefCustomEditProperties::Assign(const TzefCustomEditProperties &ASource)
{
  BeginUpdate();
  FMaskKind = ASource.FMaskKind;
  FEditMask = ASource.FEditMask;
  FReadOnly = ASource.FReadOnly;
  FImmediateDropDown = ASource.FImmediateDropDown;
  ValidationOptions = ASource.ValidationOptions;
  OnValidate = ASource.OnValidate;
  // The target's buttons are replaced, not merged. The changes announced while the list is rebuilt
  // are held back by the BeginUpdate above.
  FButtons->Clear();
  for (int i = 0; i < ASource.FButtons->Count(); ++i) {
    const TzefEditorButton *s = ASource.FButtons->Items(i);
    TzefEditorButton *d = FButtons->Add();
    d->Kind = s->Kind;
    d->Caption = s->Caption;
    d->Hint = s->Hint;
    d->Glyph = s->Glyph;
    d->ImageIndex = s->ImageIndex;
    d->Stretchable = s->Stretchable;
    d->Visible = s->Visible;
    d->Default = s->Default;
    d->ShortCut = s->ShortCut;
    d->Action = s->Action;
  }
  FButtons->OnButtonClick = ASource.FButtons->OnButtonClick;
  // The fields above are written without their setters, so the change is marked by hand. Each
  // Assign therefore announces itself, even when no setting differs.
  FChangedWhileUpdating = true;
  EndUpdate();
}

// ---------------------------------------------------------------- text edit

TzefTextEdit::TzefTextEdit(QWidget *AParent)
    : TzefTextEdit(std::make_unique<TzefCustomEditProperties>(), AParent)
{
}

TzefTextEdit::TzefTextEdit(std::unique_ptr<TzefCustomEditProperties> AProperties, QWidget *AParent)
    : QLineEdit(AParent), FProperties(std::move(AProperties))
{
  Init();
}

TzefTextEdit::~TzefTextEdit()
{
  // The properties object is a child for property paths; the unique pointer owns it.
  FProperties->setParent(nullptr);
}

void TzefTextEdit::Init()
{
  FProperties->setParent(this);
  FProperties->Buttons()->Editor = this;
  // The lambda calls the virtual method, so later changes reach a subclass's override.
  connect(FProperties.get(), &TzefCustomEditProperties::PropertiesChanged, this, [this] { PropertiesChanged(); });
  // QLineEdit sends textEdited for the user's edits and not for setText, so values loaded by code
  // do not count as modified.
  connect(this, &QLineEdit::textEdited, this, [this](const QString &AText) {
    if (FInternalText)
      return;
    FValue = ValueOfText(AText);
    FModifiedAfterEnter = true;
    emit EditValueChanged();
  });
  // Called during construction, this runs TzefTextEdit's own version even for a subclass; a
  // subclass must do its own setup in its constructor.
  PropertiesChanged();
}

void TzefTextEdit::PropertiesChanged()
{
  setReadOnly(FProperties->ReadOnly());
  ApplyMask();
  RebuildButtons();
}

void TzefTextEdit::ApplyMask()
{
  QValidator *old = const_cast<QValidator *>(validator());
  const bool regex = FProperties->MaskKind() != TzefCustomEditProperties::emkStandard;
  // Only validators of the mask class are taken away when no mask applies; one that a subclass has
  // set stays. An unchanged mask keeps its validator.
  if (regex && !FProperties->EditMask().isEmpty()) {
    auto *v = qobject_cast<TzefRegExprMaskValidator *>(old);
    if (!v || v->Mask().Mask() != FProperties->EditMask()) {
      setValidator(new TzefRegExprMaskValidator(FProperties->EditMask(), this));
      // QLineEdit does not own its validators, so the replaced one would stay a child of the
      // editor until the editor dies. It is deleted only after the new one is in place.
      if (old && old->parent() == this)
        delete old;
    }
  } else if (qobject_cast<TzefRegExprMaskValidator *>(old)) {
    setValidator(nullptr);
    delete old;
  }
}

bool TzefTextEdit::MaskAccepts(const QString &AText) const
{
  auto *v = qobject_cast<const TzefRegExprMaskValidator *>(validator());
  return !v || AText.isEmpty() || v->Mask().IsFullMatch(AText);
}

void TzefTextEdit::RebuildButtons()
{
  // The actions are made anew each time, so pointers to them must not be kept across a change of
  // the properties.
  for (QAction *a : std::as_const(FButtonActions)) {
    removeAction(a);
    delete a;
  }
  FButtonActions.clear();
  TzefEditorButtons *buttons = FProperties->Buttons();
  for (int i = 0; i < buttons->Count(); ++i) {
    TzefEditorButton *b = buttons->Items(i);
    if (!b->Visible)
      continue;
    QIcon icon = b->Glyph;
    if (icon.isNull())
      icon = style()->standardIcon(b->Kind == TzefEditorButtonKind::bkDown ? QStyle::SP_ArrowDown
                                                                          : QStyle::SP_FileDialogDetailedView);
    auto *a = new QAction(icon, b->Caption, this);
    a->setToolTip(b->Hint);
    // The captured i is the place in the full list, hidden buttons included: with the first button
    // hidden, the first one shown still clicks index 1.
    connect(a, &QAction::triggered, this, [buttons, i] { buttons->Click(i); });
    addAction(a, QLineEdit::TrailingPosition);
    FButtonActions.append(a);
  }
}

Variant TzefTextEdit::EditValue() const { return FValue; }

void TzefTextEdit::SetEditValue(const Variant &AValue)
{
  // Loading a value also makes it the previous value and ends the modified state, so focusOutEvent
  // will not post it. The text is set before the signal, so handlers see both in step.
  FValue = AValue;
  FPrevEditValue = AValue;
  FModifiedAfterEnter = false;
  ShowValue();
  emit EditValueChanged();
}

QString TzefTextEdit::DisplayTextOf(const Variant &AValue) const
{
  return AValue.IsNull() || AValue.IsEmpty() ? QString() : AValue.AsString();
}

Variant TzefTextEdit::ValueOfText(const QString &AText) const { return Variant(AText); }

QString TzefTextEdit::TextError(const QString &AText) const
{
  return MaskAccepts(AText) ? QString() : ZefuiText("editor", "Invalid input value. Use escape key to abandon changes");
}

void TzefTextEdit::ShowValue()
{
  FInternalText = true;
  // The focus decides the form: a subclass may show a plain text for editing and a formatted one
  // otherwise.
  setText(hasFocus() ? EditTextOf(FValue) : DisplayTextOf(FValue));
  FInternalText = false;
}

void TzefTextEdit::PostEditValue() {}

QMenu *CreateEditorContextMenu(QLineEdit &AEdit)
{
  // Our own menu rather than renaming Qt's entries: their order and names are Qt's detail.
  auto *menu = new QMenu(&AEdit);
  const bool editable = !AEdit.isReadOnly();
  const bool selected = AEdit.hasSelectedText();
  const bool shown = AEdit.echoMode() == QLineEdit::Normal; // a hidden text never reaches the clipboard
  QLineEdit *edit = &AEdit;
  // The key name after the tab only appears in the menu's shortcut column; no shortcut is
  // registered, as the line editor handles these keys itself.
  const auto add = [&](const QString &AText, QKeySequence::StandardKey AKey, bool AEnabled, auto ASlot) {
    const QString keys = QKeySequence(AKey).toString(QKeySequence::NativeText);
    QAction *a = menu->addAction(keys.isEmpty() ? AText : AText + u'\t' + keys, edit, ASlot);
    a->setEnabled(AEnabled);
  };
  add(QCoreApplication::translate("QLineEdit", "&Undo"), QKeySequence::Undo, editable && AEdit.isUndoAvailable(), &QLineEdit::undo);
  add(QCoreApplication::translate("QLineEdit", "&Redo"), QKeySequence::Redo, editable && AEdit.isRedoAvailable(), &QLineEdit::redo);
  menu->addSeparator();
  add(ZefuiText("editor", "Cu&t"), QKeySequence::Cut, editable && selected && shown, &QLineEdit::cut);
  add(ZefuiText("editor", "&Copy"), QKeySequence::Copy, selected && shown, &QLineEdit::copy);
  add(ZefuiText("editor", "&Paste"), QKeySequence::Paste,
      editable && !QGuiApplication::clipboard()->text().isEmpty(), &QLineEdit::paste);
  // Deleting puts nothing on the clipboard, so it is allowed for hidden text too. UnknownKey has
  // no key name, so none is shown.
  add(ZefuiText("editor", "&Delete"), QKeySequence::UnknownKey, editable && selected, &QLineEdit::del);
  menu->addSeparator();
  add(QCoreApplication::translate("QLineEdit", "Select All"), QKeySequence::SelectAll,
      !AEdit.text().isEmpty() && AEdit.selectedText() != AEdit.text(), &QLineEdit::selectAll);
  return menu;
}

void TzefTextEdit::contextMenuEvent(QContextMenuEvent *AEvent)
{
  std::unique_ptr<QMenu> menu(CreateEditorContextMenu(*this));
  // exec() returns once the menu is closed, and only then does the unique pointer delete it.
  menu->exec(AEvent->globalPos());
}

void TzefTextEdit::keyPressEvent(QKeyEvent *AEvent)
{
  // The buttons' short cuts come first, so a consumed key never types its character.
  if (FProperties->Buttons()->TakeKeyPress(AEvent))
    return;
  QLineEdit::keyPressEvent(AEvent);
}

void TzefTextEdit::focusInEvent(QFocusEvent *AEvent)
{
  QLineEdit::focusInEvent(AEvent);
  FModifiedAfterEnter = false;
  // This is the value that PrevEditValue reports while the user types.
  FPrevEditValue = FValue;
  ShowValue();
}

void TzefTextEdit::focusOutEvent(QFocusEvent *AEvent)
{
  QLineEdit::focusOutEvent(AEvent);
  const bool ok = ValidateEdit(false);
  if (ok) {
    // Unchanged values are not posted, so merely passing through an editor writes nothing.
    if (FModifiedAfterEnter) {
      // An event handler must not throw: the user sees why the value was refused.
      try {
        PostEditValue();
      } catch (const Exception &e) {
        ShowMessageOK(zef::UserTextOf(e));
      }
    }
    // Goes from the edit text to the display text. After a failed validation this is skipped, so
    // the typed text stays for correction.
    ShowValue();
  } else if (!(FProperties->ValidationOptions & TzefCustomEditProperties::evoAllowLoseFocus) &&
             AEvent->reason() != Qt::ActiveWindowFocusReason && AEvent->reason() != Qt::PopupFocusReason) {
    // The focus change is still under way here, so taking the focus back waits for the event loop.
    // Another window or a popup taking the focus does not count as leaving the editor.
    QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
  }
}

bool TzefTextEdit::ValidateEdit(bool ARaiseOnError)
{
  Variant display(text());
  QString errorText = TextError(text());
  bool error = !errorText.isEmpty();
  if (FProperties->OnValidate) {
    FProcessingValidationError = error;
    try {
      // The handler has the last word: it may replace the text, reword the error, clear the mask's
      // error or report one of its own.
      FProperties->OnValidate(this, display, errorText, error);
    } catch (...) {
      FProcessingValidationError = false;
      throw;
    }
    FProcessingValidationError = false;
  }
  const QString shown = display.IsNull() || display.IsEmpty() ? QString() : display.AsString();
  // A text changed by the handler is shown and read back into FValue, so the value posted
  // afterwards matches it. This sends no EditValueChanged.
  if (shown != text()) {
    FInternalText = true;
    setText(shown);
    FInternalText = false;
    FValue = display.IsNull() ? Variant::Null() : ValueOfText(shown);
  }
  // An error without a text is kept as a single blank, so HasValidationError() still answers true;
  // the tool tip trims it away and only the red border shows.
  SetErrorText(error ? (errorText.isEmpty() ? QStringLiteral(" ") : errorText) : QString());
  if (error && (ARaiseOnError || (FProperties->ValidationOptions & TzefCustomEditProperties::evoRaiseException)))
    ZEF_RAISE(EzefEditValidateError, errorText);
  return !error;
}

void TzefTextEdit::SetErrorText(const QString &AText)
{
  // Stored whatever the options say; evoShowErrorIcon decides only whether the user sees it. An
  // empty text removes the border and the tool tip.
  FErrorText = AText;
  if (FProperties->ValidationOptions & TzefCustomEditProperties::evoShowErrorIcon) {
    setToolTip(AText.trimmed());
    setStyleSheet(AText.isEmpty() ? QString() : QStringLiteral("QLineEdit { border: 1px solid #d00000; }"));
  }
}

} // namespace zef
