#pragma once

#include "symmetricalgorithm.h"

#include <memory>

typedef struct evp_cipher_st EVP_CIPHER;
typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

namespace zef::encryption_detail {

// One raw ECB block at a time through OpenSSL: our framework does modes and paddings,
// OpenSSL only the published block transform.
class EvpBlockCipher
{
public:
  EvpBlockCipher();
  ~EvpBlockCipher();
  EvpBlockCipher(const EvpBlockCipher &) = delete;
  EvpBlockCipher &operator=(const EvpBlockCipher &) = delete;

  void Init(const EVP_CIPHER *ACipher, bool AEncrypt, const TzefBuffer &AKey);
  void Block(const uint8_t *AIn, uint8_t *AOut, int ABlockBytes);

private:
  EVP_CIPHER_CTX *FCtx;
};

} // namespace zef::encryption_detail
