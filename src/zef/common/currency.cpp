/*
 * Does decimal arithmetic on a 64-bit count of ten-thousandths: conversion from floating values
 * and text, formatting, and the compound operators that the binary ones call. The operators
 * compute in 128 bits and narrow through one range check, so an overflow raises instead of
 * wrapping and leaves the operand unchanged. Two rounding rules live side by side: the operators
 * and FromDouble send a half to the even neighbour, Parse and ToString send it away from zero.
 */
#include "currency.h"

#include "zefexception.h"

#include <cmath>
#include <limits>

namespace zef {

namespace {

int64_t checked(__int128 v)
{
  if (v > std::numeric_limits<int64_t>::max() || v < std::numeric_limits<int64_t>::min())
    ZEF_RAISE(EOverflow, QStringLiteral("Currency overflow"));
  return static_cast<int64_t>(v);
}

// Integer division rounding a half to the even neighbour.
__int128 divRoundEven(__int128 num, __int128 den)
{
  // The sign moves to num, which then alone gives the rounding direction even when q is 0: -6000 /
  // 10000 has q 0 and remainder 6000, more than half, so the result is -1.
  if (den < 0) {
    num = -num;
    den = -den;
  }
  __int128 q = num / den;
  __int128 r = num % den;
  if (r < 0)
    r = -r;
  // An exact half moves only an odd q: 15000 / 10000 goes from 1 to 2, while 25000 / 10000 stays
  // 2.
  const __int128 twice = r * 2;
  if (twice > den || (twice == den && (q % 2 != 0)))
    q += (num < 0) ? -1 : 1;
  return q;
}

} // namespace

Currency Currency::FromDouble(long double value)
{
  if (std::isnan(value))
    ZEF_RAISE(EInvalidCast, QStringLiteral("Invalid floating point operation"));
  const long double scaled = value * Scale;
  // Must come before the cast, because converting an out-of-range floating value to int64_t is
  // undefined. Infinity ends here too.
  if (!(scaled < 9.2233720368547758e18L && scaled > -9.2233720368547758e18L))
    ZEF_RAISE(EOverflow, QStringLiteral("Currency overflow"));
  return FromRaw(static_cast<int64_t>(std::nearbyintl(scaled)));
}

std::optional<Currency> Currency::Parse(QStringView text, QChar decimalSeparator, QChar thousandSeparator)
{
  qsizetype i = 0;
  const qsizetype n = text.size();
  bool negative = false;
  if (i < n && (text[i] == u'-' || text[i] == u'+')) {
    negative = text[i] == u'-';
    ++i;
  }
  __int128 whole = 0;
  int64_t frac = 0;
  int fracDigits = 0;
  bool anyDigit = false;
  bool inFraction = false;
  bool roundUp = false;
  for (; i < n; ++i) {
    const QChar c = text[i];
    if (c.isDigit() && c.unicode() < 128) {
      anyDigit = true;
      const int d = c.unicode() - '0';
      if (!inFraction) {
        whole = whole * 10 + d;
        // Stopping early keeps a very long digit string from overflowing even 128 bits; the exact
        // range test follows once the fraction and sign are known.
        if (whole > std::numeric_limits<int64_t>::max() / Scale + 1)
          return std::nullopt;
      } else if (fracDigits < 4) {
        frac = frac * 10 + d;
        ++fracDigits;
      } else if (fracDigits == 4) {
        roundUp = d >= 5; // first dropped digit decides: a half goes away from zero
        ++fracDigits;
      }
    } else if (!inFraction && (c == decimalSeparator || c == u'.')) {
      inFraction = true;
    } else if (!inFraction && !thousandSeparator.isNull() && c == thousandSeparator && anyDigit) {
      continue;
    } else {
      return std::nullopt;
    }
  }
  if (!anyDigit)
    return std::nullopt;
  // Scales a short fraction to four digits: "1.5" has frac 5 and one digit, so three steps make
  // 5000.
  for (int k = std::min(fracDigits, 4); k < 4; ++k)
    frac *= 10;
  __int128 raw = whole * Scale + frac + (roundUp ? 1 : 0);
  if (negative)
    raw = -raw;
  if (raw > std::numeric_limits<int64_t>::max() || raw < std::numeric_limits<int64_t>::min())
    return std::nullopt;
  return FromRaw(static_cast<int64_t>(raw));
}

QString Currency::ToString(QChar decimalSeparator) const
{
  QString s = ToString(4, decimalSeparator);
  while (s.endsWith(u'0'))
    s.chop(1);
  if (s.endsWith(decimalSeparator))
    s.chop(1);
  if (s == QStringLiteral("-0"))
    s = QStringLiteral("0");
  return s;
}

QString Currency::ToString(int decimals, QChar decimalSeparator, QChar thousandSeparator) const
{
  decimals = std::clamp(decimals, 0, 4);
  __int128 raw = FRaw;
  // round to the asked decimals, a half away from zero (display rounding)
  __int128 unit = 1;
  for (int k = decimals; k < 4; ++k)
    unit *= 10;
  const bool negative = raw < 0;
  __int128 a = negative ? -raw : raw;
  // With two decimals unit is 100, so 1.2350 (12350) becomes 12400 and prints as 1.24.
  a = (a + unit / 2) / unit * unit;
  const __int128 wholeAbs = a / Scale;
  __int128 fracAbs = (a % Scale) / unit;

  QString digits;
  if (wholeAbs == 0)
    digits = QStringLiteral("0");
  for (__int128 w = wholeAbs; w > 0; w /= 10)
    digits.prepend(QChar(u'0' + int(w % 10)));
  if (!thousandSeparator.isNull()) {
    for (qsizetype pos = digits.size() - 3; pos > 0; pos -= 3)
      digits.insert(pos, thousandSeparator);
  }
  // The sign is dropped when rounding leaves nothing: -0.004 with two decimals prints "0.00".
  QString out = (negative && a != 0) ? QStringLiteral("-") : QString();
  out += digits;
  if (decimals > 0) {
    QString f = QString::number(static_cast<qint64>(fracAbs));
    f = f.rightJustified(decimals, u'0');
    out += decimalSeparator;
    out += f;
  }
  return out;
}

Currency &Currency::operator+=(Currency o)
{
  FRaw = checked(__int128(FRaw) + o.FRaw);
  return *this;
}

Currency &Currency::operator-=(Currency o)
{
  FRaw = checked(__int128(FRaw) - o.FRaw);
  return *this;
}

Currency &Currency::operator*=(Currency o)
{
  // The raw product carries Scale twice, so one is divided out: 1.5 * 2.5 is 15000 * 25000 / 10000
  // = 37500, or 3.75.
  FRaw = checked(divRoundEven(__int128(FRaw) * o.FRaw, Scale));
  return *this;
}

Currency &Currency::operator/=(Currency o)
{
  if (o.FRaw == 0)
    ZEF_RAISE(EDivByZero, QStringLiteral("Division by zero"));
  FRaw = checked(divRoundEven(__int128(FRaw) * Scale, o.FRaw));
  return *this;
}

} // namespace zef
