#pragma once

#include "hashalgorithm.h"

#include <memory>

namespace zef {

// CRC-32/ISO-HDLC (zlib's crc32). The digest bytes are the value most significant first.
class TCRC32 : public THashAlgorithmBase, public ICRC32
{
public:
  uint32_t CRCValue() const override { return fCRCValue; }

protected:
  void HashInit() override;
  void HashUpdate(const uint8_t *AData, qsizetype ACount) override;
  TzefBuffer HashFinal() override;
  int32_t GetHashSize() const override { return 32; }

private:
  unsigned long FRunning = 0;
  uint32_t fCRCValue = 0;
};

std::unique_ptr<ICRC32> CreateCRC32();

} // namespace zef
