#include "registers/money/kerekit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct KerekitCase
{
  long double Value;
  int Decimals;
  // Expected in modes 0 (half towards zero), 1 (away), 2 (even), 3 (odd).
  long double Mode0, Mode1, Mode2, Mode3;
};

// Halves that binary holds exactly (x.125, x.375, x.5, tens and hundreds) go by the
// mode; values off the half round to the nearest in every mode.
const KerekitCase kCases[] = {
    {2.125L, 2, 2.12L, 2.13L, 2.12L, 2.13L},
    {2.375L, 2, 2.37L, 2.38L, 2.38L, 2.37L},
    {3.0L, 2, 3.0L, 3.0L, 3.0L, 3.0L},
    {3.0L, 0, 3.0L, 3.0L, 3.0L, 3.0L},
    {2.5L, 0, 2.0L, 3.0L, 2.0L, 3.0L},
    {3.5L, 0, 3.0L, 4.0L, 4.0L, 3.0L},
    {0.5L, 0, 0.0L, 1.0L, 0.0L, 1.0L},
    {1255.0L, -1, 1250.0L, 1260.0L, 1260.0L, 1250.0L},
    {1250.0L, -2, 1200.0L, 1300.0L, 1200.0L, 1300.0L},
    {1350.0L, -2, 1300.0L, 1400.0L, 1400.0L, 1300.0L},
    {1249.0L, -2, 1200.0L, 1200.0L, 1200.0L, 1200.0L},
    {1.23456L, 4, 1.2346L, 1.2346L, 1.2346L, 1.2346L},
    {7.0625L, 3, 7.062L, 7.063L, 7.062L, 7.063L},
    {0.0L, 2, 0.0L, 0.0L, 0.0L, 0.0L},
};

long double expected(const KerekitCase &c, int mode)
{
  switch (mode) {
  case 0: return c.Mode0;
  case 1: return c.Mode1;
  case 2: return c.Mode2;
  default: return c.Mode3;
  }
}

} // namespace

TEST(Kerekit, EveryModeBothSignsAndDecimalsFourDownToMinusTwo)
{
  for (const KerekitCase &c : kCases) {
    for (int mode = 0; mode <= 3; ++mode) {
      for (const long double sign : {1.0L, -1.0L}) {
        const long double got = Kerekit(c.Decimals, uint8_t(mode), sign * c.Value);
        // The expected value goes through the same division by the power of ten, so the
        // comparison is exact.
        const long double want = Kerekit(c.Decimals, 1, sign * expected(c, mode));
        EXPECT_EQ(got, want) << double(c.Value) << " decimals " << c.Decimals << " mode " << mode << " sign "
                             << double(sign);
      }
    }
  }
}

TEST(Kerekit, ResultsAsDecimalText)
{
  // What callers see after converting to fixed point.
  struct Case
  {
    long double Value;
    int Decimals;
    uint8_t Mode;
    const char *Text;
  };
  const Case cases[] = {
      {2.125L, 2, 1, "2.13"},    {2.125L, 2, 2, "2.12"},   {2.125L, 2, 3, "2.13"},   {2.125L, 2, 0, "2.12"},
      {-2.125L, 2, 1, "-2.13"},  {2.375L, 2, 2, "2.38"},   {2.375L, 2, 3, "2.37"},   {1255, -1, 1, "1260"},
      {1250, -2, 1, "1300"},     {1250, -2, 2, "1200"},    {-1250, -2, 1, "-1300"},  {-1255, -1, 0, "-1250"},
      {9.99995L, 4, 1, "10"},    {123.4567L, 4, 2, "123.4567"},
      {7, 7, 1, "7"}, // more decimals than fixed point keeps: nothing to round
  };
  for (const Case &c : cases)
    EXPECT_EQ(zef::Currency::FromDouble(Kerekit(c.Decimals, c.Mode, c.Value)).ToString(), QString::fromLatin1(c.Text))
        << double(c.Value) << " " << c.Decimals << " mode " << int(c.Mode);
}

TEST(Kerekit, DecimalHalvesBinaryCannotHoldRoundByTheirBinaryValue)
{
  // 1.005 and 2.675 as doubles lie just below the half, so even "half up" goes down;
  // 1.155 lies just above it, so even "half towards zero" goes up. No tolerance anywhere.
  const double below[] = {1.005, 2.675, 1.015};
  for (double v : below)
    for (int mode = 0; mode <= 3; ++mode) {
      const int decimals = 2;
      const long double got = Kerekit(decimals, uint8_t(mode), v);
      const long double down = Kerekit(decimals, 1, std::trunc(v * std::pow(10.0L, decimals)) / std::pow(10.0L, decimals));
      EXPECT_EQ(got, down) << v << " mode " << mode;
      EXPECT_EQ(Kerekit(decimals, uint8_t(mode), -v), -down) << -v << " mode " << mode;
    }
  EXPECT_EQ(zef::Currency::FromDouble(Kerekit(2, 1, 1.005)).ToString(), QStringLiteral("1"));
  EXPECT_EQ(zef::Currency::FromDouble(Kerekit(2, 1, 2.675)).ToString(), QStringLiteral("2.67"));
  EXPECT_EQ(zef::Currency::FromDouble(Kerekit(2, 0, 1.155)).ToString(), QStringLiteral("1.16"));
  EXPECT_EQ(zef::Currency::FromDouble(Kerekit(2, 0, -1.155)).ToString(), QStringLiteral("-1.16"));
}

TEST(Kerekit, WholeNumbersAndFixedPointAmounts)
{
  EXPECT_EQ(KerekitInt(2.5L), 3);
  EXPECT_EQ(KerekitInt(-2.5L), -3);
  EXPECT_EQ(KerekitInt(2.4999L), 2);
  EXPECT_EQ(KerekitInt(1e15L + 0.5L), int64_t(1000000000000001LL));
  // A four-decimal amount keeps its exact value through the extended round trip.
  EXPECT_EQ(KerekitCurrency(2, 1, zef::Currency::FromRaw(21250)), zef::Currency::FromRaw(21300));
  EXPECT_EQ(KerekitCurrency(2, 2, zef::Currency::FromRaw(21250)), zef::Currency::FromRaw(21200));
  EXPECT_EQ(KerekitCurrency(0, 1, zef::Currency::FromRaw(-12345678)), zef::Currency::FromRaw(-12350000));
  EXPECT_EQ(KerekitCurrency(-3, 1, zef::Currency(1234500)), zef::Currency(1235000));
  // Beyond the whole range of 64 bits there is nothing to round and nothing overflows.
  EXPECT_EQ(Kerekit(2, 1, 1e30L), 1e30L);
}
