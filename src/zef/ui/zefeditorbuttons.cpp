/*
 * Holds an editor's buttons and turns clicks and short cuts into actions. TakeKeyPress hands the
 * key to DoEditKeyDown, which calls Click for a match and reports it by setting the key to 0.
 * Adding or clearing buttons emits ButtonsChanged.
 */
#include "zefeditorbuttons.h"

#include <QKeyEvent>
#include <QAction>

namespace zef {

TzefEditorButton *TzefEditorButtons::Add()
{
  auto *b = new TzefEditorButton(this);
  FItems.append(b);
  emit ButtonsChanged();
  return b;
}

int TzefEditorButtons::IndexOf(const TzefEditorButton *AButton) const
{
  for (int i = 0; i < FItems.size(); ++i)
    if (FItems[i] == AButton)
      return i;
  return -1;
}

void TzefEditorButtons::Clear()
{
  qDeleteAll(FItems);
  FItems.clear();
  emit ButtonsChanged();
}

void TzefEditorButtons::Click(int AIndex)
{
  TzefEditorButton *b = Items(AIndex);
  if (!b)
    return;
  if (b->Action)
    b->Action->trigger();
  else if (OnButtonClick)
    OnButtonClick(Editor ? Editor : parent(), AIndex);
}

void TzefEditorButtons::DoEditKeyDown(int &AKey, Qt::KeyboardModifiers AShift)
{
  if (AKey == 0)
    return;
  // Other modifier bits, such as the keypad flag, are masked out because they would keep an
  // otherwise equal key from matching. Only the first combination of a short cut is compared.
  const QKeyCombination pressed(AShift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier),
                                Qt::Key(AKey));
  for (int i = 0; i < FItems.size(); ++i) {
    const QKeySequence &sc = FItems[i]->ShortCut;
    if (sc.isEmpty() || sc[0] != pressed)
      continue;
    Click(i);
    AKey = 0;
    return;
  }
}

} // namespace zef

namespace zef {

bool TzefEditorButtons::TakeKeyPress(QKeyEvent *AEvent)
{
  int key = AEvent->key();
  DoEditKeyDown(key, AEvent->modifiers());
  if (key != 0)
    return false;
  AEvent->accept();
  return true;
}

} // namespace zef
