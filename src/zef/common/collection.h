#pragma once

// A collection of items of one class, owned by the collection. The object serializer
// writes it as a whole (its items), not by its fields.

#include "rtti.h"

#include <memory>
#include <vector>

namespace zef {

class TCollection;

class TCollectionItem : public TObject
{
  ZEF_RTTI_CLASS(TCollectionItem, TObject)
public:
  TCollection *Collection() const { return FCollection; }
  int Index() const;

private:
  friend class TCollection;
  TCollection *FCollection = nullptr;
};

class TCollection : public TObject
{
  ZEF_RTTI_CLASS(TCollection, TObject)
public:
  explicit TCollection(const TTypeInfo *AItemClass = TCollectionItem::StaticTypeInfo());
  ~TCollection() override;

  const TTypeInfo *ItemClass() const { return FItemClass; }
  int Count() const { return int(FItems.size()); }
  TCollectionItem *Items(int index) const { return FItems.at(size_t(index)).get(); }
  // A new item of the item class, appended.
  TCollectionItem *Add();
  template <class T>
  T *Add() { return static_cast<T *>(Add()); }
  void Delete(int index);
  void Clear();
  int IndexOf(const TCollectionItem *item) const;

private:
  const TTypeInfo *FItemClass;
  std::vector<std::unique_ptr<TCollectionItem>> FItems;
};

} // namespace zef
