#pragma once

#include "evpblockcipher.h"
#include "symmetricalgorithm.h"

#include <memory>

namespace zef {

class IAES128 : public virtual ISymmetricAlgorithm
{
};

// AES with a 128-bit key and block (FIPS 197); CBC and PKCS7 until the caller changes them.
class TAES128 : public TSymmetricAlgorithmBase, public IAES128
{
public:
  TAES128();

protected:
  void BeginMessage(bool AEncrypt, const TzefBuffer &AKey) override;
  void EncryptBlock(const uint8_t *AIn, uint8_t *AOut) override;
  void DecryptBlock(const uint8_t *AIn, uint8_t *AOut) override;

private:
  encryption_detail::EvpBlockCipher FCipher;
};

std::unique_ptr<IAES128> CreateAES128();

} // namespace zef
