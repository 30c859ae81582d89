#pragma once
// The encodings and digests of the online invoice service's requests: Base64, CRC-32,
// SHA-512 and SHA3-512 in upper-case hexadecimal, and the exchange token's AES-128-ECB
// decryption. Digests are taken over the text's bytes in the ANSI code page (ASCII for
// the passwords, ids and Base64 texts hashed in practice).

#include <QString>

class TNOIEncryption
{
public:
  TNOIEncryption() = delete;

  // RFC 4648 of the UTF-8 bytes, on one line.
  static QString Base64Encode(const QString &AValue);
  // Raises ENOIEncryptionException for text that is not Base64.
  static QString Base64Decode(const QString &AValue);
  static QString CRC32Hash(const QString &AValue); // decimal of the unsigned value
  static QString SHA512Hash(const QString &AValue);
  static QString SHA3_512Hash(const QString &AValue);
  // The plain text of a Base64 AES-128-ECB cipher text with PKCS#7 padding, keyed by the
  // UTF-8 bytes of APass. A key that is not 16 bytes raises the framework's
  // cryptographic exception; bad Base64, a cipher text not a whole number of blocks or
  // a bad padding raise too, with no partial result.
  static QString DecryptAES128ECB(const QString &ABase64Text, const QString &APass);
};
