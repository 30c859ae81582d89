/*
 * Turns pasted numbers into their grouped form and decides where blanks belong in a typed IBAN.
 */
#include "pastenormalizer.h"

namespace {
QString withHyphens(const QString &AText, qsizetype AExpectedLength, qsizetype AFirst, qsizetype ASecond)
{
  QString t = AText.trimmed();
  if (t.size() == AExpectedLength && !t.contains(u'-')) {
    // The later hyphen goes in first so that it does not shift the earlier position: "12345678123"
    // becomes "123456781-23", then "12345678-1-23".
    t.insert(ASecond, u'-');
    t.insert(AFirst, u'-');
  }
  return t;
}
bool asciiLetterOrDigit(QChar c)
{
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
} // namespace

QString TPasteNormalizer::TaxNumber(const QString &AClipboard) { return withHyphens(AClipboard, 11, 8, 9); }

QString TPasteNormalizer::RegNumber(const QString &AClipboard) { return withHyphens(AClipboard, 10, 2, 4); }

QString TPasteNormalizer::BankAccount(const QString &AClipboard)
{
  const QString trimmed = AClipboard.trimmed();
  if (trimmed.size() <= 2)
    return {};
  QString bare;
  for (const QChar c : trimmed)
    if (!c.isSpace() && c != u'-')
      bare.append(c.toUpper());
  // Text made up of separators alone, such as "---", ends here.
  if (bare.isEmpty())
    return {};
  // A leading letter means IBAN, in blank-separated fours; otherwise "1234567812345678" becomes
  // "12345678-12345678".
  const bool iban = bare.at(0).isLetter();
  const qsizetype group = iban ? 4 : 8;
  const QChar separator = iban ? QChar(u' ') : QChar(u'-');
  QString out;
  for (qsizetype i = 0; i < bare.size(); ++i) {
    out.append(bare.at(i));
    if ((i + 1) % group == 0)
      out.append(separator);
  }
  if (out.endsWith(separator))
    out.chop(1);
  return out;
}

bool TPasteNormalizer::IbanBlankBeforeKey(const QString &AText, QChar AKey)
{
  if (!asciiLetterOrDigit(AKey))
    return false;
  // Groups of four plus a blank make five, so a blank is due at lengths 19, 24, 29; texts starting
  // with HU begin at 24.
  const qsizetype minLength = AText.startsWith(QStringLiteral("HU"), Qt::CaseInsensitive) ? 24 : 19;
  return AText.size() >= minLength && (AText.size() + 1) % 5 == 0;
}

bool TPasteNormalizer::IbanKeepTypedBlank(const QString &AText) { return (AText.size() + 1) % 5 == 0; }
