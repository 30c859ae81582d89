#pragma once
// The process-wide cache of online invoice credentials, shared by the sending agent's
// thread and the user-interface thread under its own lock. Only complete credentials are
// kept; nothing is removed while the program runs.

#include "restparams.h"

#include <QHash>
#include <mutex>
#include <optional>

enum class TNOIRestParamsSource { Firm, Partner };

class TNOIRestParamsCache
{
public:
  std::optional<TRestParams> Find(TNOIRestParamsSource ASource, int64_t AId) const;
  // Empty credentials are not kept (false); a key added meanwhile is replaced.
  bool Add(TNOIRestParamsSource ASource, int64_t AId, const TRestParams &AParams);
  int Count() const;
  // Forgets every entry (a new database under the same keys, as in tests).
  void Clear();

private:
  static QString Key(TNOIRestParamsSource ASource, int64_t AId);
  mutable std::mutex FMutex;
  QHash<QString, TRestParams> FItems;
};

TNOIRestParamsCache &NOIRestParamsCache();
