// The default-value macros against fixed days, month ends and year turns included.
#include "reports/reportdatemacros.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace zef::report;
using zef::Variant;

namespace {
// Expected dates are built as TDateTime variants, because IdenticalTo below compares them with the
// variant that the macro filled in.
Variant Date(int y, int m, int d) { return Variant(zef::TDateTime::FromQDate(QDate(y, m, d))); }
}  // namespace

// The day is passed in as an argument, so the results do not depend on the clock. The mixed
// spellings show that case does not matter in macro names.
TEST(ReportDateMacros, EachMacroAgainstAFixedDay)
{
  // Quarters start in January, April, July and October: 20 May 2024 gives 1 April to 30 June. From
  // 15 January the previous quarter lies in the year before, 1 October to 31 December 2023.
  struct Case
  {
    QDate Today;
    const char *Macro;
    Variant Expected;
  } cases[] = {
      {QDate(2024, 3, 31), "NOW", Date(2024, 3, 31)},
      {QDate(2024, 3, 31), "currentyear", Variant(2024)},
      {QDate(2024, 3, 31), "CURRENTMONTH", Variant(3)},
      {QDate(2024, 3, 31), "CURRENTDAY", Variant(31)},
      {QDate(2024, 3, 31), "CURRENTMONTH_BEGIN", Date(2024, 3, 1)},
      {QDate(2024, 2, 10), "CURRENTMONTH_END", Date(2024, 2, 29)},
      // 31 March: a month before is 29 February (clipped), so its month is February.
      {QDate(2024, 3, 31), "PREVMONTH_BEGIN", Date(2024, 2, 1)},
      {QDate(2024, 3, 31), "PREVMONTH_END", Date(2024, 2, 29)},
      {QDate(2023, 3, 31), "PREVMONTH_END", Date(2023, 2, 28)},
      {QDate(2024, 1, 15), "PREVMONTH_BEGIN", Date(2023, 12, 1)},
      {QDate(2024, 5, 20), "CURRENTQUARTER_BEGIN", Date(2024, 4, 1)},
      {QDate(2024, 5, 20), "CURRENTQUARTER_END", Date(2024, 6, 30)},
      {QDate(2024, 12, 31), "CURRENTQUARTER_BEGIN", Date(2024, 10, 1)},
      {QDate(2024, 1, 15), "PREVQUARTER_BEGIN", Date(2023, 10, 1)},
      {QDate(2024, 1, 15), "PREVQUARTER_END", Date(2023, 12, 31)},
      {QDate(2024, 5, 31), "PREVQUARTER_END", Date(2024, 3, 31)},
      {QDate(2024, 7, 4), "CURRENTYEAR_BEGIN", Date(2024, 1, 1)},
      {QDate(2024, 7, 4), "CurrentYear_End", Date(2024, 12, 31)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.Macro) + " on " + c.Today.toString(Qt::ISODate).toStdString());
    Variant v;
    ASSERT_TRUE(ReportDateMacroValue(QString::fromLatin1(c.Macro), c.Today, v));
    EXPECT_TRUE(v.IdenticalTo(c.Expected)) << v.AsString().toStdString();
  }
}

TEST(ReportDateMacros, MonthNameIsTheLocalesLowerCaseNameAndOtherTextsAreNoMacro)
{
  // A default-constructed QLocale copies the current default, which is put back after the check so
  // that later tests keep their locale.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
  Variant v;
  ASSERT_TRUE(ReportDateMacroValue(QStringLiteral("CURRENTMONTHSTR"), QDate(2024, 8, 20), v));
  EXPECT_EQ(v.AsString(), QString::fromUtf8("augusztus"));
  QLocale::setDefault(saved);
  // False tells the caller that the text is no macro. A written date such as 2024.01.01. is
  // refused in the same way.
  EXPECT_FALSE(ReportDateMacroValue(QStringLiteral("YESTERDAY"), QDate(2024, 8, 20), v));
  EXPECT_FALSE(ReportDateMacroValue(QStringLiteral("2024.01.01."), QDate(2024, 8, 20), v));
}
