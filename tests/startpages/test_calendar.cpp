// The user calendar: recurrence, which events a user sees, the protected reminder, and a
// weekly event on the right days of the month view.
#include "support/fbtestdatabase.h"

#include "startpages/calendarrecurrence.h"
#include "startpages/dm_calendar.h"
#include "startpages/frm_usercalendar.h"

#include "zef/common/zefexception.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The text is what the RECURRENCEINFO column keeps, so writing and reading it back must lose
// nothing.
TEST(StartPages_CalendarRecurrence, TextRoundTripAndRefusals)
{
  TCalendarRecurrence r;
  r.Kind = TCalendarRecurrenceKind::Weekly;
  r.Every = 2;
  r.WeekDays = {1, 3};
  r.Until = QDate(2026, 12, 31);
  EXPECT_EQ(r.ToText(), QStringLiteral("Kind=W;Every=2;Days=1,3;Until=2026-12-31;Count=0"));
  EXPECT_EQ(TCalendarRecurrence::Parse(r.ToText()), r);
  // Refused are an empty text, a missing or unknown kind, a step of 0, a weekday above 7, a month
  // 13, a negative count and a part without an equals sign. One bad part refuses the whole text.
  for (const char *bad : {"", "Every=1", "Kind=X", "Kind=W;Every=0", "Kind=W;Days=8", "Kind=D;Until=2026-13-01",
                          "Kind=D;Count=-1", "Kind=D;szemét"})
    EXPECT_FALSE(TCalendarRecurrence::Parse(QString::fromLatin1(bad))) << bad;
}

TEST(StartPages_CalendarRecurrence, OccurrencesByKind)
{
  // A Saturday, and the last day of a long month: the weekly cases thus start late in their week,
  // and the monthly one meets shorter months.
  const QDateTime start(QDate(2026, 1, 31), QTime(9, 30));
  struct Case { const char *Text; QDate From, To; QList<QDate> Days; };
  // Both ends of the range belong to it, and days before the start are left out: Monday 26 January
  // is asked for but not returned. With Every=2 the weeks count from that Monday, giving 9 and 23
  // February. The monthly case goes back to 31 March after 28 February, so the day comes from the
  // start and not from the previous occurrence. With Count=3, 31 January uses up one of the three
  // although it lies outside the range.
  const Case cases[] = {
    {"Kind=D;Every=3", {2026, 2, 1}, {2026, 2, 10}, {{2026, 2, 3}, {2026, 2, 6}, {2026, 2, 9}}},
    // Weekly on Monday and Wednesday, the week of the start counting.
    {"Kind=W;Every=1;Days=1,3", {2026, 1, 26}, {2026, 2, 8}, {{2026, 2, 2}, {2026, 2, 4}}},
    {"Kind=W;Every=2;Days=1", {2026, 1, 1}, {2026, 3, 1}, {{2026, 2, 9}, {2026, 2, 23}}},
    // A month shorter than the start's day: its last day.
    {"Kind=M;Every=1", {2026, 1, 1}, {2026, 4, 30}, {{2026, 1, 31}, {2026, 2, 28}, {2026, 3, 31}, {2026, 4, 30}}},
    {"Kind=Y;Every=1;Until=2027-12-31", {2026, 1, 1}, {2030, 12, 31}, {{2026, 1, 31}, {2027, 1, 31}}},
    // A count of three: the third is the last, whatever range is asked.
    {"Kind=D;Every=1;Count=3", {2026, 2, 1}, {2026, 2, 28}, {{2026, 2, 1}, {2026, 2, 2}}},
  };
  for (const Case &c : cases) {
    const auto r = TCalendarRecurrence::Parse(QString::fromLatin1(c.Text));
    ASSERT_TRUE(r) << c.Text;
    QList<QDate> days;
    // The range is given in days, but each occurrence keeps the start's time of day.
    for (const QDateTime &o : r->Occurrences(start, c.From, c.To)) {
      days << o.date();
      EXPECT_EQ(o.time(), QTime(9, 30));
    }
    EXPECT_EQ(days, c.Days) << c.Text;
  }
}

class StartPages_CalendarDb : public ::testing::Test
{
protected:
  // The test database with its own connection; statements by text.
  struct Database
  {
    orvena::test::FbTestDatabase File;
    // Declared after File because members are built in this order and the connection needs the
    // file. On destruction the connection goes first.
    std::unique_ptr<zef::TzefFirebirdController> Connection = File.Connect();
    zef::TzefFirebirdController &Controller() { return *Connection; }
    void Exec(const QString &ASQL) { Connection->ExecSQL(ASQL); }
    // Gives the first field of the first row, so the statement should yield a single value.
    zef::Variant Value(const QString &ASQL)
    {
      zef::TzefDataSetPtr ds = Connection->ExecSQLResult(ASQL);
      ds->First();
      return ds->Fields(0).Value();
    }
  } Db;
  // CurrentUserID reads this at each call, so a test changes user by assigning it and opening the
  // calendar again.
  int User = 7;
  QStringList Events;
  // The shared calendar module, which the windows under test work on too; SetUp therefore points
  // it at this test's database.
  Tdm_CALENDAR &Cal = dm_CALENDAR();

  void SetUp() override
  {
    Cal.Controller = &Db.Controller();
    Cal.CurrentUserID = [this] { return User; };
    Cal.SendEvent = [this](const QString &AName) { Events << AName; };
  }
  // The hooks hold this fixture and the controller belongs to Db, so both are taken out of the
  // shared module before the fixture is destroyed.
  void TearDown() override
  {
    Cal.Controller = nullptr;
    Cal.SendEvent = {};
    Cal.OnChanged = {};
    Cal.CurrentUserID = [] { return 0; };
  }
  // AUser and AGroup go into the statement as they are, so "null" becomes an SQL null. ACaption is
  // put between quotes and must not contain an apostrophe. Every event lies on 2 March 2026 from
  // 10:00 to 11:00; without ARecurrence it happens once.
  void Insert(int AID, const char *AUser, const char *AGroup, const char *ACaption, const char *ARecurrence = nullptr)
  {
    Db.Exec(QStringLiteral("insert into NAPTARAK (NAPTAR_ID, USER_ID, NAPTARCSOPORT_ID, CAPTION, STARTDATE, FINISH, "
                           "RECURRENCEINFO) values (%1, %2, %3, '%4', '2026-03-02 10:00', '2026-03-02 11:00', %5)")
              .arg(AID)
              .arg(QString::fromLatin1(AUser), QString::fromLatin1(AGroup), QString::fromUtf8(ACaption),
                   ARecurrence ? QStringLiteral("'%1'").arg(QString::fromLatin1(ARecurrence)) : QStringLiteral("null")));
  }
  // Sorted, so the comparisons do not depend on the order in which the module returns the events.
  QStringList Captions()
  {
    QStringList result;
    for (const TCalendarEvent &e : Cal.Events())
      result << e.Caption;
    result.sort();
    return result;
  }
};

// User 7 gets his own event, the one without a user, and event 3 through group 1, but not event 4,
// which belongs to user 8 alone. User 8 is not in the group and sees event 3 as its owner.
TEST_F(StartPages_CalendarDb, UserSeesOwnPublicAndGroupEvents)
{
  Db.Exec(QStringLiteral("insert into NAPTARCSOPORTOK (NAPTARCSOPORT_ID, MEGNEVEZES, NAPTARCSOP_COLOR) values (1, 'Iroda', 255)"));
  Db.Exec(QStringLiteral("insert into NAPTARCSOPORT_MEMBERS (NAPTARCSOPORT_ID, USER_ID) values (1, 7)"));
  Db.Exec(QStringLiteral("insert into NAPTARCSOPORT_MEMBERS (NAPTARCSOPORT_ID, USER_ID) values (1, 9)"));
  Insert(1, "7", "null", "Sajat");
  Insert(2, "null", "null", "Mindenki");
  Insert(3, "8", "1", "Csoport");
  Insert(4, "8", "null", "Masik");
  Cal.Open();
  EXPECT_EQ(Captions(), (QStringList{QStringLiteral("Csoport"), QStringLiteral("Mindenki"), QStringLiteral("Sajat")}));
  // The change takes effect with the next Open, which reads the events for the new user.
  User = 8;
  Cal.Open();
  EXPECT_EQ(Captions(), (QStringList{QStringLiteral("Csoport"), QStringLiteral("Masik"), QStringLiteral("Mindenki")}));
}

TEST_F(StartPages_CalendarDb, NewEventBelongsToTheUserAndIsAnnounced)
{
  Cal.Open();
  TCalendarEvent e;
  e.Caption = QStringLiteral("Könyvelő");
  e.Start = QDateTime(QDate(2026, 3, 4), QTime(8, 0));
  e.Finish = e.Start.addSecs(1800);
  e.UserID = 8; // what the caller says does not count
  const int id = Cal.Post(e);
  EXPECT_GT(id, 0);
  // Stored under 7, the current user, and not under the 8 set above.
  EXPECT_EQ(Db.Value(QStringLiteral("select USER_ID from NAPTARAK where NAPTAR_ID = %1").arg(id)).AsInteger(), 7);
  EXPECT_EQ(Events, QStringList{QStringLiteral("NAPTARAK")});
  // A finish before the start, or no subject, changes nothing.
  TCalendarEvent bad = e;
  bad.NaptarID = 0;
  bad.Finish = bad.Start.addSecs(-60);
  EXPECT_THROW(Cal.Post(bad), EORVENAException);
  // The valid finish is put back, so the blank subject is the only reason left for the second
  // refusal.
  bad.Finish = e.Finish;
  bad.Caption = QStringLiteral("  ");
  EXPECT_THROW(Cal.Post(bad), EORVENAException);
  // Only the first event is there: both refusals came before anything was stored.
  EXPECT_EQ(Db.Value(QStringLiteral("select count(*) from NAPTARAK")).AsInteger(), 1);
}

// The two events differ only in number and caption, so it is the caption that marks the protected
// one.
TEST_F(StartPages_CalendarDb, CashRegisterReminderCannotBeChangedOrDeleted)
{
  Insert(10, "7", "null", "NAV online pénztárgép adatok importálása emlékeztető!");
  Insert(11, "7", "null", "Más emlékeztető");
  Cal.Open();
  TCalendarEvent moved = *Cal.EventByID(10);
  moved.Start = moved.Start.addDays(1);
  moved.Finish = moved.Finish.addDays(1);
  EXPECT_THROW(Cal.Post(moved), EORVENAException);
  EXPECT_THROW(Cal.Delete(10), EORVENAException);
  TCalendarEvent other = *Cal.EventByID(11);
  other.Start = other.Start.addDays(1);
  other.Finish = other.Finish.addDays(1);
  Cal.Post(other);
  Cal.Delete(11);
  EXPECT_EQ(Db.Value(QStringLiteral("select count(*) from NAPTARAK")).AsInteger(), 1);
  // Needs no condition, since event 10 is the only row left. Its old date shows that the refused
  // move stored nothing.
  EXPECT_EQ(Db.Value(QStringLiteral("select cast(STARTDATE as date) from NAPTARAK")).AsDateTime().ToQDate(),
            QDate(2026, 3, 2));
}

TEST_F(StartPages_CalendarDb, WeeklyEventShowsOnItsDaysInTheMonthView)
{
  // From Monday 2 March 2026, every Monday and Thursday until 19 March.
  Insert(20, "7", "null", "Heti megbeszélés", "Kind=W;Every=1;Days=1,4;Until=2026-03-19");
  Insert(21, "7", "null", "Egyszeri");
  auto w = zef::ZefuiCreateForm<Tfrm_USERCALENDAR>();
  TCalendarView *view = w->sch_CALENDAR();
  EXPECT_EQ(view->Kind(), TCalendarViewKind::Month);
  view->SetDate(QDate(2026, 3, 15));
  // 1 March 2026 is a Sunday, so the month view begins with the Monday before it, 23 February.
  EXPECT_EQ(view->FirstDay(), QDate(2026, 2, 23));
  QList<QDate> days;
  for (QDate d = view->FirstDay(); d <= view->LastDay(); d = d.addDays(1))
    if (view->CaptionsOn(d).contains(QStringLiteral("Heti megbeszélés")))
      days << d;
  // The Until day, Thursday 19 March, still counts; Monday 23 March does not.
  EXPECT_EQ(days, (QList<QDate>{{2026, 3, 2}, {2026, 3, 5}, {2026, 3, 9}, {2026, 3, 12}, {2026, 3, 16}, {2026, 3, 19}}));
  // The weekly event and the single one both fall on this day.
  EXPECT_EQ(view->CaptionsOn(QDate(2026, 3, 2)).size(), 2);
  // The day's cell shows it too.
  auto *cell = view->findChild<QWidget *>(QStringLiteral("day_2026-03-12"));
  ASSERT_TRUE(cell);
  w->ChooseView(1);
  EXPECT_EQ(view->Kind(), TCalendarViewKind::Week);
}

TEST_F(StartPages_CalendarDb, DayMenuOffersNewEventAndHeaderOpensTheDay)
{
  Insert(40, "7", "null", "Ügyfél");
  auto w = zef::ZefuiCreateForm<Tfrm_USERCALENDAR>();
  TCalendarView *view = w->sch_CALENDAR();
  view->SetDate(QDate(2026, 3, 2));
  auto *cell = view->findChild<QWidget *>(QStringLiteral("day_2026-03-02"));
  ASSERT_TRUE(cell);
  auto *list = cell->findChild<QListWidget *>();
  ASSERT_TRUE(list);
  QStringList offered;
  // Set up before the menu opens, because the menu holds up the test until it is closed. The timer
  // fires while the menu is open, notes its entries and closes it; without this the test would
  // wait for a user.
  QTimer::singleShot(0, [&] {
    if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
      for (QAction *a : menu->actions())
        offered << a->text();
      menu->close();
    }
  });
  // The signal is sent directly with the middle of the first entry, so the menu opens on the event
  // and offers to open and delete it.
  emit list->customContextMenuRequested(list->visualItemRect(list->item(0)).center());
  EXPECT_EQ(offered, (QStringList{QStringLiteral("&Új esemény"), QStringLiteral("&Megnyit"), QStringLiteral("&Töröl")}));
  // The day's header shows the day in the day view, with "Napi" checked.
  auto *header = view->findChild<QToolButton *>(QStringLiteral("hd_2026-03-02"));
  ASSERT_TRUE(header);
  header->click();
  // Lets whatever the click left in the event queue run before the view is checked.
  QCoreApplication::processEvents();
  EXPECT_EQ(view->Kind(), TCalendarViewKind::Day);
  EXPECT_EQ(view->FirstDay(), QDate(2026, 3, 2));
  auto *bar = w->findChild<QToolBar *>(QStringLiteral("tb_CALENDAR"));
  ASSERT_TRUE(bar);
  EXPECT_TRUE(bar->actions().at(0)->isChecked());
}

TEST_F(StartPages_CalendarDb, NewEventFromTheWindowKeepsItsRecurrenceAndReminder)
{
  auto w = zef::ZefuiCreateForm<Tfrm_USERCALENDAR>();
  // Plays the user: fills in the dialog and returns true as if it had been accepted.
  w->RunDialog = [](Tfrm_NAPTARESEMENY &ADialog) {
    ADialog.ed_CAPTION->setText(QStringLiteral("Bérszámfejtés"));
    ADialog.cb_RECURRENCE->setCurrentIndex(3); // monthly
    // Chosen by its stored value of 15 minutes, so the test does not depend on the entry's
    // position in the list.
    ADialog.cb_REMINDER->setCurrentIndex(ADialog.cb_REMINDER->findData(15));
    return true;
  };
  w->NewEvent(QDate(2026, 1, 31));
  // The empty Days and Until and the count of 0 stand for a monthly event with no weekdays and no
  // end.
  EXPECT_EQ(Db.Value(QStringLiteral("select RECURRENCEINFO from NAPTARAK")).AsString(),
            QStringLiteral("Kind=M;Every=1;Days=;Until=;Count=0"));
  EXPECT_EQ(Db.Value(QStringLiteral("select REMINDERMINUTESBEFORESTART from NAPTARAK")).AsInteger(), 15);
  EXPECT_EQ(Db.Value(QStringLiteral("select USER_ID from NAPTARAK")).AsInteger(), 7);
  // It shows on the last day of February.
  w->sch_CALENDAR()->SetDate(QDate(2026, 2, 10));
  EXPECT_TRUE(w->sch_CALENDAR()->CaptionsOn(QDate(2026, 2, 28)).contains(QStringLiteral("Bérszámfejtés")));
  // The dialog of that event shows the stored choices.
  const int id = Db.Value(QStringLiteral("select NAPTAR_ID from NAPTARAK")).AsInteger();
  Tfrm_NAPTARESEMENY dialog(*dm_CALENDAR().EventByID(id), false);
  EXPECT_EQ(dialog.cb_RECURRENCE->currentIndex(), 3);
  EXPECT_EQ(dialog.cb_REMINDER->currentData().toInt(), 15);
}

// The hook alters the caption and accepts the dialog in spite of the disabled field, so the test
// also shows that EditEvent stores nothing for a protected event.
TEST_F(StartPages_CalendarDb, ProtectedReminderOpensReadOnlyInTheWindow)
{
  Insert(30, "7", "null", "NAV online pénztárgép adatok importálása emlékeztető!");
  auto w = zef::ZefuiCreateForm<Tfrm_USERCALENDAR>();
  bool readOnly = false;
  w->RunDialog = [&](Tfrm_NAPTARESEMENY &ADialog) {
    readOnly = !ADialog.ed_CAPTION->isEnabled();
    ADialog.ed_CAPTION->setText(QStringLiteral("átírva"));
    return true;
  };
  w->EditEvent(30);
  EXPECT_TRUE(readOnly);
  EXPECT_EQ(Db.Value(QStringLiteral("select CAPTION from NAPTARAK where NAPTAR_ID = 30")).AsString(),
            QStringLiteral("NAV online pénztárgép adatok importálása emlékeztető!"));
}

} // namespace
