/*
 * Plugs OpenSSL's AES-128 block transform into the shared mode and padding framework: the context
 * is keyed once per message and then fed 16-byte blocks.
 */
#include "aes128.h"

#include <openssl/evp.h>

namespace zef {

TAES128::TAES128() : TSymmetricAlgorithmBase({128}, {128})
{
  SetBlockSize(128);
  SetKeySize(128);
}

void TAES128::BeginMessage(bool AEncrypt, const TzefBuffer &AKey) { FCipher.Init(EVP_aes_128_ecb(), AEncrypt, AKey); }

void TAES128::EncryptBlock(const uint8_t *AIn, uint8_t *AOut) { FCipher.Block(AIn, AOut, 16); }

void TAES128::DecryptBlock(const uint8_t *AIn, uint8_t *AOut) { FCipher.Block(AIn, AOut, 16); }

std::unique_ptr<IAES128> CreateAES128() { return std::make_unique<TAES128>(); }

} // namespace zef
