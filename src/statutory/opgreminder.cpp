/*
 * Keeps the posting reminder as a row of the NAPTARAK table, recognised by its user and a fixed
 * caption. Create checks the dates and writes the daily recurrence as text, Read finds the row and
 * parses that text back, and Delete removes it by key. Nothing is held in memory between calls, so
 * a row can only be found again while the caption stays the same.
 */
#include "opgreminder.h"

#include "zef/common/zefexception.h"
#include "startpages/calendarrecurrence.h"
#include "startpages/dm_calendar.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

using zef::Variant;

namespace {

// Midnight of the date. For a start on 5 March, Create writes 5 March 00:00 as start and reminder
// and 6 March 00:00 as finish.
Variant stamp(const QDate &ADate) { return Variant(zef::TDateTime::FromQDateTime(QDateTime(ADate, QTime(0, 0)))); }

} // namespace

QString TOPGReminder::Caption() { return Tdm_CALENDAR::ProtectedCaption(); }

TOPGReminder TOPGReminder::Read(zef::TzefDatabaseController &AController, int AUserID)
{
  TOPGReminder r;
  // If the user has several such rows, the one with the lowest NAPTAR_ID is taken.
  zef::TzefDataSetPtr ds = AController.ExecSQLResult(
      QStringLiteral("select first 1 NAPTAR_ID, STARTDATE, RECURRENCEINFO from NAPTARAK where USER_ID = :USER_ID and "
                     "CAPTION = :CAPTION order by NAPTAR_ID"),
      {QStringLiteral("USER_ID"), QStringLiteral("CAPTION")}, {Variant(AUserID), Variant(Caption())});
  ds->First();
  if (ds->IsEmpty())
    return r;
  r.NaptarID = ds->FieldByName(QStringLiteral("NAPTAR_ID")).AsInteger();
  const zef::TzefField &start = ds->FieldByName(QStringLiteral("STARTDATE"));
  r.Start = start.IsNull() ? QDate() : start.AsDateTime().ToQDate();
  // A recurrence text that can't be parsed leaves Every at 7, while the key and the start are
  // still returned.
  if (const auto rec = TCalendarRecurrence::Parse(ds->FieldByName(QStringLiteral("RECURRENCEINFO")).AsString()))
    r.Every = rec->Every;
  return r;
}

int TOPGReminder::Create(zef::TzefDatabaseController &AController, int AUserID, const QDate &AStart, int AEvery,
                         const QDate &AToday)
{
  // Tested before a key is drawn, so a refused call writes nothing. A start equal to AToday
  // passes, as do 3 and 10; 2 and 11 raise.
  if (!AStart.isValid() || AStart < AToday || AEvery < 3 || AEvery > 10)
    ZEF_RAISE(EORVENAException, QStringLiteral("Személyes emlékeztető paraméterei nem megfelelő!"));
  TCalendarRecurrence rec;
  rec.Kind = TCalendarRecurrenceKind::Daily;
  rec.Every = AEvery;
  const int id = int(AController.GetNextGeneratorValue(QStringLiteral("GEN_NAPTAR_ID")));
  // A day's event from the start, its reminder at the start (0 minutes before), the
  // label colour of the posting's reminders.
  AController.ExecSQL(
      QStringLiteral("insert into NAPTARAK (NAPTAR_ID, USER_ID, CAPTION, STARTDATE, FINISH, STATE, LABELCOLOR, "
                     "RECURRENCEINFO, REMINDERMINUTESBEFORESTART, EVENTTYPE, REMINDERDATE) values (:NAPTAR_ID, :USER_ID, "
                     ":CAPTION, :STARTDATE, :FINISH, 0, :LABELCOLOR, :RECURRENCEINFO, 0, 1, :REMINDERDATE)"),
      {QStringLiteral("NAPTAR_ID"), QStringLiteral("USER_ID"), QStringLiteral("CAPTION"), QStringLiteral("STARTDATE"),
       QStringLiteral("FINISH"), QStringLiteral("LABELCOLOR"), QStringLiteral("RECURRENCEINFO"),
       QStringLiteral("REMINDERDATE")},
      {Variant(id), Variant(AUserID), Variant(Caption()), stamp(AStart), stamp(AStart.addDays(1)), Variant(0x8496FC),
       Variant(rec.ToText()), stamp(AStart)});
  return id;
}

void TOPGReminder::Delete(zef::TzefDatabaseController &AController, int ANaptarID)
{
  // The caption condition protects other events: the key of a different calendar entry deletes no
  // row.
  AController.ExecSQL(QStringLiteral("delete from NAPTARAK where NAPTAR_ID = :NAPTAR_ID and CAPTION = :CAPTION"),
                      {QStringLiteral("NAPTAR_ID"), QStringLiteral("CAPTION")}, {Variant(ANaptarID), Variant(Caption())});
}
