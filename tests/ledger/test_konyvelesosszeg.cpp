/*
 * Checks the arithmetic behind bookkeeping entries on plain values, without a database: currency
 * conversion, spreading a template over its lines, recalculation after an edit, summary classes
 * and signs, and the VAT split of a gross line. Short helpers turn text into amounts, rates,
 * currency settings and template lines, and most tests run a table of cases through one static
 * function and compare exact amounts. No state passes from one test to another. The recurring rule
 * is that rounding must not unbalance an entry, so several cases use amounts that do not divide
 * evenly.
 */
#include "ledger/afakonyveles.h"
#include "ledger/konyvelesosszeg.h"

#include <gtest/gtest.h>
#include <map>

namespace {

using zef::Currency;

// Amounts are given as decimal text, so a value such as 40.01 reaches Currency without passing
// through binary floating point. The text has to parse, because the result is dereferenced at
// once.
Currency C(const char *AText) { return *Currency::Parse(QString::fromLatin1(AText)); }
TRate R(const char *AText) { return *TRate::Parse(QString::fromLatin1(AText)); }

// The arguments come in threes, each in the order entry, book, settlement: currencies, then
// decimals, then rates. The HUF decimals come last and default to 0, which is why every HUF value
// expected below is a whole number.
TDevizaKor Kor(int AKonyvel, int ABase, std::optional<int> AKiegy, int AKK, int AKB, std::optional<int> AKS, const char *ARK,
               const char *ARB, const char *ARS, int AKH = 0)
{
  TDevizaKor k;
  k.KonyvelPenznemID = AKonyvel;
  k.BasePenznemID = ABase;
  k.KiegyPenznemID = AKiegy;
  k.KerekitesKonyvel = AKK;
  k.KerekitesBase = AKB;
  k.KerekitesKiegy = AKS;
  k.KerekitesHuf = AKH;
  // A null pointer leaves the rate default-constructed, which is not the same input as the text
  // "0"; the zero rate has a case of its own below.
  k.ArfolyamKonyvel = ARK ? R(ARK) : TRate();
  k.ArfolyamBase = ARB ? R(ARB) : TRate();
  k.ArfolyamKiegy = ARS ? R(ARS) : TRate();
  return k;
}

// Entry, book and settlement amounts and the HUF value of one line, with the decimals of
// their columns; HUF is 1, EUR 2, USD 4.
TEST(KonyvelesOsszeg, ConversionsBetweenTheThreeCurrencies)
{
  // Conversion goes through HUF: 100 USD at 360 is 36000 HUF, and divided by the EUR rate of 400
  // gives 90 EUR. Rounding comes at the end, to the target column's decimals: 400 / 2.6 = 153.846
  // becomes 154, and 1.25 x 2 = 2.5 becomes 3. Where source and target currency agree the amount
  // is taken over as it is, so 20 EUR stays 20 although the entry rate is 400 and the settlement
  // rate 380.
  struct
  {
    const char *Name;
    TDevizaKor Kor;
    const char *Konyvel, *Base;
    // Empty when the settings name no settlement currency; the loop then requires that no
    // settlement amount is produced at all, not a zero one.
    std::optional<const char *> Kiegy;
    const char *Huf;
  } cases[] = {
      {"EUR entry, HUF book, rate 390", Kor(2, 1, {}, 2, 0, {}, "390", nullptr, nullptr), "10", "3900", {}, "3900"},
      {"same currency ignores the rates", Kor(2, 2, {}, 2, 2, {}, "390", "1", nullptr), "10.01", "10.01", {}, "3904"},
      {"HUF settlement of a EUR charge", Kor(1, 1, 2, 0, 0, 2, nullptr, nullptr, "400"), "8000", "8000", "20", "8000"},
      {"settlement in the entry currency", Kor(2, 1, 2, 2, 0, 2, "400", nullptr, "380"), "20", "8000", "20", "8000"},
      {"EUR book currency, USD entry", Kor(4, 2, {}, 2, 2, {}, "360", "400", nullptr), "100", "90", {}, "36000"},
      {"half away from zero upwards", Kor(2, 1, {}, 2, 0, {}, "2", nullptr, nullptr), "1.25", "3", {}, "3"},
      {"half away from zero downwards", Kor(2, 1, {}, 2, 0, {}, "2", nullptr, nullptr), "-1.25", "-3", {}, "-3"},
      {"a zero rate counts as 1", Kor(2, 1, {}, 2, 0, {}, "0", nullptr, nullptr), "10.4", "10", {}, "10"},
      {"JPY book to two decimals", Kor(2, 3, {}, 2, 0, {}, "400", "2.6", nullptr), "1", "154", {}, "400"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const TSorOsszeg s = TKonyvelesOsszeg::Sor(c.Kor, C(c.Konyvel));
    EXPECT_EQ(s.Base, C(c.Base));
    if (c.Kiegy)
      EXPECT_EQ(s.Kiegy, C(*c.Kiegy));
    else
      EXPECT_FALSE(s.Kiegy.has_value());
    // The HUF value is worked out apart from the book amount: with EUR as both entry and book
    // currency, 10.01 stays 10.01 while HUF is 10.01 x 390 = 3903.9, rounded to 3904.
    EXPECT_EQ(TKonyvelesOsszeg::HufOsszeg(c.Kor, C(c.Konyvel)), C(c.Huf));
  }
}

// Each tuple is debit account, credit account and value. An empty account keeps the line off that
// side, and the value is a percentage or an amount depending on the mode the caller passes to
// SablonOsszegek.
std::vector<TSablonSor> Sablon(std::initializer_list<std::tuple<const char *, const char *, const char *>> ASorok)
{
  std::vector<TSablonSor> v;
  for (const auto &[t, k, e] : ASorok)
    v.push_back(TSablonSor{QString::fromLatin1(t), QString::fromLatin1(k), C(e)});
  return v;
}

// The line that brings a side to exactly 100 % takes the rest of the total, unrounded.
TEST(KonyvelesOsszeg, PercentageCompletionPerSide)
{
  // Entry and book currency are both HUF with no decimals, so a line that is not the completing
  // one comes out as a whole number.
  const TDevizaKor huf = Kor(1, 1, {}, 0, 0, {}, nullptr, nullptr, nullptr);
  struct
  {
    const char *Name;
    std::vector<TSablonSor> Sorok;
    const char *Total;
    // Expected entry amounts in line order. 60 % of 100.01 is 60.006, rounded to 60, and the
    // second line completes the side with 100.01 - 60 = 40.01. Three times 33.3333 is only
    // 99.9999, so no line completes and each stays 33. In the two-sided case 50.5 rounds to 51,
    // the middle line completes the debit side with 50, and the last line then needs 51 on the
    // credit side.
    std::vector<const char *> Konyvel;
  } cases[] = {
      {"60 + 40 against 100", Sablon({{"5", "", "60"}, {"5", "", "40"}, {"", "384", "100"}}), "100.01",
       {"60", "40.01", "100.01"}},
      {"never exactly 100: no remainder", Sablon({{"5", "", "33.3333"}, {"5", "", "33.3333"}, {"5", "", "33.3333"}, {"", "384", "100"}}),
       "100", {"33", "33", "33", "100"}},
      {"the exact VAT share of 21.26 %", Sablon({{"311", "", "100"}, {"", "911", "78.74"}, {"", "467", "21.26"}}), "12700",
       {"12700", "10000", "2700"}},
      {"a line on both sides is completed by both", Sablon({{"5", "", "50"}, {"5", "384", "50"}, {"", "384", "50"}}), "101",
       {"51", "50", "51"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    // True selects percentage mode, in which the total is what gets spread. The last two arguments
    // are the template's currency and its rate; here the currency is the entry's own, so the rate
    // stays empty.
    const auto out = TKonyvelesOsszeg::SablonOsszegek(c.Sorok, true, C(c.Total), huf, 1, TRate());
    // Has to stop the test on a mismatch, since the loop below indexes both vectors with the same
    // i.
    ASSERT_EQ(out.size(), c.Konyvel.size());
    for (size_t i = 0; i < out.size(); ++i)
      EXPECT_EQ(out[i].Konyvel, C(c.Konyvel[i])) << "line " << i;
  }
  // Book and settlement totals complete like the entry total.
  const TDevizaKor eur = Kor(2, 1, 2, 2, 0, 2, "391", nullptr, "391");
  const auto out = TKonyvelesOsszeg::SablonOsszegek(Sablon({{"5", "", "33.3333"}, {"5", "", "66.6667"}, {"", "384", "100"}}),
                                                    true, C("10.01"), eur, 2, TRate());
  EXPECT_EQ(out[0].Konyvel + out[1].Konyvel, C("10.01"));
  EXPECT_EQ(out[0].Base + out[1].Base, out[2].Base);
  // 10.01 x 391 = 3913.91, stored as 3914. The two debit lines have to add up to this rounded
  // figure, not to the sum of their own roundings.
  EXPECT_EQ(out[2].Base, C("3914"));
  EXPECT_EQ(*out[0].Kiegy + *out[1].Kiegy, *out[2].Kiegy);
}

TEST(KonyvelesOsszeg, AmountModeConvertsAndStaysBalanced)
{
  // A EUR template on a HUF group with an EUR rate of 400 (the entry rate is empty).
  const TDevizaKor huf = Kor(1, 1, {}, 0, 0, {}, nullptr, nullptr, nullptr);
  // False selects amount mode: the values are amounts in the template's currency, so the total is
  // passed empty. 10 EUR x 400 gives 4000 HUF, with the rate taken from the last argument because
  // the settings hold none.
  auto out = TKonyvelesOsszeg::SablonOsszegek(Sablon({{"5", "384", "10"}}), false, Currency(), huf, 2, R("400"));
  EXPECT_EQ(out[0].Konyvel, C("4000"));
  // Half-forint lines: rounding each would give 201 + 201 against 401. The side's last
  // line takes the rest, so the template that balances is stored balanced.
  out = TKonyvelesOsszeg::SablonOsszegek(Sablon({{"5", "", "0.5"}, {"5", "", "0.5"}, {"", "384", "1"}}), false, Currency(),
                                         huf, 2, R("401"));
  EXPECT_EQ(out[0].Konyvel, C("201"));
  EXPECT_EQ(out[1].Konyvel, C("200"));
  EXPECT_EQ(out[2].Konyvel, C("401"));
  EXPECT_EQ(out[0].Base + out[1].Base, out[2].Base);
  // Its own currency: the amounts as they are, rounded to the entry decimals.
  out = TKonyvelesOsszeg::SablonOsszegek(Sablon({{"5", "", "10.5"}, {"", "384", "10.5"}}), false, Currency(), huf, 1, TRate());
  // 10.5 rounds away from zero to 11 on both sides, so the entry still balances although each line
  // moved by half a forint.
  EXPECT_EQ(out[0].Konyvel, C("11"));
  EXPECT_EQ(out[1].Konyvel, C("11"));
}

TEST(KonyvelesOsszeg, RecalculationAfterOneLineWasEdited)
{
  using S = TSorSzerep;
  // Each row is a line's key, its role (net, VAT or gross), its present amount and its VAT
  // percentage.
  const std::vector<TRecalcSor> triple = {{1, S::srAlap, C("100"), C("27")},
                                          {2, S::srAfa, C("27"), C("27")},
                                          {3, S::srBrutto, C("127"), C("27")}};
  // Turns the returned key and amount pairs into a lookup, so the checks do not depend on their
  // order. A key that was not returned reads as a default Currency through operator[] and fails
  // the comparison.
  const auto map = [](const std::vector<std::pair<int, Currency>> &A) {
    std::map<int, Currency> m(A.begin(), A.end());
    return m;
  };
  // Arguments are the lines, the key of the edited line, its new amount and the decimals.
  // Whichever line is edited, the other two follow: 1000 x 0.27 = 270, 1270 / 1.27 = 1000, and 270
  // / 0.27 = 1000.
  auto m = map(TKonyvelesOsszeg::LocalRecalc(triple, 1, C("1000"), 0));
  EXPECT_EQ(m[2], C("270"));
  EXPECT_EQ(m[3], C("1270"));
  m = map(TKonyvelesOsszeg::LocalRecalc(triple, 3, C("1270"), 0));
  EXPECT_EQ(m[1], C("1000"));
  EXPECT_EQ(m[2], C("270"));
  m = map(TKonyvelesOsszeg::LocalRecalc(triple, 2, C("270"), 0));
  EXPECT_EQ(m[1], C("1000"));
  EXPECT_EQ(m[3], C("1270"));
  // A 0 % VAT line gives no base.
  const std::vector<TRecalcSor> zero = {{1, S::srAlap, C("100"), C("0")}, {2, S::srAfa, C("0"), C("0")}};
  // Dividing a VAT amount by 0 % has no result, so nothing is proposed and the other line keeps
  // its amount.
  EXPECT_TRUE(TKonyvelesOsszeg::LocalRecalc(zero, 2, C("5"), 0).empty());

  // Any shape: two base lines share the new net in their old proportion.
  const std::vector<TRecalcSor> group = {{1, S::srBrutto, C("1270"), C("0")},
                                         {2, S::srAlap, C("600"), C("27")},
                                         {3, S::srAlap, C("400"), C("27")},
                                         {4, S::srAfa, C("270"), C("27")}};
  auto r = TKonyvelesOsszeg::NativeRecalc(group, 1, C("2541"), 0);
  ASSERT_TRUE(r);
  m = map(*r);
  EXPECT_EQ(m[2] + m[3], C("2001"));
  EXPECT_EQ(m[2], C("1201"));
  EXPECT_EQ(m[4], C("540"));
  // NativeRecalc reports a case it cannot solve by an empty result, so callers have to test it
  // before reading the list.
  EXPECT_FALSE(TKonyvelesOsszeg::NativeRecalc(zero, 1, C("10"), 0)) << "no usable rate";

  // Percentage-mode template lines of 100 % and 27 %.
  m = map(TKonyvelesOsszeg::SablonRecalc({{1, C("100")}, {2, C("27")}}, 1, C("200"), 0));
  EXPECT_EQ(m[1], C("200"));
  EXPECT_EQ(m[2], C("54"));
}

TEST(KonyvelesOsszeg, InvoiceSummaryClassesAndSigns)
{
  struct
  {
    int Tipus, Afatipus, Oldal, FszJelleg;
    // The class follows from account type and VAT type alone, while the sign also needs the side
    // and the group's nature. That is how the same bank debit adds to a customer group's gross and
    // is taken off a supplier group's. The rounding accounts, types 5 and 6, are classed as gross
    // but get sign 0.
    TSumOsztaly Osztaly;
    int Elojel;
  } cases[] = {
      {1, 0, +1, 1, TSumOsztaly::soBrutto, +1},  // customer account, debit
      {0, 1, -1, 1, TSumOsztaly::soNetto, +1},   // revenue, credit
      {0, 3, -1, 1, TSumOsztaly::soAfa, +1},     // output VAT, credit
      {5, 0, -1, 1, TSumOsztaly::soBrutto, 0},   // rounding gain adds nothing
      {6, 0, +1, 2, TSumOsztaly::soBrutto, 0},   // rounding loss adds nothing
      {2, 0, -1, 2, TSumOsztaly::soBrutto, +1},  // supplier account, credit
      {0, 2, +1, 2, TSumOsztaly::soNetto, +1},   // cost, debit
      {0, 4, +1, 2, TSumOsztaly::soAfa, +1},     // input VAT, debit
      {0, 0, +1, 2, TSumOsztaly::soNetto, +1},   // a plain account is net
      {3, 0, +1, 1, TSumOsztaly::soBrutto, +1},  // bank in a customer group
      {3, 0, +1, 2, TSumOsztaly::soBrutto, -1},  // bank in a supplier group
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.Tipus << "/" << c.Afatipus << " side " << c.Oldal << " nature " << c.FszJelleg);
    EXPECT_EQ(TKonyvelesOsszeg::SumOsztaly(c.Tipus, c.Afatipus), c.Osztaly);
    EXPECT_EQ(TKonyvelesOsszeg::SumElojel(c.Tipus, c.Afatipus, c.Oldal, c.FszJelleg), c.Elojel);
  }
}

// The VAT split of one gross line for each nature and VAT type, reverse charge and 0 %.
TEST(AfaKonyveles, SplitPerNatureVatTypeAndJournal)
{
  // Builds one input line. The VAT accounts are the same in each case: 467 for sales, 466 for
  // purchases and 4791 for reverse charge.
  const auto in = [](int AFsz, int AAfatipus, int ANaplo, const char *AT, int ATT, int ATA, const char *AK, int AKT, int AKA,
                     const char *AG, const char *AKulcs) {
    TAfaKonyvelesInput i;
    i.FszJelleg = AFsz;
    i.AfaTipus = AAfatipus;
    i.NaploTipus = ANaplo;
    i.T_FKVSZ = QString::fromLatin1(AT);
    i.TTipus = ATT;
    i.TAfatipus = ATA;
    i.K_FKVSZ = QString::fromLatin1(AK);
    i.KTipus = AKT;
    i.KAfatipus = AKA;
    i.HasAfakulcs = true;
    i.Osszeg = C(AG);
    i.Kulcs = C(AKulcs);
    i.Afabontas = zef::Variant(11);
    i.FkvszErtekesites = QStringLiteral("467");
    i.FkvszBeszerzes = QStringLiteral("466");
    i.FkvszForditottAFA = QStringLiteral("4791");
    // The lookup answers 22 whatever it is asked, while the line itself carries 11, so the number
    // found on a result line shows where its breakdown came from.
    i.Bontas = [](const QString &, const QString &) { return zef::Variant(22); };
    return i;
  };
  using Sor = std::tuple<const char *, const char *, const char *>;
  struct
  {
    const char *Name;
    TAfaKonyvelesInput In;
    // The original line keeps one side and the whole amount, and the new lines take over the other
    // side. 12700 at 27 % splits into 12700 x 27 / 127 = 2700 VAT and 10000 net. With reverse
    // charge 10000 is already the net: 2700 is added on top through two lines that debit and
    // credit 4791 equally, leaving that account at zero.
    Sor Partner;
    std::vector<Sor> Uj;
  } cases[] = {
      {"sale in a sales journal", in(1, 1, 1, "311", 1, 0, "911", 0, 1, "12700", "27"), {"311", "", "12700"},
       {{"", "911", "10000"}, {"", "467", "2700"}}},
      {"sale in a bank journal splits the debit side", in(1, 1, 5, "311", 1, 0, "911", 0, 1, "12700", "27"),
       {"", "911", "12700"}, {{"311", "", "10000"}, {"467", "", "2700"}}},
      {"EU sale has no VAT", in(1, 3, 1, "311", 1, 0, "911", 0, 1, "12700", "27"), {"311", "", "12700"},
       {{"", "911", "12700"}}},
      {"reverse charge purchase", in(2, 4, 2, "511", 0, 2, "454", 2, 0, "10000", "27"), {"", "454", "10000"},
       {{"511", "", "10000"}, {"466", "4791", "2700"}, {"4791", "467", "2700"}}},
      {"0 % key", in(1, 1, 1, "311", 1, 0, "911", 0, 1, "5000", "0"), {"311", "", "5000"}, {{"", "911", "5000"}}},
      {"domestic purchase", in(2, 1, 2, "511", 0, 2, "454", 2, 0, "1270", "27"), {"", "454", "1270"},
       {{"511", "", "1000"}, {"466", "", "270"}}},
      {"purchase in a general journal through cash", in(2, 1, 0, "511", 0, 2, "381", 4, 0, "1270", "27"),
       {"", "381", "1270"}, {{"511", "", "1000"}, {"466", "", "270"}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const auto r = TAfaKonyveles::Split(c.In);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Partner.T_FKVSZ, QString::fromLatin1(std::get<0>(c.Partner)));
    EXPECT_EQ(r->Partner.K_FKVSZ, QString::fromLatin1(std::get<1>(c.Partner)));
    EXPECT_EQ(r->Partner.Osszeg, C(std::get<2>(c.Partner)));
    // The line that stays must lose its VAT key, in every case of the table.
    EXPECT_FALSE(r->Partner.Afakulcs);
    ASSERT_EQ(r->Uj.size(), c.Uj.size());
    for (size_t i = 0; i < c.Uj.size(); ++i) {
      EXPECT_EQ(r->Uj[i].T_FKVSZ, QString::fromLatin1(std::get<0>(c.Uj[i]))) << i;
      EXPECT_EQ(r->Uj[i].K_FKVSZ, QString::fromLatin1(std::get<1>(c.Uj[i]))) << i;
      EXPECT_EQ(r->Uj[i].Osszeg, C(std::get<2>(c.Uj[i]))) << i;
    }
  }
  // Breakdowns: a customer's lines keep the line's; a domestic purchase's net line gets
  // the looked-up one, a reverse-charge purchase's VAT line does.
  EXPECT_EQ(TAfaKonyveles::Split(in(1, 1, 1, "311", 1, 0, "911", 0, 1, "127", "27"))->Uj[1].Afabontas.AsInteger(), 11);
  const auto dom = TAfaKonyveles::Split(in(2, 1, 2, "511", 0, 2, "454", 2, 0, "127", "27"));
  EXPECT_EQ(dom->Uj[0].Afabontas.AsInteger(), 22);
  EXPECT_EQ(dom->Uj[1].Afabontas.AsInteger(), 11);
  const auto rc = TAfaKonyveles::Split(in(2, 4, 2, "511", 0, 2, "454", 2, 0, "100", "27"));
  EXPECT_EQ(rc->Uj[0].Afabontas.AsInteger(), 11);
  EXPECT_EQ(rc->Uj[1].Afabontas.AsInteger(), 22);
  EXPECT_EQ(rc->Uj[2].Afabontas.AsInteger(), 11);

  // Lines that are left alone.
  auto imp = in(2, 6, 2, "511", 0, 2, "454", 2, 0, "100", "27");
  EXPECT_FALSE(TAfaKonyveles::Split(imp)) << "import";
  // An empty result tells the caller to keep the line as it was entered. Each of these inputs
  // differs from a case that does split in what its message names.
  EXPECT_FALSE(TAfaKonyveles::Split(in(3, 1, 0, "311", 1, 0, "911", 0, 1, "100", "27"))) << "no open item";
  EXPECT_FALSE(TAfaKonyveles::Split(in(1, 1, 1, "311", 1, 0, "911", 0, 1, "0", "27"))) << "zero amount";
  EXPECT_FALSE(TAfaKonyveles::Split(in(1, 1, 1, "311", 1, 0, "384", 3, 0, "100", "27"))) << "no VAT base account";
  EXPECT_FALSE(TAfaKonyveles::Split(in(1, 1, 1, "5", 0, 0, "911", 0, 1, "100", "27"))) << "debit account without type";
  auto noKey = in(1, 1, 1, "311", 1, 0, "911", 0, 1, "100", "27");
  // The flag decides, not the percentage: Kulcs still holds 27 here and the line is left alone all
  // the same.
  noKey.HasAfakulcs = false;
  EXPECT_FALSE(TAfaKonyveles::Split(noKey)) << "no VAT key";
}

} // namespace
