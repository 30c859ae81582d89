/*
 * Answers from the state snapshot S alone what the current item group is and which fields may be
 * edited or shown. Fsz turns a null nature or a missing group into 0, so such a group is neither a
 * charge nor a settlement. The predicates build on each other: IsKPEloiras narrows IsEloiras, and
 * VisibleCategoryKiegy starts from IsKiegyenlites.
 */
#include "konyvelesrules.h"
#include "ledgervalues.h"

namespace {

using ledgervalues::isNull;

} // namespace

int TKonyvelesRules::Fsz() const
{
  return S.HasGroup && !isNull(S.FszJelleg) ? S.FszJelleg.AsInteger() : 0;
}

bool TKonyvelesRules::IsEloiras() const
{
  const int a = S.HasGroup && !isNull(S.AfaTipus) ? S.AfaTipus.AsInteger() : 0;
  return (Fsz() == 1 || Fsz() == 2) && a > 0 && a != 20;
}

bool TKonyvelesRules::IsKiegyenlites() const
{
  return (Fsz() == 1 || Fsz() == 2) && S.HasGroup && !isNull(S.AfaTipus) && S.AfaTipus.AsInteger() == 20;
}

bool TKonyvelesRules::IsKPEloiras() const
{
  return S.HasGroup && !isNull(S.FizmodID) && IsEloiras() && !S.Elorogzites &&
         (S.NaploTipus == 1 || S.NaploTipus == 2) && S.FizmodKeszpenzes;
}

bool TKonyvelesRules::Is65MKonyveles() const
{
  const int a = S.HasGroup && !isNull(S.AfaTipus) ? S.AfaTipus.AsInteger() : 0;
  return S.HasGroup && !isNull(S.FszJelleg) && Fsz() != 3 && (a == 1 || a == 5) && !OpeningOrClosing();
}

bool TKonyvelesRules::EnableKotesszamChange() const
{
  return S.HasGroup && !isNull(S.FszJelleg) && Fsz() != 3;
}

bool TKonyvelesRules::EnablePartnerChange() const { return !OpeningOrClosing() && Fsz() != 3; }

bool TKonyvelesRules::EnablePenznemChange() const
{
  if (S.NaploTipus == 5 || S.NaploTipus == 6) {
    // A journal currency of 0 counts as none, so an empty entry stays open to change; an own
    // currency of 2, or a first line, closes it.
    const bool own = !isNull(S.NaploPenznemID) && S.NaploPenznemID.AsInteger() != 0;
    return !own && !S.HasLines;
  }
  return S.NaploTipus != 4;
}

bool TKonyvelesRules::VisibleArfolyamKiegy() const
{
  return !isNull(S.KiegyPenznemID) && S.KiegyPenznemID.AsInteger() != 1;
}

bool TKonyvelesRules::VisibleCategoryKiegy() const
{
  return IsKiegyenlites() && !isNull(S.KiegyPenznemID) && S.KiegyPenznemID.AsInteger() != S.KonyvelPenznemID;
}
