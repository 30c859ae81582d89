// The period choice of the information views and the usage view's time texts.
#include "startpages/dashboardperiod.h"

#include <gtest/gtest.h>

namespace {

// Checks, without a window or a database, how a period choice and the year switches become a date
// range, and how login minutes are written as text. Both parts are mainly tables run through
// static or free functions. A PeriodCase row holds the inputs beside the expected range, label and
// fallback flag, and the loop hands it to TDashBoardPeriod::Compute with the year fixed at 2024,
// so the calendar has no influence.
struct PeriodCase
{
  int Index;
  bool CurrentYear, CurrentAndPrev;
  QDate From, To;
  const char *Label;
  bool FellBack;
};

TEST(StartPages_DashBoardPeriod, RangesAndLabelsByChoiceAndYearFilter)
{
  // Index 0 is the whole range, 1 and 2 are halves, 3 to 6 quarters and 7 to 18 months, so a month
  // is its number plus 6: 8 is February and 18 December. Without a year filter the range starts in
  // 1969.
  const PeriodCase cases[] = {
    {0, true, false, {2024, 1, 1}, {2024, 12, 31}, "2024", false},
    {0, false, true, {2023, 1, 1}, {2024, 12, 31}, "2023 - 2024", false},
    {0, false, false, {1969, 1, 1}, {2024, 12, 31}, "Összes", false},
    {1, true, false, {2024, 1, 1}, {2024, 6, 30}, "2024", false},
    {2, true, false, {2024, 7, 1}, {2024, 12, 31}, "2024", false},
    {4, true, false, {2024, 4, 1}, {2024, 6, 30}, "2024", false},
    {6, true, false, {2024, 10, 1}, {2024, 12, 31}, "2024", false},
    {8, true, false, {2024, 2, 1}, {2024, 2, 29}, "2024", false}, // leap year February
    {18, true, false, {2024, 12, 1}, {2024, 12, 31}, "2024", false},
    // A single-year choice while the filter covers all years falls back to "Összes".
    {4, false, false, {1969, 1, 1}, {2024, 12, 31}, "Összes", true},
    // ... and while it covers two years (even with the current-year switch on too).
    {7, false, true, {2023, 1, 1}, {2024, 12, 31}, "2023 - 2024", true},
    {7, true, true, {2024, 1, 1}, {2024, 12, 31}, "2024", true},
  };
  for (const PeriodCase &c : cases) {
    const TDashBoardPeriod p = TDashBoardPeriod::Compute(c.Index, 2024, c.CurrentYear, c.CurrentAndPrev);
    SCOPED_TRACE(testing::Message() << "index " << c.Index << " current " << c.CurrentYear << " two " << c.CurrentAndPrev);
    EXPECT_EQ(p.From, c.From);
    EXPECT_EQ(p.To, c.To);
    EXPECT_EQ(p.Label, QString::fromUtf8(c.Label));
    EXPECT_EQ(p.FellBack, c.FellBack);
  }
  EXPECT_EQ(TDashBoardPeriod::Items().size(), 19);
  EXPECT_EQ(TDashBoardPeriod::Items().at(4), QStringLiteral("2. negyedév"));
}

TEST(StartPages_DashBoardLoginTexts, GroupSummaryByTotalMinutes)
{
  // The hour part appears from 60 minutes and the day part from 1440, and a zero remainder is
  // dropped after the days. 3001 minutes are 50:01 hours, or 2 × 1440 + 121, which gives 2 days
  // and 2:01.
  const std::pair<qint64, const char *> cases[] = {
    {0, "Összidő: 0 perc"},
    {59, "Összidő: 59 perc"},
    {60, "Összidő: 60 perc;   1:00 óra:perc"},
    {125, "Összidő: 125 perc;   2:05 óra:perc"},
    {1439, "Összidő: 1439 perc;   23:59 óra:perc"},
    {1440, "Összidő: 1440 perc;   24:00 óra:perc;   1 nap"},
    {1500, "Összidő: 1500 perc;   25:00 óra:perc;   1 nap 1:00 óra:perc"},
    {3001, "Összidő: 3001 perc;   50:01 óra:perc;   2 nap 2:01 óra:perc"},
  };
  for (const auto &[minutes, text] : cases)
    EXPECT_EQ(dashboard::LoginGroupSummary(minutes), QString::fromUtf8(text)) << minutes;
}

TEST(StartPages_DashBoardLoginTexts, TimeColumnWithoutMinutesShowsQuestionMarks)
{
  EXPECT_EQ(dashboard::LoginTimeText(false, QString()), QStringLiteral("??:??"));
  EXPECT_EQ(dashboard::LoginTimeText(true, QStringLiteral("01:05")), QStringLiteral("01:05"));
}

} // namespace
