/*
 * Links a timer-driven check of the calendar to a dialog that holds only a snapshot of what is
 * due. Check reads the due reminders and passes them with the current time to SetReminders, which
 * refills the tree; SelectionChanged then derives labels, buttons and snooze choices from the
 * selection. Dismissing and snoozing write to the calendar data module and end in Written, whose
 * OnChanged callback leads back into Check, so the dialog never edits its own list. The reminder
 * ID stored in the tree rows ties selection, snapshot and calendar together.
 */
#include "frm_reminders.h"

#include "frm_usercalendar.h"

#include "zef/ui/zefschedulertexts.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString T(const char *AEnglish) { return zef::SchedulerText(AEnglish); }
// A button's or column's text without the accelerator's ampersand where none is wanted.
QString Plain(const char *AEnglish) { return T(AEnglish).remove(u'&'); }

// Column 0 of a row carries the NaptarID under this role; SelectedIDs reads it back, so both sides
// must use the same column and role.
constexpr int IdRole = Qt::UserRole + 1;

} // namespace

QString Tfrm_REMINDERS::DueText(const QDateTime &AStart, const QDateTime &ANow)
{
  using zef::TzefDueTimeKind;
  using zef::TzefDueTimeUnit;
  // Integer division cuts toward zero, so anything less than a full minute before or after the
  // start counts as now.
  const qint64 minutes = ANow.secsTo(AStart) / 60; // positive: not yet started
  if (minutes == 0)
    return zef::SchedulerDueTimeText(TzefDueTimeKind::dtkNow, TzefDueTimeUnit::dteMinute, 0);
  const qint64 span = minutes < 0 ? -minutes : minutes;
  TzefDueTimeUnit unit = TzefDueTimeUnit::dteMinute;
  qint64 count = span;
  // The largest unit that fits wins and the rest is dropped: 90 minutes gives 1 hour, 10000
  // minutes gives 6 days, and 10080 is the first value shown as a week.
  if (span >= 7 * 24 * 60) {
    unit = TzefDueTimeUnit::dteWeek;
    count = span / (7 * 24 * 60);
  } else if (span >= 24 * 60) {
    unit = TzefDueTimeUnit::dteDay;
    count = span / (24 * 60);
  } else if (span >= 60) {
    unit = TzefDueTimeUnit::dteHour;
    count = span / 60;
  }
  return zef::SchedulerDueTimeText(minutes < 0 ? TzefDueTimeKind::dtkOverdue : TzefDueTimeKind::dtkActual, unit,
                                   int(count));
}

const QList<Tfrm_REMINDERS::TSnoozeChoice> &Tfrm_REMINDERS::SnoozeChoices()
{
  // The position in this list is what the snooze box stores as item data and what Snooze looks up
  // again. The text "5 minutes" is also searched for as the default choice, so renaming it here
  // means changing SelectionChanged too.
  static const QList<TSnoozeChoice> choices{
    {"0 hours before start", 0, true},   {"5 minutes before start", 5, true},
    {"10 minutes before start", 10, true}, {"15 minutes before start", 15, true},
    {"5 minutes", 5, false},     {"10 minutes", 10, false},   {"15 minutes", 15, false},
    {"20 minutes", 20, false},   {"30 minutes", 30, false},   {"1 hour", 60, false},
    {"2 hours", 120, false},     {"3 hours", 180, false},     {"4 hours", 240, false},
    {"5 hours", 300, false},     {"6 hours", 360, false},     {"7 hours", 420, false},
    {"8 hours", 480, false},     {"9 hours", 540, false},     {"10 hours", 600, false},
    {"11 hours", 660, false},    {"12 hours", 720, false},    {"18 hours", 1080, false},
    {"1 day", 1440, false},      {"2 days", 2880, false},     {"3 days", 4320, false},
    {"4 days", 5760, false},     {"1 week", 10080, false},    {"2 weeks", 20160, false},
  };
  return choices;
}

Tfrm_REMINDERS::Tfrm_REMINDERS(QWidget *AParent) : QDialog(AParent)
{
  setObjectName(QStringLiteral("frm_REMINDERS"));
  setModal(false);
  setWindowFlag(Qt::WindowStaysOnTopHint);
  auto *root = new QVBoxLayout(this);
  lbl_SUBJECT = new QLabel(this);
  QFont bold = lbl_SUBJECT->font();
  bold.setBold(true);
  lbl_SUBJECT->setFont(bold);
  lbl_START = new QLabel(this);
  root->addWidget(lbl_SUBJECT);
  root->addWidget(lbl_START);

  lv_REMINDERS = new QTreeWidget(this);
  lv_REMINDERS->setObjectName(QStringLiteral("lv_REMINDERS"));
  lv_REMINDERS->setColumnCount(2);
  lv_REMINDERS->setHeaderLabels({Plain("Subject"), Plain("Due in")});
  lv_REMINDERS->setRootIsDecorated(false);
  lv_REMINDERS->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lv_REMINDERS->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  lv_REMINDERS->header()->setStretchLastSection(false);
  lv_REMINDERS->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  root->addWidget(lv_REMINDERS, 1);
  connect(lv_REMINDERS, &QTreeWidget::itemSelectionChanged, this, &Tfrm_REMINDERS::SelectionChanged);
  // A double click takes the same path as the button, so it opens something only while exactly one
  // row is selected.
  connect(lv_REMINDERS, &QTreeWidget::itemDoubleClicked, this, &Tfrm_REMINDERS::OpenItem);

  auto *commands = new QHBoxLayout;
  btn_DISMISSALL = new QPushButton(T("Dismiss &All"), this);
  btn_OPENITEM = new QPushButton(T("&Open Item"), this);
  btn_DISMISS = new QPushButton(T("&Dismiss"), this);
  commands->addWidget(btn_DISMISSALL);
  commands->addStretch(1);
  commands->addWidget(btn_OPENITEM);
  commands->addWidget(btn_DISMISS);
  root->addLayout(commands);

  auto *snooze = new QHBoxLayout;
  cb_SNOOZE = new QComboBox(this);
  cb_SNOOZE->setObjectName(QStringLiteral("cb_SNOOZE"));
  btn_SNOOZE = new QPushButton(T("&Snooze"), this);
  snooze->addWidget(cb_SNOOZE, 1);
  snooze->addWidget(btn_SNOOZE);
  root->addLayout(snooze);

  connect(btn_DISMISSALL, &QPushButton::clicked, this, &Tfrm_REMINDERS::DismissAll);
  connect(btn_OPENITEM, &QPushButton::clicked, this, &Tfrm_REMINDERS::OpenItem);
  connect(btn_DISMISS, &QPushButton::clicked, this, &Tfrm_REMINDERS::Dismiss);
  connect(btn_SNOOZE, &QPushButton::clicked, this, &Tfrm_REMINDERS::Snooze);
  resize(460, 300);
}

void Tfrm_REMINDERS::SetReminders(const QList<TCalendarReminder> &AReminders, const QDateTime &ANow)
{
  // Read the selection before the tree is cleared, since it lives only in the rows; the IDs let it
  // survive a refresh.
  const QList<int> selected = SelectedIDs();
  FReminders = AReminders;
  FNow = ANow;
  setWindowTitle(AReminders.size() == 1 ? T("1 Reminder") : T("%d Reminders").replace(QStringLiteral("%d"), QString::number(AReminders.size())));
  // Without the block, clearing and selecting rows would run SelectionChanged on a half-filled
  // tree. It is called once by hand at the end instead.
  const QSignalBlocker block(lv_REMINDERS);
  lv_REMINDERS->clear();
  QTreeWidgetItem *keep = nullptr;
  for (const TCalendarReminder &r : AReminders) {
    auto *item = new QTreeWidgetItem(lv_REMINDERS, {r.Caption, DueText(r.Start, ANow)});
    item->setData(0, IdRole, r.NaptarID);
    if (selected.contains(r.NaptarID)) {
      item->setSelected(true);
      keep = keep ? keep : item;
    }
  }
  // When none of the earlier selected reminders is still due, the first row is selected so that
  // the buttons have something to act on.
  if (!keep && lv_REMINDERS->topLevelItemCount() > 0) {
    keep = lv_REMINDERS->topLevelItem(0);
    keep->setSelected(true);
  }
  // NoUpdate moves only the current row; a plain setCurrentItem would reduce a restored multiple
  // selection to this one row.
  if (keep)
    lv_REMINDERS->setCurrentItem(keep, 0, QItemSelectionModel::NoUpdate);
  SelectionChanged();
}

QList<int> Tfrm_REMINDERS::SelectedIDs() const
{
  // The IDs come in row order, not in the order in which the user clicked.
  QList<int> result;
  for (int i = 0; i < lv_REMINDERS->topLevelItemCount(); ++i)
    if (QTreeWidgetItem *item = lv_REMINDERS->topLevelItem(i); item->isSelected())
      result << item->data(0, IdRole).toInt();
  return result;
}

void Tfrm_REMINDERS::SelectionChanged()
{
  const QList<int> ids = SelectedIDs();
  const TCalendarReminder *one = nullptr;
  // The pointer refers into FReminders and is valid only until the next SetReminders replaces that
  // list.
  for (const TCalendarReminder &r : FReminders)
    if (ids.size() == 1 && r.NaptarID == ids.first())
      one = &r;
  if (one) {
    lbl_SUBJECT->setText(one->Caption);
    lbl_START->setText(T("Start time: %s").replace(QStringLiteral("%s"), one->Start.toString(QStringLiteral("yyyy.MM.dd. HH:mm"))));
  } else {
    lbl_SUBJECT->setText(ids.isEmpty() ? QString() : T("%d reminders are selected").replace(QStringLiteral("%d"), QString::number(ids.size())));
    lbl_START->clear();
  }
  btn_DISMISS->setEnabled(!ids.isEmpty());
  btn_SNOOZE->setEnabled(!ids.isEmpty());
  btn_OPENITEM->setEnabled(ids.size() == 1);
  btn_DISMISSALL->setEnabled(!FReminders.isEmpty());

  // The times before the start are offered only while every chosen occurrence is ahead.
  const int chosen = cb_SNOOZE->currentIndex() >= 0 ? cb_SNOOZE->currentData().toInt() : -1;
  // The earliest start among the selected reminders decides, because a time before the start that
  // is still ahead for it is ahead for the later ones as well.
  QDateTime earliest;
  for (const TCalendarReminder &r : FReminders)
    if (ids.contains(r.NaptarID) && (!earliest.isValid() || r.Start < earliest))
      earliest = r.Start;
  cb_SNOOZE->clear();
  const QList<TSnoozeChoice> &choices = SnoozeChoices();
  // FNow is the time of the last refresh, not the present moment. With a start at 10:12 and FNow
  // at 10:00, 10 minutes before (10:02) is offered, while 15 minutes before (9:57) is left out.
  for (int i = 0; i < choices.size(); ++i)
    if (!choices[i].BeforeStart || (earliest.isValid() && earliest.addSecs(-qint64(choices[i].Minutes) * 60) > FNow))
      cb_SNOOZE->addItem(T(choices[i].Text), i);
  // Rows shift when choices drop out, so the previous choice is found by its list index rather
  // than its row; if it is no longer offered, "5 minutes" takes its place.
  const int again = cb_SNOOZE->findData(chosen);
  const int fiveMinutes = cb_SNOOZE->findText(T("5 minutes"));
  cb_SNOOZE->setCurrentIndex(again >= 0 ? again : fiveMinutes);
}

void Tfrm_REMINDERS::Dismiss()
{
  for (int id : SelectedIDs())
    dm_CALENDAR().DismissReminder(id);
  Written();
}

void Tfrm_REMINDERS::DismissAll()
{
  // Works on a copy, so the loop does not depend on FReminders staying unchanged during the
  // calendar calls.
  const QList<TCalendarReminder> all = FReminders;
  for (const TCalendarReminder &r : all)
    dm_CALENDAR().DismissReminder(r.NaptarID);
  Written();
}

void Tfrm_REMINDERS::Snooze()
{
  const int index = cb_SNOOZE->currentData().toInt();
  const QList<int> ids = SelectedIDs();
  if (ids.isEmpty() || index < 0 || index >= SnoozeChoices().size())
    return;
  const TSnoozeChoice &choice = SnoozeChoices()[index];
  // Takes a fresh time, because the choices were filtered against the older FNow and a time before
  // the start may have passed since. If 10:02 was picked but it is now 10:03, the reminder is set
  // to 10:08.
  const QDateTime now = dm_CALENDAR().Now();
  const QList<TCalendarReminder> due = FReminders;
  for (const TCalendarReminder &r : due) {
    if (!ids.contains(r.NaptarID))
      continue;
    QDateTime when = choice.BeforeStart ? r.Start.addSecs(-qint64(choice.Minutes) * 60) : now.addSecs(qint64(choice.Minutes) * 60);
    // A time already passed would only bring the reminder straight back.
    if (when <= now)
      when = now.addSecs(5 * 60);
    dm_CALENDAR().SnoozeReminder(r.NaptarID, when);
  }
  Written();
}

void Tfrm_REMINDERS::OpenItem()
{
  const QList<int> ids = SelectedIDs();
  if (ids.size() != 1)
    return;
  if (OnOpenItem)
    OnOpenItem(ids.first());
}

// Called once after the whole batch, so several dismissed reminders cause a single refresh.
// Without a callback the list stays as it was.
void Tfrm_REMINDERS::Written()
{
  if (OnChanged)
    OnChanged();
}

TCalendarReminderWatch::TCalendarReminderWatch(QObject *AParent) : QObject(AParent)
{
  // The default blocks in a modal dialog. Its event loop keeps the timer firing, so Check can
  // refresh the reminder list while an event is open.
  RunDialog = [](Tfrm_NAPTARESEMENY &ADialog) { return ADialog.exec() == QDialog::Accepted; };
  FTimer.setInterval(IntervalMs);
  connect(&FTimer, &QTimer::timeout, this, &TCalendarReminderWatch::Check);
  // The first check comes one interval after construction; a caller that wants reminders at once
  // must call Check itself.
  FTimer.start();
}

TCalendarReminderWatch::~TCalendarReminderWatch()
{
  // Clears the shared pointer only if it refers to this watch, so destroying another one leaves
  // the registered instance in place.
  if (FInstance == this)
    FInstance = nullptr;
  // The window has no parent and its callbacks capture this watch, so it must go together with it.
  // The QPointer is null if the window is already gone, and deleting null does nothing.
  delete FWindow.data();
}

void TCalendarReminderWatch::Check()
{
  Tdm_CALENDAR &calendar = dm_CALENDAR();
  // A nested call returns here, so two passes never refill the window at the same time.
  if (FChecking)
    return;
  FChecking = true;
  const QDateTime now = calendar.Now();
  // An inactive calendar is not queried and counts as having nothing due, which hides the window.
  const QList<TCalendarReminder> due = calendar.Active() ? calendar.DueReminders(now) : QList<TCalendarReminder>();
  // The window is hidden rather than deleted because this may run inside its own button handler,
  // by way of Written and OnChanged.
  if (due.isEmpty()) {
    if (FWindow)
      FWindow->hide();
  } else {
    if (!FWindow) {
      FWindow = new Tfrm_REMINDERS;
      FWindow->OnChanged = [this] { Check(); };
      FWindow->OnOpenItem = [this](int AID) { OpenItem(AID); };
    }
    FWindow->SetReminders(due, now);
    // A window the user has closed comes back at the next check while something is still due; only
    // dismissing or snoozing keeps it away.
    FWindow->show();
  }
  FChecking = false;
}

void TCalendarReminderWatch::OpenItem(int ANaptarID)
{
  Tfrm_CUSTOMCALENDAR::EditCalendarEvent(FWindow, ANaptarID, &Tdm_CALENDAR::IsProtected, RunDialog);
}
