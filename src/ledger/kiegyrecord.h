#pragma once
// One chosen settlement of an open item, as the open-items window hands it to the entry
// editor and the settlement builder.
#include "registers/money/rate.h"
#include "zef/common/currency.h"
#include "zef/common/datetime.h"
#include "zef/common/variant.h"

#include <QString>

struct TKiegyRecord
{
  int KonyvelesTetelCsoportID = 0;  // the charge's item group
  zef::Variant PartnerID;
  QString Kotesszam;                // the charge's invoice number
  zef::Currency Osszeg_Konyvel;     // settled, in the entry currency
  zef::Currency Osszeg_Eloir;       // settled, in the charge's currency
  TRate Arfolyam_Konyvel, Arfolyam_Eloir;
  int EloirDevizanemID = 1;         // the charge's currency
  zef::TDateTime TeljDatum;
  bool Kata_Adozo = false;
  int Kerekit_Eloir = 0, Kerekit_Konyvel = 0;
};
