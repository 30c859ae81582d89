// The fixed Hungarian formats and the day-number helper.
#include "zef/common/localeformats.h"
#include "zef/common/sysutils.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace zef;

namespace {

// Restores the process-wide settings after a test that changes them.
class Locale_Formats : public ::testing::Test
{
protected:
  void SetUp() override { FSaved = FormatSettings(); }
  void TearDown() override { FormatSettings() = FSaved; }
  TFormatSettings FSaved;
};

} // namespace

TEST_F(Locale_Formats, StartUpMakesEveryConversionHungarian)
{
  // as if the settings had been changed to English ones meanwhile
  TFormatSettings &fs = FormatSettings();
  fs.DecimalSeparator = u'.';
  fs.ThousandSeparator = u',';
  fs.ShortDateFormat = QStringLiteral("m/d/yyyy");
  fs.DateSeparator = u'/';
  fs.LongTimeFormat = QStringLiteral("h:nn:ss am/pm");
  InitializeLocaleFormats();
  EXPECT_EQ(FloatToStr(1234.5L), QStringLiteral("1234,5"));
  EXPECT_EQ(DateToStr(EncodeDate(2024, 2, 27)), QStringLiteral("2024.02.27."));
  EXPECT_EQ(TimeToStr(EncodeTime(18, 5, 0)), QStringLiteral("18:05:00"));
  EXPECT_EQ(FormatSettings().ThousandSeparator, QChar(0x00A0));
  EXPECT_EQ(StrToCurr(QStringLiteral("12,5")).Raw(), 125000);
  // Qt's own formats follow: grouping with the no-break space, decimal comma
  EXPECT_EQ(QLocale().toString(1234567.5, 'f', 1), QStringLiteral("1\u00A0234\u00A0567,5"));
}

TEST_F(Locale_Formats, SetHungarianFormatSettingsKeepsTheRest)
{
  TFormatSettings &fs = FormatSettings();
  fs.DecimalSeparator = u'.';
  fs.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
  fs.CurrencyString = QStringLiteral("EUR");
  SetHungarianFormatSettings();
  EXPECT_EQ(fs.DecimalSeparator, QChar(u','));
  EXPECT_EQ(fs.ShortDateFormat, QStringLiteral("yyyy.mm.dd."));
  EXPECT_EQ(fs.DateSeparator, QChar(u'.'));
  EXPECT_EQ(fs.CurrencyString, QStringLiteral("EUR"));
}

TEST(Locale_DayNumber, WholeDaysIn16Bits)
{
  struct Case { double in; uint16_t out; };
  const Case cases[] = {{45349.75, 45349}, {0.5, 0}, {70000, 0}, {65535.9, 65535}, {65536, 0},
                        {1, 1},            {-1, 65535}, {-0.5, 0}, {-65537.5, 65535}};
  for (const auto &c : cases)
    EXPECT_EQ(DateToDayNumber(TDateTime(c.in)), c.out) << c.in;
}

TEST(Locale_Startup, RunsWhenTheApplicationObjectIsCreated)
{
  // ctest runs each test in its own process, so nothing else set this
  EXPECT_EQ(QLocale().language(), QLocale::Hungarian);
  EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
}
