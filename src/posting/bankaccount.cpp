/*
 * Recognises, converts and formats domestic account numbers and IBANs. Most methods first reduce
 * the text with Compact, so spacing, hyphens and case do not matter, while FormatGiro and
 * FormatIBAN work on the text as given. The check digits rest on mod97, which IBANCheckDigits uses
 * to make them and IsValidIBAN to test them. Conversions give an empty string for unsuitable text,
 * the formatting methods give the text back.
 */
#include "posting/bankaccount.h"

#include "registers/pastenormalizer.h"

namespace {

// Remainder modulo 97 of the digits of a text whose letters count as 10 to 35; -1 when it
// holds anything else.
int mod97(const QString &AText)
{
  int r = 0;
  for (QChar c : AText) {
    int v;
    if (c >= u'0' && c <= u'9')
      v = c.unicode() - u'0';
    else if (c >= u'A' && c <= u'Z')
      v = c.unicode() - u'A' + 10;
    else
      return -1;
    // A letter stands for two digits and so shifts the remainder by 100. "HU" is 17, then (1700 +
    // 30) % 97 = 81. Reducing at each step keeps long texts within an int.
    r = v >= 10 ? (r * 100 + v) % 97 : (r * 10 + v) % 97;
  }
  return r;
}

bool allDigits(const QString &s)
{
  for (QChar c : s)
    if (c < u'0' || c > u'9')
      return false;
  return !s.isEmpty();
}

// Country letters, check digits, then letters and digits only.
bool looksLikeIBAN(const QString &s)
{
  // The length test comes first because it guards the indexing after it.
  if (s.size() < 5 || !s[0].isLetter() || !s[1].isLetter() || !s[2].isDigit() || !s[3].isDigit())
    return false;
  for (QChar c : s)
    if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z')))
      return false;
  return true;
}

} // namespace

QString TBankAccount::Compact(const QString &AText)
{
  QString s = AText;
  s.remove(u' ');
  s.remove(u'-');
  s.remove(QChar(0x00A0));
  s.remove(u'\t');
  return s.toUpper();
}

QString TBankAccount::IBANCheckDigits(const QString &ACountry, const QString &ABBAN)
{
  // The check digits count as 00 while they are worked out. For "HU" and a BBAN of zeros the
  // remainder is 49, giving 98 - 49 = 49. ABBAN has to be in upper case already, since mod97
  // refuses small letters.
  const int r = mod97(ABBAN + ACountry.toUpper() + QStringLiteral("00"));
  if (r < 0 || ACountry.size() != 2)
    return QString();
  // The remainder is 0 to 96, so the result is 2 to 98 and may need a leading zero.
  return QStringLiteral("%1").arg(98 - r, 2, 10, QChar(u'0'));
}

bool TBankAccount::IsValidIBAN(const QString &AText)
{
  const QString s = Compact(AText);
  if (s.size() < 15 || s.size() > 34 || !s[0].isLetter() || !s[1].isLetter() || !allDigits(s.mid(2, 2)))
    return false;
  // The first four characters go to the end before the division. Other characters make mod97
  // return -1, which fails here too.
  return mod97(s.mid(4) + s.left(4)) == 1;
}

int TBankAccount::GetBankszamlaTipus(const QString &AText)
{
  const QString s = Compact(AText);
  if (s.isEmpty())
    return 0;
  // The length decides before the first character does, so a text of 8 digits gives 4 and not 1.
  if (s.size() == 8 || s.size() == 11)
    return 4;
  if (s[0].isDigit())
    return 1;
  if (s.startsWith(QLatin1String("HU")))
    return 2;
  return 3;
}

QString TBankAccount::FormatBankszamlaszam(const QString &AText)
{
  const QString s = Compact(AText);
  switch (GetBankszamlaTipus(AText)) {
  case 1:
    return allDigits(s) && (s.size() == 16 || s.size() == 24) ? TPasteNormalizer::BankAccount(s) : AText;
  case 2:
  case 3:
    // Only the shape is tested, so an IBAN with wrong check digits is still grouped.
    return looksLikeIBAN(s) ? TPasteNormalizer::BankAccount(s) : AText;
  default:
    return AText;
  }
}

QString TBankAccount::GiroToIBAN(const QString &AGiro)
{
  QString s = Compact(AGiro);
  if (!allDigits(s) || (s.size() != 16 && s.size() != 24))
    return QString();
  if (s.size() == 16)
    s += QStringLiteral("00000000");
  return QStringLiteral("HU") + IBANCheckDigits(QStringLiteral("HU"), s) + s;
}

QString TBankAccount::IBANToGiro(const QString &AIBAN)
{
  // Compact has made the text upper case, so a prefix written "iban" is found as well.
  QString s = Compact(AIBAN);
  if (s.startsWith(QLatin1String("IBAN")))
    s.remove(0, 4);
  if (!s.startsWith(QLatin1String("HU")) || s.size() != 28 || !allDigits(s.mid(2)) || !IsValidIBAN(s))
    return QString();
  return s.mid(4);
}

QString TBankAccount::FormatGiro(const QString &AText)
{
  if (AText.contains(QLatin1Char('-')))
    return AText;
  QString s = AText;
  // The later position comes first, because a hyphen put in at 8 would shift the one at 16.
  if (s.size() > 16)
    s.insert(16, QLatin1Char('-'));
  if (s.size() > 8)
    s.insert(8, QLatin1Char('-'));
  return s;
}

QString TBankAccount::FormatIBAN(const QString &AText, bool ANoBreak)
{
  const QChar sep = ANoBreak ? QChar(0x00A0) : QChar(u' ');
  const QChar other = ANoBreak ? QChar(u' ') : QChar(0x00A0);
  QString s = AText;
  s.replace(other, sep);
  if (!s.contains(sep))
    for (qsizetype k = (s.size() - 1) / 4; k >= 1; --k)
      s.insert(4 * k, sep);
  return s.trimmed();
}
