#pragma once

#include "zef/database/zeffirebirdcontroller.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace orvena::test {

// A database of its own for one test: a copy of the template database, which is made once
// (per packed schema and schema text) by the first test that needs it and then only copied.
// The template is a new WIN1250 / PXW_HUN database brought to the newest version by the
// schema upgrade from the build's packed file, then the schema given to the constructor
// (the test's own tables, generators, procedures).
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

  // Tables T_PARTNEREK, T_SZAMLAK, BENCH (granted to PUBLIC, as are LOGINLOGS and USERS of the
  // packed schema); generator GEN_T_PARTNER_ID; procedures SP_ADD and SP_RAISE.
  static QString DefaultSchema();
  // Grants every table, view, procedure, generator and exception of the database to PUBLIC,
  // so that the test server's user works on them as the program's users do.
  static QString ServerGrants();
  // How many connections the concurrent numbering tests close with: 8, or
  // ORVENA_TEST_NUMBERING_CONNECTIONS (e.g. 16 for the heavier run).
  static int NumberingConnections();

  // The packed schema-upgrade file of the build (ORVENA_SQLUPD_FILE overrides it).
  static QString SchemaFile();
  // Runs the schema upgrade through the controller's main path; throws when it fails.
  static void UpgradeToNewest(zef::TzefDatabaseController &controller, const QString &schemaFile);

private:
  static QString TemplateFor(const QString &schemaScript);
  QTemporaryDir FDir;
  QString FPath;
};

} // namespace orvena::test
