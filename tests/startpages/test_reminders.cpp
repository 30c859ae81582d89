// The calendar's reminders: the due-time text, which reminders fall due at the clock,
// dismissing and snoozing written into the event row, the reminders window's commands
// and the protected cash-register reminder.
#include "support/fbtestdatabase.h"

#include "startpages/dm_calendar.h"
#include "startpages/frm_reminders.h"
#include "startpages/frm_usercalendar.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Follows a reminder from the wording of its due time to the event row and the window. The
// database cases run the calendar's data module on a clock, Now, that moves when a case sets it,
// so due times are exact. Post stores the reminder time, DueReminders returns those that have been
// reached, and dismissing or snoozing rewrites the same field, which the cases read back with a
// query of their own. TCalendarReminderWatch joins data and window: Check lists what is due, and
// the window's buttons change the rows.
TEST(StartPages_ReminderTexts, DueTimeByDistanceFromTheStart)
{
  const QDateTime now(QDate(2026, 3, 2), QTime(10, 0));
  struct Case { qint64 Minutes; const char *Text; };
  // Negative minutes mean that the start has passed. The count is cut, not rounded: 90 minutes
  // overdue is one hour, 15 days are two weeks.
  const Case cases[] = {
    {0, "Now"},
    {-5, "5 perce lejárt"},
    {-59, "59 perce lejárt"},
    {-90, "1 órája lejárt"},
    {-3 * 24 * 60, "3 napja lejárt"},
    {-15 * 24 * 60, "2 hete lejárt"},
    {15, "15 perc múlva"},
    {120, "2 óra múlva"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Tfrm_REMINDERS::DueText(now.addSecs(c.Minutes * 60), now), QString::fromUtf8(c.Text)) << c.Minutes;
}

class StartPages_RemindersDb : public ::testing::Test
{
protected:
  orvena::test::FbTestDatabase File;
  // Members are built in the order of declaration and destroyed in reverse, so File must stay
  // above Connection: the database exists before the connection and outlasts it.
  std::unique_ptr<zef::TzefFirebirdController> Connection = File.Connect();
  Tdm_CALENDAR &Cal = dm_CALENDAR();
  QDateTime Now{QDate(2026, 3, 2), QTime(9, 50)};

  void SetUp() override
  {
    // The connection, the user and the clock are in place before Open is called at the end.
    Cal.Controller = Connection.get();
    Cal.CurrentUserID = [] { return 7; };
    Cal.SendEvent = [](const QString &) {};
    Cal.Now = [this] { return Now; };
    Cal.Open();
  }
  void TearDown() override
  {
    // The data module is reached through a global function and outlives the fixture. Its
    // connection and the clock that reads Now must be taken back before they are destroyed.
    Cal.Controller = nullptr;
    Cal.SendEvent = {};
    Cal.OnChanged = {};
    Cal.CurrentUserID = [] { return 0; };
    Cal.Now = [] { return QDateTime::currentDateTime(); };
  }
  // ALead is in minutes, and -1 means no reminder. The event lasts an hour, and the key of the new
  // row is returned.
  int Add(const QString &ACaption, const QDateTime &AStart, int ALead, const QString &ARecurrence = QString())
  {
    TCalendarEvent e;
    e.Caption = ACaption;
    e.Start = AStart;
    e.Finish = AStart.addSecs(3600);
    e.ReminderMinutesBeforeStart = ALead;
    e.RecurrenceInfo = ARecurrence;
    return Cal.Post(e);
  }
  // Reads the table directly, so a case sees what was really written. An invalid date stands for a
  // Null field, that is, nothing pending.
  QDateTime StoredReminder(int AID)
  {
    zef::TzefDataSetPtr ds = Connection->ExecSQLResult(
      QStringLiteral("select REMINDERDATE from NAPTARAK where NAPTAR_ID = :ID"), {QStringLiteral("ID")}, {AID});
    ds->First();
    zef::TzefField &f = ds->FieldByName(QStringLiteral("REMINDERDATE"));
    return f.IsNull() ? QDateTime() : f.AsDateTime().ToQDateTime();
  }
  QStringList Rows(const Tfrm_REMINDERS &AWindow)
  {
    QStringList rows;
    for (int i = 0; i < AWindow.lv_REMINDERS->topLevelItemCount(); ++i)
      rows << AWindow.lv_REMINDERS->topLevelItem(i)->text(0) + u'|' + AWindow.lv_REMINDERS->topLevelItem(i)->text(1);
    return rows;
  }
};

TEST_F(StartPages_RemindersDb, SavingArmsTheReminderAndOnlyTimeChangesRearmIt)
{
  const QDateTime start(QDate(2026, 3, 2), QTime(10, 0));
  const int id = Add(QStringLiteral("Megbeszélés"), start, 15);
  EXPECT_EQ(StoredReminder(id), start.addSecs(-15 * 60));
  // The reminder is set for 09:45, so it is due at 09:50 but not yet at 09:44.
  ASSERT_EQ(Cal.DueReminders(Now).size(), 1);
  EXPECT_TRUE(Cal.DueReminders(start.addSecs(-16 * 60)).isEmpty());

  Cal.DismissReminder(id);
  EXPECT_FALSE(StoredReminder(id).isValid());
  // Changing the place keeps it dismissed; moving the start arms it again.
  TCalendarEvent e = *Cal.EventByID(id);
  e.Location = QStringLiteral("Tárgyaló");
  Cal.Post(e);
  EXPECT_FALSE(StoredReminder(id).isValid());
  e.Start = start.addSecs(3600);
  e.Finish = e.Start.addSecs(3600);
  Cal.Post(e);
  // The start is now 11:00, so the reminder is armed for 10:45.
  EXPECT_EQ(StoredReminder(id), start.addSecs(3600 - 15 * 60));
  // No reminder: nothing pending.
  e.ReminderMinutesBeforeStart = -1;
  Cal.Post(e);
  EXPECT_FALSE(StoredReminder(id).isValid());
}

TEST_F(StartPages_RemindersDb, RecurringReminderMovesToTheNextOccurrence)
{
  // Daily at 10:00 from 1 March; at 09:50 on 2 March the occurrence of that day is due.
  const int id = Add(QStringLiteral("Napi egyeztetés"), QDateTime(QDate(2026, 3, 1), QTime(10, 0)), 10,
                     QStringLiteral("Kind=D;Every=1"));
  // The occurrence of 1 March is already over when the event is saved, so it is skipped and the
  // next one sets the time.
  EXPECT_EQ(StoredReminder(id), QDateTime(QDate(2026, 3, 2), QTime(9, 50)));
  // The stored time equals Now, so a reminder counts as due at that very moment and not just after
  // it.
  const QList<TCalendarReminder> due = Cal.DueReminders(Now);
  ASSERT_EQ(due.size(), 1);
  EXPECT_EQ(due[0].Start, QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
  // For a recurring event dismissing does not clear the field; it moves on to the next day's
  // occurrence.
  Cal.DismissReminder(id);
  EXPECT_EQ(StoredReminder(id), QDateTime(QDate(2026, 3, 3), QTime(9, 50)));
  // Snoozed for ten minutes, the reminder still belongs to the day's occurrence.
  Now = QDateTime(QDate(2026, 3, 3), QTime(9, 55));
  // The snooze runs to 10:05, five minutes after the start. The reminder must still name 3 March
  // and not pass on to 4 March.
  Cal.SnoozeReminder(id, Now.addSecs(600));
  Now = Now.addSecs(600);
  ASSERT_EQ(Cal.DueReminders(Now).size(), 1);
  EXPECT_EQ(Cal.DueReminders(Now)[0].Start, QDateTime(QDate(2026, 3, 3), QTime(10, 0)));
}

TEST_F(StartPages_RemindersDb, WindowListsDueRemindersAndItsCommandsWriteTheRows)
{
  // At 09:50 this one has been due since 09:30 and the next since 09:35, while the third waits
  // until 09:45 the following day and stays out of the list.
  const int a = Add(QStringLiteral("Ügyfél hívása"), QDateTime(QDate(2026, 3, 2), QTime(9, 45)), 15);
  const int b = Add(QStringLiteral("Bevallás"), QDateTime(QDate(2026, 3, 2), QTime(10, 5)), 30);
  Add(QStringLiteral("Holnapi"), QDateTime(QDate(2026, 3, 3), QTime(10, 0)), 15);
  TCalendarReminderWatch reminders;
  TCalendarReminderWatch *watch = &reminders;
  EXPECT_TRUE(watch->Timer().isActive());
  EXPECT_EQ(watch->Timer().interval(), TCalendarReminderWatch::IntervalMs);
  // Check shows a window, and Qt widgets may be used in the application's main thread only, so the
  // timer has to live there.
  EXPECT_EQ(watch->Timer().thread(), QApplication::instance()->thread());

  // Called by hand, so the case need not wait for the timer.
  watch->Check();
  Tfrm_REMINDERS *w = watch->Window();
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), QStringLiteral("2 Emlékeztető"));
  EXPECT_EQ(Rows(*w), (QStringList{QStringLiteral("Ügyfél hívása|5 perce lejárt"), QStringLiteral("Bevallás|15 perc múlva")}));
  EXPECT_EQ(w->btn_DISMISS->text(), QStringLiteral("&Elvet"));
  EXPECT_EQ(w->btn_DISMISSALL->text(), QStringLiteral("&Mindet elveti"));
  EXPECT_EQ(w->btn_OPENITEM->text(), QStringLiteral("&Megnyit"));
  EXPECT_EQ(w->btn_SNOOZE->text(), QStringLiteral("&Szundi"));
  // The first is selected; its start is in the header.
  EXPECT_EQ(w->SelectedIDs(), QList<int>{a});
  EXPECT_EQ(w->lbl_SUBJECT->text(), QStringLiteral("Ügyfél hívása"));
  EXPECT_EQ(w->lbl_START->text(), QStringLiteral("Kezdés: 2026.03.02. 09:45"));
  // Its occurrence has started: no snooze "before start"; five minutes is the choice.
  EXPECT_EQ(w->cb_SNOOZE->findText(QStringLiteral("5 perc kezdésig")), -1);
  EXPECT_EQ(w->cb_SNOOZE->currentText(), QStringLiteral("5 perc"));

  w->cb_SNOOZE->setCurrentIndex(w->cb_SNOOZE->findText(QStringLiteral("10 perc")));
  w->btn_SNOOZE->click();
  // 09:50 plus ten minutes is 10:00. The snoozed row leaves the list and the title's count falls
  // at once.
  EXPECT_EQ(StoredReminder(a), Now.addSecs(600));
  EXPECT_EQ(Rows(*w), QStringList{QStringLiteral("Bevallás|15 perc múlva")});
  EXPECT_EQ(w->windowTitle(), QStringLiteral("1 Emlékeztető"));
  // The other starts later: snoozing until five minutes before its start is offered.
  w->cb_SNOOZE->setCurrentIndex(w->cb_SNOOZE->findText(QStringLiteral("5 perc kezdésig")));
  w->btn_SNOOZE->click();
  // Five minutes before the 10:05 start is 10:00. With its last row gone the window hides itself.
  EXPECT_EQ(StoredReminder(b), QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
  EXPECT_FALSE(w->isVisible());

  // Ten minutes on both fall due again; dismiss all clears both rows.
  Now = Now.addSecs(600);
  watch->Check();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->Reminders().size(), 2);
  w->btn_DISMISSALL->click();
  EXPECT_FALSE(StoredReminder(a).isValid());
  EXPECT_FALSE(StoredReminder(b).isValid());
  EXPECT_FALSE(w->isVisible());
}

TEST_F(StartPages_RemindersDb, ProtectedReminderIsDismissedButOpensReadOnly)
{
  // The row is written by SQL, past the data module, with the caption that ProtectedCaption()
  // returns. Its reminder has been due since 09:00.
  Connection->ExecSQL(QStringLiteral(
    "insert into NAPTARAK (NAPTAR_ID, USER_ID, CAPTION, STARTDATE, FINISH, REMINDERDATE, REMINDERMINUTESBEFORESTART) "
    "values (50, 7, 'NAV online pénztárgép adatok importálása emlékeztető!', '2026-03-02 09:00', '2026-03-02 09:30', "
    "'2026-03-02 09:00', 0)"));
  // The calendar window need not be open; "open item" shows the event read-only.
  Cal.Open();
  TCalendarReminderWatch reminders;
  bool readOnly = false;
  int opened = 0;
  // This hook stands in for running the dialog, which would wait for a user. It counts the call
  // and takes a disabled caption field as the sign of read-only.
  reminders.RunDialog = [&](Tfrm_NAPTARESEMENY &ADialog) {
    ++opened;
    readOnly = !ADialog.ed_CAPTION->isEnabled();
    return true;
  };
  reminders.Check();
  Tfrm_REMINDERS *w = reminders.Window();
  ASSERT_TRUE(w);
  EXPECT_EQ(Rows(*w), QStringList{QStringLiteral("NAV online pénztárgép adatok importálása emlékeztető!|50 perce lejárt")});
  w->btn_OPENITEM->click();
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(readOnly);
  EXPECT_EQ(Cal.EventByID(50)->Caption, Tdm_CALENDAR::ProtectedCaption());
  w->btn_DISMISS->click();
  // Protection covers the event, not its reminder: dismissing clears REMINDERDATE as for other
  // events.
  EXPECT_FALSE(StoredReminder(50).isValid());
  EXPECT_FALSE(w->isVisible());
  // The event itself is untouched and still may not be deleted.
  EXPECT_EQ(Cal.EventByID(50)->Start, QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
  EXPECT_THROW(Cal.Delete(50), EORVENAException);
}

} // namespace
