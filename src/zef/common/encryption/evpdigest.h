#pragma once

#include "hashalgorithm.h"

typedef struct evp_md_st EVP_MD;
typedef struct evp_md_ctx_st EVP_MD_CTX;

namespace zef::encryption_detail {

// A digest computed by OpenSSL's EVP interface; the subclasses only name the algorithm.
class EvpHashAlgorithm : public THashAlgorithmBase
{
public:
  EvpHashAlgorithm(const EVP_MD *AMd, int32_t AHashSizeBits);
  ~EvpHashAlgorithm() override;
  EvpHashAlgorithm(const EvpHashAlgorithm &) = delete;
  EvpHashAlgorithm &operator=(const EvpHashAlgorithm &) = delete;

protected:
  void HashInit() override;
  void HashUpdate(const uint8_t *AData, qsizetype ACount) override;
  TzefBuffer HashFinal() override;
  int32_t GetHashSize() const override { return FHashSize; }

private:
  const EVP_MD *FMd;
  EVP_MD_CTX *FCtx;
  int32_t FHashSize;
};

} // namespace zef::encryption_detail
