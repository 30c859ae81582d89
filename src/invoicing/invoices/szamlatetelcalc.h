#pragma once
// The arithmetic of one invoice line, without a database: every amount is rounded by
// Kerekit (half away from zero) at the invoice's item decimals, one step at a time, the
// way the line is recomputed while the user types. The database keeps only the sums of
// what this arithmetic stored, so the header totals never round differently.
#include "zef/common/currency.h"

#include <QString>
#include <optional>

class TSzamlaTetelCalc
{
public:
  // Invoice price from list price and discounts. Incoming invoices take the list price as
  // it is; outgoing ones take the line discount and, when the line accepts it, the
  // header's total discount (as a 32-bit float, as the header field holds it).
  static zef::Currency SzlaAr(bool ABejovo, zef::Currency AFogyar, zef::Currency AKedvezmeny, bool AKedvezmenyAdhato,
                              zef::Currency AHeaderKedvezmenyFull, int ATizedes);
  static zef::Currency Netto(zef::Currency AMennyisegAlap, zef::Currency ASzlaAr, int ATizedes);
  // AKulcs is the rate's percentage; reverse charge and EU-exempt invoices pass AAfaMentes.
  static zef::Currency Afa(long double AKulcs, bool AAfaMentes, zef::Currency ANetto, int ATizedes);
  static zef::Currency Brutto(zef::Currency ANetto, zef::Currency AAfa, int ATizedes);

  // The typed-price rule: the list price and discount that give a typed invoice price.
  struct TTypedPrice
  {
    zef::Currency Fogyar;
    zef::Currency Kedvezmeny;
    bool KedvezmenyAdhato = true;
    bool KedvezmenyChanged = false; // incoming invoices leave the discount alone
  };
  static TTypedPrice TypedPrice(bool ABejovo, zef::Currency ASzlaAr, bool AAkcioVisible, zef::Currency ATermekTorzsAr);

  // An advance invoice still has something to deduct: its net amount above what was used,
  // both compared at the currency's decimals (a used amount of 999.99 of 1000.00 leaves
  // 0.01, not a rounded zero).
  static bool ElolegFelhasznalhato(zef::Currency ANetto, zef::Currency AFelhasznalt, int ATizedes);
  // The list price of a deduction line: what is left of the advance's net amount.
  static zef::Currency ElolegMaradek(zef::Currency ANetto, zef::Currency AFelhasznalt);

  // The quantity of a correcting line against the quantity of the line it corrects: the
  // refusal text, or nothing when the quantity is acceptable.
  static std::optional<QString> HelyesbitoMennyisegHiba(zef::Currency AEredetiMennyiseg, zef::Currency AUjMennyiseg);

  // Percentage settled, as the invoice lists show it.
  static int KiegyenlitvePercent(zef::Currency AFizetendo, zef::Currency AKiegyenlitve, bool ALezarva);

  // A settlement in another currency than the invoice's: the open amount converted through
  // the home currency and rounded to the settlement currency's change-unit decimals.
  // Nothing when a rate the conversion needs is missing (0): an amount in the invoice's
  // units is never offered as one in another currency.
  static std::optional<zef::Currency> KiegyenlitesOsszeg(zef::Currency ANyitott, int ASzamlaPenznemID, int AUjPenznemID,
                                          zef::Currency ASzamlaArfolyam, zef::Currency AArfolyam, int AValtoTizedes);
  // The sign a settlement must have: that of the invoice's open remainder (0: nothing open).
  static int KiegyenlitesIrany(zef::Currency ANyitott);
  // Why a settlement amount is refused (nothing: accepted). AIrany is the sign it must have;
  // 0 on a new settlement means the invoice has nothing left open.
  static std::optional<QString> KiegyenlitesHiba(zef::Currency AOsszeg, int AIrany, bool AUj);
};
