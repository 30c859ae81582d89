#pragma once
// The special-price lookup behind every document price: the candidates of
// SP_QRY_GETTERMEKARAK ordered by the firm's price type, the first one brought into the
// document's currency.
#include "common/common_consts.h"
#include "shell/dm_datacommon.h"

#include "zef/common/currency.h"
#include "zef/common/datetime.h"

#include <QString>

namespace zef {
class TzefTransaction;
}

// The order clause of a price type: the cheapest first (equal prices: the higher kind),
// the highest kind first (equal kinds: the cheaper), or none for the base price.
QString EgyediArOrderClause(TPrice APriceType);

// The price of a product for a partner, a day, a quantity and a document currency; 0
// when no candidate applies.
zef::Currency GetEgyediAr(zef::TzefTransaction *ATransaction, int APartnerID, int ATermekID, zef::TDateTime ADatum,
                          zef::Currency AMennyiseg, int ADocCurrencyID, int AFirmCurrencyID, int AFirmCurrencyID2,
                          zef::Currency AArfolyam, TPrice APriceType, int ADecimals);
zef::Currency GetEgyediAr(zef::TzefTransaction *ATransaction, const TEgyediArRequest &ARequest);
