#pragma once
// The late-payment interest of one invoice from its settlements: each late amount bears
// interest from the day after the deadline to the day it was paid; what was paid by the
// deadline bears none and is no late amount. The sum is rounded to the currency's
// decimals, halves away from zero.
#include "zef/common/currency.h"
#include "zef/common/datetime.h"

#include <QList>
#include <functional>

struct TKamatKiegyenlites
{
  zef::TDateTime Datum;
  zef::Currency Osszeg;
};

class TKamatSzamitas
{
public:
  TKamatSzamitas() = delete;
  // The interest of an amount over a period, both days included (the interest rule of the
  // invoice's method).
  using TKamatFv = std::function<long double(zef::Currency AOsszeg, zef::TDateTime BDatum, zef::TDateTime EDatum)>;
  // AKiegyenlitesek in any order; they are taken by date.
  static zef::Currency Kamat(zef::Currency AFizetendo, zef::TDateTime AHatarido,
                             QList<TKamatKiegyenlites> AKiegyenlitesek, int ADecimals, const TKamatFv &AKamat);
};
