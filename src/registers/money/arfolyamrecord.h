#pragma once
// One downloaded central-bank rate: the day, the currency code and the home-currency
// value of one unit (six decimals).
#include "rate.h"
#include "zef/common/datetime.h"

#include <QString>

struct TArfolyamRecord
{
  zef::TDateTime Datum;
  QString Devizanem;
  TRate Arfolyam;

  static TArfolyamRecord Create(zef::TDateTime ADatum, const QString &ADevizanem, TRate AArfolyam)
  {
    return TArfolyamRecord{ADatum, ADevizanem, AArfolyam};
  }
};
