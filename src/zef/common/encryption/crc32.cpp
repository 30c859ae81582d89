#include "crc32.h"

#include <zlib.h>

#include <algorithm>

namespace zef {

void TCRC32::HashInit() { FRunning = ::crc32(0L, Z_NULL, 0); }

void TCRC32::HashUpdate(const uint8_t *AData, qsizetype ACount)
{
  // zlib takes 32-bit lengths; feed larger ranges in pieces.
  while (ACount > 0) {
    const uInt n = uInt(std::min<qsizetype>(ACount, 1 << 30));
    FRunning = ::crc32(FRunning, AData, n);
    AData += n;
    ACount -= n;
  }
}

TzefBuffer TCRC32::HashFinal()
{
  // zlib's value already carries the final complement.
  fCRCValue = uint32_t(FRunning);
  const uint8_t bytes[4] = {uint8_t(fCRCValue >> 24), uint8_t(fCRCValue >> 16), uint8_t(fCRCValue >> 8),
                            uint8_t(fCRCValue)};
  return TzefBuffer(bytes, 4);
}

std::unique_ptr<ICRC32> CreateCRC32() { return std::make_unique<TCRC32>(); }

} // namespace zef
