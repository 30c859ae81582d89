/*
 * Raises each kind of argument error with one fixed wording, and tests an index and count against
 * a length, so callers only name the argument or pass the numbers.
 */
#include "argumentchecks.h"

namespace zef {

void RaiseArgumentNull(const QString &AArgumentName)
{
  ZEF_RAISE(EZEFArgumentNullException, QStringLiteral("Specified argument cannot be nil: %1").arg(AArgumentName));
}

void RaiseArgumentOutOfRange(const QString &AArgumentName)
{
  ZEF_RAISE(EArgumentOutOfRangeException,
            QStringLiteral("Specified argument was out of the range of valid values: %1").arg(AArgumentName));
}

void RaiseUnexpectedTypeKind(const QString &ATypeName, const QString &AArgumentName)
{
  ZEF_RAISE(EArgumentException,
            QStringLiteral("Unexpected type kind %1 for the argument %2.").arg(ATypeName, AArgumentName));
}

void CheckRange(qsizetype ALength, qsizetype AIndex, qsizetype ACount)
{
  // The index is tested first, so a length of 0 fails with "index" even for a count of 0. With
  // length 10 and index 8, a count of 2 passes and 3 fails with "count".
  if (AIndex < 0 || AIndex >= ALength)
    RaiseArgumentOutOfRange(QStringLiteral("index"));
  // ACount > ALength - AIndex rather than AIndex + ACount > ALength: no overflow for huge counts
  if (ACount < 0 || ACount > ALength - AIndex)
    RaiseArgumentOutOfRange(QStringLiteral("count"));
}

void CheckRange(const QByteArray &ABuffer, qsizetype AIndex, qsizetype ACount)
{
  CheckRange(ABuffer.size(), AIndex, ACount);
}

} // namespace zef
