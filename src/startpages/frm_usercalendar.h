#pragma once

// "Saját naptáram": the user's calendar in the day, week, month and year views, with the
// event dialog. Tfrm_CUSTOMCALENDAR is the calendar window base, Tfrm_USERCALENDAR the
// registered window.

#include "calendarviews.h"

#include "common/frm_ebaseclient.h"

#include <QDialog>

class QActionGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QLineEdit;
class QSpinBox;
class QToolBar;

// The event dialog; a protected reminder opens read-only and cannot be deleted.
class Tfrm_NAPTARESEMENY : public QDialog
{
  Q_OBJECT
public:
  Tfrm_NAPTARESEMENY(const TCalendarEvent &AEvent, bool AReadOnly, QWidget *AParent = nullptr);
  TCalendarEvent Event() const;
  bool DeleteRequested() const { return FDelete; }

  QLineEdit *ed_CAPTION, *ed_LOCATION, *ed_MESSAGE;
  QDateTimeEdit *ed_START, *ed_FINISH;
  QComboBox *cb_RECURRENCE;
  QComboBox *cb_REMINDER; // the lead time in minutes as item data; -1 none
  QSpinBox *ed_EVERY;
  QList<QCheckBox *> chk_DAYS;
  QCheckBox *chk_UNTIL;
  QDateEdit *ed_UNTIL;

private:
  TCalendarEvent FEvent;
  bool FDelete = false;
};

class Tfrm_CUSTOMCALENDAR : public Tfrm_EBASECLIENT
{
  Q_OBJECT
public:
  explicit Tfrm_CUSTOMCALENDAR(QWidget *AOwner = nullptr);
  TCalendarView *sch_CALENDAR() const { return FView; }
  // Chooses a view (0 day, 1 week, 2 month, 3 year).
  void ChooseView(int AView);
  // Opens an event, or a new one on a day; protected events are not changed.
  void EditEvent(int ANaptarID);
  void NewEvent(const QDate &ADay);
  void DeleteEvent(int ANaptarID);
  // The event dialog's run; tests replace it (false: cancelled).
  std::function<bool(Tfrm_NAPTARESEMENY &)> RunDialog;
  // The event dialog over AParent, read-only for an event AIsProtected names; an accepted
  // dialog is saved (or its event deleted after the question).
  static void EditCalendarEvent(QWidget *AParent, int ANaptarID,
                                const std::function<bool(const TCalendarEvent &)> &AIsProtected,
                                const std::function<bool(Tfrm_NAPTARESEMENY &)> &ARun);

protected:
  virtual bool IsProtected(const TCalendarEvent &) const { return false; }

private:
  static void ConfirmDelete(int ANaptarID);
  TCalendarView *FView;
  QToolBar *tb_CALENDAR;
  QActionGroup *FViews;
  bool FChoosing = false;
};

class Tfrm_USERCALENDAR : public Tfrm_CUSTOMCALENDAR
{
  Q_OBJECT
public:
  explicit Tfrm_USERCALENDAR(QWidget *AOwner = nullptr);
  static void RegisterModule();

protected:
  bool IsProtected(const TCalendarEvent &AEvent) const override { return Tdm_CALENDAR::IsProtected(AEvent); }
};
