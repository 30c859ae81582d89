#pragma once
// The learned statement rules: per business year and direction, a text of the line's
// counterparty account (exact), information text or narrative (contained) tied to a
// counter ledger account. One process-wide store, kept in BANK_KNOWNITEMS.
#include "zef/common/variant.h"

#include <QHash>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

enum TKnownTerhelesType : int { thJovairas = 0, thTerheles = 1 };
enum TKnownBankItemKind : int { kiInfo = 0, kiKozlemeny = 1, kiBankszamaszam = 2 };
enum TKnownBankItemState : int { isNone = 0, isNew = 1, isModified = 2 };

QString KnownTerhelesTypeName(TKnownTerhelesType AType);   // "Jóváírás", "Terhelés"
QString KnownBankItemKindName(TKnownBankItemKind AKind);   // "Információ", "Közlemény", "Bankszámla"
// Zero or above is a credit, below zero a debit.
TKnownTerhelesType KnownTerhelesTypeOf(bool ANegative);

struct TKnownBankItemRecord
{
  TKnownBankItemRecord() = default;
  TKnownBankItemRecord(const zef::Variant &AID, const zef::Variant &AUID, const zef::Variant &AFkvsz);
  zef::Variant ID = zef::Variant::Null();
  zef::Variant UID = zef::Variant::Null();
  zef::Variant Fkvsz = zef::Variant::Null();
  TKnownBankItemState State = isNew;

  bool HasFkvsz() const { return !Fkvsz.IsNull() && !Fkvsz.IsEmpty() && !Fkvsz.AsString().isEmpty(); }
};

// Keys in the order they were added (the order containment searches visit them).
class TKnownBankDictionary
{
public:
  TKnownBankItemRecord *Find(const QString &AKey);
  TKnownBankItemRecord &Insert(const QString &AKey, const TKnownBankItemRecord &ARecord);
  void Clear();
  int Count() const { return int(FItems.size()); }
  std::vector<std::pair<QString, TKnownBankItemRecord>> &Items() { return FItems; }
  const std::vector<std::pair<QString, TKnownBankItemRecord>> &Items() const { return FItems; }

private:
  std::vector<std::pair<QString, TKnownBankItemRecord>> FItems;
  QHash<QString, int> FIndex;
};

class TKnownBankSubItem
{
public:
  void AddItem(TKnownBankItemKind AKind, const zef::Variant &AID, const zef::Variant &AUID, const QString &AItemText,
               const zef::Variant &AFkvsz);
  bool GetBankszamlaFkvsz(const QString &AText, zef::Variant &AFkvsz) const;
  bool GetInfoFkvsz(const QString &AText, zef::Variant &AFkvsz) const;
  bool GetKozlemenyFkvsz(const QString &AText, zef::Variant &AFkvsz) const;
  void Clear();
  TKnownBankDictionary &Dictionary(TKnownBankItemKind AKind);
  const TKnownBankDictionary &Dictionary(TKnownBankItemKind AKind) const;
  TKnownBankDictionary &KnownBankszamlaItems() { return FBankszamla; }
  TKnownBankDictionary &KnownKozlemenyItems() { return FKozlemeny; }
  TKnownBankDictionary &KnownInfoItems() { return FInfo; }

private:
  TKnownBankDictionary FBankszamla, FKozlemeny, FInfo;
};

// Where the rules are kept. The program's own runs the "Bank\..." named statements.
class IKnownBankItemsStorage
{
public:
  struct Row
  {
    zef::Variant ID, UID;
    int Terheles = 0, ItemType = 0;
    QString ItemText;
    zef::Variant Fkvsz;
  };
  virtual ~IKnownBankItemsStorage() = default;
  virtual std::vector<Row> Load(int AUzletiEvID) = 0;
  // The new row's key.
  virtual zef::Variant Insert(const zef::Variant &AUID, int AItemType, const QString &AItemText,
                              const zef::Variant &AFkvsz, int ATerheles) = 0;
  virtual void Modify(const zef::Variant &AID, const QString &AItemText, const zef::Variant &AFkvsz) = 0;
};


class TKnownBankItems
{
public:
  TKnownBankItems() = default;
  ~TKnownBankItems(); // saves the pending rules
  TKnownBankItems(const TKnownBankItems &) = delete;
  TKnownBankItems &operator=(const TKnownBankItems &) = delete;

  // The store the process-wide instance saves to and loads from (not owned; may be null).
  static void SetStorage(IKnownBankItemsStorage *AStorage);
  static IKnownBankItemsStorage *Storage();
  static void InternalFree();

  int UzletiEvID() const { return FUzletiEvID; }
  void SetUzletiEvID(int AValue);
  void Clear();
  void LoadFromDatabase();
  void SaveToDatabase();

  // A rule read from the table.
  void AddItem(TKnownTerhelesType AType, TKnownBankItemKind AItemKind, const zef::Variant &AID,
               const zef::Variant &AUID, const QString &AItemText, const zef::Variant &AFkvsz);
  // A rule learned now: kept and written to the table at once (when a store is set).
  void AddItem(TKnownTerhelesType AType, TKnownBankItemKind AItemKind, const zef::Variant &AUID,
               const QString &AItemText, const zef::Variant &AFkvsz);

  bool GetBankszamlaFkvsz(TKnownTerhelesType AType, const QString &AText, zef::Variant &AFkvsz) const;
  bool GetInfoFkvsz(TKnownTerhelesType AType, const QString &AText, zef::Variant &AFkvsz) const;
  bool GetKozlemenyFkvsz(TKnownTerhelesType AType, const QString &AText, zef::Variant &AFkvsz) const;
  bool GetFkvsz(TKnownTerhelesType AType, const QString &AInfo, const QString &AKozlemeny,
                const QString &ABankszamlaszam, zef::Variant &AFkvsz) const;

  TKnownBankSubItem &KnownTerhelesItems() { return FTerheles; }
  TKnownBankSubItem &KnownJovairasItems() { return FJovairas; }
  TKnownBankSubItem &Items(TKnownTerhelesType AType) { return AType == thTerheles ? FTerheles : FJovairas; }
  const TKnownBankSubItem &Items(TKnownTerhelesType AType) const
  { return AType == thTerheles ? FTerheles : FJovairas; }

  // Trimmed (blanks and control characters) and upper-cased.
  static QString NormalizeKey(const QString &AText);

private:
  TKnownBankSubItem FTerheles, FJovairas;
  int FUzletiEvID = 0;
};

// The process-wide store, made on first use.
TKnownBankItems &KnownBankItems();
