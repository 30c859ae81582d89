#pragma once

#include "evpblockcipher.h"
#include "symmetricalgorithm.h"

#include <QString>

#include <cstdint>
#include <memory>

class QIODevice;

namespace zef {

class IDES : public virtual ISymmetricAlgorithm
{
};

// Single DES (FIPS 46-3), kept for reading and writing the enciphered form-definition
// files; the parity bit of each key byte is ignored.
class TDES : public TSymmetricAlgorithmBase, public IDES
{
public:
  TDES();

protected:
  void BeginMessage(bool AEncrypt, const TzefBuffer &AKey) override;
  void EncryptBlock(const uint8_t *AIn, uint8_t *AOut) override;
  void DecryptBlock(const uint8_t *AIn, uint8_t *AOut) override;

private:
  encryption_detail::EvpBlockCipher FCipher;
};

std::unique_ptr<IDES> CreateDES();

// Enciphers or deciphers a whole stream with a pass phrase (DES, ECB, PKCS7; the key is
// the first eight ANSI bytes of the pass phrase, zero-filled).
// AMode: 0 encipher, 1 encipher with the "ZEFZ" header, 2 decipher without header,
// 3 decipher, header required, 4+ decipher when the header is there, else copy.
// AFormat: 0 binary, 1 upper-case hex text, 2 Base64 with CRLF after every 76 characters.
void DecryptCipherStream(QIODevice *AInStream, QIODevice *AOutStream, uint8_t AMode, const QString &APassPhrase,
                         uint8_t AFormat);

} // namespace zef
