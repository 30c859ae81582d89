#pragma once
// The personal reminder of the cash-register data posting in the user's calendar
// (NAPTARAK): one recurring event of a day, every 3 to 10 days, with its reminder at the
// start. The calendar window shows it but leaves it alone (its caption protects it); it
// is made and taken back here only.
#include <QDate>
#include <QString>

namespace zef {
class TzefDatabaseController;
}

struct TOPGReminder
{
  int NaptarID = -1; // -1: none
  QDate Start;
  int Every = 7;

  // "NAV online pénztárgép adatok importálása emlékeztető!"
  static QString Caption();
  // The user's reminder (the first one), or NaptarID -1.
  static TOPGReminder Read(zef::TzefDatabaseController &AController, int AUserID);
  // EORVENAException "Személyes emlékeztető paraméterei nem megfelelő!" for a start before
  // AToday or a repeat outside 3..10; otherwise the new event's key.
  static int Create(zef::TzefDatabaseController &AController, int AUserID, const QDate &AStart, int AEvery,
                    const QDate &AToday);
  static void Delete(zef::TzefDatabaseController &AController, int ANaptarID);
};
