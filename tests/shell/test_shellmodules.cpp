// The shell's modules made together, as the program entry makes them, and tied together.
#include "datacommonfixture.h"

#include "common/appconfig.h"
#include "common/databaseconfiguration.h"
#include "shell/businessyear.h"
#include "shell/dm_datacommon.h"
#include "shell/dm_main.h"
#include "shell/frm_selectfirm.h"
#include "shell/frm_login.h"
#include "shell/frm_sqlupdate.h"
#include "shell/loginchecker.h"
#include "shell/shellmodules.h"
#include "zef/ui/zefuimodules.h"

#include <QFileInfo>
#include <QTemporaryDir>

using namespace zef;
using namespace orvena::test;

namespace {

class Shell_Modules : public ::testing::Test
{
protected:
  QTemporaryDir Dir;
  FbTestDatabase Db;
  TDatabaseConfiguration Config;
  std::unique_ptr<TAppconfig> App;
  std::unique_ptr<TShellModules> Modules;
  std::vector<int> Exits;
  QStringList Messages;
  std::function<void(const QString &)> OldShowMessage;
  int FRegistered = 0;

  void SetUp() override
  {
    FRegistered = zef::zefuiModules().Count();
    App = std::make_unique<TAppconfig>(TAppconfigLocations{Dir.filePath("app"), Dir.filePath("common"),
                                                           Dir.filePath("user"), Dir.filePath("docs")});
    App->DbAfterConnectReindex = TDbAfterConnectReindex::riNone;
    App->RemoteRefresh = false;
    Config.FileName = Dir.filePath("orvena.cfg");
    TDatabaseConfigItem *item = Config.GetDatabaseConfig(Config.AddConfig());
    item->SetName(QStringLiteral("Teszt"));
    item->SetDatabaseName(Db.Path());
    item->SetHost(QString());
    item->SetUserName(QStringLiteral("SYSDBA"));
    Modules = std::make_unique<TShellModules>();
    Tdm_MAIN &main = Modules->Main();
    main.SetDatabaseConfiguration(&Config);
    main.SetAppconfig(App.get());
    main.OnExit = [this](int code) { Exits.push_back(code); };
    main.OnRestart = [](const QStringList &) {};
    Modules->DataCommon().Ui.ShowMessage = [this](const QString &t) { Messages << t; };
    Modules->DataCommon().Ui.AskYesNo = [](const QString &) { return false; };
    OldShowMessage = Tfrm_SQLUPDATE::OnShowMessage();
    Tfrm_SQLUPDATE::OnShowMessage() = [this](const QString &t) { Messages << t; };
  }

  void TearDown() override
  {
    Tfrm_SQLUPDATE::OnShowMessage() = OldShowMessage;
    Tfrm_SQLUPDATE::Host().AppDir.clear();
    Modules.reset();
    // The shell's windows registered by the modules go too: later tests start without them.
    zef::zefuiModules().TruncateTo(FRegistered);
  }

  bool Open(QString &AError) { return Modules->Main().OpenDatabase(QStringLiteral("Teszt"), AError); }
};

} // namespace

TEST_F(Shell_Modules, TheSchemaCheckRunsTheUpgradeDialogs)
{
  // No upgrade file in the program folder: the check says so and ends the program.
  Tfrm_SQLUPDATE::Host().AppDir = Dir.filePath("app") + QLatin1Char('/');
  QString error;
  Open(error);
  ASSERT_EQ(Exits, std::vector<int>{1});
  ASSERT_FALSE(Messages.isEmpty());
  EXPECT_TRUE(Messages.first().contains(QStringLiteral("orvena_sqlupd.dat"))) << Messages.first().toStdString();

  // With the build's upgrade file beside the program the newest database needs nothing.
  Modules->Main().CloseDatabase();
  Exits.clear();
  Messages.clear();
  Tfrm_SQLUPDATE::Host().AppDir = QFileInfo(FbTestDatabase::SchemaFile()).absolutePath() + QLatin1Char('/');
  ASSERT_TRUE(Open(error)) << error.toStdString();
  EXPECT_TRUE(Exits.empty());
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
}

TEST_F(Shell_Modules, AChosenFirmInitialisesTheCommonModuleAndTheYearReloadsFromIt)
{
  Tfrm_SQLUPDATE::Host().AppDir = QFileInfo(FbTestDatabase::SchemaFile()).absolutePath() + QLatin1Char('/');
  QString error;
  ASSERT_TRUE(Open(error)) << error.toStdString();
  Tdm_MAIN &main = Modules->Main();
  ApplyDemoFirm(main.fdc_MAIN());
  const int firm =
    main.fdc_MAIN().ExecSQLResult(QStringLiteral("select CEG_ID from CEGEK"), {QStringLiteral("CEG_ID")}).AsInteger();
  const int year = main.fdc_MAIN()
                     .ExecSQLResult(QStringLiteral("select UZLETIEV_ID from UZLETIEVEK"), {QStringLiteral("UZLETIEV_ID")})
                     .AsInteger();
  TFirmConfig &fc = TFirmConfig::Instance();
  fc.CurrentFirmID = firm;
  fc.CurrentFirmYear = 2026;
  Tfrm_SELECTFIRM::ApplyCurrentFirm(); // sets the common parameters, then the hook runs
  EXPECT_EQ(main.cp_MAIN().GetitemByname(QStringLiteral("CURRENT_CEG_ID"))->Value().AsInteger(), firm);
  EXPECT_TRUE(Modules->DataCommon().Initialized());
  EXPECT_EQ(Modules->DataCommon().uds_TELEPHELY->RecordCount(), 1);

  // The current year takes a changed end date from the common module's reloaded list.
  BusinessYear().SetBusinessYearData(year, 1, TDateTime(46023.0), TDateTime(46387.0), false);
  main.fdc_MAIN().ExecSQL(QStringLiteral("update UZLETIEVEK set VEGE = VEGE - 1"));
  const TDateTime expected = main.fdc_MAIN()
                               .ExecSQLResult(QStringLiteral("select VEGE from UZLETIEVEK"),
                                              {QStringLiteral("VEGE")})
                               .AsDateTime();
  BusinessYear().RefreshListenerEvent();
  EXPECT_EQ(BusinessYear().ID(), year);
  EXPECT_EQ(BusinessYear().EndDate(), expected);
}

TEST_F(Shell_Modules, TheShellWindowsAreInTheModuleRegistry)
{
  // The main window binds its actions to the registry's entries at start-up.
  struct Case { const char *Name; const char *Action; };
  for (const Case c : {Case{"Tfrm_USERS", "a_SYS_USERS"}, Case{"Tfrm_USERMOD", ""}, Case{"Tfrm_SELECTFIRM", ""},
                       Case{"Tdm_USERS", nullptr}}) {
    SCOPED_TRACE(c.Name);
    TzefuiCustomModuleInfo *item = zefuiModules().GetItemByName(QString::fromLatin1(c.Name));
    ASSERT_NE(item, nullptr);
    if (c.Action) {
      EXPECT_EQ(dynamic_cast<TzefuiModuleInfo &>(*item).ActionName, QString::fromLatin1(c.Action));
    }
  }
}

TEST_F(Shell_Modules, FreedModulesLeaveNoHandlerBehindInTheLoginUnits)
{
  // While the modules live the login units reach the main module; once they are freed
  // nothing may call into it (a later login would use a freed connection).
  EXPECT_TRUE(bool(Tfrm_LOGIN::OpenDatabase));
  EXPECT_TRUE(bool(Tfrm_LOGIN::AddNewDatabase));
  EXPECT_TRUE(bool(TLoginLog::OnSendEvent));
  EXPECT_TRUE(bool(Tfrm_SELECTFIRM::OnFirmSelected));
  Modules.reset();
  EXPECT_FALSE(bool(Tfrm_LOGIN::OpenDatabase));
  EXPECT_FALSE(bool(Tfrm_LOGIN::AddNewDatabase));
  EXPECT_FALSE(bool(TLoginLog::OnSendEvent));
  EXPECT_FALSE(bool(Tfrm_SELECTFIRM::OnFirmSelected));
}
