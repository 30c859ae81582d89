#pragma once
// The main window on a fresh test database with the demo firm, the shell's modules made
// as the program makes them, and a test profile that switches the modal start-up prompts
// off (update check, printer warning, start pages, backup question).

#include "datacommonfixture.h"
#include "shelltestdb.h"

#include "common/appconfig.h"
#include "common/databaseconfiguration.h"
#include "common/firmconfig.h"
#include "shell/dm_main.h"
#include "shell/frm_login.h"
#include "shell/frm_main.h"
#include "shell/frm_sqlupdate.h"
#include "shell/loginchecker.h"
#include "shell/shellsql.h"
#include "shell/mainwindowhooks.h"
#include "shell/shellmodules.h"
#include "shell/userrights.h"
#include "support/modaldialogs.h"
#include "zef/common/passwordcoder.h"
#include "zef/ui/zefui_frm_base.h"
#include "zef/ui/zefuimodules.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

namespace mainwintest {

// Stand-ins for the modules of other subsystems: plain client windows with a caption.
class TStandInModule : public zef::Tzefui_frm_BASECLIENT
{
  Q_OBJECT
public:
  explicit TStandInModule(QWidget *AOwner = nullptr) : zef::Tzefui_frm_BASECLIENT(AOwner)
  {
    SetCaption(QStringLiteral("Helyettes modul"));
  }
};
class Tfrm_DASHBOARD : public zef::Tzefui_frm_BASECLIENT
{
  Q_OBJECT
public:
  explicit Tfrm_DASHBOARD(QWidget *AOwner = nullptr) : zef::Tzefui_frm_BASECLIENT(AOwner)
  {
    SetCaption(QStringLiteral("Dashboard"));
  }
};
class TStandInLedger : public zef::Tzefui_frm_BASECLIENT
{
  Q_OBJECT
public:
  explicit TStandInLedger(QWidget *AOwner = nullptr) : zef::Tzefui_frm_BASECLIENT(AOwner)
  {
    SetCaption(QStringLiteral("Könyvelés"));
  }
};
class TStandInYears : public zef::Tzefui_frm_BASECLIENT
{
  Q_OBJECT
public:
  explicit TStandInYears(QWidget *AOwner = nullptr) : zef::Tzefui_frm_BASECLIENT(AOwner)
  {
    SetCaption(QStringLiteral("Üzleti évek"));
  }
};

// Processes events until the condition holds; false after the timeout.
inline bool waitFor(const std::function<bool()> &ACondition, int ATimeoutMs = 20000)
{
  QElapsedTimer clock;
  clock.start();
  while (!ACondition()) {
    if (clock.elapsed() > ATimeoutMs)
      return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Answers every modal message dialog shown while it lives with one button and keeps the
// texts, so a question that should not come is counted instead of blocking the test.
class TAutoAnswer
{
public:
  explicit TAutoAnswer(const char *AButton) : FButton(AButton)
  {
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
      if (!d || !d->isVisible() || FAnswered.contains(d))
        return;
      FAnswered << d;
      Texts << shelltest::answerMessage(d, FButton);
    });
    FTimer.start(5);
  }
  QStringList Texts;

private:
  const char *FButton;
  QTimer FTimer;
  QList<QPointer<QDialog>> FAnswered; // a dialog that stays open is not answered twice
};

class MainWindowFixture : public ::testing::Test
{
protected:
  static constexpr const char *kPassword = "Titkos-jelszo-1";

  QTemporaryDir Dir;
  orvena::test::FbTestDatabase Db;
  std::unique_ptr<zef::TzefFirebirdController> Admin;
  TDatabaseConfiguration Config;
  std::unique_ptr<TShellModules> Modules;
  std::unique_ptr<Tfrm_MAIN> Main;
  int FirmID = 0;
  int SiteID = 0;
  int FirmYear = 0;
  int Terminations = 0;
  QStringList HookCalls;
  QList<QAction *> Actions;

  void SetUp() override
  {
    Admin = Db.Connect();
    orvena::test::ApplyDemoFirm(*Admin);
    FirmID = Scalar("select CEG_ID from CEGEK", "CEG_ID").AsInteger();
    SiteID = Scalar("select TELEPHELY_ID from TELEPHELYEK", "TELEPHELY_ID").AsInteger();
    FirmYear = Scalar("select BIZONYLAT_EV from CEGEK", "BIZONYLAT_EV").AsInteger();
    // The administrator gets a password that needs no change at the first login.
    Admin->ExecSQL(QStringLiteral("update USERS set LOGIN_PSWD = :P, PWDMODE_LOGIN = 2, PWDCHANGE = 0 "
                                  "where USER_ID = 1"),
                   {QStringLiteral("P")},
                   {zef::Variant(zef::TPasswordCoder::EncodePassword(QString::fromLatin1(kPassword),
                                                                     zef::TPasswordEncodeType::etPbkdf2))});

    TDatabaseConfigItem *item = Config.GetDatabaseConfig(Config.AddConfig());
    item->SetName(QStringLiteral("Teszt"));
    item->SetDatabaseName(Db.Path());
    item->SetHost(QString());
    item->SetUserName(QStringLiteral("SYSDBA"));
    Config.FileName = Dir.filePath(QStringLiteral("orvena.cfg"));

    SaveSettings();
    TAppconfig &app = TAppconfig::Instance();
    app.AutoCheckOnStart = false;
    app.PrinterCheckOnStart = false;
    app.BackupQuestionOnExit = false;
    app.DbAfterConnectReindex = TDbAfterConnectReindex::riNone;
    app.RemoteRefresh = false;
    app.WindowConfig->ShowWelcomeScreen = false;
    app.WindowConfig->ShowDashBoard = false;
    app.WindowConfig->ShowReportBrowser = false;
    app.WindowConfig->ModuleDockOptions = TzefModuleDockOption::mdoMulti;
    app.CurrentUserID = 0;
    app.CurrentUserName.clear();
    app.LastUsedFirmID = -1;
    app.LastUsedTelephelyID = -1;
    zef::ZefuiDefaultParameterDir = Dir.filePath(QStringLiteral("modules")) + QLatin1Char('/');

    FOldHooks = MainWindowHooks();
    FOldSendEvent = TLoginLog::OnSendEvent;
    MainWindowHooks().Terminate = [this] { ++Terminations; };
    MainWindowHooks().HasDefaultPrinter = [] { return true; };

    FRegistered = zef::zefuiModules().Count();
    Tfrm_SQLUPDATE::Host().AppDir =
      QFileInfo(orvena::test::FbTestDatabase::SchemaFile()).absolutePath() + QLatin1Char('/');
    Modules = std::make_unique<TShellModules>();
    Tdm_MAIN &main = Modules->Main();
    main.SetDatabaseConfiguration(&Config);
    main.OnExit = [this](int) { ++Terminations; };
    main.OnRestart = [](const QStringList &) {};
    Modules->DataCommon().Ui.ShowMessage = [this](const QString &t) { DataCommonMessages << t; };
    Modules->DataCommon().Ui.AskYesNo = [](const QString &) { return false; };
    Tfrm_LOGIN::Profiles = &Config;
  }

  void TearDown() override
  {
    Main.reset();
    qDeleteAll(Actions);
    Actions.clear();
    zef::zefuiModules().TruncateTo(FRegistered);
    UserRights().SetUser_ID(0);
    Modules.reset();
    // What the shell's modules handed the login units must not outlive them.
    Tfrm_LOGIN::Profiles = nullptr;
    Tfrm_LOGIN::OpenDatabase = {};
    Tfrm_LOGIN::AddNewDatabase = {};
    TLoginLog::OnSendEvent = FOldSendEvent;
    SetShellSQLStore(nullptr);
    Tfrm_SQLUPDATE::Host().AppDir.clear();
    MainWindowHooks() = FOldHooks;
    RestoreSettings();
    Admin.reset();
  }

  zef::Variant Scalar(const char *ASQL, const char *AField)
  {
    return Admin->ExecSQLResult(QString::fromUtf8(ASQL), {QString::fromLatin1(AField)});
  }

  // The window as the program makes it (its loading step included).
  void CreateMain() { Main = zef::ZefuiCreateForm<Tfrm_MAIN>(); }

  // An action of the window's action list; one the list lacks is added for the test.
  QAction *AddAction(const QString &AName)
  {
    if (QAction *existing = Main->Host().GetAction(AName))
      return existing;
    auto *a = new QAction(AName);
    a->setObjectName(AName);
    Actions << a;
    Main->Host().SetActionList(Main->Host().ActionList() << a);
    return a;
  }

  template <class T>
  void Register(const QString &AAction, const QString &AName, int ARightCode = -7000, bool AModal = false)
  {
    zef::zefuiModules().RegisterModule<T>(AAction, ARightCode, AName, AModal);
    AddAction(AAction);
  }

  // Connected as the administrator, as the login dialog leaves it.
  void Connect()
  {
    QString error;
    ASSERT_TRUE(Modules->Main().OpenDatabase(QStringLiteral("Teszt"), error)) << error.toStdString();
    TAppconfig::Instance().CurrentUserID = 1;
    TAppconfig::Instance().CurrentUserName = QStringLiteral("admin");
    UserRights().SetUser_ID(1);
  }

  // Answers the next login dialog with a login name and password; AThen runs first (to
  // wait for the dialog after it).
  static void AnswerLogin(const QString &AName, const QString &APassword, std::function<void()> AThen = {})
  {
    orvena::test::onModal([AName, APassword, AThen](QDialog *d) {
      auto *login = qobject_cast<Tfrm_LOGIN *>(d);
      ASSERT_NE(login, nullptr) << d->metaObject()->className();
      if (AThen)
        AThen();
      login->cb_DBCONFIG->setCurrentIndex(0);
      login->ed_LOGINNAME->setText(AName);
      login->ed_PASSWORD->setText(APassword);
      login->LoginPressed();
    });
  }

  zef::Variant Param(const char *AName)
  {
    return Modules->Main().cp_MAIN().GetitemByname(QString::fromLatin1(AName))->Value();
  }
  bool ParamCondition(const char *AName)
  {
    return Modules->Main().cp_MAIN().GetitemByname(QString::fromLatin1(AName))->ConditionActive();
  }

  void AddDocumentBlocks(const QList<int> &AYears)
  {
    // Document type 1 is a seed row of a new database; a test may have deleted it.
    Admin->ExecSQL(QStringLiteral("update or insert into BIZONYLATTIPUSOK (BIZONYLATTIPUS_ID, MEGNEVEZES) values (1, 'Számla') "
                                  "matching (BIZONYLATTIPUS_ID)"));
    int id = 1;
    for (int year : AYears)
      Admin->ExecSQL(QStringLiteral("insert into BIZONYLATSZAMOK (BIZONYLATSZAM_ID, CEG_ID, EV, BIZONYLATTIPUS_ID, "
                                    "KEZDOSORSZAM, SORSZAMHOSSZ) values (%1, %2, %3, 1, 1, 5)")
                       .arg(id++)
                       .arg(FirmID)
                       .arg(year));
  }

  QStringList DataCommonMessages;

private:
  void SaveSettings()
  {
    TAppconfig &app = TAppconfig::Instance();
    FSaved = std::make_unique<TAppconfig>(TAppconfigLocations{Dir.filePath("a"), Dir.filePath("c"), Dir.filePath("u"),
                                                              Dir.filePath("d")});
    FSaved->Assign(app);
    FSavedProfile = app.ProfileName;
    FSavedParameterDir = zef::ZefuiDefaultParameterDir;
  }
  void RestoreSettings()
  {
    TAppconfig &app = TAppconfig::Instance();
    app.Assign(*FSaved);
    app.ProfileName = FSavedProfile;
    app.CurrentUserID = 0;
    app.CurrentUserName.clear();
    zef::ZefuiDefaultParameterDir = FSavedParameterDir;
  }

  TMainWindowHooks FOldHooks;
  std::function<void(const QString &)> FOldSendEvent;
  int FRegistered = 0;
  std::unique_ptr<TAppconfig> FSaved;
  QString FSavedProfile;
  QString FSavedParameterDir;
};

} // namespace mainwintest
