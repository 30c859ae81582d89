// The main window's commands with logic of their own: firm choice, options, backup,
// year opening, archives, the firm tool, the SQL monitor and the window-settings reset.
#include "datacommonfixture.h"
#include "dmmaintestfixture.h"
#include "test_mainactions_fixture.h"

#include "common/appconfig.h"
#include "common/globalconfig.h"
#include "shell/dm_datacommon.h"
#include "shell/dm_main.h"
#include "zef/common/version.h"
#include "zef/ui/frame_sqlmonitor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace zef;
using namespace orvena::test;

namespace {

// A temporary application configuration whose folders lie in a test folder.
struct TTestAppconfig
{
  // Declared before App on purpose: members are destroyed in reverse order, so the configuration
  // goes first and the folder it points to is removed after it.
  QTemporaryDir Dir;
  std::unique_ptr<TAppconfig> App;
  TTestAppconfig()
  {
    // The four locations are separate subfolders of one temporary folder. filePath only joins
    // names, so none of them exists on disk until something creates it.
    App = std::make_unique<TAppconfig>(TAppconfigLocations{Dir.filePath("app"), Dir.filePath("common"),
                                                           Dir.filePath("user"), Dir.filePath("docs")});
  }
};

class Shell_MainActions_Commands : public MainActionsTest
{
protected:
  TTestAppconfig Cfg;
  void SetUp() override
  {
    MainActionsTest::SetUp();
    // Actions gets a plain pointer; Cfg stays the owner of the configuration. A test can therefore
    // change Cfg.App and the command sees the change at once.
    Actions->Appconfig = Cfg.App.get();
  }
};

TEST_F(Shell_MainActions_Commands, FirmChoiceWritesLogoutAndLoginWhateverTheChoice)
{
  // Both switches are set explicitly so that the digits expected in OpenStartPages do not depend
  // on the configuration's defaults.
  Cfg.App->WindowConfig->ShowDashBoard = true;
  Cfg.App->WindowConfig->ShowReportBrowser = false;
  QStringList log;
  Record(QStringLiteral("ReportManager.ResetParameters"), log);
  // The choice is tried accepted and refused, and the same four calls are expected both times: a
  // user who cancels has already been logged out, so the login must still follow. The two lists
  // are cleared in each pass, or the second would compare eight calls with four.
  for (bool chosen : {true, false}) {
    SCOPED_TRACE(chosen);
    Main.Calls.clear();
    log.clear();
    Main.FirmChosen = chosen;
    Actions->Action(QStringLiteral("a_SYS_SELECTFIRM"))->trigger();
    EXPECT_EQ(Main.Calls, (QStringList{QStringLiteral("Logout"), QStringLiteral("FirmChange"), QStringLiteral("Login"),
                                       QStringLiteral("OpenStartPages(0100)")}));
    EXPECT_EQ(log, QStringList{QStringLiteral("ReportManager.ResetParameters()")});
  }
  // Without an embedded report manager there is nothing to reset and nothing to say.
  TMainCommandRegistry::Instance().Unregister(QStringLiteral("ReportManager.ResetParameters"));
  Actions->Execute(QStringLiteral("a_SYS_SELECTFIRM"));
  EXPECT_TRUE(Messages.isEmpty());
}

// The dialog is replaced by a recorded command whose result plays the part of the OK button. False
// must leave settings and window untouched, true must save once and then bring the window up to
// date in a fixed order.
TEST_F(Shell_MainActions_Commands, OptionsApplyAndSaveOnlyOnOk)
{
  QStringList log;
  int saves = 0;
  // Counts the saves in place of writing settings, so a double save would show up as well as a
  // missing one.
  Actions->SaveSettings = [&saves] { ++saves; };
  Record(QStringLiteral("ShowOptionsDialog"), log, Variant(false));
  Actions->Execute(QStringLiteral("a_SYS_OPTIONS"));
  EXPECT_EQ(log, QStringList{QStringLiteral("ShowOptionsDialog(1,False)")});
  EXPECT_EQ(saves, 0);
  EXPECT_TRUE(Main.Calls.isEmpty());

  // Recording the same name again swaps the dialog's result to true. The log still holds the first
  // call, so from here only the save count and the window calls are compared.
  Record(QStringLiteral("ShowOptionsDialog"), log, Variant(true));
  Actions->Execute(QStringLiteral("a_SYS_OPTIONS"));
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(Main.Calls, (QStringList{QStringLiteral("ApplyWindowSettings"), QStringLiteral("SetUserSessionValues"),
                                     QStringLiteral("RefreshMenuTrees")}));
}

// A new login is needed only when the data under the session has been exchanged. That takes both a
// reported operation of 2 and a successful result; either one alone must leave the window's calls
// empty.
TEST_F(Shell_MainActions_Commands, BackupAndRestoreLogInAgainOnlyAfterARestore)
{
  struct Case
  {
    int Done; // the operation the wizard reports
    bool Ok;
    QStringList Calls;
  };
  const Case cases[] = {{2, true, {QStringLiteral("ResetDocumentStore"), QStringLiteral("LoginSequence(false)")}},
                        {1, true, {}},
                        {2, false, {}}};
  for (const Case &c : cases) {
    // Puts both fields into one number for the failure text: 21 is operation 2 with success, 11 is
    // operation 1 with success, 20 is operation 2 that failed.
    SCOPED_TRACE(c.Done * 10 + int(c.Ok));
    QStringList log;
    // The wizard reports its operation by overwriting its first argument, which the callback
    // imitates. The log is written before that happens, which is why it shows the initial 0 and
    // not c.Done.
    Record(QStringLiteral("Tfrm_BACKUP"), log, Variant(c.Ok), [&c](QList<Variant> &AArgs) { AArgs[0] = Variant(c.Done); });
    Main.Calls.clear();
    RightChecks.clear();
    Actions->Execute(QStringLiteral("a_SYS_BACKUPRESTORE"));
    EXPECT_EQ(log, QStringList{QStringLiteral("Tfrm_BACKUP(0,False)")});
    EXPECT_EQ(RightChecks, std::vector<int32_t>{-12});
    EXPECT_EQ(Main.Calls, c.Calls);
  }
  QStringList log;
  Record(QStringLiteral("Tfrm_BACKUP"), log);
  // With the right refused the exception must come before the wizard is opened, hence the empty
  // log. Checking the right after the dialog would fail here.
  Refused = {-12};
  EXPECT_THROW(Actions->Execute(QStringLiteral("a_SYS_BACKUPRESTORE")), EUserRightException);
  EXPECT_TRUE(log.isEmpty());
}

TEST_F(Shell_MainActions_Commands, RightsEditorAndUpdateCheckGetTheirArguments)
{
  QStringList log;
  Record(QStringLiteral("EditRights"), log);
  Record(QStringLiteral("Tfrm_WEBUPDATE"), log);
  Actions->Execute(QStringLiteral("a_SYS_USERRIGHTS"));
  Actions->Execute(QStringLiteral("a_SYS_CHECKUPDATE"));
  EXPECT_EQ(log, (QStringList{QStringLiteral("EditRights()"), QStringLiteral("Tfrm_WEBUPDATE(False,False)")}));
  // Two commands have run but a single right was checked: the rights editor asks for -8, the
  // update check asks for none.
  EXPECT_EQ(RightChecks, std::vector<int32_t>{-8});
  Refused = {-8};
  EXPECT_THROW(Actions->Execute(QStringLiteral("a_SYS_USERRIGHTS")), EUserRightException);
  // Still the two entries from before, so the refused editor was not opened.
  EXPECT_EQ(log.size(), 2);
}

TEST_F(Shell_MainActions_Commands, ArchiveProposesTheNameAndKeepsANewFolder)
{
  const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7));
  // The clock is fixed because the proposed file names contain date and time. The single-digit
  // values also show the zero padding: 4 March 2026, 5:06:07 becomes 20260304_050607.
  Actions->Ui.Now = [now] { return now; };
  Cfg.App->AppVersion = QStringLiteral("1.2.3");
  // One folder is given without a closing slash and the next one with it. Both must lead to a file
  // name with exactly one separator.
  Cfg.App->AppArchivePath = Cfg.Dir.filePath("Backups.APP");
  Cfg.App->DocArchivePath = Cfg.Dir.filePath("Backups.DOC") + QLatin1Char('/');
  EXPECT_EQ(Actions->ProposedAppArchiveFileName(), Cfg.Dir.filePath("Backups.APP/OrvenaApp_1.2.3_20260304_050607.zip"));
  EXPECT_EQ(Actions->ProposedDocArchiveFileName(), Cfg.Dir.filePath("Backups.DOC/OrvenaDoc_20260304_050607.zip"));

  QStringList log, dialogs;
  Record(QStringLiteral("Tfrm_ARCHIVER.Achive_App"), log);
  Record(QStringLiteral("Tfrm_ARCHIVER.Achive_Documents"), log);
  QString answer; // empty: cancelled
  // Takes the place of the save dialog. AFile carries the proposed name in and the chosen name
  // out; it is logged before being overwritten. The answer is captured by reference, so assigning
  // to it later steers the next call, and while it is empty the dialog counts as cancelled.
  Actions->Ui.SaveFileDialog = [&](const QString &ATitle, const QString &ADir, const QString &AExt,
                                   const QString &AFilter, QString &AFile) {
    dialogs << ATitle + QLatin1Char('|') + ADir + QLatin1Char('|') + AExt + QLatin1Char('|') + AFilter + QLatin1Char('|') + AFile;
    if (answer.isEmpty())
      return false;
    AFile = answer;
    return true;
  };

  // Cancelled: nothing archived, the folder stays.
  Actions->Execute(QStringLiteral("a_SYS_ARCHIVEAPP"));
  EXPECT_TRUE(log.isEmpty());
  ASSERT_EQ(dialogs.size(), 1);
  // The filter contains a bar itself, so the logged text has five bars for five arguments: the
  // extension is *.zip and the filter is the description, a bar and *.zip again.
  EXPECT_EQ(dialogs.first(), U("Archívum neve|") + Cfg.Dir.filePath("Backups.APP") + U("|*.zip|Archív fájlok|*.zip|") +
                                 Actions->ProposedAppArchiveFileName());
  EXPECT_EQ(RightChecks, std::vector<int32_t>{-15});

  // The same folder in other letters is not a new folder.
  answer = Cfg.Dir.filePath("BACKUPS.APP/a.zip");
  Actions->Execute(QStringLiteral("a_SYS_ARCHIVEAPP"));
  EXPECT_EQ(log, QStringList{QStringLiteral("Tfrm_ARCHIVER.Achive_App(") + answer + QLatin1Char(')')});
  // The archive goes to the path as the user typed it, but the remembered folder keeps its old
  // spelling because the comparison ignores letter case.
  EXPECT_EQ(Cfg.App->AppArchivePath, Cfg.Dir.filePath("Backups.APP"));

  answer = Cfg.Dir.filePath("elsewhere/b.zip");
  Actions->Execute(QStringLiteral("a_SYS_ARCHIVEAPP"));
  // cleanPath drops a closing slash, so the test accepts the stored folder with or without one.
  EXPECT_EQ(QDir::cleanPath(Cfg.App->AppArchivePath), Cfg.Dir.filePath("elsewhere"));

  // Documents: only with a document root, then the same way into their own folder.
  TGlobalConfig &global = TGlobalConfig::Instance();
  // The global configuration is shared by the whole test process. Its root path is kept here and
  // put back after the last command that needs it, so that other tests find it unchanged.
  const QString oldRoot = global.DocManagerRootPath;
  global.DocManagerRootPath.clear();
  log.clear();
  RightChecks.clear();
  Actions->Execute(QStringLiteral("a_SYS_ARCHIVEDOCUMENTS"));
  EXPECT_EQ(Messages, QStringList{Msg(TzefDialogKind::dkCustom, "A dokumentum manager nincs beállítva!")});
  // The missing document root is reported before the right is looked at, so no check may have been
  // recorded.
  EXPECT_TRUE(RightChecks.empty());
  global.DocManagerRootPath = Cfg.Dir.filePath("docroot");
  answer = Cfg.Dir.filePath("docs2/c.zip");
  Actions->Execute(QStringLiteral("a_SYS_ARCHIVEDOCUMENTS"));
  global.DocManagerRootPath = oldRoot;
  EXPECT_EQ(log, QStringList{QStringLiteral("Tfrm_ARCHIVER.Achive_Documents(") + answer + QLatin1Char(')')});
  EXPECT_EQ(RightChecks, std::vector<int32_t>{-16});
  EXPECT_EQ(QDir::cleanPath(Cfg.App->DocArchivePath), Cfg.Dir.filePath("docs2"));
  // Choosing a folder for the documents must not move the folder remembered for the application
  // archive.
  EXPECT_EQ(QDir::cleanPath(Cfg.App->AppArchivePath), Cfg.Dir.filePath("elsewhere"));
}

TEST_F(Shell_MainActions_Commands, WindowSettingsResetKeepsTheMainAndTheOpenWindows)
{
  QTemporaryDir params;
  Cfg.App->ModuleParameterDir = params.path() + QLatin1Char('/');
  // Of the six files two may go. frm_main.cfg and frm_szamlak.cfg belong to open windows,
  // notes.txt and the .bak file do not match the settings pattern, and FRM_PARTNEREK.CFG shows
  // that the pattern ignores letter case. It is deleted together with frm_termekek.cfg.
  const QStringList files{"frm_main.cfg", "frm_szamlak.cfg", "FRM_PARTNEREK.CFG", "frm_termekek.cfg", "notes.txt",
                          "frm_szamlak.cfg.bak"};
  auto create = [&] {
    for (const QString &f : files) {
      QFile file(params.filePath(f));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
  };
  create();
  // The open windows are known by class name while the files are named without the leading T and
  // in small letters: Tfrm_SZAMLAK protects frm_szamlak.cfg.
  Main.OpenClasses = {QStringLiteral("Tfrm_MAIN"), QStringLiteral("Tfrm_SZAMLAK")};

  Answers = {false};
  Actions->Execute(QStringLiteral("a_SYS_SkinsReset"));
  // A declined question must leave the whole folder as it was, and no closing message may claim
  // otherwise.
  EXPECT_EQ(QDir(params.path()).entryList(QDir::Files).size(), files.size());
  ASSERT_EQ(Questions.size(), 1);
  EXPECT_EQ(Questions.first(),
            U("Minden ablak alapértelmezett beállítás szerinti állapotba kerül. (Minden cég, minden ablaka.) Kivéve a "
              "megnyitottak!\rFolytatja?"));
  EXPECT_TRUE(Messages.isEmpty());

  Answers = {true};
  Actions->Execute(QStringLiteral("a_SYS_SkinsReset"));
  // Sorted by name, because the order in which a file system lists its entries is not fixed.
  QStringList left = QDir(params.path()).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(left, (QStringList{"frm_main.cfg", "frm_szamlak.cfg", "frm_szamlak.cfg.bak", "notes.txt"}));
  EXPECT_EQ(Messages, QStringList{Msg(TzefDialogKind::dkInformation, "A felszíni beállítások törlése megtörtént!")});
}

TEST_F(Shell_MainActions_Commands, DocManagerSetupRunsOnlyWithTheSetupWindow)
{
  QStringList log;
  // The setup window's command is not registered yet, so the user is told that the function is not
  // available.
  Actions->Execute(QStringLiteral("a_SYS_DOCMANAGERSETUP"));
  EXPECT_EQ(Messages, QStringList{Msg(TzefDialogKind::dkInformation, TMainActions::SNotAvailable)});
  Record(QStringLiteral("Tfrm_DOCUMENTUMSERVER.Setup"), log);
  Record(QStringLiteral("DocManager.SetLocalFileStoreRootPath"), log);
  Actions->DataCommon = nullptr; // no common data module in this test
  const QString oldRoot = TGlobalConfig::Instance().DocManagerRootPath;
  TGlobalConfig::Instance().DocManagerRootPath = QStringLiteral("/srv/docs");
  Actions->Execute(QStringLiteral("a_SYS_DOCMANAGERSETUP"));
  TGlobalConfig::Instance().DocManagerRootPath = oldRoot;
  // The order matters: the setup may change the root path, so the path is handed to the document
  // manager after the setup has returned.
  EXPECT_EQ(log, (QStringList{QStringLiteral("Tfrm_DOCUMENTUMSERVER.Setup()"),
                              QStringLiteral("DocManager.SetLocalFileStoreRootPath(/srv/docs)")}));
}

// ---- on a main data module -------------------------------------------------------------------

class Shell_MainActions_OnMain : public DmMainFixture
{
protected:
  TStandInMain Main;
  std::unique_ptr<TMainActions> Actions;
  QStringList Messages;

  void SetUp() override
  {
    DmMainFixture::SetUp();
    Actions = std::make_unique<TMainActions>(Main.Form.get(), Main);
    // The actions hold plain pointers to the data module and the configuration, both owned by the
    // base fixture.
    Actions->Main = dm.get();
    Actions->Appconfig = app.get();
    // Keeps the text alone and drops the dialog kind, so the tests of this fixture compare
    // Messages with bare strings.
    Actions->Ui.ShowMessage = [this](const QString &AText, TzefDialogKind) {
      Messages << AText;
      return 1;
    };
  }
  void TearDown() override
  {
    // The actions must go before the base fixture takes down the data module and configuration
    // they point to.
    Actions.reset();
    DmMainFixture::TearDown();
  }
};

TEST_F(Shell_MainActions_OnMain, TheSqlMonitorTogglesAndTracesWhileShown)
{
  // Counts the frames that are really children of the content area. A frame merely scheduled for
  // later deletion would still be found, so a count of 0 right after the toggle means that it was
  // removed immediately.
  auto monitors = [this] { return Main.Content.findChildren<Tframe_SQLMONITOR *>().size(); };
  ASSERT_FALSE(dm->fdc_MAIN().Connection().Tracing);
  Actions->Action(QStringLiteral("a_SYS_SQLMONITOR"))->trigger();
  ASSERT_NE(Actions->SqlMonitor(), nullptr);
  EXPECT_EQ(monitors(), 1);
  EXPECT_EQ(Actions->SqlMonitor()->height(), 300);
  auto *layout = Main.Content.layout();
  EXPECT_EQ(layout->itemAt(layout->count() - 1)->widget(), Actions->SqlMonitor()); // at the bottom
  EXPECT_TRUE(dm->fdc_MAIN().Connection().Tracing);

  Actions->Action(QStringLiteral("a_SYS_SQLMONITOR"))->trigger();
  EXPECT_EQ(Actions->SqlMonitor(), nullptr);
  EXPECT_EQ(monitors(), 0);
  EXPECT_FALSE(dm->fdc_MAIN().Connection().Tracing);

  // The main window's close stops it; stopping a stopped monitor does nothing.
  Actions->Execute(QStringLiteral("a_SYS_SQLMONITOR"));
  EXPECT_EQ(monitors(), 1);
  Actions->StopSqlMonitor();
  // The second call meets a monitor that is already gone. It must neither fail nor switch tracing
  // back on.
  Actions->StopSqlMonitor();
  EXPECT_EQ(monitors(), 0);
  EXPECT_FALSE(dm->fdc_MAIN().Connection().Tracing);
}

TEST_F(Shell_MainActions_OnMain, TheFirmToolGetsAnArgumentVectorAndNoPasswordOnIt)
{
  app->AppExeDir = FDir.filePath("bin");
  // The database path has a blank and the password has a semicolon and blanks. Both would fall
  // apart if the command were put together as one line of text, and so they prove that the
  // arguments travel as a list.
  dm->con_MAIN().SetParam(QStringLiteral("Database"), QStringLiteral("/data/orvena db.fdb"));
  dm->con_MAIN().SetParam(QStringLiteral("User_Name"), QStringLiteral("SYSDBA"));
  dm->con_MAIN().SetParam(QStringLiteral("Password"), QStringLiteral("titok; rm -rf"));
  struct Start
  {
    QString Program, Dir;
    QStringList Args, Env;
  };
  QList<Start> starts;
  bool startResult = true;
  Actions->Ui.StartDetached = [&](const QString &P, const QStringList &A, const QString &D, const QStringList &E) {
    // The hook receives the arguments before the folder, whereas Start lists the folder second, so
    // the middle two values change places here.
    starts << Start{P, D, A, E};
    return startResult;
  };
  // One command is run by name and the other through its menu action, so both ways in are covered.
  // The order also fixes the expected mode below: index 0 is EXPORT, index 1 is IMPORT.
  Actions->Execute(QStringLiteral("a_SYS_FIRMEXPORT"));
  Actions->Action(QStringLiteral("a_SYS_FIRMIMPORT"))->trigger();
  ASSERT_EQ(starts.size(), 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const Start &s = starts[i];
    EXPECT_EQ(s.Program, QDir(app->AppExeDir).filePath(QStringLiteral("Orvena_FirmTool")));
    EXPECT_EQ(s.Dir, app->AppExeDir);
    ASSERT_EQ(s.Args.size(), 4);
    EXPECT_EQ(s.Args[0], QStringLiteral("/cstring"));
    EXPECT_TRUE(s.Args[1].contains(QStringLiteral("Database=/data/orvena db.fdb"))) << s.Args[1].toStdString();
    EXPECT_TRUE(s.Args[1].contains(QStringLiteral("User_Name=SYSDBA")));
    // The arguments are joined first, so the password is looked for in the complete command line
    // and not just in the connection string. Other users of a machine can often read a process's
    // arguments, which is why it goes by the environment.
    EXPECT_FALSE(s.Args.join(QLatin1Char(' ')).contains(QStringLiteral("titok")));
    EXPECT_EQ(s.Args[2], QStringLiteral("/wtype"));
    EXPECT_EQ(s.Args[3], i == 0 ? QStringLiteral("EXPORT") : QStringLiteral("IMPORT"));
    EXPECT_EQ(s.Env, QStringList{QStringLiteral("ORVENA_FIRMTOOL_PASSWORD=titok; rm -rf")});
  }
  EXPECT_TRUE(Messages.isEmpty());

  // A tool that cannot be started is not passed over in silence.
  startResult = false;
  // The hook captured startResult by reference, so this call reports a failed start. One message
  // naming the tool is expected.
  Actions->Execute(QStringLiteral("a_SYS_FIRMEXPORT"));
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages.first().contains(QStringLiteral("Orvena_FirmTool")));
}

TEST_F(Shell_MainActions_OnMain, TheStandardStarterPassesArgumentsUntouchedAndThePasswordByEnvironment)
{
  // A stand-in tool beside the executable that writes down what it was given.
  QDir().mkpath(FDir.filePath("bin"));
  app->AppExeDir = FDir.filePath("bin");
  const QString tool = QDir(app->AppExeDir).filePath(QStringLiteral("Orvena_FirmTool"));
  const QString out = QDir(app->AppExeDir).filePath(QStringLiteral("seen.txt"));
  {
    // The inner block closes the script before it is run. Left open, its text might still sit in
    // the buffer, and the system may refuse to execute a file that is open for writing.
    QFile f(tool);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // printf repeats its format, giving one line per argument and the password as the last line.
    // The result is written under a temporary name and then renamed, so the waiting test can never
    // read a half-written file.
    f.write("#!/bin/sh\nd=$(dirname \"$0\")\nprintf '%s\\n' \"$@\" \"$ORVENA_FIRMTOOL_PASSWORD\" > \"$d/seen.tmp\"\n"
            "mv \"$d/seen.tmp\" \"$d/seen.txt\"\n");
  }
  QFile::setPermissions(tool, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  dm->con_MAIN().SetParam(QStringLiteral("Database"), QStringLiteral("/data/a b;$(touch x).fdb"));
  dm->con_MAIN().SetParam(QStringLiteral("Password"), QStringLiteral("p w"));
  // Puts the real starter back in place of any test hook; this test is about how the process is
  // actually launched.
  Actions->Ui.StartDetached = TMainActionsUi::Standard().StartDetached;

  Actions->Execute(QStringLiteral("a_SYS_FIRMIMPORT"));
  // The tool runs detached, so there is no process to wait on. The test polls for its output file,
  // for at most ten seconds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(out); }, 10000));
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // Four arguments and the password make five lines. The blank inside the database path must not
  // split an argument, and the empty piece after the last line break is skipped.
  ASSERT_EQ(lines.size(), 5) << lines.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(lines[0], QStringLiteral("/cstring"));
  EXPECT_TRUE(lines[1].contains(QStringLiteral("Database=/data/a b;$(touch x).fdb"))) << lines[1].toStdString();
  EXPECT_FALSE(lines[1].contains(QStringLiteral("p w")));
  EXPECT_EQ(lines[2], QStringLiteral("/wtype"));
  EXPECT_EQ(lines[3], QStringLiteral("IMPORT"));
  EXPECT_EQ(lines[4], QStringLiteral("p w"));
  // Had a shell expanded the path, touch would have left a file named x.
  EXPECT_FALSE(QFileInfo::exists(QDir(app->AppExeDir).filePath(QStringLiteral("x"))));
  EXPECT_TRUE(Messages.isEmpty());
}

// Parameter-change listener: counts the notifications of the common parameters.
struct TChangeCounter : IZefParamChange
{
  int Count = 0;
  void ParamsChanged(TzefSQLCommonParams *) override { ++Count; }
  void ParamsDestroyed(TzefSQLCommonParams *) override {}
};

TEST(Shell_MainActions_YearToOpen, TheCapIsTheYearAfterTheBuild)
{
  // A December build still opens the next year in January; a firm without blocks starts
  // in the build's year.
  const int build = BuildYear();
  // The rule is the highest block year plus one, but at most the build's year plus one; without a
  // highest year it is the build's year. With a build in 2026: 2021 gives 2022, 2025 gives 2026,
  // 2026 gives 2027, and both 2027 and 2029 stay at 2027.
  const std::pair<Variant, int> cases[] = {{Variant::Null(), build},          {Variant(), build},
                                           {Variant(build - 5), build - 4},  {Variant(build - 1), build},
                                           {Variant(build), build + 1},      {Variant(build + 1), build + 1},
                                           {Variant(build + 3), build + 1}};
  for (const auto &[maxEv, year] : cases)
    EXPECT_EQ(TMainActions::YearToOpen(maxEv), year) << maxEv.AsString().toStdString();
}

class Shell_MainActions_YearOpening : public Shell_MainActions_OnMain
{
protected:
  std::unique_ptr<Tdm_DataCommon> Common;
  QStringList Questions;
  QList<bool> Answers;
  int FirmID = 0;

  void SetUp() override
  {
    Shell_MainActions_OnMain::SetUp();
    Open();
    ApplyDemoFirm(dm->fdc_MAIN());
    FirmID = dm->fdc_MAIN().ExecSQLResult(QStringLiteral("select CEG_ID from CEGEK"), {QStringLiteral("CEG_ID")}).AsInteger();
    // The parameter may already exist from the opened data module. It is then given a new value
    // instead of being added a second time.
    if (TzefSQLParam *p = dm->cp_MAIN().GetitemByname(QStringLiteral("CURRENT_CEG_ID")))
      p->SetValue(Variant(FirmID));
    else
      dm->cp_MAIN().Parameters().Add(QStringLiteral("CURRENT_CEG_ID"), Variant(FirmID));
    // The document type that the number blocks inserted by Firm refer to.
    dm->fdc_MAIN().ExecSQL(
        QStringLiteral("insert into BIZONYLATTIPUSOK (BIZONYLATTIPUS_ID, MEGNEVEZES) values (901, 'Teszt')"));
    Common = std::make_unique<Tdm_DataCommon>(*dm);
    Common->Ui.ShowMessage = [this](const QString &t) { Messages << t; };
    // An empty answer list counts as no, so a test that expects a refusal need not set anything.
    Common->Ui.AskYesNo = [this](const QString &t) {
      Questions << t;
      return Answers.isEmpty() ? false : Answers.takeFirst();
    };
    Actions->DataCommon = Common.get();
  }
  void TearDown() override
  {
    // Taken down from user to used: the actions point to Common, and Common was built on the data
    // module that the base fixture releases last.
    Actions.reset();
    Common.reset();
    Shell_MainActions_OnMain::TearDown();
  }

  // The firm's current document year and its blocks (one per year given).
  void Firm(int ACurrentYear, std::initializer_list<int> ABlockYears)
  {
    // Names and values are matched by position, so the two lists must keep the same order. The
    // blocks below are added to those already present; nothing is deleted between two calls within
    // a test.
    dm->fdc_MAIN().ExecSQL(QStringLiteral("update CEGEK set BIZONYLAT_EV = :E where CEG_ID = :C"),
                           {QStringLiteral("E"), QStringLiteral("C")}, {Variant(ACurrentYear), Variant(FirmID)});
    for (int year : ABlockYears)
      dm->fdc_MAIN().ExecSQL(
          QStringLiteral("insert into BIZONYLATSZAMOK (BIZONYLATSZAM_ID, CEG_ID, EV, BIZONYLATTIPUS_ID, KEZDOSORSZAM, "
                         "SORSZAMHOSSZ, FOLYAMATOS, LEZARVA) values (gen_id(GEN_BIZONYLATSZAM_ID, 1), :C, :E, 901, 1, "
                         "5, 0, 0)"),
          {QStringLiteral("C"), QStringLiteral("E")}, {Variant(FirmID), Variant(year)});
    // The firm configuration is shared by the process and is set along with the table, so that
    // both start from the same year.
    TFirmConfig::Instance().CurrentFirmID = FirmID;
    TFirmConfig::Instance().CurrentFirmYear = ACurrentYear;
  }
  int DbYear()
  {
    // Reads the year back from the database and not from TFirmConfig, so a change made in memory
    // alone would be noticed.
    return dm->fdc_MAIN()
        .ExecSQLResult(QStringLiteral("select BIZONYLAT_EV as E from CEGEK where CEG_ID = :C"), {QStringLiteral("E")},
                       {QStringLiteral("C")}, {Variant(FirmID)})
        .AsInteger();
  }
};

TEST_F(Shell_MainActions_YearOpening, BlocksThatReachTheCapOfferTheCapAgain)
{
  // With a build in 2026 the cap is 2027 and the blocks are 2026 and 2027. The year to open stays
  // at 2027, which already has a block, so the command ends with a message and asks nothing.
  const int cap = BuildYear() + 1;
  Firm(cap, {cap - 1, cap});
  Actions->Execute(QStringLiteral("a_SYS_EVVALTAS"));
  EXPECT_EQ(Messages, QStringList{U("Nem lehet megnyitni a %1. évet, mert már nyitva van!").arg(cap)});
  EXPECT_TRUE(Questions.isEmpty());
  EXPECT_TRUE(Main.Calls.isEmpty()); // stopped silently after the module's own message
  EXPECT_EQ(DbYear(), cap);
}

TEST_F(Shell_MainActions_YearOpening, NoBlocksOfferTheBuildsYearAndBlocksOfTheBuildsYearTheNext)
{
  const int build = BuildYear();
  // The case without blocks has to come first, because the blocks of the second one remain in the
  // table. With a build in 2026 the years offered are 2026 and then 2027, although the firm's
  // current year is 2023 both times: the blocks decide, not the current year.
  const struct
  {
    std::initializer_list<int> blocks;
    int offered;
  } cases[] = {{{}, build}, {{build - 1, build}, build + 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.offered);
    Questions.clear();
    Firm(build - 3, c.blocks);
    Actions->Execute(QStringLiteral("a_SYS_EVVALTAS")); // declined
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_TRUE(Questions.first().endsWith(U("Végrehajtja a %1. év nyitását?").arg(c.offered)))
      << Questions.first().toStdString();
    EXPECT_TRUE(Main.Calls.isEmpty());
    EXPECT_EQ(DbYear(), build - 3);
  }
}

TEST_F(Shell_MainActions_YearOpening, TheNextYearOpensWithTheParametersSetInOneBatch)
{
  // Here cap is the build's year itself, so the limit is not reached. With 2026 the firm stands at
  // 2024 with blocks for 2023 and 2024, and 2025 is offered.
  const int cap = BuildYear();
  Firm(cap - 2, {cap - 3, cap - 2});
  TChangeCounter counter;
  dm->cp_MAIN().AddNotifyObject(&counter);
  // Detaches the counter when the test is left, also by a failed assertion. The guard is declared
  // after the counter and so runs before the counter is destroyed.
  auto detach = qScopeGuard([&] { dm->cp_MAIN().RemoveNotifyObject(&counter); });
  // Starts at a value the counter cannot have, so the check for 0 also fails if the hook is never
  // called.
  int countDuringSet = -1;
  Main.OnSetFirmCommonParams = [&] {
    // As the main window does: several parameters; the listeners hear of them once.
    dm->cp_MAIN().GetitemByname(QStringLiteral("CURRENT_CEG_ID"))->SetValue(Variant(FirmID));
    if (!dm->cp_MAIN().GetitemByname(QStringLiteral("CURRENT_YEAR")))
      dm->cp_MAIN().Parameters().Add(QStringLiteral("CURRENT_YEAR"), Variant(0));
    dm->cp_MAIN().GetitemByname(QStringLiteral("CURRENT_YEAR"))->SetValue(Variant(TFirmConfig::Instance().CurrentFirmYear));
    // Taken after several parameters were set but while the command is still inside the batch, so
    // no notification may have arrived yet.
    countDuringSet = counter.Count;
  };
  Answers = {true};
  Actions->Execute(QStringLiteral("a_SYS_EVVALTAS"));
  ASSERT_EQ(Questions.size(), 1);
  EXPECT_TRUE(Questions.first().endsWith(U("Végrehajtja a %1. év nyitását?").arg(cap - 1)));
  EXPECT_EQ(DbYear(), cap - 1);
  EXPECT_EQ(TFirmConfig::Instance().CurrentFirmYear, cap - 1);
  // The parameters are set before the two year lists are loaded again.
  EXPECT_EQ(Main.Calls, (QStringList{QStringLiteral("SetFirmCommonParams"), QStringLiteral("LoadInvoiceYears"),
                                     QStringLiteral("LoadBusinessYears")}));
  EXPECT_EQ(countDuringSet, 0);
  // Exactly one notification once the batch is closed: 0 would leave the listeners with the old
  // year, more would mean that the parameters were reported one by one.
  EXPECT_EQ(counter.Count, 1);
}

} // namespace
