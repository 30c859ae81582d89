#pragma once

#include "zefargumentexceptions.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <iterator>

namespace zef {

// The framework's uniform rejection of bad arguments: every cipher, hash, reader and
// converter words the error the same way.
[[noreturn]] void RaiseArgumentNull(const QString &AArgumentName);       // EZEFArgumentNullException
[[noreturn]] void RaiseArgumentOutOfRange(const QString &AArgumentName); // EArgumentOutOfRangeException
// EArgumentException "Unexpected type kind %s for the argument %s." (the type's name).
[[noreturn]] void RaiseUnexpectedTypeKind(const QString &ATypeName, const QString &AArgumentName);

// AIndex must lie in 0..ALength-1 ("index"), then ACount >= 0 and AIndex + ACount <= ALength ("count").
void CheckRange(qsizetype ALength, qsizetype AIndex, qsizetype ACount);
void CheckRange(const QByteArray &ABuffer, qsizetype AIndex, qsizetype ACount);

// Type-kind checks over any type descriptor that answers Kind() and Name(); a missing
// descriptor is a null argument.
template <class TTypeInfo, class TKind>
void CheckTypeKind(const TTypeInfo *ATypeInfo, TKind AKind, const QString &AArgumentName)
{
  if (!ATypeInfo)
    RaiseArgumentNull(AArgumentName);
  if (!(ATypeInfo->Kind() == AKind))
    RaiseUnexpectedTypeKind(ATypeInfo->Name(), AArgumentName);
}

template <class TTypeInfo, class TKinds>
void CheckTypeKindIn(const TTypeInfo *ATypeInfo, const TKinds &AKinds, const QString &AArgumentName)
{
  if (!ATypeInfo)
    RaiseArgumentNull(AArgumentName);
  const auto kind = ATypeInfo->Kind();
  if (std::find(std::begin(AKinds), std::end(AKinds), kind) == std::end(AKinds))
    RaiseUnexpectedTypeKind(ATypeInfo->Name(), AArgumentName);
}

} // namespace zef
