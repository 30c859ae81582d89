#pragma once
// What the amount dialog computes: the net amount from the gross one (and back) by the
// economic event's VAT rate, the decimals of the chosen currency, and whether the input is
// complete enough to be confirmed. No widget here; the dialog binds its editors to it.
#include "registers/money/rate.h"

#include "zef/common/currency.h"
#include "zef/common/variant.h"

#include <optional>

class TOsszegMegadas
{
public:
  // The VAT rate in percent; Null stands for a missing rate (counted as 100).
  void SetAfakulcs(const zef::Variant &AAfakulcs);
  zef::Currency Afakulcs() const { return FAfakulcs; }
  // Decimals of the gross and net amounts (5 until a currency is set).
  int Kerekites = 5;

  // A gross amount entered: the net follows (empty or 0 clears it).
  void SetBrutto(std::optional<zef::Currency> ABrutto);
  // A net amount entered: the gross follows.
  void SetNetto(std::optional<zef::Currency> ANetto);
  std::optional<zef::Currency> Brutto() const { return FBrutto; }
  std::optional<zef::Currency> Netto() const { return FNetto; }

  // The currency (Null counts as HUF, 1) and its rate.
  zef::Variant PenznemID = zef::Variant(1);
  std::optional<TRate> Arfolyam;
  bool HasDatum = true;
  bool IsHuf() const;
  // Date and gross given and, for another currency than HUF, a rate above 0.
  bool Complete() const;
  static QString HianyosText() { return QStringLiteral("Hiányos adat kitöltés!"); }

private:
  zef::Currency Apply(zef::Currency AValue, bool AToNet) const;
  zef::Currency FAfakulcs = zef::Currency(100);
  std::optional<zef::Currency> FBrutto, FNetto;
};
