/*
 * Sets up tests of Tdm_DataCommon on a real Firebird test database. DataCommonTest runs the demo
 * script over its Admin connection, reads the firm's ID and year back from CEGEK and copies them
 * into the TFirmConfig singleton. Each TDataCommonProgram then opens its own connection to the
 * same database, so one test can play several programs at once. The module's dialogs end up in
 * string lists instead of on the screen. Program() needs a finished SetUp, since FirmID is 0 until
 * then.
 */
#pragma once
// A test database with the demo firm, and a common data module over it.
#include "shell/dm_datacommon.h"
#include "support/fbtestdatabase.h"
#include "support/testsupport.h"

#include "common/firmconfig.h"
#include "zef/database/zefdbrefreshmanager.h"
#include "zef/database/zefsqlcommonparams.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace orvena::test {

inline void ApplyDemoFirm(zef::TzefDatabaseController &AController)
{
  QFile f(sourceDir() + QStringLiteral("/db/demo/030_demo_firm.sql"));
  if (!f.open(QIODevice::ReadOnly))
    throw std::runtime_error("cannot read the demo firm script");
  AController.ExecScriptSQL(QString::fromUtf8(f.readAll()), nullptr, true);
}

// One program on the database: its connection, common parameters, hub and module.
struct TDataCommonProgram
{
  std::unique_ptr<zef::TzefFirebirdController> Controller;
  zef::TzefSQLCommonParams CommonParams;
  zef::TzefDBRefreshManager Hub{zef::TzefDBRefreshManager::TScope::Private};
  std::function<void()> AfterConnect, AfterDisconnect;
  std::unique_ptr<Tdm_DataCommon> Module;
  QStringList Messages, Questions, Alerts;
  QList<bool> Answers; // the next answers to questions (No when none is left)

  // The module gets addresses of this object's members and its hooks capture this, so the object
  // must stay where it was built; Program() therefore hands it out by pointer.
  TDataCommonProgram(const FbTestDatabase &ADb, int AFirmID)
    : Controller(ADb.Connect())
  {
    Hub.DatabaseController = Controller.get();
    CommonParams.Parameters().Add(QStringLiteral("CURRENT_CEG_ID"), zef::Variant(AFirmID));
    TDataCommonConnection c;
    c.Controller = Controller.get();
    c.CommonParams = &CommonParams;
    c.RefreshManager = &Hub;
    c.AfterConnect = &AfterConnect;
    c.AfterDisconnect = &AfterDisconnect;
    Module = std::make_unique<Tdm_DataCommon>(c);
    Module->Ui.ShowMessage = [this](const QString &t) { Messages << t; };
    Module->Ui.AskYesNo = [this](const QString &t) {
      Questions << t;
      // Answers is a queue: with {true} set, the first question gets Yes and the second No.
      return Answers.isEmpty() ? false : Answers.takeFirst();
    };
    Module->Ui.ShowAlert = [this](const QString &c, const QString &t, int ms) {
      Alerts << c + QStringLiteral("|") + t + QStringLiteral("|") + QString::number(ms);
    };
  }
  // Messages, Questions, Alerts and Answers are declared after Module and would be destroyed
  // before it. Dropping the module first keeps its hooks valid until it is gone.
  ~TDataCommonProgram() { Module.reset(); }
};

class DataCommonTest : public ::testing::Test
{
protected:
  FbTestDatabase Db;
  std::unique_ptr<zef::TzefFirebirdController> Admin = Db.Connect();
  int FirmID = 0;
  int Year = 0;

  void SetUp() override
  {
    ApplyDemoFirm(*Admin);
    FirmID = Admin->ExecSQLResult(QStringLiteral("select CEG_ID from CEGEK"), {QStringLiteral("CEG_ID")}).AsInteger();
    Year = Admin->ExecSQLResult(QStringLiteral("select BIZONYLAT_EV from CEGEK"), {QStringLiteral("BIZONYLAT_EV")})
               .AsInteger();
    TFirmConfig &firm = TFirmConfig::Instance();
    // The singleton outlives a test, so each SetUp writes these fields again.
    firm.CurrentFirmID = FirmID;
    firm.CurrentFirmYear = Year;
    firm.CurrentFirmCurrencyID = 1;
    firm.FizhatWorkDay = false;
    firm.CurrentFirmArfolyamDevKer = zef::Variant::Null();
  }

  std::unique_ptr<TDataCommonProgram> Program() { return std::make_unique<TDataCommonProgram>(Db, FirmID); }
};

} // namespace orvena::test
