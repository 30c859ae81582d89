#pragma once
// Merging a duplicate partner into the one that remains: the rows that refer to the
// ceasing partner, the checks before the merge and the merge itself in one transaction.
#include <QString>
#include <vector>

namespace zef {
class TzefDatabaseController;
class TzefTransaction;
} // namespace zef

struct TPartnerHivatkozas
{
  QString ID;     // the merge parameter's name for the optional kinds
  QString Forras; // label
  int Darab = 0;
  bool Required = false;
  bool Selected = false; // starts as Required; a required row cannot be unselected
};

class TPartnerEgyesites
{
public:
  // The merge parameters that optional rows switch on.
  static const QStringList &OptionalParams();

  TPartnerEgyesites(zef::TzefDatabaseController *AController, zef::TzefTransaction *ATransaction);

  // The kinds of rows that refer to APartnerID (count above 0), required first.
  std::vector<TPartnerHivatkozas> Hivatkozasok(int APartnerID) const;
  // Raises the Hungarian message of the first check that fails (AOld/ANew 0 = not given).
  static void Check(int AOld, int ANew);
  static void CheckSelection(const std::vector<TPartnerHivatkozas> &ARows);
  // Runs the merge and commits; any failure rolls everything back and raises
  // EORVENAException saying so. True when the ceasing partner's row was deleted, false
  // when rows left behind on purpose keep it (it is then marked deleted).
  bool Execute(int AOld, int ANew, const std::vector<TPartnerHivatkozas> &ARows);

private:
  zef::TzefDatabaseController *FController;
  zef::TzefTransaction *FTransaction;
};
