// Half years and quarters of a date, and the uniform argument checks.
#include "zef/common/argumentchecks.h"
#include "zef/common/perioddates.h"
#include "zef/common/zefargumentexceptions.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zef;

namespace {

// Adds the time as a fraction of a day to the whole day number: 10:30 adds 0.4375.
TDateTime at(int y, int m, int d, int h = 0, int n = 0)
{
  return TDateTime(EncodeDate(y, m, d).Value() + EncodeTime(h, n, 0).Value());
}

// Runs the call and returns the message of the Exception it raises, or an empty text if nothing is
// raised. A call that wrongly passes therefore fails the comparison with the expected text. The
// exception's class is not checked here.
QString messageOf(const std::function<void()> &f)
{
  try {
    f();
  } catch (const Exception &e) {
    return e.Message();
  }
  return QString();
}

} // namespace

TEST(PeriodDates_Numbers, HalfYearAndQuarterOf)
{
  struct Case { int month; int half; int quarter; };
  // The months on both sides of each quarter's edge, where an error of one would show: 3 and 4, 6
  // and 7, 9 and 10.
  const Case cases[] = {{1, 1, 1}, {3, 1, 1}, {4, 1, 2}, {6, 1, 2}, {7, 2, 3}, {9, 2, 3}, {10, 2, 4}, {12, 2, 4}};
  for (const auto &c : cases) {
    EXPECT_EQ(HalfYearOf(at(2024, c.month, 15)), c.half) << c.month;
    EXPECT_EQ(QuarterOf(at(2024, c.month, 15)), c.quarter) << c.month;
  }
}

TEST(PeriodDates_Bounds, KeepTheTimeOfDay)
{
  const TDateTime feb = at(2024, 2, 15, 10, 30);
  EXPECT_EQ(EndOfTheQuarter(feb), at(2024, 3, 31, 10, 30));
  EXPECT_EQ(StartOfTheQuarter(feb), at(2024, 1, 1, 10, 30));
  EXPECT_EQ(EndOfHalfYearOf(feb), at(2024, 6, 30, 10, 30));

  // With a number given, the date supplies only the year and the time of day: a November date and
  // quarter 1 give March 31 of 2024.
  const TDateTime anyDay = at(2024, 11, 3, 8, 15);
  EXPECT_EQ(EndOfQuarter(anyDay, 1), at(2024, 3, 31, 8, 15));
  EXPECT_EQ(EndOfQuarter(anyDay, 2), at(2024, 6, 30, 8, 15));
  EXPECT_EQ(EndOfQuarter(anyDay, 3), at(2024, 9, 30, 8, 15));
  EXPECT_EQ(EndOfQuarter(anyDay, 4), at(2024, 12, 31, 8, 15));
  EXPECT_EQ(StartOfAQuarter(anyDay, 3), at(2024, 7, 1, 8, 15));
  EXPECT_EQ(EndOfHalfYear(anyDay, 1), at(2024, 6, 30, 8, 15));
  EXPECT_EQ(EndOfHalfYear(anyDay, 2), at(2024, 12, 31, 8, 15));
  EXPECT_EQ(StartOfAHalfYear(anyDay, 1), at(2024, 1, 1, 8, 15));
  EXPECT_EQ(StartOfAHalfYear(anyDay, 2), at(2024, 7, 1, 8, 15));
}

TEST(PeriodDates_Bounds, NumbersOutOfRangeFailLikeDateEncoding)
{
  // Quarter 5 and half year 3 would both start in month 13, so there is no such date to build. The
  // error is EConvertError, not the argument error that CheckRange raises.
  const TDateTime d = at(2024, 5, 5);
  EXPECT_THROW(EndOfQuarter(d, 0), EConvertError);
  EXPECT_THROW(EndOfQuarter(d, 5), EConvertError);
  EXPECT_THROW(StartOfAQuarter(d, 5), EConvertError);
  EXPECT_THROW(StartOfAHalfYear(d, 3), EConvertError);
  EXPECT_THROW(EndOfHalfYear(d, 0), EConvertError);
}

TEST(PeriodDates_IncQuarter, LowersTheDayToTheEndOfAShorterMonth)
{
  // A quarter is three months: January 31 leads to April 31, which is lowered to 30.
  EXPECT_EQ(IncQuarter(at(2024, 1, 31, 9), 1), at(2024, 4, 30, 9));
  EXPECT_EQ(IncQuarter(at(2024, 11, 30), -1), at(2024, 8, 30));
  // The year is crossed before the day is lowered, so the leap year 2024 allows February 29.
  EXPECT_EQ(IncQuarter(at(2023, 11, 30), 1), at(2024, 2, 29));
  EXPECT_EQ(IncQuarter(at(2024, 2, 10), -4), at(2023, 2, 10));
  // Five quarters are 15 months, from December 2024 to March 2026.
  EXPECT_EQ(IncQuarter(at(2024, 12, 31), 5), at(2026, 3, 31));
}

TEST(ArgumentChecks_Raise, FixedTexts)
{
  try {
    RaiseArgumentNull(QStringLiteral("AStream"));
    // FAIL leaves the test at once, so a call that does not raise cannot pass unnoticed. The catch
    // clause checks the class and the comparison checks the text.
    FAIL();
  } catch (const EZEFArgumentNullException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Specified argument cannot be nil: AStream"));
  }
  try {
    RaiseArgumentOutOfRange(QStringLiteral("AIndex"));
    FAIL();
  } catch (const EArgumentOutOfRangeException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Specified argument was out of the range of valid values: AIndex"));
  }
}

TEST(ArgumentChecks_Range, IndexThenCount)
{
  // The range may end exactly at the size: 8 + 2 = 10. With a count of 3 it passes the end, and
  // the count is blamed, not the index.
  EXPECT_NO_THROW(CheckRange(10, 8, 2));
  EXPECT_NO_THROW(CheckRange(10, 0, 0));
  EXPECT_NO_THROW(CheckRange(QByteArray(10, 'x'), 9, 1));
  EXPECT_EQ(messageOf([] { CheckRange(10, 8, 3); }), QStringLiteral("Specified argument was out of the range of valid values: count"));
  // The index must be below the size even when the count is 0, so an empty range at the very end
  // is refused.
  EXPECT_EQ(messageOf([] { CheckRange(10, 10, 0); }), QStringLiteral("Specified argument was out of the range of valid values: index"));
  EXPECT_EQ(messageOf([] { CheckRange(10, -1, 1); }), QStringLiteral("Specified argument was out of the range of valid values: index"));
  EXPECT_EQ(messageOf([] { CheckRange(10, 2, -1); }), QStringLiteral("Specified argument was out of the range of valid values: count"));
  // no overflow on index + count
  EXPECT_THROW(CheckRange(10, 5, std::numeric_limits<qsizetype>::max()), EArgumentOutOfRangeException);
  // With size 0 no index is below the size, so even index 0 with count 0 is refused.
  for (qsizetype index : {-1, 0, 1})
    EXPECT_THROW(CheckRange(QByteArray(), index, 0), EArgumentOutOfRangeException) << index;
}

namespace {

enum class TestKind { Record, Class, Integer };

// A stand-alone descriptor with just the Kind and Name members, which is enough for the type kind
// checks to work on it.
struct TestTypeInfo
{
  TestKind FKind;
  QString FName;
  TestKind Kind() const { return FKind; }
  QString Name() const { return FName; }
};

} // namespace

TEST(ArgumentChecks_TypeKind, NamesTheTypeAndTheArgument)
{
  const TestTypeInfo record{TestKind::Record, QStringLiteral("TPoint")};
  const TestTypeInfo cls{TestKind::Class, QStringLiteral("TObject")};
  EXPECT_NO_THROW(CheckTypeKind(&cls, TestKind::Class, QStringLiteral("AType")));
  try {
    CheckTypeKind(&record, TestKind::Class, QStringLiteral("AType"));
    FAIL();
  } catch (const EArgumentException &e) {
    // The text names the type that was passed, not the kind that was expected.
    EXPECT_EQ(e.Message(), QStringLiteral("Unexpected type kind TPoint for the argument AType."));
  }
  // The cast gives the null pointer a type, which a bare nullptr lacks. A null descriptor is
  // reported before its kind could be read.
  EXPECT_THROW(CheckTypeKind(static_cast<const TestTypeInfo *>(nullptr), TestKind::Class, QStringLiteral("AType")),
               EZEFArgumentNullException);

  const std::vector<TestKind> allowed{TestKind::Class, TestKind::Integer};
  EXPECT_NO_THROW(CheckTypeKindIn(&cls, allowed, QStringLiteral("AType")));
  // Record is not in the list, so the text is the same as from the check for a single kind.
  EXPECT_EQ(messageOf([&] { CheckTypeKindIn(&record, allowed, QStringLiteral("AInfo")); }),
            QStringLiteral("Unexpected type kind TPoint for the argument AInfo."));
  EXPECT_THROW(CheckTypeKindIn(static_cast<const TestTypeInfo *>(nullptr), allowed, QStringLiteral("AInfo")),
               EZEFArgumentNullException);
}
