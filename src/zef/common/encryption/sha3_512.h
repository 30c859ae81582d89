#pragma once

#include "evpdigest.h"

#include <memory>

namespace zef {

// SHA3-512 (FIPS 202, with the SHA-3 domain suffix).
class TSHA3_512 : public encryption_detail::EvpHashAlgorithm, public ISHA3_512
{
public:
  TSHA3_512();
};

std::unique_ptr<ISHA3_512> CreateSHA3_512();

} // namespace zef
