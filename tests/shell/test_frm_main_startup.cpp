// The start-up, login and re-login sequences of the main window.
#include "test_frm_main_fixture.h"

#include "common/orvenacmdline.h"
#include "shell/frame_options_dbconnection.h"
#include "shell/frm_options.h"

#include <QTreeWidget>
#include "shell/frm_selectfirm.h"

#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>

using mainwintest::waitFor;
using orvena::test::onModal;
using shelltest::answerMessage;

namespace {

// Only the two ends of the question are fixed. The database driver's own error text stands between
// them, so the test compares the start, the end and the total length, never the whole string.
const QString kConnectQuestionStart = QStringLiteral("Nem sikerült csatlakozni az adatbázishoz!\r\nHiba oka: ");
const QString kConnectQuestionEnd = QStringLiteral("\r\nSzeretné szerkeszteni a kapcsolódási paramétereket?");

// SetUp leaves nobody logged in and no window made. Each test therefore sets its options, command
// line and hooks first and calls CreateMain itself, so the window meets them from its first step.
class MainWin_StartUp : public mainwintest::MainWindowFixture
{
protected:
  void TearDown() override
  {
    // The command line values are static and outlive the test. Without this reset a BackupMode or
    // RemoteSupport set here would start a backup or support request in the next test's start-up.
    TOrvenaCMDLine::DefaultParams();
    MainWindowFixture::TearDown();
  }

  // AWhere is pasted into the statement as it stands, so it must be a complete SQL condition; the
  // default 1 = 1 counts every row. Admin is a connection of its own beside the one the modules
  // open, so a row counts once the program has committed it.
  int LoginRows(const char *AWhere = "1 = 1")
  {
    return Admin
      ->ExecSQLResult(QStringLiteral("select count(*) as N from LOGINLOGS where %1").arg(QString::fromLatin1(AWhere)),
                      {QStringLiteral("N")})
      .AsInteger();
  }

  // Measures with the status bar's own font, so the expected panel widths hold on whatever font
  // the platform supplies. Main must exist.
  int TextWidth(const QString &AText) const { return QFontMetrics(Main->sb_MAIN->font()).horizontalAdvance(AText); }
};

} // namespace

// All hooks write to the one list HookCalls, which makes the order across different hooks
// testable. The dialogs are answered by handlers armed in advance, while waitFor keeps the event
// loop running.
TEST_F(MainWin_StartUp, RunsTheRequestedStepsThenLogsInChoosesTheFirmAndFillsTheStatusBar)
{
  // SetUp switched both checks off; they go on again before the window is made. RestoreSettings
  // puts the saved settings back afterwards.
  TAppconfig::Instance().AutoCheckOnStart = true;
  TAppconfig::Instance().PrinterCheckOnStart = true;
  TOrvenaCMDLine::BackupMode = 1;
  TOrvenaCMDLine::RemoteSupport = true;
  // A reference to the process-wide hooks, so these assignments act at once on the program.
  // TearDown writes back the copy that SetUp took.
  TMainWindowHooks &hooks = MainWindowHooks();
  // A bool is printed as 0 or 1, so a silent check limited to the network gives "update silent=1
  // network=1".
  hooks.WebUpdate = [this](bool ASilent, bool ANetworkOnly) {
    HookCalls << QStringLiteral("update silent=%1 network=%2").arg(ASilent).arg(ANetworkOnly);
  };
  hooks.Backup = [this](TMainBackupOperation &AOperation, bool ASkip) {
    HookCalls << QStringLiteral("backup %1 skip=%2").arg(int(AOperation)).arg(ASkip);
    return true;
  };
  hooks.RemoteSupport = [this] { HookCalls << QStringLiteral("remote"); };
  // The fixture's hook reports a printer. Answering false here is what brings up the printer
  // warning that the handler below waits for.
  hooks.HasDefaultPrinter = [] { return false; };
  hooks.ReportManagerLoadRights = [this] { HookCalls << QStringLiteral("report rights"); };

  CreateMain();
  // The state before any connection. Panels 0 and 6 are labels, while 1, 3 and 5 show the
  // database, the user and the firm, each with its own text for "none".
  EXPECT_EQ(Main->PanelText(0), QStringLiteral("Adatbázis:"));
  EXPECT_EQ(Main->PanelText(1), QStringLiteral("Nem kapcsolódik"));
  EXPECT_EQ(Main->PanelText(3), QStringLiteral("Nincs bejelentkezve"));
  EXPECT_EQ(Main->PanelText(5), QStringLiteral("Nincs választva"));
  EXPECT_EQ(Main->PanelText(6), QStringLiteral("Év:"));
  // A panel is as wide as its text plus a margin: 15 pixels for a value, 4 for a label. Panel 5 is
  // measured again after the login to show that the width follows a changed text.
  EXPECT_EQ(Main->Panel(1)->width(), TextWidth(QStringLiteral("Nem kapcsolódik")) + 15);
  EXPECT_EQ(Main->Panel(6)->width(), TextWidth(QStringLiteral("Év:")) + 4);
  // -1 stands for no firm, which is why the waits below test for an id above 0.
  EXPECT_EQ(Main->FirmID(), -1);

  QString printerWarning;
  // The login dialog follows the printer warning. Its answer must be armed before answerMessage
  // closes the warning, otherwise the login would open with nobody to answer it.
  onModal([&](QDialog *d) {
    HookCalls << QStringLiteral("printer");
    AnswerLogin(QStringLiteral("admin"), QString::fromLatin1(kPassword));
    printerWarning = answerMessage(d);
  });
  Main->show(); // the first show posts the start-up message
  // Terminations is part of the condition so that a start-up that ends the program stops the wait
  // at once instead of using up the 20 seconds. The check for 0 further down then reports it.
  ASSERT_TRUE(waitFor([&] { return Main->FirmID() > 0 || Terminations > 0; }));

  // The backup request waits for the login: it runs for a user with the backup right only.
  ASSERT_TRUE(waitFor([&] { return HookCalls.contains(QStringLiteral("backup 1 skip=0")); }));
  // Comparing the whole list fixes both order and number: update, remote support and printer come
  // before the login, the report rights and the backup after it, and no step runs twice.
  EXPECT_EQ(HookCalls, (QStringList{QStringLiteral("update silent=1 network=1"), QStringLiteral("remote"),
                                    QStringLiteral("printer"), QStringLiteral("report rights"),
                                    QStringLiteral("backup 1 skip=0")}));
  EXPECT_EQ(TOrvenaCMDLine::BackupMode, 0); // the request is used up
  EXPECT_EQ(printerWarning, QStringLiteral("Az operációs rendszerben nincs megadva alapértelmezett nyomtató!\r\n"
                                           "Állítson be alapértelmezett nyomtatót!"));
  EXPECT_EQ(Terminations, 0);
  EXPECT_EQ(Main->FirmID(), FirmID);
  EXPECT_EQ(Main->PanelText(1), QStringLiteral("Teszt"));
  EXPECT_EQ(Main->PanelText(3), QStringLiteral("admin"));
  // The firm panel joins the firm's name and its site, with two spaces before the bracket.
  const QString firmText = QStringLiteral("Minta Kereskedelmi Kft.  (Központ)");
  EXPECT_EQ(Main->PanelText(5), firmText);
  EXPECT_EQ(Main->Panel(5)->width(), TextWidth(firmText) + 15);
  EXPECT_EQ(UserRights().User_ID(), 1);
  // The expected ids and the year were read from the tables in SetUp, so the parameters are
  // compared with the data and not with constants.
  EXPECT_EQ(Param("CURRENT_CEG_ID").AsInteger(), FirmID);
  EXPECT_EQ(Param("CURRENT_TELEPHELY_ID").AsInteger(), SiteID);
  EXPECT_EQ(Param("CURRENT_BIZ_YEAR").AsInteger(), FirmYear);
  EXPECT_EQ(Param("CURRENT_USER_ID").AsInteger(), 1);
  // One login row for the firm, still open.
  EXPECT_EQ(LoginRows("USER_ID = 1 and LOGOUT_TIME is null"), 1);
  // The byte array from toLatin1 lives until the end of the full expression, so the pointer stays
  // valid while LoginRows runs.
  EXPECT_EQ(LoginRows(QStringLiteral("CEG_ID = %1").arg(FirmID).toLatin1().constData()), 1);
  // The demo firm has one business year and no document-number blocks.
  ASSERT_NE(Main->BusinessYearsCombo(), nullptr);
  EXPECT_EQ(Main->BusinessYearsCombo()->count(), 1);
  // Both the year and the two dates come from the same argument, as arg replaces every %1: 2025
  // would give "2025 (2025.01.01.-2025.12.31.)".
  EXPECT_EQ(Main->BusinessYearsCombo()->itemText(0),
            QStringLiteral("%1 (%1.01.01.-%1.12.31.)").arg(FirmYear));
  // cb_YEARS is a list apart from the business years: two entries here against one there, with the
  // firm's own year selected.
  EXPECT_EQ(Main->cb_YEARS->count(), 2);
  EXPECT_EQ(Main->cb_YEARS->currentText(), QString::number(FirmYear));
}

// The right can only be judged once the user is known, so the request has to survive until after
// the login and is refused there.
TEST_F(MainWin_StartUp, ARestoreRequestedAtStartUpNeedsTheBackupRightOfTheUserWhoLogsIn)
{
  // A user of the firm without the backup right.
  Admin->ExecSQL(QStringLiteral("insert into USERS (USER_ID, NEV, LOGIN_NAME, LOGIN_PSWD, PWDMODE_LOGIN, PWDCHANGE, TOROLT) "
                                "values (71, 'Könyvelő', 'konyvelo', :P, 2, 0, 0)"),
                 {QStringLiteral("P")},
                 {zef::Variant(zef::TPasswordCoder::EncodePassword(QString::fromLatin1(kPassword),
                                                                   zef::TPasswordEncodeType::etPbkdf2))});
  // Ties the user to the demo firm, so that the firm is no obstacle and the missing backup right
  // alone decides.
  Admin->ExecSQL(QStringLiteral("insert into USER_FIRMS (USER_ID, CEG_ID) values (71, %1)").arg(FirmID));
  TOrvenaCMDLine::BackupMode = 2;
  // Must not be called. It records a call so that the empty HookCalls below proves the refusal
  // came before the hook.
  MainWindowHooks().Backup = [this](TMainBackupOperation &, bool) {
    HookCalls << QStringLiteral("backup");
    return true;
  };
  CreateMain();
  QStringList messages;
  // The last argument runs before the login is pressed, so the handler for the refusal message is
  // in place when that message follows the login.
  AnswerLogin(QStringLiteral("konyvelo"), QString::fromLatin1(kPassword),
              [&] { onModal([&](QDialog *d) { messages << answerMessage(d); }); });
  Main->show();
  ASSERT_TRUE(waitFor([&] { return !messages.isEmpty() || Terminations > 0; }));
  EXPECT_EQ(messages.value(0), QStringLiteral("Önnek nincs jogosultsága az adatbázis mentéséhez és visszatöltéséhez!"));
  EXPECT_TRUE(HookCalls.isEmpty());
  // A refused request is used up like one that ran, and the program goes on: no termination is
  // counted.
  EXPECT_EQ(TOrvenaCMDLine::BackupMode, 0);
  EXPECT_EQ(Terminations, 0);
}

// StartUp is called directly instead of through the first show. It returns after the dialog is
// closed, so no waiting is needed, but the handler has to be armed before the call.
TEST_F(MainWin_StartUp, ACancelledLoginEndsTheProgramWithoutAnything)
{
  CreateMain();
  onModal([](QDialog *d) {
    ASSERT_NE(qobject_cast<Tfrm_LOGIN *>(d), nullptr);
    d->reject();
  });
  Main->StartUp();
  // The Terminate hook and the main module's OnExit both raise this counter, so exactly 1 means
  // the program was ended once and by one of the two only.
  EXPECT_EQ(Terminations, 1);
  EXPECT_TRUE(Main->Terminated());
  EXPECT_EQ(Main->FirmID(), -1);
  EXPECT_EQ(UserRights().User_ID(), 0);
  EXPECT_EQ(Main->PanelText(3), QStringLiteral("Nincs bejelentkezve"));
}

// Each handler arms the one for the next dialog before it closes its own, because the next dialog
// opens while the earlier calls are still running.
TEST_F(MainWin_StartUp, AFailedConnectionOffersTheProfileEditorAndOnlyTheUsersChoiceEndsTheProgram)
{
  enum class Answer { No, YesThenCancelEditor, YesThenFixProfile };
  const struct
  {
    Answer answer;
    // The expected outcome, from which the checks after StartUp are derived: true means no
    // termination and two logins, false means one termination and one login.
    bool loggedIn;
  } cases[] = {{Answer::No, false}, {Answer::YesThenCancelEditor, false}, {Answer::YesThenFixProfile, true}};

  for (const auto &c : cases) {
    SCOPED_TRACE(int(c.answer));
    // Each round starts with a profile that names a missing file, so the first connection fails
    // whatever the round before left in the profile.
    Config.GetDatabaseConfig(0)->SetDatabaseName(Dir.filePath(QStringLiteral("nincs-ilyen.fdb")));
    Terminations = 0;
    CreateMain();
    QString question;
    int logins = 0;
    // login → question → (profile editor → login) …
    onModal([&](QDialog *login) {
      ++logins;
      onModal([&](QDialog *q) {
        if (c.answer == Answer::No) {
          question = answerMessage(q, "No");
          return;
        }
        // Armed before "Yes" is pressed below, since that answer opens the editor.
        onModal([&](QDialog *editor) {
          // The options dialog on its connection page alone.
          auto *dlg = qobject_cast<Tfrm_OPTIONS *>(editor);
          ASSERT_NE(dlg, nullptr);
          EXPECT_TRUE(dlg->tv_OPTIONS->isHidden());
          auto *page = dynamic_cast<Tframe_OPTIONS_DBCONNECTION *>(dlg->CurrentPage());
          ASSERT_NE(page, nullptr);
          EXPECT_EQ(page->ed_PASSWORD1->text(), QString()); // a stored password is never shown
          // No second login is armed on this path: giving up the editor ends the program.
          if (c.answer == Answer::YesThenCancelEditor) {
            dlg->btn_CANCEL->click();
            return;
          }
          // The second login follows the OK press, so its answer is armed first. Its extra step
          // only counts, which brings logins to 2.
          AnswerLogin(QStringLiteral("admin"), QString::fromLatin1(kPassword), [&] { ++logins; });
          page->ed_DATABASE->setText(Db.Path());
          dlg->btn_OK->click();
        });
        question = answerMessage(q, "Yes");
      });
      auto *dlg = qobject_cast<Tfrm_LOGIN *>(login);
      ASSERT_NE(dlg, nullptr);
      // Name and password are correct, which leaves the missing database as the only reason for
      // the failure.
      dlg->ed_LOGINNAME->setText(QStringLiteral("admin"));
      dlg->ed_PASSWORD->setText(QString::fromLatin1(kPassword));
      dlg->LoginPressed();
    });
    Main->StartUp();

    EXPECT_TRUE(question.startsWith(kConnectQuestionStart)) << question.toStdString();
    EXPECT_TRUE(question.endsWith(kConnectQuestionEnd)) << question.toStdString();
    // The driver's own error text stands after "Hiba oka: ".
    EXPECT_GT(question.size(), kConnectQuestionStart.size() + kConnectQuestionEnd.size());
    EXPECT_EQ(Terminations, c.loggedIn ? 0 : 1);
    EXPECT_EQ(Main->FirmID() > 0, c.loggedIn);
    EXPECT_EQ(logins, c.loggedIn ? 2 : 1);
    if (c.loggedIn) {
      // The mended profile was saved.
      TDatabaseConfiguration reread;
      // A second configuration object reads the file back, so the check sees what was written to
      // disk and not the profile still held in memory.
      reread.FileName = Config.FileName;
      reread.Load();
      EXPECT_EQ(reread.GetDatabaseConfig(0)->DatabaseName(), Db.Path());
    }
    // The window and the connection are dropped inside the loop, so the next round again starts
    // unconnected.
    Main.reset();
    Modules->Main().CloseDatabase();
  }
}

TEST_F(MainWin_StartUp, ACancelledReLoginKeepsTheUserAndWritesALogoutAndANewLogin)
{
  // Connect skips the login dialog and sets the user directly, so the first dialog of this test is
  // the one ReLogin shows.
  Connect();
  CreateMain();
  ASSERT_TRUE(Main->FirmChange());
  // Writes the row that a normal login would have left. ReLogin must close this one and add
  // another.
  Main->WriteLoginLog(true);
  ASSERT_EQ(LoginRows(), 1);
  // An open module makes it visible that the logout closes the module windows. The action is bound
  // after the module has been registered for it.
  Register<mainwintest::TStandInModule>(QStringLiteral("a_TEST_MODULE"), QStringLiteral("TStandInModule"));
  Main->Host().BindActions(true);
  Main->Host().GetAction(QStringLiteral("a_TEST_MODULE"))->trigger();
  ASSERT_EQ(Main->Host().OpenedModuleCount(), 1);

  QString userWhileAsked, databaseWhileAsked;
  // -1 is no result the test accepts, so a handler that never ran fails the check for 0.
  int rightsWhileAsked = -1;
  // The values are copied while the dialog is open, because by the time ReLogin returns the old
  // user is back and the logged-out state can no longer be seen.
  onModal([&](QDialog *d) {
    userWhileAsked = Main->PanelText(3);
    databaseWhileAsked = Main->PanelText(1);
    rightsWhileAsked = UserRights().User_ID();
    d->reject();
  });
  Main->ReLogin();

  // Logged out while the dialog was open …
  EXPECT_EQ(userWhileAsked, QStringLiteral("Nincs bejelentkezve"));
  EXPECT_EQ(databaseWhileAsked, QStringLiteral("Nem kapcsolódik"));
  EXPECT_EQ(rightsWhileAsked, 0);
  EXPECT_EQ(Main->Host().OpenedModuleCount(), 0);
  // … and the same user goes on.
  EXPECT_EQ(Terminations, 0);
  EXPECT_EQ(UserRights().User_ID(), 1);
  EXPECT_EQ(Main->PanelText(3), QStringLiteral("admin"));
  EXPECT_EQ(Main->PanelText(1), QStringLiteral("Teszt"));
  // Two rows in all, one of them with a logout time: the first session was closed and the second
  // is still open.
  EXPECT_EQ(LoginRows(), 2);
  EXPECT_EQ(LoginRows("LOGOUT_TIME is not null"), 1);
}

TEST_F(MainWin_StartUp, AReLoginAsAUserWithoutTheCurrentFirmShowsTheMessageAndACancelledChoiceEndsTheProgram)
{
  // A second firm with two sites; user 60 may only use that firm.
  Admin->ExecSQL(QStringLiteral("insert into CEGEK (CEG_ID, CEGNEV, ADOSZAM, EUADOSZAM, BIZONYLAT_EV, AKTIV, PENZNEM_ID) "
                                "values (901, 'Másik Kft.', '11111901-2-41', 'HU11111901', 2025, 1, 1)"));
  // Site 911 is stored with KOZPONT 1 and 912 with 0. With two sites user 60 still has a choice to
  // make although only one firm is open to that user.
  for (int th : {911, 912})
    Admin->ExecSQL(QStringLiteral("insert into TELEPHELYEK (TELEPHELY_ID, CEG_ID, MEGNEVEZES, KOZPONT, ORSZAG_ID, IRSZAM, "
                                  "HELYSEG, UTCA, KOZTERJELLEG_ID, HAZSZAM) values (%1, 901, 'Telep %1', %2, 14, "
                                  "'1051', 'Budapest', 'Minta', 1, '1.')")
                     .arg(th)
                     .arg(th == 911 ? 1 : 0));
  Admin->ExecSQL(QStringLiteral("insert into TELEPHELYVALTOZATOK (TELEPHELYVALTOZAT_ID, TELEPHELY_ID, CEG_ID, MEGNEVEZES, "
                                "ORSZAG_ID, IRSZAM, HELYSEG, UTCA, KOZTERJELLEG_ID, HAZSZAM) values (911, 911, 901, "
                                "'Telep 911', 14, '1051', 'Budapest', 'Minta', 1, '1.')"));
  Admin->ExecSQL(
    QStringLiteral("insert into USERS (USER_ID, NEV, LOGIN_NAME, LOGIN_PSWD, PWDMODE_LOGIN, PWDCHANGE, TOROLT) values "
                   "(60, 'Korlátozott', 'korlatozott', :P, 2, 0, 0)"),
    {QStringLiteral("P")},
    {zef::Variant(zef::TPasswordCoder::EncodePassword(QStringLiteral("masik-jelszo"), zef::TPasswordEncodeType::etPbkdf2))});
  // The only firm row of user 60. It leaves out the demo firm, which is the one in use when the
  // re-login happens.
  Admin->ExecSQL(QStringLiteral("insert into USER_FIRMS (USER_FIRMS_ID, USER_ID, CEG_ID) values (1, 60, 901)"));

  Connect();
  CreateMain();
  TAppconfig::Instance().LastUsedFirmID = FirmID;
  // Two firms for the administrator: the choice dialog, answered with the demo firm.
  onModal([&](QDialog *d) {
    auto *dlg = qobject_cast<Tfrm_SELECTFIRM *>(d);
    ASSERT_NE(dlg, nullptr);
    // The row is located before OK is clicked, since the dialog's result is the firm selected at
    // that moment.
    dlg->LocateFirm(FirmID);
    dlg->btn_OK->click();
  });
  ASSERT_TRUE(Main->FirmChange());
  ASSERT_EQ(Main->FirmID(), FirmID);

  QString message;
  // Three dialogs in a chain: the login arms the answer to the message, and the message arms the
  // answer to the firm choice before it is closed.
  AnswerLogin(QStringLiteral("korlatozott"), QStringLiteral("masik-jelszo"), [&] {
    onModal([&](QDialog *m) {
      onModal([](QDialog *choice) {
        ASSERT_NE(qobject_cast<Tfrm_SELECTFIRM *>(choice), nullptr);
        choice->reject();
      });
      message = answerMessage(m);
    });
  });
  Main->ReLogin();
  EXPECT_EQ(message, QStringLiteral("Önnek nincs jogosultsága használni a(z) \"Minta Kereskedelmi Kft.\" céget!"));
  // Unlike a cancelled login, which lets the old user go on, a cancelled firm choice ends the
  // program. The new user has already taken over by then, hence 60 below.
  EXPECT_EQ(Terminations, 1);
  EXPECT_EQ(UserRights().User_ID(), 60);
}
