/*
 * Keeps a gross and a net amount in step through a VAT rate: entering either one recalculates the
 * other, rounded half up to Kerekites decimals. Setting the rate or the decimals later
 * recalculates nothing; the amounts follow at the next SetBrutto or SetNetto.
 */
#include "osszegmegadas.h"

#include "registers/money/kerekit.h"

using zef::Currency;

void TOsszegMegadas::SetAfakulcs(const zef::Variant &AAfakulcs)
{
  FAfakulcs = AAfakulcs.IsNull() || AAfakulcs.IsEmpty() ? Currency(100) : AAfakulcs.AsCurrency();
}

Currency TOsszegMegadas::Apply(Currency AValue, bool AToNet) const
{
  // A missing rate (100) and a rate of 0 leave the amounts equal.
  if (FAfakulcs == Currency() || FAfakulcs == Currency(100))
    return AValue;
  // At 27 percent the factor is 1.27: gross 1270 gives net 1000, and net 1000 gives gross 1270.
  const long double factor = 1.0L + FAfakulcs.ToLongDouble() / 100.0L;
  const long double v = AToNet ? AValue.ToLongDouble() / factor : AValue.ToLongDouble() * factor;
  return Currency::FromDouble(Kerekit(Kerekites, kmHalfUp, v));
}

void TOsszegMegadas::SetBrutto(std::optional<Currency> ABrutto)
{
  FBrutto = ABrutto;
  if (!ABrutto || *ABrutto == Currency())
    FNetto.reset();
  else
    FNetto = Apply(*ABrutto, true);
}

void TOsszegMegadas::SetNetto(std::optional<Currency> ANetto)
{
  FNetto = ANetto;
  if (!ANetto || *ANetto == Currency())
    FBrutto.reset();
  else
    FBrutto = Apply(*ANetto, false);
}

bool TOsszegMegadas::IsHuf() const
{
  return PenznemID.IsNull() || PenznemID.IsEmpty() || PenznemID.AsInteger() == 1;
}

bool TOsszegMegadas::Complete() const
{
  if (!HasDatum || !FBrutto)
    return false;
  return IsHuf() || (Arfolyam && *Arfolyam > TRate());
}
