/*
 * Supplies OpenSSL's SHA3-512, a 512-bit digest, to the shared framework.
 */
#include "sha3_512.h"

#include <openssl/evp.h>

namespace zef {

TSHA3_512::TSHA3_512() : EvpHashAlgorithm(EVP_sha3_512(), 512) {}

std::unique_ptr<ISHA3_512> CreateSHA3_512() { return std::make_unique<TSHA3_512>(); }

} // namespace zef
