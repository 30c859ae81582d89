#pragma once
// The write statements and new-row defaults of a one-table register (postal codes,
// public-space types, countries, partner types, store chains).
#include <QString>
#include <QStringList>

namespace zef {
class TzefFiredacQuery;
}

struct TSimpleRegisterTable
{
  QString Table;
  QStringList Columns; // the key columns first
  QStringList KeyColumns;
  QString Generator;   // empty: the key is typed in
  bool FirmScoped = false; // CEG_ID = the current firm on a new row
};

void SetupSimpleRegister(zef::TzefFiredacQuery &AQuery, const TSimpleRegisterTable &ATable);
