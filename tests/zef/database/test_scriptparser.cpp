// Splitting, tool commands, resuming and transactions of the script parser.
#include "fakeschematarget.h"
#include "zef/common/zefexception.h"
#include "zef/database/scripttext.h"
#include "zef/database/zefdatabasescriptparser.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace zef;
using orvena::test::FakeSchemaTarget;

namespace {

// Joins a parser to an in-memory database that records what it receives. The database is declared
// before the parser, which holds its address and is therefore destroyed first.
class ScriptParserTest : public ::testing::Test
{
protected:
  ScriptParserTest() { parser.SetDatabaseController(&db); }
  // Returns the committed statements, not those still pending in an open transaction. The list
  // belongs to db and keeps growing over several runs in one test.
  QStringList run(const QString &script)
  {
    parser.Execute(script);
    return db.committed.statements;
  }
  FakeSchemaTarget db;
  TzefDatabaseScriptParser parser;
};

} // namespace

TEST_F(ScriptParserTest, SplitsAtTheTerminatorOutsideQuotesAndComments)
{
  struct Case { const char *script; QStringList sent; };
  // The terminator is cut off and the blanks around a statement are trimmed, while comments within
  // a statement are kept. Parts that are empty or hold just a comment are not sent, and the last
  // statement needs no terminator.
  const Case cases[] = {
      {"insert into T values ('a;b');insert into T values (\"x;y\")",
       {"insert into T values ('a;b')", "insert into T values (\"x;y\")"}},
      {"insert into T values ('it''s; fine');", {"insert into T values ('it''s; fine')"}},
      {"select 1 from A /* ; not here */;select 2 from B", {"select 1 from A /* ; not here */", "select 2 from B"}},
      {"select 1 from A -- a; b\n;", {"select 1 from A -- a; b"}},
      {"select 1 from A; select 2 from B -- last; words", {"select 1 from A", "select 2 from B -- last; words"}},
      {"\r\n  select 1 from A  \r\n;\n;\n  ;", {"select 1 from A"}},
      {"insert into T values ('\"');insert into T values (\"'\")",
       {"insert into T values ('\"')", "insert into T values (\"'\")"}},
      {"/* only a comment */;select 3 from C", {"select 3 from C"}},
  };
  for (const auto &c : cases) {
    // A new database and parser for each case, as committed statements would otherwise add up from
    // case to case.
    FakeSchemaTarget fresh;
    TzefDatabaseScriptParser p;
    p.SetDatabaseController(&fresh);
    p.Execute(QString::fromUtf8(c.script));
    EXPECT_EQ(fresh.committed.statements, c.sent) << c.script;
  }
}

TEST_F(ScriptParserTest, SetTermChangesTheTerminatorAndIsNotCounted)
{
  const QString script = QStringLiteral(
      "create table A (X integer);\n"
      "set term ^ ;\n"
      "create procedure P as begin exit; end^\n"
      "create trigger TR for A before insert as begin new.X = 1; end^\n"
      "SET TERM ; ^\n"
      "insert into B values (1);\n"
      "insert into B values (2);");
  QList<int> indexes;
  QStringList seen;
  // The script is read twice, once to count and once to execute. The event belongs to the
  // executing pass, so five commands give five calls, numbered from 1.
  parser.OnBeforeCommand = [&](TzefDatabaseScriptParser *, const QString &cmd, int index) {
    indexes << index;
    seen << cmd;
  };
  EXPECT_EQ(run(script).size(), 5);
  // Seven commands stand in the script, but the two SET TERM lines change the parser alone and are
  // left out of the count.
  EXPECT_EQ(parser.CommandCount(), 5);
  EXPECT_EQ(indexes, (QList<int>{1, 2, 3, 4, 5}));
  // The semicolon in the body is kept because ^ was the terminator at that point.
  EXPECT_EQ(seen[1], QStringLiteral("create procedure P as begin exit; end"));
  EXPECT_EQ(parser.CommandSeparator(), QStringLiteral(";"));
}

TEST_F(ScriptParserTest, ExecutingPassStartsWithTheTerminatorTheRunBeganWith)
{
  // The script leaves ^ as terminator; the executing pass must still split it from ";".
  const QString script = QStringLiteral("create table A (X integer);\nset term ^ ;\n"
                                        "create procedure P as begin exit; end^\n");
  // The counting pass ends with ^ as terminator. If the executing pass began with that, the first
  // piece would run from "create table" to the ^ of the SET TERM line and be sent as one broken
  // statement.
  const QStringList sent = run(script);
  ASSERT_EQ(sent.size(), 2);
  EXPECT_EQ(sent[0], QStringLiteral("create table A (X integer)"));
  EXPECT_EQ(sent[1], QStringLiteral("create procedure P as begin exit; end"));
}

TEST_F(ScriptParserTest, InternalVersionSkipsUpToItsMarker)
{
  const QString script = QStringLiteral(
      "insert into A values (1);\n"
      "set internalversion '1.2.3.1';\n"
      "insert into A values (2);\n"
      "set internalversion '1.2.3.2';\n"
      "insert into A values (3);\n"
      "set internalversion '1.2.3.3';\n"
      "insert into A values (4);");
  // Sets the point to resume from: statements are passed over until the marker with this version
  // is met.
  parser.SetInternalVersion(QStringLiteral("1.2.3.2"));
  EXPECT_TRUE(parser.IsFindInternalVersion());
  EXPECT_EQ(run(script), (QStringList{"insert into A values (3)", "insert into A values (4)"}));
  // Skipped statements are not counted, so progress shown from this number covers the remaining
  // work.
  EXPECT_EQ(parser.CommandCount(), 2);
  // Finding the marker ends the search, and the flag is cleared.
  EXPECT_FALSE(parser.IsFindInternalVersion());

  FakeSchemaTarget other;
  TzefDatabaseScriptParser p;
  p.SetDatabaseController(&other);
  // No marker carries this version. The run then sends nothing and raises no error; the version
  // still set afterwards is the sign that the marker was not found.
  p.SetInternalVersion(QStringLiteral("9.9.9.9"));
  p.Execute(script);
  EXPECT_TRUE(other.committed.statements.isEmpty());
  EXPECT_EQ(p.InternalVersion(), QStringLiteral("9.9.9.9"));
}

TEST_F(ScriptParserTest, ToolCommandsGoToTheControllerNotTheDatabase)
{
  // Starts disconnected, as the script's own CREATE DATABASE has to open the connection.
  db.connected = false;
  const QString script = QStringLiteral(
      "create database '/tmp/x.fdb' user 'SYSDBA' password 'pw' page_size 8192 "
      "default character set WIN1250 collation PXW_HUN;\n"
      "create table A (X integer);\n"
      "commit work;\n"
      "connect '/tmp/y.fdb' user 'U';\n"
      "drop database '/tmp/y.fdb';");
  run(script);
  // The controller receives each command as a list of words with the quotes still on them, shown
  // here joined by bars.
  EXPECT_EQ(db.log, (QStringList{
                        "create database|'/tmp/x.fdb'|user|'SYSDBA'|password|'pw'|page_size|8192|"
                        "default|character|set|WIN1250|collation|PXW_HUN",
                        "connect connect|'/tmp/y.fdb'|user|'U'",
                        "drop database|'/tmp/y.fdb'"}));
  // The create table ran in the transaction started after the create and was committed
  // by the script's own commit; no tool command reached the database as a statement.
  EXPECT_EQ(db.commits, 1);
  // Tool commands and COMMIT count as commands, unlike SET TERM: create database, create table,
  // commit, connect and drop make five.
  EXPECT_EQ(parser.CommandCount(), 5);
}

TEST_F(ScriptParserTest, AFailingStatementRollsBackUpToTheLastCommit)
{
  // The fake database refuses a statement that contains this text.
  db.failOn = QStringLiteral("BROKEN");
  EXPECT_THROW(run(QStringLiteral("insert into A values (1);insert into A values (2);insert BROKEN;")), EZEFException);
  EXPECT_TRUE(db.committed.statements.isEmpty());
  EXPECT_FALSE(db.inTransaction);
  // The failing statement stays available after the exception, for the error report of the caller.
  EXPECT_EQ(parser.CurrentCommand(), QStringLiteral("insert BROKEN"));

  FakeSchemaTarget db2;
  db2.failOn = QStringLiteral("BROKEN");
  TzefDatabaseScriptParser p;
  p.SetDatabaseController(&db2);
  int after = 0;
  // Counts commands that completed, COMMIT among them.
  p.OnAfterCommand = [&](TzefDatabaseScriptParser *, const QString &, int) { ++after; };
  EXPECT_THROW(p.Execute(QStringLiteral("insert into A values (1);commit;insert into A values (2);insert BROKEN;")),
               EZEFException);
  // The commit in the script saved the first insert; the second was still pending and is rolled
  // back.
  EXPECT_EQ(db2.committed.statements, QStringList{"insert into A values (1)"});
  // The first insert, the commit and the second insert reach the event, the broken one does not. A
  // call of the event therefore does not mean that the statement's work is kept.
  EXPECT_EQ(after, 3);
}

TEST_F(ScriptParserTest, AutoCommitOnEndDecidesWhetherTheWorkIsCommitted)
{
  // With this off, the end of the script leaves the transaction open and the caller has to commit
  // or roll back.
  parser.SetAutoCommitOnEnd(false);
  run(QStringLiteral("insert into A values (1)"));
  EXPECT_TRUE(db.committed.statements.isEmpty());
  EXPECT_TRUE(db.inTransaction);
  // The statement has been executed, but it waits in the open transaction.
  EXPECT_EQ(db.pending.statements, QStringList{"insert into A values (1)"});
}

TEST_F(ScriptParserTest, SetNamesReopensTheConnectionWithTheCharacterSetInBothPasses)
{
  run(QStringLiteral("set names WIN1250;\nset generator G to 5;"));
  EXPECT_EQ(db.connectionParams.value("CHARSET"), QStringLiteral("WIN1250"));
  // Set once in the counting pass and once in the executing pass, so applying the same character
  // set twice must do no harm.
  EXPECT_EQ(db.log.count(QStringLiteral("param CHARSET=WIN1250")), 2);
  EXPECT_TRUE(db.connected);
  // Any other SET command is an ordinary statement.
  EXPECT_EQ(db.committed.statements, QStringList{"set generator G to 5"});
}

TEST_F(ScriptParserTest, StreamIsReadFromItsStartAsCodePage1250)
{
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  // Writing leaves the buffer at its end, so reading from the current position would find nothing.
  // The parser has to go back to the start by itself.
  buffer.write(scripttext::StringToAnsi(QStringLiteral("insert into A values ('árvíztűrő tükörfúrógép');")));
  parser.Execute(buffer); // positioned at its end
  EXPECT_EQ(db.committed.statements, QStringList{QStringLiteral("insert into A values ('árvíztűrő tükörfúrógép')")});
}

TEST(ScriptParser_Words, CommentlessCommandAndCommandParams)
{
  TzefDatabaseScriptParser p;
  // The line comment goes together with its line feed, and the blank before it keeps "1" and
  // "from" apart.
  EXPECT_EQ(p.CommentlessCommand(QStringLiteral("select /* x */1 -- y\nfrom A")), QStringLiteral("select 1 from A"));
  EXPECT_EQ(p.CommentlessCommand(QStringLiteral("select '/* kept */', \"--kept\" from A")),
            QStringLiteral("select '/* kept */', \"--kept\" from A"));
  // The quote inside the comment must not open a string, or the end of the comment would be
  // missed. Both blanks around the comment remain.
  EXPECT_EQ(p.CommentlessCommand(QStringLiteral("a /* ' */ b")), QStringLiteral("a  b"));
  // Words are counted from 1 and a line break separates them like a blank: SET is 1, TERM is 2 and
  // ^ is 3.
  EXPECT_EQ(TzefDatabaseScriptParser::GetCommandParam(QStringLiteral("SET TERM\r\n^"), 3), QStringLiteral("^"));
  // A position past the last word gives an empty string instead of an error.
  EXPECT_EQ(TzefDatabaseScriptParser::GetCommandParam(QStringLiteral("SET TERM ^"), 4), QString());
  // The two blanks before user count as one separator and produce no empty word, so there are
  // four.
  EXPECT_EQ(TzefDatabaseScriptParser::GetCommandParamCount(QStringLiteral("connect 'x'  user\n'u'")), 4);
  // Without a controller nothing can run.
  EXPECT_THROW(p.Execute(QStringLiteral("select 1 from A")), EZEFException);
}
