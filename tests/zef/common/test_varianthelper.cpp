// Null/empty questions and the fall-back conversions of dynamic values.
#include "zef/common/varianthelper.h"
#include "zef/common/sysutils.h"
#include "zef/common/zefexception.h"

#include <gtest/gtest.h>

using namespace zef;

namespace {

// The word lists and the empty-text switch are process-wide: every test starts from the
// start-up state and leaves it so.
class VariantHelper_Settings : public ::testing::Test
{
protected:
  void SetUp() override { reset(); }
  // Runs after a failed ASSERT as well, so a test that stops half-way does not leave its words to
  // the next one.
  void TearDown() override { reset(); }
  // Any further process-wide setting that a test of this fixture changes has to be put back here
  // too.
  static void reset()
  {
    TVariantHelper::AllowEmptyString = false;
    TVariantHelper::TrueStrings.clear();
    TVariantHelper::FalseStrings.clear();
  }
};

// 2^31, one more than the largest 32-bit integer: ToInteger() has to refuse it and ToInt64() to
// return it.
Variant int64Above32() { return Variant(int64_t(2147483648LL)); }

} // namespace

TEST(VariantHelper_Questions, NullEmptyAndText)
{
  const Variant empty, null = Variant::Null(), text(QStringLiteral("")), blank(QStringLiteral(" ")), zero(0);

  EXPECT_TRUE(TVariantHelper::IsNull(null));
  EXPECT_FALSE(TVariantHelper::IsNull(empty));
  EXPECT_TRUE(TVariantHelper::IsEmpty(empty));
  EXPECT_FALSE(TVariantHelper::IsEmpty(null));

  // The second argument says whether an empty text counts as a value: with false it is treated
  // like Null and Empty, with true it is not. It makes no difference for Null, Empty or 0.
  EXPECT_TRUE(TVariantHelper::IsNullOrEmpty(empty, true));
  EXPECT_TRUE(TVariantHelper::IsNullOrEmpty(null, true));
  EXPECT_TRUE(TVariantHelper::IsNullOrEmpty(text, false));
  EXPECT_FALSE(TVariantHelper::IsNullOrEmpty(text, true));
  EXPECT_FALSE(TVariantHelper::IsNullOrEmpty(zero, false));
  EXPECT_FALSE(TVariantHelper::IsNullOrEmpty(zero, true));
  // A blank is content; the text is not trimmed before the question.
  EXPECT_FALSE(TVariantHelper::IsNullOrEmpty(blank, false));

  EXPECT_TRUE(TVariantHelper::IsString(Variant::FromString(QStringLiteral("a"), varString)));
  EXPECT_TRUE(TVariantHelper::IsString(Variant::FromString(QStringLiteral("a"), varOleStr)));
  EXPECT_FALSE(TVariantHelper::IsString(Variant(5)));
  EXPECT_TRUE(TVariantHelper::IsArray(Variant::VarArrayOf({Variant(1), Variant(2)})));
  EXPECT_FALSE(TVariantHelper::IsArray(Variant(1)));
}

TEST_F(VariantHelper_Settings, HasValueFollowsTheEmptyTextSwitch)
{
  EXPECT_FALSE(TVariantHelper::HasValue(Variant()));
  EXPECT_FALSE(TVariantHelper::HasValue(Variant::Null()));
  EXPECT_FALSE(TVariantHelper::HasValue(Variant(QString())));
  // No trimming here either: a single blank is a value, and so is 0.
  EXPECT_TRUE(TVariantHelper::HasValue(Variant(QStringLiteral(" "))));
  EXPECT_TRUE(TVariantHelper::HasValue(Variant(0)));
  // The switch affects texts alone; Null stays without a value.
  TVariantHelper::AllowEmptyString = true;
  EXPECT_TRUE(TVariantHelper::HasValue(Variant(QString())));
  EXPECT_FALSE(TVariantHelper::HasValue(Variant::Null()));
}

TEST(VariantHelper_Questions, IsNumericTakesNumbersAndWholeNumberTexts)
{
  struct Case { Variant v; bool numeric; };
  // A text counts only when it is a whole number within 64 bits: the smallest such number passes,
  // one above the largest fails. 12,5 fails here although ToFloat() can read it, so IsNumeric() is
  // no test for that conversion.
  const Case cases[] = {
      {Variant(3), true},
      {Variant(2.5), true},
      {Variant(Currency(7)), true},
      {Variant(true), true},
      {Variant(QStringLiteral("123")), true},
      {Variant(QStringLiteral("-9223372036854775808")), true},
      {Variant(QStringLiteral("9223372036854775808")), false}, // beyond 64 bits
      {Variant(QStringLiteral("12,5")), false},
      {Variant(QStringLiteral("abc")), false},
      {Variant(TDateTime(45349.0)), false}, // a date is not a number
      {Variant::FromFMTBcd(QStringLiteral("12")), true}, // through its text
      {Variant::Null(), false},
      {Variant(), false},
      {Variant::VarArrayOf({Variant(1)}), false},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(TVariantHelper::IsNumeric(cases[i].v), cases[i].numeric) << "case " << i;
}

TEST(VariantHelper_Compare, EqualsSameValueAndTheNullFunctions)
{
  EXPECT_TRUE(TVariantHelper::Equals(Variant(5), Variant(int64_t(5))));
  EXPECT_TRUE(TVariantHelper::Equals(Variant(5), Variant(QStringLiteral("5"))));
  // incomparable: a word against a number is no error, just not equal
  EXPECT_FALSE(TVariantHelper::Equals(Variant(5), Variant(QStringLiteral("abc"))));
  // An array against a single value is likewise unequal and raises nothing.
  EXPECT_FALSE(TVariantHelper::Equals(Variant::VarArrayOf({Variant(1)}), Variant(1)));

  // Two Nulls are the same value, while Null and 0 differ in either order.
  EXPECT_TRUE(TVariantHelper::SameValue(Variant::Null(), Variant::Null()));
  EXPECT_FALSE(TVariantHelper::SameValue(Variant::Null(), Variant(0)));
  EXPECT_FALSE(TVariantHelper::SameValue(Variant(0), Variant::Null()));
  // Variant::Equal() raises a cast error for a word against a number; this helper answers false.
  EXPECT_FALSE(TVariantHelper::SameValue(Variant(5), Variant(QStringLiteral("abc"))));

  // Null comes back when both arguments are equal, otherwise the first one unchanged.
  EXPECT_TRUE(TVariantHelper::NullIf(Variant(0), Variant(0)).IsNull());
  EXPECT_TRUE(TVariantHelper::NullIf(Variant(3), Variant(0)).IdenticalTo(Variant(3)));
  EXPECT_TRUE(TVariantHelper::IfNull(Variant::Null(), Variant(9)).IdenticalTo(Variant(9)));
  EXPECT_TRUE(TVariantHelper::IfNull(Variant(), Variant(9)).IsEmpty()); // Empty is not Null
  EXPECT_TRUE(TVariantHelper::IfNullOrEmpty(Variant(QString()), Variant(9)).IdenticalTo(Variant(9)));
  // The third argument means the same as the second one of IsNullOrEmpty(): with true the empty
  // text is a value and is kept, so the 9 is not used.
  EXPECT_TRUE(TVariantHelper::IfNullOrEmpty(Variant(QString()), Variant(9), true).IsStr());

  Variant v(12);
  // Changes the variable passed in; the 12 is gone afterwards.
  TVariantHelper::SetNull(v);
  EXPECT_TRUE(v.IsNull());
  EXPECT_EQ(TVariantHelper::VarGetType(Variant(int16_t(1))), varSmallint);
}

TEST(VariantHelper_Convert, ToIntegerAndToInt64)
{
  // expected holds 0 both for a real zero and for the default, since the loop passes 0 as default.
  // The Null check after the loop uses 42 to tell the two apart.
  struct Case { Variant v; int32_t expected; };
  // A fraction is not rounded: 7.0 gives 7 but 7.5 the default, unlike AsInt64() of the variant,
  // which rounds 2.5 to 2. Dates and arrays are not read as numbers. The smallest 32-bit value is
  // written as -2147483647 - 1 because 2147483648 does not fit an int literal.
  const Case cases[] = {
      {Variant(QStringLiteral("12")), 12},
      {Variant(QStringLiteral("12,5")), 0},
      {Variant(7.0), 7},
      {Variant(7.5), 0},
      {int64Above32(), 0},
      {Variant(int64_t(-2147483648LL)), -2147483647 - 1},
      {Variant(uint64_t(18446744073709551615ULL)), 0},
      {Variant(true), -1},
      {Variant(false), 0},
      {Variant::Null(), 0},
      {Variant(), 0},
      {Variant::FromFMTBcd(QStringLiteral("12")), 12},
      {Variant(TDateTime(45349.0)), 0},
      {Variant::VarArrayOf({Variant(1)}), 0},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(TVariantHelper::ToInteger(cases[i].v, 0), cases[i].expected) << "case " << i;
  EXPECT_EQ(TVariantHelper::ToInteger(Variant::Null(), 42), 42);

  EXPECT_EQ(TVariantHelper::ToInt64(int64Above32(), 0), 2147483648LL);
  EXPECT_EQ(TVariantHelper::ToInt64(Variant(QStringLiteral("-9000000000")), 0), -9000000000LL);
  // The default is -3 so that it cannot be mistaken for a wrapped result: the largest unsigned
  // 64-bit value in the next line would become -1 if its bits were merely reinterpreted.
  EXPECT_EQ(TVariantHelper::ToInt64(Variant(QStringLiteral("1,5")), -3), -3);
  EXPECT_EQ(TVariantHelper::ToInt64(Variant(uint64_t(18446744073709551615ULL)), -3), -3);
  EXPECT_EQ(TVariantHelper::ToInt64(Variant(true), 0), -1);
}

TEST(VariantHelper_Convert, AsIntegerRaisesOnlyForAnOutOfRangeNumber)
{
  EXPECT_EQ(TVariantHelper::AsInteger(Variant(QStringLiteral("12"))), 12);
  // No number at all gives 0 without an error, as Null does.
  EXPECT_EQ(TVariantHelper::AsInteger(Variant(QStringLiteral("abc"))), 0);
  EXPECT_EQ(TVariantHelper::AsInteger(Variant::Null()), 0);
  // A readable number that does not fit 32 bits raises an error. ToInteger() gives its default for
  // such values, so the two cannot be swapped freely.
  EXPECT_THROW(TVariantHelper::AsInteger(Variant(QStringLiteral("9999999999"))), EVariantError);
}

TEST(VariantHelper_Convert, ToFloatAndToCurrencyUseTheHungarianSettings)
{
  EXPECT_EQ(TVariantHelper::ToFloat(Variant(QStringLiteral("12,5")), 0), 12.5L);
  // The point is no decimal separator here, so the default comes back and not 12 or 125.
  EXPECT_EQ(TVariantHelper::ToFloat(Variant(QStringLiteral("12.5")), 0), 0.0L);
  EXPECT_EQ(TVariantHelper::ToFloat(Variant(TDateTime(45349.0)), 0), 0.0L);
  // 15 ten-thousandths. The comparison is exact, so the division has to be done in long double as
  // well.
  EXPECT_EQ(TVariantHelper::ToFloat(Variant(Currency::FromRaw(15)), 0), 0.0015L);
  EXPECT_EQ(TVariantHelper::ToFloat(Variant::Null(), -1), -1.0L);
  EXPECT_EQ(TVariantHelper::ToFloat(Variant(true), 0), -1.0L);

  // All four places of the currency are kept: 12,3456 is 123456 ten-thousandths.
  EXPECT_EQ(TVariantHelper::ToCurrency(Variant(QStringLiteral("12,3456")), Currency()), Currency::FromRaw(123456));
  EXPECT_EQ(TVariantHelper::ToCurrency(Variant(int64_t(5)), Currency()), Currency(5));
  EXPECT_EQ(TVariantHelper::ToCurrency(Variant(QStringLiteral("x")), Currency(3)), Currency(3));
  // beyond the currency range: the default, not an overflow
  EXPECT_EQ(TVariantHelper::ToCurrency(Variant(1e30), Currency(3)), Currency(3));
}

TEST(VariantHelper_Convert, ToDateTimeIgnoresBlanksAfterSeparators)
{
  const TDateTime day = EncodeDate(2024, 2, 27);
  // A real date of its own, 1899-12-31, so a result taken from the default cannot look like the
  // expected day.
  const TDateTime fallback(1.0);
  // The blanks after the points are dropped before reading, and the result equals that of the
  // compact form below.
  EXPECT_EQ(TVariantHelper::ToDateTime(Variant(QStringLiteral("2024. 02. 27.")), fallback), day);
  EXPECT_EQ(TVariantHelper::ToDateTime(Variant(QStringLiteral("2024.02.27.")), fallback), day);
  const TDateTime withTime(day.Value() + 0.5);
  // A value that is a date already passes through with its time of day, here noon.
  EXPECT_EQ(TVariantHelper::ToDateTime(Variant(withTime), fallback), withTime);
  EXPECT_EQ(TVariantHelper::ToDateTime(Variant(QStringLiteral("nem dátum")), fallback), fallback);
  EXPECT_EQ(TVariantHelper::ToDateTime(Variant::Null(), fallback), fallback);
  EXPECT_EQ(TVariantHelper::ToDateTime(Variant::FromSQLTimeStamp(day), fallback), day);
}

TEST_F(VariantHelper_Settings, ToBooleanByTypeAndWordLists)
{
  EXPECT_TRUE(TVariantHelper::ToBoolean(Variant(true), false));
  EXPECT_FALSE(TVariantHelper::ToBoolean(Variant(false), true));
  // with the word lists empty a text is never read
  EXPECT_TRUE(TVariantHelper::ToBoolean(Variant(QStringLiteral("False")), true));
  EXPECT_FALSE(TVariantHelper::ToBoolean(Variant(QStringLiteral("True")), false));
  // Any number other than 0 in these cases is true, whatever the default says; Null leaves the
  // decision to the default.
  EXPECT_TRUE(TVariantHelper::ToBoolean(Variant(2), false));
  EXPECT_FALSE(TVariantHelper::ToBoolean(Variant(0), true));
  EXPECT_FALSE(TVariantHelper::ToBoolean(Variant::Null(), false));
  EXPECT_TRUE(TVariantHelper::ToBoolean(Variant::Null(), true));

  // From here on the texts are compared with the lists, ignoring case. The defaults are again the
  // opposite of the expected answers.
  TVariantHelper::FalseStrings.append(QStringLiteral("nem"));
  TVariantHelper::TrueStrings.append(QStringLiteral("igen"));
  EXPECT_FALSE(TVariantHelper::ToBoolean(Variant(QStringLiteral("NeM")), true));
  EXPECT_TRUE(TVariantHelper::ToBoolean(Variant(QStringLiteral("IGEN")), false));
  // A word in neither list gives the default.
  EXPECT_TRUE(TVariantHelper::ToBoolean(Variant(QStringLiteral("talán")), true));
}

TEST(VariantHelper_Convert, ToStringGivesTheDefaultForNullOnly)
{
  EXPECT_EQ(TVariantHelper::ToString(Variant::Null(), QStringLiteral("-")), QStringLiteral("-"));
  // Empty turns into an empty text and does not take the default, unlike Null. An array has no
  // text form and falls back to the default, as the last check shows.
  EXPECT_EQ(TVariantHelper::ToString(Variant(), QStringLiteral("-")), QString());
  EXPECT_EQ(TVariantHelper::ToString(Variant(12.5), QString()), QStringLiteral("12,5"));
  EXPECT_EQ(TVariantHelper::ToString(Variant(true), QString()), QStringLiteral("True"));
  EXPECT_EQ(TVariantHelper::ToString(Variant::VarArrayOf({Variant(1)}), QStringLiteral("-")), QStringLiteral("-"));
}

TEST(VariantHelper_Functions, StrToVariantTypeNamesAndStringCodes)
{
  // An empty text becomes Null here, so it does not come back as a text value.
  EXPECT_TRUE(StrToVariant(QString()).IsNull());
  EXPECT_EQ(StrToVariant(QStringLiteral("a")).Type(), varUString);

  // 258 is 0x102, the code of varUString. Names are matched without regard to case.
  EXPECT_EQ(VarTypeFromName(QStringLiteral("UnicodeString")), 258);
  EXPECT_EQ(VarTypeFromName(QStringLiteral("unicodestring")), 258);
  EXPECT_EQ(VarTypeFromName(QStringLiteral("string")), 256);
  EXPECT_EQ(VarTypeFromName(QStringLiteral("Any")), 257);
  EXPECT_EQ(VarTypeFromName(QStringLiteral("Int64")), 20);
  EXPECT_EQ(VarTypeFromName(QStringLiteral("empty")), 0);
  // A text that is a number is taken as the code itself, here hexadecimal 0F.
  EXPECT_EQ(VarTypeFromName(QStringLiteral("$0F")), 15);
  EXPECT_EQ(VarTypeFromName(QStringLiteral("UINT64")), 21);
  // 0xFFFF stands for an unknown name. Read as a signed 16-bit number it is the -1 of the next
  // line, so compare in the right width.
  EXPECT_EQ(VarTypeFromName(QStringLiteral("Float")), 0xFFFF);
  EXPECT_EQ(int16_t(VarTypeFromName(QStringLiteral(""))), -1);

  // The codes do not form one range: 0x101, the code found for Any above, lies between two text
  // types and is none itself.
  for (uint16_t t : {0x48, 0x4A, 0x100, 0x102})
    EXPECT_TRUE(IsStringVarType(t)) << t;
  for (uint16_t t : {0x08, 0x101, 0x03, 0x00})
    EXPECT_FALSE(IsStringVarType(t)) << t;
}
