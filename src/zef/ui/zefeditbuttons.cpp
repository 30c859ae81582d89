/*
 * Holds an editor's buttons in order and turns clicks and shortcut keys into actions:
 * DoEditKeyDown finds the button and passes its index to Click, where a button's own Action takes
 * precedence over OnButtonClick.
 */
#include "zefeditbuttons.h"

#include <QAction>

namespace zef {

TzefEditButton *TzefEditButtons::Add()
{
  auto *b = new TzefEditButton(this);
  FItems.append(b);
  emit ButtonsChanged();
  return b;
}

int TzefEditButtons::IndexOf(const TzefEditButton *AButton) const
{
  for (int i = 0; i < FItems.size(); ++i)
    if (FItems[i] == AButton)
      return i;
  return -1;
}

void TzefEditButtons::Clear()
{
  qDeleteAll(FItems);
  FItems.clear();
  emit ButtonsChanged();
}

void TzefEditButtons::Click(int AIndex)
{
  TzefEditButton *b = Items(AIndex);
  if (!b)
    return;
  if (b->Action)
    b->Action->trigger();
  else if (OnButtonClick)
    OnButtonClick(Editor ? Editor : parent(), AIndex);
}

void TzefEditButtons::DoEditKeyDown(int &AKey, Qt::KeyboardModifiers AShift)
{
  if (AKey == 0)
    return;
  // Other modifier flags, such as the keypad's, are masked out because they would spoil the
  // comparison. The first match wins, and zeroing AKey marks the key as used.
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
