#pragma once
// Bank account numbers: the domestic (giro) form, IBANs by ISO 13616 (check digits
// 98 minus the remainder modulo 97) and the written forms the statements use.
#include <QString>

struct TBankAccount
{
  // 0 empty, 1 a domestic account number (first character a digit), 2 a Hungarian IBAN,
  // 3 any other IBAN, 4 a SWIFT code (8 or 11 characters).
  static int GetBankszamlaTipus(const QString &AText);
  // A domestic number grouped by eight with "-", an IBAN grouped by four with blanks,
  // anything else unchanged.
  static QString FormatBankszamlaszam(const QString &AText);
  // A domestic number as 8-8 or 8-8-8 (a text that has "-" already stays as it is).
  static QString FormatGiro(const QString &AText);
  // Groups of four separated by blanks, or by no-break spaces with ANoBreak; a text that
  // is grouped already only gets the other kind of blank swapped.
  static QString FormatIBAN(const QString &AText, bool ANoBreak);
  // "HU", the check digits and the 24-digit number (a 16-digit number gets eight zeros);
  // empty when the text is no 16- or 24-digit domestic number.
  static QString GiroToIBAN(const QString &AGiro);
  // The 24-digit domestic number of a Hungarian IBAN whose check digits hold; empty for
  // any other text (a foreign IBAN never becomes a domestic number).
  static QString IBANToGiro(const QString &AIBAN);
  // Blanks and "-" removed, upper case.
  static QString Compact(const QString &AText);
  // Two letters, two digits, letters and digits; the remainder modulo 97 of the
  // rearranged text is 1.
  static bool IsValidIBAN(const QString &AText);
  // The two check digits for a country code and a BBAN (empty when they hold other than
  // letters and digits).
  static QString IBANCheckDigits(const QString &ACountry, const QString &ABBAN);
};
