/*
 * Supplies OpenSSL's SHA-512, a 512-bit digest, to the shared framework.
 */
#include "sha512.h"

#include <openssl/evp.h>

namespace zef {

TSHA512::TSHA512() : EvpHashAlgorithm(EVP_sha512(), 512) {}

std::unique_ptr<ISHA512> CreateSHA512() { return std::make_unique<TSHA512>(); }

} // namespace zef
