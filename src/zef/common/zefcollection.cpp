/*
 * Keeps an ordered list of owned items: a factory makes each one, removal destroys it, and
 * positions are checked before use, with EListError for a bad one.
 */
#include "zefcollection.h"

#include "zefexception.h"

namespace zef {

int TCollectionItem::Index() const
{
  return FCollection ? FCollection->IndexOf(this) : -1;
}

void TCollectionItem::Assign(const TCollectionItem &ASource)
{
  ZEF_RAISE(EConvertError, QStringLiteral("Cannot assign a %1 to a %2").arg(ASource.ClassName(), ClassName()));
}

void TCollection::raiseIndex(int AIndex) const
{
  ZEF_RAISE(EListError, QStringLiteral("List index out of bounds (%1)").arg(AIndex));
}

TCollectionItem *TCollection::Insert(int AIndex)
{
  if (AIndex < 0 || AIndex > Count())
    raiseIndex(AIndex);
  // The factory runs before the list changes, so if it throws the list stays as it was. AIndex
  // equal to Count() appends.
  auto item = FFactory(this);
  TCollectionItem *raw = item.get();
  FItems.insert(FItems.begin() + AIndex, std::move(item));
  return raw;
}

void TCollection::Delete(int AIndex)
{
  if (AIndex < 0 || AIndex >= Count())
    raiseIndex(AIndex);
  // Take the item out first, so that it is no longer listed while it is destroyed.
  std::unique_ptr<TCollectionItem> item = std::move(FItems[AIndex]);
  FItems.erase(FItems.begin() + AIndex);
}

void TCollection::Clear()
{
  // Goes from the back through Delete, so an item being destroyed here is already unlisted and
  // IndexOf answers -1 for it.
  while (!FItems.empty())
    Delete(Count() - 1);
}

TCollectionItem *TCollection::GetItem(int AIndex) const
{
  if (AIndex < 0 || AIndex >= Count())
    raiseIndex(AIndex);
  return FItems[AIndex].get();
}

int TCollection::IndexOf(const TCollectionItem *AItem) const
{
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == AItem)
      return int(i);
  return -1;
}

} // namespace zef
