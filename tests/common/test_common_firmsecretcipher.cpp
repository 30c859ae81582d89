/*
 * Checks that a firm secret survives encryption and decryption with a key file, that values in
 * older stored forms stay readable, and that decoding with a wrong key or a damaged text fails
 * with a Hungarian message. The fixture gives a fresh temporary directory to each test, so a key
 * exists there only after an Encrypt call has made one. The tests then compare cipher objects
 * opened on the same, another, a missing and a copied key file.
 */
#include "common/firmsecretcipher.h"

#include "zef/common/passwordscrambler.h"
#include "zef/common/zefexception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class FirmSecretCipherTest : public ::testing::Test
{
protected:
  QTemporaryDir Dir;
  // The fixture does not create the keys folder, so the first encryption also has to make the
  // directory.
  QString KeyFile() const { return Dir.filePath(QStringLiteral("keys/orvena_secret.key")); }
};

TEST_F(FirmSecretCipherTest, SecretsComeBackWhileTheStoredFormHidesThem)
{
  const TFirmSecretCipher cipher(KeyFile());
  ASSERT_FALSE(cipher.HasKey());
  // The last value is plain text that starts with $OE1$. It must be encrypted like the others and
  // not be passed through as if it were already encrypted.
  const QString values[] = {QStringLiteral("a"), QStringLiteral("Titok-123"), QStringLiteral("árvíztűrő tükörfúrógép"),
                            QString(40, u'x'), QStringLiteral("$OE1$ nem is titkosított")};
  for (const QString &v : values) {
    SCOPED_TRACE(v.toStdString());
    const QString stored = cipher.Encrypt(v);
    EXPECT_TRUE(TFirmSecretCipher::IsEncrypted(stored));
    // A short value such as "a" can turn up in the encoded text by chance, so only longer ones are
    // searched for.
    if (v.size() > 3) {
      EXPECT_FALSE(stored.contains(v));
    }
    EXPECT_LE(stored.size(), 200); // the widened columns hold it
    EXPECT_EQ(cipher.Decrypt(stored, TFirmSecretLegacyForm::lfPlain), v);
    // A fresh nonce every time: the same secret is never stored twice alike.
    EXPECT_NE(cipher.Encrypt(v), stored);
  }
  EXPECT_TRUE(cipher.Encrypt(QString()).isEmpty());
  EXPECT_TRUE(cipher.Decrypt(QString(), TFirmSecretLegacyForm::lfScrambledHex).isEmpty());
  // The key file was made on the first use, owner-only.
  ASSERT_TRUE(cipher.HasKey());
  // Qt also reports the current user's own rights in the User bits. They are masked out, so a bit
  // for the group or for others makes the comparison fail.
  EXPECT_EQ(QFileInfo(KeyFile()).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(FirmSecretCipherTest, OlderFormsAreStillRead)
{
  const TFirmSecretCipher cipher(KeyFile());
  const QString scrambled = zef::ScrambleToHex(QStringLiteral("régi jelszó"));
  EXPECT_EQ(cipher.Decrypt(scrambled, TFirmSecretLegacyForm::lfScrambledHex), QStringLiteral("régi jelszó"));
  EXPECT_EQ(cipher.Decrypt(QStringLiteral("plainkey123"), TFirmSecretLegacyForm::lfPlain), QStringLiteral("plainkey123"));
  // Reading an older value needs no key and makes none.
  EXPECT_FALSE(cipher.HasKey());
}

TEST_F(FirmSecretCipherTest, WithoutTheRightKeyDecodingIsRefusedInHungarian)
{
  const TFirmSecretCipher first(KeyFile());
  const QString stored = first.Encrypt(QStringLiteral("smtp-jelszó"));

  struct Case
  {
    const char *Name;
    QString KeyFile;
    QString Stored;
    const char *Expected;
  };
  // Encrypt is called only to make other.key exist; the result is not needed.
  const TFirmSecretCipher other(Dir.filePath(QStringLiteral("other.key")));
  (void)other.Encrypt(QStringLiteral("x")); // another installation's key
  QString tampered = stored;
  const int at = tampered.size() / 2; // inside the cipher text, not in base64 padding
  // Swapping A for B and anything else for A makes sure that the character really changes.
  tampered[at] = tampered.at(at) == u'A' ? u'B' : u'A';
  const Case cases[] = {
      {"no key file", Dir.filePath(QStringLiteral("missing.key")), stored, "Hiányzik a titkos adatok kulcsfájlja"},
      {"another key", Dir.filePath(QStringLiteral("other.key")), stored, "másik kulcsfájllal"},
      {"changed bytes", KeyFile(), tampered, "sérült"},
      {"cut short", KeyFile(), stored.left(20), "sérült"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const TFirmSecretCipher cipher(c.KeyFile);
    try {
      (void)cipher.Decrypt(c.Stored, TFirmSecretLegacyForm::lfScrambledHex);
      ADD_FAILURE() << "decoded without the right key";
    } catch (const EORVENAException &e) {
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Expected))) << e.Message().toStdString();
      EXPECT_FALSE(e.Message().contains(QStringLiteral("smtp-jelszó")));
    }
    // The same failure must also be reported without an exception: an empty result and a filled
    // error text.
    QString error;
    EXPECT_TRUE(cipher.DecryptOrEmpty(c.Stored, TFirmSecretLegacyForm::lfScrambledHex, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
  }
  // A copied key file lets a second workstation read the value.
  const QString copy = Dir.filePath(QStringLiteral("second/orvena_secret.key"));
  // QFile::copy does not create folders, so the target directory has to be there first.
  QDir().mkpath(QFileInfo(copy).absolutePath());
  ASSERT_TRUE(QFile::copy(KeyFile(), copy));
  EXPECT_EQ(TFirmSecretCipher(copy).Decrypt(stored, TFirmSecretLegacyForm::lfScrambledHex), QStringLiteral("smtp-jelszó"));
}

} // namespace
