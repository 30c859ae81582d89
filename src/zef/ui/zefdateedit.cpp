/*
 * Edits a date, or a date with time, as text or through a calendar drop-down. Typed text is
 * converted by ValueOfText and judged by TextError, while the drop-down's buttons and calendar all
 * end in Choose, which stores the value and closes the popup. FShowTime selects the format and
 * parser throughout. FReturning links Choose to focusInEvent, so that focus coming back from the
 * popup does not count as a new entry.
 */
#include "zefdateedit.h"

#include "zefcontrolpacktexts.h"
#include "zef/common/datetime.h"
#include "zef/common/sysutils.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace zef {

namespace {
// In these patterns mm is the month and nn the minutes.
const QString kDateFormat = QStringLiteral("yyyy.mm.dd.");
const QString kDateTimeFormat = QStringLiteral("yyyy.mm.dd. hh:nn:ss");
} // namespace

TzefDateEdit::TzefDateEdit(QWidget *AParent) : TzefPopupEdit(AParent)
{
  auto *panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("DatePopup"));
  panel->hide();
  auto *column = new QVBoxLayout(panel);
  column->setContentsMargins(2, 2, 2, 2);
  FCalendar = new QCalendarWidget(panel);
  FCalendar->setGridVisible(true);
  column->addWidget(FCalendar);
  auto *row = new QHBoxLayout;
  const auto button = [&](const char *AEnglish) {
    auto *b = new QPushButton(ZefuiText("editor", AEnglish), panel);
    // Keeps these buttons from becoming the default button that answers Enter in a surrounding
    // dialog.
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
  };
  FToday = button("Today");
  FNow = button("Now");
  FClear = button("Clear");
  FOk = button("OK");
  // Matches the initial FShowTime of false; SetShowTime changes both together.
  FNow->setVisible(false);
  column->addLayout(row);

  connect(FToday, &QPushButton::clicked, this, [this] { Choose(Variant(Date())); });
  connect(FNow, &QPushButton::clicked, this, [this] { Choose(Variant(Now())); });
  connect(FClear, &QPushButton::clicked, this, [this] { Choose(Variant::Null()); });
  const auto takeCalendar = [this] {
    // The day of the calendar; the time of day stays what it was.
    const double day = TDateTime::FromQDate(FCalendar->selectedDate()).Value();
    // The fraction of the value is its time of day. With 45000.75 stored and day 45001 picked, the
    // result is 45001.75, or plain 45001 when the time is not shown.
    const double time = FValue.IsNull() || FValue.IsEmpty() ? 0.0 : std::fabs(FValue.AsDateTime().Value() -
                                                                               std::trunc(FValue.AsDateTime().Value()));
    Choose(Variant(TDateTime(FShowTime ? day + time : day)));
  };
  connect(FOk, &QPushButton::clicked, this, takeCalendar);
  // The calendar emits activated on a double click or Enter; a single click only moves the
  // selection, which OK then takes.
  connect(FCalendar, &QCalendarWidget::activated, this, takeCalendar);
  Properties()->SetPopupControl(panel);
}

// Only the presentation changes here: FValue keeps its time of day even while that is hidden.
void TzefDateEdit::SetShowTime(bool AValue)
{
  FShowTime = AValue;
  FNow->setVisible(AValue);
  ShowValue();
}

QString TzefDateEdit::DisplayTextOf(const Variant &AValue) const
{
  if (AValue.IsNull() || AValue.IsEmpty())
    return QString();
  return FormatDateTime(FShowTime ? kDateTimeFormat : kDateFormat, AValue.AsDateTime());
}

Variant TzefDateEdit::ValueOfText(const QString &AText) const
{
  const QString t = AText.trimmed();
  TDateTime v;
  // Empty and unreadable text both give Null; TextError is what tells them apart.
  if (t.isEmpty() || !(FShowTime ? TryStrToDateTime(t, v) : TryStrToDate(t, v)))
    return Variant::Null();
  return Variant(v);
}

QString TzefDateEdit::TextError(const QString &AText) const
{
  const QString t = AText.trimmed();
  TDateTime v;
  if (t.isEmpty() || (FShowTime ? TryStrToDateTime(t, v) : TryStrToDate(t, v)))
    return TzefPopupEdit::TextError(AText);
  return ZefuiText("editor", "Invalid Date");
}

void TzefDateEdit::DoInitPopup()
{
  // Without a value the calendar opens on today, but nothing is stored until the user chooses.
  FCalendar->setSelectedDate(FValue.IsNull() || FValue.IsEmpty() ? Date().ToQDate() : FValue.AsDateTime().ToQDate());
  TzefPopupEdit::DoInitPopup();
}

void TzefDateEdit::Choose(const Variant &AValue)
{
  // Must be set before ClosePopup, because the focus can return to the editor during that call.
  FReturning = true;
  ClosePopup();
  FValue = AValue;
  SetModifiedAfterEnter(true);
  ShowValue();
  emit EditValueChanged();
}

void TzefDateEdit::focusInEvent(QFocusEvent *AEvent)
{
  // Coming back from the drop-down is no new entry: a chosen day stays a change against the
  // value the editor had when the user came in.
  const bool back = FReturning || AEvent->reason() == Qt::PopupFocusReason;
  // Both are read before the inherited handler runs, since it starts a new entry, and are put back
  // afterwards if the focus only came back.
  const Variant prev = PrevEditValue();
  const bool modified = ModifiedAfterEnter();
  TzefPopupEdit::focusInEvent(AEvent);
  if (back) {
    SetPrevEditValue(prev);
    SetModifiedAfterEnter(modified);
  }
  FReturning = false;
}

} // namespace zef
