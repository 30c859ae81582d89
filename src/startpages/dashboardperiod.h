#pragma once

// The period choice of the dashboard's finance and sales views ("Időszak:") and the
// usage view's time texts, without a window.

#include <QDate>
#include <QString>
#include <QStringList>

struct TDashBoardPeriod
{
  QDate From, To;
  QString Label;
  // The choice needs a single year while the year filter covers more: the combo goes back
  // to "Összes" (the range and label are then those of "Összes").
  bool FellBack = false;

  static const QStringList &Items(); // "Összes", "1. félév", … "December" (0..18)
  // AIndex: the combo's index; AYear: the program's current year; the year filter's two
  // switches as the common parameters hold them.
  static TDashBoardPeriod Compute(int AIndex, int AYear, bool ACurrentYearOn, bool ACurrentAndPrevOn);
};

namespace dashboard {
// "A választott lekérdezésnek csak meghatározott év esetén van eredménye!"
QString SingleYearOnlyMessage();
// The summary of a group of logins: "Összidő: 1500 perc;   25:00 óra:perc;   1 nap 1:00 óra:perc".
QString LoginGroupSummary(qint64 AMinutes);
// The "Idő" column: "??:??" without minutes, else the hours:minutes text.
QString LoginTimeText(bool AHasMinutes, const QString &APercTxt);
} // namespace dashboard
