#pragma once

// What the edit formats need of the currency cache (the registers' currency-cache data
// module implements it and registers itself): the decimals and code of each currency and
// the masks built from them.

#include <QString>

namespace zef {

// Which decimals of a currency: change unit, master data, items, ledger.
enum class TDevDec { ddValto, ddTorzs, ddTetel, ddFokonyv };
// The suffix of a display mask: none, the short unit name, the code (stored and passed
// by these numbers: 0, 1, 2).
enum class TDevType : int { dtNone, dtSign, dtDev };

class IzefCurrencyFormatCache
{
public:
  virtual ~IzefCurrencyFormatCache() = default;
  // Selects the current currency (0: the firm's). Raises "Pénznem ID (%d) nem található!"
  // for an unknown id.
  virtual void SetPenznem_ID(int AValue) = 0;
  virtual int GetDecimalPart(TDevDec ADecimalKind, int AFszJelleg) = 0;
  virtual QString GetEditMask(int ADecimals, int APenznemID) = 0;
  virtual QString GetEditMask(TDevDec ADecimalKind, int APenznemID) = 0;
  virtual QString GetDisplayMask(int ADecimals, int APenznemID, TDevType ADevType, const QString &ASuffix) = 0;
  virtual QString GetDisplayMask(TDevDec ADecimalKind, int APenznemID, TDevType ADevType, const QString &ASuffix) = 0;
  virtual QString GetDevizanem(int APenznemID) = 0;
  // The account kind that the next ledger-decimals lookup given account kind 0 uses.
  virtual void SetPreDataFszJelleg(int AFszJelleg) = 0;

  // The mask rules, shared by every implementation: "#" and, with decimals, "." and that
  // many "#"; "0," and, with decimals, "." and that many "0", then " " + suffix.
  static QString BuildEditMask(int ADecimals);
  static QString BuildDisplayMask(int ADecimals, const QString &ASuffix);
};

// The process-wide cache the edit formats use (not owned); EZEFException
// "Nincs pénznem gyorsítótár regisztrálva!" when none is set.
IzefCurrencyFormatCache &CurrencyFormatCache();
void SetCurrencyFormatCache(IzefCurrencyFormatCache *ACache);

} // namespace zef
