#pragma once

// A collection of items of one class, owned by the collection. The object serializer
// writes it as a whole (its items), not by its fields. Items are made either from the
// registered item class or by a factory (typed collections, see zefcollection.h).

#include "rtti.h"

#include <functional>
#include <memory>
#include <vector>

namespace zef {

class TCollection;

class TCollectionItem : public TObject
{
  ZEF_RTTI_CLASS(TCollectionItem, TObject)
public:
  TCollectionItem() = default;
  // An item made for the collection it will join (the collection inserts it).
  explicit TCollectionItem(TCollection *ACollection) : FCollection(ACollection) {}

  TCollection *Collection() const { return FCollection; }
  int Index() const; // -1 while not (yet) in its collection
  // Copies the content of another item; the base class can copy nothing and raises
  // EConvertError "Cannot assign a ... to a ...".
  virtual void Assign(const TCollectionItem &ASource);

private:
  friend class TCollection;
  TCollection *FCollection = nullptr;
};

class TCollection : public TObject
{
  ZEF_RTTI_CLASS(TCollection, TObject)
public:
  using TItemFactory = std::function<std::unique_ptr<TCollectionItem>(TCollection *)>;

  explicit TCollection(const TTypeInfo *AItemClass = TCollectionItem::StaticTypeInfo());
  TCollection(const TTypeInfo *AItemClass, TItemFactory AFactory);
  ~TCollection() override;

  const TTypeInfo *ItemClass() const { return FItemClass; }
  int Count() const { return int(FItems.size()); }
  TCollectionItem *Items(int index) const { return GetItem(index); }
  TCollectionItem *GetItem(int AIndex) const; // EListError outside the list
  // A new item of the item class, appended.
  TCollectionItem *Add() { return Insert(Count()); }
  template <class T>
  T *Add() { return static_cast<T *>(Add()); }
  TCollectionItem *Insert(int AIndex); // EListError outside 0..Count
  void Delete(int AIndex);             // frees the item; EListError outside the list
  void Clear();
  int IndexOf(const TCollectionItem *item) const;

private:
  [[noreturn]] void raiseIndex(int AIndex) const;

  const TTypeInfo *FItemClass;
  TItemFactory FFactory;
  std::vector<std::unique_ptr<TCollectionItem>> FItems;
};

} // namespace zef
