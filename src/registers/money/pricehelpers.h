#pragma once
// Small price rules shared by the product dialog and the special-price lookup.
#include "zef/common/currency.h"
#include "zef/common/variant.h"

namespace zef {
class TzefTransaction;
}

// The net value of a gross price at a VAT rate: gross × 100 / (rate + 100) in fixed
// point. 0 when either argument is null; never raises (an error gives 0 too).
zef::Variant NettoFromBrutto(const zef::Variant &ABrutto, const zef::Variant &AAfakulcsID);

// A special price found in the firm's currency, brought into the document's currency and
// rounded to ADecimals: through the firm currency's latest rate up to today when the
// firm's currency is foreign, then divided by the document's rate when the document's
// currency is foreign. 0 stays 0.
zef::Currency EgyediArKonverzio(zef::Currency AValue, int AFirmCurrencyID, int ADocCurrencyID,
                                zef::Currency ADocArfolyam, int ADecimals, zef::TzefTransaction *ATransaction);
