/*
 * Encodes, hashes and decrypts text for the requests and answers; Base64 input goes through one
 * strict decoder, and the digests run over ANSI bytes while Base64 text and the AES key use UTF-8.
 */
#include "noiencryption.h"

#include "noiutils.h"

#include "zef/common/ansicodepage.h"
#include "zef/common/encryption/aes128.h"
#include "zef/common/encryption/crc32.h"
#include "zef/common/encryption/sha3_512.h"
#include "zef/common/encryption/sha512.h"

namespace {

QByteArray noiBase64Bytes(const QString &AValue)
{
  // toLatin1 turns characters outside Latin-1 into question marks, which are not Base64 either, so
  // they are refused too.
  const auto decoded = QByteArray::fromBase64Encoding(AValue.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || AValue.contains(QChar(u'\n')))
    ZEF_RAISE(ENOIEncryptionException, QStringLiteral("Érvénytelen Base64 szöveg."));
  return decoded.decoded;
}

} // namespace

QString TNOIEncryption::Base64Encode(const QString &AValue) { return QString::fromLatin1(AValue.toUtf8().toBase64()); }

QString TNOIEncryption::Base64Decode(const QString &AValue) { return QString::fromUtf8(noiBase64Bytes(AValue)); }

QString TNOIEncryption::CRC32Hash(const QString &AValue)
{
  const auto crc = zef::CreateCRC32();
  crc->ComputeHash(zef::StringToAnsi(AValue));
  // Decimal, not hexadecimal: the usual CRC-32 check text 123456789 gives 3421780262.
  return QString::number(crc->CRCValue());
}

QString TNOIEncryption::SHA512Hash(const QString &AValue)
{
  return zef::CreateSHA512()->ComputeHash(zef::StringToAnsi(AValue)).ToHexString().toUpper();
}

QString TNOIEncryption::SHA3_512Hash(const QString &AValue)
{
  return zef::CreateSHA3_512()->ComputeHash(zef::StringToAnsi(AValue)).ToHexString().toUpper();
}

QString TNOIEncryption::DecryptAES128ECB(const QString &ABase64Text, const QString &APass)
{
  const auto aes = zef::CreateAES128();
  aes->SetCipherMode(zef::TCipherMode::ECB);
  aes->SetPaddingMode(zef::TPaddingMode::PKCS7);
  // The key length counts UTF-8 bytes: 16 ASCII characters fit, while an accented letter takes two
  // of the 16.
  aes->SetKey(zef::TzefBuffer(APass.toUtf8()));
  const zef::TzefBuffer plain = aes->Decrypt(zef::TzefBuffer(noiBase64Bytes(ABase64Text)));
  // The exchange token is printable text; a wrong key whose padding happens to look right
  // gives bytes that are not, and such a token must not be sent.
  const QByteArray bytes = plain.ToBytes();
  for (const char c : bytes)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
      ZEF_RAISE(zef::EzefCryptographicException, QStringLiteral("Illegal cipher text."));
  // Past the loop the bytes are all printable ASCII, so the ANSI code page does not alter the
  // token.
  return zef::AnsiToString(bytes);
}
