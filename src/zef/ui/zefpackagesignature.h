#pragma once

// Checks a detached signature of a downloaded file with the publisher's public key (PEM)
// through OpenSSL EVP. RSA and EC keys sign the SHA-256 digest of the file (as
// "openssl dgst -sha256 -sign key.pem -out file.sig file" makes it); Ed25519 and Ed448
// keys sign the file itself ("openssl pkeyutl -sign -rawin"). The signature file holds
// the raw signature bytes.

#include <QString>

namespace zef {

enum class TzefSignatureCheck {
  scValid,          // the signature is the key's and the file is unchanged
  scNoKey,          // no key file set, or it cannot be read as a public key
  scNoSignature,    // the signature file is missing or unreadable
  scNoFile,         // the signed file is missing or unreadable
  scBadSignature    // the signature does not match the file and the key
};

class TzefPackageSignature
{
public:
  TzefPackageSignature() = delete;

  // The signature file of AFileName: the same name with ".sig" appended.
  static QString SignatureFileOf(const QString &AFileName);

  static TzefSignatureCheck Verify(const QString &AFileName, const QString &ASignatureFile,
                                   const QString &APublicKeyFile);
  // The Hungarian text of a failed check, naming the file.
  static QString FailureText(TzefSignatureCheck ACheck, const QString &AFileName);
};

} // namespace zef
