// Combined discounts, the absolute currency amount and the generic choice function.
#include "zef/common/discountpercent.h"
#include "zef/common/expressionfunctions.h"
#include "zef/common/variant.h"
#include "zef/common/zefexception.h"

#include <gtest/gtest.h>

using namespace zef;

TEST(Math_DiscountPercent, StepsCombineMultiplicatively)
{
  // The steps are applied in turn to what is left of the price, so 10 then 20 leaves 0.9 * 0.8 =
  // 0.72 and combines to 28, and three times 50 leaves 0.125, hence 87.5. A 100 step leaves
  // nothing for a later one to reduce.
  struct Case { std::vector<float> steps; float combined; };
  const Case cases[] = {
      {{10, 20}, 28},
      {{20, 10}, 28}, // order does not matter
      {{0, 15}, 15},  // a 0 result so far is replaced by the next step
      {{100, 30}, 100},
      {{50, 50, 50}, 87.5},
      {{}, 0},
  };
  for (const auto &c : cases) {
    // The combined value is static and outlives the loop pass, so without this the steps of the
    // previous case would leak into the next one.
    TDiscountPercent::Clear();
    for (float s : c.steps)
      TDiscountPercent::Add(s);
    EXPECT_FLOAT_EQ(TDiscountPercent::CombinedPercent, c.combined) << c.steps.size();
  }
  TDiscountPercent::Clear();
  EXPECT_EQ(TDiscountPercent::CombinedPercent, 0.0f);
}

TEST(Math_AbsCurrency, ExactOnTheFixedPointValue)
{
  EXPECT_EQ(AbsCurrency(Currency::FromRaw(-123456)), Currency::FromRaw(123456));
  EXPECT_EQ(AbsCurrency(Currency::FromRaw(123456)), Currency::FromRaw(123456));
  EXPECT_EQ(AbsCurrency(Currency()), Currency());
  EXPECT_EQ(AbsCurrency(Currency::FromRaw(-1)), Currency::FromRaw(1));
  // This is the most negative raw value that still has a positive counterpart. INT64_MIN is one
  // lower and its magnitude does not fit in 64 signed bits, so it has to throw instead of
  // wrapping.
  EXPECT_EQ(AbsCurrency(Currency::FromRaw(-INT64_MAX)), Currency::FromRaw(INT64_MAX));
  EXPECT_THROW(AbsCurrency(Currency::FromRaw(INT64_MIN)), EOverflow);
}

TEST(Expression_IfThen, PicksByTheCondition)
{
  EXPECT_EQ(TExpressionfunctions::IfThen<int>(false, 1, 2), 2);
  EXPECT_EQ(TExpressionfunctions::IfThen<int>(true, 1, 2), 1);
  EXPECT_EQ(TExpressionfunctions::IfThen<QString>(true, QStringLiteral("="), QStringLiteral("ins")), QStringLiteral("="));
  EXPECT_EQ(TExpressionfunctions::IfThen<QString>(false, QStringLiteral("="), QStringLiteral("ins")), QStringLiteral("ins"));
  // A chosen Null is handed back as a Null, not skipped in favour of the other value.
  EXPECT_TRUE(TExpressionfunctions::IfThen<Variant>(true, Variant::Null(), Variant(5)).IsNull());
  EXPECT_TRUE(TExpressionfunctions::IfThen<Variant>(false, Variant::Null(), Variant(5)).IdenticalTo(Variant(5)));
  EXPECT_EQ(TExpressionfunctions::IfThen<TDateTime>(false, TDateTime(1.5), TDateTime(2.25)), TDateTime(2.25));
}
