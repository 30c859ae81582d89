#pragma once

// The user calendar's data: the events of NAPTARAK that the current user sees (own ones,
// those without owner and those of the calendar groups the user belongs to), their
// occurrences in a range of days, and the writes of the calendar window. After every
// write the change event "NAPTARAK" goes out, so other calendars refresh.

#include "calendarrecurrence.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

namespace zef {
class TzefDatabaseController;
}

struct TCalendarEvent
{
  int NaptarID = 0;
  int UserID = 0; // 0: visible to everyone
  int NaptarCsoportID = 0;
  QString Caption, Location, Message;
  QDateTime Start, Finish;
  int State = 0;      // busy state: 0 free, 1 tentative, 2 busy, 3 out of office
  int LabelColor = 0; // 0 = none
  int GroupColor = -1; // the calendar group's colour; -1 none
  QString RecurrenceInfo;
  int ReminderMinutesBeforeStart = -1; // -1 = no reminder
  // When the reminder next falls due (REMINDERDATE); invalid: none pending (dismissed or
  // no reminder).
  QDateTime ReminderDate;
};

// A reminder that has fallen due: the event and the start of the occurrence it is for.
struct TCalendarReminder
{
  int NaptarID = 0;
  QString Caption;
  QDateTime Start;
  QDateTime ReminderDate;
};

struct TCalendarOccurrence
{
  int EventIndex;
  QDateTime Start, Finish;
};

class Tdm_CALENDAR
{
public:
  Tdm_CALENDAR() = default;

  // The caption of the reminder that the cash-register data posting writes; such an
  // event is not changed, moved or deleted in the calendar window.
  static QString ProtectedCaption();
  static bool IsProtected(const TCalendarEvent &AEvent) { return AEvent.Caption == ProtectedCaption(); }

  // The connection and the current user (:CURRENT_USER_ID, asked at every read and write);
  // SendEvent sends "NAPTARAK".
  zef::TzefDatabaseController *Controller = nullptr;
  std::function<int()> CurrentUserID = [] { return 0; };
  std::function<void(const QString &)> SendEvent;
  // Told after every Open (the windows redraw).
  std::function<void()> OnChanged;
  // The clock of the reminders (tests set their own).
  std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

  void Open();
  bool Active() const { return FActive; }
  const QList<TCalendarEvent> &Events() const { return FEvents; }
  const TCalendarEvent *EventByID(int ANaptarID) const;

  // A new event belongs to the current user and takes its key from GEN_NAPTAR_ID. Raises
  // EORVENAException for a protected event, a finish before the start or an empty subject.
  int Post(TCalendarEvent AEvent);
  void Delete(int ANaptarID);

  QList<TCalendarOccurrence> Occurrences(const QDate &AFrom, const QDate &ATo) const;

  // The reminders due at ANow, by the start of their occurrence.
  QList<TCalendarReminder> DueReminders(const QDateTime &ANow) const;
  // Dismissing ends the reminder of a single event; a recurring one's moves on to the next
  // occurrence that starts after both the dismissed one and now. Snoozing makes it fall due
  // again at AWhen. Both write only REMINDERDATE, so the protected reminder may be
  // dismissed too.
  void DismissReminder(int ANaptarID);
  void SnoozeReminder(int ANaptarID, const QDateTime &AWhen);
  // The start of the occurrence a pending reminder is for (the latest whose reminder time
  // is not after the pending one).
  static QDateTime ReminderOccurrence(const TCalendarEvent &AEvent);

private:
  void Changed();
  void WriteReminderDate(int ANaptarID, const QDateTime &AWhen);
  // The first reminder time of an event as it is saved: a single event's start less the
  // lead time; for a recurring one, that of the first occurrence not yet started.
  QDateTime ArmedReminderDate(const TCalendarEvent &AEvent) const;
  QList<TCalendarEvent> FEvents;
  bool FActive = false;
};

// The process-wide calendar module (the main data module opens it after connecting).
Tdm_CALENDAR &dm_CALENDAR();
