#pragma once
// The paste and typing aids of the partner dialog's identifier editors and of the
// bank-account frame: a pasted number loses its blanks and gets the separators the
// editor's mask expects.
#include <QString>

struct TPasteNormalizer
{
  // Tax and group tax numbers: an 11-character text without "-" becomes "12345678-1-23";
  // anything else is only trimmed.
  static QString TaxNumber(const QString &AClipboard);
  // Company registration number: 10 characters without "-" become "01-09-123456".
  static QString RegNumber(const QString &AClipboard);
  // Giro or IBAN: blanks and hyphens removed, upper case; text starting with a letter is
  // grouped by 4 with blanks (IBAN), other text by 8 with "-" (giro). Empty when the
  // trimmed text has 2 characters or fewer, which means: do not paste.
  static QString BankAccount(const QString &AClipboard);

  // IBAN typing: whether a blank goes in before a typed digit or letter, for the text
  // already in the editor.
  static bool IbanBlankBeforeKey(const QString &AText, QChar AKey);
  // Whether a typed blank is kept.
  static bool IbanKeepTypedBlank(const QString &AText);
};
