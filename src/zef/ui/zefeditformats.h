#pragma once

// One way to set the number formats of a numeric editor: fixed formats for forint
// amounts, percentages, weights, volumes and 4/5 decimals, and formats from the currency
// cache. Each procedure changes the properties inside one update, so the editor repaints
// once; an error of the cache still closes the update (formats set before it stay).

#include "zefcurrencyedit.h"
#include "zefcurrencyformatcache.h"

class QAction;

namespace zef {

class TzefLookupCombobox;

void SetEditFormats(TzefCurrencyEditProperties &AProperties, int ADecimals, const QString &AEditFormat,
                    const QString &ADisplayFormat);
void SetEditAndDisplayFormat(TzefCurrencyEditProperties &AProperties, const QString &AEditFormat,
                             const QString &ADisplayFormat);
void SetCurrencyEditFormat(TzefCurrencyEditProperties &AProperties, int APenznemID, TDevType ADevType,
                           TDevDec ADevDec, int AFszJelleg = 0);
void SetQuantityEditFormat(TzefCurrencyEditProperties &AProperties, TDevDec ADevDec, TDevType ADevType,
                           int AFszJelleg = 0);
void SetCurrencyDisplayFormat(TzefCurrencyEditProperties &AProperties, int ADecimals, int APenznemID);
void SetAmountEditFormat(TzefCurrencyEditProperties &AProperties, bool ANoSuffix = false);
void SetPercentEditFormat(TzefCurrencyEditProperties &AProperties, bool ANoSuffix = false, bool AZeroFill = false);
void SetDecimal5EditFormat(TzefCurrencyEditProperties &AProperties);
void SetDecimal4EditFormat(TzefCurrencyEditProperties &AProperties);
void SetWeightEditFormat(TzefCurrencyEditProperties &AProperties, bool ANoSuffix = false);
void SetVolumeEditFormat(TzefCurrencyEditProperties &AProperties, bool ANoSuffix = false);

// For a currency picker's validation event: an emptied text becomes the code of the
// currency whose id is the editor's value (0, the firm's currency, when it is no number).
void GetCurrencyCodeText(QObject *ASender, Variant &ADisplayValue);
// The value of AFieldName in the focused row of the lookup list (Null when none is
// focused); a filtered list is read through its visible rows.
void GetLookupComboValue(const TzefLookupCombobox &ACombo, const QString &AFieldName, Variant &AValue);
// A toolbar item always (true) or never (false) visible.
void SetBarItemVisible(QAction *AItem, bool AVisible);
// Returns its argument (reads a combo item's object as the integer stored in it).
template <class T>
constexpr T DoNothing(T AValue)
{
  return AValue;
}

} // namespace zef
