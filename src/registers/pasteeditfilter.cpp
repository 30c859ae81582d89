/*
 * Watches the key presses of a line editor, rewrites a paste through TPasteNormalizer and adds or
 * drops blanks while an IBAN is typed. Changes made here are announced by textEdited, so that
 * listeners see the new text.
 */
#include "pasteeditfilter.h"

#include "pastenormalizer.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>

TPasteEditFilter::TPasteEditFilter(QLineEdit *AEdit, TKind AKind) : QObject(AEdit), FEdit(AEdit), FKind(AKind)
{
  AEdit->installEventFilter(this);
}

TPasteEditFilter *TPasteEditFilter::Install(QLineEdit *AEdit, TKind AKind) { return new TPasteEditFilter(AEdit, AKind); }

void TPasteEditFilter::UpperCaseAsTyped(QLineEdit *AEdit)
{
  QObject::connect(AEdit, &QLineEdit::textEdited, AEdit, [AEdit](const QString &AText) {
    // Ends the recursion: the signal emitted below comes back here with text already in upper
    // case.
    if (AText == AText.toUpper())
      return;
    // setText moves the cursor to the end and does not emit textEdited, so both are made good by
    // hand.
    const int pos = AEdit->cursorPosition();
    AEdit->setText(AText.toUpper());
    AEdit->setCursorPosition(pos);
    emit AEdit->textEdited(AEdit->text());
  });
}

QString TPasteEditFilter::Pasted(TKind AKind, const QString &AClipboard)
{
  switch (AKind) {
  case TKind::TaxNumber:
    return TPasteNormalizer::TaxNumber(AClipboard);
  case TKind::RegNumber:
    return TPasteNormalizer::RegNumber(AClipboard);
  case TKind::BankAccount:
  case TKind::Iban:
    return TPasteNormalizer::BankAccount(AClipboard);
  }
  return AClipboard;
}

bool TPasteEditFilter::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AWatched != FEdit || AEvent->type() != QEvent::KeyPress || FEdit->isReadOnly())
    return QObject::eventFilter(AWatched, AEvent);
  auto *key = static_cast<QKeyEvent *>(AEvent);
  if (key->matches(QKeySequence::Paste)) {
    QClipboard *cb = QApplication::clipboard();
    const QString clip = cb->text();
    if (clip.isEmpty())
      return true;
    const QString text = Pasted(FKind, clip);
    if (text.isEmpty())
      return true; // too short to be an account: nothing is pasted
    // The reformatted text replaces the clipboard's, then the editor pastes as usual.
    cb->setText(text);
    FEdit->paste();
    emit FEdit->textEdited(FEdit->text());
    // The key is consumed, or the editor would paste a second time.
    return true;
  }
  if (FKind == TKind::Iban && key->modifiers() == Qt::NoModifier && key->text().size() == 1) {
    const QChar ch = key->text().at(0);
    // After "HU12" a typed blank is kept, after "HU1" it is swallowed.
    if (ch == u' ' && !TPasteNormalizer::IbanKeepTypedBlank(FEdit->text()))
      return true;
    if (ch.isLetterOrNumber() && ch.unicode() < 128 && TPasteNormalizer::IbanBlankBeforeKey(FEdit->text(), ch)) {
      // Only the blank is inserted here; the key itself goes on to the editor and lands after it.
      FEdit->insert(QStringLiteral(" "));
      emit FEdit->textEdited(FEdit->text());
    }
  }
  return QObject::eventFilter(AWatched, AEvent);
}
