/*
 * Checks how Firebird connection strings are built and split, and how backup and restore run
 * through the gbak tool. The settings of a TzefFirebirdGBak become a command line in Switches and
 * Arguments, and the password goes into Environment. Execute runs the tool, turns its output lines
 * into log, progress and error callbacks, and reports success by the exit code. Most run tests use
 * a shell script in place of the tool, so that output and exit code are known. The last test makes
 * a real backup and restore and is skipped where the tools or root rights are absent.
 */
#include "zef/database/zeffirebird.h"
#include "zef/database/zeffirebirdgbak.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

using namespace zef;

TEST(Firebird_ConnectionString, FullNameByProtocol)
{
  struct TCase { QString Db, Host; int Port; TFirebirdProtocol Proto; QString Expected; };
  // With TCP an empty host becomes LOCALHOST when a port is given, and port 0 leaves the port out
  // of the string. The local protocol ignores host and port and keeps the bare path.
  const TCase cases[] = {
      {"C:\\data\\db.fdb", "", 3060, TFirebirdProtocol::poTCP, "LOCALHOST/3060:C:\\data\\db.fdb"},
      {"/srv/db.fdb", "server", 0, TFirebirdProtocol::poTCP, "server:/srv/db.fdb"},
      {"/srv/db.fdb", "server", 3060, TFirebirdProtocol::poLocal, "/srv/db.fdb"},
      {"db.fdb", "server", 0, TFirebirdProtocol::poSPX, "server@db.fdb"},
      {"c:\\db.fdb", "server", 0, TFirebirdProtocol::poNetBeui, "\\\\server\\c:\\db.fdb"},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(TzefFirebird::GetDatabaseFullName(c.Db, c.Host, c.Port, c.Proto), c.Expected) << c.Expected.toStdString();
}

TEST(Firebird_ConnectionString, ParseSplitsHostPortAndFile)
{
  struct TCase { QString Text, Host, File, Port, Proto; };
  // The colon of a drive letter does not end a host name: "C:\data\db.fdb" is local, while
  // "server/3060:C:\data\db.fdb" splits at its first colon. TCPIP and NetBEUI get port 3050 when
  // the text has none; SPX and Local leave it empty. A text that merely ends in a colon stays a
  // local file name.
  const TCase cases[] = {
      {"server/3060:C:\\data\\db.fdb", "server", "C:\\data\\db.fdb", "3060", "TCPIP"},
      {"C:\\data\\db.fdb", "", "C:\\data\\db.fdb", "", "Local"},
      {"/var/lib/db.fdb", "", "/var/lib/db.fdb", "", "Local"},
      {"localhost:/var/lib/db.fdb", "localhost", "/var/lib/db.fdb", "3050", "TCPIP"},
      {"server@db.fdb", "server", "db.fdb", "", "SPX"},
      {"\\\\server\\c:\\db.fdb", "server", "c:\\db.fdb", "3050", "NetBEUI"},
      {"\\\\server@4000\\c:\\db.fdb", "server", "c:\\db.fdb", "4000", "NetBEUI"},
      {"db.fdb:", "", "db.fdb:", "", "Local"},
  };
  for (const TCase &c : cases) {
    // Host and port start as "x", so an empty result proves that the parser cleared them and did
    // not just leave them alone.
    QString host = "x", file, port = "x", proto;
    TzefFirebird::ParseDatabaseName(c.Text, host, file, port, proto);
    EXPECT_EQ(host, c.Host) << c.Text.toStdString();
    EXPECT_EQ(file, c.File) << c.Text.toStdString();
    EXPECT_EQ(port, c.Port) << c.Text.toStdString();
    EXPECT_EQ(proto, c.Proto) << c.Text.toStdString();
  }
}

TEST(Firebird_GBakSwitches, BackupAndRestoreCommandLines)
{
  TzefFirebirdGBak g;
  g.Database = "srv/3060:/db/a.fdb";
  g.BackupFileName = "/tmp/a.fbk";
  g.User = "SYSDBA";
  g.Password = "s3cret";
  // Switches gives one line with the user name in quotes; Arguments gives a list, where each item
  // reaches the tool as it is and needs no quotes. -t and -v appear without being set here, so
  // they are defaults.
  EXPECT_EQ(g.Switches(), "-b -t -v -user \"SYSDBA\" srv/3060:/db/a.fdb /tmp/a.fbk");
  EXPECT_EQ(g.Arguments(), (QStringList{"-b", "-t", "-v", "-user", "SYSDBA", "srv/3060:/db/a.fdb", "/tmp/a.fbk"}));

  // Zero is a real value and is written as "-fa 0"; the default above writes no -fa.
  g.BackupOptions.Factor = 0;
  g.BackupOptions.Garbage = true;
  // Transportable and NonTransportable are separate fields, so both are changed to get -nt in
  // place of -t.
  g.BackupOptions.Transportable = false;
  g.BackupOptions.NonTransportable = true;
  g.MetaData = true;
  // Suppress and OutputFilename both end up in the -y switch: "-y suppress" here, "-y" with the
  // file name in the restore below.
  g.Suppress = true;
  g.ServiceHost = "srv";
  EXPECT_EQ(g.Switches(), "-b -fa 0 -g -nt -m -y suppress -se srv:service_mgr -v -user \"SYSDBA\" "
                          "srv/3060:/db/a.fdb /tmp/a.fbk");

  TzefFirebirdGBak r;
  // A restore turns the last two arguments round: backup file first, database last, as gbak takes
  // the source before the target.
  r.Operation = TzefOperation::opReplace;
  r.Database = "/db/b.fdb";
  r.BackupFileName = "/tmp/b.fbk";
  r.RestoreOptions.PageSize = TzefDBPageSize::ps8192;
  r.RestoreOptions.Mode = TzefDBRestoreMode::rmRead_Write;
  r.RestoreOptions.Fix_FSS_Data = "WIN1250";
  r.Verbose = false;
  r.FetchPasswordFile = "/run/pw";
  r.OutputFilename = "/tmp/out.txt";
  EXPECT_EQ(r.Switches(), "-rep -fix_fss_d WIN1250 -mo read_write -p 8192 -fet /run/pw -y /tmp/out.txt "
                          "/tmp/b.fbk /db/b.fdb");
  EXPECT_FALSE(r.IsBackup());
}

TEST(Firebird_GBakSwitches, PasswordTravelsInTheEnvironmentNeverAsArgument)
{
  TzefFirebirdGBak g;
  g.Database = "/db/a.fdb";
  g.BackupFileName = "/tmp/a.fbk";
  g.User = "BOB";
  // The blank and the quote would need escaping on a command line; in the environment the password
  // must arrive unchanged.
  g.Password = "pa ss\"word";
  EXPECT_FALSE(g.Arguments().join(' ').contains("pa ss"));
  EXPECT_FALSE(g.Switches().contains("pa ss"));
  EXPECT_FALSE(g.Arguments().contains("-password"));
  const QStringList env = g.Environment();
  EXPECT_TRUE(env.contains("ISC_PASSWORD=pa ss\"word"));
  EXPECT_TRUE(env.contains("ISC_USER=BOB"));

  // with a password file the tool reads the file; the password is not passed at all
  g.FetchPasswordFile = "/run/pw";
  EXPECT_FALSE(g.Environment().join('\n').contains("ISC_PASSWORD"));
  EXPECT_TRUE(g.Arguments().contains("-fet"));
}

namespace {

// A stand-in tool: prints the given lines and exits with the given code; records its
// arguments and the password it was given.
class Firebird_GBakRun : public ::testing::Test
{
protected:
  // Writes an executable script into Dir and returns its path. When run, it saves its arguments
  // one per line in "args" and ISC_PASSWORD in "pw", prints ALines and exits with AExitCode. A
  // second call overwrites the script.
  QString Tool(const QString &ALines, int AExitCode)
  {
    const QString path = Dir.filePath("gbak");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // The quoted 'END' keeps the shell from expanding anything in ALines. The %s of printf is left
    // alone by arg, which replaces numbered markers.
    f.write(QString("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1/args'\nprintf '%s' \"$ISC_PASSWORD\" > '%1/pw'\n"
                    "cat <<'END'\n%2\nEND\nexit %3\n")
                .arg(Dir.path(), ALines)
                .arg(AExitCode)
                .toUtf8());
    // Must come before the script is run: it flushes the text, and Linux refuses to execute a file
    // that is still open for writing.
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
  }
  // Gives an empty string when the script has not written the file.
  QString Read(const QString &AName)
  {
    QFile f(Dir.filePath(AName));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  struct TEvent { int State; QString Message; int Percent; };

  QTemporaryDir Dir;
};

} // namespace

TEST_F(Firebird_GBakRun, StepsPercentagesAndTheFirstErrorOnly)
{
  TzefFirebirdGBak g;
  // Six lines give four events. "readied" is state 0 and "writing collations" state 7; "unrelated"
  // is logged without an event. The first error is reported at state 7, the second is only logged,
  // and the closing line gives state 23.
  g.GbakFileName = Tool("gbak:readied database x for backup\ngbak:writing collations\nunrelated\n"
                        "gbak: ERROR:first\ngbak: ERROR:second\n"
                        "gbak:closing file, committing, and finishing. 1024 bytes written",
                        1);
  g.Database = "/db/a.fdb";
  g.BackupFileName = "/tmp/a.fbk";
  g.Password = "pw1";
  int maxState = 0, errors = 0;
  QStringList log;
  std::vector<TEvent> ev;
  g.OnInitOperation = [&](TzefFirebirdGBak *, int m) { maxState = m; };
  g.OnLog = [&](TzefFirebirdGBak *, const QString &l) { log << l; };
  g.OnOperation = [&](TzefFirebirdGBak *, int s, const QString &m, int p) { ev.push_back({s, m, p}); };
  g.OnError = [&](TzefFirebirdGBak *) { ++errors; };
  // Execute returns after the tool has ended, so the values collected by the callbacks are
  // complete below.
  EXPECT_FALSE(g.Execute());
  EXPECT_EQ(maxState, 23);
  EXPECT_EQ(log.size(), 6);
  ASSERT_EQ(ev.size(), 4u);
  EXPECT_EQ(ev[0].State, 0);
  EXPECT_EQ(ev[1].State, 7);
  EXPECT_EQ(ev[1].Percent, 30); // 100 / 23 * 7 truncated
  EXPECT_EQ(ev[2].Message, "gbak: ERROR:first");
  EXPECT_EQ(ev[2].State, 7);
  EXPECT_EQ(ev[3].State, 23);
  EXPECT_EQ(ev[3].Percent, 100);
  // One call, in spite of two error lines and a failing exit code.
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(g.ErrorText(), "gbak: ERROR:first");
  EXPECT_EQ(Read("pw"), "pw1");
  EXPECT_FALSE(Read("args").contains("pw1"));
}

TEST_F(Firebird_GBakRun, ExitCodeDecidesEvenWithoutAnErrorLine)
{
  struct TCase { int Exit; bool Ok; };
  for (const TCase c : {TCase{0, true}, TCase{1, false}, TCase{255, false}}) {
    TzefFirebirdGBak g;
    g.Operation = TzefOperation::opCreate;
    // The output is the same in each round and ends with the last step of a restore, so the exit
    // code is the one thing that can change the result.
    g.GbakFileName = Tool("gbak:opened file x\ngbak:finishing, closing, and going home", c.Exit);
    int errors = 0, last = -1;
    g.OnError = [&](TzefFirebirdGBak *) { ++errors; };
    g.OnOperation = [&](TzefFirebirdGBak *, int s, const QString &, int) { last = s; };
    EXPECT_EQ(g.Execute(), c.Ok) << c.Exit;
    EXPECT_EQ(errors, c.Ok ? 0 : 1) << c.Exit;
    // State 16 is reached in the failing rounds too: getting to the last step does not mean
    // success. ErrorText is still filled then, although the tool printed no error line.
    EXPECT_EQ(last, 16);
    EXPECT_EQ(g.ExitCode(), uint32_t(c.Exit));
    EXPECT_EQ(g.ErrorText().isEmpty(), c.Ok);
  }
}

TEST_F(Firebird_GBakRun, ToolThatCannotStartFails)
{
  TzefFirebirdGBak g;
  // Nothing exists at this path, so no process starts and there is no exit code to go by. The
  // caller learns of it as of other failures, by false and OnError.
  g.GbakFileName = Dir.filePath("no-such-gbak");
  bool errored = false;
  g.OnError = [&](TzefFirebirdGBak *) { errored = true; };
  EXPECT_FALSE(g.Execute());
  EXPECT_TRUE(errored);
}

namespace {

// isql-fb with the script on its input; its output, or nothing on failure.
std::optional<QString> isql(const QString &AScript, const QString &ADatabase = QString())
{
  QProcess p;
  QStringList args{"-q"};
  // Without a database name the script has to create or connect to one itself.
  if (!ADatabase.isEmpty())
    args << ADatabase;
  // Starts from the system environment because setProcessEnvironment replaces the whole set; a
  // bare new one would lose variables such as PATH.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("ISC_USER", "SYSDBA");
  p.setProcessEnvironment(env);
  p.start("isql-fb", args);
  if (!p.waitForStarted(10000))
    return std::nullopt;
  p.write(AScript.toUtf8());
  // Tells isql that its input is over. Otherwise it would wait for more statements until the time
  // limit below.
  p.closeWriteChannel();
  if (!p.waitForFinished(60000) || p.exitCode() != 0)
    return std::nullopt;
  return QString::fromLocal8Bit(p.readAllStandardOutput());
}

} // namespace

// A real backup and restore through the embedded engine (no server): as root the engine
// opens the files itself, and the credentials are SYSDBA with any password.
TEST(Firebird_GBakEmbedded, BackupAndRestoreKeepTheData)
{
  if (QStandardPaths::findExecutable("gbak").isEmpty() || QStandardPaths::findExecutable("isql-fb").isEmpty())
    GTEST_SKIP() << "gbak or isql-fb is not installed";
  if (geteuid() != 0)
    GTEST_SKIP() << "the embedded engine needs write access to its lock folder (run as root)";
  QTemporaryDir dir;
  // The restore goes to a file of its own, so the rows read at the end cannot come from the
  // original database.
  const QString db = dir.filePath("t.fdb"), fbk = dir.filePath("t.fbk"), restored = dir.filePath("r.fdb");
  ASSERT_TRUE(isql(QString("create database '%1' default character set WIN1250 collation PXW_HUN;\n"
                            "create table T(I integer); insert into T values (7); commit;\n")
                        .arg(db))
                  .has_value());
  ASSERT_TRUE(QFileInfo::exists(db));

  TzefFirebirdGBak backup;
  backup.GbakFileName = "gbak";
  backup.Database = db;
  backup.BackupFileName = fbk;
  backup.User = "SYSDBA";
  backup.Password = "not-checked-by-embedded";
  int lastPercent = -1;
  backup.OnOperation = [&](TzefFirebirdGBak *, int, const QString &, int p) { lastPercent = p; };
  ASSERT_TRUE(backup.Execute()) << backup.ErrorText().toStdString();
  EXPECT_EQ(lastPercent, 100);
  EXPECT_GT(QFileInfo(fbk).size(), 0);

  // GbakFileName is not set here, unlike for the backup, so this run also covers the default tool
  // name.
  TzefFirebirdGBak restore;
  // opCreate, not opReplace: the repeated run at the end must fail because the file then exists.
  restore.Operation = TzefOperation::opCreate;
  restore.Database = restored;
  restore.BackupFileName = fbk;
  restore.User = "SYSDBA";
  restore.Password = "not-checked-by-embedded";
  restore.RestoreOptions.PageSize = TzefDBPageSize::ps16384;
  int lastState = -1;
  restore.OnOperation = [&](TzefFirebirdGBak *, int s, const QString &, int) { lastState = s; };
  ASSERT_TRUE(restore.Execute()) << restore.ErrorText().toStdString();
  EXPECT_EQ(lastState, 16);

  // A failed isql gives an empty string, on which the three checks below fail.
  const QString out = isql("select I from T;\nselect mon$page_size from mon$database;\n"
                           "select rdb$character_set_name from rdb$database;\n",
                           restored).value_or(QString());
  // The word boundaries keep a 7 inside a longer number from counting as the stored row.
  EXPECT_TRUE(out.contains(QRegularExpression("\\b7\\b"))) << out.toStdString();
  EXPECT_TRUE(out.contains("16384")) << out.toStdString();
  EXPECT_TRUE(out.contains("WIN1250")) << out.toStdString();

  // creating over an existing database is refused by the tool and reported as failure
  EXPECT_FALSE(restore.Execute());
  EXPECT_FALSE(restore.ErrorText().isEmpty());
}
