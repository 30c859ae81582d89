/*
 * Converts between Qt dates and times and a double that counts days, with the time of day as the
 * fraction. The conversions go through QDate and QTime separately, and the encode, decode and
 * clock functions build on them. An invalid Qt value becomes 0.0, which cannot be told from the
 * epoch day at midnight. Time is handled in whole milliseconds, and no time zone conversion is
 * done.
 */
#include "datetime.h"

#include "zefexception.h"

#include <cmath>

namespace zef {

namespace {
constexpr qint64 kEpochJulianDay = 2415019; // QDate(1899, 12, 30).toJulianDay()
constexpr double kMsPerDay = 86400000.0;
} // namespace

double TDateTime::DatePart() const
{
  return std::trunc(FValue);
}

double TDateTime::TimePart() const
{
  return std::fabs(FValue - std::trunc(FValue));
}

TDateTime TDateTime::FromQDate(const QDate &d)
{
  if (!d.isValid())
    return TDateTime(0.0);
  return TDateTime(static_cast<double>(d.toJulianDay() - kEpochJulianDay));
}

TDateTime TDateTime::FromQTime(const QTime &t)
{
  if (!t.isValid())
    return TDateTime(0.0);
  return TDateTime(t.msecsSinceStartOfDay() / kMsPerDay);
}

TDateTime TDateTime::FromQDateTime(const QDateTime &dt)
{
  if (!dt.isValid())
    return TDateTime(0.0);
  const double day = FromQDate(dt.date()).Value();
  const double frac = FromQTime(dt.time()).Value();
  // Before the epoch the time is subtracted, so that truncation still finds the day: day -1 at
  // 06:00 is -1.25, which splits into -1 and 0.25.
  return TDateTime(day < 0 ? day - frac : day + frac);
}

QDate TDateTime::ToQDate() const
{
  return QDate::fromJulianDay(kEpochJulianDay + static_cast<qint64>(DatePart()));
}

QTime TDateTime::ToQTime() const
{
  qint64 ms = std::llround(TimePart() * kMsPerDay);
  // A fraction just below 1 can round up to a full day, which is no valid QTime; it is held at
  // 23:59:59.999 rather than carried into the date.
  if (ms >= 86400000)
    ms = 86399999;
  return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
}

QDateTime TDateTime::ToQDateTime() const
{
  return QDateTime(ToQDate(), ToQTime());
}

bool IsLeapYear(int year)
{
  return QDate::isLeapYear(year);
}

int DaysInMonth(int year, int month)
{
  // A month outside 1 to 12 makes an invalid QDate, for which the answer is 0.
  return QDate(year, month, 1).daysInMonth();
}

bool TryEncodeDate(int year, int month, int day, TDateTime &result)
{
  // On failure result is left untouched, so callers must check the return value before using it.
  if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
    return false;
  result = TDateTime::FromQDate(QDate(year, month, day));
  return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime &result)
{
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
    return false;
  // For 12:30 this is 45000 seconds, 45000000 ms, or about 0.5208 of a day.
  result = TDateTime((((hour * 60 + minute) * 60 + second) * 1000.0 + msec) / kMsPerDay);
  return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
  TDateTime r;
  if (!TryEncodeDate(year, month, day, r))
    ZEF_RAISE(EConvertError, QStringLiteral("Invalid argument to date encode"));
  return r;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec)
{
  TDateTime r;
  if (!TryEncodeTime(hour, minute, second, msec, r))
    ZEF_RAISE(EConvertError, QStringLiteral("Invalid argument to time encode"));
  return r;
}

void DecodeDate(TDateTime dt, int &year, int &month, int &day)
{
  dt.ToQDate().getDate(&year, &month, &day);
}

void DecodeTime(TDateTime dt, int &hour, int &minute, int &second, int &msec)
{
  const QTime t = dt.ToQTime();
  hour = t.hour();
  minute = t.minute();
  second = t.second();
  msec = t.msec();
}

TDateTime Now()
{
  return TDateTime::FromQDateTime(QDateTime::currentDateTime());
}

TDateTime Date()
{
  return TDateTime::FromQDate(QDate::currentDate());
}

} // namespace zef
