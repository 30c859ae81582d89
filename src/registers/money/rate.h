#pragma once
// An exchange rate: a 64-bit count of millionths. A rate quoted per 100 units (and the
// tax authority's invoice data) needs the six decimals; the text in and out is exact.
// In the database a rate is DECIMAL(18,6) and travels as an exact decimal value.
#include "zef/common/currency.h"
#include "zef/common/variant.h"

#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

class TRate
{
public:
  static constexpr int Decimals = 6;
  static constexpr int64_t Scale = 1000000;

  constexpr TRate() = default;
  static constexpr TRate FromRaw(int64_t ARaw)
  {
    TRate r;
    r.FRaw = ARaw;
    return r;
  }
  static constexpr TRate FromCurrency(zef::Currency AValue) { return FromRaw(AValue.Raw() * (Scale / zef::Currency::Scale)); }
  // "-12.345678", "380,5": an optional sign, digits and one decimal separator ('.' or
  // ','); more than six decimals round half to the even neighbour. Nothing else.
  static std::optional<TRate> Parse(QStringView AText);
  // A value read from the database or a field: an exact decimal, currency, integer or
  // text keeps every digit up to six decimals; a floating value is rounded to six
  // decimals. Null and Empty give zero.
  static TRate FromVariant(const zef::Variant &AValue);

  constexpr int64_t Raw() const { return FRaw; }
  // The exact value as a parameter of a DECIMAL(18,6) column.
  zef::Variant ToVariant() const { return zef::Variant::FromFMTBcd(ToString()); }
  // Four decimals, a half away from zero (where a rate enters a four-decimal column).
  zef::Currency ToCurrency() const;
  long double ToLongDouble() const { return static_cast<long double>(FRaw) / Scale; }
  // The rate at ADecimals (0 to 6) decimals, a half to the even neighbour.
  TRate RoundedHalfEven(int ADecimals) const;
  // Shortest exact text: "380.5", "0.025432", "3".
  QString ToString() const;

  friend constexpr bool operator==(TRate a, TRate b) = default;
  friend constexpr auto operator<=>(TRate a, TRate b) = default;

private:
  int64_t FRaw = 0;
};
