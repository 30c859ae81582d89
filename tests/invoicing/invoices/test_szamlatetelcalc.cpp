// The line arithmetic of an invoice against figures worked out by hand.
#include "invoicing/invoices/szamlatetelcalc.h"

#include <gtest/gtest.h>

using zef::Currency;

namespace {
// The parse result is dereferenced unchecked, so the text passed in has to be a valid amount with
// a decimal point.
Currency C(const char *AText)
{
  return *Currency::Parse(QString::fromLatin1(AText));
}

// One row of inputs and expected results. Amounts are kept as text and parsed by C(), so a figure
// such as 0.125 reaches the calculation without passing through a double.
struct LineCase
{
  const char *Name;
  bool Bejovo;
  const char *Fogyar, *Kedvezmeny;
  bool Adhato;
  const char *HeaderKedvezmeny;
  int Tizedes;
  const char *Mennyiseg;
  // VAT rate in percent: 27 on a net of 2550 gives 688.5.
  double Kulcs;
  bool AfaMentes;
  // Expected results in the order they are calculated; each one depends on those before it.
  const char *SzlaAr, *Netto, *Afa, *Brutto;
};

// The two discount percentages are added, not applied in turn: 10 and 5 take 15 % off 1000, giving
// 850, where compounding would give 855. A line that is not discountable keeps its own discount
// and ignores only the header's, hence 900. An incoming line ignores both. Halves round away from
// zero in either direction: 0.125 becomes 0.13 and -0.125 becomes -0.13.
const LineCase kLines[] = {
    {"both discounts", false, "1000", "10", true, "5", 2, "3", 27, false, "850", "2550", "688.5", "3238.5"},
    {"line not discountable", false, "1000", "10", false, "5", 2, "2", 27, false, "900", "1800", "486", "2286"},
    {"whole forints", false, "333", "0", true, "0", 0, "3", 27, false, "333", "999", "270", "1269"},
    {"header discount held as float", false, "1000", "0", true, "0.1", 2, "1", 27, false, "999", "999", "269.73",
     "1268.73"},
    {"price below a cent", false, "0.004", "0", true, "0", 2, "1", 27, false, "0", "0", "0", "0"},
    {"half a cent rounds up", false, "0.125", "0", true, "0", 2, "1", 0, false, "0.13", "0.13", "0", "0.13"},
    {"negative quantity", false, "600", "0", false, "0", 2, "-1", 27, false, "600", "-600", "-162", "-762"},
    {"negative price rounds away from zero", false, "-0.125", "0", true, "0", 2, "1", 5, false, "-0.13", "-0.13",
     "-0.01", "-0.14"},
    {"incoming takes list price", true, "100", "10", true, "5", 2, "2", 27, false, "100", "200", "54", "254"},
    {"reverse charge has no VAT", false, "1000", "0", true, "0", 2, "1", 27, true, "1000", "1000", "0", "1000"},
    {"four decimals, fractional quantity", false, "12.3456", "0", true, "0", 4, "2.5", 18, false, "12.3456", "30.864",
     "5.5555", "36.4195"},
};

class LineArithmetic : public ::testing::TestWithParam<LineCase> {};

// Runs the chain of unit price, net, VAT and gross once per row. Each step receives the calculated
// result of the step before, not the expected figure, so an early error also shows in the later
// checks.
TEST_P(LineArithmetic, EveryStepRoundsAtTheItemDecimals)
{
  const LineCase &c = GetParam();
  const Currency szlaAr =
      TSzamlaTetelCalc::SzlaAr(c.Bejovo, C(c.Fogyar), C(c.Kedvezmeny), c.Adhato, C(c.HeaderKedvezmeny), c.Tizedes);
  EXPECT_EQ(szlaAr, C(c.SzlaAr)) << szlaAr.ToString().toStdString();
  // The net is built on the price already rounded: 0.004 at two decimals is a price of 0, so the
  // net is 0 as well.
  const Currency netto = TSzamlaTetelCalc::Netto(C(c.Mennyiseg), szlaAr, c.Tizedes);
  EXPECT_EQ(netto, C(c.Netto)) << netto.ToString().toStdString();
  // The exemption flag overrides the rate: the reverse charge row still passes 27 and expects a
  // VAT of 0.
  const Currency afa = TSzamlaTetelCalc::Afa(c.Kulcs, c.AfaMentes, netto, c.Tizedes);
  EXPECT_EQ(afa, C(c.Afa)) << afa.ToString().toStdString();
  EXPECT_EQ(TSzamlaTetelCalc::Brutto(netto, afa, c.Tizedes), C(c.Brutto));
}

INSTANTIATE_TEST_SUITE_P(Table, LineArithmetic, ::testing::ValuesIn(kLines),
                         [](const ::testing::TestParamInfo<LineCase> &AInfo) {
                           // GoogleTest accepts only letters, digits and underscores in a test
                           // name, so "both discounts" becomes "both_discounts". Row names must
                           // stay unique after this replacement.
                           std::string n = AInfo.param.Name;
                           // The cast below matters because isalnum is undefined for negative char
                           // values.
                           for (char &ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch)))
                               ch = '_';
                           return n;
                         });

TEST(SzamlaTetelCalc, TypedPriceBecomesListPriceOrDiscount)
{
  // No promotions: the typed price is the list price and the line leaves the header discount.
  auto plain = TSzamlaTetelCalc::TypedPrice(false, C("90"), false, C("100"));
  EXPECT_EQ(plain.Fogyar, C("90"));
  EXPECT_EQ(plain.Kedvezmeny, Currency());
  EXPECT_FALSE(plain.KedvezmenyAdhato);
  // Promotions: the master price stays, the difference is a discount at three decimals.
  auto promo = TSzamlaTetelCalc::TypedPrice(false, C("90"), true, C("100"));
  EXPECT_EQ(promo.Fogyar, C("100"));
  EXPECT_EQ(promo.Kedvezmeny, C("10"));
  EXPECT_EQ(TSzamlaTetelCalc::TypedPrice(false, C("66.67"), true, C("100")).Kedvezmeny, C("33.33"));
  // (3 - 1) / 3 is 66.666... %, which rounds to 66.667.
  EXPECT_EQ(TSzamlaTetelCalc::TypedPrice(false, C("1"), true, C("3")).Kedvezmeny, C("66.667"));
  // A zero or negative price never makes a discount.
  EXPECT_EQ(TSzamlaTetelCalc::TypedPrice(false, C("-5"), true, C("100")).Kedvezmeny, Currency());
  // The discount is a percentage of the master price, so a master price of zero leaves nothing to
  // divide by.
  EXPECT_EQ(TSzamlaTetelCalc::TypedPrice(false, C("5"), true, C("0")).Kedvezmeny, Currency());
  // Incoming: the list price follows, the discount is not touched.
  auto in = TSzamlaTetelCalc::TypedPrice(true, C("100"), true, C("120"));
  EXPECT_EQ(in.Fogyar, C("100"));
  // The flag tells a discount left alone apart from one set to zero.
  EXPECT_FALSE(in.KedvezmenyChanged);
}

TEST(SzamlaTetelCalc, AdvanceUsedAmountComparedAtCurrencyDecimals)
{
  EXPECT_EQ(TSzamlaTetelCalc::ElolegMaradek(C("1000"), C("400")), C("600"));
  // An advance is usable while its net and used amounts differ at the given decimals. With 1000
  // and 999.996 the difference vanishes at two decimals, while 999.99 still leaves 0.01. The -1000
  // row shows that the remainder need not be positive.
  struct
  {
    const char *Netto, *Used;
    int Tizedes;
    bool Usable;
  } cases[] = {
      {"1000", "400", 2, true},    {"1000", "999.99", 2, true}, {"1000", "1000", 2, false},
      {"1000", "999.996", 2, false}, {"1000", "999.6", 0, false}, {"-1000", "0", 2, true},
      {"0.01", "0", 2, true},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TSzamlaTetelCalc::ElolegFelhasznalhato(C(c.Netto), C(c.Used), c.Tizedes), c.Usable)
        << c.Netto << " used " << c.Used << " at " << c.Tizedes;
}

// A correction may take the original quantity back to zero but not past it, and is not limited in
// the other direction. An original of 5 allows -5 and 2 but not -6; an original of -3 allows at
// most 3. Zero is treated like a positive original, so -1 is refused and 1 accepted.
TEST(SzamlaTetelCalc, CorrectionQuantityBounds)
{
  struct
  {
    const char *Eredeti, *Uj;
    const char *Hiba; // null: accepted
  } cases[] = {
      {"5", "-5", nullptr},
      {"5", "-6", "A mennyiség nem lehet kisebb, mint -5!"},
      {"5", "2", nullptr},
      {"-3", "4", "A mennyiség nem lehet nagyobb, mint 3!"},
      {"-3", "3", nullptr},
      {"0", "-1", "A mennyiség nem lehet kisebb, mint 0!"},
      {"0", "1", nullptr},
      {"2.5", "-2.5001", "A mennyiség nem lehet kisebb, mint -2,5!"},
  };
  for (const auto &c : cases) {
    const auto hiba = TSzamlaTetelCalc::HelyesbitoMennyisegHiba(C(c.Eredeti), C(c.Uj));
    // value_or turns a missing refusal into an empty text, so such a row fails the comparison
    // instead of reading an empty optional.
    if (c.Hiba)
      EXPECT_EQ(hiba.value_or(QString()), QString::fromUtf8(c.Hiba)) << c.Eredeti << " " << c.Uj;
    else
      EXPECT_FALSE(hiba.has_value()) << c.Eredeti << " " << c.Uj;
  }
}

TEST(SzamlaTetelCalc, PercentSettled)
{
  // 100 is kept for exact settlement: 99.995 gives 99 and 100.5 gives 101. With nothing payable
  // there is no ratio, so the closed flag decides between 100 and 0. Two negative amounts give a
  // positive percentage, and overpayment goes beyond 100.
  struct
  {
    const char *Fizetendo, *Kiegyenlitve;
    bool Lezarva;
    int Percent;
  } cases[] = {
      {"100", "99.995", true, 99}, {"100", "100.5", true, 101}, {"100", "100", true, 100},
      {"100", "50", true, 50},     {"100", "0", true, 0},       {"0", "0", true, 100},
      {"0", "0", false, 0},        {"-100", "-50", true, 50},   {"100", "0.001", true, 0},
      {"100", "200", true, 200},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TSzamlaTetelCalc::KiegyenlitvePercent(C(c.Fizetendo), C(c.Kiegyenlitve), c.Lezarva), c.Percent)
        << c.Fizetendo << " / " << c.Kiegyenlitve;
}

// The arguments are the remainder, the invoice's currency, the settlement's currency, their two
// rates in the same order, and the decimals of the result. Currency 1 is the forint, 2 the euro.
TEST(SzamlaTetelCalc, SettlementInAnotherCurrency)
{
  // A forint invoice settled in euro: divided by the euro rate, to cents.
  EXPECT_EQ(TSzamlaTetelCalc::KiegyenlitesOsszeg(C("1000"), 1, 2, C("1"), C("400"), 2).value(), C("2.5"));
  // 1000 / 384.51 is about 2.6007, which is 2.60 in cents.
  EXPECT_EQ(TSzamlaTetelCalc::KiegyenlitesOsszeg(C("1000"), 1, 2, C("1"), C("384.51"), 2).value(), C("2.6"));
  // A euro invoice settled in forints: times the invoice's rate, whole forints.
  EXPECT_EQ(TSzamlaTetelCalc::KiegyenlitesOsszeg(C("10.01"), 2, 1, C("400.5"), C("1"), 0).value(), C("4009"));
  // The same currency is only rounded.
  EXPECT_EQ(TSzamlaTetelCalc::KiegyenlitesOsszeg(C("10.5"), 2, 2, C("400"), C("400"), 0).value(), C("11"));
  // Without the rate of either side nothing is proposed, never the unconverted remainder.
  EXPECT_FALSE(TSzamlaTetelCalc::KiegyenlitesOsszeg(C("1000"), 1, 2, C("1"), C("0"), 2).has_value());
  // Here the missing rate is the invoice's own, needed to turn euros into forints.
  EXPECT_FALSE(TSzamlaTetelCalc::KiegyenlitesOsszeg(C("100"), 2, 1, C("0"), C("1"), 0).has_value());
  // Between two foreign currencies one known rate is not enough: the invoice's 390 is given, the
  // settlement's is zero, and the result stays empty.
  EXPECT_FALSE(TSzamlaTetelCalc::KiegyenlitesOsszeg(C("100"), 2, 3, C("390"), C("0"), 2).has_value());
  // The same currency needs no rate.
  EXPECT_EQ(TSzamlaTetelCalc::KiegyenlitesOsszeg(C("100"), 2, 2, C("0"), C("0"), 2).value(), C("100"));
}
} // namespace
