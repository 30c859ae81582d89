#pragma once
// The checks a petty-cash voucher passes before the editor stores or closes it: a cash
// desk, a total that is not negative, at least one item, the desk's holding limits and a
// desk balance that does not go below zero. The balance check counts only the change
// against the voucher's total when the editor came to it; the editor takes that baseline
// afresh whenever it moves to another voucher or starts a new one.
#include "zef/common/currency.h"

class Tdm_PENZTARBIZONYLAT;
namespace zef {
class TzefDatabaseController;
}

class THPBizonylatEllenorzes
{
public:
  // AController: the module's connection (null: the main one).
  explicit THPBizonylatEllenorzes(Tdm_PENZTARBIZONYLAT &AModule, zef::TzefDatabaseController *AController = nullptr);
  // The current voucher's total becomes the baseline (0 for a voucher not yet stored).
  void SetBaseline();
  zef::Currency OriginalOsszeg() const { return FOriginalOsszeg; }
  // Raises EORVENAException with the first check that fails.
  void Validate() const;

private:
  Tdm_PENZTARBIZONYLAT &FModule;
  zef::TzefDatabaseController *FController;
  zef::Currency FOriginalOsszeg;
};
