#pragma once
// Keys of a posting from the generators in batches: one gen_id(G, n) reserves n keys, so
// a run of thousands of records costs a few round trips. A generator asked again and
// again gets twice the batch each time, up to MaxBatchSize, so a long run does not pay a
// transaction for every hundred lines. Generators ignore rollback, so keys of a
// rolled-back document (or left over in a batch) are simply gaps; nothing ever lowers a
// generator.
#include <QString>
#include <cstdint>
#include <map>

namespace zef {
class TzefDatabaseController;
}

class TFeladasKeyPool
{
public:
  explicit TFeladasKeyPool(zef::TzefDatabaseController *AController, int ABatchSize = 100)
      : FController(AController), FBatchSize(ABatchSize)
  {
  }
  int64_t Next(const QString &AGenerator);
  int RoundTrips() const { return FRoundTrips; }
  int BatchSize() const { return FBatchSize; }
  static constexpr int MaxBatchSize = 1000;

private:
  struct TRange
  {
    int64_t Next = 0, Last = -1;
    int Batch = 0; // of the last refill
  };
  zef::TzefDatabaseController *FController;
  int FBatchSize;
  int FRoundTrips = 0;
  std::map<QString, TRange> FRanges;
};
