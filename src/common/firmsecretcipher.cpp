/*
 * Turns secrets into storable text and back with AES-256-GCM, and manages the key file this
 * depends on. Encrypt gets its key from KeyForEncrypt, which compares the local file with the
 * fingerprint the database reports, and may create a key. Decrypt takes the key from ReadKey and
 * checks it against the key id inside the stored value. The callbacks in the shared KeyRegistry
 * link the key to the database, so they have to be set before the first call that should respect
 * the database's key. Failures leave through fail as exceptions; KeyMissingForDatabase and
 * DecryptOrEmpty turn zef::Exception into a result plus a reason.
 */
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

// These sizes are part of the stored format: Decrypt cuts the decoded blob by them, so changing
// one makes existing values unreadable.
constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Four bytes of the hash give exactly 8 lower-case hex digits. KeyIdOf and Decrypt rely on that
// length, and the ids are compared as text, so case matters.
QString keyId(const QByteArray &AKey)
{
  return QString::fromLatin1(QCryptographicHash::hash(AKey, QCryptographicHash::Sha256).left(4).toHex());
}

// Being noreturn, it lets callers go straight on after a failed check without a return of their
// own.
[[noreturn]] void fail(const QString &AText)
{
  ZEF_RAISE(EORVENAException, AText);
}

const char *const kImportHint = "Importálja a kulcsfájlt a Beállítások ablak \"Titkos adatok kulcsa\" oldalán!";

} // namespace

// The registry is built on the first call and handed out by reference, so callbacks set once apply
// to every cipher object.
TFirmSecretKeyRegistry &TFirmSecretCipher::KeyRegistry()
{
  static TFirmSecretKeyRegistry registry;
  return registry;
}

// Works on the text alone, without a key file. For "$OE1$1a2b3c4d$..." the rest begins
// "1a2b3c4d$", the separator is at position 8 and the result is "1a2b3c4d"; a separator elsewhere,
// or none, gives an empty string.
QString TFirmSecretCipher::KeyIdOf(const QString &AStored)
{
  if (!IsEncrypted(AStored))
    return QString();
  const QString rest = AStored.mid(int(qstrlen(Prefix)));
  return rest.indexOf(u'$') == 8 ? rest.left(8) : QString();
}

namespace {

// Empty stands for two cases the callers treat alike: no callback is set, or the database has no
// fingerprint yet.
QString storedKeyId()
{
  const TFirmSecretKeyRegistry &r = TFirmSecretCipher::KeyRegistry();
  return r.StoredKeyId ? r.StoredKeyId().trimmed() : QString();
}

} // namespace

QString TFirmSecretCipher::DefaultKeyFileName()
{
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/orvena/orvena_secret.key");
}

TFirmSecretCipher::TFirmSecretCipher(QString AKeyFileName) : FKeyFileName(std::move(AKeyFileName)) {}

// Tests only that the file exists; whether it holds a usable key shows in ReadKey.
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
    fail(QStringLiteral("Hiányzik a titkos adatok kulcsfájlja (%1)! Exportálja a kulcsfájlt arról a "
                        "munkaállomásról, ahol a jelszót megadták. %2 A tárolt érték nem változott.")
             .arg(FKeyFileName, QString::fromUtf8(kImportHint)));
  if (!f.open(QIODevice::ReadOnly))
    fail(QStringLiteral("A titkos adatok kulcsfájlja (%1) nem olvasható!").arg(FKeyFileName));
  // Trimming removes the newline WriteKey adds. The decoded length is the test for a usable key,
  // so an empty or cut-off file is refused here.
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
  // The key reaches the disk before any caller sees it; if writing fails, the exception prevents a
  // value from being encrypted under a key nobody kept.
  WriteKey(key);
  return key;
}

void TFirmSecretCipher::WriteKey(const QByteArray &AKey) const
{
  // QSaveFile does not create folders, so the path is made first. It writes to a temporary file
  // and replaces the target on commit, so a failed write leaves an existing key file as it was.
  QDir().mkpath(QFileInfo(FKeyFileName).absolutePath());
  QSaveFile f(FKeyFileName);
  // Owner-only before a byte is written, so the key is never readable by others.
  if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
      f.write(AKey.toBase64() + '\n') < 0 || !f.commit())
    fail(QStringLiteral("A titkos adatok kulcsfájlja (%1) nem írható!").arg(FKeyFileName));
}

// A missing file gives an empty id, but a file that is unreadable or of the wrong length raises
// from ReadKey.
QString TFirmSecretCipher::KeyId() const
{
  return HasKey() ? keyId(ReadKey()) : QString();
}

QByteArray TFirmSecretCipher::KeyForEncrypt() const
{
  const TFirmSecretKeyRegistry &registry = KeyRegistry();
  const QString stored = storedKeyId();
  if (HasKey()) {
    const QByteArray key = ReadKey();
    // Encrypting with a different key would leave the database with values that the holders of its
    // own key cannot open.
    if (!stored.isEmpty() && stored != keyId(key))
      fail(QStringLiteral("Ennek a munkaállomásnak a titkos adatok kulcsa (%1) nem az adatbázisé (%2), ezért a "
                          "titkos adat nem menthető. %3 A tárolt érték nem változott.")
               .arg(keyId(key), stored, QString::fromUtf8(kImportHint)));
    // With no fingerprint recorded yet, the key already on this workstation becomes the one later
    // calls are compared with.
    if (stored.isEmpty() && registry.StoreKeyId)
      registry.StoreKeyId(keyId(key));
    return key;
  }
  // A new key only for a database that has no secret under another one.
  if (!stored.isEmpty() || (registry.EncryptedSecretsExist && registry.EncryptedSecretsExist()))
    fail(QStringLiteral("Ezen a munkaállomáson hiányzik az adatbázis titkos adatainak kulcsfájlja%1, ezért a titkos "
                        "adat nem menthető. Új kulcs nem készül, mert az adatbázis már tárol titkosított adatot. %2 "
                        "A tárolt érték nem változott.")
             .arg(stored.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(stored), QString::fromUtf8(kImportHint)));
  // The file is written before the fingerprint is recorded. In the other order a failed write
  // would leave the database naming a key that exists nowhere; this way a failed recording is made
  // up by the next call, which finds the file.
  const QByteArray key = CreateKey();
  if (registry.StoreKeyId)
    registry.StoreKeyId(keyId(key));
  return key;
}

void TFirmSecretCipher::ExportKey(const QString &AFileName) const
{
  if (!HasKey())
    fail(QStringLiteral("Ezen a munkaállomáson nincs titkos adatok kulcsfájlja, nincs mit exportálni."));
  // Reading and writing the key anew, instead of copying the file, keeps a damaged file from being
  // exported and gives the copy WriteKey's permissions.
  const QByteArray key = ReadKey();
  TFirmSecretCipher(AFileName).WriteKey(key);
}

void TFirmSecretCipher::ImportKey(const QString &AFileName) const
{
  QFile f(AFileName);
  if (!f.open(QIODevice::ReadOnly))
    fail(QStringLiteral("A kulcsfájl (%1) nem olvasható!").arg(AFileName));
  // A file written by WriteKey has 45 bytes (44 of base64 and a newline), so the limit only keeps
  // a large file chosen by mistake from being loaded whole.
  const QByteArray key = QByteArray::fromBase64(f.read(4096).trimmed());
  if (key.size() != kKeySize)
    fail(QStringLiteral("A(z) %1 nem a titkos adatok kulcsfájlja!").arg(AFileName));
  const QString stored = storedKeyId();
  if (!stored.isEmpty() && stored != keyId(key))
    fail(QStringLiteral("A kulcsfájl (%1) nem ennek az adatbázisnak a kulcsa (%2), ezért nem importálható. "
                        "A munkaállomás kulcsa nem változott.")
             .arg(keyId(key), stored));
  // All checks come before this write, because it replaces the key the workstation had.
  WriteKey(key);
  const TFirmSecretKeyRegistry &registry = KeyRegistry();
  if (stored.isEmpty() && registry.StoreKeyId)
    registry.StoreKeyId(keyId(key));
}

QString TFirmSecretCipher::Encrypt(const QString &APlain) const
{
  if (APlain.isEmpty())
    return QString();
  const QByteArray key = KeyForEncrypt();
  // The header is 14 bytes long (5 + 8 + 1) and is authenticated though not encrypted: changing
  // the prefix or key id in a stored value makes the tag check in Decrypt fail.
  const QByteArray header = QByteArray(Prefix) + keyId(key).toLatin1() + '$';
  // GCM needs a new nonce for every value under the same key, so encrypting the same text twice
  // gives different results.
  QByteArray nonce(kNonceSize, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char *>(nonce.data()), kNonceSize) != 1)
    fail(QStringLiteral("Nem sikerült a titkosítás!"));
  const QByteArray plain = APlain.toUtf8();
  // GCM cipher text is as long as the plain text; the extra room takes the tag directly behind it.
  QByteArray out(plain.size() + kTagSize, '\0');
  CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  int len = 0, total = 0;
  auto *o = reinterpret_cast<unsigned char *>(out.data());
  // The order matters: the cipher is chosen first, the nonce length is set before the nonce is
  // given, and the header goes in (null output pointer) before the plain text.
  bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
            EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                               reinterpret_cast<const unsigned char *>(nonce.constData())) == 1 &&
            EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char *>(header.constData()),
                              int(header.size())) == 1 &&
            EVP_EncryptUpdate(ctx.get(), o, &len, reinterpret_cast<const unsigned char *>(plain.constData()),
                              int(plain.size())) == 1;
  total = len;
  // Adds no bytes in GCM but completes the tag, which can be fetched only afterwards.
  ok = ok && EVP_EncryptFinal_ex(ctx.get(), o + total, &len) == 1;
  total += len;
  ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, o + total) == 1;
  if (!ok)
    fail(QStringLiteral("Nem sikerült a titkosítás!"));
  out.resize(total + kTagSize);
  // A 10-byte secret gives 12 + 10 + 16 = 38 bytes, or 52 base64 characters, and 66 with the
  // header.
  return QString::fromLatin1(header + (nonce + out).toBase64());
}

QString TFirmSecretCipher::Decrypt(const QString &AStored, TFirmSecretLegacyForm ALegacy) const
{
  if (AStored.isEmpty())
    return QString();
  // Values without the prefix are handled before the key is read, so they stay readable on a
  // workstation without a key file.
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
  // Comparing the ids first lets the user hear about a different key file instead of a damaged
  // value.
  if (rest.left(dollar) != keyId(key))
    fail(QStringLiteral("A tárolt titkos adat egy másik kulcsfájllal készült, ez a munkaállomás nem tudja "
                        "visszafejteni (%1). %2 A tárolt érték nem változott.")
             .arg(FKeyFileName, QString::fromUtf8(kImportHint)));
  // Has to be byte for byte the header Encrypt authenticated, including the closing separator.
  const QByteArray header = AStored.left(int(qstrlen(Prefix)) + dollar + 1).toLatin1();
  const QByteArray blob = QByteArray::fromBase64(rest.mid(dollar + 1).toLatin1());
  // 28 bytes is the least that holds a nonce and a tag; anything shorter cannot be split.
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
  // The tag must be set before the final call, which compares it. Until that succeeds the bytes in
  // plain are unverified, so nothing is returned earlier.
  ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1 &&
       EVP_DecryptFinal_ex(ctx.get(), p + total, &len) == 1;
  if (!ok)
    fail(QStringLiteral("A tárolt titkos adat sérült vagy nem ehhez a kulcshoz tartozik!"));
  total += len;
  // The length is passed explicitly because the buffer is one byte longer than the text.
  return QString::fromUtf8(plain.constData(), total);
}

bool TFirmSecretCipher::KeyMissingForDatabase(QString *AReason) const
{
  const TFirmSecretKeyRegistry &r = KeyRegistry();
  QString stored;
  bool secrets = false;
  try {
    stored = r.StoredKeyId ? r.StoredKeyId() : QString();
    secrets = r.EncryptedSecretsExist && r.EncryptedSecretsExist();
  } catch (const zef::Exception &) {
    return false; // no database to ask: nothing to offer
  }
  // Without a fingerprint or encrypted secrets there is nothing this workstation could fail to
  // open.
  if (stored.isEmpty() && !secrets)
    return false;
  QString own;
  try {
    // A key file that exists but cannot be used counts as missing, with ReadKey's message as the
    // reason.
    own = KeyId();
  } catch (const zef::Exception &e) {
    if (AReason)
      *AReason = e.Message();
    return true;
  }
  if (own.isEmpty()) {
    if (AReason)
      *AReason = QStringLiteral("Ezen a munkaállomáson hiányzik az adatbázis titkos adatainak kulcsfájlja%1, ezért a "
                                "tárolt jelszavak és kulcsok (levelezés, NAV online számla) itt nem olvashatók.")
                     .arg(stored.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(stored));
    return true;
  }
  if (!stored.isEmpty() && own != stored) {
    if (AReason)
      *AReason = QStringLiteral("Ennek a munkaállomásnak a titkos adatok kulcsa (%1) nem az adatbázisé (%2), ezért a "
                                "tárolt jelszavak és kulcsok (levelezés, NAV online számla) itt nem olvashatók.")
                     .arg(own, stored);
    return true;
  }
  // Also reached when secrets exist without a fingerprint and a local key is present: there is
  // nothing to compare it with.
  return false;
}

// An empty result can mean no secret or a failure. AError tells them apart, but it is written only
// on failure, so the caller should pass it in empty.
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
