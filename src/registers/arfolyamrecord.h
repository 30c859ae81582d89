#pragma once
// One downloaded central-bank rate: the day, the currency code and the home-currency
// value of one unit.
#include "zef/common/currency.h"
#include "zef/common/datetime.h"

#include <QString>

struct TArfolyamRecord
{
  zef::TDateTime Datum;
  QString Devizanem;
  zef::Currency Arfolyam;

  static TArfolyamRecord Create(zef::TDateTime ADatum, const QString &ADevizanem, zef::Currency AArfolyam)
  {
    return TArfolyamRecord{ADatum, ADevizanem, AArfolyam};
  }
};
