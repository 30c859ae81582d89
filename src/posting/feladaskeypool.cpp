/*
 * Hands out keys from a reserved range kept per generator and asks the database only when that
 * range is used up.
 */
#include "feladaskeypool.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"

#include <QRegularExpression>
#include <algorithm>

int64_t TFeladasKeyPool::Next(const QString &AGenerator)
{
  TRange &r = FRanges[AGenerator.toUpper()];
  if (r.Next > r.Last) {
    // Generator names come from the program's own tables, never from input.
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!ident.match(AGenerator).hasMatch())
      ZEF_RAISE(zef::EZEFException, QStringLiteral("Invalid generator name %1").arg(AGenerator));
    // From 100 the batches go 200, 400, 800, 1000. The outer max keeps a starting size above the
    // cap from shrinking.
    const int batch = r.Batch == 0 ? FBatchSize : std::max(r.Batch, std::min(2 * r.Batch, MaxBatchSize));
    const zef::Variant v = FController->ExecSQLResult(
        QStringLiteral("select gen_id(%1, %2) as LAST_KEY from RDB$DATABASE").arg(AGenerator).arg(batch),
        QStringList{QStringLiteral("LAST_KEY")});
    ++FRoundTrips;
    r.Batch = batch;
    r.Last = v.AsInt64();
    // gen_id returns the last reserved key: 500 with a batch of 100 gives 401 to 500.
    r.Next = r.Last - batch + 1;
  }
  return r.Next++;
}
