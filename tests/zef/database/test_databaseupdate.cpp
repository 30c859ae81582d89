// The schema upgrade: which scripts run, the guards around a run, failures and resuming.
#include "fakeschematarget.h"
#include "support/fbtestdatabase.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabaseupdate.h"
#include "zef/database/zefschemascriptpacker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zef;
using orvena::test::FakeSchemaTarget;

namespace {

// Runs the schema upgrade against an in-memory target and compares what was committed with what
// each starting version should lead to. The fixture connects one updater to a fake target and to a
// script file in a temporary folder. A test first appends versioned scripts and seeds the version
// table, then calls run(), and finally reads the result code, the error fields and the committed
// state. Tests that loop over cases hand the same updater a fresh target each time, so its
// handlers and script file carry over from case to case.
class DatabaseUpdateTest : public ::testing::Test
{
protected:
  DatabaseUpdateTest()
  {
    update.SetDatabaseController(&db);
    update.MultiScript().SetFileName(dir.filePath("orvena_sqlupd.dat"));
    update.OnConfirmUpdate = [this](const QString &q) {
      question = q;
      return answer;
    };
  }
  // Versions 1.0, 1.1 and 1.2, each script one statement naming its version.
  void standardFile()
  {
    for (const char *v : {"1.0", "1.1", "1.2"})
      addScript(v, QStringLiteral("insert into LOG values ('%1');").arg(QString::fromLatin1(v)));
  }
  // Appends one version to the file the updater reads. It goes through a separate, short-lived
  // writer object, so the updater's own reader is not involved. Calls add up: standardFile() makes
  // three of them and gets a file with three versions.
  void addScript(const char *version, const QString &script)
  {
    TzefDatabaseMultiScript file;
    file.SetFileName(update.MultiScript().FileName());
    file.AddScriptBytes(script.toLatin1(), QString::fromLatin1(version));
  }
  TzefUpdateResult run(bool suppress = true)
  {
    // Execute fills dbVersion and scriptVersion as well as returning the result code. With
    // suppress true the confirmation question is skipped, which is why most tests never set
    // answer.
    return update.Execute(dbVersion, scriptVersion, suppress);
  }
  // Looks at the member db alone. Tests that switch the updater to another target have to read
  // that target's committed state instead.
  QStringList ran() const { return db.committed.statements; }

  QTemporaryDir dir;
  FakeSchemaTarget db;
  TzefDatabaseUpdate update;
  QString dbVersion, scriptVersion, question;
  bool answer = true;
};

// The expected text has no closing semicolon, because the runner splits a script at its
// terminators and passes on the bare statement.
QString logOf(const char *v) { return QStringLiteral("insert into LOG values ('%1')").arg(QString::fromLatin1(v)); }

} // namespace

TEST_F(DatabaseUpdateTest, RunsTheScriptsAboveTheDatabaseVersion)
{
  struct Case { Variant start; QStringList expected; };
  const QList<Case> cases = {
      {Variant("1.1"), {logOf("1.2")}},
      {Variant("1.1.0.0"), {logOf("1.2")}},
      {Variant("0.9"), {logOf("1.0"), logOf("1.1"), logOf("1.2")}},
      {Variant("1.1.5"), {logOf("1.2")}}, // not in the file: never re-runs 1.0 and 1.1
      {Variant(""), {logOf("1.0"), logOf("1.1"), logOf("1.2")}},
      {Variant::Null(), {logOf("1.0"), logOf("1.1"), logOf("1.2")}},
  };
  standardFile();
  for (const Case &c : cases) {
    FakeSchemaTarget fresh;
    fresh.SeedVersionTable(c.start);
    update.SetDatabaseController(&fresh);
    int before = 0, after = 0;
    // Both handlers capture locals of this loop turn by reference, so they must be replaced on
    // each turn before run() is called.
    update.OnBeforeUpdate = [&](TzefDatabaseUpdate *) {
      ++before;
      EXPECT_EQ(fresh.committed.updating, 1); // others are turned away meanwhile
    };
    update.OnAfterUpdate = [&](TzefDatabaseUpdate *) { ++after; };
    const QString label = c.start.AsString();
    EXPECT_EQ(run(), TzefUpdateResult::urUpdated) << label.toStdString() << update.ErrorMsg().toStdString();
    EXPECT_EQ(fresh.committed.statements, c.expected) << label.toStdString();
    EXPECT_EQ(fresh.committed.version.AsString(), QStringLiteral("1.2")) << label.toStdString();
    EXPECT_EQ(fresh.committed.updating, 0);
    EXPECT_EQ(dbVersion, label);
    EXPECT_EQ(scriptVersion, QStringLiteral("1.2"));
    EXPECT_EQ(update.FormVersion(), label);
    EXPECT_EQ(update.ToVersion(), QStringLiteral("1.2"));
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(fresh.waitDefined);
    EXPECT_FALSE(fresh.inTransaction);
  }
}

TEST_F(DatabaseUpdateTest, ResumesInsideAScriptAfterItsMarker)
{
  addScript("1.0", QStringLiteral("insert into LOG values ('1.0');"));
  addScript("1.1", QStringLiteral("insert into LOG values ('1.1');"));
  addScript("1.2", QStringLiteral("insert into LOG values ('a');\ncommit;\nset internalversion '1.1.0.2';\n"
                                  "insert into LOG values ('b');\ncommit;\nset internalversion '1.1.0.3';\n"
                                  "insert into LOG values ('c');"));
  db.SeedVersionTable(Variant("1.1.0.3"));
  EXPECT_EQ(run(), TzefUpdateResult::urUpdated) << update.ErrorMsg().toStdString();
  EXPECT_EQ(ran(), QStringList{"insert into LOG values ('c')"});
  EXPECT_EQ(db.committed.version.AsString(), QStringLiteral("1.2"));

  // A step marker the script does not hold: nothing of it runs and the version stays.
  FakeSchemaTarget other;
  other.SeedVersionTable(Variant("1.1.0.7"));
  update.SetDatabaseController(&other);
  EXPECT_EQ(run(), TzefUpdateResult::urErrorUpdating);
  EXPECT_EQ(update.ErrorMsg(), QStringLiteral("A(z) 1.1.0.7 lépés jelölője nem található a(z) 1.2 verzió scriptjében!"));
  EXPECT_EQ(other.committed.version.AsString(), QStringLiteral("1.1.0.7"));
  EXPECT_TRUE(other.committed.statements.isEmpty());
  EXPECT_EQ(other.committed.updating, 0);
}

TEST_F(DatabaseUpdateTest, GuardsDecideBeforeAnythingRuns)
{
  standardFile();
  struct Case
  {
    const char *name;
    std::function<void(FakeSchemaTarget &, bool &answer, bool &suppress)> setup;
    TzefUpdateResult expected;
  };
  const QList<Case> cases = {
      {"equal", [](FakeSchemaTarget &d, bool &, bool &) { d.SeedVersionTable(Variant("1.2.0.0")); }, TzefUpdateResult::urOK},
      {"newer", [](FakeSchemaTarget &d, bool &, bool &) { d.SeedVersionTable(Variant("1.3")); }, TzefUpdateResult::urDBUpper},
      {"flag", [](FakeSchemaTarget &d, bool &, bool &) { d.SeedVersionTable(Variant("1.0"), 1); }, TzefUpdateResult::urUpdating},
      {"lock", [](FakeSchemaTarget &d, bool &, bool &) { d.SeedVersionTable(Variant("1.0")); d.lockConflict = true; },
       TzefUpdateResult::urLockWait},
      {"in use", [](FakeSchemaTarget &d, bool &, bool &) { d.SeedVersionTable(Variant("1.0")); d.connectedUsers = 2; },
       TzefUpdateResult::urErrorUpdating_InUse},
      {"declined", [](FakeSchemaTarget &d, bool &a, bool &s) { d.SeedVersionTable(Variant("1.0")); a = false; s = false; },
       TzefUpdateResult::urUserCancel},
  };
  for (const Case &c : cases) {
    FakeSchemaTarget fresh;
    bool suppress = true;
    // The confirm handler reads this member, and the declined case sets it to false, so it is
    // reset for each case.
    answer = true;
    c.setup(fresh, answer, suppress);
    // Comparing with a copy matters most for the flag case: it starts with the flag at 1, and a
    // refused run must leave another run's flag standing.
    const FakeSchemaTarget::State before = fresh.committed;
    update.SetDatabaseController(&fresh);
    EXPECT_EQ(run(suppress), c.expected) << c.name;
    EXPECT_TRUE(fresh.committed.statements.isEmpty()) << c.name;
    EXPECT_EQ(fresh.committed.version.AsString(), before.version.AsString()) << c.name;
    EXPECT_EQ(fresh.committed.updating, before.updating) << c.name;
    EXPECT_FALSE(fresh.inTransaction) << c.name;
  }
  // Only the declined case runs with suppress off, so the text kept here comes from that one,
  // which goes from 1.0 to 1.2.
  EXPECT_EQ(question, QStringLiteral("Az adatbázis frissítése szükséges 1.0 verzióról 1.2 verzióra! Léptesse ki a "
                                     "felhasználókat a programból, mielőtt végrehajta a frissítést!\r\n\n"
                                     "Indulhat a frissítés?"));

  // Nobody to ask: an upgrade that is to ask does not start.
  FakeSchemaTarget unasked;
  unasked.SeedVersionTable(Variant("1.0"));
  update.SetDatabaseController(&unasked);
  update.OnConfirmUpdate = nullptr;
  EXPECT_EQ(run(false), TzefUpdateResult::urUserCancel);

  FakeSchemaTarget noFile;
  noFile.SeedVersionTable(Variant("1.0"));
  update.SetDatabaseController(&noFile);
  update.MultiScript().SetFileName(dir.filePath("missing.dat"));
  EXPECT_EQ(run(), TzefUpdateResult::urSCriptNotExists);
}

TEST_F(DatabaseUpdateTest, AFailingScriptKeepsTheLastGoodVersionAndClearsTheFlag)
{
  addScript("1.0", QStringLiteral("insert into LOG values ('1.0');"));
  addScript("1.1", QStringLiteral("insert into LOG values ('1.1');"));
  // The first insert succeeds before the second statement fails. It must be undone with it,
  // otherwise the repeated run would insert the row twice.
  addScript("1.2", QStringLiteral("insert into LOG values ('1.2');\n/* step two */ insert BROKEN;\ninsert into LOG values ('z');"));
  db.SeedVersionTable(Variant("1.0"));
  db.failOn = QStringLiteral("BROKEN");
  EXPECT_EQ(run(), TzefUpdateResult::urErrorUpdating);
  EXPECT_EQ(ran(), QStringList{logOf("1.1")});
  EXPECT_EQ(db.committed.version.AsString(), QStringLiteral("1.1"));
  EXPECT_EQ(db.committed.updating, 0);
  EXPECT_FALSE(db.inTransaction);
  EXPECT_TRUE(update.ErrorMsg().startsWith(QStringLiteral("Dynamic SQL Error")));
  EXPECT_EQ(update.ErrorVersion(), QStringLiteral("1.2"));
  // The failing statement is reported with its leading comment, so it can be found again in the
  // script.
  EXPECT_EQ(update.ErrorCommand(), QStringLiteral("/* step two */ insert BROKEN"));

  // The next run starts with the failed script again, and no earlier one.
  db.failOn.clear();
  EXPECT_EQ(run(), TzefUpdateResult::urUpdated);
  // The fake's list of committed statements grows across runs: the first entry is left from the
  // failed run, and the other three are script 1.2 run from its start.
  EXPECT_EQ(ran(), (QStringList{logOf("1.1"), logOf("1.2"), "/* step two */ insert BROKEN", "insert into LOG values ('z')"}));
  EXPECT_TRUE(update.ErrorMsg().isEmpty());
}

TEST_F(DatabaseUpdateTest, NamesOfTheVersionTableMustBeIdentifiers)
{
  standardFile();
  db.SeedVersionTable(Variant("1.0"));
  // The field name becomes part of the SQL text itself, where a parameter cannot stand. A name
  // that is no plain identifier raises an exception instead of giving a result code, and no
  // statement is committed.
  update.VersionInfo().UpdateFlagFieldName = QStringLiteral("UPDATING = 0; drop table X");
  EXPECT_THROW(run(), EZEFException);
  EXPECT_TRUE(db.committed.statements.isEmpty());
}

// A new database (no version table) is built by the packed schema folders in one run;
// a failure in the second file of a version leaves the step it reached, and the next run
// goes on from there instead of creating the first file's objects again.
TEST_F(DatabaseUpdateTest, NewDatabaseFromPackedFoldersResumesAfterItsLastCompletedFile)
{
  QDir root(dir.path());
  ASSERT_TRUE(root.mkpath("schema/1.0/"));
  ASSERT_TRUE(root.mkpath("schema/1.1/"));
  auto write = [&](const QString &name, const QByteArray &text) {
    QFile f(root.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  };
  // No version table is seeded here. The first packed file creates it, so a version can be
  // recorded from that point on.
  write("schema/1.0/010_framework.sql", "create table ORVENA (DBVERSION varchar(15), \"UPDATING\" smallint);\n");
  write("schema/1.0/020_registers.sql", "create table PARTNEREK (PARTNER_ID integer);\ninsert BROKEN;\n");
  write("schema/1.1/010_registers.sql", "create table ORSZAGOK (ORSZAG_ID integer);\n");
  TzefSchemaScriptPacker::Pack(root.filePath("schema"), root.filePath("seed"), update.MultiScript().FileName());

  db.failOn = QStringLiteral("BROKEN");
  EXPECT_EQ(run(), TzefUpdateResult::urErrorUpdating);
  EXPECT_TRUE(update.ErrorMsg().startsWith(QStringLiteral("Dynamic SQL Error"))) << update.ErrorMsg().toStdString();
  EXPECT_EQ(db.committed.version.AsString(), QStringLiteral("0.0.0.1"));
  EXPECT_TRUE(db.committed.tables.contains("ORVENA"));
  EXPECT_FALSE(db.committed.tables.contains("PARTNEREK")); // rolled back with its file
  EXPECT_EQ(db.committed.updating, 0);
  // The error names the version of the script being run, not the step last recorded in the
  // database.
  EXPECT_EQ(update.ErrorVersion(), QStringLiteral("1.0.0.0"));
  EXPECT_EQ(update.ErrorCommand(), QStringLiteral("insert BROKEN"));

  db.failOn.clear();
  // Makes a repeat of the first file fail the run, so urUpdated proves that the file was skipped.
  db.failOn = QStringLiteral("create table ORVENA "); // must not run again
  EXPECT_EQ(run(), TzefUpdateResult::urUpdated) << update.ErrorMsg().toStdString();
  EXPECT_EQ(dbVersion, QStringLiteral("0.0.0.1"));
  EXPECT_EQ(db.committed.version.AsString(), QStringLiteral("1.1.0.0"));
  EXPECT_TRUE(db.committed.tables.contains("PARTNEREK"));
  EXPECT_TRUE(db.committed.tables.contains("ORSZAGOK"));
  EXPECT_EQ(db.committed.updating, 0);
}

TEST_F(DatabaseUpdateTest, BrandNewDatabaseReachesTheNewestVersionOfTheRepository)
{
  const QString packed = orvena::test::FbTestDatabase::SchemaFile();
  ASSERT_TRUE(QFile::exists(packed)) << packed.toStdString();
  update.MultiScript().SetFileName(packed);
  EXPECT_EQ(run(), TzefUpdateResult::urUpdated) << update.ErrorMsg().toStdString();
  EXPECT_TRUE(dbVersion.isEmpty());
  EXPECT_EQ(db.committed.version.AsString(), scriptVersion);
  EXPECT_EQ(db.committed.updating, 0);
  for (const char *table : {"ORVENA", "ORVENA_EVENTS", "ORVENA_TABLEMETAINFO"})
    EXPECT_TRUE(db.committed.tables.contains(QString::fromLatin1(table))) << table;
  // The version just written equals the newest script, so a second run finds nothing to do.
  EXPECT_EQ(run(), TzefUpdateResult::urOK);

  // A first script that fails leaves no version table behind, and the run says so.
  FakeSchemaTarget broken;
  broken.failOn = QStringLiteral("create table ORVENA_EVENTS");
  update.SetDatabaseController(&broken);
  EXPECT_EQ(run(), TzefUpdateResult::urErrorUpdating);
  // The table ORVENA goes too, although its own statement was accepted, because nothing had been
  // committed before the failure.
  EXPECT_TRUE(broken.committed.tables.isEmpty());
  EXPECT_TRUE(update.ErrorCommand().contains(QStringLiteral("create table ORVENA_EVENTS")));
}

TEST_F(DatabaseUpdateTest, AMalformedDatabaseVersionRaisesAndHoldsNothing)
{
  standardFile();
  db.SeedVersionTable(Variant("version one"));
  // A version that cannot be read as numbers cannot be compared, so Execute throws instead of
  // returning a code. The exception must leave no open transaction and no raised flag, since a
  // flag left at 1 would turn later runs away.
  EXPECT_THROW(run(), EConvertError);
  EXPECT_FALSE(db.inTransaction);
  EXPECT_EQ(db.committed.updating, 0);
}
