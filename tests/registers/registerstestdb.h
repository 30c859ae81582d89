#pragma once
// A test database with the demo firm and the shell's named-statement store over it, as
// the registers use it in the program; the firm settings point at the demo firm.
#include "shell/datacommonfixture.h"
#include "shell/shellsql.h"

#include "common/firmconfig.h"
#include "zef/database/zefcontrollersqlstoreexecutor.h"
#include "zef/database/zefsqlcommonparams.h"
#include "zef/database/zefsqlgroupedstore.h"

#include <gtest/gtest.h>
#include <memory>

namespace registerstest {

class RegistersDbTest : public ::testing::Test
{
protected:
  // Set by a suite's SetUpTestSuite: its tests reach their database through the test
  // server (every object granted to its user), and are skipped while none is configured.
  static inline bool ThroughServer = false;
  orvena::test::FbTestDatabase Db{ThroughServer ? orvena::test::FbTestDatabase::DefaultSchema() +
                                                      orvena::test::FbTestDatabase::ServerGrants()
                                                : orvena::test::FbTestDatabase::DefaultSchema()};
  std::unique_ptr<zef::TzefFirebirdController> Controller = ThroughServer ? Db.ConnectServer() : Db.Connect();
  // A further connection of the test, the way the test's own one was made.
  std::unique_ptr<zef::TzefFirebirdController> ConnectAgain() const
  {
    return ThroughServer ? Db.ConnectServer() : Db.Connect();
  }
  zef::TzefControllerSQLStoreExecutor Executor{Controller.get()};
  zef::TzefSQLCommonParams Params;
  zef::TzefSQLGroupedStore Store;
  int FirmID = 0;
  int Year = 0;

  void SetUp() override
  {
    if (!Controller) {
      if (orvena::test::FbTestDatabase::ServerRequired())
        FAIL() << "ORVENA_TEST_FB_HOST is not set";
      GTEST_SKIP() << "no test server";
    }
    orvena::test::ApplyDemoFirm(*Controller);
    FirmID = Value("select CEG_ID from CEGEK").AsInteger();
    Year = Value("select BIZONYLAT_EV from CEGEK").AsInteger();
    Params.Parameters().Add(QStringLiteral("CURRENT_CEG_ID"), zef::Variant(FirmID));
    Store.SetDatabaseController(&Executor);
    Store.SetCommonParams(&Params);
    Store.LoadBuiltInStatements();
    SetShellSQLStore(&Store);
    TFirmConfig &firm = TFirmConfig::Instance();
    firm.CurrentFirmID = FirmID;
    firm.CurrentFirmYear = Year;
    firm.CurrentFirmCurrencyID = 1;
    firm.CurrentFirmNemFolyoszamlasTizedes = false;
    firm.CurrentFirmArfolyamDevKer = zef::Variant::Null();
    firm.AutoDevizaRefresh = true;
  }
  void TearDown() override { SetShellSQLStore(nullptr); }

  void Exec(const char *ASQL) { Controller->ExecSQL(QString::fromUtf8(ASQL)); }
  zef::Variant Value(const char *ASQL)
  {
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(QString::fromUtf8(ASQL));
    if (ds->IsEmpty())
      return zef::Variant::Null();
    ds->First();
    return ds->Fields(0).Value();
  }
  // EUR (2 change decimals, 2 item, 4 master) and JPY (none) besides HUF.
  void AddCurrencies()
  {
    Exec("insert into PENZNEMEK (PENZNEM_ID, DEVIZANEM, PENZEGYSEG_NEVE, PENZEGYSEG_ROVID, VALTOEGYSEG_NEVE, "
         "VALTOEGYSEG, TETELTIZEDES, TORZSTIZEDES) values (2, 'EUR', 'euró', '€', 'cent', 2, 2, 4)");
    Exec("insert into PENZNEMEK (PENZNEM_ID, DEVIZANEM, PENZEGYSEG_NEVE, PENZEGYSEG_ROVID, VALTOEGYSEG_NEVE, "
         "VALTOEGYSEG, TETELTIZEDES, TORZSTIZEDES) values (3, 'JPY', 'jen', 'Y', null, 0, 0, 0)");
  }
};

} // namespace registerstest
