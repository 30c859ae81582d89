#pragma once

#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

namespace zef {

// Money, rates and quantities: a 64-bit count of ten-thousandths. Exact decimal text in
// and out; arithmetic never goes through binary floating point.
class Currency
{
public:
  static constexpr int64_t Scale = 10000;

  constexpr Currency() = default;
  constexpr Currency(int value) : FRaw(int64_t(value) * Scale) {}
  constexpr Currency(int64_t value) : FRaw(value * Scale) {}

  static constexpr Currency FromRaw(int64_t raw)
  {
    Currency c;
    c.FRaw = raw;
    return c;
  }
  // Nearest representable value, a half to the even neighbour (the run-time rule for
  // turning a floating value into currency). Throws EOverflow outside the range.
  static Currency FromDouble(long double value);
  // Parses "-1234.5678", "1 234,5" and the like: an optional sign, digits, at most one
  // decimal separator ('.' or the given one), thousand separators when given.
  // More than four decimals round half away from zero. Nothing else is accepted.
  static std::optional<Currency> Parse(QStringView text, QChar decimalSeparator = u'.',
                                       QChar thousandSeparator = QChar());

  constexpr int64_t Raw() const { return FRaw; }
  long double ToLongDouble() const { return static_cast<long double>(FRaw) / Scale; }
  double ToDouble() const { return static_cast<double>(ToLongDouble()); }
  // Whole part, truncated towards zero.
  constexpr int64_t Trunc() const { return FRaw / Scale; }

  // Shortest exact text ("12.5", "-0.0001", "3"), or with a fixed number of decimals.
  QString ToString(QChar decimalSeparator = u'.') const;
  QString ToString(int decimals, QChar decimalSeparator = u'.', QChar thousandSeparator = QChar()) const;

  Currency operator-() const { return FromRaw(-FRaw); }
  Currency &operator+=(Currency o);
  Currency &operator-=(Currency o);
  Currency &operator*=(Currency o);
  Currency &operator/=(Currency o);
  friend Currency operator+(Currency a, Currency b) { return a += b; }
  friend Currency operator-(Currency a, Currency b) { return a -= b; }
  // Products and quotients are rounded to four decimals, a half to the even neighbour.
  friend Currency operator*(Currency a, Currency b) { return a *= b; }
  friend Currency operator/(Currency a, Currency b) { return a /= b; }

  friend constexpr bool operator==(Currency a, Currency b) = default;
  friend constexpr auto operator<=>(Currency a, Currency b) = default;

private:
  int64_t FRaw = 0;
};

} // namespace zef
