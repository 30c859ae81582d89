/*
 * Works out the amounts of an invoice line, the deductible rest of an advance, and the checks and
 * conversions of settlements. A line runs from SzlaAr through Netto and Afa to Brutto, each step
 * taking the already rounded result of the one before, so the order affects the last digits.
 * TypedPrice goes the other way, from a typed price back to a discount. The functions share no
 * state, and refusals come back as a text, with an empty optional meaning accepted.
 */
#include "szamlatetelcalc.h"

#include "registers/money/kerekit.h"

#include <cstdlib>

using zef::Currency;

namespace {
Currency rounded(int ATizedes, long double AValue)
{
  return Currency::FromDouble(Kerekit(ATizedes, kmHalfUp, AValue));
}
Currency absOf(Currency AValue)
{
  return AValue < Currency() ? -AValue : AValue;
}
} // namespace

Currency TSzamlaTetelCalc::SzlaAr(bool ABejovo, Currency AFogyar, Currency AKedvezmeny, bool AKedvezmenyAdhato,
                                  Currency AHeaderKedvezmenyFull, int ATizedes)
{
  if (ABejovo)
    return AFogyar;
  // The two discounts are added, not applied one after the other: 10 and 5 percent on 200 leave 85
  // percent, 170. The float step matters for fractions, as 3.3 enters the sum as about 3.29999995.
  const long double h =
      AKedvezmenyAdhato ? static_cast<long double>(static_cast<float>(AHeaderKedvezmenyFull.ToLongDouble())) : 0.0L;
  return rounded(ATizedes, (100.0L - (AKedvezmeny.ToLongDouble() + h)) / 100.0L * AFogyar.ToLongDouble());
}

Currency TSzamlaTetelCalc::Netto(Currency AMennyisegAlap, Currency ASzlaAr, int ATizedes)
{
  return rounded(ATizedes, AMennyisegAlap.ToLongDouble() * ASzlaAr.ToLongDouble());
}

Currency TSzamlaTetelCalc::Afa(long double AKulcs, bool AAfaMentes, Currency ANetto, int ATizedes)
{
  // An exempt invoice ignores the rate altogether. Otherwise 27 percent of 170 is 45.9, which
  // becomes 46 at zero decimals.
  const long double p = AAfaMentes ? 0.0L : AKulcs;
  return rounded(ATizedes, p / 100.0L * ANetto.ToLongDouble());
}

Currency TSzamlaTetelCalc::Brutto(Currency ANetto, Currency AAfa, int ATizedes)
{
  return rounded(ATizedes, ANetto.ToLongDouble() + AAfa.ToLongDouble());
}

TSzamlaTetelCalc::TTypedPrice TSzamlaTetelCalc::TypedPrice(bool ABejovo, Currency ASzlaAr, bool AAkcioVisible,
                                                           Currency ATermekTorzsAr)
{
  TTypedPrice r;
  if (ABejovo) {
    r.Fogyar = ASzlaAr;
    return r;
  }
  // With the discount visible, the register price stays as list price and the difference becomes
  // the discount: 80 typed against 100 gives 20 percent. Otherwise the typed price is itself the
  // list price and the discount comes out as 0. Clearing KedvezmenyAdhato keeps SzlaAr from taking
  // the header discount off the typed price again.
  r.Fogyar = AAkcioVisible ? ATermekTorzsAr : ASzlaAr;
  r.KedvezmenyAdhato = false;
  r.KedvezmenyChanged = true;
  // A zero or negative price gets no discount, which also keeps a zero list price out of the
  // division.
  if (ASzlaAr <= Currency() || r.Fogyar <= Currency())
    r.Kedvezmeny = Currency();
  else
    r.Kedvezmeny = rounded(3, 100.0L - ASzlaAr.ToLongDouble() * 100.0L / r.Fogyar.ToLongDouble());
  return r;
}

bool TSzamlaTetelCalc::ElolegFelhasznalhato(Currency ANetto, Currency AFelhasznalt, int ATizedes)
{
  // Only the net amount loses its sign here; the used amount is compared as it comes. Equal
  // amounts mean that nothing is left.
  const Currency netto = Currency::FromDouble(Kerekit(ATizedes, kmHalfUp, absOf(ANetto).ToLongDouble()));
  const Currency used = Currency::FromDouble(Kerekit(ATizedes, kmHalfUp, AFelhasznalt.ToLongDouble()));
  return netto > used;
}

Currency TSzamlaTetelCalc::ElolegMaradek(Currency ANetto, Currency AFelhasznalt)
{
  return ANetto - AFelhasznalt;
}

std::optional<QString> TSzamlaTetelCalc::HelyesbitoMennyisegHiba(Currency AEredetiMennyiseg, Currency AUjMennyiseg)
{
  // A correction can at most cancel the original line, so the limit is the original quantity
  // negated. For an original of 5 the limit is -5: -5 and -2 pass, -6 is refused. For an original
  // of -5 the upper limit is 5.
  const Currency e = -AEredetiMennyiseg;
  const Currency f = AUjMennyiseg;
  const QString num = e.ToString(QLatin1Char(','));
  if (e > Currency() && f > e)
    return QStringLiteral("A mennyiség nem lehet nagyobb, mint %1!").arg(num);
  if (e < Currency() && f < e)
    return QStringLiteral("A mennyiség nem lehet kisebb, mint %1!").arg(num);
  if (e == Currency() && f < Currency())
    return QStringLiteral("A mennyiség nem lehet kisebb, mint 0!");
  return std::nullopt;
}

int TSzamlaTetelCalc::KiegyenlitvePercent(Currency AFizetendo, Currency AKiegyenlitve, bool ALezarva)
{
  const Currency zero;
  // With nothing to pay there is no ratio to form, so the closed mark alone decides between 0 and
  // 100.
  if (AFizetendo == zero)
    return ALezarva ? 100 : 0;
  if (AKiegyenlitve == zero)
    return 0;
  // Signs are dropped, so credit amounts count by size. The 128-bit type leaves room for the
  // multiplication by 100 below.
  const __int128 p = std::llabs(AFizetendo.Raw());
  const __int128 s = std::llabs(AKiegyenlitve.Raw());
  if (p == s)
    return 100;
  const int pct = int(s * 100 / p);
  // Only an exact match shows 100. The division truncates, so 1000.01 paid of 1000 gives 100 and
  // is raised to 101, while 999.99 gives 99.
  return s < p ? (pct > 99 ? 99 : pct) : (pct < 101 ? 101 : pct);
}

std::optional<Currency> TSzamlaTetelCalc::KiegyenlitesOsszeg(Currency ANyitott, int ASzamlaPenznemID,
                                                             int AUjPenznemID, Currency ASzamlaArfolyam,
                                                             Currency AArfolyam, int AValtoTizedes)
{
  Currency r = ANyitott;
  if (AUjPenznemID != ASzamlaPenznemID) {
    // Currency id 1 is the home currency and needs no rate. An open 100 at an invoice rate of 400
    // becomes 40000 at home, then 160 in a currency with rate 250.
    if (ASzamlaPenznemID != 1) {
      if (ASzamlaArfolyam == Currency())
        return std::nullopt;
      r = r * ASzamlaArfolyam;
    }
    if (AUjPenznemID != 1) {
      if (AArfolyam == Currency())
        return std::nullopt;
      r = r / AArfolyam;
    }
  }
  return rounded(AValtoTizedes, r.ToLongDouble());
}

int TSzamlaTetelCalc::KiegyenlitesIrany(Currency ANyitott)
{
  return ANyitott > Currency() ? 1 : ANyitott < Currency() ? -1 : 0;
}

std::optional<QString> TSzamlaTetelCalc::KiegyenlitesHiba(Currency AOsszeg, int AIrany, bool AUj)
{
  if (AUj && AIrany == 0)
    return QStringLiteral("A számlának nincs kiegyenlítetlen része, ezért kiegyenlítés nem rögzíthető hozzá!");
  if (AOsszeg == Currency())
    return QStringLiteral("A kiegyenlítés összege nem lehet nulla!");
  // An existing settlement with direction 0 skips this check and may have either sign.
  if (AIrany != 0 && KiegyenlitesIrany(AOsszeg) != AIrany)
    return QStringLiteral("A kiegyenlítés előjelének meg kell egyeznie a számla fizetendő előjelével!");
  return std::nullopt;
}
