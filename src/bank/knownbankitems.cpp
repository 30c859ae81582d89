/*
 * Keeps learned rules that map a bank line's text to a ledger account, separately for debits and
 * credits. Within each side the rules sit in three dictionaries, by bank account number, narrative
 * and information text, all keyed by normalized text. Setting the business year loads its rules
 * through the registered storage; lookups then run purely in memory. Each record carries a state
 * telling the next save whether to insert it, modify it or leave it alone. The storage has to be
 * registered before the year is set, or nothing is loaded.
 */
#include "knownbankitems.h"

#include <QLocale>

using zef::Variant;

namespace {

IKnownBankItemsStorage *&storageRef()
{
  static IKnownBankItemsStorage *storage = nullptr;
  return storage;
}

std::unique_ptr<TKnownBankItems> &instanceRef()
{
  static std::unique_ptr<TKnownBankItems> instance;
  return instance;
}

// Null and empty count as the same "no account", so replacing one with the other does not mark a
// rule as modified. Otherwise the text is compared: "381" against an empty value differs, "381"
// against "381" does not.
bool sameFkvsz(const Variant &a, const Variant &b)
{
  const bool an = a.IsNull() || a.IsEmpty(), bn = b.IsNull() || b.IsEmpty();
  if (an || bn)
    return an == bn;
  return a.AsString() == b.AsString();
}

bool containment(const TKnownBankDictionary &ADict, const QString &AText, Variant &AFkvsz)
{
  const QString text = TKnownBankItems::NormalizeKey(AText);
  if (text.isEmpty())
    return false;
  // Rules are tried in the order they were added, and the first key found inside the text decides,
  // not the longest. With "RENT" added before "RENT OFFICE", the text "rent office May" takes the
  // account of "RENT".
  for (const auto &[key, rec] : ADict.Items()) {
    if (key.isEmpty() || !text.contains(key))
      continue;
    AFkvsz = rec.Fkvsz;
    return rec.HasFkvsz();
  }
  return false;
}

} // namespace

QString KnownTerhelesTypeName(TKnownTerhelesType AType)
{
  return AType == thTerheles ? QStringLiteral("Terhelés") : QStringLiteral("Jóváírás");
}

QString KnownBankItemKindName(TKnownBankItemKind AKind)
{
  switch (AKind) {
  case kiKozlemeny:
    return QStringLiteral("Közlemény");
  case kiBankszamaszam:
    return QStringLiteral("Bankszámla");
  default:
    return QStringLiteral("Információ");
  }
}

TKnownTerhelesType KnownTerhelesTypeOf(bool ANegative)
{
  return ANegative ? thTerheles : thJovairas;
}

// A record without an ID has no stored row yet, so it starts as isNew and the next save inserts
// it; one loaded with its ID starts as isNone.
TKnownBankItemRecord::TKnownBankItemRecord(const Variant &AID, const Variant &AUID, const Variant &AFkvsz)
    : ID(AID), UID(AUID), Fkvsz(AFkvsz),
      State(AID.IsNull() || AID.IsEmpty() || AID.AsString().isEmpty() ? isNew : isNone)
{
}

TKnownBankItemRecord *TKnownBankDictionary::Find(const QString &AKey)
{
  const auto it = FIndex.constFind(AKey);
  return it == FIndex.constEnd() ? nullptr : &FItems[size_t(*it)].second;
}

TKnownBankItemRecord &TKnownBankDictionary::Insert(const QString &AKey, const TKnownBankItemRecord &ARecord)
{
  // The index holds the position the record is about to take, so this must run before the append.
  // Duplicates are not checked here; AddItem calls Find first.
  FIndex.insert(AKey, int(FItems.size()));
  FItems.emplace_back(AKey, ARecord);
  return FItems.back().second;
}

void TKnownBankDictionary::Clear()
{
  FItems.clear();
  FIndex.clear();
}

TKnownBankDictionary &TKnownBankSubItem::Dictionary(TKnownBankItemKind AKind)
{
  return AKind == kiBankszamaszam ? FBankszamla : AKind == kiKozlemeny ? FKozlemeny : FInfo;
}

const TKnownBankDictionary &TKnownBankSubItem::Dictionary(TKnownBankItemKind AKind) const
{
  return AKind == kiBankszamaszam ? FBankszamla : AKind == kiKozlemeny ? FKozlemeny : FInfo;
}

void TKnownBankSubItem::AddItem(TKnownBankItemKind AKind, const Variant &AID, const Variant &AUID,
                                const QString &AItemText, const Variant &AFkvsz)
{
  const QString key = TKnownBankItems::NormalizeKey(AItemText);
  TKnownBankDictionary &dict = Dictionary(AKind);
  if (TKnownBankItemRecord *rec = dict.Find(key)) {
    // For a known key only the account can change; the ID and UID already held are kept.
    if (!sameFkvsz(rec->Fkvsz, AFkvsz)) {
      rec->Fkvsz = AFkvsz;
      // A record still isNew must stay so: it has no row to modify, and its insert will carry the
      // new account anyway.
      if (rec->State == isNone)
        rec->State = isModified;
    }
    return;
  }
  dict.Insert(key, TKnownBankItemRecord(AID, AUID, AFkvsz));
}

bool TKnownBankSubItem::GetBankszamlaFkvsz(const QString &AText, Variant &AFkvsz) const
{
  if (AText.isEmpty())
    return false;
  const auto &items = FBankszamla.Items();
  const QString key = TKnownBankItems::NormalizeKey(AText);
  // Exact lookup; the dictionary's index is not reachable through a const object.
  for (const auto &[k, rec] : items)
    if (k == key) {
      if (!rec.HasFkvsz())
        return false;
      AFkvsz = rec.Fkvsz;
      return true;
    }
  return false;
}

bool TKnownBankSubItem::GetInfoFkvsz(const QString &AText, Variant &AFkvsz) const
{
  return containment(FInfo, AText, AFkvsz);
}

bool TKnownBankSubItem::GetKozlemenyFkvsz(const QString &AText, Variant &AFkvsz) const
{
  return containment(FKozlemeny, AText, AFkvsz);
}

void TKnownBankSubItem::Clear()
{
  FBankszamla.Clear();
  FKozlemeny.Clear();
  FInfo.Clear();
}

// Trims spaces and control characters at both ends and upper-cases by the default locale; inner
// spacing stays. "  abc 12 " becomes "ABC 12". Stored keys and searched texts both pass through
// here, which makes matching case-insensitive.
QString TKnownBankItems::NormalizeKey(const QString &AText)
{
  qsizetype b = 0, e = AText.size();
  while (b < e && AText[b].unicode() <= 0x20)
    ++b;
  while (e > b && AText[e - 1].unicode() <= 0x20)
    --e;
  return QLocale().toUpper(AText.mid(b, e - b));
}

TKnownBankItems::~TKnownBankItems()
{
  try {
    SaveToDatabase();
  } catch (...) {
    // A destructor must not throw; the rules were written when they were learned.
  }
}

// The pointer is only borrowed. The destructor of the rules saves through it, so it must stay
// valid until then or be set to null first.
void TKnownBankItems::SetStorage(IKnownBankItemsStorage *AStorage)
{
  storageRef() = AStorage;
}

IKnownBankItemsStorage *TKnownBankItems::Storage()
{
  return storageRef();
}

void TKnownBankItems::InternalFree()
{
  // Moving the instance out empties the slot before the destructor saves; the next
  // KnownBankItems() call builds a fresh one.
  std::unique_ptr<TKnownBankItems> old = std::move(instanceRef());
  old.reset();
}

TKnownBankItems &KnownBankItems()
{
  std::unique_ptr<TKnownBankItems> &ref = instanceRef();
  if (!ref)
    ref = std::make_unique<TKnownBankItems>();
  return *ref;
}

void TKnownBankItems::SetUzletiEvID(int AValue)
{
  if (AValue == FUzletiEvID)
    return;
  // Pending changes are written before the year switches, because loading clears both sides.
  if (FUzletiEvID > 0)
    SaveToDatabase();
  FUzletiEvID = AValue;
  if (FUzletiEvID > 0)
    LoadFromDatabase();
}

void TKnownBankItems::Clear()
{
  FTerheles.Clear();
  FJovairas.Clear();
}

void TKnownBankItems::LoadFromDatabase()
{
  Clear();
  IKnownBankItemsStorage *storage = Storage();
  if (!storage)
    return;
  // Uses the overload that takes an ID, which does not save. If two rows normalize to the same
  // key, the first row's ID stays and the later account wins, marking the record modified.
  for (const IKnownBankItemsStorage::Row &r : storage->Load(FUzletiEvID))
    AddItem(r.Terheles == thTerheles ? thTerheles : thJovairas, TKnownBankItemKind(r.ItemType), r.ID, r.UID,
            r.ItemText, r.Fkvsz);
}

void TKnownBankItems::SaveToDatabase()
{
  IKnownBankItemsStorage *storage = Storage();
  if (!storage)
    return;
  for (TKnownTerhelesType type : {thJovairas, thTerheles})
    for (TKnownBankItemKind kind : {kiInfo, kiKozlemeny, kiBankszamaszam})
      for (auto &[key, rec] : Items(type).Dictionary(kind).Items()) {
        if (rec.State == isNew) {
          // The returned ID lets a later change go to Modify. The state is reset record by record,
          // so if the storage throws midway, a repeated save skips what was already written.
          rec.ID = storage->Insert(rec.UID, kind, key, rec.Fkvsz, type);
          rec.State = isNone;
        } else if (rec.State == isModified) {
          storage->Modify(rec.ID, key, rec.Fkvsz);
          rec.State = isNone;
        }
      }
}

void TKnownBankItems::AddItem(TKnownTerhelesType AType, TKnownBankItemKind AItemKind, const Variant &AID,
                              const Variant &AUID, const QString &AItemText, const Variant &AFkvsz)
{
  Items(AType).AddItem(AItemKind, AID, AUID, AItemText, AFkvsz);
}

void TKnownBankItems::AddItem(TKnownTerhelesType AType, TKnownBankItemKind AItemKind, const Variant &AUID,
                              const QString &AItemText, const Variant &AFkvsz)
{
  AddItem(AType, AItemKind, Variant::Null(), AUID, AItemText, AFkvsz);
  // A learned rule is kept at once, so a crash or a second workstation does not lose it.
  SaveToDatabase();
}

bool TKnownBankItems::GetBankszamlaFkvsz(TKnownTerhelesType AType, const QString &AText, Variant &AFkvsz) const
{
  return Items(AType).GetBankszamlaFkvsz(AText, AFkvsz);
}

bool TKnownBankItems::GetInfoFkvsz(TKnownTerhelesType AType, const QString &AText, Variant &AFkvsz) const
{
  return Items(AType).GetInfoFkvsz(AText, AFkvsz);
}

bool TKnownBankItems::GetKozlemenyFkvsz(TKnownTerhelesType AType, const QString &AText, Variant &AFkvsz) const
{
  return Items(AType).GetKozlemenyFkvsz(AText, AFkvsz);
}

// The exact account number match outranks the two containment searches, and information text
// outranks the narrative. Use AFkvsz only when the result is true, since a matching rule without
// an account may overwrite it and still return false.
bool TKnownBankItems::GetFkvsz(TKnownTerhelesType AType, const QString &AInfo, const QString &AKozlemeny,
                               const QString &ABankszamlaszam, Variant &AFkvsz) const
{
  if (GetBankszamlaFkvsz(AType, ABankszamlaszam, AFkvsz))
    return true;
  if (GetInfoFkvsz(AType, AInfo, AFkvsz))
    return true;
  return GetKozlemenyFkvsz(AType, AKozlemeny, AFkvsz);
}
