// The schema upgrade on real embedded Firebird databases: a brand-new file reaches the
// newest version of the repository, failures roll back and resume, and the guards hold
// against a second attachment.
#include "firebirdschematarget.h"
#include "support/fbtestdatabase.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabaseupdate.h"
#include "zef/database/zefschemascriptpacker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace zef;
using orvena::test::FirebirdSchemaTarget;

namespace {

// Repeats the upgrade tests on a database file created for each test in a temporary folder, so
// that real transactions, locks and system tables decide the outcome. SetUp creates the file and
// points the updater at the repository's packed scripts; a test may pack its own folders instead.
// After run(), the tests read the result back through plain queries. The members are declared in
// the order they depend on each other: the updater is destroyed before the target it points to,
// and the folder goes last, after the database in it is closed.
class Firebird_SchemaUpgrade : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(dir.isValid());
    db = std::make_unique<FirebirdSchemaTarget>(dir.filePath("orvena.fdb"));
    // A machine without a working embedded engine skips these tests instead of failing them. The
    // skip leaves SetUp at once, so the updater is not connected.
    try {
      db->Create();
    } catch (const Exception &e) {
      GTEST_SKIP() << "embedded Firebird is not usable here: " << e.Message().toStdString();
    }
    update.SetDatabaseController(db.get());
    update.MultiScript().SetFileName(orvena::test::FbTestDatabase::SchemaFile());
  }
  TzefUpdateResult run() { return update.Execute(dbVersion, scriptVersion, true); }
  // Reads one value and ends the transaction the read took place in. An open one would still be
  // there when the next run() starts, and later reads could go on seeing the older state.
  QString value(const QString &sql)
  {
    const QString v = db->SelectValue(sql, {}, {}).AsString();
    db->CommitTransaction(true);
    return v;
  }
  // Creates the missing folders first, because QFile does not. Truncating lets a test write the
  // same script again with new content.
  void write(const QString &name, const QByteArray &text)
  {
    const QString path = dir.filePath(name);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  }

  QTemporaryDir dir;
  std::unique_ptr<FirebirdSchemaTarget> db;
  TzefDatabaseUpdate update;
  QString dbVersion, scriptVersion;
};

} // namespace

TEST_F(Firebird_SchemaUpgrade, BrandNewDatabaseReachesTheNewestVersionInOneRun)
{
  EXPECT_EQ(value("select RDB$CHARACTER_SET_NAME from RDB$DATABASE"), QStringLiteral("WIN1250"));
  ASSERT_EQ(run(), TzefUpdateResult::urUpdated) << update.ErrorMsg().toStdString() << "\n"
                                                << update.ErrorCommand().toStdString();
  EXPECT_TRUE(dbVersion.isEmpty());
  EXPECT_EQ(value("select DBVERSION from ORVENA"), scriptVersion);
  EXPECT_EQ(value("select \"UPDATING\" from ORVENA"), QStringLiteral("0"));
  // The text form of a GUID with braces: 32 hex digits, 4 hyphens and 2 braces make 38 characters.
  EXPECT_EQ(value("select char_length(DB_GUID) from ORVENA"), QStringLiteral("38"));
  EXPECT_FALSE(value("select VERSIONTIME from ORVENA").isEmpty());
  EXPECT_EQ(value("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME in "
                  "('ORVENA', 'ORVENA_EVENTS', 'ORVENA_TABLEMETAINFO')"),
            QStringLiteral("3"));
  EXPECT_EQ(value("select count(*) from RDB$GENERATORS where RDB$GENERATOR_NAME = 'GEN_ORVENAEVENT_ID'"), QStringLiteral("1"));
  EXPECT_EQ(value("select count(*) from RDB$EXCEPTIONS where RDB$EXCEPTION_NAME = 'EXP_ORVENA_EXCEPTION'"), QStringLiteral("1"));

  // The event table takes what the change events write.
  db->ExecSQL(QStringLiteral("insert into ORVENA_EVENTS (ORVENAEVENT_ID, SENDER_ID, EVENTNAME) "
                             "values (gen_id(GEN_ORVENAEVENT_ID, 1), :SENDERID, :EVENTNAME)"),
              {"SENDERID", "EVENTNAME"},
              {Variant("{8F2B6C1E-3D4A-4B5C-9E7F-0A1B2C3D4E5F}"), Variant("SZAMLAK")});
  db->CommitTransaction(true);
  EXPECT_EQ(value("select first 1 EVENTNAME from ORVENA_EVENTS order by ORVENAEVENT_ID desc"), QStringLiteral("SZAMLAK"));
  // The version table keeps its one row.
  EXPECT_THROW(db->ExecSQL(QStringLiteral("insert into ORVENA (DBVERSION) values ('9.9')"), {}, {}), EZEFException);
  // Ends the transaction of the refused insert, so the run below starts without it.
  db->RollbackTransaction(true);

  EXPECT_EQ(run(), TzefUpdateResult::urOK);
}

TEST_F(Firebird_SchemaUpgrade, AFailedFileRollsBackAndTheNextRunResumesAfterTheLastGoodOne)
{
  write("schema/1.0/010_framework.sql",
        "create table ORVENA (DBVERSION varchar(15), \"UPDATING\" smallint default 0 not null, VERSIONTIME timestamp);\n");
  // The first statement is valid and the second names an unknown type. Firebird keeps table
  // definitions under transaction control, so PARTNEREK must disappear together with the failed
  // statement.
  write("schema/1.0/020_registers.sql",
        "create table PARTNEREK (PARTNER_ID integer not null primary key);\n"
        "create table BROKEN (X no_such_type);\n");
  write("schema/1.1/010_registers.sql", "create table ORSZAGOK (ORSZAG_ID integer);\n");
  const QString file = dir.filePath("upd.dat");
  TzefSchemaScriptPacker::Pack(dir.filePath("schema"), dir.filePath("seed"), file);
  update.MultiScript().SetFileName(file);

  EXPECT_EQ(run(), TzefUpdateResult::urErrorUpdating);
  EXPECT_EQ(update.ErrorVersion(), QStringLiteral("1.0.0.0"));
  EXPECT_EQ(update.ErrorCommand(), QStringLiteral("create table BROKEN (X no_such_type)"));
  EXPECT_FALSE(update.ErrorMsg().isEmpty());
  // Only the first of the two files of 1.0 was completed, hence step 1 below 1.0.0.0.
  EXPECT_EQ(value("select DBVERSION from ORVENA"), QStringLiteral("0.0.0.1"));
  EXPECT_EQ(value("select \"UPDATING\" from ORVENA"), QStringLiteral("0"));
  EXPECT_EQ(value("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'PARTNEREK'"), QStringLiteral("0"));

  write("schema/1.0/020_registers.sql", "create table PARTNEREK (PARTNER_ID integer not null primary key);\n");
  TzefSchemaScriptPacker::Pack(dir.filePath("schema"), dir.filePath("seed"), file);
  // The file was packed again under the same name. Closing it makes the next run open the new
  // content instead of going on with what it had already opened.
  update.MultiScript().CloseMultiScript();
  ASSERT_EQ(run(), TzefUpdateResult::urUpdated) << update.ErrorMsg().toStdString();
  EXPECT_EQ(dbVersion, QStringLiteral("0.0.0.1"));
  EXPECT_EQ(value("select DBVERSION from ORVENA"), QStringLiteral("1.1.0.0"));
  EXPECT_EQ(value("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME in ('PARTNEREK', 'ORSZAGOK')"),
            QStringLiteral("2"));
}

TEST_F(Firebird_SchemaUpgrade, OtherAttachmentsKeepTheUpgradeOut)
{
  // Bring the database to an older version of the same table layout first.
  ASSERT_EQ(run(), TzefUpdateResult::urUpdated) << update.ErrorMsg().toStdString();
  // Only the recorded number goes back; the tables stay as they are. The scripts must not really
  // run again over them, and they do not, since each later run in this test is refused.
  db->ExecSQL(QStringLiteral("update ORVENA set DBVERSION = '0.9'"), {}, {});
  db->CommitTransaction(true);

  FirebirdSchemaTarget other(dir.filePath("orvena.fdb"));
  other.Attach();
  // The second attachment is idle and holds no lock; being connected is enough to refuse the
  // upgrade.
  EXPECT_EQ(run(), TzefUpdateResult::urErrorUpdating_InUse);
  EXPECT_EQ(value("select \"UPDATING\" from ORVENA"), QStringLiteral("0"));

  // A transaction of the other attachment holds the version row: the probe gives up
  // after the lock time-out.
  db->lockTimeoutSeconds = 1;
  // Sets the column to its own value: no data changes, but the uncommitted update locks the row.
  // The other attachment is still connected, so getting urLockWait shows that the lock is tested
  // before the connected users are counted.
  other.ExecSQL(QStringLiteral("update ORVENA set DBVERSION = DBVERSION"), {}, {});
  EXPECT_EQ(run(), TzefUpdateResult::urLockWait);
  EXPECT_FALSE(update.ErrorMsg().isEmpty());
  other.RollbackTransaction(true);

  // Another workstation's upgrade in progress turns this one away.
  other.ExecSQL(QStringLiteral("update ORVENA set \"UPDATING\" = 1"), {}, {});
  other.CommitTransaction(true);
  // The flag, too, is looked at before the connected users, as the other attachment is still open
  // here.
  EXPECT_EQ(run(), TzefUpdateResult::urUpdating);
  other.Detach();
}
