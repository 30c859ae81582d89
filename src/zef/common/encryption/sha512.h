/*
 * Declares the SHA-512 digest and a factory that gives the caller ownership.
 */
#pragma once

#include "evpdigest.h"

#include <memory>

namespace zef {

// SHA-512 (FIPS 180-4).
class TSHA512 : public encryption_detail::EvpHashAlgorithm, public ISHA512
{
public:
  TSHA512();
};

std::unique_ptr<ISHA512> CreateSHA512();

} // namespace zef
