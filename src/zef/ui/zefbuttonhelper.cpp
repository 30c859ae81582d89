/*
 * Puts a button on an editor's properties and runs one click handler for both the button's action
 * and an optional short cut. Each factory function constructs the helper, calls Setup to hook the
 * keys and add the button, then sets the button's look and reports the change. Key presses come in
 * through the event filter, which compares them with the short cut and keeps a match from the
 * editor.
 */
#include "zefbuttonhelper.h"

#include <QAction>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

namespace zef {

// AProperties must not be null, and its parent is expected to be the editor. That parent also
// becomes the helper's owner. If it is not a widget, FControl stays null: no keys are hooked and
// the handler is called with a null editor.
TzefCustomButtonHelper::TzefCustomButtonHelper(TzefCustomEditProperties *AProperties, const QKeySequence &AShortCut,
                                               const QString &AHint, TzefButtonClickHandler AButtonClickHandler)
    : QObject(AProperties->parent()), FControl(qobject_cast<QWidget *>(AProperties->parent())),
      FButtonClickHandler(std::move(AButtonClickHandler)), FShortCut(AShortCut), FProperties(AProperties),
      FHint(AHint)
{
}

TzefCustomButtonHelper::~TzefCustomButtonHelper() = default;

// Kept out of the constructor because HookKeys is virtual: while the base class is being
// constructed, the override in the derived class cannot be reached yet. Call it once per helper,
// as each call adds another button.
void TzefCustomButtonHelper::Setup()
{
  HookKeys();
  FAction = new QAction(this);
  connect(FAction, &QAction::triggered, this, [this] {
    if (FButtonClickHandler)
      FButtonClickHandler(FControl);
  });
  FEditButton = FProperties->Buttons()->Add();
  FEditButton->Hint = FHint;
  // A starting look only; the factory functions replace it with text or a glyph.
  FEditButton->Kind = TzefEditorButtonKind::bkEllipsis;
  // The action ties the button to the handler; the button gets no callback of its own here.
  FEditButton->Action = FAction;
}

// Compares just the first combination of the sequence, so a short cut of several steps already
// runs on its first.
bool TzefCustomButtonHelper::HandleKey(int AKey, Qt::KeyboardModifiers AModifiers)
{
  // An empty sequence has no element 0 to compare, so this test must come first.
  if (FShortCut.isEmpty() || AKey == 0)
    return false;
  // Modifiers outside these four are dropped. A key from the numeric pad carries the keypad
  // modifier and would otherwise never equal the short cut.
  const QKeyCombination pressed(AModifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier),
                                Qt::Key(AKey));
  if (FShortCut[0] != pressed)
    return false;
  if (FButtonClickHandler)
    FButtonClickHandler(FControl);
  // The key counts as used even when no handler is set.
  return true;
}

TzefEditButtonHelper::TzefEditButtonHelper(TzefCustomEditProperties *AProperties, const QKeySequence &AShortCut,
                                           const QString &AHint, TzefButtonClickHandler AHandler)
    : TzefCustomButtonHelper(AProperties, AShortCut, AHint, std::move(AHandler))
{
}

void TzefEditButtonHelper::HookKeys()
{
  if (FControl)
    FControl->installEventFilter(this);
}

// Auto-repeated presses are not told apart, so holding the short cut down runs the handler again
// and again.
bool TzefEditButtonHelper::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // Consuming the key press itself means its character never reaches the editor.
  if (AWatched == FControl && AEvent->type() == QEvent::KeyPress) {
    auto *k = static_cast<QKeyEvent *>(AEvent);
    if (HandleKey(k->key(), k->modifiers()))
      return true;
  }
  return QObject::eventFilter(AWatched, AEvent);
}

TzefEditButtonHelper *TzefEditButtonHelper::CreateTextButton(TzefCustomEditProperties *AProperties,
                                                             const QKeySequence &AShortCut, const QString &AHint,
                                                             TzefButtonClickHandler AHandler, const QString &ACaption)
{
  auto *h = new TzefEditButtonHelper(AProperties, AShortCut, AHint, std::move(AHandler));
  h->Setup();
  h->FEditButton->Kind = TzefEditorButtonKind::bkText;
  h->FEditButton->Caption = ACaption;
  // Kind and caption were set after Setup added the button, so the change is reported once they
  // are complete.
  AProperties->Buttons()->Changed();
  return h;
}

TzefEditButtonHelper *TzefEditButtonHelper::CreateImageButton(TzefCustomEditProperties *AProperties,
                                                              const QKeySequence &AShortCut, const QString &AHint,
                                                              TzefButtonClickHandler AHandler,
                                                              const QList<QIcon> *AImageList, int AImageIndex)
{
  auto *h = new TzefEditButtonHelper(AProperties, AShortCut, AHint, std::move(AHandler));
  h->Setup();
  h->FEditButton->Kind = TzefEditorButtonKind::bkGlyph;
  h->FEditButton->Stretchable = true;
  // With no list or an index outside it, the button is still made, as a glyph button without a
  // picture.
  if (AImageList && AImageIndex >= 0 && AImageIndex < AImageList->size()) {
    h->FEditButton->Glyph = AImageList->at(AImageIndex);
    h->FEditButton->ImageIndex = AImageIndex;
  }
  AProperties->Buttons()->Changed();
  return h;
}

TzefEditButtonHelper *TzefEditButtonHelper::CreateFacedButton(TzefCustomEditProperties *AProperties,
                                                              const QKeySequence &AShortCut, const QString &AHint,
                                                              TzefButtonClickHandler AHandler,
                                                              TzefDrawStyle ADrawStale, TzefButtonKind AButtonKind)
{
  // Painted first: a kind the style refuses raises before anything is added.
  QPixmap face(16, 16);
  // A new pixmap has undefined content until it is filled.
  face.fill(Qt::transparent);
  {
    // The inner block ends the painter before the pixmap is copied into an icon.
    QPainter p(&face);
    // Invalid colours select the palette's button colours of this moment. The result is a fixed
    // picture and does not follow a later palette change.
    DrawButtonFace(p, face.rect(), QColor(), AButtonKind, ADrawStale, QColor());
  }
  auto *h = new TzefEditButtonHelper(AProperties, AShortCut, AHint, std::move(AHandler));
  h->Setup();
  h->FEditButton->Kind = TzefEditorButtonKind::bkGlyph;
  h->FEditButton->Stretchable = true;
  h->FEditButton->Glyph = QIcon(face);
  AProperties->Buttons()->Changed();
  return h;
}

} // namespace zef
