/*
 * Converts rates between decimal text and the signed count of millionths kept in FRaw. Parse
 * gathers the whole part and up to six fraction digits separately, then joins them with the
 * rounding carry and the sign. Both text methods share one formatter and differ only in the least
 * number of decimals they keep.
 */
#include "invoicedatarate.h"

#include <limits>

namespace {

QString InvoiceDataRateText(int64_t raw, int minDecimals)
{
  const bool negative = raw < 0;
  // Subtracting in unsigned arithmetic gives the magnitude even for the smallest int64_t, whose
  // signed negation would overflow.
  const uint64_t abs = negative ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
  QString whole = QString::number(abs / uint64_t(TInvoiceDataRate::Scale));
  QString frac = QString::number(abs % uint64_t(TInvoiceDataRate::Scale)).rightJustified(6, u'0');
  // 390500000 leaves "500000", cut to "50" with a minimum of 2 ("390.50") and to "5" with 0
  // ("390.5").
  while (frac.size() > minDecimals && frac.endsWith(u'0'))
    frac.chop(1);
  QString s = negative ? QStringLiteral("-") : QString();
  s += whole;
  if (!frac.isEmpty())
    s += u'.' + frac;
  return s;
}

} // namespace

std::optional<TInvoiceDataRate> TInvoiceDataRate::Parse(QStringView text)
{
  qsizetype i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
    negative = text[i++] == u'-';
  uint64_t whole = 0, frac = 0;
  int fracDigits = 0;
  bool anyDigit = false, roundUp = false, seenPoint = false;
  for (; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'.') {
      if (seenPoint)
        return std::nullopt;
      seenPoint = true;
      continue;
    }
    // isDigit() also accepts digits of other scripts; the upper bound keeps d within 0 to 9.
    if (!c.isDigit() || c.unicode() > '9')
      return std::nullopt;
    anyDigit = true;
    const int d = c.unicode() - '0';
    if (!seenPoint) {
      if (whole > uint64_t(std::numeric_limits<int64_t>::max() / Scale) / 10)
        return std::nullopt;
      whole = whole * 10 + d;
    } else if (fracDigits < 6) {
      frac = frac * 10 + d;
      ++fracDigits;
    } else if (fracDigits == 6) {
      roundUp = d >= 5; // the first dropped digit decides, half away from zero
      ++fracDigits;
    }
  }
  if (!anyDigit)
    return std::nullopt;
  for (int k = std::min(fracDigits, 6); k < 6; ++k)
    frac *= 10;
  // The carry may run into the whole part: "0.9999995" gives 999999 + 1, exactly one.
  int64_t raw = int64_t(whole) * Scale + int64_t(frac) + (roundUp ? 1 : 0);
  return FromRaw(negative ? -raw : raw);
}

QString TInvoiceDataRate::ToXMLText() const
{
  return InvoiceDataRateText(FRaw, 2);
}

QString TInvoiceDataRate::ToString() const
{
  return InvoiceDataRateText(FRaw, 0);
}
