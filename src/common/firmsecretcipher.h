#pragma once
// The firm's stored secrets (SMTP password, the online-invoice technical user's password,
// signing and exchange keys) at rest: AES-256-GCM under a per-installation key that lives
// outside the database, in an owner-only file (0600) of the application-data folder.
//
// Stored form: "$OE1$" + key id (8 hex digits of the key's SHA-256) + "$" + base64 of
// nonce (12 bytes), cipher text and tag (16 bytes). A value without the prefix is an
// older one: the SMTP password in the scrambled-hex form, the online-invoice values as
// plain text; both are still read.
//
// The key belongs to the database, not to one workstation: the database keeps the key's
// fingerprint (its key id). A workstation without the key file, or with another key, never
// makes a new key while the database has a fingerprint or encrypted secrets; it says so in
// Hungarian and points to the import of the key file (options dialog, "Titkos adatok
// kulcsa"), which takes only the database's own key. Decoding without the right key raises
// a Hungarian EORVENAException and the stored value stays as it is.
#include <QString>
#include <functional>

enum class TFirmSecretLegacyForm { lfScrambledHex, lfPlain };

// Where the database keeps the key's fingerprint. Set once the program has its main
// connection; while a member is empty the database is not asked (no database: a key of the
// workstation's own, as before).
struct TFirmSecretKeyRegistry
{
  // The fingerprint the database keeps; empty when it has none yet.
  std::function<QString()> StoredKeyId;
  // Records the fingerprint of the key that the database's secrets are encrypted with.
  std::function<void(const QString &)> StoreKeyId;
  // Whether the database holds any secret in the encrypted form.
  std::function<bool()> EncryptedSecretsExist;
};

class TFirmSecretCipher
{
public:
  static constexpr const char *Prefix = "$OE1$";
  static QString DefaultKeyFileName();
  static TFirmSecretKeyRegistry &KeyRegistry();
  // The key id ("fingerprint") an encrypted value names; empty for other forms.
  static QString KeyIdOf(const QString &AStored);

  explicit TFirmSecretCipher(QString AKeyFileName = DefaultKeyFileName());

  const QString &KeyFileName() const { return FKeyFileName; }
  bool HasKey() const;
  static bool IsEncrypted(const QString &AStored);

  // Empty text stays empty (no secret stored). Makes the key file only when the database
  // has neither a fingerprint nor encrypted secrets (and records the new key's
  // fingerprint); a missing or other key raises instead.
  QString Encrypt(const QString &APlain) const;
  // The fingerprint of this workstation's key; empty without a key file.
  QString KeyId() const;
  // The database holds encrypted secrets (or a key fingerprint) that this workstation's
  // key cannot open: no key file, or another key. AReason: why, in Hungarian.
  bool KeyMissingForDatabase(QString *AReason = nullptr) const;
  // Writes the key file's copy to AFileName (owner-only). Raises in Hungarian without a key.
  void ExportKey(const QString &AFileName) const;
  // Takes the key of AFileName as this workstation's key: only a sound key file, and only
  // the key whose fingerprint the database keeps (when it keeps one); the database records
  // the fingerprint when it had none. Raises in Hungarian and changes nothing otherwise.
  void ImportKey(const QString &AFileName) const;
  // The secret of a stored value of any form; empty for empty.
  QString Decrypt(const QString &AStored, TFirmSecretLegacyForm ALegacy) const;
  // For readers that must go on without the secret (firm selection): empty instead of an
  // exception; the reason (never the value) in AError.
  QString DecryptOrEmpty(const QString &AStored, TFirmSecretLegacyForm ALegacy, QString *AError = nullptr) const;

private:
  QByteArray ReadKey() const;
  QByteArray CreateKey() const;
  void WriteKey(const QByteArray &AKey) const;
  // The key to encrypt with: the workstation's when it is the database's, else a new one
  // where the database has no secrets yet; raises otherwise.
  QByteArray KeyForEncrypt() const;
  QString FKeyFileName;
};
