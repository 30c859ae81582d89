/*
 * Drives the login and password change dialogs as a user would and checks the messages, the dialog
 * results and the rows left in the database. A login press opens the chosen profile through a
 * replaceable hook, checks the name and password, may demand a new password, and on success hands
 * the user to the configuration. Failed attempts are kept in a table by name, so the lock outlives
 * a dialog or a connection. The hooks are static and shared by all dialogs, so they are set before
 * a dialog is built and cleared afterwards. Modal answers are prepared before the call that opens
 * the dialog.
 */
#include "shelltestdb.h"

#include "shell/frm_changepassword.h"
#include "shell/frm_login.h"
#include "shell/loginchecker.h"
#include "shell/shellsql.h"

#include "common/appconfig.h"
#include "common/zefcommonapp.h"
#include "common/databaseconfiguration.h"
#include "support/modaldialogs.h"
#include "zef/common/modalresults.h"
#include "zef/common/passwordcoder.h"
#include "zef/database/zefsqlcommonparams.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

using orvena::test::onModal;
using shelltest::answerMessage;
using zef::TPasswordCoder;
using zef::TPasswordEncodeType;

namespace {

const QString kRetry2 = QStringLiteral("Sikertelen bejelentkezés, próbálja újra!\r\nMég 2-szer próbálkozhat!");
const QString kRetry1 = QStringLiteral("Sikertelen bejelentkezés, próbálja újra!\r\nMég 1-szer próbálkozhat!");
// The third failure ends the program and says how long the name stays locked.
QString Exceeded(int AMinutes)
{
  return QStringLiteral("A próbálkozások száma átlépte a megengedett próbálkozások számát!\r\n"
                        "Ezzel az azonosítóval %1 perc múlva próbálkozhat újra; addig egyik munkaállomásról sem "
                        "lehet vele bejelentkezni.")
    .arg(AMinutes);
}
// 15 minutes is the full lock, as told right after the third failure.
const QString kExceeded = Exceeded(15);

// Supplies the database, an empty profile list and a hook that stands in for opening a profile and
// succeeds. A test may put its own hook in place after the setup.
class Shell_Login : public ::testing::Test
{
protected:
  // Must run before a dialog is built, since the constructor already fills its combo from
  // Profiles.
  void SetUp() override
  {
    Tfrm_LOGIN::Profiles = &FProfiles;
    Tfrm_LOGIN::OpenDatabase = [this](int, QString &) {
      ++FOpenCount;
      return true;
    };
  }
  // Both statics point into this fixture object, which is destroyed after the test; leaving them
  // set would give the next dialog a dangling pointer.
  void TearDown() override
  {
    Tfrm_LOGIN::Profiles = nullptr;
    Tfrm_LOGIN::OpenDatabase = {};
  }

  // One press of "Bejelentkezés" on a dialog; the text of the message it showed (empty
  // when none).
  QString Press(Tfrm_LOGIN &ADlg, const QString &AName, const QString &APassword, bool AExpectMessage = true)
  {
    // With AExpectMessage false no answer is prepared, so it is meant for presses that show no
    // message. The texts go into the boxes afresh each time, so one dialog can be pressed
    // repeatedly.
    ADlg.ed_LOGINNAME->setText(AName);
    ADlg.ed_PASSWORD->setText(APassword);
    QString text;
    if (AExpectMessage)
      onModal([&](QDialog *d) { text = answerMessage(d); });
    ADlg.LoginPressed();
    return text;
  }

  QString Stored(int AUserID)
  {
    return FDb.Value(QStringLiteral("select LOGIN_PSWD from USERS where USER_ID = %1").arg(AUserID)).AsString();
  }
  // The form of the stored password: the tests see 0 and 1 turn into 2, the salted PBKDF2 form, at
  // a successful login.
  int Mode(int AUserID)
  {
    return FDb.Value(QStringLiteral("select PWDMODE_LOGIN from USERS where USER_ID = %1").arg(AUserID)).AsInteger();
  }

  shelltest::ShellDatabase FDb;
  TDatabaseConfiguration FProfiles;
  // Counts calls of the fixture's own hook only; a test that replaces OpenDatabase leaves it
  // unchanged.
  int FOpenCount = 0;
};

} // namespace

TEST_F(Shell_Login, WrongPasswordsCountDownPerNameAndTheThirdEndsTheProgramEvenAfterARestart)
{
  FDb.AddUser(10, QStringLiteral("kovacs"), QStringLiteral("titok"), 2, false);
  FDb.AddUser(11, QStringLiteral("nagy"), QStringLiteral("masik"), 2, false);
  {
    Tfrm_LOGIN dlg;
    EXPECT_EQ(Press(dlg, QStringLiteral("kovacs"), QStringLiteral("rossz")), kRetry2);
    // Another name counts apart.
    EXPECT_EQ(Press(dlg, QStringLiteral("nagy"), QStringLiteral("rossz")), kRetry2);
    // Upper case counts with the same name; an unknown name is refused the same way.
    EXPECT_EQ(Press(dlg, QStringLiteral("KOVACS"), QStringLiteral("rossz")), kRetry1);
    EXPECT_FALSE(dlg.ProgramEnding());
    // The third failure for this name: one in lower case, one in upper case and this one. The
    // failure of the other name in between does not bring it forward.
    EXPECT_EQ(Press(dlg, QStringLiteral("kovacs"), QStringLiteral("rossz")), kExceeded);
    EXPECT_TRUE(dlg.ProgramEnding());
    EXPECT_EQ(dlg.result(), zef::mrCancel); // the program's Cancel result
    EXPECT_TRUE(dlg.DBConnectError().isEmpty());
    EXPECT_EQ(FOpenCount, 4); // the connection is opened on every press
  }
  // A new connection and new dialogs take the place of a restart, so whatever count is found
  // afterwards must come from the database.
  FDb.Reconnect();
  {
    // The right password does not help a name whose attempts are used up.
    Tfrm_LOGIN dlg;
    EXPECT_EQ(Press(dlg, QStringLiteral("kovacs"), QStringLiteral("titok")), kExceeded);
    EXPECT_TRUE(dlg.ProgramEnding());
    // Still 3 after the fourth press: a refusal because of the lock does not raise the count.
    EXPECT_EQ(TLoginChecker::FailedAttempts(QStringLiteral("Kovacs")), 3);
  }
  {
    // The other name still has its two attempts and a right password resets its count.
    Tfrm_LOGIN dlg;
    // The correct password must log in without a message although one failure is on record, and
    // the count then returns to 0.
    EXPECT_EQ(Press(dlg, QStringLiteral("nagy"), QStringLiteral("masik"), false), QString());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(TLoginChecker::FailedAttempts(QStringLiteral("nagy")), 0);
  }
}

TEST_F(Shell_Login, ALockedNameIsToldTheMinutesLeftOfItsLock)
{
  FDb.AddUser(13, QStringLiteral("toth"), QStringLiteral("jo"), 2, false);
  // Locked ten minutes ago, from another workstation: five minutes are left.
  FDb.Exec(QStringLiteral("insert into LOGIN_FAILURES (LOGIN_NAME, FAIL_COUNT, LAST_FAILURE) "
                          "values ('TOTH', 3, dateadd(-10 minute to current_timestamp))"));
  Tfrm_LOGIN dlg;
  // The failure is stored under the upper case name yet applies to the lower case one. By the time
  // of the press slightly less than five minutes remain, and the message still has to say 5.
  EXPECT_EQ(Press(dlg, QStringLiteral("toth"), QStringLiteral("jo")), Exceeded(5));
  EXPECT_TRUE(dlg.ProgramEnding());
}

TEST_F(Shell_Login, ExpiredFailuresCountAgainFromOne)
{
  FDb.Exec(QStringLiteral("insert into LOGIN_FAILURES (LOGIN_NAME, FAIL_COUNT, LAST_FAILURE) "
                          "values ('REGI', 3, dateadd(-1 day to current_timestamp))"));
  EXPECT_EQ(TLoginChecker::FailedAttempts(QStringLiteral("regi")), 0);
  // The day-old count of 3 is discarded, so the new failure gives 1 and not 4. No such user is
  // needed: failures are kept by name alone.
  EXPECT_EQ(TLoginChecker::RegisterFailure(QStringLiteral("regi")), 1);
}

TEST_F(Shell_Login, AcceptedUserIsHandedToTheConfigurationAndTheSharedParameter)
{
  FDb.AddUser(12, QStringLiteral("szabo"), QStringLiteral("jelszo"), 2, false);
  Tfrm_LOGIN dlg;
  // The typed password is trimmed.
  Press(dlg, QStringLiteral("szabo"), QStringLiteral("  jelszo "), false);
  ASSERT_EQ(dlg.result(), QDialog::Accepted);
  // The accepted user must reach both places, the configuration and the shared SQL parameter, with
  // the same ID.
  EXPECT_EQ(TAppconfig::Instance().CurrentUserID, 12);
  EXPECT_EQ(TAppconfig::Instance().CurrentUserName, QStringLiteral("szabo neve"));
  EXPECT_EQ(FDb.Params().GetParamValue(QStringLiteral("CURRENT_USER_ID")).AsInteger(), 12);
}

TEST_F(Shell_Login, DeletedUserAndUserWithoutPasswordCannotLogIn)
{
  FDb.AddUser(13, QStringLiteral("torolt"), QStringLiteral("pw"), 2, false);
  // The row and its password remain, only the flag is set, so the correct password proves that the
  // flag alone refuses the login.
  FDb.Exec(QStringLiteral("update USERS set TOROLT = 1 where USER_ID = 13"));
  Tfrm_LOGIN dlg;
  // A deleted user gets the same text as a wrong password, so the message does not reveal which it
  // was.
  EXPECT_EQ(Press(dlg, QStringLiteral("torolt"), QStringLiteral("pw")), kRetry2);
  // The administrator of a new database has no password.
  EXPECT_EQ(Press(dlg, QStringLiteral("admin"), QString()), kRetry2);
}

TEST_F(Shell_Login, ProfileThatCannotBeOpenedClosesTheDialogWithItsError)
{
  Tfrm_LOGIN::OpenDatabase = [](int, QString &AError) {
    AError = QStringLiteral("nincs ilyen fájl");
    return false;
  };
  Tfrm_LOGIN dlg;
  // The dialog shows no message of its own here; the error is left in DBConnectError for the
  // caller.
  Press(dlg, QStringLiteral("x"), QStringLiteral("y"), false);
  EXPECT_EQ(dlg.result(), zef::mrCancel); // the program's Cancel result
  EXPECT_EQ(dlg.DBConnectError(), QStringLiteral("nincs ilyen fájl"));
  // The result is mrCancel here as well as after a lock, so ProgramEnding is what tells the two
  // apart.
  EXPECT_FALSE(dlg.ProgramEnding());
}

TEST_F(Shell_Login, OlderStoredFormsAreUpgradedToTheSaltedFormOnSuccess)
{
  struct Case { int Id; int Mode; };
  // Both older forms are tried. The password has accented letters and a space, so the upgrade must
  // also keep the text intact.
  for (const Case c : {Case{20, 0}, Case{21, 1}}) {
    SCOPED_TRACE(c.Mode);
    const QString name = QStringLiteral("regi%1").arg(c.Mode);
    FDb.AddUser(c.Id, name, QStringLiteral("Régi jelszó"), c.Mode, false);
    Tfrm_LOGIN dlg;
    Press(dlg, name, QStringLiteral("Régi jelszó"), false);
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(Mode(c.Id), 2);
    EXPECT_TRUE(Stored(c.Id).startsWith(QStringLiteral("PBKDF2$SHA512$")));
    // The stored text contains a salt and cannot be compared with a fixed value; only a
    // verification can show that it belongs to this password.
    EXPECT_TRUE(TPasswordCoder::VerifyPassword(QStringLiteral("Régi jelszó"), Stored(c.Id),
                                               TPasswordEncodeType::etPbkdf2));
    // And the next login works with the new form.
    Tfrm_LOGIN again;
    Press(again, name, QStringLiteral("Régi jelszó"), false);
    EXPECT_EQ(again.result(), QDialog::Accepted);
  }
}

TEST_F(Shell_Login, ForcedChangeChecksTheCurrentPasswordAndStoresTheNewOne)
{
  FDb.AddUser(30, QStringLiteral("valt"), QStringLiteral("elso"), 0, true);
  Tfrm_LOGIN dlg;
  dlg.ed_LOGINNAME->setText(QStringLiteral("valt"));
  dlg.ed_PASSWORD->setText(QStringLiteral("elso"));
  QString info, wrongMessage, oldAfterRefusal;
  bool infoVisible = false;
  // The outer handler runs while LoginPressed waits on the change dialog, and it prepares the
  // inner one for the message that the first OK brings up. The first attempt fails on the old
  // password, so the dialog must stay open for the second.
  onModal([&](QDialog *d) {
    auto *cp = qobject_cast<Tfrm_CHANGEPASSWORD *>(d);
    ASSERT_NE(cp, nullptr);
    info = cp->InfoText();
    infoVisible = !cp->pnl_INFO->isHidden();
    cp->ed_OLDPASSWORD->setText(QStringLiteral("nem ez"));
    cp->ed_NEWPASSWORD->setText(QStringLiteral("uj"));
    cp->ed_NEWPASSWORDRETYPE->setText(QStringLiteral("uj"));
    onModal([&](QDialog *m) { wrongMessage = answerMessage(m); });
    cp->btn_OK->click();
    // Both texts are joined, so one check for emptiness covers the two boxes.
    oldAfterRefusal = cp->ed_OLDPASSWORD->text() + cp->ed_NEWPASSWORD->text();
    cp->ed_OLDPASSWORD->setText(QStringLiteral("elso"));
    // The new password has spaces around it and its repetition has none. They still match, and the
    // trimmed text is the one stored.
    cp->ed_NEWPASSWORD->setText(QStringLiteral(" uj jelszo "));
    cp->ed_NEWPASSWORDRETYPE->setText(QStringLiteral("uj jelszo"));
    cp->btn_OK->click();
  });
  dlg.LoginPressed();
  // The reason shown depends on the stored form, and mode 0 corresponds to etSimple.
  EXPECT_EQ(info, TLoginChecker::ForcedChangeReason(TPasswordEncodeType::etSimple));
  EXPECT_TRUE(infoVisible);
  EXPECT_EQ(wrongMessage, QStringLiteral("Hibásan adta meg a régi jelszót!"));
  EXPECT_TRUE(oldAfterRefusal.isEmpty());
  ASSERT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(Mode(30), 2);
  // The flag must be cleared along with the new password, or the next login would ask for a change
  // again.
  EXPECT_EQ(FDb.Value(QStringLiteral("select PWDCHANGE from USERS where USER_ID = 30")).AsInteger(), 0);
  EXPECT_TRUE(TPasswordCoder::VerifyPassword(QStringLiteral("uj jelszo"), Stored(30), TPasswordEncodeType::etPbkdf2));

  Tfrm_LOGIN next;
  // The old password is refused with two attempts left, so the wrong old password typed in the
  // change dialog was not counted as a failed login.
  EXPECT_EQ(Press(next, QStringLiteral("valt"), QStringLiteral("elso")), kRetry2);
  Press(next, QStringLiteral("valt"), QStringLiteral("uj jelszo"), false);
  EXPECT_EQ(next.result(), QDialog::Accepted);
}

TEST_F(Shell_Login, RefusedForcedChangeEndsTheProgramWithoutCountingAFailure)
{
  FDb.AddUser(31, QStringLiteral("nemvalt"), QStringLiteral("pw"), 2, true);
  Tfrm_LOGIN dlg;
  dlg.ed_LOGINNAME->setText(QStringLiteral("nemvalt"));
  dlg.ed_PASSWORD->setText(QStringLiteral("pw"));
  QString message;
  bool infoHidden = false;
  onModal([&](QDialog *d) {
    auto *cp = qobject_cast<Tfrm_CHANGEPASSWORD *>(d);
    ASSERT_NE(cp, nullptr);
    infoHidden = cp->pnl_INFO->isHidden(); // no reason for a digest form
    // Cancelling brings up a message before the login ends, so its answer has to be ready before
    // the click.
    onModal([&](QDialog *m) { message = answerMessage(m); });
    cp->btn_CANCEL->click();
  });
  dlg.LoginPressed();
  EXPECT_TRUE(infoHidden);
  EXPECT_EQ(message, QStringLiteral("A jelszó megváltoztatása nélkül nem lehet belépni a programba!"));
  EXPECT_TRUE(dlg.ProgramEnding());
  EXPECT_EQ(dlg.result(), zef::mrCancel); // the program's Cancel result
  // The login password was right, so giving up the change must not bring the name closer to a
  // lock.
  EXPECT_EQ(TLoginChecker::FailedAttempts(QStringLiteral("nemvalt")), 0);
  // The flag stays set, so the change is demanded again at the next login.
  EXPECT_EQ(FDb.Value(QStringLiteral("select PWDCHANGE from USERS where USER_ID = 31")).AsInteger(), 1);
}

TEST_F(Shell_Login, ChangeDialogRefusesEmptyAndMismatchedNewPasswords)
{
  struct Case { const char *New, *Retype, *Message; };
  // The first pair is equal, so only the check for blank text can refuse it; the second is not
  // blank, so only the comparison can.
  for (const Case c : {Case{"   ", "   ", "Az új jelszó nem lehet üres vagy szóközökkel feltöltött!"},
                       Case{"abc", "abd", "Az új jelszó nem egyezik meg az ellenőrzéshez megadott jelszóval!"}}) {
    SCOPED_TRACE(c.Message);
    Tfrm_CHANGEPASSWORD dlg;
    dlg.SetChangeMode(TChangeMode::cmSimple);
    dlg.ed_NEWPASSWORD->setText(QString::fromUtf8(c.New));
    dlg.ed_NEWPASSWORDRETYPE->setText(QString::fromUtf8(c.Retype));
    QString message;
    onModal([&](QDialog *m) { message = answerMessage(m); });
    // Called directly without running the dialog; false means it was not accepted, and both boxes
    // are emptied for another try.
    EXPECT_FALSE(dlg.CheckAndAccept());
    EXPECT_EQ(message, QString::fromUtf8(c.Message));
    EXPECT_TRUE(dlg.ed_NEWPASSWORD->text().isEmpty());
    EXPECT_TRUE(dlg.ed_NEWPASSWORDRETYPE->text().isEmpty());
    // The simple mode asks no current password.
    EXPECT_TRUE(dlg.grp_OLDPASSWORD->isHidden());
  }
}

TEST_F(Shell_Login, ProfilesFillTheComboAndOnlySeveralEnableIt)
{
  {
    Tfrm_LOGIN none;
    EXPECT_EQ(none.cb_DBCONFIG->count(), 0);
  }
  FProfiles.AddConfig();
  FProfiles.GetDatabaseConfig(0)->SetName(QStringLiteral("Egyik"));
  {
    // Each stage builds a new dialog because the profile list is read at construction; one profile
    // is selected at once but leaves no choice to make.
    Tfrm_LOGIN one;
    EXPECT_EQ(one.cb_DBCONFIG->count(), 1);
    EXPECT_EQ(one.cb_DBCONFIG->currentIndex(), 0);
    EXPECT_FALSE(one.cb_DBCONFIG->isEnabled());
  }
  FProfiles.AddConfig();
  FProfiles.GetDatabaseConfig(1)->SetName(QStringLiteral("Másik"));
  FProfiles.LastUsedConfigName = QStringLiteral("Másik");
  Tfrm_LOGIN two;
  EXPECT_TRUE(two.cb_DBCONFIG->isEnabled());
  EXPECT_EQ(two.cb_DBCONFIG->currentText(), QStringLiteral("Másik"));
  int opened = -1;
  // Returning false ends the login right after the index is noted, so no user is needed. The hook
  // refers to a local variable, which outlives the single press below.
  Tfrm_LOGIN::OpenDatabase = [&](int AIndex, QString &) {
    opened = AIndex;
    return false;
  };
  two.LoginPressed();
  EXPECT_EQ(opened, 1);
}

TEST_F(Shell_Login, LoginLogRowsBelongToTheirConnection)
{
  std::vector<QString> events;
  // The hook is static and the replacement refers to the local list, so the old one is kept here
  // and put back at the end.
  auto oldSend = TLoginLog::OnSendEvent;
  TLoginLog::OnSendEvent = [&](const QString &AEvent) { events.push_back(AEvent); };
  TLoginLog::WriteLogin(1, 7);
  EXPECT_EQ(FDb.Value(QStringLiteral("select count(*) from LOGINLOGS where USER_ID = 1 and CEG_ID = 7 "
                                     "and LOGOUT_TIME is null and CONNECTION_ID = current_connection")).AsInteger(),
            1);
  EXPECT_FALSE(FDb.Value(QStringLiteral("select COMPUTER from LOGINLOGS")).AsString().isEmpty());
  // After a reconnection the logout touches no row of the old connection.
  FDb.Reconnect();
  TLoginLog::WriteLogout(1, false);
  // The row still open belongs to the old connection. A logout finds its row by connection as well
  // as by user, so this one closes nothing.
  EXPECT_EQ(FDb.Value(QStringLiteral("select count(*) from LOGINLOGS where LOGOUT_TIME is null")).AsInteger(), 1);
  TLoginLog::WriteLogin(1, 7);
  TLoginLog::WriteLogout(1, false);
  // The second login and logout share a connection, so that row is closed, and the one left open
  // is still the first.
  EXPECT_EQ(FDb.Value(QStringLiteral("select count(*) from LOGINLOGS where LOGOUT_TIME is null")).AsInteger(), 1);
  // Two logins and two logouts each send an event, including the logout that changed no row.
  EXPECT_EQ(events.size(), 4u);
  EXPECT_EQ(events.front(), QStringLiteral("LOGINLOGS"));
  TLoginLog::OnSendEvent = oldSend;
}

TEST_F(Shell_Login, ProfileKeysAddAndDeleteProfiles)
{
  // The key handler passes true when Shift is held, which gives b.fdb and port 3050; without it
  // the result is a.fdb and port 3060.
  Tfrm_LOGIN::AddNewDatabase = [this](bool A3050) {
    return Tfrm_LOGIN::AddDatabaseFile(FProfiles, QStringLiteral("/adat/cegek/%1.fdb").arg(A3050 ? "b" : "a"), A3050);
  };
  Tfrm_LOGIN dlg;
  QKeyEvent ctrlIns(QEvent::KeyPress, Qt::Key_Insert, Qt::ControlModifier);
  // The event is sent straight to the dialog, so neither a visible window nor the keyboard focus
  // is needed.
  QApplication::sendEvent(&dlg, &ctrlIns);
  QKeyEvent ctrlShiftIns(QEvent::KeyPress, Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier);
  QApplication::sendEvent(&dlg, &ctrlShiftIns);
  // TearDown does not reset this hook, and it refers to the fixture, so it is cleared as soon as
  // both keys have been handled.
  Tfrm_LOGIN::AddNewDatabase = {};
  ASSERT_EQ(FProfiles.Count(), 2);
  EXPECT_EQ(FProfiles.GetDatabaseConfig(0)->Name(), QStringLiteral("a.fdb"));
  EXPECT_EQ(FProfiles.GetDatabaseConfig(0)->DatabaseName(), QStringLiteral("/adat/cegek/a.fdb"));
  EXPECT_EQ(FProfiles.GetDatabaseConfig(0)->Port(), 3060);
  EXPECT_EQ(FProfiles.GetDatabaseConfig(1)->Port(), 3050);
  EXPECT_EQ(dlg.cb_DBCONFIG->count(), 2);
  EXPECT_EQ(dlg.cb_DBCONFIG->currentText(), QStringLiteral("b.fdb"));
  EXPECT_TRUE(dlg.cb_DBCONFIG->isEnabled());

  // Adding left the newest profile selected, so the first is chosen here: Ctrl+Del deletes the
  // selected one.
  dlg.cb_DBCONFIG->setCurrentIndex(0);
  QKeyEvent ctrlDel(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
  QApplication::sendEvent(&dlg, &ctrlDel);
  ASSERT_EQ(FProfiles.Count(), 1);
  EXPECT_EQ(FProfiles.GetDatabaseConfig(0)->Name(), QStringLiteral("b.fdb"));
  EXPECT_EQ(dlg.cb_DBCONFIG->count(), 1);
  // After a deletion nothing is selected, so a second Ctrl+Del does not start from a neighbouring
  // profile.
  EXPECT_EQ(dlg.cb_DBCONFIG->currentIndex(), -1);
  // The remaining profile moved from index 1 to 0, and the number stored with its combo item must
  // follow, because it refers to a place in the profile list.
  EXPECT_EQ(dlg.cb_DBCONFIG->itemData(0).toInt(), 0);
}

TEST_F(Shell_Login, EveryPasswordBoxHasOneShowButtonAndTheTitlesStayPut)
{
  Tfrm_LOGIN login;
  Tfrm_CHANGEPASSWORD change;
  // The title bar shows the program's name once: Qt appends the application's display
  // name to a window title that does not already end with it.
  const QString program = zef::common::app::GetAppTitle();
  // The display name belongs to the whole application, so it is put back after the comparison to
  // keep it from reaching other tests.
  const QString oldDisplayName = QGuiApplication::applicationDisplayName();
  QGuiApplication::setApplicationDisplayName(program);
  // Repeats Qt's rule for the title bar, so a window title that already contains the program's
  // name in another place would show it twice and fail the comparison.
  auto shown = [&](const QWidget &AWindow) {
    const QString title = AWindow.windowTitle();
    return title.endsWith(program) ? title : title + QStringLiteral(" \u2014 ") + program;
  };
  EXPECT_EQ(shown(login), QStringLiteral("Bejelentkezés \u2014 %1").arg(program));
  EXPECT_EQ(shown(change), QStringLiteral("Jelszó csere \u2014 %1").arg(program));
  QGuiApplication::setApplicationDisplayName(oldDisplayName);
  struct Case { QLineEdit *Edit; QAction *Button; };
  for (const Case c : {Case{login.ed_PASSWORD, login.act_PasswordView}, Case{change.ed_OLDPASSWORD, change.act_OLDPASSWORDVIEW},
                       Case{change.ed_NEWPASSWORD, change.act_NEWPASSWORDVIEW},
                       Case{change.ed_NEWPASSWORDRETYPE, change.act_NEWPASSWORDRETYPEVIEW}}) {
    SCOPED_TRACE(c.Edit->objectName().toStdString());
    ASSERT_NE(c.Button, nullptr);
    // Exactly one: adding the action to the box twice would show two buttons.
    EXPECT_EQ(c.Edit->actions().count(c.Button), 1);
    EXPECT_EQ(c.Edit->echoMode(), QLineEdit::Password);
    // Triggered twice, because the button has to hide the text again as well as show it.
    c.Button->trigger();
    EXPECT_EQ(c.Edit->echoMode(), QLineEdit::Normal);
    c.Button->trigger();
    EXPECT_EQ(c.Edit->echoMode(), QLineEdit::Password);
  }
}

TEST_F(Shell_Login, TheLoginDialogHasRoomForItsLabelsAndBoxes)
{
  Tfrm_LOGIN dlg;
  dlg.show();
  // The layout gives its final sizes only once the window is shown, so widths measured earlier
  // would mean nothing.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  EXPECT_GE(dlg.width(), 400);
  EXPECT_GE(dlg.height(), dlg.minimumSizeHint().height());
  for (QWidget *field : {static_cast<QWidget *>(dlg.cb_DBCONFIG), static_cast<QWidget *>(dlg.ed_LOGINNAME),
                         static_cast<QWidget *>(dlg.ed_PASSWORD)}) {
    SCOPED_TRACE(field->objectName().toStdString());
    EXPECT_GE(field->width(), 240);
  }
  for (QLabel *label : dlg.findChildren<QLabel *>()) {
    if (!label->isVisible() || label->text().isEmpty())
      continue;
    SCOPED_TRACE(label->text().toStdString());
    // Compares the space inside the label with the width of its text in the label's own font, so a
    // cut-off caption fails whatever font the platform uses.
    EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text()));
  }
  EXPECT_EQ(dlg.act_PasswordView->toolTip(), QStringLiteral("Jelszó megjelenítése"));
}

TEST_F(Shell_Login, EnterInThePasswordBoxPressesLogin)
{
  FDb.AddUser(14, QStringLiteral("enter"), QStringLiteral("pw"), 2, false);
  Tfrm_LOGIN dlg;
  dlg.ed_LOGINNAME->setText(QStringLiteral("enter"));
  dlg.ed_PASSWORD->setText(QStringLiteral("pw"));
  dlg.show();
  QApplication::setActiveWindow(&dlg);
  dlg.ed_PASSWORD->setFocus();
  // The focus may arrive late, and a key sent before it would not test the password box as the
  // user meets it; the wait gives up after five seconds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == dlg.ed_PASSWORD; }, 5000));
  QTest::keyClick(dlg.ed_PASSWORD, Qt::Key_Return);
  // Exactly one opening shows that Enter pressed the login once, not once for the box and again
  // for a default button.
  EXPECT_EQ(FOpenCount, 1);
  EXPECT_EQ(dlg.result(), zef::mrOk);
  EXPECT_EQ(dlg.UserID(), 14);
}
