/*
 * Works out Hungarian non-working days from fixed dates, weekends and three days counted from
 * Easter Sunday.
 */
#include "hungarianholidays.h"

namespace orvena {

QDate EasterSunday(int AYear)
{
  // The anonymous Gregorian computus.
  const int a = AYear % 19, b = AYear / 100, c = AYear % 100, d = b / 4, e = b % 4;
  const int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
  const int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7, m = (a + 11 * h + 22 * l) / 451;
  // For 2024, h = 4, l = 5 and m = 0 give 123, so month 3 and day 30 + 1 = 31.
  const int month = (h + l - 7 * m + 114) / 31, day = (h + l - 7 * m + 114) % 31 + 1;
  return QDate(AYear, month, day);
}

bool IsHungarianPublicHoliday(const QDate &ADate)
{
  if (!ADate.isValid())
    return false;
  const int m = ADate.month(), d = ADate.day();
  if ((m == 1 && d == 1) || (m == 3 && d == 15) || (m == 5 && d == 1) || (m == 8 && d == 20) ||
      (m == 10 && d == 23) || (m == 11 && d == 1) || (m == 12 && (d == 25 || d == 26)))
    return true;
  if (m == 12 && d == 24 && ADate.year() >= 2025)
    return true;
  const QDate easter = EasterSunday(ADate.year());
  // Good Friday, Easter Monday and Whit Monday: 29 March, 1 April and 20 May in 2024.
  return ADate == easter.addDays(-2) || ADate == easter.addDays(1) || ADate == easter.addDays(50);
}

bool IsHungarianNonWorkingDay(const QDate &ADate)
{
  // Qt numbers Saturday 6 and Sunday 7; an invalid date gives 0 and so false.
  return ADate.dayOfWeek() >= 6 || IsHungarianPublicHoliday(ADate);
}

} // namespace orvena
