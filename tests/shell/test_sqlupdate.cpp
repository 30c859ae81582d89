// The schema check after connecting, on real embedded databases: an older database is
// brought to the newest version after the user agrees, and every way the check ends the
// program leaves the database as it was.
#include "shell/frm_sqlupdate.h"
#include "shell/frm_sqlupdateerror.h"

#include "support/fbtestdatabase.h"
#include "support/modaldialogs.h"
#include "zef/common/modalresults.h"
#include "zef/common/zefexception.h"
#include "zef/database/zeffirebirdcontroller.h"
#include "zef/database/zefschemascriptpacker.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace zef;
using orvena::test::onModal;

namespace {

// Counts the shows of the progress window and notes whether it was visible at a moment.
class ProgressWatch : public QObject
{
public:
  // Installed on the application, so it sees the progress window's events although the check
  // creates that window itself.
  ProgressWatch() { qApp->installEventFilter(this); }
  ~ProgressWatch() override { qApp->removeEventFilter(this); }
  // Counts Show events, so a window hidden and shown again would count twice.
  int Shown = 0;
  // Static, so the fixture's message callback can ask without having a watch at hand.
  static bool Visible()
  {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String("frm_SQLUPDATE") && w->isVisible())
        return true;
    return false;
  }

protected:
  bool eventFilter(QObject *o, QEvent *e) override
  {
    if (e->type() == QEvent::Show && o->objectName() == QLatin1String("frm_SQLUPDATE"))
      ++Shown;
    // Returning false lets the event go on to its receiver; the watch only looks.
    return false;
  }
};

// UPDATING is a keyword in Firebird, so it is quoted here and in every statement that uses the
// column.
const QByteArray VersionTable =
    "create table ORVENA (DBVERSION varchar(15), \"UPDATING\" smallint default 0 not null, VERSIONTIME timestamp);\n";

class Shell_SchemaUpgrade : public ::testing::Test
{
public:
  // The order matters: the file is packed with 1.0 alone and applied, and only then is 1.1 added
  // and the file packed again. Adding 1.1 earlier would leave nothing to upgrade.
  void SetUp() override
  {
    ASSERT_TRUE(dir.isValid());
    dbPath = dir.filePath("orvena.fdb");
    db = std::make_unique<TzefFirebirdController>();
    // Where the embedded engine cannot create a database the test is skipped instead of failing.
    try {
      db->CreateDatabase({QStringLiteral("DATABASE"), dbPath, QStringLiteral("USER"), QStringLiteral("SYSDBA"),
                          QStringLiteral("DEFAULT"), QStringLiteral("CHARACTER"), QStringLiteral("SET"),
                          QStringLiteral("WIN1250")});
    } catch (const Exception &e) {
      GTEST_SKIP() << "embedded Firebird is not usable here: " << e.Message().toStdString();
    }
    appDir = dir.filePath("app") + u'/';
    QDir().mkpath(appDir);
    // The older program knew 1.0 only; the newer one brings 1.1.
    write("schema/1.0/010_framework.sql", VersionTable);
    write("schema/1.0/020_registers.sql", "create table PARTNEREK (PARTNER_ID integer not null primary key);\n");
    pack();
    upgradeQuietly();
    write("schema/1.1/010_registers.sql",
          "create table ORSZAGOK (ORSZAG_ID integer not null primary key);\n"
          "create table PENZNEMEK (PENZNEM_ID integer not null primary key);\n");
    pack();

    // Collects the texts and notes whether the progress window was still visible when one arrived.
    // The callback is static and holds this fixture, so TearDown has to clear it.
    Tfrm_SQLUPDATE::OnShowMessage() = [this](const QString &AText) {
      messages << AText;
      progressVisibleAtMessage = progressVisibleAtMessage || ProgressWatch::Visible();
    };
    host.Controller = db.get();
    host.AppDir = appDir;
    // Reads the member when called, so a test can still change the switch after SetUp.
    host.UpdateSwitch = [this] { return updateSwitch; };
    // Counts instead of ending the process, so the check returns and the test can look at what it
    // left behind.
    host.AppTerminate = [this] { ++terminated; };
    host.Reconnect = [this] {
      ++reconnected;
      db->SetConnectionActive(false);
      db->SetConnectionActive(true);
    };
    host.Restart = [this](const QStringList &AParams) { restarts << AParams; };
  }
  // Without this the static callback would keep pointing at a destroyed fixture.
  void TearDown() override { Tfrm_SQLUPDATE::OnShowMessage() = {}; }

  // Creates missing folders and replaces an existing file, which lets a test swap a script for a
  // broken one. pack has to follow before the check can see the change.
  void write(const QString &name, const QByteArray &text)
  {
    const QString path = dir.filePath(name);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  }
  void pack() { TzefSchemaScriptPacker::Pack(dir.filePath("schema"), dir.filePath("seed"), appDir + "orvena_sqlupd.dat"); }
  // Runs the update engine directly on the controller, past the form and its questions. A failed
  // assertion prints the engine's message but leaves only this helper.
  void upgradeQuietly()
  {
    TzefControllerSchemaTarget target(db.get());
    TzefDatabaseUpdate update;
    update.SetDatabaseController(&target);
    update.MultiScript().SetFileName(appDir + "orvena_sqlupd.dat");
    QString a, b;
    ASSERT_EQ(update.Execute(a, b, true), TzefUpdateResult::urUpdated) << update.ErrorMsg().toStdString();
  }
  // The statement has to name its single result column V. The transaction is committed with the
  // read, so none stays open between the checks.
  QString value(const QString &sql)
  {
    const QString v = db->ExecSQLResult(sql, {QStringLiteral("V")}, {}, {}, nullptr,
                                        TzefTransactionEnd::deCommit).AsString();
    return v;
  }
  void exec(const QString &sql) { db->ExecSQL(sql); }
  // Takes a ready SQL list such as "'ORSZAGOK', 'PENZNEMEK'" and counts how many of them exist: 2
  // after the upgrade, 0 when nothing was applied.
  int tables(const QString &names)
  {
    return value(QStringLiteral("select count(*) as V from RDB$RELATIONS where RDB$RELATION_NAME in (%1)").arg(names)).toInt();
  }
  bool runCheck()
  {
    // Starts as true, so a false result proves that Execute set it.
    bool needUpdate = true;
    Tfrm_SQLUPDATE::Execute(needUpdate, host);
    return needUpdate;
  }
  // Has to be called before the check: the question is modal and blocks, so its answer must be
  // waiting. The buttons are found by object name, not by their caption.
  void answerQuestion(bool yes)
  {
    onModal([yes](QDialog *d) {
      auto *button = d->findChild<QPushButton *>(yes ? QStringLiteral("Yes") : QStringLiteral("No"));
      ASSERT_NE(button, nullptr);
      button->click();
    });
  }

  // Declared before the controller and so destroyed after it: the connection is gone before the
  // folder with the database file is removed.
  QTemporaryDir dir;
  QString dbPath, appDir;
  std::unique_ptr<TzefFirebirdController> db;
  TSQLUpdateHost host;
  QStringList messages;
  QList<QStringList> restarts;
  bool progressVisibleAtMessage = false;
  bool updateSwitch = false;
  int terminated = 0;
  int reconnected = 0;
};

} // namespace

// The good case from question to reconnect, followed by a second check that has to find nothing to
// do.
TEST_F(Shell_SchemaUpgrade, OlderDatabaseIsUpgradedAfterYesWithProgressThenReconnected)
{
  ProgressWatch watch;
  answerQuestion(true);
  // False although an upgrade was made: the flag does not report that, but is true when the
  // database is newer than the program's scripts.
  EXPECT_FALSE(runCheck());
  EXPECT_EQ(messages, QStringList{QStringLiteral("Az adatbázis frissítése befejeződött a(z) 1.1.0.0 verzióra!")});
  EXPECT_EQ(watch.Shown, 1);
  EXPECT_FALSE(progressVisibleAtMessage) << "the progress window closes before the message";
  EXPECT_EQ(reconnected, 1);
  EXPECT_EQ(terminated, 0);
  EXPECT_TRUE(db->IsConnectionActive());
  EXPECT_EQ(value("select DBVERSION as V from ORVENA"), QStringLiteral("1.1.0.0"));
  // The lock that marks a running upgrade has to be released at the end, or the next start would
  // be refused.
  EXPECT_EQ(value("select \"UPDATING\" as V from ORVENA"), QStringLiteral("0"));
  EXPECT_EQ(tables("'ORSZAGOK', 'PENZNEMEK'"), 2);

  // Up to date now: no window, no message, the connection left alone.
  messages.clear();
  // No answer is prepared for this run, because no question may appear.
  EXPECT_FALSE(runCheck());
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_EQ(watch.Shown, 1);
  EXPECT_EQ(reconnected, 1);
}

TEST_F(Shell_SchemaUpgrade, EveryRefusalEndsTheProgramWithItsMessageAndNothingApplied)
{
  struct Case
  {
    const char *name;
    std::function<void(Shell_SchemaUpgrade &)> arrange;
    QString message; // empty: the error dialog
  };
  // Lives outside the list because a case's lambda fills it by reference, and the second
  // connection must stay open while the check runs.
  std::unique_ptr<TzefFirebirdController> other;
  const QList<Case> cases = {
      {"refusal",
       [](Shell_SchemaUpgrade &t) { t.answerQuestion(false); },
       QStringLiteral("Az adatbázis frissítést a felhasználó megszakította, ezért a program futtatása nem lehetséges!")},
      {"missing script file",
       [](Shell_SchemaUpgrade &t) { t.host.AppDir = t.dir.filePath("nowhere") + u'/'; },
       QStringLiteral("Nem található az adatbázis frissítő fájl %1orvena_sqlupd.dat, ezért a program futtatása nem "
                      "lehetséges!")
           .arg(dir.filePath("nowhere") + u'/')},
      {"upgrade running elsewhere",
       [](Shell_SchemaUpgrade &t) { t.exec("update ORVENA set \"UPDATING\" = 1"); },
       QStringLiteral("Az adatbázis jelenleg frissítés alatt áll, ezért a program futtatása nem lehetséges!")},
      {"other users connected",
       [&other](Shell_SchemaUpgrade &t) {
         // The user agrees first; it is the other connection that stops the upgrade afterwards.
         t.answerQuestion(true);
         other = std::make_unique<TzefFirebirdController>();
         other->ConnectDatabase({QStringLiteral("CONNECT"), t.dbPath, QStringLiteral("USER"), QStringLiteral("SYSDBA")});
       },
       QStringLiteral("Az adatbázis frissítése nem lehetséges, mert más felhasználók is használják!\r\nLéptesse ki a "
                      "felhasználókat és próbálja meg újra a frissítést!")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The traces of the previous case are cleared before arrange, which may itself change the
    // host, as the missing file case does with AppDir.
    messages.clear();
    terminated = 0;
    host.AppDir = appDir;
    c.arrange(*this);
    EXPECT_FALSE(runCheck());
    EXPECT_EQ(messages, QStringList{c.message});
    EXPECT_EQ(terminated, 1);
    // Never reset in the loop, so it also shows that no earlier case reconnected.
    EXPECT_EQ(reconnected, 0);
    EXPECT_EQ(value("select DBVERSION as V from ORVENA"), QStringLiteral("1.0.0.0"));
    EXPECT_EQ(tables("'ORSZAGOK', 'PENZNEMEK'"), 0);
    // Takes back the lock set by the "upgrade running elsewhere" case; for the others it changes
    // nothing.
    exec("update ORVENA set \"UPDATING\" = 0");
    // Ends the second connection, so that the test's own is the only one left.
    if (other) {
      other->SetConnectionActive(false);
      other.reset();
    }
  }
}

// The first statement of the script is valid and the second is not, so a missing ORSZAGOK proves
// that work already done was taken back.
TEST_F(Shell_SchemaUpgrade, AFailingScriptShowsTheStatementAndRollsTheVersionBack)
{
  write("schema/1.1/010_registers.sql",
        "create table ORSZAGOK (ORSZAG_ID integer not null primary key);\n"
        "create table PENZNEMEK (PENZNEM_ID no_such_type);\n");
  pack();
  // Two modal dialogs are expected in this order, the question and then the error form, so both
  // handlers are set up before the check starts.
  answerQuestion(true);
  QString dbVersion, scrVersion, sqlCommand, errorMsg;
  onModal([&](QDialog *d) {
    auto *form = qobject_cast<Tfrm_SQLUPDATEERROR *>(d);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Hiba az adatbázis frissítése során"));
    dbVersion = form->ed_DBVERSION->text();
    scrVersion = form->ed_SCRVERSION->text();
    sqlCommand = form->mm_SQLCOMMAND->toPlainText();
    errorMsg = form->mm_ERRORMSG->toPlainText();
    // Comes last, as it closes the form and lets the blocked check go on; the texts have been
    // copied out by then.
    form->btn_OK->click();
  });
  EXPECT_FALSE(runCheck());
  EXPECT_EQ(dbVersion, QStringLiteral("1.0.0.0"));
  EXPECT_EQ(scrVersion, QStringLiteral("1.1.0.0"));
  // The form shows the failing statement alone, without its closing semicolon.
  EXPECT_EQ(sqlCommand, QStringLiteral("create table PENZNEMEK (PENZNEM_ID no_such_type)"));
  EXPECT_FALSE(errorMsg.isEmpty());
  // The error form takes the place of a message, so none is shown besides it.
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_EQ(terminated, 1);
  EXPECT_EQ(value("select DBVERSION as V from ORVENA"), QStringLiteral("1.0.0.0"));
  // A failed upgrade releases the lock too, so the next start can try again.
  EXPECT_EQ(value("select \"UPDATING\" as V from ORVENA"), QStringLiteral("0"));
  EXPECT_EQ(tables("'ORSZAGOK', 'PENZNEMEK'"), 0) << "nothing of the failed version stays";
}

// Execute only reports a newer database; CheckSchema acts on it, by a restart with "/UPDATE" or,
// if the program already runs with that switch, by ending it. This keeps the program from
// restarting for ever.
TEST_F(Shell_SchemaUpgrade, ANewerDatabaseRestartsWithTheUpdateSwitchOnlyOnce)
{
  exec("update ORVENA set DBVERSION = '2.0.0.0'");
  const QString expected = QStringLiteral("Az adatbázis verziója 2.0.0.0 magasabb, mint a frissítő állományban lévő "
                                          "verzió 1.1.0.0 !\r\nFrissítse a programot és lépjen be újra!");
  // True here, with the message shown but neither an end nor a restart asked for.
  EXPECT_TRUE(runCheck());
  EXPECT_EQ(messages, QStringList{expected});
  EXPECT_EQ(terminated, 0);

  messages.clear();
  // Goes through the same check again and turns its true result into the restart.
  Tfrm_SQLUPDATE::CheckSchema(host);
  EXPECT_EQ(restarts, QList<QStringList>{QStringList{QStringLiteral("/UPDATE")}});

  // Started with the switch already: the program ends instead of restarting again.
  updateSwitch = true;
  restarts.clear();
  messages.clear();
  Tfrm_SQLUPDATE::CheckSchema(host);
  EXPECT_EQ(messages, QStringList{expected});
  EXPECT_EQ(terminated, 1);
  EXPECT_TRUE(restarts.isEmpty());
}

TEST_F(Shell_SchemaUpgrade, TheOlderVersionTableIsReadAndTheNewOneUnlocked)
{
  // A database of the older program generation: its version lives in RAZOZORIV.
  exec("create table RAZOZORIV (DBVERSION varchar(15), \"UPDATING\" smallint default 0 not null, "
        "VERSIONTIME timestamp)");
  exec("insert into RAZOZORIV (DBVERSION, \"UPDATING\") values ('1.0.0.0', 0)");
  exec("update ORVENA set DBVERSION = '0.0.0.0'");
  answerQuestion(true);
  EXPECT_FALSE(runCheck());
  EXPECT_EQ(messages, QStringList{QStringLiteral("Az adatbázis frissítése befejeződött a(z) 1.1.0.0 verzióra!")});
  // The new version is written back to the table it was read from.
  EXPECT_EQ(value("select DBVERSION as V from RAZOZORIV"), QStringLiteral("1.1.0.0"));
  EXPECT_EQ(tables("'ORSZAGOK', 'PENZNEMEK'"), 2);
  EXPECT_EQ(value("select \"UPDATING\" as V from ORVENA"), QStringLiteral("0")) << "the final unlock goes to ORVENA";
}

TEST_F(Shell_SchemaUpgrade, TheDefaultEndOfTheProgramExitsWithCodeOne)
{
  // In this style the child process starts the test program anew instead of going on from a fork,
  // so SetUp runs there as well.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // With no callback set, the check has to end the process on its own.
  host.AppTerminate = nullptr;
  // The block leaves with 0 if the check returns, so only an exit made inside the check can give
  // the expected 1.
  EXPECT_EXIT(
      {
        answerQuestion(false);
        runCheck();
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(value("select DBVERSION as V from ORVENA"), QStringLiteral("1.0.0.0"));
}

// Checks the built schema file against a database made for the tests: both must carry the same
// version, so the check has to pass without a word.
TEST(Shell_SchemaUpgradeDatabase, TheBuildsNewestDatabaseNeedsNothing)
{
  // Declared before the connection, so the connection is destroyed first.
  std::unique_ptr<orvena::test::FbTestDatabase> database;
  std::unique_ptr<TzefFirebirdController> db;
  try {
    database = std::make_unique<orvena::test::FbTestDatabase>(QString());
    db = database->Connect();
  } catch (const std::exception &e) {
    GTEST_SKIP() << "embedded Firebird is not usable here: " << e.what();
  }
  QTemporaryDir appDir;
  // Copied under the name the check looks for in AppDir.
  ASSERT_TRUE(QFile::copy(orvena::test::FbTestDatabase::SchemaFile(), appDir.filePath("orvena_sqlupd.dat")));
  QStringList messages;
  Tfrm_SQLUPDATE::OnShowMessage() = [&](const QString &AText) { messages << AText; };
  TSQLUpdateHost host;
  host.Controller = db.get();
  host.AppDir = appDir.path();
  // One counter serves both callbacks, since neither may be called.
  int calls = 0;
  host.AppTerminate = [&] { ++calls; };
  host.Reconnect = [&] { ++calls; };
  bool needUpdate = true;
  Tfrm_SQLUPDATE::Execute(needUpdate, host);
  // Cleared right after the run, because the callback refers to the local list of messages.
  Tfrm_SQLUPDATE::OnShowMessage() = {};
  EXPECT_FALSE(needUpdate);
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_EQ(calls, 0);
}

TEST(Shell_SchemaUpgradeError, TextsAreShownWithoutSurroundingLineBreaks)
{
  QString error, sql;
  bool resizable = false;
  // The form is modal, so its fields are read in the handler while it is open and compared after
  // it has closed.
  onModal([&](QDialog *d) {
    auto *form = qobject_cast<Tfrm_SQLUPDATEERROR *>(d);
    ASSERT_NE(form, nullptr);
    error = form->mm_ERRORMSG->toPlainText();
    sql = form->mm_SQLCOMMAND->toPlainText();
    resizable = form->isSizeGripEnabled();
    EXPECT_TRUE(form->btn_OK->isDefault());
    form->btn_OK->click();
  });
  Tfrm_SQLUPDATEERROR::Execute(QStringLiteral("1.0"), QStringLiteral("1.1"),
                               QStringLiteral("\r\n\r\n Table unknown\r\nPENZNEMEK \r\n"),
                               QStringLiteral("\n  create table X (A int)\r\n"));
  // Blanks and line breaks are gone at both ends, while the break between the two lines stays and
  // reads as a single line feed.
  EXPECT_EQ(error, QStringLiteral("Table unknown\nPENZNEMEK"));
  EXPECT_EQ(sql, QStringLiteral("create table X (A int)"));
  EXPECT_TRUE(resizable);
}

TEST(Shell_SchemaUpgradeError, OkAnswersCloseAndEscClosesToo)
{
  struct Case { const char *How; };
  for (const Case c : {Case{"ok"}, Case{"esc"}}) {
    SCOPED_TRACE(c.How);
    // Tells the outcomes apart: -1 means the handler never got to the result, -2 that the form was
    // still open after the click or key.
    int result = -1;
    onModal([&](QDialog *d) {
      auto *form = qobject_cast<Tfrm_SQLUPDATEERROR *>(d);
      ASSERT_NE(form, nullptr);
      if (QByteArray(c.How) == "ok")
        form->btn_OK->click();
      else
        QTest::keyClick(form->mm_SQLCOMMAND, Qt::Key_Escape);
      // Has to be read before the next line, which may close the form itself.
      result = form->isVisible() ? -2 : form->result();
      // A form left open would block Execute for ever, so a failure here cannot hang the whole
      // run.
      orvena::test::closeIfStillOpen(form);
    });
    Tfrm_SQLUPDATEERROR::Execute(QStringLiteral("1.0"), QStringLiteral("1.1"), QStringLiteral("hiba"),
                                 QStringLiteral("select 1 from RDB$DATABASE"));
    // The button counts as closing and Esc as cancelling, although both only dismiss the form. Esc
    // is pressed in the statement's text box, so it has to work from there too.
    EXPECT_EQ(result, QByteArray(c.How) == "ok" ? zef::mrClose : zef::mrCancel);
  }
}
