#pragma once

#include "support/fbtestdatabase.h"

#include "zef/database/zefcontrollersqlstoreexecutor.h"
#include "zef/database/zefsqlcommonparams.h"
#include "zef/database/zefsqlgroupedstore.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>

namespace shelltest {

// A test database with the program's schema and a named-statement store over it that the
// shell's units use (as the main data module's would be).
class ShellDatabase
{
public:
  ShellDatabase();
  ~ShellDatabase();

  // A new connection and store on the same database file: what a restarted program sees.
  void Reconnect();

  zef::TzefFirebirdController &Controller() { return *FController; }
  zef::TzefSQLGroupedStore &Store() { return *FStore; }
  zef::TzefSQLCommonParams &Params() { return *FParams; }

  void Exec(const QString &ASQL);
  zef::Variant Value(const QString &ASQL);

  // A user row; the password in the form given.
  void AddUser(int AUserID, const QString &ALoginName, const QString &APlain, int AMode, bool AChange);

private:
  void connect();

  orvena::test::FbTestDatabase FDb;
  std::unique_ptr<zef::TzefFirebirdController> FController;
  std::unique_ptr<zef::TzefControllerSQLStoreExecutor> FExecutor;
  std::unique_ptr<zef::TzefSQLCommonParams> FParams;
  std::unique_ptr<zef::TzefSQLGroupedStore> FStore;
};

// Collects the texts of the errors that reach the application's handler while it lives,
// and puts the previous handler back.
class ErrorCapture
{
public:
  ErrorCapture();
  ~ErrorCapture();
  QStringList Errors;

private:
  std::function<void(std::exception_ptr)> FPrevious;
};

// The text of a framework message dialog, then presses its OK button.
QString answerMessage(QDialog *ADialog, const char *AButton = "OK");

} // namespace shelltest
