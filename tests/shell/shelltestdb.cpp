/*
 * Implements the shell tests' database, an error collector and a helper that answers message
 * dialogs. connect() builds the chain controller, executor, parameters, store and publishes the
 * store through SetShellSQLStore, which is how the shell's units reach it. That store and the
 * current user are global, so the destructor clears both.
 */
#include "shelltestdb.h"

#include "shell/shellsql.h"
#include "shell/userrights.h"

#include "zef/common/passwordcoder.h"
#include "zef/common/unhandledexception.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace shelltest {

ShellDatabase::ShellDatabase()
{
  connect();
}

ShellDatabase::~ShellDatabase()
{
  UserRights().SetUser_ID(0);
  SetShellSQLStore(nullptr);
}

void ShellDatabase::connect()
{
  // The global pointer is cleared before its store dies. The objects then go in reverse order of
  // use: the store refers to the parameters and executor, and the executor to the controller.
  SetShellSQLStore(nullptr);
  FStore.reset();
  FParams.reset();
  FExecutor.reset();
  FController.reset();
  FController = FDb.Connect();
  FExecutor = std::make_unique<zef::TzefControllerSQLStoreExecutor>(FController.get());
  FParams = std::make_unique<zef::TzefSQLCommonParams>();
  FStore = std::make_unique<zef::TzefSQLGroupedStore>();
  FStore->SetDatabaseController(FExecutor.get());
  FStore->SetCommonParams(FParams.get());
  FStore->LoadBuiltInStatements();
  SetShellSQLStore(FStore.get());
  UserRights().SetUser_ID(0);
}

void ShellDatabase::Reconnect()
{
  connect();
}

void ShellDatabase::Exec(const QString &ASQL)
{
  FController->ExecSQL(ASQL);
}

zef::Variant ShellDatabase::Value(const QString &ASQL)
{
  auto ds = FController->ExecSQLResult(ASQL);
  // No row gives Null; otherwise only the first column of the first row counts.
  if (ds->IsEmpty())
    return zef::Variant::Null();
  ds->First();
  return ds->Fields(0).Value();
}

void ShellDatabase::AddUser(int AUserID, const QString &ALoginName, const QString &APlain, int AMode, bool AChange)
{
  // AMode both encodes the password and goes into PWDMODE_LOGIN, so the row tells how its password
  // was stored.
  const QString stored =
    zef::TPasswordCoder::EncodePassword(APlain, static_cast<zef::TPasswordEncodeType>(AMode));
  FController->ExecSQL(QStringLiteral("insert into USERS (USER_ID, NEV, LOGIN_NAME, LOGIN_PSWD, PWDMODE_LOGIN, "
                                      "PWDCHANGE, TOROLT) values (:ID, :NEV, :LOGIN, :PSWD, :MODE, :CHG, 0)"),
                       {QStringLiteral("ID"), QStringLiteral("NEV"), QStringLiteral("LOGIN"), QStringLiteral("PSWD"),
                        QStringLiteral("MODE"), QStringLiteral("CHG")},
                       {zef::Variant(AUserID), zef::Variant(ALoginName + QStringLiteral(" neve")),
                        zef::Variant(ALoginName), zef::Variant(stored), zef::Variant(AMode),
                        zef::Variant(AChange ? 1 : 0)});
}

ErrorCapture::ErrorCapture()
{
  FPrevious = zef::SetUnhandledExceptionHandler([this](std::exception_ptr AError) {
    try {
      std::rethrow_exception(AError);
    } catch (const std::exception &e) {
      Errors << QString::fromUtf8(e.what());
    }
  });
}

ErrorCapture::~ErrorCapture()
{
  zef::SetUnhandledExceptionHandler(FPrevious);
}

QString answerMessage(QDialog *ADialog, const char *AButton)
{
  // The text is read before the click, which may close the dialog.
  QString text;
  if (auto *l = ADialog->findChild<QLabel *>(QStringLiteral("Message")))
    text = l->text();
  if (auto *b = ADialog->findChild<QPushButton *>(QString::fromLatin1(AButton)))
    b->click();
  else
    ADD_FAILURE() << "no button " << AButton;
  return text;
}

} // namespace shelltest
