/*
 * Maps the init, update and final steps of the hash framework onto one OpenSSL digest context,
 * which the object owns and reuses for each message. HashInit restarts the context, so a message
 * abandoned halfway leaves nothing behind in the next digest.
 */
#include "evpdigest.h"

#include "zef/common/zefexception.h"

#include <openssl/evp.h>

namespace zef::encryption_detail {

namespace {
[[noreturn]] void RaiseDigest(const char *AWhat)
{
  ZEF_RAISE(EZEFException, QStringLiteral("Message digest failed: %1").arg(QLatin1String(AWhat)));
}
} // namespace

EvpHashAlgorithm::EvpHashAlgorithm(const EVP_MD *AMd, int32_t AHashSizeBits)
    : FMd(AMd), FCtx(EVP_MD_CTX_new()), FHashSize(AHashSizeBits)
{
  if (!FCtx || !FMd)
    RaiseDigest("EVP_MD_CTX_new");
}

EvpHashAlgorithm::~EvpHashAlgorithm() { EVP_MD_CTX_free(FCtx); }

void EvpHashAlgorithm::HashInit()
{
  if (EVP_DigestInit_ex(FCtx, FMd, nullptr) != 1)
    RaiseDigest("EVP_DigestInit_ex");
}

void EvpHashAlgorithm::HashUpdate(const uint8_t *AData, qsizetype ACount)
{
  if (EVP_DigestUpdate(FCtx, AData, size_t(ACount)) != 1)
    RaiseDigest("EVP_DigestUpdate");
}

TzefBuffer EvpHashAlgorithm::HashFinal()
{
  // Sized for OpenSSL's largest digest; only the len bytes reported are returned.
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_DigestFinal_ex(FCtx, md, &len) != 1)
    RaiseDigest("EVP_DigestFinal_ex");
  return TzefBuffer(md, qsizetype(len));
}

} // namespace zef::encryption_detail
