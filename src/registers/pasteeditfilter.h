#pragma once
// Wires the paste and typing aids of TPasteNormalizer into line editors: a paste is
// reformatted (or dropped) before it reaches the editor, and an IBAN editor gets its
// group blanks as it is typed.
#include <QObject>

class QLineEdit;

class TPasteEditFilter : public QObject
{
  Q_OBJECT
public:
  enum class TKind { TaxNumber, RegNumber, BankAccount, Iban };
  // The filter is a child of AEdit. Iban: bank-account paste and the typing aid.
  static TPasteEditFilter *Install(QLineEdit *AEdit, TKind AKind);
  // Keeps AEdit's text in upper case as it is typed (a bound editor writes each change).
  static void UpperCaseAsTyped(QLineEdit *AEdit);
  // What a paste of AClipboard puts into the editor; empty: nothing is pasted.
  static QString Pasted(TKind AKind, const QString &AClipboard);

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  TPasteEditFilter(QLineEdit *AEdit, TKind AKind);
  QLineEdit *FEdit;
  TKind FKind;
};
