#include "collection.h"

#include "type.h"

namespace zef {

ZEF_RTTI_DEFINE_CLASS(TCollectionItem, "System.Classes") {}

ZEF_RTTI_DEFINE_CLASS(TCollection, "System.Classes")
{
  b.Info()->IsCollection = true;
}

int TCollectionItem::Index() const { return FCollection ? FCollection->IndexOf(this) : -1; }

TCollection::TCollection(const TTypeInfo *AItemClass) : FItemClass(AItemClass) {}

TCollection::~TCollection() = default;

TCollectionItem *TCollection::Add()
{
  std::unique_ptr<TObject> obj = TType::CreateInstance(FItemClass);
  auto *item = dynamic_cast<TCollectionItem *>(obj.get());
  if (!item)
    ZEF_RAISE(EInvalidCast, QStringLiteral("Invalid class typecast"));
  obj.release();
  item->FCollection = this;
  FItems.emplace_back(item);
  return item;
}

void TCollection::Delete(int index)
{
  FItems.erase(FItems.begin() + index);
}

void TCollection::Clear() { FItems.clear(); }

int TCollection::IndexOf(const TCollectionItem *item) const
{
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == item)
      return int(i);
  return -1;
}

} // namespace zef
