#pragma once
// The tick-off tree: settlements booked without naming their charge (roots) with the
// charges they pay (children) and the part of each, kept within what the settlement holds
// and what the charge still owes, and the pairs handed to the database
// (SP_KONYVELES_PAROSIT) one by one. Plain values: the window shows and edits them.
#include "registers/money/rate.h"

#include "zef/common/currency.h"
#include "zef/common/variant.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace zef {
class TzefDatabaseController;
class TzefTransaction;
} // namespace zef

struct TPontozasNode
{
  int KonyvID = 0;
  int KtcsID = 0;
  QString Bizszam;
  zef::Variant FizHat = zef::Variant::Null();
  zef::Variant PartnerID = zef::Variant::Null();
  QString Partner;
  int FSzJellegID = 0;
  QString FSzJelleg;
  zef::Variant KiegyPenznemID = zef::Variant::Null();
  QString KiegyPenznem;
  TRate KiegyArfolyam;
  int KiegyKerekites = 0;
  int KonyvPenznemID = 1;
  QString KonyvPenznem;
  std::optional<TRate> KonyvArfolyam; // none: HUF
  int KonyvKerekites = 0;
  zef::Currency OsszegEredeti;
  zef::Currency Osszeg;
  // A charge whose pair the database took already (kept for the caps, never sent again).
  bool Parositva = false;
  std::vector<TPontozasNode> Children;
};

// A charge chosen for a settlement (what the open-items window gives back).
struct TPontozasEloiras
{
  int KonyvID = 0;
  QString Bizszam;
  int PenznemID = 1;
  QString Penznem;
  int Kerekites = 0;
  zef::TDateTime Kelte;
  zef::Currency Osszeg; // open amount
};

class TKonyvelesPontozas
{
public:
  std::vector<TPontozasNode> Roots;
  bool IsModified = false;

  // The daily rate of a currency on a day, 1 when none is stored.
  std::function<TRate(int APenznemID, zef::TDateTime ADatum)> GetArfolyam;

  // A settlement row: Osszeg and OsszegEredeti = AOsszeg at its decimals.
  TPontozasNode &AddRoot(TPontozasNode ARoot, zef::Currency AOsszeg);
  // The settlement may take another charge while part of it is unpaired.
  bool CanAdd(int ARoot) const { return Roots.at(size_t(ARoot)).Osszeg.Raw() != 0; }
  // Adds a charge under a root; EORVENAException "Ez az előírás már szerepel ennél a
  // kiegyenlítésnél" or "Ez az előírás egy másik kiegyenlítésnél rendeződik" when it is
  // there already or wholly used under another root. The new child's index.
  int AddEloiras(int ARoot, const TPontozasEloiras &AEloiras);
  // The part typed for a child; the value it got after the caps. A paired child keeps its
  // part, rate and place.
  zef::Currency SetOsszeg(int ARoot, int AChild, zef::Currency AOsszeg);
  // A new rate of a child: its part starts again from the open amount.
  void SetArfolyam(int ARoot, int AChild, TRate AArfolyam);
  void DeleteChild(int ARoot, int AChild);

  // The pairs in tree order (zero parts or rates skipped): APair gets the root's current
  // item group, the charge's entry, the part and the rate and returns the item group that
  // stands for the root's rest. True when a pair was skipped. Each pair APair returned
  // from is marked paired at once, so after a pair that failed (APair raised) another run
  // sends only the pairs not taken yet: the committed ones are never paired twice.
  bool Parosit(const std::function<int(int AKtcsID, int AKonyvID, zef::Currency AOsszeg, TRate AArfolyam)> &APair);
  // The database form of APair: SP_KONYVELES_PAROSIT in ATransaction, each pair committed
  // at once (retaining).
  static int ParositDB(zef::TzefDatabaseController &AController, zef::TzefTransaction *ATransaction, int AKtcsID,
                       int AKonyvID, zef::Currency AOsszeg, TRate AArfolyam);

  static QString SkippedText();

private:
  TRate RateOf(const TPontozasNode &ARoot, const TPontozasNode &ANode) const;
  zef::Currency H(const TPontozasNode &ARoot, const TPontozasNode &ANode, zef::Currency AOsszeg) const;
  void ApplyRules(int ARoot, int AChild);
  void RecalcRoot(int ARoot);
};
