/*
 * Computes ledger amounts as whole ten-thousandths: products are formed in 128 bits and rounded by
 * divRound, which roundRatio calls with the wanted number of decimals. Sor derives a line's book
 * and settlement amounts from its entry amount, and SablonOsszegek calls it for the template lines
 * before moving rounding differences onto a closing line. The recalculation functions leave their
 * input untouched and return pairs of line id and new amount. SumOsztaly and SumElojel map type
 * codes to a class and a sign. Nothing is kept between calls.
 */
#include "konyvelesosszeg.h"

#include "egyenlegutils.h"

#include <cmath>

using zef::Currency;

namespace {

using i128 = __int128;

int64_t pow10(int AExp)
{
  int64_t r = 1;
  for (int i = 0; i < AExp; ++i)
    r *= 10;
  return r;
}

// ANum / ADen rounded to a whole number, a half away from zero.
i128 divRound(i128 ANum, i128 ADen)
{
  // The sign moves to the numerator because the half test below needs a positive divisor. ADen
  // must not be zero.
  if (ADen < 0) {
    ANum = -ANum;
    ADen = -ADen;
  }
  const bool neg = ANum < 0;
  const i128 a = neg ? -ANum : ANum;
  i128 q = a / ADen;
  // Working on the absolute value sends halves outwards: -25 / 10 gives 2 remainder 5, 5 * 2 >= 10
  // lifts it to 3, and the result is -3.
  if ((a % ADen) * 2 >= ADen)
    ++q;
  return neg ? -q : q;
}

// The raw ten-thousandths ANum / ADen (raw units) rounded to ADecimals.
Currency roundRatio(i128 ANum, i128 ADen, int ADecimals)
{
  if (ADecimals >= 4)
    return Currency::FromRaw(int64_t(divRound(ANum, ADen)));
  // Scaling and rounding share one division, so nothing is rounded twice. For 1.235 at 2 decimals
  // the unit is 100: 12350 / 100 = 123.5 becomes 124, and 124 * 100 is raw 12400, or 1.24.
  const int64_t unit = pow10(4 - ADecimals);
  return Currency::FromRaw(int64_t(divRound(ANum, ADen * unit) * unit));
}

// Replacing a rate of zero or less by 1 also keeps the divisor in Convert positive.
int64_t rateRaw(TRate ARate) { return ARate.Raw() > 0 ? ARate.Raw() : TRate::Scale; }

// AValue x ANum / ADen (all raw ten-thousandths) at ADecimals.
Currency mulDiv(Currency AValue, Currency ANum, Currency ADen, int ADecimals)
{
  // ANum and ADen carry the same scale, which cancels out, so the quotient is again in raw units
  // of AValue. The product needs 128 bits because two 64-bit raw values can overflow 64.
  return roundRatio(i128(AValue.Raw()) * ANum.Raw(), ADen.Raw(), ADecimals);
}

const Currency kSzaz(100);

} // namespace

Currency TKonyvelesOsszeg::Round(Currency AValue, int ADecimals) { return roundRatio(AValue.Raw(), 1, ADecimals); }

Currency TKonyvelesOsszeg::MulDiv(Currency AValue, Currency ANum, Currency ADen, int ADecimals)
{
  return mulDiv(AValue, ANum, ADen, ADecimals);
}

Currency TKonyvelesOsszeg::Convert(Currency AOsszeg, TRate AFrom, TRate ATo, int ADecimals)
{
  return roundRatio(i128(AOsszeg.Raw()) * rateRaw(AFrom), rateRaw(ATo), ADecimals);
}

Currency TKonyvelesOsszeg::BaseOsszeg(const TDevizaKor &AKor, Currency AKonyvel)
{
  // In the same currency the amount passes through as it is, without being rounded to
  // KerekitesBase.
  if (AKor.BasePenznemID == AKor.KonyvelPenznemID)
    return AKonyvel;
  // HUF is the unit of every rate: its own rate is 1 whatever is stored.
  const TRate from = AKor.KonyvelPenznemID == 1 ? TRate() : AKor.ArfolyamKonyvel;
  const TRate to = AKor.BasePenznemID == 1 ? TRate() : AKor.ArfolyamBase;
  return Convert(AKonyvel, from, to, AKor.KerekitesBase);
}

std::optional<Currency> TKonyvelesOsszeg::KiegyOsszeg(const TDevizaKor &AKor, Currency AKonyvel)
{
  if (!AKor.KiegyPenznemID)
    return std::nullopt;
  if (*AKor.KiegyPenznemID == AKor.KonyvelPenznemID)
    return AKonyvel;
  const TRate from = AKor.KonyvelPenznemID == 1 ? TRate() : AKor.ArfolyamKonyvel;
  const TRate to = *AKor.KiegyPenznemID == 1 ? TRate() : AKor.ArfolyamKiegy;
  return Convert(AKonyvel, from, to, AKor.KerekitesKiegy.value_or(AKor.KerekitesKonyvel));
}

Currency TKonyvelesOsszeg::HufOsszeg(const TDevizaKor &AKor, Currency AKonyvel)
{
  if (AKor.KonyvelPenznemID == 1)
    return AKonyvel;
  // With HUF as book currency the result comes from BaseOsszeg, so it equals the line's book
  // amount and follows KerekitesBase, not KerekitesHuf.
  if (AKor.BasePenznemID == 1)
    return BaseOsszeg(AKor, AKonyvel);
  return Convert(AKonyvel, AKor.ArfolyamKonyvel, TRate(), AKor.KerekitesHuf);
}

TSorOsszeg TKonyvelesOsszeg::Sor(const TDevizaKor &AKor, Currency AKonyvel)
{
  return TSorOsszeg{AKonyvel, BaseOsszeg(AKor, AKonyvel), KiegyOsszeg(AKor, AKonyvel)};
}

std::vector<TSorOsszeg> TKonyvelesOsszeg::SablonOsszegek(const std::vector<TSablonSor> &ASorok, bool APercentMode,
                                                         Currency ATotal, const TDevizaKor &AKor, int ASablonPenznemID,
                                                         TRate ASablonArfolyam, std::optional<Currency> ATotalBase)
{
  const auto sorFrom = [&](Currency AKonyvel) {
    TSorOsszeg s = Sor(AKor, AKonyvel);
    return s;
  };
  // An amount of the template in the entry currency.
  const auto sablonKonyvel = [&](Currency AErtek) {
    if (ASablonPenznemID == AKor.KonyvelPenznemID)
      return Round(AErtek, AKor.KerekitesKonyvel);
    // The template currency and the entry currency each get the fixed HUF rate of 1, as in
    // BaseOsszeg.
    const TRate from = ASablonPenznemID == 1 ? TRate() : ASablonArfolyam;
    const TRate to = AKor.KonyvelPenznemID == 1 ? TRate() : AKor.ArfolyamKonyvel;
    return Convert(AErtek, from, to, AKor.KerekitesKonyvel);
  };

  std::vector<TSorOsszeg> out;
  out.reserve(ASorok.size());
  if (!APercentMode) {
    for (const TSablonSor &s : ASorok)
      out.push_back(sorFrom(sablonKonyvel(s.Ertek)));
    // Each side's total converted once; the side's last one-sided line takes the rest, so
    // the rounding of single lines never unbalances a balanced template.
    for (const bool debit : {true, false}) {
      Currency ertek;
      TSorOsszeg sum;
      if (AKor.KiegyPenznemID)
        sum.Kiegy = Currency();
      int last = -1;
      for (size_t i = 0; i < ASorok.size(); ++i) {
        const bool t = !ASorok[i].T_FKVSZ.isEmpty(), k = !ASorok[i].K_FKVSZ.isEmpty();
        // A line with both accounts adds the same amount to both sides, and one with neither adds
        // to none, so both kinds keep their own conversion and stay out of the side totals.
        if (t == k || t != debit)
          continue;
        // The previous candidate joins the sum only when a later line of the side turns up, so in
        // the end sum holds every line of the side but the last.
        if (last >= 0) {
          sum.Konyvel += out[size_t(last)].Konyvel;
          sum.Base += out[size_t(last)].Base;
          if (sum.Kiegy)
            *sum.Kiegy += out[size_t(last)].Kiegy.value_or(Currency());
        }
        ertek += ASorok[i].Ertek;
        last = int(i);
      }
      if (last < 0)
        continue;
      // At a rate of 3 and 2 decimals, two debit lines of HUF 10 give 3.33 each while a credit
      // line of 20 gives 6.67. The debit total of 20 also converts to 6.67, so the last debit line
      // becomes 6.67 - 3.33 = 3.34.
      const TSorOsszeg total = sorFrom(sablonKonyvel(ertek));
      TSorOsszeg &l = out[size_t(last)];
      l.Konyvel = total.Konyvel - sum.Konyvel;
      l.Base = total.Base - sum.Base;
      if (total.Kiegy)
        l.Kiegy = *total.Kiegy - sum.Kiegy.value_or(Currency());
    }
    return out;
  }

  for (const TSablonSor &s : ASorok) {
    const Currency pct = Round(s.Ertek, 4);
    // When PontosSzazalek leaves the percentage unchanged the share is computed in integers;
    // otherwise it is computed in long double from the value it returned.
    const long double exact = PontosSzazalek(pct);
    // The exact share of a rounded VAT percentage, taken to four decimals.
    const Currency product = exact == pct.ToLongDouble()
                                 ? mulDiv(ATotal, pct, kSzaz, 4)
                                 : Currency::FromDouble(exact / 100.0L * ATotal.ToLongDouble());
    out.push_back(sorFrom(Round(product, AKor.KerekitesKonyvel)));
  }
  TSorOsszeg total = sorFrom(Round(ATotal, AKor.KerekitesKonyvel));
  // Book and settlement totals are converted from the rounded total, but the entry total stays
  // exactly ATotal, so a side that closes adds up to what the caller passed.
  total.Konyvel = ATotal;
  if (ATotalBase)
    total.Base = Round(*ATotalBase, AKor.KerekitesBase);
  // Unlike amount mode, a line with both accounts counts on both sides here. The credit pass reads
  // the amounts as the debit pass left them.
  for (const bool debit : {true, false}) {
    Currency pct;
    TSorOsszeg sum;
    for (size_t i = 0; i < ASorok.size(); ++i) {
      if ((debit ? ASorok[i].T_FKVSZ : ASorok[i].K_FKVSZ).isEmpty())
        continue;
      pct += ASorok[i].Ertek;
      TSorOsszeg &l = out[i];
      // The stored percentages are summed, not the values from PontosSzazalek. A side that never
      // reaches exactly 100 keeps its rounded shares. With a total of 101 at 0 decimals and two
      // shares of exactly one half, the first line rounds 50.5 to 51 and the second takes 50.
      if (pct != kSzaz) {
        sum.Konyvel += l.Konyvel;
        sum.Base += l.Base;
        if (l.Kiegy)
          sum.Kiegy = sum.Kiegy.value_or(Currency()) + *l.Kiegy;
      } else {
        l.Konyvel = total.Konyvel - sum.Konyvel;
        l.Base = total.Base - sum.Base;
        if (total.Kiegy)
          l.Kiegy = *total.Kiegy - sum.Kiegy.value_or(Currency());
      }
    }
  }
  return out;
}

// Each result is computed directly from AUj, not from another result. The edited line and lines
// sharing its role are left out of the list, and an unknown id gives an empty one.
std::vector<std::pair<int, Currency>> TKonyvelesOsszeg::LocalRecalc(const std::vector<TRecalcSor> &ASorok, int AEditedID,
                                                                    Currency AUj, int ADecimals)
{
  std::vector<std::pair<int, Currency>> out;
  const TRecalcSor *edited = nullptr;
  for (const TRecalcSor &s : ASorok)
    if (s.ID == AEditedID)
      edited = &s;
  if (!edited)
    return out;
  const Currency k = edited->Kulcs;
  for (const TRecalcSor &s : ASorok) {
    if (s.ID == AEditedID)
      continue;
    std::optional<Currency> v;
    switch (edited->Szerep) {
    // At 27 %, a base of 100 gives VAT 100 * 27 / 100 = 27 and gross 100 * 127 / 100 = 127.
    case TSorSzerep::srAlap:
      if (s.Szerep == TSorSzerep::srAfa)
        v = mulDiv(AUj, k, kSzaz, ADecimals);
      else if (s.Szerep == TSorSzerep::srBrutto)
        v = mulDiv(AUj, kSzaz + k, kSzaz, ADecimals);
      break;
    case TSorSzerep::srAfa:
      // A VAT line of a 0 % rate says nothing about its base.
      if (k == Currency())
        break;
      if (s.Szerep == TSorSzerep::srAlap)
        v = mulDiv(AUj, kSzaz, k, ADecimals);
      else if (s.Szerep == TSorSzerep::srBrutto)
        v = mulDiv(AUj, k + kSzaz, k, ADecimals);
      break;
    case TSorSzerep::srBrutto:
      // From a gross amount the rate comes from the line being computed, whereas the other two
      // cases use the edited line's rate.
      if (s.Szerep == TSorSzerep::srAlap)
        v = mulDiv(AUj, kSzaz, s.Kulcs + kSzaz, ADecimals);
      else if (s.Szerep == TSorSzerep::srAfa)
        v = mulDiv(AUj, s.Kulcs, s.Kulcs + kSzaz, ADecimals);
      break;
    }
    if (v)
      out.emplace_back(s.ID, *v);
  }
  return out;
}

std::optional<std::vector<std::pair<int, Currency>>>
TKonyvelesOsszeg::NativeRecalc(const std::vector<TRecalcSor> &ASorok, int AEditedID, Currency AUj, int ADecimals)
{
  Currency rate;
  const TRecalcSor *edited = nullptr;
  for (const TRecalcSor &s : ASorok) {
    // The first non-zero percentage found in the group stands for all its lines.
    if (rate == Currency() && s.Kulcs != Currency())
      rate = s.Kulcs;
    if (s.ID == AEditedID)
      edited = &s;
  }
  if (!edited || rate == Currency() || rate == kSzaz)
    return std::nullopt;
  // Indexed by the numeric value of TSorSzerep. roleTotal is the edited role's sum with AUj in
  // place of the old amount.
  Currency oldTotal[3], roleTotal;
  for (const TRecalcSor &s : ASorok) {
    oldTotal[int(s.Szerep)] += s.Osszeg;
    if (s.Szerep == edited->Szerep)
      roleTotal += s.ID == AEditedID ? AUj : s.Osszeg;
  }
  Currency brutto, netto, afa;
  switch (edited->Szerep) {
  case TSorSzerep::srBrutto:
    brutto = roleTotal;
    // Only one figure is rounded and the third follows by adding or subtracting, so net plus VAT
    // equals gross exactly.
    netto = mulDiv(brutto, kSzaz, kSzaz + rate, ADecimals);
    afa = brutto - netto;
    break;
  case TSorSzerep::srAlap:
    netto = roleTotal;
    brutto = mulDiv(netto, kSzaz + rate, kSzaz, ADecimals);
    afa = brutto - netto;
    break;
  case TSorSzerep::srAfa:
    afa = roleTotal;
    netto = mulDiv(afa, kSzaz, rate, ADecimals);
    brutto = netto + afa;
    break;
  }
  // The order must match TSorSzerep (gross, base, VAT), because the role number indexes both this
  // array and oldTotal.
  const Currency newTotal[3] = {brutto, netto, afa};
  std::vector<std::pair<int, Currency>> out;
  for (int role = 0; role < 3; ++role) {
    if (role == int(edited->Szerep))
      continue;
    // Shares in proportion to the old amounts; the role's last line takes the rest so the
    // role adds up to its new total exactly.
    std::vector<const TRecalcSor *> lines;
    for (const TRecalcSor &s : ASorok)
      if (int(s.Szerep) == role)
        lines.push_back(&s);
    Currency given;
    for (size_t i = 0; i < lines.size(); ++i) {
      Currency v;
      // There are no proportions to follow when the old amounts sum to zero, and dividing by that
      // sum must be avoided, so the first line takes everything.
      if (oldTotal[role] == Currency())
        v = i == 0 ? newTotal[role] : Currency();
      else if (i + 1 == lines.size())
        v = newTotal[role] - given;
      else
        v = mulDiv(newTotal[role], lines[i]->Osszeg, oldTotal[role], ADecimals);
      given += v;
      out.emplace_back(lines[i]->ID, v);
    }
  }
  return out;
}

std::vector<std::pair<int, Currency>>
TKonyvelesOsszeg::SablonRecalc(const std::vector<std::pair<int, Currency>> &ASorok, int AEditedID, Currency AUj,
                               int ADecimals)
{
  std::vector<std::pair<int, Currency>> out;
  Currency pct;
  for (const auto &s : ASorok)
    if (s.first == AEditedID)
      pct = s.second;
  if (pct == Currency())
    return out;
  // Works back to the 100 % amount, then takes every line's share of it, the edited line included:
  // 27 typed on a 27 % line gives 100, so a 73 % line gets 73. A percentage of zero has already
  // returned an empty list, which keeps this division valid.
  const Currency base = mulDiv(AUj, kSzaz, pct, ADecimals);
  for (const auto &s : ASorok)
    out.emplace_back(s.first, mulDiv(base, s.second, kSzaz, ADecimals));
  return out;
}

// ATipus matters only when AAfatipus is 0; codes not tested here fall into the gross class.
TSumOsztaly TKonyvelesOsszeg::SumOsztaly(int ATipus, int AAfatipus)
{
  if (AAfatipus == 3 || AAfatipus == 4)
    return TSumOsztaly::soAfa;
  if (AAfatipus == 1 || AAfatipus == 2 || (AAfatipus == 0 && ATipus == 0))
    return TSumOsztaly::soNetto;
  return TSumOsztaly::soBrutto;
}

int TKonyvelesOsszeg::SumElojel(int ATipus, int AAfatipus, int AOldal, int AFszJelleg)
{
  int sign = AOldal;
  if (SumOsztaly(ATipus, AAfatipus) == TSumOsztaly::soBrutto)
    sign = -sign;
  else if (AFszJelleg == 1)
    sign = -sign;
  // Lines that get here are in the gross class, so their sign was already flipped once and a
  // second flip restores AOldal. For a debit, type 1 gives +1 -> -1 -> +1, type 2 stays at -1, and
  // types 5 and 6 are not counted.
  if (ATipus != 0 && AAfatipus == 0) {
    if (ATipus == 1 || ((ATipus == 3 || ATipus == 4) && AFszJelleg == 1))
      sign = -sign;
    else if (ATipus == 5 || ATipus == 6)
      sign = 0;
  }
  return sign;
}
