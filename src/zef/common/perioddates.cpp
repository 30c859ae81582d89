#include "perioddates.h"

#include "zefexception.h"

namespace zef {

namespace {

// A day number combined with the time of day of another date-time (for days before
// 1899-12-30 the fraction counts away from zero).
TDateTime withTimeOf(TDateTime day, TDateTime timeSource)
{
  const double d = day.DatePart();
  const double t = timeSource.TimePart();
  return TDateTime(d < 0 ? d - t : d + t);
}

int yearOf(TDateTime dt)
{
  int y, m, d;
  DecodeDate(dt, y, m, d);
  return y;
}

int monthOf(TDateTime dt)
{
  int y, m, d;
  DecodeDate(dt, y, m, d);
  return m;
}

// The first and last day of a month of the date's year, at the date's time of day.
TDateTime firstDay(TDateTime dt, int month)
{
  return withTimeOf(EncodeDate(yearOf(dt), month, 1), dt);
}

TDateTime lastDay(TDateTime dt, int month)
{
  const int year = yearOf(dt);
  return withTimeOf(EncodeDate(year, month, DaysInMonth(year, month)), dt);
}

// The same error as encoding the impossible date the number would give.
void checkPeriod(int value, int last)
{
  if (value < 1 || value > last)
    ZEF_RAISE(EConvertError, QStringLiteral("Invalid argument to date encode"));
}

// The day is kept, or lowered to the last day of a shorter month.
TDateTime incMonth(TDateTime ADate, int ANumberOfMonths)
{
  int y, m, d;
  DecodeDate(ADate, y, m, d);
  int months = y * 12 + (m - 1) + ANumberOfMonths;
  y = months / 12;
  m = months % 12 + 1;
  const int dim = DaysInMonth(y, m);
  if (d > dim)
    d = dim;
  return withTimeOf(EncodeDate(y, m, d), ADate);
}

} // namespace

int HalfYearOf(TDateTime ADate)
{
  return monthOf(ADate) <= 6 ? 1 : 2;
}

int QuarterOf(TDateTime ADate)
{
  return (monthOf(ADate) - 1) / 3 + 1;
}

TDateTime IncQuarter(TDateTime ADate, int ANumberOfQuarters)
{
  return incMonth(ADate, ANumberOfQuarters * 3);
}

TDateTime StartOfAHalfYear(TDateTime ADate, int AHalfYear)
{
  checkPeriod(AHalfYear, 2);
  return firstDay(ADate, (AHalfYear - 1) * 6 + 1);
}

TDateTime EndOfHalfYear(TDateTime ADate, int AHalfYear)
{
  checkPeriod(AHalfYear, 2);
  return lastDay(ADate, AHalfYear * 6);
}

TDateTime EndOfHalfYearOf(TDateTime ADate)
{
  return EndOfHalfYear(ADate, HalfYearOf(ADate));
}

TDateTime StartOfAQuarter(TDateTime ADate, int AQuarter)
{
  checkPeriod(AQuarter, 4);
  return firstDay(ADate, (AQuarter - 1) * 3 + 1);
}

TDateTime StartOfTheQuarter(TDateTime ADate)
{
  return StartOfAQuarter(ADate, QuarterOf(ADate));
}

TDateTime EndOfQuarter(TDateTime ADate, int AQuarter)
{
  checkPeriod(AQuarter, 4);
  return lastDay(ADate, AQuarter * 3);
}

TDateTime EndOfTheQuarter(TDateTime ADate)
{
  return EndOfQuarter(ADate, QuarterOf(ADate));
}

} // namespace zef
