#pragma once
// The value rules of a fixed asset: book values from rates, the asset's gross value from
// its acquisition and investments, the unit price, and the cross rate of two currencies.
// Plain functions over plain rows, so that the data module and its tests share them.
#include "zef/common/currency.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// Amount x rate rounded once to the decimals, halves away from zero, exactly (the product
// is formed on the raw ten-thousandths, never in binary floating point).
zef::Currency BefeszkMulRound(zef::Currency AErtek, zef::Currency AArfolyam, int ADecimals);
// A value rounded to the decimals, halves away from zero.
zef::Currency BefeszkRound(zef::Currency AValue, int ADecimals);
// Source rate / book rate rounded to four decimals; nothing while either is unknown (0).
std::optional<zef::Currency> BefeszkCrossRate(zef::Currency ABeszArfolyam, zef::Currency ABaseArfolyam);

// An investment or accessory row as the asset editor holds it.
struct TBefeszkErtekSor
{
  int ID = 0; // 0: not stored yet
  QString Megnevezes;
  QDate Datum;
  zef::Currency Ertek;
  int PenznemID = 0;
  zef::Currency Arfolyam; // 0: not given
  int BasePenznemID = 0;
  zef::Currency KonyvErtek;
  zef::Currency Mennyiseg = 1; // accessories
  int MeegysegID = 1;          // accessories
  int RecState = 0;            // 0 loaded, 1 new, 2 changed, 3 deleted
  QString Bizonylatszam, Megjegyzes; // investments: document number; both: comment
  int SzallitoID = 0;                // investments: supplier
  QString Azonosito;                 // accessories: identifier
};

// The value fields of the asset being edited.
struct TBefeszkEszkozErtek
{
  zef::Currency BeszerzesErtek;
  zef::Currency BeszerzesArfolyam; // 0: not given
  int BeszerzesPenznemID = 1;
  int BasePenznemID = 1;
  int BaseTizedes = 0;
  zef::Currency Mennyiseg = 1;
  bool Csoportos = false;
  // Derived.
  zef::Currency KonyvErtek, BeruhazasErtek, BekerulesErtek, Egysegar;
};

// The book value of a row: cleared, then rate x value when a rate is given.
void BefeszkRecalcKonyvErtek(TBefeszkErtekSor &ASor, int ABaseTizedes);
// KONYV_ERTEK, BERUHAZAS_ERTEK (running sum rounded after each row), BEKERULES_ERTEK and
// EGYSEGAR; all stay cleared while the acquisition rate is missing. Deleted rows do not count.
void BefeszkRecalcEszkozErtek(TBefeszkEszkozErtek &AEszkoz, const std::vector<TBefeszkErtekSor> &ABeruhazasok);
// The accessories' total book value (deleted rows left out).
zef::Currency BefeszkTartozekOsszeg(const std::vector<TBefeszkErtekSor> &ATartozekok);
