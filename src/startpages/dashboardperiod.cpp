/*
 * Turns a period choice and the year filter into a date range with a label, and login minutes into
 * Hungarian time texts. Compute first settles whether the choice fits the year filter, then
 * derives both ends of the range from the position in Items, so the order of that list and the
 * index arithmetic must change together.
 */
#include "dashboardperiod.h"

const QStringList &TDashBoardPeriod::Items()
{
  static const QStringList items{
    QStringLiteral("Összes"),      QStringLiteral("1. félév"),    QStringLiteral("2. félév"),
    QStringLiteral("1. negyedév"), QStringLiteral("2. negyedév"), QStringLiteral("3. negyedév"),
    QStringLiteral("4. negyedév"), QStringLiteral("Január"),      QStringLiteral("Február"),
    QStringLiteral("Március"),     QStringLiteral("Április"),     QStringLiteral("Május"),
    QStringLiteral("Június"),      QStringLiteral("Július"),      QStringLiteral("Augusztus"),
    QStringLiteral("Szeptember"),  QStringLiteral("Október"),     QStringLiteral("November"),
    QStringLiteral("December")};
  return items;
}

TDashBoardPeriod TDashBoardPeriod::Compute(int AIndex, int AYear, bool ACurrentYearOn, bool ACurrentAndPrevOn)
{
  TDashBoardPeriod p;
  if (AIndex < 0 || AIndex >= Items().size())
    AIndex = 0;
  const bool singleYear = ACurrentYearOn && !ACurrentAndPrevOn;
  if (AIndex != 0 && !singleYear) {
    // Index 0 cannot enter this branch, so the recursion is one level deep.
    p = Compute(0, AYear, ACurrentYearOn, ACurrentAndPrevOn);
    p.FellBack = true;
    return p;
  }
  const auto months = [&](int AFirst, int ALast) {
    p.From = QDate(AYear, AFirst, 1);
    const QDate last(AYear, ALast, 1);
    // The last day comes from the month's length, so February ends on the 28th or the 29th
    // depending on AYear.
    p.To = QDate(AYear, ALast, last.daysInMonth());
    p.Label = QString::number(AYear);
  };
  if (AIndex == 1 || AIndex == 2)
    months(AIndex == 1 ? 1 : 7, AIndex == 1 ? 6 : 12);
  else if (AIndex >= 3 && AIndex <= 6) {
    // Indexes 3 to 6 are quarters 1 to 4: index 5 gives q = 3, months 7 to 9. From 7 on the month
    // is the index less 6, so 18 is December.
    const int q = AIndex - 2;
    months(q * 3 - 2, q * 3);
  } else if (AIndex >= 7)
    months(AIndex - 6, AIndex - 6);
  else if (ACurrentYearOn) {
    p.From = QDate(AYear, 1, 1);
    p.To = QDate(AYear, 12, 31);
    p.Label = QString::number(AYear);
  } else if (ACurrentAndPrevOn) {
    p.From = QDate(AYear - 1, 1, 1);
    p.To = QDate(AYear, 12, 31);
    p.Label = QString::number(AYear - 1) + QStringLiteral(" - ") + QString::number(AYear);
  } else {
    p.From = QDate(1969, 1, 1);
    p.To = QDate(AYear, 12, 31);
    p.Label = QStringLiteral("Összes");
  }
  return p;
}

namespace dashboard {

QString SingleYearOnlyMessage()
{
  return QStringLiteral("A választott lekérdezésnek csak meghatározott év esetén van eredménye!");
}

namespace {
// Keeps the last two characters: 5 becomes "05", and 12 goes through "012" to "12". The callers
// pass remainders below 60.
QString TwoDigits(qint64 AValue) { return (QStringLiteral("0") + QString::number(AValue)).right(2); }
} // namespace

QString LoginGroupSummary(qint64 AMinutes)
{
  QString text = QStringLiteral("Összidő: ") + QString::number(AMinutes) + QStringLiteral(" perc");
  if (AMinutes > 59)
    text += QStringLiteral(";   ") + QString::number(AMinutes / 60) + u':' + TwoDigits(AMinutes % 60) +
            QStringLiteral(" óra:perc");
  if (AMinutes > 1439) {
    text += QStringLiteral(";   ") + QString::number(AMinutes / 1440) + QStringLiteral(" nap");
    // Full days get no hour part: 2880 minutes read 48:00, then 2 days and nothing after them.
    const qint64 rest = AMinutes % 1440;
    if (rest != 0)
      text += u' ' + QString::number(rest / 60) + u':' + TwoDigits(rest % 60) + QStringLiteral(" óra:perc");
  }
  return text;
}

QString LoginTimeText(bool AHasMinutes, const QString &APercTxt)
{
  return AHasMinutes ? APercTxt : QStringLiteral("??:??");
}

} // namespace dashboard
