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
// A second workstation reads the secrets only with the same key: copy the key file of
// the first workstation into its application-data folder (owner-only). Without it, or with
// another key, decoding raises a Hungarian EORVENAException and the stored value stays
// as it is.
#include <QString>

enum class TFirmSecretLegacyForm { lfScrambledHex, lfPlain };

class TFirmSecretCipher
{
public:
  static constexpr const char *Prefix = "$OE1$";
  static QString DefaultKeyFileName();

  explicit TFirmSecretCipher(QString AKeyFileName = DefaultKeyFileName());

  const QString &KeyFileName() const { return FKeyFileName; }
  bool HasKey() const;
  static bool IsEncrypted(const QString &AStored);

  // Empty text stays empty (no secret stored). Makes the key file when the installation
  // has none yet.
  QString Encrypt(const QString &APlain) const;
  // The secret of a stored value of any form; empty for empty.
  QString Decrypt(const QString &AStored, TFirmSecretLegacyForm ALegacy) const;
  // For readers that must go on without the secret (firm selection): empty instead of an
  // exception; the reason (never the value) in AError.
  QString DecryptOrEmpty(const QString &AStored, TFirmSecretLegacyForm ALegacy, QString *AError = nullptr) const;

private:
  QByteArray ReadKey() const;
  QByteArray CreateKey() const;
  QString FKeyFileName;
};
