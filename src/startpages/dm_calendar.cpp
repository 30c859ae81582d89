/*
 * Holds the current user's events as an in-memory list that Open reads whole from the database.
 * Lookups, occurrences in a range and due reminders are all worked out from that list without a
 * query. Writes go straight to the table and end in Changed, which announces the change and calls
 * Open again, so pointers and indexes into the list last only until the next write. A pending
 * reminder is a single date per event: Post arms it, DueReminders compares it with the clock, and
 * dismissing or snoozing replaces it.
 */
#include "dm_calendar.h"

#include "zef/common/datetime.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

#include <algorithm>

namespace {

// The members join gives one row per group member, so an ownerless event in a group of three would
// come back three times; distinct folds these into one. Both joins are left joins so that events
// without a group stay in.
const char *const kSelect =
  "select distinct N.NAPTAR_ID, N.USER_ID, N.NAPTARCSOPORT_ID, N.CAPTION, N.LOCATION, N.MESSAGE, N.STARTDATE, "
  "N.FINISH, N.STATE, N.LABELCOLOR, N.RECURRENCEINFO, N.REMINDERMINUTESBEFORESTART, N.REMINDERDATE, CS.NAPTARCSOP_COLOR "
  "from NAPTARAK N left join NAPTARCSOPORTOK CS on CS.NAPTARCSOPORT_ID = N.NAPTARCSOPORT_ID "
  "left join NAPTARCSOPORT_MEMBERS M on M.NAPTARCSOPORT_ID = N.NAPTARCSOPORT_ID "
  "where N.USER_ID is null or N.USER_ID = :CURRENT_USER_ID or M.USER_ID = :CURRENT_USER_ID "
  "order by N.STARTDATE, N.NAPTAR_ID";

// Turns the in-memory "none" value back into NULL, the reverse of what Open does on reading: 0 for
// owner, group and label colour, -1 for the reminder minutes.
zef::Variant OrNull(int AValue, int ANone) { return AValue == ANone ? zef::Variant::Null() : zef::Variant(AValue); }
zef::Variant TextOrNull(const QString &AValue) { return AValue.isEmpty() ? zef::Variant::Null() : zef::Variant(AValue); }
// An invalid time is stored as NULL; WriteReminderDate relies on this to end a reminder.
zef::Variant Stamp(const QDateTime &AValue)
{
  return AValue.isValid() ? zef::Variant::FromSQLTimeStamp(zef::TDateTime::FromQDateTime(AValue)) : zef::Variant::Null();
}

} // namespace

// IsProtected compares the whole caption with this text, so changing it would release events
// already stored under the old one.
QString Tdm_CALENDAR::ProtectedCaption()
{
  return QStringLiteral("NAV online pénztárgép adatok importálása emlékeztető!");
}

Tdm_CALENDAR &dm_CALENDAR()
{
  static Tdm_CALENDAR module;
  return module;
}

// The list is emptied and marked inactive first, so without a connection, or when the query
// raises, no stale events remain. OnChanged runs only after a complete read.
void Tdm_CALENDAR::Open()
{
  FEvents.clear();
  FActive = false;
  if (!Controller)
    return;
  zef::TzefDataSetPtr ds =
    Controller->ExecSQLResult(QString::fromLatin1(kSelect), {QStringLiteral("CURRENT_USER_ID")}, {CurrentUserID()});
  for (ds->First(); !ds->Eof(); ds->Next()) {
    TCalendarEvent e;
    const auto f = [&](const char *AName) -> zef::TzefField & { return ds->FieldByName(QString::fromLatin1(AName)); };
    e.NaptarID = f("NAPTAR_ID").AsInteger();
    e.UserID = f("USER_ID").IsNull() ? 0 : f("USER_ID").AsInteger();
    e.NaptarCsoportID = f("NAPTARCSOPORT_ID").IsNull() ? 0 : f("NAPTARCSOPORT_ID").AsInteger();
    e.Caption = f("CAPTION").AsString();
    e.Location = f("LOCATION").AsString();
    e.Message = f("MESSAGE").AsString();
    e.Start = f("STARTDATE").IsNull() ? QDateTime() : f("STARTDATE").AsDateTime().ToQDateTime();
    // An event stored without a finish gets its start instead and so has length zero.
    e.Finish = f("FINISH").IsNull() ? e.Start : f("FINISH").AsDateTime().ToQDateTime();
    e.State = f("STATE").IsNull() ? 0 : f("STATE").AsInteger();
    e.LabelColor = f("LABELCOLOR").IsNull() ? 0 : f("LABELCOLOR").AsInteger();
    // -1 keeps "no group colour" apart from a stored colour of 0.
    e.GroupColor = f("NAPTARCSOP_COLOR").IsNull() ? -1 : f("NAPTARCSOP_COLOR").AsInteger();
    e.RecurrenceInfo = f("RECURRENCEINFO").AsString();
    e.ReminderMinutesBeforeStart =
      f("REMINDERMINUTESBEFORESTART").IsNull() ? -1 : f("REMINDERMINUTESBEFORESTART").AsInteger();
    e.ReminderDate = f("REMINDERDATE").IsNull() ? QDateTime() : f("REMINDERDATE").AsDateTime().ToQDateTime();
    FEvents << e;
  }
  FActive = true;
  if (OnChanged)
    OnChanged();
}

// The pointer leads into FEvents and is valid only until the next Open; null when the key is not
// loaded.
const TCalendarEvent *Tdm_CALENDAR::EventByID(int ANaptarID) const
{
  for (const TCalendarEvent &e : FEvents)
    if (e.NaptarID == ANaptarID)
      return &e;
  return nullptr;
}

// Takes a copy because the key, owner and reminder date are filled in here. All checks come before
// the first database call, so a refused event uses up no key and writes nothing. Returns the key
// of the saved event.
int Tdm_CALENDAR::Post(TCalendarEvent AEvent)
{
  if (!Controller)
    ZEF_RAISE(EORVENAException, QStringLiteral("A naptár nincs megnyitva!"));
  // Both versions are tested: the stored one, so that a protected event cannot be changed by
  // giving it a new caption, and the incoming one, so that no ordinary event takes the protected
  // caption.
  if (const TCalendarEvent *old = EventByID(AEvent.NaptarID); (old && IsProtected(*old)) || IsProtected(AEvent))
    ZEF_RAISE(EORVENAException, QStringLiteral("Ez az emlékeztető nem módosítható!"));
  if (AEvent.Caption.trimmed().isEmpty())
    ZEF_RAISE(EORVENAException, QStringLiteral("Az esemény tárgyát meg kell adni!"));
  // A finish equal to the start is accepted; an invalid time is refused with the same message.
  if (!AEvent.Start.isValid() || !AEvent.Finish.isValid() || AEvent.Finish < AEvent.Start)
    ZEF_RAISE(EORVENAException, QStringLiteral("A megadott befejezés a kezdés előtt van."));
  // Occurrences skips an event whose pattern cannot be parsed, so such a pattern is refused before
  // it is stored.
  if (!AEvent.RecurrenceInfo.isEmpty() && !TCalendarRecurrence::Parse(AEvent.RecurrenceInfo))
    ZEF_RAISE(EORVENAException, QStringLiteral("Az ismétlődés megadása hibás."));
  // Paired by position with the values below; a field added here must be added at the same place
  // there and in both statements.
  const QStringList names{QStringLiteral("NAPTAR_ID"),   QStringLiteral("USER_ID"),   QStringLiteral("NAPTARCSOPORT_ID"),
                          QStringLiteral("CAPTION"),     QStringLiteral("LOCATION"),  QStringLiteral("MESSAGE"),
                          QStringLiteral("STARTDATE"),   QStringLiteral("FINISH"),    QStringLiteral("STATE"),
                          QStringLiteral("LABELCOLOR"),  QStringLiteral("RECURRENCEINFO"),
                          QStringLiteral("REMINDERMINUTESBEFORESTART"), QStringLiteral("EVENTTYPE"),
                          QStringLiteral("REMINDERDATE")};
  // A key that is not in the loaded list counts as new: the event is inserted under a fresh key.
  const TCalendarEvent *old = AEvent.NaptarID > 0 ? EventByID(AEvent.NaptarID) : nullptr;
  // The reminder date passed in by the caller is never used, as each branch below sets it. With a
  // lead of 15 minutes, moving the start from 10:00 to 11:00 arms 10:45, while changing only the
  // location keeps the old date.
  const bool isNew = !old;
  // A reminder is armed afresh when it is new or its times changed; otherwise a dismissed
  // or snoozed reminder keeps its state through an edit of the other fields.
  if (AEvent.ReminderMinutesBeforeStart < 0)
    AEvent.ReminderDate = QDateTime();
  else if (isNew || old->Start != AEvent.Start || old->ReminderMinutesBeforeStart != AEvent.ReminderMinutesBeforeStart ||
           old->RecurrenceInfo != AEvent.RecurrenceInfo)
    AEvent.ReminderDate = ArmedReminderDate(AEvent);
  else
    AEvent.ReminderDate = old->ReminderDate;
  if (isNew) {
    // The key is drawn before the insert so that it can be both written and returned. RDB$DATABASE
    // is Firebird's one-row table, so the generator steps exactly once.
    AEvent.NaptarID =
      Controller->ExecSQLResult(QStringLiteral("select gen_id(GEN_NAPTAR_ID, 1) as ID from RDB$DATABASE"))
        ->FieldByName(QStringLiteral("ID"))
        .AsInteger();
    // Only a new event gets its owner here; an update writes the UserID it is handed, so callers
    // must carry over the loaded one.
    AEvent.UserID = CurrentUserID();
  }
  const QList<zef::Variant> values{AEvent.NaptarID,
                                   OrNull(AEvent.UserID, 0),
                                   OrNull(AEvent.NaptarCsoportID, 0),
                                   AEvent.Caption,
                                   TextOrNull(AEvent.Location),
                                   TextOrNull(AEvent.Message),
                                   Stamp(AEvent.Start),
                                   Stamp(AEvent.Finish),
                                   AEvent.State,
                                   OrNull(AEvent.LabelColor, 0),
                                   TextOrNull(AEvent.RecurrenceInfo),
                                   OrNull(AEvent.ReminderMinutesBeforeStart, -1),
                                   AEvent.RecurrenceInfo.isEmpty() ? 0 : 1,
                                   Stamp(AEvent.ReminderDate)};
  Controller->ExecSQL(
    isNew ? QStringLiteral("insert into NAPTARAK (NAPTAR_ID, USER_ID, NAPTARCSOPORT_ID, CAPTION, LOCATION, MESSAGE, "
                           "STARTDATE, FINISH, STATE, LABELCOLOR, RECURRENCEINFO, REMINDERMINUTESBEFORESTART, EVENTTYPE, "
                           "REMINDERDATE) "
                           "values (:NAPTAR_ID, :USER_ID, :NAPTARCSOPORT_ID, :CAPTION, :LOCATION, :MESSAGE, :STARTDATE, "
                           ":FINISH, :STATE, :LABELCOLOR, :RECURRENCEINFO, :REMINDERMINUTESBEFORESTART, :EVENTTYPE, "
                           ":REMINDERDATE)")
          : QStringLiteral("update NAPTARAK set USER_ID = :USER_ID, NAPTARCSOPORT_ID = :NAPTARCSOPORT_ID, "
                           "CAPTION = :CAPTION, LOCATION = :LOCATION, MESSAGE = :MESSAGE, STARTDATE = :STARTDATE, "
                           "FINISH = :FINISH, STATE = :STATE, LABELCOLOR = :LABELCOLOR, RECURRENCEINFO = :RECURRENCEINFO, "
                           "REMINDERMINUTESBEFORESTART = :REMINDERMINUTESBEFORESTART, EVENTTYPE = :EVENTTYPE, "
                           "REMINDERDATE = :REMINDERDATE "
                           "where NAPTAR_ID = :NAPTAR_ID"),
    names, values);
  Changed();
  return AEvent.NaptarID;
}

// An unknown key or a missing connection is ignored silently; only a protected event raises.
void Tdm_CALENDAR::Delete(int ANaptarID)
{
  const TCalendarEvent *e = EventByID(ANaptarID);
  if (!e || !Controller)
    return;
  if (IsProtected(*e))
    ZEF_RAISE(EORVENAException, QStringLiteral("Ez az emlékeztető nem törölhető!"));
  Controller->ExecSQL(QStringLiteral("delete from NAPTARAK where NAPTAR_ID = :NAPTAR_ID"), {QStringLiteral("NAPTAR_ID")},
                      {ANaptarID});
  Changed();
}

// Reloading replaces FEvents, so callers must not touch an event pointer after this call.
void Tdm_CALENDAR::Changed()
{
  if (SendEvent)
    SendEvent(QStringLiteral("NAPTARAK"));
  Open();
}

// Both end days are included. EventIndex refers to the list as it is now and is meaningless after
// the next Open.
QList<TCalendarOccurrence> Tdm_CALENDAR::Occurrences(const QDate &AFrom, const QDate &ATo) const
{
  QList<TCalendarOccurrence> result;
  for (int i = 0; i < FEvents.size(); ++i) {
    const TCalendarEvent &e = FEvents[i];
    if (!e.Start.isValid())
      continue;
    // Each occurrence of a recurring event keeps this length: 09:00 to 10:30 gives 5400 seconds,
    // added to every start.
    const qint64 length = e.Start.secsTo(e.Finish);
    if (e.RecurrenceInfo.isEmpty()) {
      // A single event shows on every day it covers.
      if (e.Start.date() <= ATo && e.Finish.date() >= AFrom)
        result << TCalendarOccurrence{i, e.Start, e.Finish};
      continue;
    }
    const std::optional<TCalendarRecurrence> r = TCalendarRecurrence::Parse(e.RecurrenceInfo);
    if (!r)
      continue; // an unreadable pattern shows nothing rather than a wrong day
    for (const QDateTime &start : r->Occurrences(e.Start, AFrom, ATo))
      result << TCalendarOccurrence{i, start, start.addSecs(length)};
  }
  // Occurrences with equal starts keep the order of the events in the list.
  std::stable_sort(result.begin(), result.end(),
                   [](const TCalendarOccurrence &a, const TCalendarOccurrence &b) { return a.Start < b.Start; });
  return result;
}

namespace {
// The occurrences of an event from AFrom on, at most a year and a day ahead of it.
QList<QDateTime> StartsFrom(const TCalendarEvent &AEvent, const QDateTime &AFrom)
{
  const std::optional<TCalendarRecurrence> r = TCalendarRecurrence::Parse(AEvent.RecurrenceInfo);
  if (!r)
    return {};
  QList<QDateTime> result;
  // The pattern is asked by whole days, so earlier starts on the first day are filtered out: from
  // Monday 14:00, a daily 09:00 event first yields Tuesday 09:00. Callers take the first entry as
  // the earliest, which relies on ascending order.
  for (const QDateTime &s : r->Occurrences(AEvent.Start, AFrom.date(), AFrom.date().addDays(367)))
    if (s >= AFrom)
      result << s;
  return result;
}
} // namespace

QDateTime Tdm_CALENDAR::ArmedReminderDate(const TCalendarEvent &AEvent) const
{
  if (AEvent.ReminderMinutesBeforeStart < 0 || !AEvent.Start.isValid())
    return QDateTime();
  // Widened before multiplying, so that a large number of minutes cannot overflow an int.
  const qint64 lead = qint64(AEvent.ReminderMinutesBeforeStart) * 60;
  if (AEvent.RecurrenceInfo.isEmpty())
    return AEvent.Start.addSecs(-lead);
  // An occurrence still ahead may already be inside its lead time: at 09:50, one starting at 10:00
  // with 15 minutes' lead is armed for 09:45 and is due at once. When the series has ended, the
  // result is invalid and no reminder is pending.
  const QList<QDateTime> next = StartsFrom(AEvent, std::max(AEvent.Start, Now()));
  return next.isEmpty() ? QDateTime() : next.first().addSecs(-lead);
}

QDateTime Tdm_CALENDAR::ReminderOccurrence(const TCalendarEvent &AEvent)
{
  const qint64 lead = qint64(std::max(AEvent.ReminderMinutesBeforeStart, 0)) * 60;
  if (AEvent.RecurrenceInfo.isEmpty() || !AEvent.ReminderDate.isValid())
    return AEvent.Start;
  const std::optional<TCalendarRecurrence> r = TCalendarRecurrence::Parse(AEvent.RecurrenceInfo);
  if (!r)
    return AEvent.Start;
  // The latest start this reminder can stand for. With a daily 09:00 event and 15 minutes' lead,
  // 08:45 gives 09:00 today; snoozed to 08:55 it gives 09:10, which still finds today's 09:00.
  const QDateTime limit = AEvent.ReminderDate.addSecs(lead);
  QDateTime found = AEvent.Start;
  for (const QDateTime &s : r->Occurrences(AEvent.Start, AEvent.Start.date(), limit.date()))
    if (s <= limit)
      found = s;
  return found;
}

// A reminder stays in this list at every call until its date is moved or cleared.
QList<TCalendarReminder> Tdm_CALENDAR::DueReminders(const QDateTime &ANow) const
{
  QList<TCalendarReminder> result;
  for (const TCalendarEvent &e : FEvents)
    if (e.ReminderDate.isValid() && e.ReminderDate <= ANow)
      result << TCalendarReminder{e.NaptarID, e.Caption, ReminderOccurrence(e), e.ReminderDate};
  std::stable_sort(result.begin(), result.end(),
                   [](const TCalendarReminder &a, const TCalendarReminder &b) { return a.Start < b.Start; });
  return result;
}

void Tdm_CALENDAR::DismissReminder(int ANaptarID)
{
  const TCalendarEvent *e = EventByID(ANaptarID);
  if (!e || !Controller)
    return;
  QDateTime next;
  if (!e->RecurrenceInfo.isEmpty() && e->ReminderMinutesBeforeStart >= 0) {
    // StartsFrom includes a start equal to its limit, so the extra second keeps the dismissed
    // occurrence from being found again. Now() skips missed ones: dismissing Monday's 09:00 on
    // Wednesday at 10:00 moves on to Thursday.
    const QDateTime after = std::max(ReminderOccurrence(*e).addSecs(1), Now());
    const QList<QDateTime> starts = StartsFrom(*e, after);
    if (!starts.isEmpty())
      next = starts.first().addSecs(-qint64(e->ReminderMinutesBeforeStart) * 60);
  }
  // For a single event or an ended series the date is still invalid here, so NULL is written and
  // the reminder ends.
  WriteReminderDate(ANaptarID, next);
}

// An invalid time is refused because it would be stored as NULL and end the reminder instead of
// postponing it.
void Tdm_CALENDAR::SnoozeReminder(int ANaptarID, const QDateTime &AWhen)
{
  if (!EventByID(ANaptarID) || !Controller || !AWhen.isValid())
    return;
  WriteReminderDate(ANaptarID, AWhen);
}

// Callers must have checked Controller. The reload at the end invalidates their event pointers.
void Tdm_CALENDAR::WriteReminderDate(int ANaptarID, const QDateTime &AWhen)
{
  Controller->ExecSQL(QStringLiteral("update NAPTARAK set REMINDERDATE = :REMINDERDATE where NAPTAR_ID = :NAPTAR_ID"),
                      {QStringLiteral("REMINDERDATE"), QStringLiteral("NAPTAR_ID")}, {Stamp(AWhen), ANaptarID});
  Changed();
}
