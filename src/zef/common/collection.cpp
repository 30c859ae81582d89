/*
 * Keeps items in an owning, ordered list and makes new ones itself. Insert creates the item
 * through the factory if there is one, otherwise from the item class's type information, then
 * points it back to the collection. An item finds its index by searching the list through that
 * pointer, so no stored position goes stale after inserts and deletes. Deleting destroys the item,
 * so pointers to it handed out earlier become invalid.
 */
#include "collection.h"

#include "type.h"

namespace zef {

ZEF_RTTI_DEFINE_CLASS(TCollectionItem, "System.Classes") {}

ZEF_RTTI_DEFINE_CLASS(TCollection, "System.Classes")
{
  b.Info()->IsCollection = true;
}

int TCollectionItem::Index() const
{
  return FCollection ? FCollection->IndexOf(this) : -1;
}

void TCollectionItem::Assign(const TCollectionItem &ASource)
{
  ZEF_RAISE(EConvertError, QStringLiteral("Cannot assign a %1 to a %2").arg(ASource.ClassName(), ClassName()));
}

TCollection::TCollection(const TTypeInfo *AItemClass) : FItemClass(AItemClass) {}

TCollection::TCollection(const TTypeInfo *AItemClass, TItemFactory AFactory)
    : FItemClass(AItemClass), FFactory(std::move(AFactory))
{
}

TCollection::~TCollection()
{
  Clear();
}

void TCollection::raiseIndex(int AIndex) const
{
  ZEF_RAISE(EListError, QStringLiteral("List index out of bounds (%1)").arg(AIndex));
}

TCollectionItem *TCollection::GetItem(int AIndex) const
{
  if (AIndex < 0 || AIndex >= Count())
    raiseIndex(AIndex);
  return FItems[size_t(AIndex)].get();
}

TCollectionItem *TCollection::Insert(int AIndex)
{
  if (AIndex < 0 || AIndex > Count())
    raiseIndex(AIndex);
  std::unique_ptr<TCollectionItem> item;
  if (FFactory) {
    item = FFactory(this);
  } else {
    std::unique_ptr<TObject> obj = TType::CreateInstance(FItemClass);
    auto *raw = dynamic_cast<TCollectionItem *>(obj.get());
    // Ownership moves only after the cast has succeeded; on failure obj still frees the object.
    if (!raw)
      ZEF_RAISE(EInvalidCast, QStringLiteral("Invalid class typecast"));
    obj.release();
    item.reset(raw);
  }
  // Set here for both ways of creation, so the item belongs to this collection whatever its
  // constructor was given.
  item->FCollection = this;
  TCollectionItem *raw = item.get();
  FItems.insert(FItems.begin() + AIndex, std::move(item));
  return raw;
}

void TCollection::Delete(int AIndex)
{
  if (AIndex < 0 || AIndex >= Count())
    raiseIndex(AIndex);
  // Take the item out first, so that it is no longer listed while it is destroyed.
  std::unique_ptr<TCollectionItem> item = std::move(FItems[size_t(AIndex)]);
  FItems.erase(FItems.begin() + AIndex);
}

void TCollection::Clear()
{
  // Deleting from the back shifts no other item, so the remaining ones keep their index meanwhile.
  while (!FItems.empty())
    Delete(Count() - 1);
}

int TCollection::IndexOf(const TCollectionItem *item) const
{
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == item)
      return int(i);
  return -1;
}

} // namespace zef
