#pragma once

#include "zef/common/encryption/zefbuffer.h"

#include <QString>

namespace orvena::test {

// A buffer from the hexadecimal text of a published test vector.
inline zef::TzefBuffer Hex(const char *s)
{
  return zef::TzefBuffer::FromHexString(QString::fromLatin1(s));
}

} // namespace orvena::test
