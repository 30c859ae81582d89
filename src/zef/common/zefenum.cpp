/*
 * Turns an enumeration ordinal into its registered member name and raises an exception when the
 * type or the ordinal has none.
 */
#include "zefenum.h"

#include "argumentchecks.h"

namespace zef {

QString TzefEnum::NameOf(const TTypeInfo *AType, int64_t AOrdinal)
{
  if (!AType)
    RaiseArgumentNull(QStringLiteral("T"));
  if (AType->Kind != TTypeKind::tkEnumeration)
    RaiseUnexpectedTypeKind(AType->Name, QStringLiteral("T"));
  // Names are stored from MinValue on: with MinValue 2, ordinal 3 reads name 1.
  const int64_t index = AOrdinal - AType->MinValue;
  if (AOrdinal < AType->MinValue || AOrdinal > AType->MaxValue || index >= AType->EnumNames.size())
    RaiseInvalid(QString::number(AOrdinal));
  return AType->EnumNames.at(qsizetype(index));
}

void TzefEnum::RaiseInvalid(const QString &AName)
{
  ZEF_RAISE(EZEFInvalidEnumArgumentException, QStringLiteral("Invalid enum argument: %1").arg(AName));
}

} // namespace zef
