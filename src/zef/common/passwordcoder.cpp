/*
 * Turns a login password into its stored text and checks a typed password against such a text. The
 * two older forms are checked by encoding the typed password again and comparing the texts. The
 * PBKDF2 form has to be parsed first, because its salt and count come from the stored text;
 * PasswordNeedsUpgrade uses the same parser to hold that text against the current settings.
 */
#include "passwordcoder.h"

#include "passwordscrambler.h"
#include "zefenum.h"
#include "zef/common/encryption/sha512.h"
#include "zef/common/encryption/symmetricalgorithm.h"

#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace zef {

ZEF_DEFINE_ENUM(TPasswordEncodeType, "zef.passwordcoder", "etSimple", "etSha", "etPbkdf2")

namespace {

const QString kPrefix = QStringLiteral("PBKDF2$SHA512$");

QByteArray Pbkdf2(const QString &APlainText, int AIterations, const QByteArray &ASalt)
{
  const QByteArray pass = APlainText.toUtf8();
  QByteArray out(TPasswordCoder::kPbkdf2HashBytes, '\0');
  // OpenSSL fills exactly out.size() bytes, so the buffer decides the hash length. Any result but
  // 1 raises; otherwise the zero-filled buffer could be taken for a hash.
  if (PKCS5_PBKDF2_HMAC(pass.constData(), int(pass.size()), reinterpret_cast<const unsigned char *>(ASalt.constData()),
                        int(ASalt.size()), AIterations, EVP_sha512(), int(out.size()),
                        reinterpret_cast<unsigned char *>(out.data())) != 1)
    ZEF_RAISE(EzefCryptographicException, QStringLiteral("PBKDF2 failed."));
  return out;
}

bool SameBytes(const QByteArray &A, const QByteArray &B)
{
  // The sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both
  // sides.
  return A.size() == B.size() && CRYPTO_memcmp(A.constData(), B.constData(), size_t(A.size())) == 0;
}

bool IsHex(const QString &AText)
{
  for (const QChar c : AText)
    if (!c.isDigit() && !(c >= QLatin1Char('A') && c <= QLatin1Char('F')) &&
        !(c >= QLatin1Char('a') && c <= QLatin1Char('f')))
      return false;
  return true;
}

// Meaningful only after ParsePbkdf2 returned true: the count is written before the later checks
// can fail.
struct Pbkdf2Parts
{
  int iterations = 0;
  QByteArray salt;
  QByteArray hash;
};

bool ParsePbkdf2(const QString &AStored, Pbkdf2Parts &AParts)
{
  if (!AStored.startsWith(kPrefix))
    return false;
  // split keeps empty fields, so "210000$AB$" still gives three parts and is refused below for its
  // empty hash; a further "$" gives four and is refused here.
  const QStringList parts = AStored.mid(kPrefix.size()).split(QLatin1Char('$'));
  if (parts.size() != 3)
    return false;
  bool ok = false;
  AParts.iterations = parts[0].toInt(&ok);
  if (!ok || AParts.iterations < 1 || AParts.iterations > TPasswordCoder::kPbkdf2MaxIterations)
    return false;
  // Two digits make a byte: the salt needs an even, non-zero number of them, the hash exactly 2 *
  // 64 = 128.
  if (parts[1].isEmpty() || parts[1].size() % 2 || !IsHex(parts[1]) ||
      parts[2].size() != 2 * TPasswordCoder::kPbkdf2HashBytes || !IsHex(parts[2]))
    return false;
  AParts.salt = QByteArray::fromHex(parts[1].toLatin1());
  AParts.hash = QByteArray::fromHex(parts[2].toLatin1());
  return true;
}

} // namespace

QString TPasswordCoder::EncodePbkdf2(const QString &APlainText, int AIterations, const QByteArray &ASalt)
{
  // When both arguments are out of range, the message names ASalt.
  if (AIterations < 1 || AIterations > kPbkdf2MaxIterations || ASalt.isEmpty())
    ZEF_RAISE(EArgumentOutOfRangeException,
              QStringLiteral("Specified argument was out of the range of valid values: %1")
                  .arg(ASalt.isEmpty() ? QStringLiteral("ASalt") : QStringLiteral("AIterations")));
  return kPrefix + QString::number(AIterations) + QLatin1Char('$') + QString::fromLatin1(ASalt.toHex().toUpper()) +
         QLatin1Char('$') + QString::fromLatin1(Pbkdf2(APlainText, AIterations, ASalt).toHex().toUpper());
}

QString TPasswordCoder::EncodePassword(const QString &APlaintText, TPasswordEncodeType APasswordEncodeType)
{
  switch (APasswordEncodeType) {
  case TPasswordEncodeType::etSimple:
    return ScrambleToHex(APlaintText);
  case TPasswordEncodeType::etSha:
    return TSHA512().ComputeHash(APlaintText).ToHexString();
  case TPasswordEncodeType::etPbkdf2: {
    // A new random salt for each call makes two encodings of one password differ, which is why
    // VerifyPassword cannot simply encode again for this form.
    QByteArray salt(kPbkdf2SaltBytes, '\0');
    TRandomNumberGenerator().GetBytes(salt);
    return EncodePbkdf2(APlaintText, kPbkdf2Iterations, salt);
  }
  }
  // Reached only with a number outside the enumeration; VerifyPassword answers false for such a
  // type instead.
  TzefEnum::RaiseInvalidArgument(APasswordEncodeType);
}

bool TPasswordCoder::VerifyPassword(const QString &APlainText, const QString &AStored, TPasswordEncodeType AType)
{
  switch (AType) {
  case TPasswordEncodeType::etSimple:
  case TPasswordEncodeType::etSha:
    // Both old forms are upper-case hex, so upper-casing the stored text lets a lower-case copy
    // match too.
    return SameBytes(EncodePassword(APlainText, AType).toUtf8(), AStored.toUpper().toUtf8());
  case TPasswordEncodeType::etPbkdf2: {
    Pbkdf2Parts parts;
    if (!ParsePbkdf2(AStored, parts))
      return false;
    // Works with the stored count, not kPbkdf2Iterations, so values made with another count still
    // verify.
    return SameBytes(Pbkdf2(APlainText, parts.iterations, parts.salt), parts.hash);
  }
  }
  return false;
}

bool TPasswordCoder::PasswordNeedsUpgrade(const QString &AStored, TPasswordEncodeType AType)
{
  if (AType != TPasswordEncodeType::etPbkdf2)
    return true;
  Pbkdf2Parts parts;
  // A stored count of 100000 is below 210000 and gives true; a higher count or a longer salt is
  // left as it is. Text that cannot be parsed also gives true.
  return !ParsePbkdf2(AStored, parts) || parts.iterations < kPbkdf2Iterations || parts.salt.size() < kPbkdf2SaltBytes;
}

} // namespace zef
