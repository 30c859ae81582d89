/*
 * Keeps an account balance as an amount plus a debit or credit nature, and turns rounded VAT
 * shares back into precise ones. The account's first digit sets its nature, and AddTo works in
 * signed amounts along that nature before storing an unsigned result again. The conversions
 * between nature and side pair debit with debit and credit with credit, with ejNone matching
 * ksBoth. Nothing here keeps state except the constant share table.
 */
#include "egyenlegutils.h"

#include <algorithm>
#include <array>

TFKVSZJelleg TEgyenlegutils::GetFokonyviszamJelleg(const zef::Variant &AFokonyviszam)
{
  if (AFokonyviszam.IsNull() || AFokonyviszam.IsEmpty())
    return TFKVSZJelleg::ejNone;
  return GetFokonyviszamJelleg(AFokonyviszam.AsString());
}

TFKVSZJelleg TEgyenlegutils::GetFokonyviszamJelleg(const QString &AFokonyviszam)
{
  if (AFokonyviszam.isEmpty())
    return TFKVSZJelleg::ejNone;
  const QChar c = AFokonyviszam.at(0);
  return c == u'4' || c == u'9' ? TFKVSZJelleg::ejKovetel : TFKVSZJelleg::ejTartozik;
}

QString TEgyenlegutils::GetFokonyviszamJellegAsString(TFKVSZJelleg AJelleg)
{
  switch (AJelleg) {
  case TFKVSZJelleg::ejTartozik:
    return QStringLiteral("T");
  case TFKVSZJelleg::ejKovetel:
    return QStringLiteral("K");
  case TFKVSZJelleg::ejNone:
    break;
  }
  return QStringLiteral(" ");
}

TKonyvelSide TEgyenlegutils::JellegAsSide(TFKVSZJelleg AJelleg)
{
  switch (AJelleg) {
  case TFKVSZJelleg::ejTartozik:
    return TKonyvelSide::ksTartozik;
  case TFKVSZJelleg::ejKovetel:
    return TKonyvelSide::ksKovetel;
  case TFKVSZJelleg::ejNone:
    break;
  }
  return TKonyvelSide::ksBoth;
}

TFKVSZJelleg TEgyenlegutils::SideAsJelleg(TKonyvelSide ASide)
{
  switch (ASide) {
  case TKonyvelSide::ksTartozik:
    return TFKVSZJelleg::ejTartozik;
  case TKonyvelSide::ksKovetel:
    return TFKVSZJelleg::ejKovetel;
  case TKonyvelSide::ksBoth:
    break;
  }
  return TFKVSZJelleg::ejNone;
}

TFKVSZJelleg TEgyenlegutils::ReverseFokonyviszamjelleg(TFKVSZJelleg AJelleg)
{
  switch (AJelleg) {
  case TFKVSZJelleg::ejTartozik:
    return TFKVSZJelleg::ejKovetel;
  case TFKVSZJelleg::ejKovetel:
    return TFKVSZJelleg::ejTartozik;
  case TFKVSZJelleg::ejNone:
    break;
  }
  return TFKVSZJelleg::ejNone;
}

void TEgyenlegutils::AddTo(const QString &AFokonyviszam, zef::Currency &ABaseOsszeg, TFKVSZJelleg &AOsszegJelleg,
                           zef::Currency AModifierOsszeg, TKonyvelSide AModifierSide)
{
  if (AModifierOsszeg == zef::Currency())
    return;
  // Signed amounts measured along the account's own nature.
  const TFKVSZJelleg n = GetFokonyviszamJelleg(AFokonyviszam);
  // A balance without a nature starts on the account's own side, so its amount is not negated
  // below.
  if (AOsszegJelleg == TFKVSZJelleg::ejNone)
    AOsszegJelleg = n;
  // Account 311 (debit nature) with a debit balance of 100 and a credit posting of 150: b = 100, m
  // = -150, s = -50, so the result is credit 50.
  const zef::Currency b = AOsszegJelleg != n ? -ABaseOsszeg : ABaseOsszeg;
  const zef::Currency m = SideAsJelleg(AModifierSide) != n ? -AModifierOsszeg : AModifierOsszeg;
  const zef::Currency s = b + m;
  // A zero balance goes back to the account's own nature; the sign test below relies on this at
  // the next call, since it counts a zero b as not negative.
  if (s == zef::Currency())
    AOsszegJelleg = n;
  else if ((s < zef::Currency()) != (b < zef::Currency()))
    AOsszegJelleg = ReverseFokonyviszamjelleg(AOsszegJelleg);
  ABaseOsszeg = s < zef::Currency() ? -s : s;
}

long double PontosSzazalek(zef::Currency APercent)
{
  struct TPontos
  {
    int64_t Key; // the percentage in hundredths
    long double Value;
  };
  // For each rate r: the VAT share 100r/(100+r) and the net share 10000/(100+r).
  static const std::array<TPontos, 18> table = [] {
    // Nine rates with two shares each fill the 18 entries; a new rate needs the array size raised
    // by two.
    const int rates[] = {5, 6, 7, 10, 12, 15, 18, 20, 27};
    std::array<TPontos, 18> t{};
    int i = 0;
    for (int r : rates) {
      const long double vat = 100.0L * r / (100.0L + r);
      const long double net = 10000.0L / (100.0L + r);
      // Adding 0.5 rounds to the nearest hundredth: rate 27 gives 21.2598..., stored under key
      // 2126.
      for (long double v : {vat, net})
        t[size_t(i++)] = TPontos{int64_t(v * 100.0L + 0.5L), v};
    }
    // The binary search below needs ascending keys.
    std::sort(t.begin(), t.end(), [](const TPontos &a, const TPontos &b) { return a.Key < b.Key; });
    return t;
  }();
  // Only a percentage of exactly two decimals can be a key.
  if (APercent.Raw() % 100 == 0) {
    // Raw counts ten-thousandths, so 21.26 is 212600 and its key 2126.
    const int64_t key = APercent.Raw() / 100;
    const auto it = std::lower_bound(table.begin(), table.end(), key,
                                     [](const TPontos &e, int64_t k) { return e.Key < k; });
    if (it != table.end() && it->Key == key)
      return it->Value;
  }
  return APercent.ToLongDouble();
}
