/*
 * Builds the calendar window and the dialog that edits one event. The view inside the window
 * reports clicks through callbacks, which lead to opening, creating or deleting an event; opening
 * and creating run the dialog, and its Event() turns the controls back into a record that goes to
 * dm_CALENDAR().Post. Changes come back through the data module's OnChanged, which redraws the
 * view and lets the reminder watch check again. Protection is decided by the virtual IsProtected,
 * so the base window and the registered user calendar share the rest of the code.
 */
#include "frm_usercalendar.h"

#include "frm_reminders.h"

#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/ui/zefschedulertexts.h"
#include "zef/ui/zefuimodules.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// The lookup gets the English text with its '&' in place, as that is the key; the marker is
// removed only from the text that comes back, because a label would otherwise carry a shortcut
// mark.
QString S(const char *AEnglish) { return zef::SchedulerText(AEnglish).remove(u'&'); }
} // namespace

// Fills the controls from AEvent and keeps a copy in FEvent, which Event() later uses as its
// starting point. The controls are filled in the read-only case too and are disabled at the very
// end, once all of them exist.
Tfrm_NAPTARESEMENY::Tfrm_NAPTARESEMENY(const TCalendarEvent &AEvent, bool AReadOnly, QWidget *AParent)
  : QDialog(AParent), FEvent(AEvent)
{
  setWindowTitle(AEvent.Caption.isEmpty() ? S("Untitled event") : AEvent.Caption);
  auto *root = new QVBoxLayout(this);
  auto *form = new QFormLayout;
  ed_CAPTION = new QLineEdit(AEvent.Caption, this);
  ed_CAPTION->setMaxLength(255);
  ed_LOCATION = new QLineEdit(AEvent.Location, this);
  ed_LOCATION->setMaxLength(255);
  ed_MESSAGE = new QLineEdit(AEvent.Message, this);
  ed_MESSAGE->setMaxLength(255);
  ed_START = new QDateTimeEdit(AEvent.Start, this);
  ed_FINISH = new QDateTimeEdit(AEvent.Finish, this);
  for (QDateTimeEdit *e : {ed_START, ed_FINISH}) {
    e->setDisplayFormat(QStringLiteral("yyyy.MM.dd. HH:mm"));
    e->setCalendarPopup(true);
  }
  form->addRow(S("&Subject:"), ed_CAPTION);
  form->addRow(S("&Location:"), ed_LOCATION);
  form->addRow(QStringLiteral("Üzenet:"), ed_MESSAGE);
  form->addRow(S("S&tart time:"), ed_START);
  form->addRow(S("&End time:"), ed_FINISH);
  cb_REMINDER = new QComboBox(this);
  cb_REMINDER->addItem(QStringLiteral("Nincs"), -1);
  // The first member is the lookup text and the second the minutes kept as item data, for example
  // 1 week = 7 * 24 * 60 = 10080. Event() reads the data and not the text, so the wording can
  // change freely.
  const std::pair<const char *, int> leads[] = {{"0 minutes", 0},  {"5 minutes", 5},  {"10 minutes", 10},
                                                {"15 minutes", 15}, {"30 minutes", 30}, {"1 hour", 60},
                                                {"2 hours", 120},   {"1 day", 1440},    {"1 week", 10080}};
  for (const auto &[text, minutes] : leads)
    cb_REMINDER->addItem(S(text), minutes);
  // Matches the stored minutes against the item data: 15 is found at index 4 and -1 at index 0,
  // while 45 is not found and gets an item of its own at the end, which is then selected. Without
  // that item, saving would replace the value by one from the list.
  const int lead = cb_REMINDER->findData(AEvent.ReminderMinutesBeforeStart);
  if (lead < 0) // a lead time another program wrote keeps its value
    cb_REMINDER->addItem(QStringLiteral("%1 perc").arg(AEvent.ReminderMinutesBeforeStart), AEvent.ReminderMinutesBeforeStart);
  cb_REMINDER->setCurrentIndex(lead < 0 ? cb_REMINDER->count() - 1 : lead);
  form->addRow(S("Reminder:"), cb_REMINDER);

  // Without a parsed rule the controls below start from no recurrence, an interval of 1, no days
  // ticked and no end date.
  const std::optional<TCalendarRecurrence> r = TCalendarRecurrence::Parse(AEvent.RecurrenceInfo);
  cb_RECURRENCE = new QComboBox(this);
  cb_RECURRENCE->addItems({QStringLiteral("Nincs"), S("&Daily"), S("&Weekly"), S("&Monthly"), S("&Yearly")});
  // Item 0 means no recurrence, so a kind sits one place after its enum value and Event()
  // subtracts the 1 again. The items must stay in the order of TCalendarRecurrenceKind.
  cb_RECURRENCE->setCurrentIndex(r ? int(r->Kind) + 1 : 0);
  form->addRow(S("Recurrence:"), cb_RECURRENCE);
  auto *every = new QWidget(this);
  auto *le = new QHBoxLayout(every);
  le->setContentsMargins(0, 0, 0, 0);
  ed_EVERY = new QSpinBox(every);
  ed_EVERY->setRange(1, 999);
  ed_EVERY->setValue(r ? r->Every : 1);
  le->addWidget(ed_EVERY);
  const QLocale hu(QLocale::Hungarian, QLocale::Hungary);
  // Qt counts the days from 1 for Monday to 7 for Sunday, and the rule's WeekDays uses the same
  // numbers. The box of day d therefore lies at index d - 1 of chk_DAYS.
  for (int d = 1; d <= 7; ++d) {
    auto *c = new QCheckBox(hu.dayName(d, QLocale::ShortFormat), every);
    c->setChecked(r && r->WeekDays.contains(d));
    chk_DAYS << c;
    le->addWidget(c);
  }
  le->addStretch(1);
  form->addRow(S("E&very"), every);
  auto *until = new QWidget(this);
  auto *lu = new QHBoxLayout(until);
  lu->setContentsMargins(0, 0, 0, 0);
  chk_UNTIL = new QCheckBox(S("End &by:"), until);
  // Without a stored end date the editor proposes one month after the start. The proposal has no
  // effect until chk_UNTIL is ticked, as Event() reads the date only then.
  ed_UNTIL = new QDateEdit(r && r->Until.isValid() ? r->Until : AEvent.Start.date().addMonths(1), until);
  ed_UNTIL->setDisplayFormat(QStringLiteral("yyyy.MM.dd."));
  ed_UNTIL->setCalendarPopup(true);
  chk_UNTIL->setChecked(r && r->Until.isValid());
  lu->addWidget(chk_UNTIL);
  lu->addWidget(ed_UNTIL);
  lu->addStretch(1);
  form->addRow(QString(), until);
  root->addLayout(form);

  auto *buttons = new QDialogButtonBox(this);
  QPushButton *ok = buttons->addButton(S("Save & Close"), QDialogButtonBox::AcceptRole);
  buttons->addButton(S("&Cancel"), QDialogButtonBox::RejectRole);
  QPushButton *del = buttons->addButton(S("Delete"), QDialogButtonBox::DestructiveRole);
  del->setVisible(AEvent.NaptarID > 0 && !AReadOnly);
  // Each button is wired once: Save through its own click, Cancel through the box's rejected
  // signal. A button with the destructive role raises neither accepted nor rejected, so Delete
  // needs its own click handler as well.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(del, &QPushButton::clicked, this, [this] {
    // The dialog ends as accepted for a deletion too, so the caller has to ask DeleteRequested()
    // before it saves Event().
    FDelete = true;
    accept();
  });
  root->addWidget(buttons);
  if (AReadOnly) {
    // The button box and its children are left out, so Cancel still closes a read-only dialog; the
    // save button is disabled separately below.
    for (QWidget *w : findChildren<QWidget *>())
      if (w != buttons && !buttons->isAncestorOf(w) && w->parentWidget())
        w->setEnabled(false);
    ok->setEnabled(false);
  }
}

// Starts from the original record, so members without a control, such as NaptarID, pass through
// unchanged. Choosing no recurrence empties the rule text whatever the interval, day and end-date
// controls show.
TCalendarEvent Tfrm_NAPTARESEMENY::Event() const
{
  TCalendarEvent e = FEvent;
  e.Caption = ed_CAPTION->text().trimmed();
  e.Location = ed_LOCATION->text().trimmed();
  e.Message = ed_MESSAGE->text().trimmed();
  e.Start = ed_START->dateTime();
  e.Finish = ed_FINISH->dateTime();
  e.ReminderMinutesBeforeStart = cb_REMINDER->currentData().toInt();
  if (cb_RECURRENCE->currentIndex() <= 0) {
    e.RecurrenceInfo.clear();
  } else {
    TCalendarRecurrence r;
    r.Kind = TCalendarRecurrenceKind(cb_RECURRENCE->currentIndex() - 1);
    r.Every = ed_EVERY->value();
    // Ticked days count for the weekly kind alone; after a switch to another kind the boxes may
    // still be ticked but are not written. Index 0 becomes day 1, Monday.
    for (int d = 0; d < chk_DAYS.size(); ++d)
      if (r.Kind == TCalendarRecurrenceKind::Weekly && chk_DAYS[d]->isChecked())
        r.WeekDays << d + 1;
    if (chk_UNTIL->isChecked())
      r.Until = ed_UNTIL->date();
    e.RecurrenceInfo = r.ToText();
  }
  return e;
}

Tfrm_CUSTOMCALENDAR::Tfrm_CUSTOMCALENDAR(QWidget *AOwner) : Tfrm_EBASECLIENT(AOwner)
{
  // Runs the dialog modally by default. EditEvent and NewEvent both go through this member, so
  // replacing it changes both.
  RunDialog = [](Tfrm_NAPTARESEMENY &ADialog) { return ADialog.exec() == QDialog::Accepted; };
  auto *root = new QVBoxLayout(this);
  tb_CALENDAR = new QToolBar(QStringLiteral("Naptár"), this);
  tb_CALENDAR->setObjectName(QStringLiteral("tb_CALENDAR"));
  FViews = new QActionGroup(this);
  // The position in this list is the view number given to ChooseView, which also casts it to
  // TCalendarViewKind. The names, the actions and the enum must keep the same order.
  const char *const names[] = {"Napi", "Heti", "Havi", "Éves"};
  for (int i = 0; i < 4; ++i) {
    QAction *a = tb_CALENDAR->addAction(QString::fromUtf8(names[i]));
    a->setCheckable(true);
    FViews->addAction(a);
    connect(a, &QAction::triggered, this, [this, i] { ChooseView(i); });
  }
  root->addWidget(tb_CALENDAR);
  FView = new TCalendarView(dm_CALENDAR(), this);
  FView->setObjectName(QStringLiteral("sch_CALENDAR"));
  root->addWidget(FView, 1);
  // The date and time passed by the view is not used; the event is found by its id alone.
  FView->OnOpenEvent = [this](int AID, const QDateTime &) { EditEvent(AID); };
  FView->OnNewEvent = [this](const QDate &ADay) { NewEvent(ADay); };
  FView->OnDeleteEvent = [this](int AID) { DeleteEvent(AID); };
  FView->IsLocked = [this](int AID) {
    const TCalendarEvent *e = dm_CALENDAR().EventByID(AID);
    return e && IsProtected(*e);
  };
  FView->OnDayViewChosen = [this] { ChooseView(0); };
  // The data module can outlive this window and keeps the callback, hence the QPointer: once the
  // view is destroyed the redraw is skipped while the reminders are still checked. There is one
  // OnChanged, so a window made later takes it over.
  dm_CALENDAR().OnChanged = [view = QPointer<TCalendarView>(FView)] {
    if (view)
      view->Refresh();
    if (TCalendarReminderWatch *watch = TCalendarReminderWatch::Instance())
      watch->Check();
  };
  // Read afresh for the user now logged in.
  if (dm_CALENDAR().Controller)
    dm_CALENDAR().Open();
  ChooseView(2);
}

// Numbers outside 0 to 3 are ignored. FChoosing turns away a nested call, which could arrive if
// SetKind led back here through OnDayViewChosen.
void Tfrm_CUSTOMCALENDAR::ChooseView(int AView)
{
  if (FChoosing || AView < 0 || AView > 3)
    return;
  FChoosing = true;
  FViews->actions().at(AView)->setChecked(true);
  FView->SetKind(TCalendarViewKind(AView));
  FChoosing = false;
}

// An unknown id does nothing, and an empty AIsProtected locks nothing. The record is looked up
// before the dialog runs, and afterwards only the id is used, since the pointer may no longer be
// good once the dialog has let other events run.
void Tfrm_CUSTOMCALENDAR::EditCalendarEvent(QWidget *AParent, int ANaptarID,
                                            const std::function<bool(const TCalendarEvent &)> &AIsProtected,
                                            const std::function<bool(Tfrm_NAPTARESEMENY &)> &ARun)
{
  const TCalendarEvent *e = dm_CALENDAR().EventByID(ANaptarID);
  if (!e)
    return;
  const bool locked = AIsProtected && AIsProtected(*e);
  Tfrm_NAPTARESEMENY dialog(*e, locked, AParent);
  // A locked event is left alone even if ARun reports acceptance, so the protection does not rest
  // on the disabled buttons alone.
  if (!ARun(dialog) || locked)
    return;
  if (dialog.DeleteRequested())
    ConfirmDelete(ANaptarID);
  else
    dm_CALENDAR().Post(dialog.Event());
}

// Looks the event up again, because it may have gone while the dialog was open; then neither the
// question nor the deletion happens. Protection is not tested here, so callers must have done
// that.
void Tfrm_CUSTOMCALENDAR::ConfirmDelete(int ANaptarID)
{
  if (const TCalendarEvent *e = dm_CALENDAR().EventByID(ANaptarID);
      e && zef::AskYesNo(QStringLiteral("Törli a(z) \"%1\" eseményt?").arg(e->Caption)))
    dm_CALENDAR().Delete(ANaptarID);
}

void Tfrm_CUSTOMCALENDAR::EditEvent(int ANaptarID)
{
  EditCalendarEvent(this, ANaptarID, [this](const TCalendarEvent &AEvent) { return IsProtected(AEvent); }, RunDialog);
}

void Tfrm_CUSTOMCALENDAR::DeleteEvent(int ANaptarID)
{
  const TCalendarEvent *e = dm_CALENDAR().EventByID(ANaptarID);
  if (e && !IsProtected(*e))
    ConfirmDelete(ANaptarID);
}

// Proposes 9:00 to 10:00 on the given day. Nothing is stored until the dialog is accepted, so
// cancelling leaves no trace.
void Tfrm_CUSTOMCALENDAR::NewEvent(const QDate &ADay)
{
  TCalendarEvent e;
  e.Start = QDateTime(ADay, QTime(9, 0));
  e.Finish = QDateTime(ADay, QTime(10, 0));
  Tfrm_NAPTARESEMENY dialog(e, false, this);
  if (RunDialog(dialog))
    dm_CALENDAR().Post(dialog.Event());
}

Tfrm_USERCALENDAR::Tfrm_USERCALENDAR(QWidget *AOwner) : Tfrm_CUSTOMCALENDAR(AOwner)
{
  setObjectName(QStringLiteral("frm_USERCALENDAR"));
  SetCaption(QStringLiteral("Saját naptáram"));
}

void Tfrm_USERCALENDAR::RegisterModule()
{
  zef::zefuiModules().RegisterModule<Tfrm_USERCALENDAR>(QStringLiteral("a_SYS_USERCALENDAR"), -7000);
}
