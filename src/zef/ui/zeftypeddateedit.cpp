/*
 * Collects typed digits in FTyped beside the real date, which stays unchanged until the eighth
 * digit. While FTyped is not empty the line edit shows the digits; each way out empties it and
 * calls EndTyping to restore the field's text.
 */
#include "zeftypeddateedit.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace zef {

TzefTypedDateEdit::TzefTypedDateEdit(QWidget *AParent) : QDateEdit(AParent) {}

void TzefTypedDateEdit::keyPressEvent(QKeyEvent *AEvent)
{
  const QString text = AEvent->text();
  // Shift and the keypad still count as plain typing; Ctrl or Alt combinations go to QDateEdit.
  const bool plain = !(AEvent->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
  if (plain && text.size() == 1 && text.at(0).isDigit()) {
    FTyped += text;
    if (FTyped.size() < 8) {
      ShowTyped();
      return;
    }
    // An impossible date such as 20240230, or one outside the range, is dropped and the old date
    // stays.
    const QDate d = QDate::fromString(FTyped, QStringLiteral("yyyyMMdd"));
    FTyped.clear();
    if (d.isValid() && d >= minimumDate() && d <= maximumDate())
      setDate(d);
    EndTyping();
    return;
  }
  if (!FTyped.isEmpty()) {
    if (plain && text.size() == 1 && (text == u"." || text == u"-" || text == u"/" || text == u" "))
      return; // the separators a date is written with
    if (AEvent->key() == Qt::Key_Backspace) {
      FTyped.chop(1);
      if (FTyped.isEmpty())
        EndTyping();
      else
        ShowTyped();
      return;
    }
    // Other keys abandon the digits first, so QDateEdit works on its own text again; Esc stops
    // here.
    FTyped.clear();
    EndTyping();
    if (AEvent->key() == Qt::Key_Escape)
      return;
  }
  QDateEdit::keyPressEvent(AEvent);
}

void TzefTypedDateEdit::focusOutEvent(QFocusEvent *AEvent)
{
  if (!FTyped.isEmpty()) {
    FTyped.clear();
    EndTyping();
  }
  QDateEdit::focusOutEvent(AEvent);
}

// The digits so far in the field's own layout: "2024.03.1".
void TzefTypedDateEdit::ShowTyped()
{
  QString shown = FTyped.left(4);
  if (FTyped.size() > 4)
    shown += u'.' + FTyped.mid(4, 2);
  if (FTyped.size() > 6)
    shown += u'.' + FTyped.mid(6, 2);
  // Without the blocker the spin box would try to interpret the unfinished text.
  const QSignalBlocker block(lineEdit());
  lineEdit()->setText(shown);
  lineEdit()->setCursorPosition(int(shown.size()));
}

// Back to the field's own text of its date.
void TzefTypedDateEdit::EndTyping()
{
  const QSignalBlocker block(lineEdit());
  lineEdit()->setText(date() == minimumDate() && !specialValueText().isEmpty() ? specialValueText()
                                                                               : textFromDateTime(dateTime()));
  selectAll();
}

} // namespace zef
