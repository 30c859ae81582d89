#pragma once
// The process-wide exchange-rate cache: the rate of a currency from a publisher on a
// day, null rates included (a day without a rate is asked only once).
#include "zef/common/datetime.h"
#include "zef/common/variant.h"

#include <map>
#include <mutex>
#include <tuple>

class TArfolyamCache
{
public:
  // True when the day is cached; ARate is then its rate (may be null).
  bool Get(int APenznemID, int ADevkerID, zef::TDateTime ADatum, zef::Variant &ARate) const;
  void Add(int APenznemID, int ADevkerID, const zef::Variant &ARate, zef::TDateTime ADatum);
  void Clear();
  // Forgets one day of a currency and publisher.
  void Clear(int APenznemID, int ADevkerID, zef::TDateTime ADatum);
  // Forgets the days remembered without a rate, so rates stored since are found.
  void ClearMisses();
  int Count() const;

private:
  using Key = std::tuple<int, int, int>; // currency, publisher, day number
  static Key MakeKey(int APenznemID, int ADevkerID, zef::TDateTime ADatum);
  mutable std::mutex FLock;
  std::map<Key, zef::Variant> FRates;
};

TArfolyamCache &GetArfolyamCache();
