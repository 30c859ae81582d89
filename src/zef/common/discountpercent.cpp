/*
 * Folds successive discounts into one running percentage and strips the sign from amounts.
 */
#include "discountpercent.h"

namespace zef {

void TDiscountPercent::Add(float APercent)
{
  if (CombinedPercent == 0) {
    CombinedPercent = APercent;
    return;
  }
  // 50 then 50 gives 100 - 0.5 * 0.5 * 100 = 75.
  const long double combined = 100.0L - (1.0L - CombinedPercent / 100.0L) * (1.0L - APercent / 100.0L) * 100.0L;
  CombinedPercent = static_cast<float>(combined);
}

Currency AbsCurrency(Currency AAmount)
{
  return AAmount < Currency() ? AAmount * Currency(-1) : AAmount;
}

} // namespace zef
