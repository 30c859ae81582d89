#pragma once

// The date editor: a line editor for a date (or a date and time) in the "yyyy.mm.dd." form
// with a calendar drop-down whose buttons set today ("Ma"), the current moment ("Most",
// when the time is shown), clear the value ("Töröl") or take the calendar's day ("OK").
// A text that is no date is refused with "Hibás dátum" when the editor is left.

#include "zefpopupedit.h"

class QCalendarWidget;
class QPushButton;

namespace zef {

class TzefDateEdit : public TzefPopupEdit
{
  Q_OBJECT
public:
  explicit TzefDateEdit(QWidget *AParent = nullptr);

  // Whether the time of day is shown and edited too ("Most" is offered only then).
  bool ShowTime() const { return FShowTime; }
  void SetShowTime(bool AValue);

  QCalendarWidget *Calendar() const { return FCalendar; }
  QPushButton *TodayButton() const { return FToday; }
  QPushButton *NowButton() const { return FNow; }
  QPushButton *ClearButton() const { return FClear; }
  QPushButton *OkButton() const { return FOk; }

protected:
  QString DisplayTextOf(const Variant &AValue) const override;
  Variant ValueOfText(const QString &AText) const override;
  QString TextError(const QString &AText) const override;
  void DoInitPopup() override;
  void focusInEvent(QFocusEvent *AEvent) override;

private:
  // A value chosen in the drop-down: stored as typed by the user, and the drop-down closes.
  void Choose(const Variant &AValue);
  bool FShowTime = false;
  bool FReturning = false; // the focus comes back from the drop-down
  QCalendarWidget *FCalendar; // in the popup control
  QPushButton *FToday;
  QPushButton *FNow;
  QPushButton *FClear;
  QPushButton *FOk;
};

} // namespace zef
