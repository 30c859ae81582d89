/*
 * Settlements are used up against the amount due in date order, and the caller's interest function
 * prices each part that came late. Of 100 due, 60 paid on time and 70 late, only 40 bear interest.
 */
#include "kamatszamitas.h"

#include "registers/money/kerekit.h"

#include <algorithm>
#include <cmath>

using zef::Currency;

Currency TKamatSzamitas::Kamat(Currency AFizetendo, zef::TDateTime AHatarido, QList<TKamatKiegyenlites> AKiegyenlitesek,
                               int ADecimals, const TKamatFv &AKamat)
{
  // Stable and by whole days, so settlements of one day keep the order given.
  std::stable_sort(AKiegyenlitesek.begin(), AKiegyenlitesek.end(),
                   [](const TKamatKiegyenlites &A, const TKamatKiegyenlites &B) {
                     return std::floor(double(A.Datum)) < std::floor(double(B.Datum));
                   });
  const double hatarido = std::floor(double(AHatarido));
  Currency nyitott = AFizetendo;
  long double kamat = 0;
  for (const TKamatKiegyenlites &k : AKiegyenlitesek) {
    if (nyitott <= Currency())
      break;
    // The part of this payment that settles what is still open (an overpayment is no late amount).
    const Currency resz = std::min(k.Osszeg, nyitott);
    if (resz <= Currency())
      continue;
    nyitott = nyitott - resz;
    // Paid one day late, the period starts and ends on that same day.
    if (std::floor(double(k.Datum)) > hatarido)
      kamat += AKamat(resz, zef::TDateTime(hatarido + 1), zef::TDateTime(std::floor(double(k.Datum))));
  }
  return Currency::FromDouble(Kerekit(ADecimals, kmHalfUp, kamat));
}
