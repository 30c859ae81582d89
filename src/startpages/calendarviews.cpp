/*
 * Shows calendar events as a grid of days or, for a year, of month buttons. FKind and FDate decide
 * the range; SetKind and SetDate change them and call Refresh, which loads the range's occurrences
 * into FShown and builds a new FBody from them. The cells made by DayCell report opening, adding
 * and deleting through the callbacks, queued through the event loop, because a redraw deletes the
 * widget whose signal is running. FShown points into the module's event list by index, so Refresh
 * must follow a change of that list.
 */
#include "calendarviews.h"

#include "zef/ui/zefschedulertexts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QLocale Hu() { return QLocale(QLocale::Hungarian, QLocale::Hungary); }
// Each list item carries its event's id and its occurrence's start, so the handlers need no access
// to FShown.
constexpr int kIdRole = Qt::UserRole;
constexpr int kStartRole = Qt::UserRole + 1;
} // namespace

TCalendarView::TCalendarView(Tdm_CALENDAR &AModule, QWidget *AParent) : QWidget(AParent), FModule(AModule)
{
  auto *root = new QVBoxLayout(this);
  auto *head = new QHBoxLayout;
  auto *prev = new QToolButton(this);
  prev->setText(QStringLiteral("◀"));
  prev->setToolTip(QStringLiteral("Előző"));
  auto *today = new QToolButton(this);
  today->setText(QStringLiteral("Ma"));
  auto *next = new QToolButton(this);
  next->setText(QStringLiteral("▶"));
  next->setToolTip(QStringLiteral("Következő"));
  lb_TITLE = new QLabel(this);
  QFont f = lb_TITLE->font();
  f.setPointSize(f.pointSize() + 2);
  f.setBold(true);
  lb_TITLE->setFont(f);
  head->addWidget(prev);
  head->addWidget(today);
  head->addWidget(next);
  head->addSpacing(12);
  head->addWidget(lb_TITLE, 1);
  root->addLayout(head);
  // Moves by the unit shown: one day, seven days, a month or a year. Qt shortens a day that the
  // target month lacks, so in a common year 31 January steps to 28 February, and the next step
  // starts from the 28th.
  const auto step = [this](int ADir) {
    switch (FKind) {
    case TCalendarViewKind::Day: SetDate(FDate.addDays(ADir)); break;
    case TCalendarViewKind::Week: SetDate(FDate.addDays(7 * ADir)); break;
    case TCalendarViewKind::Month: SetDate(FDate.addMonths(ADir)); break;
    case TCalendarViewKind::Year: SetDate(FDate.addYears(ADir)); break;
    }
  };
  // These buttons are children of the view, not of FBody, so their clicks may redraw at once.
  connect(prev, &QToolButton::clicked, this, [step] { step(-1); });
  connect(next, &QToolButton::clicked, this, [step] { step(1); });
  connect(today, &QToolButton::clicked, this, [this] { SetDate(QDate::currentDate()); });
  Refresh();
}

void TCalendarView::SetKind(TCalendarViewKind AKind)
{
  FKind = AKind;
  Refresh();
}

void TCalendarView::SetDate(const QDate &ADate)
{
  FDate = ADate;
  Refresh();
}

QDate TCalendarView::FirstDay() const
{
  switch (FKind) {
  case TCalendarViewKind::Day: return FDate;
  case TCalendarViewKind::Week: return FDate.addDays(1 - FDate.dayOfWeek());
  // Goes back to the Monday on or before the first: January 2026 starts on a Thursday, so the grid
  // starts on 29 December 2025.
  case TCalendarViewKind::Month: {
    const QDate first(FDate.year(), FDate.month(), 1);
    return first.addDays(1 - first.dayOfWeek());
  }
  case TCalendarViewKind::Year: return QDate(FDate.year(), 1, 1);
  }
  return FDate;
}

QDate TCalendarView::LastDay() const
{
  switch (FKind) {
  case TCalendarViewKind::Day: return FDate;
  case TCalendarViewKind::Week: return FirstDay().addDays(6);
  // A month needs at most 6 + 31 = 37 cells, so 42 always hold it; for January 2026 the last one
  // is 8 February.
  case TCalendarViewKind::Month: return FirstDay().addDays(41); // six full weeks
  case TCalendarViewKind::Year: return QDate(FDate.year(), 12, 31);
  }
  return FDate;
}

QStringList TCalendarView::CaptionsOn(const QDate &ADay) const
{
  QStringList result;
  // Both ends count, so an event from Monday to Wednesday is given on all three days.
  for (const TCalendarOccurrence &o : FShown)
    if (o.Start.date() <= ADay && o.Finish.date() >= ADay)
      result << FModule.Events().at(o.EventIndex).Caption;
  return result;
}

QWidget *TCalendarView::DayCell(const QDate &ADay, bool AOtherMonth, bool AWithTimes)
{
  auto *cell = new QWidget(FBody);
  cell->setObjectName(QStringLiteral("day_") + ADay.toString(Qt::ISODate));
  auto *l = new QVBoxLayout(cell);
  l->setContentsMargins(1, 1, 1, 1);
  l->setSpacing(0);
  // The day's header: a click shows that day in the day view.
  auto *header = new QToolButton(cell);
  header->setObjectName(QStringLiteral("hd_") + ADay.toString(Qt::ISODate));
  header->setText(FKind == TCalendarViewKind::Month ? QString::number(ADay.day())
                                                   : Hu().toString(ADay, QStringLiteral("yyyy.MM.dd. dddd")));
  header->setAutoRaise(true);
  header->setToolTip(QStringLiteral("Ugrás erre a napra"));
  header->setStyleSheet(ADay == QDate::currentDate() ? QStringLiteral("background: #fea500; font-weight: bold;")
                        : AOtherMonth               ? QStringLiteral("color: gray;")
                                                    : QString());
  if (FKind != TCalendarViewKind::Day)
    connect(header, &QToolButton::clicked, this, [this, ADay] {
      // Queued, like every answer that redraws: the redraw frees the cell that asked.
      QMetaObject::invokeMethod(
        this,
        [this, ADay] {
          // FDate is set directly because SetKind redraws; SetDate here would build the body
          // twice.
          FDate = ADay;
          SetKind(TCalendarViewKind::Day);
          if (OnDayViewChosen)
            OnDayViewChosen();
        },
        Qt::QueuedConnection);
    });
  l->addWidget(header, 0, Qt::AlignLeft);
  auto *list = new QListWidget(cell);
  list->setFrameShape(QFrame::NoFrame);
  for (const TCalendarOccurrence &o : FShown) {
    if (!(o.Start.date() <= ADay && o.Finish.date() >= ADay))
      continue;
    const TCalendarEvent &e = FModule.Events().at(o.EventIndex);
    const QString text = AWithTimes ? o.Start.toString(QStringLiteral("HH:mm")) + QStringLiteral("–") +
                                        o.Finish.toString(QStringLiteral("HH:mm")) + u' ' + e.Caption
                                    : e.Caption;
    auto *item = new QListWidgetItem(text, list);
    item->setData(kIdRole, e.NaptarID);
    item->setData(kStartRole, o.Start);
    item->setToolTip(e.Caption + (e.Location.isEmpty() ? QString() : QStringLiteral("\n") + e.Location));
    // A negative colour means none; 0 is a colour, black.
    if (e.GroupColor >= 0)
      item->setBackground(QColor::fromRgb(QRgb(e.GroupColor)));
  }
  connect(list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *AItem) {
    // Copied out now, as the item may be gone when the queued call runs.
    const int id = AItem->data(kIdRole).toInt();
    const QDateTime start = AItem->data(kStartRole).toDateTime();
    if (OnOpenEvent)
      QMetaObject::invokeMethod(this, [this, id, start] { OnOpenEvent(id, start); }, Qt::QueuedConnection);
  });
  // The pop-up menu: a new event on the day, and for an event opening and deleting it;
  // the window suppresses it for protected events.
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list, &QListWidget::customContextMenuRequested, this, [this, list, ADay](const QPoint &APos) {
    QListWidgetItem *item = list->itemAt(APos);
    const int id = item ? item->data(kIdRole).toInt() : 0;
    // A locked event gets no menu at all, not even the new-event entry.
    if (item && IsLocked && IsLocked(id))
      return;
    QMenu menu(list);
    QAction *add = menu.addAction(zef::SchedulerText("&New Event"));
    // Over an empty place only the new-event entry is offered, and these two stay null.
    QAction *open = item ? menu.addAction(zef::SchedulerText("&Open")) : nullptr;
    QAction *remove = item ? menu.addAction(zef::SchedulerText("&Delete")) : nullptr;
    QAction *chosen = menu.exec(list->viewport()->mapToGlobal(APos));
    // Past this check chosen is not null, so a missing open or remove action can never match it
    // below.
    if (!chosen)
      return;
    // Queued: the answer redraws the view, which frees this list.
    if (chosen == add && OnNewEvent)
      QMetaObject::invokeMethod(this, [this, ADay] { OnNewEvent(ADay); }, Qt::QueuedConnection);
    else if (chosen == open && OnOpenEvent)
      QMetaObject::invokeMethod(this, [this, id] { OnOpenEvent(id, QDateTime()); }, Qt::QueuedConnection);
    else if (chosen == remove && OnDeleteEvent)
      QMetaObject::invokeMethod(this, [this, id] { OnDeleteEvent(id); }, Qt::QueuedConnection);
  });
  auto *add = new QToolButton(cell);
  add->setText(QStringLiteral("+"));
  add->setToolTip(QStringLiteral("Új esemény"));
  add->setAutoRaise(true);
  connect(add, &QToolButton::clicked, this, [this, ADay] {
    if (OnNewEvent)
      QMetaObject::invokeMethod(this, [this, ADay] { OnNewEvent(ADay); }, Qt::QueuedConnection);
  });
  l->addWidget(list, 1);
  l->addWidget(add, 0, Qt::AlignRight);
  // The selector names this cell alone, so the border does not spread to the header, list and
  // button inside it.
  cell->setStyleSheet(QStringLiteral("QWidget#%1 { border: 1px solid #c0c0c0; }").arg(cell->objectName()));
  return cell;
}

void TCalendarView::Refresh()
{
  // Loaded first because DayCell and the year's counts read FShown.
  FShown = FModule.Occurrences(FirstDay(), LastDay());
  // Frees all cells with their connections and takes the body out of the layout; on the first call
  // it is null and nothing happens.
  delete FBody;
  FBody = new QWidget(this);
  auto *grid = new QGridLayout(FBody);
  grid->setSpacing(2);
  const QLocale hu = Hu();
  switch (FKind) {
  case TCalendarViewKind::Day:
    lb_TITLE->setText(hu.toString(FDate, QStringLiteral("yyyy. MMMM d., dddd")));
    grid->addWidget(DayCell(FDate, false, true), 0, 0);
    break;
  case TCalendarViewKind::Week:
    lb_TITLE->setText(FirstDay().toString(QStringLiteral("yyyy.MM.dd.")) + QStringLiteral(" - ") +
                      LastDay().toString(QStringLiteral("yyyy.MM.dd.")));
    // Fills downwards in two columns: Monday to Thursday on the left, Friday to Sunday on the
    // right; Saturday, d = 5, lands in row 1, column 1.
    for (int d = 0; d < 7; ++d)
      grid->addWidget(DayCell(FirstDay().addDays(d), false, true), d % 4, d / 4);
    break;
  case TCalendarViewKind::Month:
    lb_TITLE->setText(hu.toString(FDate, QStringLiteral("yyyy. MMMM")));
    for (int d = 1; d <= 7; ++d) {
      auto *name = new QLabel(hu.dayName(d, QLocale::ShortFormat), FBody);
      name->setAlignment(Qt::AlignCenter);
      grid->addWidget(name, 0, d - 1);
    }
    // Row 0 holds the day names; cell i = 10 goes to row 2, column 3.
    for (int i = 0; i < 42; ++i) {
      const QDate day = FirstDay().addDays(i);
      grid->addWidget(DayCell(day, day.month() != FDate.month(), false), 1 + i / 7, i % 7);
    }
    // Only the weeks share the spare height; the row of names keeps its own.
    for (int r = 1; r <= 6; ++r)
      grid->setRowStretch(r, 1);
    break;
  case TCalendarViewKind::Year:
    lb_TITLE->setText(QString::number(FDate.year()));
    for (int m = 1; m <= 12; ++m) {
      const QDate first(FDate.year(), m, 1);
      // An occurrence counts once, in the month it starts in; one that began in an earlier year
      // and runs into January is not counted.
      int count = 0;
      for (const TCalendarOccurrence &o : FShown)
        count += o.Start.date().month() == m && o.Start.date().year() == FDate.year() ? 1 : 0;
      auto *b = new QToolButton(FBody);
      b->setText(hu.monthName(m) + QStringLiteral("\n%1 esemény").arg(count));
      b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
      connect(b, &QToolButton::clicked, this, [this, first] {
        FDate = first;
        SetKind(TCalendarViewKind::Month);
      });
      grid->addWidget(b, (m - 1) / 4, (m - 1) % 4);
    }
    break;
  }
  // Gives the used columns equal stretch: one for a day, two for a week, seven for a month, four
  // for a year.
  for (int c = 0; c < grid->columnCount(); ++c)
    grid->setColumnStretch(c, 1);
  layout()->addWidget(FBody);
}
