/*
 * Answers the firm secret cipher's questions about the database's key with small SQL calls:
 * reading and writing the single ORVENA_SECRETKEY row, and looking for encrypted values in CEGEK
 * and PARTNEREK. Install wraps these calls in lambdas and hands them to the cipher's key registry.
 * Each lambda picks its connection when it is called, so a main connection opened after Install is
 * still found. Uninstall puts an empty registry back.
 */
#include "firmsecretkeystore.h"

#include "common/firmsecretcipher.h"
#include "zef/database/zefdatabasecontroller.h"

using zef::Variant;

namespace {

// SMTP_PASSWORD must stay first: the partner query drops the first entry and keeps the other
// three.
const char *const kSecretColumns[] = {"SMTP_PASSWORD", "NAVUSERPASSWORD", "NAVUSERSIGNPASS", "NAVUSEREXCHANGEPASS"};

// A fixed controller is returned without testing its connection; the main one only while it is
// active, so callers must handle null.
zef::TzefDatabaseController *connection(zef::TzefDatabaseController *AFixed)
{
  if (AFixed)
    return AFixed;
  zef::TzefDatabaseController *main = zef::TZefDBControllers::Instance().MainController();
  return main && main->IsConnectionActive() ? main : nullptr;
}

} // namespace

QString TFirmSecretKeyStore::StoredKeyId(zef::TzefDatabaseController &AController)
{
  const Variant v = AController.ExecSQLResult(QStringLiteral("select KEY_ID from ORVENA_SECRETKEY where ID = 1"),
                                              {QStringLiteral("KEY_ID")}, {}, {});
  return v.IsNull() || v.IsEmpty() ? QString() : v.AsString().trimmed();
}

void TFirmSecretKeyStore::StoreKeyId(zef::TzefDatabaseController &AController, const QString &AKeyId)
{
  // The constant ID with "matching (ID)" keeps the table at one row: a second store overwrites the
  // first.
  AController.ExecSQL(QStringLiteral("update or insert into ORVENA_SECRETKEY (ID, KEY_ID) values (1, :KEY_ID) "
                                     "matching (ID)"),
                      {QStringLiteral("KEY_ID")}, {Variant(AKeyId)});
}

bool TFirmSecretKeyStore::EncryptedSecretsExist(zef::TzefDatabaseController &AController)
{
  QStringList conditions;
  for (const char *column : kSecretColumns)
    conditions << QStringLiteral("%1 starting with :P").arg(QString::fromLatin1(column));
  const QString firm = QStringLiteral("select 1 from CEGEK where ") + conditions.join(QStringLiteral(" or "));
  conditions.removeFirst(); // partners keep only the online-invoice credentials
  const QString partner = QStringLiteral("select 1 from PARTNEREK where ") + conditions.join(QStringLiteral(" or "));
  // Four firm and three partner conditions share the parameter P, so the cipher's prefix is passed
  // once.
  const Variant v = AController.ExecSQLResult(
      QStringLiteral("select iif(exists(%1) or exists(%2), 1, 0) as X from RDB$DATABASE").arg(firm, partner),
      {QStringLiteral("X")}, {QStringLiteral("P")}, {Variant(QString::fromLatin1(TFirmSecretCipher::Prefix))});
  return v.AsInteger() == 1;
}

void TFirmSecretKeyStore::Install(zef::TzefDatabaseController *AController)
{
  TFirmSecretKeyRegistry &r = TFirmSecretCipher::KeyRegistry();
  // The lambdas keep the bare pointer, so a fixed controller must live until Uninstall or the next
  // Install.
  r.StoredKeyId = [AController] {
    zef::TzefDatabaseController *c = connection(AController);
    return c ? StoredKeyId(*c) : QString();
  };
  r.StoreKeyId = [AController](const QString &AKeyId) {
    if (zef::TzefDatabaseController *c = connection(AController))
      StoreKeyId(*c, AKeyId);
  };
  r.EncryptedSecretsExist = [AController] {
    zef::TzefDatabaseController *c = connection(AController);
    return c && EncryptedSecretsExist(*c);
  };
}

void TFirmSecretKeyStore::Uninstall()
{
  TFirmSecretCipher::KeyRegistry() = TFirmSecretKeyRegistry{};
}
