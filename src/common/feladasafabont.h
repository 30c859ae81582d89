#pragma once

// VAT-breakdown defaults: a four-level tree (partner side, invoice kind, VAT type, VAT
// key) of breakdown codes for products and services, with the built-in table as the
// answer for keys a business year's copy lacks.

#include "zef/common/zefcollection.h"

#include <memory>
#include <utility>
#include <vector>

struct TAFABontasRec
{
  ZEF_RTTI_RECORD(TAFABontasRec)

  QString Termek;
  QString Szolgaltatas;

  static TAFABontasRec Create(const QString &ATermek, const QString &ASzolgaltatas) { return {ATermek, ASzolgaltatas}; }
  void Assign(const TAFABontasRec &ASource) { *this = ASource; }
  QString GetKey() const { return Termek + u'.' + Szolgaltatas; }
  bool IsEmpty() const { return Termek.isEmpty() && Szolgaltatas.isEmpty(); }
  friend bool operator==(const TAFABontasRec &, const TAFABontasRec &) = default;
};

class TBaseAfabontasCollectionItem : public zef::TCollectionItem
{
  ZEF_RTTI_CLASS(TBaseAfabontasCollectionItem, zef::TCollectionItem)
public:
  TBaseAfabontasCollectionItem() = default;
  explicit TBaseAfabontasCollectionItem(zef::TCollection *ACollection) : zef::TCollectionItem(ACollection) {}
  int Value = 0;
};

class TAFabontasDict : public TBaseAfabontasCollectionItem
{
  ZEF_RTTI_CLASS(TAFabontasDict, TBaseAfabontasCollectionItem)
public:
  TAFabontasDict() = default;
  explicit TAFabontasDict(zef::TCollection *ACollection) : TBaseAfabontasCollectionItem(ACollection) {}
  int AfaID() const { return Value; }
  // Sets the key and the codes unless both codes are empty.
  void AddValue(int AAfaID, const TAFABontasRec &AAfabontas);
  // When the key matches: key -1 and the codes emptied.
  void Remove(int AAfaID);
  TAFABontasRec Afabontas;
};

class TAfabontasCollection : public zef::TzefCollection<TAFabontasDict>
{
  ZEF_RTTI_CLASS(TAfabontasCollection, zef::TCollection)
};

class TAfatipusDict : public TBaseAfabontasCollectionItem
{
  ZEF_RTTI_CLASS(TAfatipusDict, TBaseAfabontasCollectionItem)
public:
  TAfatipusDict() : AfabontasCollection(std::make_unique<TAfabontasCollection>()) {}
  explicit TAfatipusDict(zef::TCollection *ACollection)
      : TBaseAfabontasCollectionItem(ACollection), AfabontasCollection(std::make_unique<TAfabontasCollection>())
  {
  }
  int Afatipus() const { return Value; }
  TAfabontasCollection &Children() const { return *AfabontasCollection; }
  std::unique_ptr<TAfabontasCollection> AfabontasCollection;
};

class TAfatipusCollection : public zef::TzefCollection<TAfatipusDict>
{
  ZEF_RTTI_CLASS(TAfatipusCollection, zef::TCollection)
};

class TSzamlatipusDict : public TBaseAfabontasCollectionItem
{
  ZEF_RTTI_CLASS(TSzamlatipusDict, TBaseAfabontasCollectionItem)
public:
  TSzamlatipusDict() : AfatipusCollection(std::make_unique<TAfatipusCollection>()) {}
  explicit TSzamlatipusDict(zef::TCollection *ACollection)
      : TBaseAfabontasCollectionItem(ACollection), AfatipusCollection(std::make_unique<TAfatipusCollection>())
  {
  }
  int Szamlatipus() const { return Value; }
  TAfatipusCollection &Children() const { return *AfatipusCollection; }
  std::unique_ptr<TAfatipusCollection> AfatipusCollection;
};

class TSzamlatipusCollection : public zef::TzefCollection<TSzamlatipusDict>
{
  ZEF_RTTI_CLASS(TSzamlatipusCollection, zef::TCollection)
};

class TFolyoszamlaDict : public TBaseAfabontasCollectionItem
{
  ZEF_RTTI_CLASS(TFolyoszamlaDict, TBaseAfabontasCollectionItem)
public:
  TFolyoszamlaDict() : SzamlatipusCollection(std::make_unique<TSzamlatipusCollection>()) {}
  explicit TFolyoszamlaDict(zef::TCollection *ACollection)
      : TBaseAfabontasCollectionItem(ACollection), SzamlatipusCollection(std::make_unique<TSzamlatipusCollection>())
  {
  }
  int Folyoszamla() const { return Value; }
  TSzamlatipusCollection &Children() const { return *SzamlatipusCollection; }
  std::unique_ptr<TSzamlatipusCollection> SzamlatipusCollection;
};

class TAFACollection : public zef::TzefCollection<TFolyoszamlaDict>
{
  ZEF_RTTI_CLASS(TAFACollection, zef::TCollection)
};

class TFeladasAfabont : public zef::TObject
{
  ZEF_RTTI_CLASS(TFeladasAfabont, zef::TObject)
public:
  TFeladasAfabont();

  bool GetAfabontas(int AFSZJelleg, int ASzamlatipus, int AAfatipus, int AAfaID, TAFABontasRec &AAfabontas) const;
  void SetAfabontas(int AFSZJelleg, int ASzamlatipus, int AAfatipus, int AAfaID, const TAFABontasRec &AAfabontas);
  void DeleteAfabontas(int AFSZJelleg, int ASzamlatipus, int AAfatipus, int AAfaID);
  // AUpdate false replaces the tree; true merges the source in, keeping own codes.
  void Assign(const TFeladasAfabont &ASource, bool AUpdate);

  TAFACollection &AFA() const { return *AFACollection; }
  // The number of leaf entries of the own tree.
  int EntryCount() const;
  // Moves the entries of the own tree a user changed on a key of an older numbering to the
  // key that now stands for it (AOldToNew: old id, new id; a negated key goes to the negated
  // new id). An entry equal to the built-in one of its own key is a copy of the built-in
  // table, which numbers the keys as they are now, and stays. Returns the entries moved.
  int RenumberChangedEntries(const std::vector<std::pair<int, int>> &AOldToNew);

  std::unique_ptr<TAFACollection> AFACollection;
  QString NormalKapottElolegBontas;
  QString EUMentesKapottElolegBontas;

  // Fills this instance with the built-in table.
  void LoadAfabontasDefault();
  // The process-wide built-in table, filled on first use.
  static const TFeladasAfabont &BuiltIn();

private:
  bool FNoFallback = false; // while the built-in table itself is being filled
  bool Lookup(int AFSZJelleg, int ASzamlatipus, int AAfatipus, int AAfaID, TAFABontasRec &AAfabontas) const;
};
