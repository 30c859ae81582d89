/*
 * Rounds by scaling the magnitude so that the wanted digit becomes the units digit, rounding
 * there, then scaling back and restoring the sign. The whole-number and currency versions both go
 * through this one function.
 */
#include "kerekit.h"

#include <cmath>

long double Kerekit(int ADecimals, uint8_t AMode, long double AValue)
{
  if (!std::isfinite(AValue))
    return AValue;
  // Working on the magnitude makes the modes symmetric: with kmHalfUp, 2.5 gives 3 and -2.5 gives
  // -3.
  const long double sign = AValue >= 0 ? 1.0L : -1.0L;
  long double v = std::fabs(AValue);
  long double p = 1.0L;
  for (int i = 0, n = ADecimals < 0 ? -ADecimals : ADecimals; i < n; ++i)
    p *= 10.0L;
  if (ADecimals > 0)
    v *= p;
  else if (ADecimals < 0)
    v /= p;
  // Beyond 2^63 there is no fraction left to round, and the whole part would not fit.
  if (v >= 9.2233720368547758e18L)
    return AValue;
  // For 1250 at -2 decimals, v is 12.5, t is 12 and f is 0.5: kmHalfUp gives 1300, kmHalfEven
  // 1200.
  const int64_t t = static_cast<int64_t>(v);
  const long double f = v - static_cast<long double>(t);
  bool up = false;
  if (f > 0.5L)
    up = true;
  else if (f == 0.5L) {
    switch (AMode) {
    case kmHalfUp: up = true; break;
    case kmHalfEven: up = (t % 2) != 0; break;
    case kmHalfOdd: up = (t % 2) == 0; break;
    default: up = false; break;
    }
  }
  long double r = static_cast<long double>(t + (up ? 1 : 0));
  if (ADecimals > 0)
    r /= p;
  else if (ADecimals < 0)
    r *= p;
  return r * sign;
}

int64_t KerekitInt(long double AValue)
{
  return static_cast<int64_t>(Kerekit(0, kmHalfUp, AValue));
}

zef::Currency KerekitCurrency(int ADecimals, uint8_t AMode, zef::Currency AValue)
{
  return zef::Currency::FromDouble(Kerekit(ADecimals, AMode, AValue.ToLongDouble()));
}
