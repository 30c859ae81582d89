#pragma once
// The database side of the firm secrets' key: the fingerprint kept in ORVENA_SECRETKEY
// and whether any firm or partner secret is stored encrypted. Install points the
// cipher's key registry at a connection, so every encryption checks the workstation's key
// against the database's (see TFirmSecretCipher).
#include <QString>

namespace zef {
class TzefDatabaseController;
}

class TFirmSecretKeyStore
{
public:
  static QString StoredKeyId(zef::TzefDatabaseController &AController);
  // Recorded in a transaction of its own.
  static void StoreKeyId(zef::TzefDatabaseController &AController, const QString &AKeyId);
  static bool EncryptedSecretsExist(zef::TzefDatabaseController &AController);

  // AController, or with none the main connection at the moment of each call (nothing is
  // asked while there is no connection).
  static void Install(zef::TzefDatabaseController *AController = nullptr);
  static void Uninstall();
};
