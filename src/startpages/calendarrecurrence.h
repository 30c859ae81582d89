#pragma once

// The recurrence of a calendar event in the program's own text form (NAPTARAK.RECURRENCEINFO),
// for example "Kind=W;Every=1;Days=1,3;Until=2026-12-31;Count=0". The form is described in
// this folder's README.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

enum class TCalendarRecurrenceKind { Daily, Weekly, Monthly, Yearly };

struct TCalendarRecurrence
{
  TCalendarRecurrenceKind Kind = TCalendarRecurrenceKind::Weekly;
  int Every = 1;          // every N days, weeks, months or years
  QList<int> WeekDays;    // weekly: ISO day numbers 1 (Monday) .. 7 (Sunday); empty = the start's day
  QDate Until;            // last day an occurrence may start on; invalid = no end date
  int Count = 0;          // the number of occurrences; 0 = no limit

  QString ToText() const;
  // Empty for an empty text; nothing for a text that is not a valid recurrence.
  static std::optional<TCalendarRecurrence> Parse(const QString &AText);

  // The starts of the occurrences of an event starting at AStart that begin on a day
  // from AFrom to ATo (both included), in order.
  QList<QDateTime> Occurrences(const QDateTime &AStart, const QDate &AFrom, const QDate &ATo) const;

  friend bool operator==(const TCalendarRecurrence &, const TCalendarRecurrence &) = default;
};
