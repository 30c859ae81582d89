#pragma once

// The calendar's reminders: Tfrm_REMINDERS lists the reminders that have fallen due with
// their subject and due time and offers dismiss, dismiss all, open and snooze;
// TCalendarReminderWatch checks the calendar on a timer of the user-interface thread and
// shows the window while anything is due.

#include "dm_calendar.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

class Tfrm_REMINDERS : public QDialog
{
  Q_OBJECT
public:
  explicit Tfrm_REMINDERS(QWidget *AParent = nullptr);

  // The due-time text of an occurrence starting at AStart: "Now", "5 perce lejárt",
  // "2 óra múlva".
  static QString DueText(const QDateTime &AStart, const QDateTime &ANow);
  // A snooze choice: a span from now (minutes) or a time before the start.
  struct TSnoozeChoice
  {
    const char *Text;
    int Minutes;
    bool BeforeStart;
  };
  static const QList<TSnoozeChoice> &SnoozeChoices();

  void SetReminders(const QList<TCalendarReminder> &AReminders, const QDateTime &ANow);
  const QList<TCalendarReminder> &Reminders() const { return FReminders; }
  QList<int> SelectedIDs() const;

  void Dismiss();
  void DismissAll();
  void OpenItem();
  void Snooze();

  // Opens an event (the calendar's event dialog); told after the window has hidden itself.
  std::function<void(int ANaptarID)> OnOpenItem;
  // Told after a dismiss or snooze has been written.
  std::function<void()> OnChanged;

  QLabel *lbl_SUBJECT, *lbl_START;
  QTreeWidget *lv_REMINDERS;
  QPushButton *btn_DISMISSALL, *btn_OPENITEM, *btn_DISMISS, *btn_SNOOZE;
  QComboBox *cb_SNOOZE;

private:
  void SelectionChanged();
  void Written();
  QList<TCalendarReminder> FReminders;
  QDateTime FNow;
};

class Tfrm_NAPTARESEMENY;

// The reminders run for the whole program, as the calendar data module does: the program
// makes one watch after connecting (Instance()); the calendar window need not be open.
class TCalendarReminderWatch : public QObject
{
  Q_OBJECT
public:
  explicit TCalendarReminderWatch(QObject *AParent = nullptr);
  ~TCalendarReminderWatch() override;

  // The program's watch; null while none runs.
  static TCalendarReminderWatch *Instance() { return FInstance; }
  static void SetInstance(TCalendarReminderWatch *AWatch) { FInstance = AWatch; }

  // How often the calendar is checked.
  static constexpr int IntervalMs = 30000;
  const QTimer &Timer() const { return FTimer; }

  // Reads the due reminders at the calendar's clock; shows, refreshes or hides the window.
  void Check();
  Tfrm_REMINDERS *Window() const { return FWindow; }
  // "Open item" runs the calendar's event dialog (read-only for the protected reminder)
  // through RunDialog; tests replace it.
  std::function<bool(Tfrm_NAPTARESEMENY &)> RunDialog;

private:
  void OpenItem(int ANaptarID);
  static inline TCalendarReminderWatch *FInstance = nullptr;
  QTimer FTimer;
  QPointer<Tfrm_REMINDERS> FWindow;
  bool FChecking = false;
};
