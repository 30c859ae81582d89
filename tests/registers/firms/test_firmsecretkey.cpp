// The firm secrets' key belongs to the database: the fingerprint kept in the database
// stops a workstation without the key (or with another one) from making a new key, and
// the key file travels by export and import, which takes only the database's own key.
#include "registers/registerstestdb.h"

#include "common/firmsecretcipher.h"
#include "registers/firms/firmsecretkeystore.h"
#include "registers/firms/frame_options_secretkey.h"
#include "zef/common/zefexception.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

class FirmSecretKey : public registerstest::RegistersDbTest
{
protected:
  QTemporaryDir Dir;
  void SetUp() override
  {
    RegistersDbTest::SetUp();
    ASSERT_TRUE(Dir.isValid());
    TFirmSecretKeyStore::Install(Controller.get());
  }
  void TearDown() override
  {
    TFirmSecretKeyStore::Uninstall();
    RegistersDbTest::TearDown();
  }
  QString Workstation(const char *AName) const { return Dir.filePath(QString::fromLatin1(AName) + "/orvena_secret.key"); }
  QString Fingerprint() { return TFirmSecretKeyStore::StoredKeyId(*Controller); }
  void StoreSmtpPassword(const QString &AStored)
  {
    Controller->ExecSQL(QStringLiteral("update CEGEK set SMTP_PASSWORD = :P where CEG_ID = :C"),
                        {QStringLiteral("P"), QStringLiteral("C")}, {zef::Variant(AStored), zef::Variant(FirmID)});
  }
  // The Hungarian refusal of AAction; empty when it did not raise.
  template <class F> QString Refusal(F AAction)
  {
    try {
      AAction();
    } catch (const EORVENAException &e) {
      return e.Message();
    }
    return QString();
  }
};

} // namespace

TEST_F(FirmSecretKey, TheFirstKeyIsTheDatabasesAndOthersNeverMakeANewOne)
{
  EXPECT_TRUE(Fingerprint().isEmpty());
  EXPECT_FALSE(TFirmSecretKeyStore::EncryptedSecretsExist(*Controller));
  const TFirmSecretCipher a(Workstation("a"));
  const QString stored = a.Encrypt(QStringLiteral("smtp-jelszó"));
  StoreSmtpPassword(stored);
  EXPECT_EQ(Fingerprint(), a.KeyId());
  EXPECT_EQ(TFirmSecretCipher::KeyIdOf(stored), a.KeyId());
  EXPECT_TRUE(TFirmSecretKeyStore::EncryptedSecretsExist(*Controller));

  // A workstation without the key file: no new key, a Hungarian refusal naming the import.
  const TFirmSecretCipher b(Workstation("b"));
  const QString missing = Refusal([&] { b.Encrypt(QStringLiteral("új jelszó")); });
  EXPECT_TRUE(missing.contains(QStringLiteral("Importálja a kulcsfájlt"))) << missing.toStdString();
  EXPECT_FALSE(b.HasKey());
  EXPECT_FALSE(Refusal([&] { b.Decrypt(stored, TFirmSecretLegacyForm::lfScrambledHex); }).isEmpty());

  // A workstation with a key of its own (made without the database): refused as well.
  TFirmSecretKeyStore::Uninstall();
  const TFirmSecretCipher c(Workstation("c"));
  c.Encrypt(QStringLiteral("x"));
  TFirmSecretKeyStore::Install(Controller.get());
  const QString other = Refusal([&] { c.Encrypt(QStringLiteral("új jelszó")); });
  EXPECT_TRUE(other.contains(QStringLiteral("nem az adatbázisé"))) << other.toStdString();
  EXPECT_EQ(Fingerprint(), a.KeyId());

  // Export from the first, import on the second: the secret reads and new ones are the
  // database's key again.
  const QString carried = Dir.filePath(QStringLiteral("usb/kulcs.key"));
  a.ExportKey(carried);
  EXPECT_EQ(QFile::permissions(carried) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
  b.ImportKey(carried);
  EXPECT_EQ(b.Decrypt(stored, TFirmSecretLegacyForm::lfScrambledHex), QStringLiteral("smtp-jelszó"));
  EXPECT_EQ(TFirmSecretCipher::KeyIdOf(b.Encrypt(QStringLiteral("y"))), a.KeyId());

  // Another database's key, or a file that is no key, is never imported.
  const QString foreign = Dir.filePath(QStringLiteral("usb/idegen.key"));
  c.ExportKey(foreign);
  const QString wrong = Refusal([&] { b.ImportKey(foreign); });
  EXPECT_TRUE(wrong.contains(QStringLiteral("nem ennek az adatbázisnak"))) << wrong.toStdString();
  EXPECT_EQ(b.KeyId(), a.KeyId());
  const QString junk = Dir.filePath(QStringLiteral("usb/szoveg.txt"));
  ASSERT_TRUE(orvena::test::writeTestFile(junk, "nem kulcs"));
  EXPECT_FALSE(Refusal([&] { b.ImportKey(junk); }).isEmpty());
  EXPECT_EQ(b.KeyId(), a.KeyId());
}

TEST_F(FirmSecretKey, EncryptedSecretsWithoutAFingerprintStillStopANewKey)
{
  // A database upgraded from before the fingerprint whose secrets were encrypted
  // elsewhere: the upgrade keeps the key id they name; without it the secrets alone stop
  // a new key.
  TFirmSecretKeyStore::Uninstall();
  const TFirmSecretCipher a(Workstation("a"));
  StoreSmtpPassword(a.Encrypt(QStringLiteral("régi")));
  TFirmSecretKeyStore::Install(Controller.get());
  ASSERT_TRUE(Fingerprint().isEmpty());
  const TFirmSecretCipher b(Workstation("b"));
  EXPECT_FALSE(Refusal([&] { b.Encrypt(QStringLiteral("új")); }).isEmpty());
  EXPECT_FALSE(b.HasKey());
  // Importing the key that made them records its fingerprint.
  const QString carried = Dir.filePath(QStringLiteral("kulcs.key"));
  a.ExportKey(carried);
  b.ImportKey(carried);
  EXPECT_EQ(Fingerprint(), a.KeyId());
}

// Before the firm choice a workstation without the database's key is offered the import of
// the key file, once a run: the question names why, Yes takes the chosen file, and the
// secrets read afterwards; nothing is asked where there is nothing to read.
TEST_F(FirmSecretKey, AWorkstationWithoutTheKeyIsOfferedItsImportOnce)
{
  int asked = 0;
  QString chosen;
  QStringList told;
  auto &chooser = Tframe_OPTIONS_SECRETKEY::FileChooser();
  auto &ask = Tframe_OPTIONS_SECRETKEY::OfferAsk();
  auto &tell = Tframe_OPTIONS_SECRETKEY::OfferTell();
  const auto oldChooser = chooser;
  const auto oldAsk = ask;
  const auto oldTell = tell;
  chooser = [&chosen](QWidget *, bool AExport) { return AExport ? QString() : chosen; };
  ask = [&asked](const QString &AText) {
    ++asked;
    EXPECT_TRUE(AText.contains(QStringLiteral("Importálja most a kulcsfájlt?"))) << AText.toStdString();
    return true;
  };
  tell = [&told](const QString &AText, bool) { told << AText; };
  auto restore = qScopeGuard([&] {
    chooser = oldChooser;
    ask = oldAsk;
    tell = oldTell;
    Tframe_OPTIONS_SECRETKEY::ResetOffer();
  });
  Tframe_OPTIONS_SECRETKEY::ResetOffer();
  const QString home = Workstation("b");
  const auto offer = [&] { return Tframe_OPTIONS_SECRETKEY::OfferImport(nullptr, home); };

  EXPECT_FALSE(offer()) << "no secrets yet: nothing to offer";
  EXPECT_EQ(asked, 0);
  Tframe_OPTIONS_SECRETKEY::ResetOffer();

  const TFirmSecretCipher a(Workstation("a"));
  const QString stored = a.Encrypt(QStringLiteral("smtp-jelszó"));
  StoreSmtpPassword(stored);
  const QString carried = Dir.filePath(QStringLiteral("usb/kulcs.key"));
  a.ExportKey(carried);
  QString reason;
  EXPECT_TRUE(TFirmSecretCipher(home).KeyMissingForDatabase(&reason));
  EXPECT_TRUE(reason.contains(QStringLiteral("hiányzik az adatbázis titkos adatainak kulcsfájlja"))) << reason.toStdString();
  chosen = carried;
  EXPECT_TRUE(offer());
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].contains(QStringLiteral("sikerült"))) << told[0].toStdString();
  EXPECT_FALSE(TFirmSecretCipher(home).KeyMissingForDatabase());
  EXPECT_EQ(TFirmSecretCipher(home).Decrypt(stored, TFirmSecretLegacyForm::lfScrambledHex), QStringLiteral("smtp-jelszó"));
  // Asked once a run, even when the key goes again.
  QFile::remove(home);
  EXPECT_FALSE(offer());
  EXPECT_EQ(asked, 1);
  // Another key than the database's is named as such.
  const TFirmSecretCipher c(Workstation("c"));
  TFirmSecretKeyStore::Uninstall();
  c.Encrypt(QStringLiteral("x"));
  TFirmSecretKeyStore::Install(Controller.get());
  EXPECT_TRUE(c.KeyMissingForDatabase(&reason));
  EXPECT_TRUE(reason.contains(QStringLiteral("nem az adatbázisé"))) << reason.toStdString();
}
