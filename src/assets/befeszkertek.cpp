/*
 * Computes fixed-asset values in integer arithmetic on Currency's raw ten-thousandths, with
 * 128-bit intermediates so that products do not overflow before rounding. Row book values come
 * first, then the asset's totals and unit price, which read the stored row values and do not
 * recompute them. A rate of 0 means not given and leaves the derived values at zero.
 */
#include "befeszkertek.h"

#include <algorithm>

using zef::Currency;

namespace {

// v / 10^k rounded half away from zero.
__int128 DivRound(__int128 v, int k)
{
  __int128 p = 1;
  for (int i = 0; i < k; ++i)
    p *= 10;
  if (p == 1)
    return v;
  // Integer division truncates toward zero and the remainder takes the sign of v, hence one test
  // per sign. For v = -25 and k = 1, q is -2 and r is -5, so the result is -3.
  const __int128 q = v / p, r = v % p;
  if (r * 2 >= p)
    return q + 1;
  if (r * 2 <= -p)
    return q - 1;
  return q;
}

__int128 Pow10(int k)
{
  __int128 p = 1;
  for (int i = 0; i < k; ++i)
    p *= 10;
  return p;
}

} // namespace

Currency BefeszkMulRound(Currency AErtek, Currency AArfolyam, int ADecimals)
{
  const int d = std::clamp(ADecimals, 0, 4);
  // raw x raw has eight decimals; keep d of them, then back to four.
  const __int128 prod = __int128(AErtek.Raw()) * __int128(AArfolyam.Raw());
  // With 1.25 x 3 and d = 0 the raw product is 375000000; dividing by 10^8 rounds 3.75 to 4, and
  // the next line scales it to raw 40000, that is 4.0000.
  const __int128 kept = DivRound(prod, 8 - d);
  return Currency::FromRaw(int64_t(kept * Pow10(4 - d)));
}

Currency BefeszkRound(Currency AValue, int ADecimals)
{
  const int d = std::clamp(ADecimals, 0, 4);
  return Currency::FromRaw(int64_t(DivRound(__int128(AValue.Raw()), 4 - d) * Pow10(4 - d)));
}

std::optional<Currency> BefeszkCrossRate(Currency ABeszArfolyam, Currency ABaseArfolyam)
{
  if (ABeszArfolyam == 0 || ABaseArfolyam == 0)
    return std::nullopt;
  // Four decimals of the quotient, half away from zero, on the raw values.
  const __int128 num = __int128(ABeszArfolyam.Raw()) * 100000;
  // The factor 100000 gives five decimals, and DivRound then drops the fifth. For 400 / 390, q is
  // 102564, which becomes raw 10256, or 1.0256.
  __int128 q = num / ABaseArfolyam.Raw();
  q = DivRound(q, 1);
  return Currency::FromRaw(int64_t(q));
}

void BefeszkRecalcKonyvErtek(TBefeszkErtekSor &ASor, int ABaseTizedes)
{
  ASor.KonyvErtek = 0;
  if (ASor.Arfolyam != 0)
    ASor.KonyvErtek = BefeszkMulRound(ASor.Ertek, ASor.Arfolyam, ABaseTizedes);
}

void BefeszkRecalcEszkozErtek(TBefeszkEszkozErtek &AEszkoz, const std::vector<TBefeszkErtekSor> &ABeruhazasok)
{
  // Cleared before the rate check, so removing the rate cannot leave old totals behind.
  AEszkoz.KonyvErtek = AEszkoz.BeruhazasErtek = AEszkoz.BekerulesErtek = AEszkoz.Egysegar = 0;
  if (AEszkoz.BeszerzesArfolyam == 0)
    return;
  const int d = AEszkoz.BaseTizedes;
  AEszkoz.KonyvErtek = BefeszkMulRound(AEszkoz.BeszerzesErtek, AEszkoz.BeszerzesArfolyam, d);
  Currency sum;
  // Uses each row's KonyvErtek as it stands, so BefeszkRecalcKonyvErtek must have run on any row
  // whose value or rate changed.
  for (const TBefeszkErtekSor &s : ABeruhazasok)
    if (s.RecState != 3)
      sum = BefeszkRound(sum + s.KonyvErtek, d);
  AEszkoz.BeruhazasErtek = sum;
  AEszkoz.BekerulesErtek = BefeszkRound(AEszkoz.KonyvErtek + AEszkoz.BeruhazasErtek, d);
  // A zero quantity skips the division, and the unit price is then the whole gross value, as for a
  // single asset.
  if (AEszkoz.Csoportos && AEszkoz.Mennyiseg != 0) {
    // Quotient on the raw values, rounded half away from zero to d decimals.
    const __int128 num = __int128(AEszkoz.BekerulesErtek.Raw()) * Currency::Scale * Pow10(4);
    const __int128 q = num / AEszkoz.Mennyiseg.Raw(); // eight decimals
    // For 1000 / 3 with d = 2, q is 33333333333; dropping six decimals leaves 33333, and scaling
    // by 100 gives raw 3333300, or 333.33.
    AEszkoz.Egysegar = Currency::FromRaw(int64_t(DivRound(q, 8 - d) * Pow10(4 - d)));
  } else
    AEszkoz.Egysegar = AEszkoz.BekerulesErtek;
}

Currency BefeszkTartozekOsszeg(const std::vector<TBefeszkErtekSor> &ATartozekok)
{
  // Unlike the investment total, this sum is not rounded, so it keeps whatever decimals the rows
  // carry.
  Currency sum;
  for (const TBefeszkErtekSor &s : ATartozekok)
    if (s.RecState != 3)
      sum += s.KonyvErtek;
  return sum;
}
