/*
 * Names the closing steps and keeps the list of account balances that passes from step to step. A
 * step fills in target accounts, and GroupAndReset then turns those into the source accounts of
 * the next step, adding up balances that meet on one account. The list owns its items through
 * pointers, so sorting moves the pointers and leaves references to items valid.
 */
#include "merleglist.h"

#include <algorithm>

QString ZarasBizonylatszam(TZarasMuvelet AOp)
{
  // Expects a single operation; a value that combines several bits matches no case and gives an
  // empty text.
  switch (AOp) {
  case TZarasMuvelet::zmOsszevezetes:
    return QStringLiteral("összevezetés");
  case TZarasMuvelet::zmEredmenySzamlak:
    return QStringLiteral("eredményszámlák");
  case TZarasMuvelet::zmAdozottEredmeny:
    return QStringLiteral("adózott_eredmény");
  case TZarasMuvelet::zmZaras:
    return QStringLiteral("mérleg_zárása");
  case TZarasMuvelet::zmNyitas:
    return QStringLiteral("mérleg_nyitása");
  }
  return QString();
}

QString ZarasMuveletNev(TZarasMuvelet AOp)
{
  switch (AOp) {
  case TZarasMuvelet::zmOsszevezetes:
    return QStringLiteral("Költségnemek összevezetése");
  case TZarasMuvelet::zmEredmenySzamlak:
    return QStringLiteral("Eredményszámlák zárása");
  case TZarasMuvelet::zmAdozottEredmeny:
    return QStringLiteral("Adózott eredmény átvezetése");
  case TZarasMuvelet::zmZaras:
    return QStringLiteral("Mérlegszámlák zárása");
  case TZarasMuvelet::zmNyitas:
    return QStringLiteral("Mérlegszámlák nyitása");
  }
  return QString();
}

bool TMerlegItem::InFkszRange(const QString &AFromFksz, const QString &AToFksz) const
{
  // Compares as text, not as numbers: from "5" to "6" takes in "5" and "599" but not "6", and "10"
  // sorts before "9".
  return (AFromFksz.isEmpty() || ForrasFksz.compare(AFromFksz) >= 0) &&
         (AToFksz.isEmpty() || ForrasFksz.compare(AToFksz) < 0);
}

TMerlegItem &TMerlegList::Add(std::unique_ptr<TMerlegItem> AItem)
{
  FItems.push_back(std::move(AItem));
  return *FItems.back();
}

TMerlegItem *TMerlegList::Find(const QString &AFksz) const
{
  // A linear search that does not rely on order, so it works before DoSort as well.
  for (const auto &i : FItems)
    if (i->ForrasFksz.compare(AFksz, Qt::CaseInsensitive) == 0)
      return i.get();
  return nullptr;
}

void TMerlegList::DoSort()
{
  std::stable_sort(FItems.begin(), FItems.end(),
                   [](const auto &a, const auto &b) { return a->ForrasFksz.compare(b->ForrasFksz) < 0; });
}

void TMerlegList::GroupAndReset()
{
  for (auto &i : FItems) {
    i->KoztesFksz.clear();
    // An item without a target stays on its own account and can still be merged with others that
    // arrive there.
    if (!i->CelFksz.isEmpty())
      i->ForrasFksz = i->CelFksz;
    i->CelFksz.clear();
  }
  // Runs backwards so that erasing item i shifts only items already handled. Balances 100, 50 and
  // 25 on one account first become 100 and 75, then 175 in the first item, which also keeps its
  // SzamlatukorID.
  for (int i = Count() - 1; i > 0; --i) {
    for (int j = i - 1; j >= 0; --j) {
      if (FItems[size_t(j)]->ForrasFksz.compare(FItems[size_t(i)]->ForrasFksz, Qt::CaseInsensitive) == 0) {
        FItems[size_t(j)]->Egyenleg += FItems[size_t(i)]->Egyenleg;
        FItems.erase(FItems.begin() + i);
        // One merge is enough: the receiving item is compared with those before it when i reaches
        // it.
        break;
      }
    }
  }
}

void TMerlegList::Assign(const TMerlegList &ASource)
{
  FItems.clear();
  // Copies the items themselves, so later changes to one list do not show in the other.
  for (const auto &i : ASource.FItems)
    FItems.push_back(std::make_unique<TMerlegItem>(*i));
}
