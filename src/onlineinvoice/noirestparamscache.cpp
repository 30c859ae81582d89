/*
 * Keeps credentials in one hash keyed by source and id. Each public method takes FMutex for its
 * whole access, so callers on different threads need no lock of their own.
 */
#include "noirestparamscache.h"

QString TNOIRestParamsCache::Key(TNOIRestParamsSource ASource, int64_t AId)
{
  // The prefix keeps equal ids apart: firm 12 is "C:12", partner 12 is "P:12".
  return (ASource == TNOIRestParamsSource::Firm ? QStringLiteral("C:") : QStringLiteral("P:")) + QString::number(AId);
}

std::optional<TRestParams> TNOIRestParamsCache::Find(TNOIRestParamsSource ASource, int64_t AId) const
{
  const std::lock_guard lock(FMutex);
  const auto it = FItems.constFind(Key(ASource, AId));
  if (it == FItems.constEnd())
    return std::nullopt;
  // The copy is made before the lock is released, since a later insert or clear would invalidate
  // the iterator.
  return *it;
}

bool TNOIRestParamsCache::Add(TNOIRestParamsSource ASource, int64_t AId, const TRestParams &AParams)
{
  if (AParams.IsEmpty())
    return false;
  const std::lock_guard lock(FMutex);
  FItems.insert(Key(ASource, AId), AParams);
  return true;
}

int TNOIRestParamsCache::Count() const
{
  const std::lock_guard lock(FMutex);
  return int(FItems.size());
}

void TNOIRestParamsCache::Clear()
{
  const std::lock_guard lock(FMutex);
  FItems.clear();
}

TNOIRestParamsCache &NOIRestParamsCache()
{
  static TNOIRestParamsCache cache;
  return cache;
}
