// The main data module's connection: opening through a profile, the after-connect
// sequence, connection handlers, and a lost connection.
#include "dmmaintestfixture.h"

#include "common/installationsettings.h"
#include "common/orvenacmdline.h"
#include "shell/loginchecker.h"
#include "shell/shellsql.h"
#include "support/modaldialogs.h"
#include "zef/common/passwordcoder.h"
#include "zef/common/systemhelpers.h"
#include "zef/database/zefdberror.h"

#include <QAction>

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QRegularExpression>
#include <QPushButton>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest/QTest>

#include <QDir>
#include <sys/stat.h>

using namespace zef;
using orvena::test::DmMainFixture;
using orvena::test::onModal;

namespace {

// Answers the next message dialog with the named button and records its text.
void Answer(QStringList &ATexts, const char *AButton, std::function<void()> AThen = {})
{
  // The callback runs later, when the dialog is up. ATexts is captured by reference, so the
  // caller's list must outlive the last dialog. AButton is kept as a bare pointer, so it must be a
  // literal or something that lives as long.
  onModal([&ATexts, AButton, AThen](QDialog *d) {
    auto *label = d->findChild<QLabel *>(QStringLiteral("Message"));
    // A dialog without a "Message" label adds an empty string. The number of texts still matches
    // the number of dialogs, and the caller's comparison of texts fails instead of a null pointer
    // being used here.
    ATexts << (label ? label->text() : QString());
    // AThen must run before the click: the click may lead straight to the next dialog, and the
    // handler for that one has to be installed by then. Tests nest their Answer calls here for the
    // same reason, and rename files so that the change is in place when the program acts on the
    // answer.
    if (AThen)
      AThen();
    auto *b = d->findChild<QPushButton *>(QString::fromLatin1(AButton));
    // The assertion leaves just this callback, not the test, so with a missing button the dialog
    // is not clicked.
    ASSERT_NE(b, nullptr) << AButton;
    b->click();
  });
}

// Whether this process still has the file open, as the embedded engine keeps a database
// it serves open until its last attachment is released.
bool FileOpenHere(const QString &APath)
{
  // The path is resolved to a device and inode pair first, as the descriptors are compared by file
  // identity and not by name. A path that does not exist counts as not open.
  struct stat target {};
  if (::stat(QFile::encodeName(APath).constData(), &target) != 0)
    return false;
  // Each entry here is a link to something the process has open. The System filter is needed too,
  // because descriptors also lead to sockets, pipes and removed files, which Files alone would not
  // list.
  const QDir fds(QStringLiteral("/proc/self/fd"));
  for (const QString &fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
    struct stat s {};
    // stat follows the link to the opened file. Inode numbers are unique within one file system,
    // so the device must match as well. A descriptor closed since the listing fails in stat and is
    // passed over.
    if (::stat(QFile::encodeName(fds.filePath(fd)).constData(), &s) == 0 && s.st_dev == target.st_dev &&
        s.st_ino == target.st_ino)
      return true;
  }
  return false;
}

// The helpers work in pairs: KillModuleAttachment cuts the module's connection behind its back,
// and Probe is the next statement, which runs into the loss.
class DmMain_Connection : public DmMainFixture
{
protected:
  std::int64_t AttachmentID()
  {
    // current_connection is the number of the attachment that runs the query, so this has to go
    // through dm. RDB$DATABASE holds a single row, which makes it a handy source for a one-value
    // select.
    return dm->ExecSQLResultDirect(QStringLiteral("select current_connection as ID from RDB$DATABASE"), {QStringLiteral("ID")},
                                   {}, {}, nullptr, true)
      .AsInt64();
  }
  // Ends the module's attachment from another one, as a server administrator would.
  void KillModuleAttachment()
  {
    // The number is read while the attachment still lives and before the second connection takes
    // over, since asking through admin would give admin's own number.
    const auto id = AttachmentID();
    auto admin = db.Connect();
    // In Firebird, deleting a row of MON$ATTACHMENTS ends that attachment. The module is not told
    // by this call; it learns of the loss at its next use of the connection.
    admin->ExecSQL(QStringLiteral("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = :ID"), {QStringLiteral("ID")},
                   {Variant(id)});
  }
  // Setting the column to itself sends a real write to the engine without changing any value, so
  // it can be repeated before and after a reconnection.
  void Probe() { dm->ExecSQLDirect(QStringLiteral("update T_PARTNEREK set NEV = NEV"), {}, {}, nullptr, true); }
};

TEST_F(DmMain_Connection, OpensThroughItsProfileAndRemembersTheTriedOne)
{
  // The fixture's own profile "Teszt" stands at index 0, so this one becomes index 1. Its path
  // leads into a directory that does not exist, which makes the opening fail.
  AddProfile(QStringLiteral("Hibás"), FDir.filePath("nincs/ilyen.fdb"));
  QString error;
  EXPECT_FALSE(dm->OpenDatabase(1, error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(dm->Connected());
  // The failed attempt is still the active profile: index and name tell which one was tried, not
  // which one is connected.
  EXPECT_EQ(dm->ActiveDatabaseConfigIndex(), 1);
  EXPECT_EQ(dm->ActiveDatabaseConfigName(), QStringLiteral("Hibás"));

  // The second overload looks the profile up by name and replaces the remembered index 1 with 0.
  // The error text left by the failed attempt must be emptied as well.
  EXPECT_TRUE(dm->OpenDatabase(QStringLiteral("Teszt"), error)) << error.toStdString();
  EXPECT_TRUE(error.isEmpty());
  EXPECT_EQ(dm->ActiveDatabaseConfigIndex(), 0);
  EXPECT_FALSE(dm->NoRecover());
  // The embedded engine opened the profile's file.
  EXPECT_EQ(dm->ExecSQLResultDirect(QStringLiteral("select MON$DATABASE_NAME as N from MON$DATABASE"), {QStringLiteral("N")},
                                    {}, {}, nullptr, true)
              .AsString(),
            db.Path());
  // An unknown name is a caller's mistake and is thrown, unlike a failed opening, which returns
  // false with a text. FAIL returns from the test and throws nothing, so the catch below cannot
  // hide it.
  try {
    dm->OpenDatabase(QStringLiteral("Nincs"), error);
    FAIL() << "no error for an unknown profile";
  } catch (const EORVENAException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Nincs adatbázis konfiguráció nem található!"));
  }
}

TEST_F(DmMain_Connection, HandlersAreToldOfEveryConnectAndDisconnect)
{
  // Each entry holds the handler's number and the state it was told, so one comparison checks the
  // order, the count and the argument.
  std::vector<std::pair<int, bool>> calls;
  const auto a = dm->RegisterConnectionHandler([&](bool c) { calls.push_back({1, c}); });
  // An empty function is refused with the id 0. The comparison after Open, with its single entry,
  // shows that it is not called either.
  EXPECT_EQ(dm->RegisterConnectionHandler({}), 0u);
  Open();
  // Handler 1 was registered while disconnected, so there is no entry from its registration, just
  // the one from Open.
  EXPECT_EQ(calls, (std::vector<std::pair<int, bool>>{{1, true}}));
  // Registered while connected: told at once; twice: told twice.
  const TConnectionHandlerProc b = [&](bool c) { calls.push_back({2, c}); };
  dm->RegisterConnectionHandler(b);
  const auto b2 = dm->RegisterConnectionHandler(b);
  // One call from Open plus one from each of the two registrations of b makes three.
  EXPECT_EQ(calls.size(), 3u);
  calls.clear();
  dm->CloseDatabase();
  // Handlers are told in the order of registration, and the doubled one keeps both of its places.
  EXPECT_EQ(calls, (std::vector<std::pair<int, bool>>{{1, false}, {2, false}, {2, false}}));
  // Removal goes by id and not by function: taking out b2 leaves the first registration of the
  // same function alive, so the next Open reaches handler 2 once.
  dm->UnRegisterConnectionHandler(a);
  dm->UnRegisterConnectionHandler(b2);
  calls.clear();
  Open();
  EXPECT_EQ(calls, (std::vector<std::pair<int, bool>>{{2, true}}));
}

TEST_F(DmMain_Connection, AfterConnectSequence)
{
  std::vector<QString> steps;
  // Asking for a schema update does not cut the sequence short. The later steps are still expected
  // below, and the request itself appears as one restart with /UPDATE.
  dm->OnSchemaCheck = [&](bool &need) {
    steps.push_back(QStringLiteral("schema"));
    need = true;
  };
  dm->OnOpenCalendar = [&] {
    EXPECT_TRUE(dm->NoRecover()); // loss handling is armed only afterwards
    steps.push_back(QStringLiteral("calendar"));
  };
  dm->RegisterConnectionHandler([&](bool c) {
    if (c)
      steps.push_back(QStringLiteral("handler"));
  });
  dm->OnAfterConnectCaches = [&] {
    // Read it as an implication: if RemoteRefresh is on, the remote events must already be active
    // when the caches load. If it is off, nothing is required.
    EXPECT_TRUE(dm->rm_MAIN().RemoteActive() || !app->RemoteRefresh);
    steps.push_back(QStringLiteral("caches"));
  };
  // These are static flags that outlive a single test. The connect has to clear them after acting
  // on them, otherwise a later connect would repeat the reset.
  TOrvenaCMDLine::ClearAdmin = true;
  TOrvenaCMDLine::ClearUpdates = true;
  {
    // The block ends this connection before Open. The values are set to differ from the expected
    // ones: UPDATING 1 against 0, login name 'x' against 'admin', PWDCHANGE 0 against 1. The
    // checks below therefore cannot pass on data that was there before.
    auto other = db.Connect();
    other->ExecSQL(QStringLiteral("update ORVENA set \"UPDATING\" = 1"));
    other->ExecSQL(QStringLiteral("update USERS set LOGIN_NAME = 'x', PWDCHANGE = 0 where USER_ID = 1"));
  }
  Open();
  EXPECT_EQ(steps, (std::vector<QString>{QStringLiteral("schema"), QStringLiteral("calendar"), QStringLiteral("handler"),
                                         QStringLiteral("caches")}));
  // An assertion and not an expectation, because the next line indexes the first element.
  ASSERT_EQ(restarts.size(), 1u);
  EXPECT_EQ(restarts[0], QStringList{QStringLiteral("/UPDATE")});
  EXPECT_FALSE(TOrvenaCMDLine::ClearAdmin);
  EXPECT_FALSE(TOrvenaCMDLine::ClearUpdates);
  EXPECT_EQ(dm->ExecSQLResultDirect(QStringLiteral("select \"UPDATING\" as U from ORVENA"), {QStringLiteral("U")}, {}, {},
                                    nullptr, true)
              .AsInteger(),
            0);
  // The administrator gets the installation's password in the salted form and must change it.
  const Variant admin = dm->ExecSQLResultDirect(
    QStringLiteral("select LOGIN_NAME, LOGIN_PSWD, PWDMODE_LOGIN, PWDCHANGE from USERS where USER_ID = 1"),
    {QStringLiteral("LOGIN_NAME"), QStringLiteral("LOGIN_PSWD"), QStringLiteral("PWDMODE_LOGIN"), QStringLiteral("PWDCHANGE")},
    {}, {}, nullptr, true);
  // The result is an array in the order of the field names passed above: 0 is the login name, 1
  // the password, 2 its mode, 3 the forced change.
  EXPECT_EQ(admin[0].AsString(), QStringLiteral("admin"));
  // A salted hash cannot be checked by comparing it with a fixed text, so the stored value is
  // verified against the plain password.
  EXPECT_TRUE(TPasswordCoder::VerifyPassword(TInstallationSettings::Instance().DBAdminPassword, admin[1].AsString(),
                                             TPasswordEncodeType::etPbkdf2));
  EXPECT_EQ(admin[2].AsInteger(), int(TPasswordEncodeType::etPbkdf2));
  EXPECT_EQ(admin[3].AsInteger(), 1);
  // The summary line: "yyyy.mm.dd hh:mm; C:…; E:…" with the generators' values.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}\\.\\d{2}\\.\\d{2} \\d{2}:\\d{2}; C:\\d+; E:\\d*; K:\\d*; P:\\d+; B:\\d+; L:\\d*; S:\\d+; T:\\d+$"))
                .match(dm->DbGensInfo())
                .hasMatch())
    << dm->DbGensInfo().toStdString();
}

// The years the VAT keys' renumbering listed for their posting settings are done by the
// connect after the schema check, and the list is empty afterwards.
TEST_F(DmMain_Connection, TheConnectRenumbersTheListedYearsSettings)
{
  {
    // The row comes from a separate connection that is gone before Open, so if the table is empty
    // afterwards, the connect sequence has dealt with it.
    auto other = db.Connect();
    other->ExecSQL(QStringLiteral("insert into AFAKULCS_ATSZAMOZAS_EVEK (UZLETIEV_ID) values (-1)"));
  }
  Open();
  EXPECT_EQ(dm->ExecSQLResultDirect(QStringLiteral("select count(*) as N from AFAKULCS_ATSZAMOZAS_EVEK"),
                                    {QStringLiteral("N")}, {}, {}, nullptr, true)
                .AsInteger(),
            0);
}

TEST_F(DmMain_Connection, AdministratorResetClearsItsFailedLoginsSoItCanLogInAtOnce)
{
  {
    // The counter is stored under 'ADMIN' while the reset account's login name is 'admin', so the
    // clearing has to match across letter case. The second row, for another user, shows that the
    // clearing is limited to one name.
    auto other = db.Connect();
    other->ExecSQL(QStringLiteral("insert into LOGIN_FAILURES (LOGIN_NAME, FAIL_COUNT, LAST_FAILURE) "
                                  "values ('ADMIN', 3, current_timestamp)"));
    other->ExecSQL(QStringLiteral("insert into LOGIN_FAILURES (LOGIN_NAME, FAIL_COUNT, LAST_FAILURE) "
                                  "values ('KOVACS', 2, current_timestamp)"));
  }
  TOrvenaCMDLine::ClearAdmin = true;
  Open();
  EXPECT_FALSE(TOrvenaCMDLine::ClearAdmin);
  auto counts = dm->ExecSQLResultDirect(QStringLiteral("select LOGIN_NAME, FAIL_COUNT from LOGIN_FAILURES"), {}, {},
                                        nullptr);
  ASSERT_EQ(counts->RecordCount(), 1); // only the administrator's counter went
  counts->First();
  EXPECT_EQ(counts->FieldByName(QStringLiteral("LOGIN_NAME")).AsString(), QStringLiteral("KOVACS"));
  // Neither the reset during the connect nor the read above may leave the main transaction open.
  EXPECT_FALSE(dm->tr_MAIN()->Active());

  // The reset password is accepted (through the forced change) without waiting out a lock.
  SetShellSQLStore(&dm->gs_MAIN());
  TLoginChecker checker;
  bool asked = false;
  // The callback is asked for a new password because the reset marks the account for a forced
  // change. It must hand back the encoded form, and returning true accepts the change.
  const TLoginCheckResult result = checker.Check(
    QStringLiteral("admin"), TInstallationSettings::Instance().DBAdminPassword,
    [&](const TUserLoginMode &, QString &ANew) {
      asked = true;
      ANew = TLoginChecker::EncodeNewPassword(QStringLiteral("Új admin jelszó"));
      return true;
    });
  // The store is a global pointer into this test's module, so it is taken back before the module
  // goes away.
  SetShellSQLStore(nullptr);
  EXPECT_EQ(result, TLoginCheckResult::lcPassed);
  // Without this check a login that skipped the forced change would pass too.
  EXPECT_TRUE(asked);
  EXPECT_EQ(checker.UserID(), 1);
}

TEST_F(DmMain_Connection, IndexStatisticsOnlyWhenAlone)
{
  // Firebird keeps an index's selectivity as it was last computed and does not refresh it on
  // inserts, so a changed value means that the statistics were recalculated. The connection used
  // here closes on return and does not count as a second workstation later.
  auto statistics = [&] {
    auto c = db.Connect();
    return c->ExecSQLResult(QStringLiteral("select RDB$STATISTICS as S from RDB$INDICES where RDB$INDEX_NAME = 'IDX_USERS_LOGIN_NAME'"),
                            {QStringLiteral("S")})
      .AsString();
  };
  {
    // Twenty users with the ids 100 to 119 and the names u0 to u19 change the index's real
    // selectivity, so a recalculation must give a different number from the stored one.
    auto c = db.Connect();
    for (int i = 0; i < 20; ++i)
      c->ExecSQL(QStringLiteral("insert into USERS (USER_ID, NEV, LOGIN_NAME) values (:ID, 'n', :L)"),
                 {QStringLiteral("ID"), QStringLiteral("L")}, {Variant(100 + i), Variant(QStringLiteral("u%1").arg(i))});
  }
  const QString before = statistics();
  app->DbAfterConnectReindex = TDbAfterConnectReindex::riAlways;
  {
    // This connection has to live through the whole Open and CloseDatabase. While it does, even
    // riAlways must leave the statistics alone.
    auto second = db.Connect(); // another workstation
    Open();
    dm->CloseDatabase();
  }
  EXPECT_EQ(statistics(), before);
  // The second connection ended with its block, so the module is now alone and the same setting
  // takes effect.
  Open();
  EXPECT_NE(statistics(), before);
}

TEST_F(DmMain_Connection, LossBeforeTheFirstConnectIsIgnored)
{
  // Recovery is held off until a connect has succeeded. A loss reported before that is answered
  // with false, and neither an exit nor a restart is asked for.
  EXPECT_TRUE(dm->NoRecover());
  EXPECT_FALSE(dm->HandleConnectionLost());
  EXPECT_TRUE(exits.empty());
  EXPECT_TRUE(restarts.empty());
}

TEST_F(DmMain_Connection, LostConnectionRestoredRestartsTheProgram)
{
  Open();
  KillModuleAttachment();
  QStringList texts;
  // Two dialogs follow each other: the question, then the notice. The handler for the notice is
  // installed from within the answer to the question.
  Answer(texts, "Yes", [&] { Answer(texts, "OK"); });
  try {
    Probe();
    // Reconnecting does not rerun the failed statement. Its caller still gets the exception, now
    // with the kind that marks a lost connection.
    FAIL() << "the statement on a killed attachment succeeded";
  } catch (const EzefFirebirdException &e) {
    EXPECT_EQ(e.Kind(), TzefDBErrorKind::dekConnectionLost) << e.Message().toStdString();
  }
  ASSERT_EQ(texts.size(), 2);
  EXPECT_EQ(texts[0], QStringLiteral("Megszakadt a kapcsolat az adatbázis szerverrel!\r\nMegpróbál újrakapcsolódni?"));
  EXPECT_EQ(texts[1], QStringLiteral("A kapcsolat sikeresen helyreállt, a program automatikusan újrabetöltődik!"));
  // The restart is recorded in a list and the test runs on, which is why the new attachment can
  // still be tried below.
  EXPECT_EQ(restarts.size(), 1u);
  EXPECT_TRUE(exits.empty());
  // The new attachment works.
  EXPECT_NO_THROW(Probe());
}

TEST_F(DmMain_Connection, GivingUpEndsTheProgramWithCodeTwo)
{
  Open();
  KillModuleAttachment();
  QStringList texts;
  Answer(texts, "No", [&] { Answer(texts, "OK"); });
  EXPECT_THROW(Probe(), EzefFirebirdException);
  ASSERT_EQ(texts.size(), 2);
  EXPECT_EQ(texts[1], QStringLiteral("A program automatikusan ki fog lépni!"));
  // Declining the reconnection leads to the notice and then to a single exit with code 2. The
  // statement's exception still reaches its caller.
  EXPECT_EQ(exits, std::vector<int>{2});
  EXPECT_TRUE(restarts.empty());
}

TEST_F(DmMain_Connection, ALossFoundByTheEventCheckIsReportedOnceAndPollingStops)
{
  // Set before Open, since the connect is what starts the polling that the next assertion looks
  // for.
  app->RemoteRefresh = true;
  Open();
  ASSERT_TRUE(dm->rm_MAIN().PollingThreadRunning());
  KillModuleAttachment();
  QStringList texts;
  Answer(texts, "No", [&] { Answer(texts, "OK"); });
  // What the idle worker runs at every period.
  EXPECT_NO_THROW(dm->rm_MAIN().DoCheckRemoteEvents());
  // The event check goes through the same two dialogs as a failed statement, but no exception
  // leaves it, as the idle worker has no caller to tell.
  ASSERT_EQ(texts.size(), 2);
  EXPECT_EQ(texts[0], QStringLiteral("Megszakadt a kapcsolat az adatbázis szerverrel!\r\nMegpróbál újrakapcsolódni?"));
  EXPECT_EQ(texts[1], QStringLiteral("A program automatikusan ki fog lépni!"));
  EXPECT_EQ(exits, std::vector<int>{2});
  EXPECT_FALSE(dm->rm_MAIN().PollingThreadRunning());
  EXPECT_FALSE(dm->rm_MAIN().RemoteActive());
  // Neither the next period nor a statement on the dead connection asks again.
  EXPECT_NO_THROW(dm->rm_MAIN().DoCheckRemoteEvents());
  // The statement still fails for its caller, but the counts stay at two texts and one exit: the
  // user has already given the answer. No handler is waiting for a third dialog here.
  EXPECT_THROW(Probe(), EzefFirebirdException);
  EXPECT_EQ(texts.size(), 2);
  EXPECT_EQ(exits, std::vector<int>{2});
}

TEST_F(DmMain_Connection, ADatabaseOpenInAnotherCopyOfTheProgramIsNamedInHungarian)
{
  const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
  if (isql.isEmpty())
    GTEST_SKIP() << "isql-fb is not installed";
  // Another process holds the file through its own embedded engine, as a second copy of
  // the program would.
  QProcess other;
  // With the channels merged, an error message from isql lands in the text that the assertion
  // below prints.
  other.setProcessChannelMode(QProcess::MergedChannels);
  other.start(isql, {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), db.Path()});
  ASSERT_TRUE(other.waitForStarted(10000));
  other.write("select 'attached' from rdb$database;\n");
  QByteArray seen;
  // Waits for the query's result, which proves that the other process is attached and not merely
  // started. In the statement the word is followed by a quote, so requiring a line end avoids
  // taking an echo of the input for the answer. The loop gives up when ten seconds pass without
  // output.
  while (!seen.contains("attached\n") && !seen.contains("attached\r") && other.waitForReadyRead(10000))
    seen += other.readAll();
  ASSERT_TRUE(seen.contains("attached")) << seen.toStdString();

  QString error;
  EXPECT_FALSE(dm->OpenDatabase(QStringLiteral("Teszt"), error));
  // The state is kept apart from the error text, so callers can ask for it without comparing
  // messages.
  EXPECT_TRUE(dm->DatabaseInUse());
  EXPECT_EQ(error, QString::fromUtf8(Tdm_MAIN::SDatabaseInUse));
  EXPECT_TRUE(error.contains(QStringLiteral("másik, futó példányában"))) << error.toStdString();
  EXPECT_TRUE(error.contains(QStringLiteral("Firebird adatbázisszerver"))) << error.toStdString();

  other.closeWriteChannel(); // isql ends at the end of its input
  ASSERT_TRUE(other.waitForFinished(10000));
  // The in-use state belongs to the latest attempt: a successful opening clears it, and a failure
  // for another reason must not set it again.
  EXPECT_TRUE(dm->OpenDatabase(QStringLiteral("Teszt"), error)) << error.toStdString();
  EXPECT_FALSE(dm->DatabaseInUse());
  // A file that is simply missing is not "in use".
  AddProfile(QStringLiteral("Nincs"), FDir.filePath(QStringLiteral("nincs.fdb")));
  EXPECT_FALSE(dm->OpenDatabase(QStringLiteral("Nincs"), error));
  EXPECT_FALSE(dm->DatabaseInUse());
  EXPECT_NE(error, QString::fromUtf8(Tdm_MAIN::SDatabaseInUse));
}

TEST_F(DmMain_Connection, FailedReconnectAsksAgain)
{
  Open();
  KillModuleAttachment();
  // The engine ends a killed attachment on a thread of its own and, until then, keeps the
  // database open: an attachment by name would reach it without the file. Only once the
  // file is closed does its going away make the reconnection fail.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !FileOpenHere(db.Path()); }, 5000)) << "the engine keeps the file open";
  // The file goes away, so the reconnection fails once.
  const QString moved = db.Path() + QStringLiteral(".away");
  QStringList texts;
  // The file is moved away before the first Yes is clicked, so that attempt fails and the question
  // returns with another text. It is moved back before the second Yes, so that attempt succeeds
  // and the closing notice follows. That gives three texts in all.
  Answer(texts, "Yes", [&, moved] {
    QFile::rename(db.Path(), moved);
    Answer(texts, "Yes", [&, moved] {
      QFile::rename(moved, db.Path());
      Answer(texts, "OK");
    });
  });
  EXPECT_THROW(Probe(), EzefFirebirdException);
  ASSERT_EQ(texts.size(), 3);
  EXPECT_EQ(texts[1], QStringLiteral("Az adatbázis kapcsolatot nem sikerült helyreállítani!\r\nMegpróbál újrakapcsolódni?"));
  // Two attempts but one restart, as just the successful one leads to it.
  EXPECT_EQ(restarts.size(), 1u);
}

TEST_F(DmMain_Connection, AddNewDatabaseFromTheFileDialog)
{
  // Cancelling the file dialog returns null and adds no profile: the count stays at the fixture's
  // one.
  onModal([](QDialog *d) { d->reject(); });
  EXPECT_EQ(dm->AddNewDatabase(false), nullptr);
  EXPECT_EQ(config.Count(), 1);

  const QString file = FDir.filePath("masik.fdb");
  // An empty file is enough to be picked. The temporary object closes it at the end of the
  // statement.
  QFile(file).open(QIODevice::WriteOnly);
  onModal([file](QDialog *d) {
    auto *f = qobject_cast<QFileDialog *>(d);
    ASSERT_NE(f, nullptr);
    f->selectFile(file);
    static_cast<QDialog *>(f)->accept(); // QFileDialog::accept is protected in Qt 6.4
  });
  TDatabaseConfigItem *item = dm->AddNewDatabase(true);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(config.Count(), 2);
  // The profile is named after the bare file name, while the database name keeps the full path.
  // 3050 is Firebird's standard port.
  EXPECT_EQ(item->Name(), QStringLiteral("masik.fdb"));
  EXPECT_EQ(item->DatabaseName(), file);
  EXPECT_EQ(item->Port(), 3050);
  EXPECT_TRUE(QFile::exists(config.FileName)); // saved
}

TEST_F(DmMain_Connection, LoginLogOfThisConnectionIsClosed)
{
  Open();
  // Both rows below carry this user and this computer, so neither can tell the sessions apart.
  // Just the connection that wrote the row does.
  app->CurrentUserID = 1;
  dm->ExecSQLDirect(QStringLiteral("insert into LOGINLOGS (USER_ID, COMPUTER) values (1, :C)"), {QStringLiteral("C")},
                    {Variant(GetComputerName())}, nullptr, true);
  {
    auto other = db.Connect(); // another workstation's open session stays open
    other->ExecSQL(QStringLiteral("insert into LOGINLOGS (USER_ID, COMPUTER) values (1, :C)"), {QStringLiteral("C")},
                   {Variant(GetComputerName())});
  }
  int told = 0;
  // Closing the log entry must also announce the table's change once, so that open lists refresh.
  const auto h = dm->rm_MAIN().RegisterEvent(QStringLiteral("LOGINLOGS"), [&] { ++told; });
  dm->UpdateLoginLog();
  EXPECT_EQ(told, 1);
  EXPECT_EQ(dm->ExecSQLResultDirect(QStringLiteral("select count(*) as N from LOGINLOGS where LOGOUT_TIME is null"),
                                    {QStringLiteral("N")}, {}, {}, nullptr, true)
              .AsInteger(),
            1);
  // The handler holds a reference to the local counter, so it has to be removed before the test
  // returns.
  dm->rm_MAIN().UnRegisterEvent(QStringLiteral("LOGINLOGS"), h);
}

TEST_F(DmMain_Connection, StatisticsOncePerDayOnlyAtTheDaysFirstLogin)
{
  auto stats = [&] {
    auto c = db.Connect();
    return c->ExecSQLResult(QStringLiteral("select RDB$STATISTICS as S from RDB$INDICES where RDB$INDEX_NAME = 'IDX_USERS_LOGIN_NAME'"),
                            {QStringLiteral("S")})
      .AsString();
  };
  // The ids and names follow from the start value, so the calls with 100 and 200 do not collide on
  // either.
  auto addUsers = [&](int from) {
    auto c = db.Connect();
    for (int i = 0; i < 10; ++i)
      c->ExecSQL(QStringLiteral("insert into USERS (USER_ID, NEV, LOGIN_NAME) values (:ID, 'n', :L)"),
                 {QStringLiteral("ID"), QStringLiteral("L")}, {Variant(from + i), Variant(QStringLiteral("u%1").arg(from + i))});
  };
  app->DbAfterConnectReindex = TDbAfterConnectReindex::riOncePerDay;
  addUsers(100);
  QString before = stats();
  Open(); // nobody logged in today: statistics
  EXPECT_NE(stats(), before);
  // The row names another computer, 'X': a login from any workstation counts as the day's first,
  // not just one from this machine.
  dm->ExecSQLDirect(QStringLiteral("insert into LOGINLOGS (USER_ID, COMPUTER) values (1, 'X')"), {}, {}, nullptr, true);
  dm->CloseDatabase();
  // More users are added so that a recalculation would show. The value is read after the inserts,
  // so the comparison covers the connect alone.
  addUsers(200);
  before = stats();
  Open(); // someone did: none
  EXPECT_EQ(stats(), before);
}

TEST(DmMain_Aids, AlertSizesAndActionPositions)
{
  struct TCase { int Height, Text, Caption, Icon; };
  // The caption is two larger than the text in each case, but the sizes do not simply follow the
  // height: from 600 to 1080 the height grows 1.8 times, while the icon goes from 36 to 48, a
  // third more. The heights 1250 and 1350 lie between the common ones.
  for (const TCase c : {TCase{600, 8, 10, 36}, TCase{1080, 11, 13, 48}, TCase{1250, 12, 14, 56}, TCase{2160, 22, 24, 96},
                        TCase{1350, 14, 16, 60}}) {
    const TAlertWindowSizes s = Tdm_MAIN::CustomAlertSizes(c.Height);
    EXPECT_EQ(s.TextFontSize, c.Text) << c.Height;
    EXPECT_EQ(s.CaptionFontSize, c.Caption) << c.Height;
    EXPECT_EQ(s.IconSize, c.Icon) << c.Height;
  }
  QAction a(nullptr), b(nullptr), other(nullptr);
  // Positions count from zero, and an action is found by its address: the three are otherwise
  // alike.
  EXPECT_EQ(Tdm_MAIN::IndexOfAction({&a, &b}, &b), 1);
  EXPECT_EQ(Tdm_MAIN::IndexOfAction({&a, &b}, &other), -1);
}

TEST_F(DmMain_Connection, ServerProfileAndWrongPassword)
{
  using orvena::test::FbTestDatabase;
  // A missing server skips the test, unless the environment says that one is required. Then it is
  // a failure, so the gap cannot go unnoticed.
  if (!FbTestDatabase::ServerConfigured()) {
    if (FbTestDatabase::ServerRequired())
      FAIL() << "no test server";
    GTEST_SKIP() << "no test server";
  }
  // Both profiles take host, port and user from the environment and differ in name and password
  // alone, so the failure of the first comes down to the password.
  auto profile = [&](const QString &name, const QString &password) {
    const int i = AddProfile(name, db.Path());
    TDatabaseConfigItem *item = config.GetDatabaseConfig(i);
    item->SetHost(qEnvironmentVariable("ORVENA_TEST_FB_HOST"));
    item->SetPort(qEnvironmentVariable("ORVENA_TEST_FB_PORT", QStringLiteral("3060")).toInt());
    item->SetUserName(qEnvironmentVariable("ORVENA_TEST_FB_USER"));
    item->SetPlainPassword(password);
    return i;
  };
  const int wrong = profile(QStringLiteral("Rossz jelszó"), QStringLiteral("nem-ez-a-jelszo"));
  const int right = profile(QStringLiteral("Szerver"), qEnvironmentVariable("ORVENA_TEST_FB_PASSWORD"));
  QString error;
  EXPECT_FALSE(dm->OpenDatabase(wrong, error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(dm->ActiveDatabaseConfigName(), QStringLiteral("Rossz jelszó"));
  ASSERT_TRUE(dm->OpenDatabase(right, error)) << error.toStdString();
  // Firebird leaves MON$REMOTE_PROTOCOL null for an embedded attachment. A value here proves that
  // the profile went over the network and did not open the file directly.
  EXPECT_FALSE(dm->ExecSQLResultDirect(QStringLiteral("select MON$REMOTE_PROTOCOL as P from MON$ATTACHMENTS where "
                                                      "MON$ATTACHMENT_ID = current_connection"),
                                       {QStringLiteral("P")}, {}, {}, nullptr, true)
                 .IsNull());
}

} // namespace
