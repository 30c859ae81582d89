/*
 * Keeps the VAT declaration codes for goods (Termek) and services (Szolgaltatas) in a tree of four
 * levels, keyed by AFSZJelleg, ASzamlatipus, AAfatipus and AAfaID. Reading tries the object's own
 * tree first and then a shared built-in table. Writing stores a code pair only when it differs
 * from what reading already gives, so a tree filled through SetAfabontas holds just the
 * deviations. FNoFallback turns the built-in table off while default codes are being loaded, and
 * the building of that table depends on it.
 */
#include "feladasafabont.h"

#include "registers/money/afakulcsok.h"
#include "zef/common/serializerattr.h"

#include <algorithm>
#include <cstdlib>

using zef::TMemberVisibility;

ZEF_RTTI_DEFINE_RECORD(TAFABontasRec, "common.feladasconfig")
{
  b.Field("Termek", &Self::Termek, TMemberVisibility::mvPublic);
  b.Field("Szolgaltatas", &Self::Szolgaltatas, TMemberVisibility::mvPublic);
}

// The key of a level is registered once here; the level classes below list only their code pair or
// their child collection.
ZEF_RTTI_DEFINE_CLASS(TBaseAfabontasCollectionItem, "common.feladasconfig")
{
  b.Field("Value", &Self::Value, TMemberVisibility::mvPublished);
}
ZEF_RTTI_DEFINE_CLASS(TAFabontasDict, "common.feladasconfig")
{
  b.Field("Afabontas", &Self::Afabontas, TMemberVisibility::mvPublished);
}
ZEF_RTTI_DEFINE_CLASS(TAfabontasCollection, "common.feladasconfig")
{
}
ZEF_RTTI_DEFINE_CLASS(TAfatipusDict, "common.feladasconfig")
{
  // The published name is a text of its own and differs in case from the C++ member, so renaming
  // the member does not rename the property.
  b.Field("AFAbontasCollection", &Self::AfabontasCollection, TMemberVisibility::mvPublished);
}
ZEF_RTTI_DEFINE_CLASS(TAfatipusCollection, "common.feladasconfig")
{
}
ZEF_RTTI_DEFINE_CLASS(TSzamlatipusDict, "common.feladasconfig")
{
  b.Field("AFAtipusCollection", &Self::AfatipusCollection, TMemberVisibility::mvPublished);
}
ZEF_RTTI_DEFINE_CLASS(TSzamlatipusCollection, "common.feladasconfig")
{
}
ZEF_RTTI_DEFINE_CLASS(TFolyoszamlaDict, "common.feladasconfig")
{
  b.Field("SzamlatipusCollection", &Self::SzamlatipusCollection, TMemberVisibility::mvPublished);
}
ZEF_RTTI_DEFINE_CLASS(TAFACollection, "common.feladasconfig")
{
}
ZEF_RTTI_DEFINE_CLASS(TFeladasAfabont, "common.feladasconfig")
{
  b.Field("AFACollection", &Self::AFACollection, TMemberVisibility::mvPublished);
  b.Field("NormalKapottElolegBontas", &Self::NormalKapottElolegBontas, TMemberVisibility::mvPublished);
  b.Field("EUMentesKapottElolegBontas", &Self::EUMentesKapottElolegBontas, TMemberVisibility::mvPublished);
}

// An empty pair is ignored and leaves the previous key and codes in place; clearing is done by
// Remove.
void TAFabontasDict::AddValue(int AAfaID, const TAFABontasRec &AAfabontas)
{
  if (AAfabontas.IsEmpty())
    return;
  Value = AAfaID;
  Afabontas = AAfabontas;
}

// Resets the entry only when it holds AAfaID; the key then becomes -1 and the codes empty.
void TAFabontasDict::Remove(int AAfaID)
{
  if (Value != AAfaID)
    return;
  Value = -1;
  Afabontas = TAFABontasRec();
}

namespace {

// Linear search by key within one level. It gives null when the key is absent, which the callers
// use to stop or to add the item.
template <class C>
auto *FindByValue(const C &AColl, int AKey)
{
  return AColl.GetItemByFunc([AKey](auto *item) { return item->Value == AKey; });
}

// Does nothing when the item is not in the collection.
template <class C>
void RemoveItem(C &AColl, const zef::TCollectionItem *AItem)
{
  const int i = AColl.IndexOf(AItem);
  if (i >= 0)
    AColl.Delete(i);
}

// Copies or merges one level of the tree and everything below it.
template <class C>
void AssignLevel(C &ADest, const C &ASource, bool AUpdate)
{
  // A plain copy starts from an empty level. A merge keeps what is there and only adds to it.
  if (!AUpdate)
    ADest.Clear();
  for (int i = 0; i < ASource.Count(); ++i) {
    const auto *src = ASource.Items(i);
    // After Clear there is nothing to find, so a copy skips the search and adds every source item.
    auto *own = AUpdate ? FindByValue(ADest, src->Value) : nullptr;
    // Decided at compile time: a level whose items have Children is walked further down, while the
    // last level carries the codes.
    if constexpr (requires { src->Children(); }) {
      if (own) {
        AssignLevel(own->Children(), src->Children(), true);
      } else {
        // A branch new to the destination has nothing to merge with, so everything below it is
        // copied.
        own = ADest.Add();
        own->Value = src->Value;
        AssignLevel(own->Children(), src->Children(), false);
      }
    } else {
      if (!own) {
        own = ADest.Add();
        own->Value = src->Value;
        own->Afabontas = src->Afabontas;
      } // an existing entry keeps its own codes
    }
  }
}

} // namespace

TFeladasAfabont::TFeladasAfabont() : AFACollection(std::make_unique<TAFACollection>())
{
}

// Walks the four levels in the object's own tree only, with exact keys. On a miss AAfabontas is
// left untouched, and the built-in table is not consulted.
bool TFeladasAfabont::Lookup(int AFSZJelleg, int ASzamlatipus, int AAfatipus, int AAfaID,
                             TAFABontasRec &AAfabontas) const
{
  auto *l1 = FindByValue(*AFACollection, AFSZJelleg);
  if (!l1)
    return false;
  auto *l2 = FindByValue(l1->Children(), ASzamlatipus);
  if (!l2)
    return false;
  auto *l3 = FindByValue(l2->Children(), AAfatipus);
  if (!l3)
    return false;
  auto *l4 = FindByValue(l3->Children(), AAfaID);
  if (!l4)
    return false;
  AAfabontas = l4->Afabontas;
  return true;
}

// Own entries win over built-in ones. With an empty tree, type 5 and key Afa27 on side 1, kind 1
// is read as type 1 and gives "007" for both codes. When neither table knows the keys the result
// is false and AAfabontas is empty.
bool TFeladasAfabont::GetAfabontas(int AFSZJelleg, int ASzamlatipus, int AAfatipus, int AAfaID,
                                   TAFABontasRec &AAfabontas) const
{
  AAfabontas = TAFABontasRec();
  if (AAfatipus == 5) // a fixed-term VAT type is declared as a normal one
    AAfatipus = 1;
  if (Lookup(AFSZJelleg, ASzamlatipus, AAfatipus, AAfaID, AAfabontas))
    return true;
  // Must come before the call of BuiltIn: while the built-in table is being filled, that call
  // would enter its unfinished static initialisation again.
  if (FNoFallback)
    return false;
  const TFeladasAfabont &builtIn = BuiltIn();
  // The built-in object has already searched itself above, so it is not asked twice.
  if (&builtIn != this && builtIn.Lookup(AFSZJelleg, ASzamlatipus, AAfatipus, AAfaID, AAfabontas))
    return true;
  AAfabontas = TAFABontasRec();
  return false;
}

// Compares with the effective value, fallback included. On an empty tree, setting a pair equal to
// the built-in one adds nothing, while a different pair creates the missing levels down to the
// entry. An empty pair for a combination the built-in table knows is stored too and hides the
// built-in codes.
void TFeladasAfabont::SetAfabontas(int AFSZJelleg, int ASzamlatipus, int AAfatipus, int AAfaID,
                                   const TAFABontasRec &AAfabontas)
{
  TAFABontasRec current;
  if (!GetAfabontas(AFSZJelleg, ASzamlatipus, AAfatipus, AAfaID, current))
    current = TAFABontasRec();
  // An own entry set back to the built-in codes is overwritten and stays in the tree;
  // DeleteAfabontas is what removes an entry.
  if (AAfabontas.GetKey().compare(current.GetKey(), Qt::CaseInsensitive) == 0)
    return;
  auto *l1 = FindByValue(*AFACollection, AFSZJelleg);
  if (!l1) {
    l1 = AFACollection->Add();
    l1->Value = AFSZJelleg;
  }
  auto *l2 = FindByValue(l1->Children(), ASzamlatipus);
  if (!l2) {
    l2 = l1->Children().Add();
    l2->Value = ASzamlatipus;
  }
  auto *l3 = FindByValue(l2->Children(), AAfatipus);
  if (!l3) {
    l3 = l2->Children().Add();
    l3->Value = AAfatipus;
  }
  auto *l4 = FindByValue(l3->Children(), AAfaID);
  if (!l4) {
    l4 = l3->Children().Add();
    l4->Value = AAfaID;
  }
  l4->Afabontas = AAfabontas;
}

// Removes the object's own entry, after which GetAfabontas falls back to the built-in codes if
// there are any. Unknown keys are ignored.
void TFeladasAfabont::DeleteAfabontas(int AFSZJelleg, int ASzamlatipus, int AAfatipus, int AAfaID)
{
  auto *l1 = FindByValue(*AFACollection, AFSZJelleg);
  auto *l2 = l1 ? FindByValue(l1->Children(), ASzamlatipus) : nullptr;
  auto *l3 = l2 ? FindByValue(l2->Children(), AAfatipus) : nullptr;
  auto *l4 = l3 ? FindByValue(l3->Children(), AAfaID) : nullptr;
  if (!l4)
    return;
  RemoveItem(l3->Children(), l4);
  // Emptied parents are removed from the bottom up. Each item is deleted only after its own child
  // count was read, and a level that still has items stops the clean-up above it.
  if (l3->Children().Count() == 0)
    RemoveItem(l2->Children(), l3);
  if (l2->Children().Count() == 0)
    RemoveItem(l1->Children(), l2);
  if (l1->Children().Count() == 0)
    RemoveItem(*AFACollection, l1);
}

void TFeladasAfabont::Assign(const TFeladasAfabont &ASource, bool AUpdate)
{
  // The two advance codes are taken over in both modes, so a merge overwrites them even though it
  // keeps existing tree entries.
  NormalKapottElolegBontas = ASource.NormalKapottElolegBontas;
  EUMentesKapottElolegBontas = ASource.EUMentesKapottElolegBontas;
  // Copying an object onto itself would clear the tree that is about to be read.
  if (&ASource == this)
    return;
  AssignLevel(*AFACollection, *ASource.AFACollection, AUpdate);
}

// Counts the entries of the last level in the object's own tree; built-in codes that are only
// reachable by fallback are not included.
int TFeladasAfabont::EntryCount() const
{
  int n = 0;
  for (int a = 0; a < AFACollection->Count(); ++a)
    for (int b = 0; b < AFACollection->Items(a)->Children().Count(); ++b)
      for (int c = 0; c < AFACollection->Items(a)->Children().Items(b)->Children().Count(); ++c)
        n += AFACollection->Items(a)->Children().Items(b)->Children().Items(c)->Children().Count();
  return n;
}

// Writes the default codes into this object's tree. The tree is not cleared first: entries with
// the same keys are overwritten and others remain.
void TFeladasAfabont::LoadAfabontasDefault()
{
  NormalKapottElolegBontas = QStringLiteral("045");
  EUMentesKapottElolegBontas = QStringLiteral("046");
  struct E
  {
    int Key;
    const char *Termek;
    const char *Szolg;
  };
  // Side, Kind and Type are passed on as AFSZJelleg, ASzamlatipus and AAfatipus. An empty code
  // text means that the pair has no code for that half.
  struct Row
  {
    int Side, Kind, Type;
    std::initializer_list<E> Entries;
  };
  // A negated key is the other side of a self-assessed VAT (a positive id the payable, a
  // negative one the reclaimable side), so -Nulla is 24.
  namespace K = AfaKulcs;
  const Row rows[] = {
      {1, 1, 1, {{K::Nulla, "110", "110"}, {K::Afa18, "006", "006"}, {K::Afa25, "032", "032"},
                 {K::Afa27, "007", "007"}, {K::Afa5, "005", "005"}, {K::Export, "001", "001"}, {K::TAM, "008", "008"},
                 {K::Bontas072, "072", "072"}, {K::Bontas073, "073", "073"}}},
      {1, 1, 4, {{K::Nulla, "004", "004"}, {K::Afa18, "004", "004"}, {K::Afa25, "004", "004"},
                 {K::Afa27, "004", "004"}, {K::Afa5, "004", "004"}, {K::Export, "004", "004"}, {K::TAM, "004", "004"}}},
      {1, 2, 3, {{K::Nulla, "112", "092"}, {K::Afa18, "002", "092"}, {K::Afa25, "033", "033"},
                 {K::Afa27, "002", "092"}, {K::Afa5, "002", "092"}, {K::Export, "002", "092"}, {K::TAM, "002", "092"},
                 {K::EUMentes, "002", "093"}, {K::EUFADE, "002", "092"}, {K::KBAUK, "003", ""}, {K::KBAET, "002", ""},
                 {K::EUE, "002", "094"}, {K::NAM, "002", "091"}}},
      {1, 2, 4, {{K::Afa18, "002", "092"}, {K::Afa25, "033", "033"}, {K::Afa27, "002", "092"},
                 {K::Afa5, "002", "092"}, {K::Export, "002", "092"}, {K::TAM, "002", "092"}}},
      {1, 3, 2, {{K::Export, "001", "001"}, {K::EAM, "001", "001"}}},
      {2, 1, 1, {{K::Nulla, "111", "111"}, {K::Afa18, "065", "065"}, {K::Afa25, "075", "075"},
                 {K::Afa27, "066", "066"}, {K::Afa5, "064", "064"}, {K::Export, "067", "067"}, {K::TAM, "063", "063"},
                 {K::Bontas072, "072", "072"}, {K::Bontas073, "073", "073"}}},
      {2, 1, 4, {{-K::Nulla, "069", "069"}, {K::Nulla, "029", "029"}, {-K::Afa18, "065", "065"},
                 {K::Afa18, "029", "029"}, {-K::Afa25, "075", "075"}, {K::Afa25, "029", "054"},
                 {-K::Afa27, "066", "066"}, {K::Afa27, "029", "054"}, {-K::Afa5, "064", "064"}, {K::Afa5, "029", "054"},
                 {-K::Export, "069", "069"}, {K::Export, "011", "017"}, {-K::TAM, "069", "069"}, {K::TAM, "011", "017"}}},
      {2, 2, 3, {{-K::Nulla, "069", "067"}, {K::Nulla, "110", ""}, {-K::Afa18, "069", "067"}, {K::Afa18, "013", ""},
                 {-K::Afa25, "069", "067"}, {K::Afa25, "033", ""}, {-K::Afa27, "069", "067"}, {K::Afa27, "014", "018"},
                 {-K::Afa5, "069", ""}, {K::Afa5, "012", ""}, {-K::Export, "069", "067"}, {K::Export, "011", "017"},
                 {-K::TAM, "069", "067"}, {K::TAM, "011", "017"}}},
      {2, 3, 2, {{-K::Afa27, "067", "067"}, {K::Afa27, "027", "027"}}},
  };
  // Without the flag SetAfabontas would compare with the built-in table: an ordinary object would
  // store none of the defaults, and the built-in one would call for itself while still being
  // built.
  FNoFallback = true;
  for (const Row &r : rows)
    for (const E &e : r.Entries)
      SetAfabontas(r.Side, r.Kind, r.Type, e.Key,
                   TAFABontasRec::Create(QString::fromLatin1(e.Termek), QString::fromLatin1(e.Szolg)));
  FNoFallback = false;
}

// Created and filled on first use and then shared by all objects. It is handed out as const
// because a change would alter the fallback of every one of them.
const TFeladasAfabont &TFeladasAfabont::BuiltIn()
{
  static const std::unique_ptr<TFeladasAfabont> instance = [] {
    auto t = std::make_unique<TFeladasAfabont>();
    t->LoadAfabontasDefault();
    return t;
  }();
  return *instance;
}

// Moves own entries to new VAT keys and returns how many were moved. An entry whose codes equal
// the built-in ones under its old key stays where it is.
int TFeladasAfabont::RenumberChangedEntries(const std::vector<std::pair<int, int>> &AOldToNew)
{
  struct TMove
  {
    int Side, Kind, Type, From, To;
    TAFABontasRec Rec;
  };
  // Moves are collected first, with a copy of the codes, because deleting during the walk would
  // shift the indices and free the items being read.
  std::vector<TMove> moves;
  const TFeladasAfabont &builtIn = BuiltIn();
  for (int a = 0; a < AFACollection->Count(); ++a) {
    const TFolyoszamlaDict *side = AFACollection->Items(a);
    for (int b = 0; b < side->Children().Count(); ++b) {
      const TSzamlatipusDict *kind = side->Children().Items(b);
      for (int c = 0; c < kind->Children().Count(); ++c) {
        const TAfatipusDict *type = kind->Children().Items(c);
        for (int d = 0; d < type->Children().Count(); ++d) {
          const TAFabontasDict *e = type->Children().Items(d);
          // The map holds magnitudes, so one pair covers both signs of a key; the first matching
          // pair counts.
          const auto to = std::find_if(AOldToNew.begin(), AOldToNew.end(),
                                       [e](const std::pair<int, int> &AMap) { return AMap.first == std::abs(e->Value); });
          if (to == AOldToNew.end())
            continue;
          TAFABontasRec def;
          // Lookup and not GetAfabontas, so that the comparison uses the exact stored type,
          // without turning 5 into 1.
          if (builtIn.Lookup(side->Value, kind->Value, type->Value, e->Value, def) &&
              def.GetKey().compare(e->Afabontas.GetKey(), Qt::CaseInsensitive) == 0)
            continue;
          // The sign is carried over: with the pair (5, 40), key 5 becomes 40 and key -5 becomes
          // -40.
          moves.push_back({side->Value, kind->Value, type->Value, e->Value, e->Value < 0 ? -to->second : to->second,
                           e->Afabontas});
        }
      }
    }
  }
  // All sources go first: two old keys may trade places.
  for (const TMove &m : moves)
    DeleteAfabontas(m.Side, m.Kind, m.Type, m.From);
  // An entry already under the new key is overwritten. If the codes equal the built-in ones for
  // the new key, SetAfabontas adds nothing and the fallback supplies them; the move is counted all
  // the same.
  for (const TMove &m : moves)
    SetAfabontas(m.Side, m.Kind, m.Type, m.To, m.Rec);
  return int(moves.size());
}
