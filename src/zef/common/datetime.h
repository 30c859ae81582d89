#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <compare>

namespace zef {

// Days since 1899-12-30, the fraction being the time of day. Stored settings, cache
// keys and the program's rules use these day numbers, so they are kept as they are.
// For negative values the whole part is the day and the absolute fraction the time.
class TDateTime
{
public:
  constexpr TDateTime() = default;
  constexpr explicit TDateTime(double value) : FValue(value) {}

  constexpr double Value() const { return FValue; }
  constexpr explicit operator double() const { return FValue; }

  static TDateTime FromQDateTime(const QDateTime &dt);
  static TDateTime FromQDate(const QDate &d);
  static TDateTime FromQTime(const QTime &t);
  QDateTime ToQDateTime() const;
  QDate ToQDate() const;
  QTime ToQTime() const;

  // Whole days and the time fraction (0 <= fraction < 1).
  double DatePart() const;
  double TimePart() const;

  friend constexpr bool operator==(TDateTime a, TDateTime b) { return a.FValue == b.FValue; }
  friend constexpr auto operator<=>(TDateTime a, TDateTime b) { return a.FValue <=> b.FValue; }

private:
  double FValue = 0.0;
};

// Distinct kinds of the same day count, so that typed code can tell a date, a time and a
// date-time apart.
class TDate : public TDateTime
{
public:
  using TDateTime::TDateTime;
  constexpr TDate(TDateTime v) : TDateTime(v.Value()) {}
};

class TTime : public TDateTime
{
public:
  using TDateTime::TDateTime;
  constexpr TTime(TDateTime v) : TDateTime(v.Value()) {}
};

bool TryEncodeDate(int year, int month, int day, TDateTime &result);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime &result);
TDateTime EncodeDate(int year, int month, int day);                  // EConvertError when invalid
TDateTime EncodeTime(int hour, int minute, int second, int msec = 0); // EConvertError when invalid
void DecodeDate(TDateTime dt, int &year, int &month, int &day);
void DecodeTime(TDateTime dt, int &hour, int &minute, int &second, int &msec);
TDateTime Now();
TDateTime Date();
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

} // namespace zef
