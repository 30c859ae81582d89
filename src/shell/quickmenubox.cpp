/*
 * Holds a sorted combo box of commands in which each item carries its QAction as a QObject pointer
 * in the item data. SetActions fills the list; Enter in the line edit and the trailing button both
 * go through ExecuteText, which looks the caption up and triggers the action. The navigation keys
 * only move the current index.
 */
#include "quickmenubox.h"

#include <QAbstractItemView>
#include <QCollator>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <algorithm>

namespace {
constexpr int ActionRole = Qt::UserRole + 1;
}

TQuickMenuBox::TQuickMenuBox(QWidget *AParent) : QComboBox(AParent)
{
  setObjectName(QStringLiteral("ed_SearchMenu"));
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setMaxVisibleItems(20);
  // Typing finds commands by any part of their caption.
  completer()->setCompletionMode(QCompleter::PopupCompletion);
  completer()->setFilterMode(Qt::MatchContains);
  completer()->setCaseSensitivity(Qt::CaseInsensitive);
  FButton = lineEdit()->addAction(style()->standardIcon(QStyle::SP_ArrowRight), QLineEdit::TrailingPosition);
  FButton->setObjectName(QStringLiteral("ed_SearchMenuButton"));
  connect(FButton, &QAction::triggered, this, [this] { ExecuteText(); });
  // Enter is taken before the box's own handling, which would replace a text that
  // differs only in letter case by the item's.
  lineEdit()->installEventFilter(this);
}

void TQuickMenuBox::SetActions(const QList<QAction *> &AActions)
{
  QList<QAction *> sorted;
  for (QAction *a : AActions)
    if (a)
      sorted.append(a);
  QCollator collator(QLocale(QLocale::Hungarian, QLocale::Hungary));
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Equal captions keep the caller's order, and MatchingIndex takes the first of them.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](QAction *a, QAction *b) { return collator.compare(a->text(), b->text()) < 0; });
  // The typed text is put back at the end, because clear() empties the line edit and adding to an
  // empty box can select the first item.
  const QString text = currentText();
  clear();
  for (QAction *a : sorted)
    addItem(a->text(), QVariant::fromValue(static_cast<QObject *>(a)));
  setCurrentIndex(-1);
  setEditText(text);
}

QAction *TQuickMenuBox::ItemAction(int AIndex) const
{
  if (AIndex < 0 || AIndex >= count())
    return nullptr;
  // The stored pointer does not keep the action alive, so the list must be refilled before a
  // listed action is destroyed.
  return qobject_cast<QAction *>(itemData(AIndex).value<QObject *>());
}

int TQuickMenuBox::MatchingIndex() const
{
  const QString text = currentText();
  if (text.isEmpty())
    return -1;
  // The comparison is case-sensitive although the completer is not: "save" brings up "Save" in the
  // popup but does not match it here.
  for (int i = 0; i < count(); ++i)
    if (itemText(i) == text)
      return i;
  return -1;
}

bool TQuickMenuBox::ExecuteText()
{
  QAction *action = ItemAction(MatchingIndex());
  if (!action || !action->isEnabled())
    return false;
  action->trigger();
  return true;
}

bool TQuickMenuBox::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AWatched == lineEdit() && AEvent->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(AEvent)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      ExecuteText();
      // Enter is consumed even when nothing ran, so the box never gets to handle it.
      return true;
    }
  }
  return QComboBox::eventFilter(AWatched, AEvent);
}

void TQuickMenuBox::MoveTo(int AIndex)
{
  // An empty list would give std::clamp an upper bound of -1, below its lower bound.
  if (count() == 0)
    return;
  setCurrentIndex(std::clamp(AIndex, 0, count() - 1)); // no wrap-around at either end
}

void TQuickMenuBox::keyPressEvent(QKeyEvent *AEvent)
{
  const bool ctrl = AEvent->modifiers().testFlag(Qt::ControlModifier);
  // One row less than the visible ones: 20 visible rows give a step of 19.
  const int page = std::max(1, maxVisibleItems() - 1);
  const int current = currentIndex();
  switch (AEvent->key()) {
  case Qt::Key_PageUp:
    MoveTo(ctrl ? 0 : current - page);
    return;
  case Qt::Key_PageDown:
    // With nothing selected, a step of 19 lands on index 18, the last row of the first page.
    MoveTo(ctrl ? count() - 1 : (current < 0 ? page - 1 : current + page));
    return;
  case Qt::Key_Home:
  case Qt::Key_End:
    if (ctrl) {
      MoveTo(AEvent->key() == Qt::Key_Home ? 0 : count() - 1);
      return;
    }
    break; // the text cursor
  case Qt::Key_Up:
    MoveTo(current < 0 ? 0 : current - 1);
    return;
  case Qt::Key_Down:
    MoveTo(current + 1);
    return;
  default:
    break;
  }
  QComboBox::keyPressEvent(AEvent);
}
