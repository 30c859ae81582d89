#pragma once

// The Hungarian texts of the scheduler (the user calendar's views, editor, recurrence and
// reminder dialogs) and the reminder's due-time text. The texts go through the
// control-pack text store (TzefResourceStrings, context "scheduler"), so a replacement
// registered later overwrites one made here.

#include <QString>

namespace zef {

enum class TzefDueTimeKind { dtkNow, dtkOverdue, dtkActual };
enum class TzefDueTimeUnit { dteMinute, dteHour, dteDay, dteWeek };

// Registers the scheduler's Hungarian texts; runs once, later calls do nothing.
void ApplySchedulerTexts();
// The scheduler text of a pack text ("&New Event" gives "&Új esemény").
QString SchedulerText(const char *AEnglish);
// "Now"; "5 perce lejárt" for an overdue reminder; "5 perc múlva" for one not yet due.
QString SchedulerDueTimeText(TzefDueTimeKind AKind, TzefDueTimeUnit AUnit, int ACount);

} // namespace zef
