// Packing the schema folders: steps, their checks, and the file the build ships.
#include "fakeschematarget.h"
#include "support/fbtestdatabase.h"
#include "support/testsupport.h"
#include "zef/common/zefexception.h"
#include "zef/database/scripttext.h"
#include "zef/database/zefdatabasemultiscript.h"
#include "zef/database/zefdatabasescriptparser.h"
#include "zef/database/zefschemascriptpacker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zef;
using Step = TzefSchemaScriptPacker::Step;

namespace {

class SchemaPackerTest : public ::testing::Test
{
protected:
  // Opening for writing empties an existing file, so a second call with the same name replaces the
  // content.
  void write(const QString &name, const QByteArray &text)
  {
    const QString path = dir.filePath(name);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  // Writes to the same out.dat each time. An exception from Pack passes through to the caller,
  // which the refusal tests rely on.
  QString pack()
  {
    const QString out = dir.filePath("out.dat");
    TzefSchemaScriptPacker::Pack(dir.filePath("schema"), dir.filePath("seed"), out);
    return out;
  }
  QTemporaryDir dir;
};

} // namespace

TEST_F(SchemaPackerTest, EachFileIsAStepWithItsMarker)
{
  const QString script = TzefSchemaScriptPacker::BuildVersionScript(
      QStringLiteral("1.2.0.0"), {Step{"schema/1.3/a.sql", "create table A (X integer);"},
                                  Step{"schema/1.3/b.sql", "insert into A values (1); -- no line feed"},
                                  Step{"seed/1.3/c.sql", "insert into A values (2);\n"}});
  // Three steps need two markers. After the last step no marker follows, as the final version is
  // recorded outside this script.
  EXPECT_EQ(script.count(QStringLiteral("SET INTERNALVERSION")), 2);
  EXPECT_TRUE(script.contains(QStringLiteral("UPDATE \"ORVENA\" SET \"DBVERSION\" = '1.2.0.1';")));
  EXPECT_TRUE(script.contains(QStringLiteral("SET INTERNALVERSION '1.2.0.2';\n-- seed/1.3/c.sql\n")));
  EXPECT_TRUE(script.endsWith(QStringLiteral("insert into A values (2);\n")));

  // Run on the in-memory database: the steps' statements and the marks in order.
  orvena::test::FakeSchemaTarget db;
  // The marks update the version row, so the fake database needs one before the script runs.
  db.SeedVersionTable(Variant("1.2"));
  TzefDatabaseScriptParser parser;
  parser.SetDatabaseController(&db);
  parser.Execute(script);
  const QStringList &sent = db.committed.statements;
  // Three inserts and creates plus two version marks. The SET INTERNALVERSION lines are handled by
  // the parser and not sent.
  ASSERT_EQ(sent.size(), 5);
  // Checked by its end because the comment with the file name stands in front of the statement.
  EXPECT_TRUE(sent[0].endsWith(QStringLiteral("create table A (X integer)")));
  EXPECT_TRUE(sent[1].startsWith(QStringLiteral("EXECUTE BLOCK")));
  EXPECT_TRUE(sent[3].startsWith(QStringLiteral("EXECUTE BLOCK")));
  EXPECT_EQ(db.committed.version.AsString(), QStringLiteral("1.2.0.2"));
}

TEST_F(SchemaPackerTest, RefusesFilesThatWouldNotRunAsOneStep)
{
  // Each text would disturb what is joined after it: an open statement would run into the next
  // marker, a changed terminator would stop the splitting at semicolons, and the tool commands
  // would switch the database or reopen the connection in the middle of an upgrade.
  const QList<Step> bad = {
      {"unterminated.sql", "create table A (X integer);\ninsert into A values (1)"},
      {"term.sql", "set term ^ ;\ncreate procedure P as begin end^"},
      {"create.sql", "create database '/tmp/x.fdb';"},
      {"connect.sql", "connect '/tmp/x.fdb';"},
      {"names.sql", "set names WIN1250;"},
  };
  for (const Step &step : bad)
    EXPECT_THROW(TzefSchemaScriptPacker::CheckStep(step), EZEFException) << step.Name.toStdString();
  // The terminator is set back and just a comment follows the last statement, so nothing is left
  // open.
  EXPECT_NO_THROW(TzefSchemaScriptPacker::CheckStep(
      Step{"ok.sql", "set term ^ ;\ncreate procedure P as begin end^\nset term ; ^\n/* done */"}));
  // The step itself is acceptable here; the refusal is for the table name, which becomes part of
  // the script's SQL text.
  EXPECT_THROW(TzefSchemaScriptPacker::BuildVersionScript("1.0.0.0", {Step{"a", "x;"}}, "ORVENA; --"), EZEFException);
}

TEST_F(SchemaPackerTest, PacksFoldersInVersionOrderAsCodePage1250)
{
  // Written out of order on purpose. As text 1.10 sorts before 1.2, but by version number 10 comes
  // after 2.
  write("schema/1.10/010_a.sql", "insert into A values ('tíz');\n");
  write("schema/1.2/020_b.sql", "create table B (X integer);\n");
  write("schema/1.2/010_a.sql", "create table A (X varchar(10));\n");
  write("seed/1.2/010_a.sql", "insert into A values ('árvíztűrő');\n");
  TzefDatabaseMultiScript file;
  file.SetFileName(pack());
  file.OpenMultiScript();
  // Three folders give two versions, because schema/1.2 and seed/1.2 are joined into one script.
  ASSERT_EQ(file.Count(), 2);
  EXPECT_EQ(file.VersionHeaders()[0].Version, QStringLiteral("1.2.0.0"));
  EXPECT_EQ(file.VersionHeaders()[1].Version, QStringLiteral("1.10.0.0"));
  const QByteArray first = file.ExtractScriptBytes(QStringLiteral("1.2"), QStringLiteral("1.2"));
  const QString text = scripttext::AnsiToString(first);
  // Within a version the schema files come first, in name order, and the seed files after them.
  EXPECT_LT(text.indexOf("schema/1.2/010_a.sql"), text.indexOf("schema/1.2/020_b.sql"));
  EXPECT_LT(text.indexOf("schema/1.2/020_b.sql"), text.indexOf("seed/1.2/010_a.sql"));
  EXPECT_TRUE(text.contains(QStringLiteral("SET INTERNALVERSION '0.0.0.2';")));
  EXPECT_TRUE(first.contains("\xE1rv\xEDzt\xFBr\xF5")); // árvíztűrő in code page 1250
  const QString second = scripttext::AnsiToString(file.ExtractScriptBytes(QStringLiteral("1.10"), {}));
  EXPECT_FALSE(second.contains(QStringLiteral("INTERNALVERSION"))); // one file, no steps
  // Closed before out.dat is written again below.
  file.CloseMultiScript();

  // The same folders always give the same bytes.
  QFile a(dir.filePath("out.dat"));
  ASSERT_TRUE(a.open(QIODevice::ReadOnly));
  const QByteArray once = a.readAll();
  a.close();
  pack();
  ASSERT_TRUE(a.open(QIODevice::ReadOnly));
  EXPECT_EQ(a.readAll(), once);
}

TEST_F(SchemaPackerTest, RefusesMisplacedFolderContent)
{
  write("schema/1.0.0.1/010_a.sql", "select 1 from RDB$DATABASE;\n");
  EXPECT_THROW(pack(), EZEFException);
  // Each bad entry is removed before the next is written, so that every refusal has its own single
  // cause.
  QDir(dir.filePath("schema/1.0.0.1")).removeRecursively();
  write("schema/latest/010_a.sql", "select 1 from RDB$DATABASE;\n");
  EXPECT_THROW(pack(), EZEFException);
  QDir(dir.filePath("schema/latest")).removeRecursively();
  write("schema/1.0/notes.txt", "x");
  EXPECT_THROW(pack(), EZEFException);
  QFile::remove(dir.filePath("schema/1.0/notes.txt"));
  // The byte FF cannot occur in UTF-8, so the file is refused instead of being converted with
  // replacement characters.
  write("schema/1.0/010_a.sql", "\xFF\xFE not utf-8");
  EXPECT_THROW(pack(), EZEFException);
  // Replaces the file above. The euro sign before the snowman does have a code page 1250 form, so
  // the snowman alone is the cause.
  write("schema/1.0/010_a.sql", "insert into A values ('\xE2\x82\xAC \xE2\x98\x83');\n"); // the snowman has no 1250 form
  try {
    pack();
    FAIL() << "a text without a code page 1250 form was packed";
  } catch (const EZEFException &e) {
    // The message has to begin with the file's path, so that the failing script can be found among
    // many.
    EXPECT_TRUE(e.Message().startsWith(dir.filePath("schema/1.0/010_a.sql"))) << e.Message().toStdString();
  }
  // None of the refused attempts may leave an output file behind.
  EXPECT_FALSE(QFile::exists(dir.filePath("out.dat")));
}

// Packs the source folders again and compares bytes with the file of the build. This works because
// packing gives the same bytes for the same input; a script changed after the build makes the two
// differ.
TEST_F(SchemaPackerTest, TheBuildShipsExactlyWhatTheRepositoryDescribes)
{
  const QString built = orvena::test::FbTestDatabase::SchemaFile();
  const QString again = dir.filePath("again.dat");
  TzefSchemaScriptPacker::Pack(orvena::test::sourceDir() + QStringLiteral("/db/schema"),
                               orvena::test::sourceDir() + QStringLiteral("/db/seed"), again);
  QFile a(built), b(again);
  ASSERT_TRUE(a.open(QIODevice::ReadOnly)) << built.toStdString();
  ASSERT_TRUE(b.open(QIODevice::ReadOnly));
  EXPECT_EQ(a.readAll(), b.readAll());
}
