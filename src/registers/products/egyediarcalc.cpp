/*
 * Turns a discount percentage into a price and a price back into a percentage, and words the
 * refusals of a bad percentage or minimum. Both conversions multiply raw ten-thousandths in 128
 * bits and share one rounding helper. No state is kept between calls.
 */
#include "egyediarcalc.h"

#include <cstdlib>

using zef::Currency;
using zef::Variant;

namespace {

bool isBlank(const Variant &AValue) { return AValue.IsNull() || AValue.IsEmpty() || AValue.AsString().isEmpty(); }

// ANum / ADen rounded to a whole number, a half away from zero.
__int128 divRound(__int128 ANum, __int128 ADen)
{
  // With a positive divisor the remainder carries the dividend's sign: -5 / 2 gives q = -2 and r =
  // -1, which rounds to -3.
  if (ADen < 0) {
    ANum = -ANum;
    ADen = -ADen;
  }
  const __int128 q = ANum / ADen, r = ANum % ADen;
  if (2 * (r < 0 ? -r : r) >= ADen)
    return ANum < 0 ? q - 1 : q + 1;
  return q;
}

__int128 pow10(int AExp)
{
  __int128 v = 1;
  for (int i = 0; i < AExp; ++i)
    v *= 10;
  return v;
}

} // namespace

Variant TEgyediArCalc::PriceFromPercent(const Variant &AProductPrice, Currency APercent, int ADecimals)
{
  if (isBlank(AProductPrice))
    return Variant::Null();
  const Currency price = AProductPrice.AsCurrency();
  // Tested before the price check, so 0% hands back even a zero or negative price, and without
  // rounding.
  if (APercent == Currency())
    return Variant(price);
  if (price <= Currency())
    return Variant::Null();
  const int d = ADecimals < 0 ? 0 : (ADecimals > 4 ? 4 : ADecimals);
  // price × (100 − p) / 100 in raw units: P × (1 000 000 − Q) / 10^10, kept to d decimals.
  const __int128 num = __int128(price.Raw()) * (__int128(1000000) - __int128(APercent.Raw()));
  // 19.99 less 15% at two decimals: 199900 × 850000 / 10^8 = 1699.15, rounded to 1699, then scaled
  // to raw 169900, which is 16.99.
  const __int128 rounded = divRound(num, pow10(10 - d));
  return Variant(Currency::FromRaw(int64_t(rounded * pow10(4 - d))));
}

Variant TEgyediArCalc::PercentFromPrice(const Variant &APrice, const Variant &AProductPrice)
{
  if (isBlank(APrice))
    return Variant::Null();
  const Currency price = APrice.AsCurrency();
  if (price <= Currency())
    return Variant(Currency(100));
  if (isBlank(AProductPrice))
    return Variant::Null();
  const Currency product = AProductPrice.AsCurrency();
  // A product price of 0.99 is cut to 0 and gives Null; this also keeps zero out of the division
  // below.
  if (product.Raw() / Currency::Scale <= 0)
    return Variant::Null();
  // round(P / PP × 100, 2) in hundredths of a percent.
  const __int128 hundredths = divRound(__int128(price.Raw()) * 10000, __int128(product.Raw()));
  // 850 against 999 gives 8509 hundredths, raw 850900, so the discount is 14.91.
  return Variant(Currency(100) - Currency::FromRaw(int64_t(hundredths * 100)));
}

QString TEgyediArCalc::CheckPercent(const Variant &APercent)
{
  if (isBlank(APercent))
    return QString();
  bool ok = true;
  Currency p;
  // A value that cannot be converted becomes a refusal text instead of an exception reaching the
  // caller.
  try {
    p = APercent.AsCurrency();
  } catch (...) {
    ok = false;
  }
  if (!ok)
    return QStringLiteral("Hibás érték!");
  if (p > Currency(100))
    return QStringLiteral("A kedvezmény nem lehet nagyobb, mint 100%!");
  if (p < -Currency::FromRaw(999999000))
    return QStringLiteral("A kedvezmény (felár) nem lehet kisebb, mint -99999,9%!");
  if (p == Currency())
    return QStringLiteral("A kedvezmény nem lehet 0%!");
  return QString();
}

QString TEgyediArCalc::CheckMinimum(const Variant &AMinimum)
{
  if (isBlank(AMinimum) || AMinimum.AsCurrency() <= Currency())
    return QStringLiteral("A mennyiségnek nagyobbnak kell lennie, mint 0");
  return QString();
}
