/*
 * Gives each test a Tdm_MAIN wired to its own folder, application settings, database and one
 * profile named "Teszt". SetUp only builds the module; a test calls Open() when it wants the
 * connection, so it can change the settings or profiles first. Exit and restart requests are
 * recorded in exits and restarts.
 */
#pragma once

// A main data module on a test database of its own, opened through a profile.

#include "common/appconfig.h"
#include "common/databaseconfiguration.h"
#include "shell/dm_main.h"
#include "support/fbtestdatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace orvena::test {

class DmMainFixture : public ::testing::Test
{
protected:
  QTemporaryDir FDir;
  FbTestDatabase db;
  TDatabaseConfiguration config;
  std::unique_ptr<TAppconfig> app;
  std::unique_ptr<Tdm_MAIN> dm;
  std::vector<int> exits;
  std::vector<QStringList> restarts;

  void SetUp() override
  {
    app = std::make_unique<TAppconfig>(TAppconfigLocations{FDir.filePath("app"), FDir.filePath("common"),
                                                           FDir.filePath("user"), FDir.filePath("docs")});
    app->DbAfterConnectReindex = TDbAfterConnectReindex::riNone;
    app->RemoteRefresh = false;
    config.FileName = FDir.filePath("orvena.cfg");
    AddProfile(QStringLiteral("Teszt"), db.Path());
    dm = MakeModule();
  }

  // The module holds pointers to config and app, and its callbacks write to exits and restarts, so
  // it goes before any of them.
  void TearDown() override { dm.reset(); }

  int AddProfile(const QString &AName, const QString &APath)
  {
    const int i = config.AddConfig();
    TDatabaseConfigItem *item = config.GetDatabaseConfig(i);
    item->SetName(AName);
    item->SetDatabaseName(APath);
    item->SetHost(QString());
    item->SetUserName(QStringLiteral("SYSDBA"));
    return i;
  }

  std::unique_ptr<Tdm_MAIN> MakeModule()
  {
    auto m = std::make_unique<Tdm_MAIN>();
    m->SetDatabaseConfiguration(&config);
    m->SetAppconfig(app.get());
    m->OnExit = [this](int code) { exits.push_back(code); };
    m->OnRestart = [this](const QStringList &p) { restarts.push_back(p); };
    return m;
  }

  void Open()
  {
    QString error;
    // The name must match the profile added in SetUp. A failed ASSERT leaves only Open(), not the
    // test that called it.
    ASSERT_TRUE(dm->OpenDatabase(QStringLiteral("Teszt"), error)) << error.toStdString();
  }
};

} // namespace orvena::test
