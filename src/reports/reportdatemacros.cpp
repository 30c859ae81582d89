/*
 * Works out a date macro by calendar arithmetic on the given day and returns it as a date, a
 * number or a month name. The previous month and quarter are found by stepping back from that day
 * and then taking the limits of the period reached. An unknown name returns false and leaves
 * AValue untouched.
 */
#include "reportdatemacros.h"

#include <QLocale>

namespace zef::report {

namespace {

Variant DateValue(const QDate &ADate) { return Variant(TDateTime::FromQDate(ADate)); }

// daysInMonth knows leap years: any day of February 2024 gives the 29th.
QDate MonthEnd(const QDate &ADate) { return QDate(ADate.year(), ADate.month(), ADate.daysInMonth()); }

QDate QuarterBegin(const QDate &ADate)
{
  // August: (8 - 1) / 3 + 1 = 3 in whole numbers, and 3 * 3 - 2 = 7, so the quarter begins on 1
  // July.
  const int quarter = (ADate.month() - 1) / 3 + 1;
  return QDate(ADate.year(), 3 * quarter - 2, 1);
}

// Two months after the quarter's first day is its last month: 1 July leads to September and so to
// the 30th.
QDate QuarterEnd(const QDate &ADate) { return MonthEnd(QuarterBegin(ADate).addMonths(2)); }

}  // namespace

bool ReportDateMacroValue(const QString &AMacro, const QDate &AToday, Variant &AValue)
{
  const QString m = AMacro.toUpper();
  // QDate::addMonths clips the day to the target month, as the month arithmetic must.
  const QDate prevMonth = AToday.addMonths(-1);
  // Three months back falls in the previous quarter even when the day is clipped: 31 May gives the
  // end of February, and 15 January gives 15 October of the year before.
  const QDate prevQuarter = AToday.addMonths(-3);
  if (m == QLatin1String("NOW"))
    AValue = DateValue(AToday);
  else if (m == QLatin1String("CURRENTYEAR"))
    AValue = Variant(AToday.year());
  else if (m == QLatin1String("CURRENTMONTH"))
    AValue = Variant(AToday.month());
  else if (m == QLatin1String("CURRENTMONTHSTR"))
    AValue = Variant(QLocale().standaloneMonthName(AToday.month(), QLocale::LongFormat).toLower());
  else if (m == QLatin1String("CURRENTDAY"))
    AValue = Variant(AToday.day());
  else if (m == QLatin1String("CURRENTMONTH_BEGIN"))
    AValue = DateValue(QDate(AToday.year(), AToday.month(), 1));
  else if (m == QLatin1String("CURRENTMONTH_END"))
    AValue = DateValue(MonthEnd(AToday));
  else if (m == QLatin1String("PREVMONTH_BEGIN"))
    AValue = DateValue(QDate(prevMonth.year(), prevMonth.month(), 1));
  else if (m == QLatin1String("PREVMONTH_END"))
    AValue = DateValue(MonthEnd(prevMonth));
  else if (m == QLatin1String("CURRENTQUARTER_BEGIN"))
    AValue = DateValue(QuarterBegin(AToday));
  else if (m == QLatin1String("CURRENTQUARTER_END"))
    AValue = DateValue(QuarterEnd(AToday));
  else if (m == QLatin1String("PREVQUARTER_BEGIN"))
    AValue = DateValue(QuarterBegin(prevQuarter));
  else if (m == QLatin1String("PREVQUARTER_END"))
    AValue = DateValue(QuarterEnd(prevQuarter));
  else if (m == QLatin1String("CURRENTYEAR_BEGIN"))
    AValue = DateValue(QDate(AToday.year(), 1, 1));
  else if (m == QLatin1String("CURRENTYEAR_END"))
    AValue = DateValue(QDate(AToday.year(), 12, 31));
  else
    return false;
  return true;
}

}  // namespace zef::report
