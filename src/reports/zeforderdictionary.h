#pragma once

// A dictionary that remembers the order its keys were added in.

#include <QList>

#include <map>
#include <stdexcept>

namespace zef::report {

template <class K, class V>
class TzefOrderDictionary
{
public:
  // Appends the key; an existing key keeps its place and gets the value.
  void Add(const K &AKey, const V &AValue) { AddOrSetValue(AKey, AValue); }
  // With AReorder an existing key moves to the end.
  void AddOrSetValue(const K &AKey, const V &AValue, bool AReorder = false)
  {
    const bool known = FItems.count(AKey) > 0;
    FItems[AKey] = AValue;
    if (!known)
      FKeys.append(AKey);
    else if (AReorder) {
      FKeys.removeOne(AKey);
      FKeys.append(AKey);
    }
  }
  void Remove(const K &AKey)
  {
    FItems.erase(AKey);
    FKeys.removeOne(AKey);
  }
  void Clear()
  {
    FItems.clear();
    FKeys.clear();
  }
  bool ContainsKey(const K &AKey) const { return FItems.count(AKey) > 0; }
  V *Find(const K &AKey)
  {
    auto it = FItems.find(AKey);
    return it == FItems.end() ? nullptr : &it->second;
  }
  const V *Find(const K &AKey) const
  {
    auto it = FItems.find(AKey);
    return it == FItems.end() ? nullptr : &it->second;
  }
  int Count() const { return int(FKeys.size()); }
  const K &GetOrderKey(int AIndex) const { return FKeys.at(AIndex); }
  V &GetOrderItem(int AIndex) { return FItems.at(FKeys.at(AIndex)); }
  const V &GetOrderItem(int AIndex) const { return FItems.at(FKeys.at(AIndex)); }
  const QList<K> &Keys() const { return FKeys; }

private:
  std::map<K, V> FItems;
  QList<K> FKeys;
};

}  // namespace zef::report
