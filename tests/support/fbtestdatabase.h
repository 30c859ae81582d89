#pragma once

#include "zef/database/zeffirebirdcontroller.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace orvena::test {

// A database of its own for one test: a copy of the template database, which is made once
// (per schema text) by the first test that needs it and then only copied. The template
// holds the schema given to the constructor (tables, generators, procedures, exceptions).
class FbTestDatabase
{
public:
  explicit FbTestDatabase(const QString &schemaScript = DefaultSchema());
  ~FbTestDatabase();

  const QString &Path() const { return FPath; }
  // A controller on the copy through the embedded engine (its own connection).
  std::unique_ptr<zef::TzefFirebirdController> Connect() const;
  // A controller on the copy through the test server (ORVENA_TEST_FB_HOST/PORT/USER/
  // PASSWORD); null when the environment names no server.
  std::unique_ptr<zef::TzefFirebirdController> ConnectServer() const;

  // The test server settings.
  static bool ServerConfigured();
  static bool ServerRequired(); // ORVENA_TEST_FB_REQUIRED=1: a missing server is a failure

  // Tables PARTNEREK, SZAMLAK, BENCH, LOGINLOGS, USERS (granted to PUBLIC); generator GEN_PARTNER_ID; exception
  // EXP_ORVENA_EXCEPTION; procedures SP_ADD and SP_RAISE.
  static QString DefaultSchema();

private:
  static QString TemplateFor(const QString &schemaScript);
  QTemporaryDir FDir;
  QString FPath;
};

} // namespace orvena::test
