#pragma once
// The arithmetic of a special-price item: the price from a discount percentage and the
// percentage from a typed price, both exact on the fixed-point values (no binary
// floating point in between) and rounded half away from zero, and the checks of a
// percentage and a minimum quantity.
#include "zef/common/currency.h"
#include "zef/common/variant.h"

#include <QString>

class TEgyediArCalc
{
public:
  // The product's price × (100 − percentage) / 100 rounded to ADecimals; a percentage of 0
  // gives the product's price unchanged. Null (leave the item's price alone) when the
  // product has no price above 0. A negative percentage is a surcharge.
  static zef::Variant PriceFromPercent(const zef::Variant &AProductPrice, zef::Currency APercent, int ADecimals);
  // 100 − round(price / product price × 100, 2); a price of 0 or less gives 100. Null
  // (leave the percentage alone) when the product's price, cut to a whole number, is not
  // above 0.
  static zef::Variant PercentFromPrice(const zef::Variant &APrice, const zef::Variant &AProductPrice);
  // The refusal text of a percentage, empty when it is acceptable (an empty one is).
  static QString CheckPercent(const zef::Variant &APercent);
  // The refusal text of a quantity discount's minimum quantity, empty when acceptable.
  static QString CheckMinimum(const zef::Variant &AMinimum);
};
