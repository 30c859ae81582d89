#pragma once

#include "currency.h"

namespace zef {

// The combined percentage of discounts applied one after another: 10 % then 20 % is
// 28 %, not 30 %. One process-wide running value; a summary (Clear, the Add steps, the
// read of CombinedPercent) is computed in one go in the user-interface thread.
class TDiscountPercent
{
public:
  TDiscountPercent() = delete;

  static inline float CombinedPercent = 0;

  static void Clear() { CombinedPercent = 0; }
  static void Add(float APercent);
};

// The amount without its sign (exact; EOverflow for the one value with no positive twin).
Currency AbsCurrency(Currency AAmount);

} // namespace zef
