#pragma once

#include "evpdigest.h"

#include <memory>

namespace zef {

// MD5 (RFC 1321): only for matching digests that outside files carry, never for secrets.
class TMD5 : public encryption_detail::EvpHashAlgorithm, public IMD5
{
public:
  TMD5();
};

std::unique_ptr<IMD5> CreateMD5();

} // namespace zef
