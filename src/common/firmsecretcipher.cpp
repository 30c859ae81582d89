#include "firmsecretcipher.h"

#include "zef/common/passwordscrambler.h"
#include "zef/common/zefexception.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace {

constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

QString keyId(const QByteArray &AKey)
{
  return QString::fromLatin1(QCryptographicHash::hash(AKey, QCryptographicHash::Sha256).left(4).toHex());
}

[[noreturn]] void fail(const QString &AText)
{
  ZEF_RAISE(EORVENAException, AText);
}

} // namespace

QString TFirmSecretCipher::DefaultKeyFileName()
{
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/orvena/orvena_secret.key");
}

TFirmSecretCipher::TFirmSecretCipher(QString AKeyFileName) : FKeyFileName(std::move(AKeyFileName)) {}

bool TFirmSecretCipher::HasKey() const
{
  return QFileInfo::exists(FKeyFileName);
}

bool TFirmSecretCipher::IsEncrypted(const QString &AStored)
{
  return AStored.startsWith(QLatin1String(Prefix));
}

QByteArray TFirmSecretCipher::ReadKey() const
{
  QFile f(FKeyFileName);
  if (!f.exists())
    fail(QStringLiteral("Hiányzik a titkos adatok kulcsfájlja (%1)! Másolja át a kulcsfájlt arról a "
                        "munkaállomásról, ahol a jelszót megadták. A tárolt érték nem változott.")
             .arg(FKeyFileName));
  if (!f.open(QIODevice::ReadOnly))
    fail(QStringLiteral("A titkos adatok kulcsfájlja (%1) nem olvasható!").arg(FKeyFileName));
  const QByteArray key = QByteArray::fromBase64(f.readAll().trimmed());
  if (key.size() != kKeySize)
    fail(QStringLiteral("A titkos adatok kulcsfájlja (%1) hibás!").arg(FKeyFileName));
  return key;
}

QByteArray TFirmSecretCipher::CreateKey() const
{
  QByteArray key(kKeySize, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char *>(key.data()), kKeySize) != 1)
    fail(QStringLiteral("Nem sikerült titkosító kulcsot készíteni!"));
  QDir().mkpath(QFileInfo(FKeyFileName).absolutePath());
  QSaveFile f(FKeyFileName);
  // Owner-only before a byte is written, so the key is never readable by others.
  if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
      f.write(key.toBase64() + '\n') < 0 || !f.commit())
    fail(QStringLiteral("A titkos adatok kulcsfájlja (%1) nem írható!").arg(FKeyFileName));
  return key;
}

QString TFirmSecretCipher::Encrypt(const QString &APlain) const
{
  if (APlain.isEmpty())
    return QString();
  const QByteArray key = HasKey() ? ReadKey() : CreateKey();
  const QByteArray header = QByteArray(Prefix) + keyId(key).toLatin1() + '$';
  QByteArray nonce(kNonceSize, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char *>(nonce.data()), kNonceSize) != 1)
    fail(QStringLiteral("Nem sikerült a titkosítás!"));
  const QByteArray plain = APlain.toUtf8();
  QByteArray out(plain.size() + kTagSize, '\0');
  CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  int len = 0, total = 0;
  auto *o = reinterpret_cast<unsigned char *>(out.data());
  bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
            EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                               reinterpret_cast<const unsigned char *>(nonce.constData())) == 1 &&
            EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char *>(header.constData()),
                              int(header.size())) == 1 &&
            EVP_EncryptUpdate(ctx.get(), o, &len, reinterpret_cast<const unsigned char *>(plain.constData()),
                              int(plain.size())) == 1;
  total = len;
  ok = ok && EVP_EncryptFinal_ex(ctx.get(), o + total, &len) == 1;
  total += len;
  ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, o + total) == 1;
  if (!ok)
    fail(QStringLiteral("Nem sikerült a titkosítás!"));
  out.resize(total + kTagSize);
  return QString::fromLatin1(header + (nonce + out).toBase64());
}

QString TFirmSecretCipher::Decrypt(const QString &AStored, TFirmSecretLegacyForm ALegacy) const
{
  if (AStored.isEmpty())
    return QString();
  if (!IsEncrypted(AStored)) {
    if (ALegacy == TFirmSecretLegacyForm::lfPlain)
      return AStored;
    return zef::UnscrambleFromHex(AStored);
  }
  const QString rest = AStored.mid(int(qstrlen(Prefix)));
  const int dollar = rest.indexOf(u'$');
  if (dollar != 8)
    fail(QStringLiteral("A tárolt titkos adat sérült!"));
  const QByteArray key = ReadKey();
  if (rest.left(dollar) != keyId(key))
    fail(QStringLiteral("A tárolt titkos adat egy másik kulcsfájllal készült, ez a munkaállomás nem tudja "
                        "visszafejteni (%1). Másolja át a megfelelő kulcsfájlt! A tárolt érték nem változott.")
             .arg(FKeyFileName));
  const QByteArray header = AStored.left(int(qstrlen(Prefix)) + dollar + 1).toLatin1();
  const QByteArray blob = QByteArray::fromBase64(rest.mid(dollar + 1).toLatin1());
  if (blob.size() < kNonceSize + kTagSize)
    fail(QStringLiteral("A tárolt titkos adat sérült!"));
  const QByteArray nonce = blob.left(kNonceSize);
  const QByteArray cipher = blob.mid(kNonceSize, blob.size() - kNonceSize - kTagSize);
  QByteArray tag = blob.right(kTagSize);
  QByteArray plain(cipher.size() + 1, '\0');
  CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  int len = 0, total = 0;
  auto *p = reinterpret_cast<unsigned char *>(plain.data());
  bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
            EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                               reinterpret_cast<const unsigned char *>(nonce.constData())) == 1 &&
            EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char *>(header.constData()),
                              int(header.size())) == 1 &&
            EVP_DecryptUpdate(ctx.get(), p, &len, reinterpret_cast<const unsigned char *>(cipher.constData()),
                              int(cipher.size())) == 1;
  total = len;
  ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1 &&
       EVP_DecryptFinal_ex(ctx.get(), p + total, &len) == 1;
  if (!ok)
    fail(QStringLiteral("A tárolt titkos adat sérült vagy nem ehhez a kulcshoz tartozik!"));
  total += len;
  return QString::fromUtf8(plain.constData(), total);
}

QString TFirmSecretCipher::DecryptOrEmpty(const QString &AStored, TFirmSecretLegacyForm ALegacy, QString *AError) const
{
  try {
    return Decrypt(AStored, ALegacy);
  } catch (const zef::Exception &e) {
    if (AError)
      *AError = e.Message();
    return QString();
  }
}
