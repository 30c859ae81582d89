/*
 * Supplies OpenSSL's MD5, a 128-bit digest, to the shared framework.
 */
#include "md5.h"

#include <openssl/evp.h>

namespace zef {

TMD5::TMD5() : EvpHashAlgorithm(EVP_md5(), 128) {}

std::unique_ptr<IMD5> CreateMD5() { return std::make_unique<TMD5>(); }

} // namespace zef
