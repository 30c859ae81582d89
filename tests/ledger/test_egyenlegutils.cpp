/*
 * Checks the ledger's balance helpers by calling them directly, with no database. The cases cover
 * three things: deriving an account's debit or credit nature from its number, adding a sided
 * amount to a balance kept as an amount plus a nature, and turning a rounded percentage back into
 * its exact fraction. Most run from tables of inputs and expected results, so a new case is
 * usually one more row.
 */
#include "ledger/egyenlegutils.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

using J = TFKVSZJelleg;
using S = TKonyvelSide;
// Dereferences the parse result unchecked, so the text must be a valid number with a decimal
// point.
zef::Currency C(const char *AText) { return *zef::Currency::Parse(QString::fromLatin1(AText)); }

TEST(Egyenlegutils, NatureByFirstDigit)
{
  // An empty string, a null and an unset variant all count as no nature, whose text is one space,
  // not an empty string.
  const struct { zef::Variant Szam; J Jelleg; const char *Text; } cases[] = {
      {zef::Variant(QStringLiteral("4541")), J::ejKovetel, "K"}, {zef::Variant(QStringLiteral("911")), J::ejKovetel, "K"},
      {zef::Variant(QStringLiteral("5")), J::ejTartozik, "T"},   {zef::Variant(QStringLiteral("311")), J::ejTartozik, "T"},
      {zef::Variant(QString()), J::ejNone, " "},                 {zef::Variant::Null(), J::ejNone, " "},
      {zef::Variant(), J::ejNone, " "}};
  for (const auto &c : cases) {
    EXPECT_EQ(TEgyenlegutils::GetFokonyviszamJelleg(c.Szam), c.Jelleg) << c.Szam.AsString().toStdString();
    EXPECT_EQ(TEgyenlegutils::GetFokonyviszamJellegAsString(c.Jelleg), QString::fromLatin1(c.Text));
  }
  for (J j : {J::ejNone, J::ejTartozik, J::ejKovetel})
    EXPECT_EQ(TEgyenlegutils::SideAsJelleg(TEgyenlegutils::JellegAsSide(j)), j);
  EXPECT_EQ(TEgyenlegutils::ReverseFokonyviszamjelleg(J::ejTartozik), J::ejKovetel);
  EXPECT_EQ(TEgyenlegutils::ReverseFokonyviszamjelleg(J::ejKovetel), J::ejTartozik);
  EXPECT_EQ(TEgyenlegutils::ReverseFokonyviszamjelleg(J::ejNone), J::ejNone);
}

TEST(Egyenlegutils, AddToKeepsAmountNonNegativeWithItsNature)
{
  // Row one: 150 debit against 100 credit leaves 50, and the nature flips to debit.
  const struct { const char *Szam, *Base; J Jelleg; const char *Mod; S Side; const char *Want; J WantJelleg; } cases[] = {
      {"1", "100", J::ejKovetel, "150", S::ksTartozik, "50", J::ejTartozik},
      {"1", "100", J::ejTartozik, "30", S::ksKovetel, "70", J::ejTartozik},
      {"1", "0", J::ejNone, "30", S::ksKovetel, "30", J::ejKovetel},
      {"4", "0", J::ejNone, "30", S::ksTartozik, "30", J::ejTartozik},
      {"4", "0", J::ejNone, "30", S::ksKovetel, "30", J::ejKovetel},
      // exactly the balance on the opposite side: 0 with the account's own nature
      {"4", "100", J::ejTartozik, "100", S::ksKovetel, "0", J::ejKovetel},
      {"1", "100", J::ejTartozik, "100", S::ksKovetel, "0", J::ejTartozik},
      // a zero modifier changes nothing, not even a missing nature
      {"1", "0", J::ejNone, "0", S::ksTartozik, "0", J::ejNone},
      // both sides count against the account's nature
      {"1", "100", J::ejTartozik, "30", S::ksBoth, "70", J::ejTartozik},
      {"1", "10", J::ejTartozik, "30", S::ksBoth, "20", J::ejKovetel},
      {"9", "10,5", J::ejKovetel, "0,25", S::ksKovetel, "10,75", J::ejKovetel}};
  for (const auto &c : cases) {
    zef::Currency base = *zef::Currency::Parse(QString::fromLatin1(c.Base), u',');
    // AddTo updates amount and nature in place, so each row works on its own copies.
    J jelleg = c.Jelleg;
    TEgyenlegutils::AddTo(QString::fromLatin1(c.Szam), base, jelleg, *zef::Currency::Parse(QString::fromLatin1(c.Mod), u','),
                          c.Side);
    EXPECT_EQ(base, *zef::Currency::Parse(QString::fromLatin1(c.Want), u',')) << c.Szam << " " << c.Base << " " << c.Mod;
    EXPECT_EQ(jelleg, c.WantJelleg) << c.Szam << " " << c.Base << " " << c.Mod;
  }
}

TEST(Egyenlegutils, PontosSzazalekGivesTheExactShares)
{
  // 27 added to 100 makes 27/127 of the total, 21.2598...%, which is stored as 21.26.
  EXPECT_EQ(PontosSzazalek(C("21.26")), 2700.0L / 127.0L);
  EXPECT_EQ(PontosSzazalek(C("78.74")), 10000.0L / 127.0L);
  EXPECT_EQ(PontosSzazalek(C("4.76")), 500.0L / 105.0L);
  EXPECT_EQ(PontosSzazalek(C("95.24")), 10000.0L / 105.0L);
  EXPECT_EQ(PontosSzazalek(C("16.67")), 2000.0L / 120.0L);
  // Values that are no rounded share come back unchanged; a difference in the fourth decimal is
  // enough to miss.
  EXPECT_EQ(PontosSzazalek(C("27")), 27.0L);
  EXPECT_EQ(PontosSzazalek(C("21.25")), 21.25L);
  EXPECT_EQ(PontosSzazalek(C("21.2600")), 2700.0L / 127.0L);
  EXPECT_EQ(PontosSzazalek(C("21.2601")), C("21.2601").ToLongDouble());
  // every key of the table maps onto its exact value
  for (int r : {5, 6, 7, 10, 12, 15, 18, 20, 27})
    for (long double v : {100.0L * r / (100.0L + r), 10000.0L / (100.0L + r)}) {
      // Rounds to two decimals, then scales to the four-decimal raw value: 21.2598... gives 2126,
      // then 212600.
      const zef::Currency key = zef::Currency::FromRaw(int64_t(std::llround(double(v * 100.0L))) * 100);
      // The comparison is exact, without tolerance, so the function must yield the same long
      // double as this division.
      EXPECT_EQ(PontosSzazalek(key), v) << r;
    }
}

} // namespace
