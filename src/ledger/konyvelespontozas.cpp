/*
 * Splits settlements over the charges they pay, with all state held in the Roots tree. Adding a
 * charge, typing a part or changing a rate stores the new value first, then runs ApplyRules, which
 * limits that one child and ends in RecalcRoot to refresh the settlement's unpaired rest. Amounts
 * in different currencies are compared after multiplying them by their rates. Parosit later walks
 * the tree and hands each unpaired part to a callback, for which ParositDB provides the database
 * call.
 */
#include "konyvelespontozas.h"

#include "konyvelesosszeg.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

using zef::Currency;
using zef::Variant;

namespace {

Currency Abs(Currency A) { return A.Raw() < 0 ? Currency::FromRaw(-A.Raw()) : A; }
TRate One() { return TRate::FromRaw(TRate::Scale); }

} // namespace

// Children passed in with the root are dropped. The returned reference points into Roots, so
// adding another root can invalidate it.
TPontozasNode &TKonyvelesPontozas::AddRoot(TPontozasNode ARoot, Currency AOsszeg)
{
  ARoot.OsszegEredeti = TKonyvelesOsszeg::Round(AOsszeg, ARoot.KonyvKerekites);
  ARoot.Osszeg = ARoot.OsszegEredeti;
  ARoot.Children.clear();
  Roots.push_back(std::move(ARoot));
  return Roots.back();
}

TRate TKonyvelesPontozas::RateOf(const TPontozasNode &ARoot, const TPontozasNode &ANode) const
{
  // A child in the settlement's currency uses the settlement's rate even if it has its own, so
  // equal currencies compare one to one. The result is always positive, which the divisions by it
  // rely on.
  std::optional<TRate> r = ANode.KonyvArfolyam;
  if (ANode.KonyvPenznemID == ARoot.KonyvPenznemID && ARoot.KonyvArfolyam)
    r = ARoot.KonyvArfolyam;
  return r && r->Raw() > 0 ? *r : One();
}

Currency TKonyvelesPontozas::H(const TPontozasNode &ARoot, const TPontozasNode &ANode, Currency AOsszeg) const
{
  return TKonyvelesOsszeg::Convert(AOsszeg, RateOf(ARoot, ANode), One(), ANode.KonyvKerekites);
}

int TKonyvelesPontozas::AddEloiras(int ARoot, const TPontozasEloiras &AEloiras)
{
  TPontozasNode &root = Roots.at(size_t(ARoot));
  for (size_t r = 0; r < Roots.size(); ++r)
    for (const TPontozasNode &c : Roots[r].Children) {
      // The checks run before anything changes. A charge only partly used under another root may
      // be added again; ApplyRules then limits it to what is left.
      if (c.KonyvID != AEloiras.KonyvID)
        continue;
      if (int(r) == ARoot)
        ZEF_RAISE(EORVENAException, QStringLiteral("Ez az előírás már szerepel ennél a kiegyenlítésnél"));
      if (c.Osszeg == c.OsszegEredeti)
        ZEF_RAISE(EORVENAException, QStringLiteral("Ez az előírás egy másik kiegyenlítésnél rendeződik"));
    }
  TPontozasNode child;
  child.KonyvID = AEloiras.KonyvID;
  child.Bizszam = AEloiras.Bizszam;
  child.KonyvPenznemID = AEloiras.PenznemID;
  child.KonyvPenznem = AEloiras.Penznem;
  child.KonyvKerekites = AEloiras.Kerekites;
  if (AEloiras.PenznemID == root.KonyvPenznemID && root.KonyvArfolyam)
    child.KonyvArfolyam = root.KonyvArfolyam;
  else
    child.KonyvArfolyam = GetArfolyam ? GetArfolyam(AEloiras.PenznemID, AEloiras.Kelte) : One();
  child.OsszegEredeti = TKonyvelesOsszeg::Round(AEloiras.Osszeg, child.KonyvKerekites);
  child.Osszeg = child.OsszegEredeti;
  root.Children.push_back(std::move(child));
  const int index = int(root.Children.size()) - 1;
  // The child must already be in the tree, because ApplyRules finds it by index and works on its
  // stored part.
  ApplyRules(ARoot, index);
  IsModified = true;
  return index;
}

void TKonyvelesPontozas::ApplyRules(int ARoot, int AChild)
{
  TPontozasNode &root = Roots.at(size_t(ARoot));
  TPontozasNode &child = root.Children.at(size_t(AChild));
  // c is what the sibling charges already take from this settlement, in the unit of the rates, and
  // e is what other nodes take of the same charge, in its own currency. Paired children count in
  // both.
  Currency c, e;
  for (int i = 0; i < int(root.Children.size()); ++i)
    if (i != AChild)
      c += H(root, root.Children[size_t(i)], root.Children[size_t(i)].Osszeg);
  for (size_t r = 0; r < Roots.size(); ++r)
    for (size_t i = 0; i < Roots[r].Children.size(); ++i)
      if (!(int(r) == ARoot && int(i) == AChild) && Roots[r].Children[i].KonyvID == child.KonyvID)
        e += Roots[r].Children[i].Osszeg;
  if (!child.KonyvArfolyam || child.KonyvArfolyam->Raw() <= 0)
    child.KonyvArfolyam = One();
  if (Abs(child.Osszeg) > Abs(child.OsszegEredeti))
    child.Osszeg = child.OsszegEredeti;
  // With a settlement of 1000, siblings taking 600 and an open charge of 700, all at rate 1, the
  // part is cut to 1000 - 600 = 400. If 400 of the charge is used elsewhere, 400 + 400 exceeds 700
  // and the part drops to 300, leaving 100 on the settlement. Absolute values let negative amounts
  // follow the same limits.
  const Currency h0 = TKonyvelesOsszeg::Convert(root.OsszegEredeti, RateOf(root, root), One(), root.KonyvKerekites);
  const TRate rate = RateOf(root, child);
  if (Abs(h0) < Abs(H(root, child, child.Osszeg) + c))
    child.Osszeg = TKonyvelesOsszeg::Convert(h0 - c, One(), rate, 4);
  if (Abs(e + child.Osszeg) > Abs(child.OsszegEredeti))
    child.Osszeg = child.OsszegEredeti - e;
  child.Osszeg = TKonyvelesOsszeg::Round(child.Osszeg, child.KonyvKerekites);
  RecalcRoot(ARoot);
}

void TKonyvelesPontozas::RecalcRoot(int ARoot)
{
  TPontozasNode &root = Roots.at(size_t(ARoot));
  const TRate rate = RateOf(root, root);
  Currency paid;
  for (const TPontozasNode &c : root.Children)
    paid += H(root, c, c.Osszeg);
  // The whole is kept at four decimals so that only the final rest is rounded to the entry
  // decimals. A settlement of 100 at rate 400 is worth 40000; after a child worth 15000, the rest
  // is 25000 / 400 = 62.5.
  const Currency whole = TKonyvelesOsszeg::Convert(root.OsszegEredeti, rate, One(), 4);
  root.Osszeg = TKonyvelesOsszeg::Convert(whole - paid, One(), rate, root.KonyvKerekites);
}

Currency TKonyvelesPontozas::SetOsszeg(int ARoot, int AChild, Currency AOsszeg)
{
  TPontozasNode &child = Roots.at(size_t(ARoot)).Children.at(size_t(AChild));
  if (child.Parositva)
    return child.Osszeg;
  child.Osszeg = AOsszeg;
  ApplyRules(ARoot, AChild);
  IsModified = true;
  return Roots[size_t(ARoot)].Children[size_t(AChild)].Osszeg;
}

void TKonyvelesPontozas::SetArfolyam(int ARoot, int AChild, TRate AArfolyam)
{
  TPontozasNode &child = Roots.at(size_t(ARoot)).Children.at(size_t(AChild));
  if (child.Parositva)
    return;
  child.KonyvArfolyam = AArfolyam;
  // ApplyRules starts from the stored part, so without this reset a part cut under the old rate
  // would stay cut.
  child.Osszeg = child.OsszegEredeti;
  ApplyRules(ARoot, AChild);
  IsModified = true;
}

void TKonyvelesPontozas::DeleteChild(int ARoot, int AChild)
{
  std::vector<TPontozasNode> &children = Roots.at(size_t(ARoot)).Children;
  if (children.at(size_t(AChild)).Parositva)
    return;
  // Later children move down by one index. Their parts are not raised to use the freed amount;
  // only the settlement's rest is recalculated.
  children.erase(children.begin() + AChild);
  RecalcRoot(ARoot);
  IsModified = true;
}

bool TKonyvelesPontozas::Parosit(const std::function<int(int, int, Currency, TRate)> &APair)
{
  bool skipped = false;
  for (TPontozasNode &root : Roots)
    for (TPontozasNode &c : root.Children) {
      if (c.Parositva)
        continue;
      const TRate rate = c.KonyvArfolyam ? *c.KonyvArfolyam : TRate();
      // A skipped child stays unmarked, so a later run looks at it again.
      if (c.Osszeg.Raw() == 0 || rate.Raw() == 0) {
        skipped = true;
        continue;
      }
      const int rest = APair(root.KtcsID, c.KonyvID, c.Osszeg, rate);
      // Set only after APair has returned, so an exception leaves this child unpaired and ends the
      // run.
      c.Parositva = true;
      // The next child of this root must be paired against the group that now holds the rest: if
      // group 10 comes back as 11, the following call gets 11.
      if (rest != root.KtcsID)
        root.KtcsID = rest;
    }
  return skipped;
}

int TKonyvelesPontozas::ParositDB(zef::TzefDatabaseController &AController, zef::TzefTransaction *ATransaction,
                                  int AKtcsID, int AKonyvID, Currency AOsszeg, TRate AArfolyam)
{
  if (!AController.IsTransactionActive(ATransaction))
    AController.StartTransaction(ATransaction);
  zef::TzefDataSetPtr ds = AController.ExecSQLResult(
      QStringLiteral("select OUT_NEW_KTCS_ID from SP_KONYVELES_PAROSIT(:IN_KIEGY_KTCS_ID, :IN_ELOIRAS_KONYV_ID, "
                     ":IN_OSSZEG_KIEGY, :IN_ARFOLYAM_KIEGY)"),
      {QStringLiteral("IN_KIEGY_KTCS_ID"), QStringLiteral("IN_ELOIRAS_KONYV_ID"), QStringLiteral("IN_OSSZEG_KIEGY"),
       QStringLiteral("IN_ARFOLYAM_KIEGY")},
      {Variant(AKtcsID), Variant(AKonyvID), Variant(AOsszeg), Variant(AArfolyam.ToCurrency())}, ATransaction);
  ds->First();
  // No row or a null means the item group did not change. The value is read before the commit.
  const int rest = ds->Eof() || ds->Fields(0).IsNull() ? AKtcsID : ds->Fields(0).AsInteger();
  AController.CommitTransaction(ATransaction, false); // retaining: the list's transaction stays open
  return rest;
}

QString TKonyvelesPontozas::SkippedText()
{
  return QStringLiteral("Egy vagy több nullás összegű sort tartalmazott a pontozás, ezek kihagyásra kerültek");
}
