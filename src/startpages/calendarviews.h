#pragma once

// The calendar's own views over Tdm_CALENDAR: day, week, month and year. Each shows the
// occurrences of its range; a double click on an event opens it, on an empty day makes a
// new one there.

#include "dm_calendar.h"

#include <QDate>
#include <QWidget>
#include <functional>

class QGridLayout;
class QLabel;
class QListWidget;

enum class TCalendarViewKind { Day = 0, Week = 1, Month = 2, Year = 3 };

class TCalendarView : public QWidget
{
  Q_OBJECT
public:
  TCalendarView(Tdm_CALENDAR &AModule, QWidget *AParent = nullptr);

  void SetKind(TCalendarViewKind AKind);
  TCalendarViewKind Kind() const { return FKind; }
  void SetDate(const QDate &ADate);
  QDate Date() const { return FDate; }
  // The first and last day shown.
  QDate FirstDay() const;
  QDate LastDay() const;
  // The captions shown on a day (what the user reads in its cell).
  QStringList CaptionsOn(const QDate &ADay) const;
  void Refresh();

  std::function<void(int ANaptarID, const QDateTime &AOccurrence)> OnOpenEvent;
  std::function<void(const QDate &ADay)> OnNewEvent;
  std::function<void(int ANaptarID)> OnDeleteEvent;
  // An event whose pop-up menu is suppressed (the protected reminder).
  std::function<bool(int ANaptarID)> IsLocked;
  // The day view was chosen by the view itself (a click on a day's header).
  std::function<void()> OnDayViewChosen;

private:
  QWidget *DayCell(const QDate &ADay, bool AOtherMonth, bool AWithTimes);
  Tdm_CALENDAR &FModule;
  TCalendarViewKind FKind = TCalendarViewKind::Month;
  QDate FDate = QDate::currentDate();
  QWidget *FBody = nullptr;
  QLabel *lb_TITLE = nullptr;
  QList<TCalendarOccurrence> FShown;
};
