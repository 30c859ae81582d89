// Backup and restore of a database through the backup tool: row counts survive the round
// trip, an existing database is replaced only when confirmed, a stopped backup leaves no
// file under its name, a newer schema and unsafe archives are refused, and the wizard's
// own rules around the engine.
#include "shell/backuprestore.h"
#include "shell/demodatabase.h"
#include "shell/frm_backup.h"
#include "shell/programentry.h"
#include "support/fbtestdatabase.h"

#include "zef/common/zefzipfile.h"
#include "zef/database/zefdatabasemultiscript.h"
#include "zef/database/zeffirebirdcontroller.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <zip.h>

using orvena::test::FbTestDatabase;

namespace {

// The folder of the schema file serves as the program folder from which the demo database's
// sources are taken.
QString BrProgramDir() { return QFileInfo(FbTestDatabase::SchemaFile()).absolutePath(); }

// The last version in the packed schema script. Tests pass it to Restore as the newest schema the
// program knows; a backup with a higher version is refused.
QString BrScriptVersion()
{
  zef::TzefDatabaseMultiScript packed;
  packed.SetFileName(FbTestDatabase::SchemaFile());
  packed.SetActive(true);
  return packed.LastVersion();
}

// Opens the file by its bare name with no server or password, so it goes through the embedded
// engine that SetUpTestSuite prepares.
std::unique_ptr<zef::TzefFirebirdController> BrConnect(const QString &AFileName)
{
  auto c = std::make_unique<zef::TzefFirebirdController>();
  c->ConnectDatabase({QStringLiteral("CONNECT"), AFileName, QStringLiteral("USER"), QStringLiteral("SYSDBA")});
  return c;
}

// Reads host, port and login from the environment, with 3060 as the default port. Server and port
// must be set before ConnectDatabase uses them.
std::unique_ptr<zef::TzefFirebirdController> BrConnectServer(const QString &AFileName)
{
  auto c = std::make_unique<zef::TzefFirebirdController>();
  c->SetConnectionParam(QStringLiteral("Server"), qEnvironmentVariable("ORVENA_TEST_FB_HOST"));
  c->SetConnectionParam(QStringLiteral("Port"), qEnvironmentVariable("ORVENA_TEST_FB_PORT", QStringLiteral("3060")));
  c->ConnectDatabase({QStringLiteral("CONNECT"), AFileName, QStringLiteral("USER"), qEnvironmentVariable("ORVENA_TEST_FB_USER"),
                      QStringLiteral("PASSWORD"), qEnvironmentVariable("ORVENA_TEST_FB_PASSWORD")});
  return c;
}

// Every user table's row count and every generator's value: what a restore must keep.
std::map<QString, qint64> BrContents(std::unique_ptr<zef::TzefFirebirdController> c)
{
  // The keys carry a "table " or "generator " prefix, so a table and a generator of the same name
  // get separate entries.
  std::map<QString, qint64> r;
  QStringList tables, generators;
  {
    // Leaves out system tables by their flag and views by their stored definition, so only tables
    // with rows of their own are counted.
    auto ds = c->ExecSQLResult(QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS "
                                              "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$VIEW_BLR is null"));
    for (ds->First(); !ds->Eof(); ds->Next())
      tables << ds->Fields(0).Value().AsString();
    auto gs = c->ExecSQLResult(
      QStringLiteral("select trim(RDB$GENERATOR_NAME) from RDB$GENERATORS where coalesce(RDB$SYSTEM_FLAG, 0) = 0"));
    for (gs->First(); !gs->Eof(); gs->Next())
      generators << gs->Fields(0).Value().AsString();
  }
  // The names were collected first, and the block above has closed the catalogue's result sets
  // before the counting queries start. Quoting keeps each name exactly as the catalogue spells it.
  for (const QString &t : tables) {
    auto ds = c->ExecSQLResult(QStringLiteral("select count(*) from \"%1\"").arg(t));
    ds->First();
    r[QStringLiteral("table ") + t] = ds->Fields(0).Value().AsInt64();
  }
  for (const QString &g : generators) {
    // A step of 0 reads the generator without moving it, so taking the contents does not change
    // what is compared.
    auto ds = c->ExecSQLResult(QStringLiteral("select gen_id(\"%1\", 0) from RDB$DATABASE").arg(g));
    ds->First();
    r[QStringLiteral("generator ") + g] = ds->Fields(0).Value().AsInt64();
  }
  return r;
}

// The connection is passed by value and ends with the call, so the file is no longer held open
// when the test goes on to copy, hash or replace it.
std::map<QString, qint64> BrContents(const QString &AFileName) { return BrContents(BrConnect(AFileName)); }

// Compares whole files byte by byte, which is stricter than BrContents: it shows that a refused or
// stopped restore did not touch the file at all. A file that cannot be read gives an empty array.
QByteArray BrDigest(const QString &AFileName)
{
  QFile f(AFileName);
  if (!f.open(QIODevice::ReadOnly))
    return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The demo database, made once for the suite; each test works on copies.
class Backup_Restore : public ::testing::Test
{
protected:
  // Static, so Backup_Restore and the derived Backup_Wizard use the same demo file. Tests only
  // read or copy it.
  static inline QString SDemo;
  static inline std::map<QString, qint64> SDemoContents;

  QTemporaryDir Dir;

  // Made once for both suites; the folder goes when the process ends.
  static void SetUpTestSuite()
  {
    // The embedded engine must be prepared before the first connection, which CreateDatabase
    // makes.
    TProgramEntry::PrepareEmbeddedEngine();
    static QTemporaryDir demoDir;
    // Runs once for each of the two suites; the second finds the path set and keeps the existing
    // database.
    if (!SDemo.isEmpty())
      return;
    const QString path = demoDir.filePath(QStringLiteral("demo.fdb"));
    TDemoDatabase::CreateDatabase(path, TDemoDatabaseSources::InProgramFolder(BrProgramDir()));
    SDemoContents = BrContents(path);
    // Set last: if creating or reading the database throws, the path stays empty and the next
    // suite tries again.
    SDemo = path;
  }

  QString Path(const QString &AName) const { return Dir.filePath(AName); }

  // A working copy of the demo database.
  QString CopyOfDemo(const QString &AName)
  {
    const QString path = Path(AName);
    EXPECT_TRUE(QFile::copy(SDemo, path));
    // The copy takes over the permissions of its source, so the owner's read and write rights are
    // set explicitly; tests change these copies.
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return path;
  }

  // A target without a host is a local file, handled by the embedded engine.
  static TBackupRestore EngineFor(const QString &ADatabase)
  {
    TBackupRestore e;
    e.Target.DatabaseName = ADatabase;
    e.Target.User = QStringLiteral("SYSDBA");
    return e;
  }

  // Backs up the demo database with fixed comment data, so a test can compare the archive's
  // comment word for word. The folder "b" does not exist at first, so Backup has to create it.
  // Returns the path of the .zip or .fbk.
  QString BackupOfDemo(bool APack, const QString &APassword = QString(), const QString &AReminder = QString())
  {
    TBackupRestore e = EngineFor(SDemo);
    TBackupZipComment comment;
    comment.AppVersion = QStringLiteral("1.2.3");
    comment.BackupTime = QDateTime(QDate(2024, 1, 31), QTime(15, 45, 2));
    comment.UserName = QStringLiteral("admin");
    comment.DataOwner = QStringLiteral("Minta Kereskedelmi Kft.");
    comment.Password = APassword;
    comment.Reminder = AReminder;
    const QString file = Path(APack ? QStringLiteral("b/Orvena_test.zip") : QStringLiteral("b/Orvena_test.fbk"));
    EXPECT_TRUE(e.Backup(file, APack, comment)) << e.ErrorText().toStdString();
    return file;
  }
};

// The target file does not exist, so the restore goes through without confirmation (the last
// argument is false).
TEST_F(Backup_Restore, ABackupRestoredIntoANewFileKeepsEveryTableAndGenerator)
{
  const QString fbk = BackupOfDemo(false);
  ASSERT_TRUE(QFileInfo(fbk).isFile());
  EXPECT_FALSE(QFileInfo::exists(fbk + QStringLiteral(".part")));
  // Masking with the group and other bits must leave nothing; the owner's own bits are not
  // compared.
  const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
  EXPECT_EQ(QFileInfo(fbk).permissions() & others, QFile::Permissions()) << "the backup is the owner's alone";

  const QString target = Path(QStringLiteral("restored/new.fdb"));
  TBackupRestore e = EngineFor(target);
  ASSERT_FALSE(e.TargetExists());
  ASSERT_TRUE(e.Restore(fbk, QString(), BrScriptVersion(), false)) << e.ErrorText().toStdString();
  // Guards the comparison below: two nearly empty maps would be equal too and prove nothing.
  ASSERT_GT(SDemoContents.size(), 20u);
  EXPECT_EQ(BrContents(target), SDemoContents);
  EXPECT_EQ(QFileInfo(target).permissions() & others, QFile::Permissions());
  // Only the database itself stays in its folder: no work file of the restore.
  EXPECT_EQ(QDir(Path(QStringLiteral("restored"))).entryList(QDir::Files | QDir::Hidden), QStringList{"new.fdb"});
}

TEST_F(Backup_Restore, TheDatabaseTheProgramHasOpenIsBackedUpAndABadTargetFails)
{
  // This process holds the file through the embedded engine, as the running program does.
  const QString db = CopyOfDemo(QStringLiteral("open.fdb"));
  auto connection = BrConnect(db);
  TBackupRestore e = EngineFor(db);
  QStringList log;
  e.OnLog = [&log](const QString &ALine) { log << ALine; };
  ASSERT_TRUE(e.Backup(Path(QStringLiteral("open/o.fbk")), false, TBackupZipComment())) << e.ErrorText().toStdString();
  EXPECT_FALSE(log.isEmpty()) << "the verbose output reaches the log";
  // The program's connection is needed only during the backup; the restore goes to a different
  // file.
  connection.reset();
  const QString target = Path(QStringLiteral("open/restored.fdb"));
  TBackupRestore r = EngineFor(target);
  ASSERT_TRUE(r.Restore(Path(QStringLiteral("open/o.fbk")), QString(), BrScriptVersion(), false)) << r.ErrorText().toStdString();
  EXPECT_EQ(BrContents(target), SDemoContents);

  // A backup that cannot be written is a failure, with nothing left behind.
  QFile blocker(Path(QStringLiteral("blocked")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  TBackupRestore bad = EngineFor(db);
  EXPECT_FALSE(bad.Backup(Path(QStringLiteral("blocked/x.fbk")), false, TBackupZipComment()));
  EXPECT_FALSE(bad.ErrorText().isEmpty());
  TBackupRestore missing = EngineFor(Path(QStringLiteral("no-such.fdb")));
  EXPECT_FALSE(missing.Backup(Path(QStringLiteral("m/x.fbk")), false, TBackupZipComment()));
  EXPECT_FALSE(missing.ErrorText().isEmpty());
  // Holds whether the folder "m" was never made or was made and left empty, as a missing folder
  // lists no entries.
  EXPECT_EQ(QDir(Path(QStringLiteral("m"))).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(Backup_Restore, APackedBackupCarriesItsCommentAndOpensOnlyWithItsPassword)
{
  const QString zip = BackupOfDemo(true, QStringLiteral("titok"), QStringLiteral("a kutya neve"));
  EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("b/Orvena_test.fbk")))) << "the packed .fbk is removed";
  EXPECT_EQ(QFileInfo(zip).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

  const TBackupRestore::TZipInspection info = TBackupRestore::InspectZip(zip);
  ASSERT_TRUE(info.IsZip);
  EXPECT_EQ(info.BackupEntry, QStringLiteral("Orvena_test.fbk"));
  EXPECT_TRUE(info.AskPassword);
  EXPECT_FALSE(info.ForeignArchive);
  // The seconds of the backup time, 15:45:02, are not shown, and the reminder stands in the last
  // line in place of the plain "password protected" text.
  EXPECT_EQ(info.Comment, QStringLiteral("Orvena program firebird adatbázis mentés.\r\n\r\n"
                                         "Program verzió:  1.2.3\r\n"
                                         "Mentés időpontja:  2024.01.31 15:45\r\n"
                                         "Készítette:  admin\r\n"
                                         "Adattulajdonos:  Minta Kereskedelmi Kft.\r\n"
                                         "Jelszóval védett, emlékeztető:  a kutya neve"));

  // A wrong password restores nothing; the right one restores the whole database.
  const QString target = Path(QStringLiteral("fromzip.fdb"));
  TBackupRestore wrong = EngineFor(target);
  // The archive can be inspected without the password, but a wrong one must fail while unpacking,
  // before any database file is made.
  EXPECT_FALSE(wrong.Restore(zip, QStringLiteral("nem az"), BrScriptVersion(), false));
  EXPECT_TRUE(wrong.ErrorText().startsWith(QStringLiteral("Kicsomagolás sikertelen!"))) << wrong.ErrorText().toStdString();
  EXPECT_FALSE(QFileInfo::exists(target));

  // The unpacked backup goes with the run.
  const QString tmp = Path(QStringLiteral("tmp"));
  QDir().mkpath(tmp);
  const QByteArray oldTmp = qgetenv("TMPDIR");
  // Points the temporary folder to an empty one of the test, so that whatever the restore unpacks
  // there can be seen afterwards.
  qputenv("TMPDIR", QFile::encodeName(tmp));
  TBackupRestore right = EngineFor(target);
  // Blanks around the password are dropped: "  titok \t" opens the archive packed with "titok".
  const bool restored = right.Restore(zip, QStringLiteral("  titok \t"), BrScriptVersion(), false);
  // Done before the ASSERT, which would leave the test on failure with the changed folder still
  // set.
  qputenv("TMPDIR", oldTmp);
  ASSERT_TRUE(restored) << right.ErrorText().toStdString();
  EXPECT_EQ(BrContents(target), SDemoContents);
  EXPECT_EQ(QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// Reads the encryption method of the first entry with libzip itself, so the result does not depend
// on InspectZip alone.
TEST_F(Backup_Restore, APackedBackupWithoutPasswordIsNotEncryptedAndSaysNothingOfOne)
{
  const QString zip = BackupOfDemo(true);
  const TBackupRestore::TZipInspection info = TBackupRestore::InspectZip(zip);
  EXPECT_FALSE(info.Comment.contains(QStringLiteral("Jelszóval")));
  EXPECT_FALSE(info.AskPassword);
  int err = 0;
  zip_t *za = zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY, &err);
  ASSERT_NE(za, nullptr);
  zip_stat_t st;
  ASSERT_EQ(zip_stat_index(za, 0, 0, &st), 0);
  EXPECT_EQ(st.encryption_method, ZIP_EM_NONE);
  zip_discard(za);
}

TEST_F(Backup_Restore, AnExistingDatabaseIsReplacedOnlyWhenConfirmed)
{
  const QString fbk = BackupOfDemo(false);
  const QString target = CopyOfDemo(QStringLiteral("existing.fdb"));
  {
    // Makes the target differ from the backup, in row counts and in the firm's name, so a replaced
    // database can be told from an untouched one. The block closes the connection before the file
    // is hashed.
    auto c = BrConnect(target);
    c->ExecSQL(QStringLiteral("delete from LOGINLOGS"));
    c->ExecSQL(QStringLiteral("update CEGEK set CEGNEV = 'Megváltozott Kft.'"));
  }
  const QByteArray before = BrDigest(target);

  TBackupRestore refused = EngineFor(target);
  ASSERT_TRUE(refused.TargetExists());
  EXPECT_FALSE(refused.Restore(fbk, QString(), BrScriptVersion(), false));
  EXPECT_TRUE(refused.ErrorText().contains(QStringLiteral("megerősítés"))) << refused.ErrorText().toStdString();
  EXPECT_EQ(BrDigest(target), before) << "an unconfirmed restore leaves the database as it was";

  TBackupRestore confirmed = EngineFor(target);
  ASSERT_TRUE(confirmed.Restore(fbk, QString(), BrScriptVersion(), true)) << confirmed.ErrorText().toStdString();
  EXPECT_EQ(BrContents(target), SDemoContents);
  // BrContents only counts rows, and the changed name alters no count, so the name is checked by
  // itself.
  auto c = BrConnect(target);
  auto ds = c->ExecSQLResult(QStringLiteral("select CEGNEV from CEGEK"));
  ds->First();
  EXPECT_EQ(ds->Fields(0).Value().AsString(), QStringLiteral("Minta Kereskedelmi Kft."));
}

TEST_F(Backup_Restore, AStoppedBackupLeavesNoFileUnderItsNameAndAStoppedRestoreNoChange)
{
  for (const bool pack : {false, true}) {
    TBackupRestore e = EngineFor(SDemo);
    int polls = 0;
    // Asks to stop at the first poll. The count shows that the engine did poll, so the failure is
    // not from some other cause.
    e.StopRequested = [&polls] { return ++polls >= 1; };
    const QString file = Path(pack ? QStringLiteral("stop/s.zip") : QStringLiteral("stop/s.fbk"));
    EXPECT_FALSE(e.Backup(file, pack, TBackupZipComment()));
    EXPECT_TRUE(e.Stopped());
    EXPECT_GE(polls, 1);
    EXPECT_EQ(QDir(Path(QStringLiteral("stop"))).entryList(QDir::Files | QDir::Hidden), QStringList())
      << "neither the backup nor its work file stays";
  }

  // A stopped restore leaves the database as it was and no work database beside it.
  const QString fbk = BackupOfDemo(false);
  QDir().mkpath(Path(QStringLiteral("stopr")));
  const QString target = Path(QStringLiteral("stopr/t.fdb"));
  // The target exists and the restore below is confirmed, so only the stop request can keep the
  // database from being replaced.
  ASSERT_TRUE(QFile::copy(SDemo, target));
  const QByteArray before = BrDigest(target);
  TBackupRestore r = EngineFor(target);
  r.StopRequested = [] { return true; };
  EXPECT_FALSE(r.Restore(fbk, QString(), BrScriptVersion(), true));
  EXPECT_TRUE(r.Stopped());
  EXPECT_EQ(BrDigest(target), before);
  EXPECT_EQ(QDir(Path(QStringLiteral("stopr"))).entryList(QDir::Files | QDir::Hidden), QStringList{"t.fdb"});
}

TEST_F(Backup_Restore, ABackupOfANewerSchemaOrOfAnotherDatabaseIsRefusedAndLeavesNothing)
{
  const QString fbk = BackupOfDemo(false);
  const QString target = Path(QStringLiteral("newer/t.fdb"));
  TBackupRestore e = EngineFor(target);
  EXPECT_FALSE(e.Restore(fbk, QString(), QStringLiteral("0.0.1.0"), false));
  EXPECT_TRUE(e.ErrorText().contains(QStringLiteral("újabb"))) << e.ErrorText().toStdString();
  EXPECT_EQ(QDir(Path(QStringLiteral("newer"))).entryList(QDir::Files | QDir::Hidden), QStringList());

  // A database without the version table is no backup of this program.
  const QString foreign = Path(QStringLiteral("foreign.fdb"));
  {
    // The block ends the connection before the backup tool reads the file.
    zef::TzefFirebirdController c;
    c.CreateDatabase({QStringLiteral("DATABASE"), foreign, QStringLiteral("USER"), QStringLiteral("SYSDBA")});
    c.ExecSQL(QStringLiteral("create table T_OTHER (ID integer)"));
  }
  TBackupRestore backup = EngineFor(foreign);
  // Backup does not look at the schema, so this one succeeds; it is Restore that has to recognise
  // the missing version table.
  ASSERT_TRUE(backup.Backup(Path(QStringLiteral("foreign.fbk")), false, TBackupZipComment())) << backup.ErrorText().toStdString();
  TBackupRestore other = EngineFor(Path(QStringLiteral("other/o.fdb")));
  EXPECT_FALSE(other.Restore(Path(QStringLiteral("foreign.fbk")), QString(), BrScriptVersion(), false));
  EXPECT_TRUE(other.ErrorText().contains(QStringLiteral("nem Orvena"))) << other.ErrorText().toStdString();
  EXPECT_EQ(QDir(Path(QStringLiteral("other"))).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(Backup_Restore, ArchivesWithEntriesOutsideTheFolderAreRefused)
{
  const QString fbk = BackupOfDemo(false);
  QFile f(fbk);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The content is a real backup, so the refusal can only come from the entry's name.
  const QByteArray data = f.readAll();
  // Four ways out of the unpacking folder: a step up, an absolute path, a path that goes down one
  // folder and up two, and a drive letter.
  for (const char *name : {"../evil.fbk", "/tmp/evil.fbk", "a/../../evil.fbk", "C:/evil.fbk"}) {
    const QString zipName = Path(QStringLiteral("unsafe.zip"));
    QFile::remove(zipName);
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(zipName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    // The final 0 leaves the buffer with the QByteArray. libzip reads it only in zip_close, so
    // data must live until then.
    zip_file_add(za, name, zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0), ZIP_FL_ENC_UTF_8);
    ASSERT_EQ(zip_close(za), 0);

    const QString target = Path(QStringLiteral("unsafe/u.fdb"));
    TBackupRestore e = EngineFor(target);
    EXPECT_FALSE(e.Restore(zipName, QString(), BrScriptVersion(), false)) << name;
    EXPECT_TRUE(e.ErrorText().startsWith(QStringLiteral("Kicsomagolás sikertelen!"))) << e.ErrorText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(Dir.filePath(QStringLiteral("evil.fbk")))) << name;
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/evil.fbk"))) << name;
    EXPECT_FALSE(QFileInfo::exists(target)) << name;
  }
}

TEST_F(Backup_Restore, NoDatabaseMeansNothingIsRunOrWritten)
{
  TBackupRestore e = EngineFor(QString());
  EXPECT_FALSE(e.Backup(Path(QStringLiteral("n/x.fbk")), false, TBackupZipComment()));
  EXPECT_FALSE(e.Restore(Path(QStringLiteral("n/x.fbk")), QString(), QString(), true));
  // Checks the text left by the Restore call, the later of the two; the folder "n" must not even
  // have been created.
  EXPECT_EQ(e.ErrorText(), QStringLiteral("Nincs kiválasztott adatbázis!"));
  EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("n"))));
}

// A backup counts as done only when the file holds as many bytes as the tool said it wrote,
// or, where the tool said no size, when it is not empty; otherwise nothing is left under the
// backup's name.
// A stand-in tool plays the backup tool of a server target.
TEST_F(Backup_Restore, OnlyABackupOfTheSizeTheToolReportedIsKept)
{
  // One run of the tool: what it writes to the file, what it reports, and whether the backup must
  // be kept. With 1000 bytes reported, a file of 1000 is kept and one of 600 is dropped.
  struct TCase
  {
    const char *Name;
    const char *Writes; // shell command writing the backup file "$last"
    const char *Says;   // the tool's last line
    bool Kept;
  };
  const TCase cases[] = {
    {"complete", "head -c 1000 /dev/zero > \"$last\"", "gbak:closing file, committing, and finishing. 1000 bytes written",
     true},
    {"empty file", ": > \"$last\"", "gbak:closing file, committing, and finishing. 1000 bytes written", false},
    {"short file", "head -c 600 /dev/zero > \"$last\"", "gbak:closing file, committing, and finishing. 1000 bytes written",
     false},
    {"no size reported", "head -c 1000 /dev/zero > \"$last\"", "gbak:writing data for table T", true},
    {"no size reported, empty file", ": > \"$last\"", "gbak:writing data for table T", false},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString folder = Path(QString::fromLatin1(c.Name));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString tool = QDir(folder).filePath(QStringLiteral("tool.sh"));
    QFile f(tool);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The loop leaves the last argument in $last, the file to write. The script exits with 0 in
    // each case, so the exit code alone cannot tell a good backup from a short one.
    f.write(QStringLiteral("#!/bin/sh\nfor a; do last=$a; done\n%1\necho 'gbak:readied database for backup'\necho '%2'\n"
                           "exit 0\n")
              .arg(QString::fromLatin1(c.Writes), QString::fromLatin1(c.Says))
              .toUtf8());
    // Closing writes out the script and gives up the write handle; Linux refuses to run a file
    // that is still open for writing.
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    TBackupRestore e;
    // The host makes this a server target, and tool.sh runs in place of the real backup tool, so
    // no server is needed.
    e.Target.Host = QStringLiteral("127.0.0.1");
    e.Target.DatabaseName = QStringLiteral("/srv/o.fdb");
    e.Target.User = QStringLiteral("SYSDBA");
    e.GbakFileName = tool;
    const QString fbk = QDir(folder).filePath(QStringLiteral("out/x.fbk"));
    EXPECT_EQ(e.Backup(fbk, false, TBackupZipComment()), c.Kept) << e.ErrorText().toStdString();
    // There must be an error text exactly when the backup is not kept.
    EXPECT_EQ(e.ErrorText().isEmpty(), c.Kept) << e.ErrorText().toStdString();
    EXPECT_EQ(QDir(QDir(folder).filePath(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden),
              c.Kept ? QStringList{"x.fbk"} : QStringList());
  }
}

TEST_F(Backup_Restore, ThroughTheServerTheCheckedBackupReplacesTheDatabase)
{
  // Without a configured server the test is skipped, unless the environment requires one; then it
  // fails, so a missing server cannot go unnoticed.
  if (!FbTestDatabase::ServerConfigured()) {
    if (FbTestDatabase::ServerRequired())
      FAIL() << "no test server";
    GTEST_SKIP() << "no test server";
  }
  const QString fbk = BackupOfDemo(false);
  TBackupTarget server;
  server.Host = qEnvironmentVariable("ORVENA_TEST_FB_HOST");
  server.Port = qEnvironmentVariable("ORVENA_TEST_FB_PORT", QStringLiteral("3060")).toInt();
  server.User = qEnvironmentVariable("ORVENA_TEST_FB_USER");
  server.Password = qEnvironmentVariable("ORVENA_TEST_FB_PASSWORD");
  // The path lies in the test's own folder, and the end of the test lists that folder, so the
  // server must see the same file system as the test.
  server.DatabaseName = Path(QStringLiteral("srv/s.fdb"));
  QDir().mkpath(Path(QStringLiteral("srv")));

  TBackupRestore e;
  e.Target = server;
  EXPECT_TRUE(e.TargetExists()) << "a server's files are out of sight: always confirmed";
  // Nothing is at the path yet, but a server target counts as existing, so even this first restore
  // needs the confirmation.
  EXPECT_FALSE(e.Restore(fbk, QString(), BrScriptVersion(), false));
  ASSERT_TRUE(e.Restore(fbk, QString(), BrScriptVersion(), true)) << e.ErrorText().toStdString();
  EXPECT_EQ(BrContents(BrConnectServer(server.DatabaseName)), SDemoContents);

  // Its own backup through the server, restored again over it; no work database stays.
  BrConnectServer(server.DatabaseName)->ExecSQL(QStringLiteral("delete from LOGINLOGS"));
  TBackupRestore backup;
  backup.Target = server;
  ASSERT_TRUE(backup.Backup(Path(QStringLiteral("srv.fbk")), false, TBackupZipComment())) << backup.ErrorText().toStdString();
  TBackupRestore again;
  again.Target = server;
  ASSERT_TRUE(again.Restore(fbk, QString(), BrScriptVersion(), true)) << again.ErrorText().toStdString();
  EXPECT_EQ(BrContents(BrConnectServer(server.DatabaseName)), SDemoContents);
  EXPECT_EQ(QDir(Path(QStringLiteral("srv"))).entryList(QDir::Files | QDir::Hidden), QStringList{"s.fdb"});
}

// Checks the static naming and text rules alone, with no database. The default name carries date
// and time to the second, 20240131_154502, and a folder given with a trailing slash does not get a
// second one.
TEST(Backup_Rules, NamesPasswordsAndExtensions)
{
  EXPECT_EQ(TBackupRestore::DefaultBackupFileName(QStringLiteral("/b"), QDateTime(QDate(2024, 1, 31), QTime(15, 45, 2)), false),
            QStringLiteral("/b/Orvena_20240131_154502.fbk"));
  EXPECT_EQ(TBackupRestore::DefaultBackupFileName(QStringLiteral("/b/"), QDateTime(QDate(2024, 1, 31), QTime(15, 45, 2)), true),
            QStringLiteral("/b/Orvena_20240131_154502.zip"));
  // Only the ends are trimmed; the blank inside "ti tok" stays.
  EXPECT_EQ(TBackupRestore::TrimPassword(QStringLiteral(" \t ti tok\r\n")), QStringLiteral("ti tok"));
  // The extension is looked for in the file name only: the dot in the folder "a.b" is left alone,
  // and a name without one gets it added.
  EXPECT_EQ(TBackupRestore::ChangeExtension(QStringLiteral("/a.b/c.ZIP"), QStringLiteral(".fbk")), QStringLiteral("/a.b/c.fbk"));
  EXPECT_EQ(TBackupRestore::ChangeExtension(QStringLiteral("/a.b/c"), QStringLiteral(".zip")), QStringLiteral("/a.b/c.zip"));
  EXPECT_TRUE(TBackupRestore::HasExtension(QStringLiteral("x.ZiP"), QStringLiteral(".zip")));

  TBackupZipComment plain;
  plain.Password = QStringLiteral("x");
  EXPECT_TRUE(TBackupRestore::ZipComment(plain).endsWith(QStringLiteral("\r\nJelszóval védett!")));

  TBackupTarget server;
  server.Host = QStringLiteral("srv");
  server.Port = 3060;
  EXPECT_EQ(server.FullName(QStringLiteral("/db/o.fdb")), QStringLiteral("srv/3060:/db/o.fdb"));
  // Port 0 means none is given, so the name has just host and path; without a host only the path
  // is left.
  server.Port = 0;
  EXPECT_EQ(server.FullName(QStringLiteral("/db/o.fdb")), QStringLiteral("srv:/db/o.fdb"));
  EXPECT_EQ(TBackupTarget().FullName(QStringLiteral("/db/o.fdb")), QStringLiteral("/db/o.fdb"));
}

// ---- the wizard -----------------------------------------------------------------------------

// The wizard against a database file of the test, with its program hooks replaced.
class Backup_Wizard : public Backup_Restore
{
protected:
  Tfrm_BACKUP::THost Saved;
  QString Database, BackupDir;
  bool Connected = true, ConfirmAnswer = true;
  // Count the calls of the hooks, so a test can tell whether the wizard dropped the connection,
  // restored it or saved its settings.
  int OtherUsers = 0, Disconnects = 0, Reconnects = 0, Saves = 0;
  QStringList Messages, Questions;

  void SetUp() override
  {
    // The hooks are shared by the process and the new ones capture this fixture, so TearDown puts
    // the old ones back.
    Saved = Tfrm_BACKUP::Host();
    Database = CopyOfDemo(QStringLiteral("current.fdb"));
    BackupDir = Path(QStringLiteral("backups/"));
    Tfrm_BACKUP::THost &h = Tfrm_BACKUP::Host();
    h.Target = [this] {
      TBackupTarget t;
      t.DatabaseName = Database;
      t.User = QStringLiteral("SYSDBA");
      return t;
    };
    h.Connected = [this] { return Connected; };
    h.ConnectedUsers = [this](QString &ANames) {
      // The names are filled in as well as the count, since the wizard shows them in its message.
      ANames = OtherUsers ? QStringLiteral("Felhasználó (1): GEP2 (anna) > anna\r\n") : QString();
      return OtherUsers;
    };
    h.CloseModules = [] {};
    h.Disconnect = [this] { ++Disconnects; };
    h.Reconnect = [this] { ++Reconnects; };
    h.ScriptVersion = [] { return BrScriptVersion(); };
    h.GbakFileName = [] { return QStringLiteral("gbak"); };
    h.CommentBase = [] {
      TBackupZipComment c;
      c.AppVersion = QStringLiteral("9.9");
      c.UserName = QStringLiteral("admin");
      return c;
    };
    h.Confirm = [this](const QString &AText) {
      Questions << AText;
      return ConfirmAnswer;
    };
    h.ShowMessage = [this](const QString &AText) { Messages << AText; };
    // Returns a reference, so the wizard can change the default folder and the test sees the new
    // value in BackupDir.
    h.BackupDir = [this]() -> QString & { return BackupDir; };
    h.SaveSettings = [this] { ++Saves; };
    h.ChooseFile = [](bool, QString &) { return false; };
  }
  void TearDown() override { Tfrm_BACKUP::Host() = Saved; }

  std::unique_ptr<Tfrm_BACKUP> Wizard(Tfrm_BACKUP::TMode AMode)
  {
    // With AutoStart off, the tests call RunOperation themselves and get its result directly.
    auto w = std::make_unique<Tfrm_BACKUP>();
    w->AutoStart = false;
    w->FixMode(AMode);
    return w;
  }
};

TEST_F(Backup_Wizard, AFixedRestoreStartsOnTheFilePageAndRefusesAZipWithoutBackup)
{
  auto w = Wizard(Tfrm_BACKUP::TMode::moRestore);
  EXPECT_EQ(w->PageIndex(), Tfrm_BACKUP::wcp_BACKUPFILE);
  EXPECT_FALSE(w->rb_DatabaseSave->isEnabled());
  EXPECT_FALSE(w->rb_DatabaseLoad->isEnabled());
  EXPECT_FALSE(w->IsBackup());

  const QString zipName = Path(QStringLiteral("nofbk.zip"));
  QFile plain(Path(QStringLiteral("readme.txt")));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.write("x");
  plain.close();
  // A valid archive that holds only a text file, so the refusal is about the missing backup and
  // not about a damaged file.
  zef::TzefZipFile::PackFile(zipName, plain.fileName(), QStringLiteral("readme.txt"), QString(), QString());

  w->be_BACKUPFILENAME->setText(zipName);
  w->FileNameChanged();
  // The wizard is never shown, so isVisible would be false for every panel; isVisibleTo tells
  // whether the panel would appear with its window.
  EXPECT_TRUE(w->pnl_ZipComment->isVisibleTo(w.get()));
  EXPECT_TRUE(w->pnl_Password->isVisibleTo(w.get())) << "an archive without comment may have a password";
  EXPECT_FALSE(w->SetPageIndex(Tfrm_BACKUP::wcp_PROGRESS));
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages.first().startsWith(QStringLiteral("A kiválasztott tömörített fájl nem tartalmaz firebird")));
}

TEST_F(Backup_Wizard, ARestoreAnsweredNoOrBlockedByOtherUsersChangesNothing)
{
  const QString fbk = BackupOfDemo(false);
  const QByteArray before = BrDigest(Database);
  // The first round has another user connected, which gives a message with that user's name; the
  // second has none, and the No answer alone stops the restore.
  for (const bool otherUsers : {true, false}) {
    OtherUsers = otherUsers ? 1 : 0;
    ConfirmAnswer = false;
    Messages.clear();
    auto w = Wizard(Tfrm_BACKUP::TMode::moRestore);
    w->be_BACKUPFILENAME->setText(fbk);
    ASSERT_TRUE(w->SetPageIndex(Tfrm_BACKUP::wcp_PROGRESS));
    EXPECT_FALSE(w->RunOperation());
    EXPECT_FALSE(w->SetPageIndex(Tfrm_BACKUP::wcp_FINISH)) << "the finish page needs a success";
    // Disconnects is not reset between the rounds, so 0 covers both of them.
    EXPECT_EQ(Disconnects, 0) << "the connection stays open";
    EXPECT_EQ(BrDigest(Database), before);
    if (otherUsers) {
      ASSERT_EQ(Messages.size(), 1);
      EXPECT_TRUE(Messages.first().contains(QStringLiteral("GEP2 (anna) > anna")));
    }
  }
}

TEST_F(Backup_Wizard, AConfirmedRestoreReplacesTheDatabaseAndReconnects)
{
  const QString fbk = BackupOfDemo(false);
  // Makes the database differ from the backup. The temporary connection ends with the statement,
  // before the restore needs the file.
  BrConnect(Database)->ExecSQL(QStringLiteral("delete from LOGINLOGS"));
  auto w = Wizard(Tfrm_BACKUP::TMode::moRestore);
  w->be_BACKUPFILENAME->setText(fbk);
  ASSERT_TRUE(w->SetPageIndex(Tfrm_BACKUP::wcp_PROGRESS));
  ASSERT_TRUE(w->RunOperation()) << w->ErrorText().toStdString();
  EXPECT_TRUE(w->SetPageIndex(Tfrm_BACKUP::wcp_FINISH));
  EXPECT_EQ(w->Mode(), Tfrm_BACKUP::TMode::moRestore);
  EXPECT_TRUE(w->Finished());
  // One question, one disconnect and one reconnect: the user is not asked twice, and the
  // connection is opened again after the database is replaced.
  EXPECT_EQ(Questions.size(), 1);
  EXPECT_EQ(Disconnects, 1);
  EXPECT_EQ(Reconnects, 1);
  EXPECT_EQ(BrContents(Database), SDemoContents);
}

TEST_F(Backup_Wizard, APackedBackupTakesThePasswordWithoutBlanksAndMovesTheDefaultFolder)
{
  auto w = Wizard(Tfrm_BACKUP::TMode::moBackup);
  EXPECT_TRUE(w->be_BACKUPFILENAME->text().startsWith(BackupDir + QStringLiteral("Orvena_")));
  EXPECT_TRUE(w->be_BACKUPFILENAME->text().endsWith(QStringLiteral(".fbk")));
  w->cb_FileToZip->setChecked(true);
  EXPECT_TRUE(w->be_BACKUPFILENAME->text().endsWith(QStringLiteral(".zip")));
  EXPECT_TRUE(w->pnl_Password->isVisibleTo(w.get()));
  // Sent as key presses, so the field's own filter works on each character. It drops the inner
  // blank as well as the no-break space, unlike TrimPassword, which clears only the ends.
  QTest::keyClicks(w->ed_Password, QStringLiteral("ti tok") + QChar(0x00A0));
  EXPECT_EQ(w->ed_Password->text(), QStringLiteral("titok"));
  w->ed_PswdReminder->setText(QStringLiteral("súgás"));

  const QString file = Path(QStringLiteral("elsewhere/mine.zip"));
  w->be_BACKUPFILENAME->setText(file);
  ASSERT_TRUE(w->SetPageIndex(Tfrm_BACKUP::wcp_PROGRESS));
  ASSERT_TRUE(w->RunOperation()) << w->ErrorText().toStdString();
  EXPECT_EQ(w->Mode(), Tfrm_BACKUP::TMode::moBackup);
  const TBackupRestore::TZipInspection info = TBackupRestore::InspectZip(file);
  EXPECT_TRUE(info.Comment.endsWith(QStringLiteral("Jelszóval védett, emlékeztető:  súgás")));
  // The packed entry takes the archive's base name: mine.zip holds mine.fbk.
  EXPECT_EQ(info.BackupEntry, QStringLiteral("mine.fbk"));
  QTemporaryDir out;
  EXPECT_NO_THROW(zef::TzefZipFile::ExtractToDirectory(file, out.path(), QStringLiteral("titok")));
  // The password with the blank must not open the archive, which proves that the filtered text was
  // the one used.
  EXPECT_THROW(zef::TzefZipFile::ExtractToDirectory(file, out.filePath(QStringLiteral("x")), QStringLiteral("ti tok")),
               zef::Exception);

  // The folder and the save count are checked once the wizard is gone. The default folder has
  // moved to that of the chosen file, with its trailing slash, and the settings were saved once.
  w.reset();
  EXPECT_EQ(BackupDir, Path(QStringLiteral("elsewhere/")));
  EXPECT_EQ(Saves, 1);
}

} // namespace
