/*
 * Turns a recurrence rule into its text form and back, and lists the occurrences that fall in a
 * range of days. Parse lets through only values within their limits and sorts the weekdays, and
 * Occurrences relies on that order. Occurrences walks the series from the event's start, not from
 * the range's first day, so that the count limit covers earlier occurrences too; its local
 * function take decides for each day whether to skip it, keep it or stop.
 */
#include "calendarrecurrence.h"

#include <QStringList>
#include <QTimeZone>
#include <algorithm>

namespace {
// The letters must stay the ones Parse accepts, or ToText writes what Parse refuses.
const char *KindCode(TCalendarRecurrenceKind AKind)
{
  switch (AKind) {
  case TCalendarRecurrenceKind::Daily: return "D";
  case TCalendarRecurrenceKind::Weekly: return "W";
  case TCalendarRecurrenceKind::Monthly: return "M";
  case TCalendarRecurrenceKind::Yearly: return "Y";
  }
  return "W";
}

// The same day of month, or the month's last day when the month is shorter.
QDate ClampedDay(int AYear, int AMonth, int ADay)
{
  const QDate first(AYear, AMonth, 1);
  return QDate(AYear, AMonth, std::min(ADay, first.daysInMonth()));
}

// A bound on the occurrences walked through, so that a bad row never hangs the calendar.
constexpr int kMaxSteps = 100000;
} // namespace

QString TCalendarRecurrence::ToText() const
{
  QStringList days;
  for (int d : WeekDays)
    days << QString::number(d);
  // An invalid Until is written as an empty value, which Parse reads back as no end date.
  return QStringLiteral("Kind=%1;Every=%2;Days=%3;Until=%4;Count=%5")
    .arg(QString::fromLatin1(KindCode(Kind)))
    .arg(Every)
    .arg(days.join(u','))
    .arg(Until.isValid() ? Until.toString(Qt::ISODate) : QString())
    .arg(Count);
}

std::optional<TCalendarRecurrence> TCalendarRecurrence::Parse(const QString &AText)
{
  TCalendarRecurrence r;
  bool kindSeen = false;
  for (const QString &part : AText.split(u';', Qt::SkipEmptyParts)) {
    const qsizetype eq = part.indexOf(u'=');
    if (eq <= 0)
      return std::nullopt;
    const QString key = part.left(eq).trimmed();
    const QString value = part.mid(eq + 1).trimmed();
    bool ok = true;
    if (key == u"Kind") {
      kindSeen = true;
      if (value == u"D")
        r.Kind = TCalendarRecurrenceKind::Daily;
      else if (value == u"W")
        r.Kind = TCalendarRecurrenceKind::Weekly;
      else if (value == u"M")
        r.Kind = TCalendarRecurrenceKind::Monthly;
      else if (value == u"Y")
        r.Kind = TCalendarRecurrenceKind::Yearly;
      else
        return std::nullopt;
    } else if (key == u"Every") {
      r.Every = value.toInt(&ok);
      if (!ok || r.Every < 1 || r.Every > 999)
        return std::nullopt;
    } else if (key == u"Days") {
      for (const QString &d : value.split(u',', Qt::SkipEmptyParts)) {
        const int day = d.toInt(&ok);
        if (!ok || day < 1 || day > 7)
          return std::nullopt;
        // A repeated day would otherwise be counted and listed twice.
        if (!r.WeekDays.contains(day))
          r.WeekDays << day;
      }
      // Occurrences stops at the first day past a limit, so a later day placed first would cut off
      // the earlier ones of that week.
      std::sort(r.WeekDays.begin(), r.WeekDays.end());
    } else if (key == u"Until") {
      if (!value.isEmpty()) {
        r.Until = QDate::fromString(value, Qt::ISODate);
        if (!r.Until.isValid())
          return std::nullopt;
      }
    } else if (key == u"Count") {
      r.Count = value.toInt(&ok);
      if (!ok || r.Count < 0)
        return std::nullopt;
    } // unknown keys are left for later versions of the form
  }
  if (!kindSeen)
    return std::nullopt;
  return r;
}

QList<QDateTime> TCalendarRecurrence::Occurrences(const QDateTime &AStart, const QDate &AFrom, const QDate &ATo) const
{
  QList<QDateTime> result;
  if (!AStart.isValid() || !AFrom.isValid() || !ATo.isValid() || ATo < AFrom)
    return result;
  const QDate startDay = AStart.date();
  const QTime time = AStart.time();
  int made = 0;
  // Gives true when the walk must stop (past the range, the end date or the count).
  const auto take = [&](const QDate &ADay) {
    if (ADay < startDay)
      return false;
    if ((Until.isValid() && ADay > Until) || ADay > ATo || (Count > 0 && made >= Count))
      return true;
    // Counted before the range is checked: daily from 1 March with Count=5 and a range of 4 to 10
    // March gives the 4th and 5th only.
    ++made;
    if (ADay >= AFrom)
      result << QDateTime(ADay, time, AStart.timeZone());
    return false;
  };
  switch (Kind) {
  case TCalendarRecurrenceKind::Daily:
    for (int i = 0; i < kMaxSteps; ++i)
      if (take(startDay.addDays(qint64(i) * Every)))
        break;
    break;
  case TCalendarRecurrenceKind::Weekly: {
    const QList<int> days = WeekDays.isEmpty() ? QList<int>{startDay.dayOfWeek()} : WeekDays;
    // Weeks are counted from the Monday of the start's week. A start on Wednesday 7 January 2026
    // with Every=2 and Days=1,3 skips Monday the 5th, then gives the 7th, 19th and 21st.
    const QDate monday = startDay.addDays(1 - startDay.dayOfWeek());
    bool stop = false;
    for (int w = 0; w < kMaxSteps && !stop; ++w) {
      const QDate weekStart = monday.addDays(qint64(w) * 7 * Every);
      for (int d : days)
        if ((stop = take(weekStart.addDays(d - 1))))
          break;
    }
    break;
  }
  case TCalendarRecurrenceKind::Monthly:
    for (int i = 0; i < kMaxSteps; ++i) {
      // Steps from the first of the month and clamps anew each time, so in a common year 31
      // January gives 28 February and then 31 March.
      const QDate month = QDate(startDay.year(), startDay.month(), 1).addMonths(i * Every);
      if (take(ClampedDay(month.year(), month.month(), startDay.day())))
        break;
    }
    break;
  case TCalendarRecurrenceKind::Yearly:
    // A yearly start on 29 February falls on the 28th in common years and returns to the 29th in
    // leap years.
    for (int i = 0; i < kMaxSteps; ++i)
      if (take(ClampedDay(startDay.year() + i * Every, startDay.month(), startDay.day())))
        break;
    break;
  }
  return result;
}
