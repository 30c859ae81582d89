#pragma once
// Stock-handling checks of document items against the last closed inventory. Until the
// stock subsystem's tables exist every product answers "no stock handling", so nothing
// is booked and no item needs a warehouse for stock reasons.
#include "zef/common/datetime.h"

#include <QHash>

namespace zef {
class TzefDatabaseController;
class TzefTransaction;
class TzefDataSet;
} // namespace zef

class TKeszletkezeles
{
public:
  TKeszletkezeles(zef::TzefDatabaseController *AController, zef::TzefTransaction *ATransaction);

  // Checks are skipped while true (the module's own header posts).
  bool Tiltva = false;
  zef::TDateTime Datum;

  // Whether the stock tables exist in this database (read once per instance).
  bool KeszletTablakLeteznek();
  // Reloads the cache of handled products for Datum.
  void LoadItems();
  // True when the product in the warehouse has no stock handling on Datum.
  bool NincsKeszletkezeles(int ATermekID, int ARaktarID);
  // Sets NINCS_KESZLETKEZELES of every row of the item data set.
  void SetTetelek_NINCS_KESZLETKEZELES_Field(zef::TzefDataSet &ATetelek);

private:
  zef::TzefDatabaseController *FController;
  zef::TzefTransaction *FTransaction;
  int FTablak = -1; // -1 unknown, 0 no, 1 yes
  QHash<qint64, bool> FCache;
};
