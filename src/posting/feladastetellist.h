#pragma once
// The items of one invoice in posting order. With a merge name set, an item is added to
// the first earlier item that may carry it (same VAT key, service flag, account,
// classification and collection codes, and no weights on either), which then takes the
// merge name; otherwise it is appended.
#include "feladastetel.h"

#include <memory>
#include <vector>

class TFeladasTetel_List
{
public:
  explicit TFeladasTetel_List(const QString &APileUpItemName = QString());
  void AddOrItemFree(std::unique_ptr<TFeladasTetel> AItem);
  int Count() const { return int(FItems.size()); }
  TFeladasTetel &operator[](int AIndex) const { return *FItems.at(size_t(AIndex)); }
  bool IsPileUp() const { return FIsPileUp; }
  static bool CanMerge(const TFeladasTetel &A, const TFeladasTetel &B);

private:
  std::vector<std::unique_ptr<TFeladasTetel>> FItems;
  QString FPileUpItemName;
  bool FIsPileUp = false;
};
