#pragma once

#include "collection.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace zef {

// Result codes of an interface query.
inline constexpr int32_t S_OK = 0;
inline constexpr int32_t E_NOINTERFACE = int32_t(0x80004002u);

// The reference-counting side of an interface. A collection that implements it counts
// the references handed out of its items; the items themselves are never freed by a count.
class IzefRefCounted
{
public:
  virtual ~IzefRefCounted() = default;
  virtual int32_t _AddRef() = 0;
  virtual int32_t _Release() = 0;
};

// A collection item that can be handed out as an interface: counting is forwarded to the
// owning collection when that collection counts, and is -1 (not counted) otherwise.
class TzefInterfacedCollectionItem : public TCollectionItem, public IzefRefCounted
{
public:
  explicit TzefInterfacedCollectionItem(TCollection *ACollection)
      : TCollectionItem(ACollection), FOwnerInterface(dynamic_cast<IzefRefCounted *>(ACollection))
  {
  }

  // S_OK and the interface in AObj when the item implements I, else E_NOINTERFACE and nullptr.
  template <class I>
  int32_t QueryInterface(I *&AObj)
  {
    AObj = dynamic_cast<I *>(this);
    return AObj ? S_OK : E_NOINTERFACE;
  }

  int32_t _AddRef() override { return FOwnerInterface ? FOwnerInterface->_AddRef() : -1; }
  int32_t _Release() override { return FOwnerInterface ? FOwnerInterface->_Release() : -1; }


private:
  IzefRefCounted *FOwnerInterface;
};

// A collection of items of class T with typed access and a search by callback.
template <class T>
class TzefCollection : public TCollection
{
  static_assert(std::is_base_of_v<TCollectionItem, T>, "T must be a collection item class");

public:
  using TzefItemCheckFunction = std::function<bool(T *)>;

  TzefCollection()
      : TCollection(TCollectionItem::StaticTypeInfo(), [](TCollection *c) { return std::make_unique<T>(c); })
  {
  }

  T *Items(int AIndex) const { return static_cast<T *>(GetItem(AIndex)); }
  T *operator[](int AIndex) const { return Items(AIndex); }
  // Writing an item copies the source's content into the item at that position.
  void SetItems(int AIndex, const T &ASource) { Items(AIndex)->Assign(ASource); }
  T *Add() { return static_cast<T *>(TCollection::Add()); }
  T *Insert(int AIndex) { return static_cast<T *>(TCollection::Insert(AIndex)); }

  // The first item, in order, for which AFunc holds; nullptr when none does.
  T *GetItemByFunc(const TzefItemCheckFunction &AFunc) const
  {
    for (int i = 0; i < Count(); ++i)
      if (AFunc(Items(i)))
        return Items(i);
    return nullptr;
  }

  class TEnumerator
  {
  public:
    explicit TEnumerator(const TzefCollection *ACollection) : FCollection(ACollection) {}
    bool MoveNext()
    {
      if (FIndex >= FCollection->Count())
        return false;
      ++FIndex;
      return FIndex < FCollection->Count();
    }
    T *Current() const { return FCollection->Items(FIndex); }

  private:
    const TzefCollection *FCollection;
    int FIndex = -1;
  };

  TEnumerator GetEnumerator() const { return TEnumerator(this); }

  // Range-for over the items, in order.
  class iterator
  {
  public:
    iterator(const TzefCollection *c, int i) : FCollection(c), FIndex(i) {}
    T *operator*() const { return FCollection->Items(FIndex); }
    iterator &operator++()
    {
      ++FIndex;
      return *this;
    }
    bool operator==(const iterator &o) const { return FIndex == o.FIndex; }

  private:
    const TzefCollection *FCollection;
    int FIndex;
  };
  iterator begin() const { return iterator(this, 0); }
  iterator end() const { return iterator(this, Count()); }
};

} // namespace zef
