/*
 * Runs single blocks through an OpenSSL cipher context and turns failed calls into exceptions.
 * Init must come before Block: it fixes cipher, key and direction, so the same Block call serves
 * for enciphering and deciphering.
 */
#include "evpblockcipher.h"

#include <openssl/err.h>
#include <openssl/evp.h>

namespace zef::encryption_detail {

namespace {

[[noreturn]] void RaiseOpenSsl(const char *AWhat)
{
  const unsigned long code = ERR_get_error();
  char text[256] = {0};
  ERR_error_string_n(code, text, sizeof(text));
  ZEF_RAISE(EzefCryptographicException,
            QStringLiteral("%1 failed: %2").arg(QLatin1String(AWhat), QString::fromLatin1(text)));
}

} // namespace

EvpBlockCipher::EvpBlockCipher() : FCtx(EVP_CIPHER_CTX_new())
{
  if (!FCtx)
    RaiseOpenSsl("EVP_CIPHER_CTX_new");
}

EvpBlockCipher::~EvpBlockCipher() { EVP_CIPHER_CTX_free(FCtx); }

void EvpBlockCipher::Init(const EVP_CIPHER *ACipher, bool AEncrypt, const TzefBuffer &AKey)
{
  if (!ACipher)
    RaiseOpenSsl("cipher lookup");
  if (EVP_CipherInit_ex(FCtx, ACipher, nullptr, AKey.Memory(), nullptr, AEncrypt ? 1 : 0) != 1)
    RaiseOpenSsl("EVP_CipherInit_ex");
  // With padding on, OpenSSL would hold back a block when deciphering, and the length check in
  // Block would fail.
  EVP_CIPHER_CTX_set_padding(FCtx, 0);
}

void EvpBlockCipher::Block(const uint8_t *AIn, uint8_t *AOut, int ABlockBytes)
{
  int outLen = 0;
  if (EVP_CipherUpdate(FCtx, AOut, &outLen, AIn, ABlockBytes) != 1 || outLen != ABlockBytes)
    RaiseOpenSsl("EVP_CipherUpdate");
}

} // namespace zef::encryption_detail
