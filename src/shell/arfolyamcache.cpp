/*
 * Keeps exchange rates in one ordered map, keyed by currency, publisher and whole day, behind one
 * mutex that each public method holds for its full run.
 */
#include "arfolyamcache.h"

#include <cmath>

TArfolyamCache::Key TArfolyamCache::MakeKey(int APenznemID, int ADevkerID, zef::TDateTime ADatum)
{
  // The time of day is dropped, so 45000.25 and 45000.75 both give day 45000 and share one entry.
  return Key(APenznemID, ADevkerID, int(std::floor(double(ADatum))));
}

bool TArfolyamCache::Get(int APenznemID, int ADevkerID, zef::TDateTime ADatum, zef::Variant &ARate) const
{
  std::lock_guard<std::mutex> lock(FLock);
  auto it = FRates.find(MakeKey(APenznemID, ADevkerID, ADatum));
  // On a miss ARate keeps the caller's value, so only the return value tells a miss from a stored
  // null.
  if (it == FRates.end())
    return false;
  ARate = it->second;
  return true;
}

void TArfolyamCache::Add(int APenznemID, int ADevkerID, const zef::Variant &ARate, zef::TDateTime ADatum)
{
  std::lock_guard<std::mutex> lock(FLock);
  // Overwrites the rate already held for the same key.
  FRates[MakeKey(APenznemID, ADevkerID, ADatum)] = ARate;
}

void TArfolyamCache::Clear()
{
  std::lock_guard<std::mutex> lock(FLock);
  FRates.clear();
}

void TArfolyamCache::Clear(int APenznemID, int ADevkerID, zef::TDateTime ADatum)
{
  std::lock_guard<std::mutex> lock(FLock);
  FRates.erase(MakeKey(APenznemID, ADevkerID, ADatum));
}

void TArfolyamCache::ClearMisses()
{
  std::lock_guard<std::mutex> lock(FLock);
  std::erase_if(FRates, [](const auto &AItem) { return AItem.second.IsNull() || AItem.second.IsEmpty(); });
}

int TArfolyamCache::Count() const
{
  std::lock_guard<std::mutex> lock(FLock);
  return int(FRates.size());
}

TArfolyamCache &GetArfolyamCache()
{
  static TArfolyamCache cache;
  return cache;
}
