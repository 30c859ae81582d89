// The Firebird controller against real databases (a copy of the template per test).
#include "support/fbtestdatabase.h"
#include "zef/database/zefdberror.h"
#include "zef/database/zeffirebirdcontroller.h"
#include "zef/database/zefmonitor.h"
#include "zef/database/zefquery.h"

#include <QFile>
#include <QTemporaryDir>
#include <thread>
#include <gtest/gtest.h>

using namespace zef;
using orvena::test::FbTestDatabase;

namespace {

// Runs the Firebird controller against real databases and checks results through values read back,
// row counts and transaction states. The fixture gives a test its own database and one open
// controller; AddPartner writes through that controller, while Count looks from a second
// connection, so comparing the two tells committed work from work still open. Tests that pass a
// transaction follow one protocol: a call that finds it inactive starts and ends it, and a call
// that finds it active leaves it active. The tests after the fixture's own create a database from
// clauses and map rows onto plain variables, records and tables.
class Db_Controller : public ::testing::Test
{
protected:
  // Must stay declared before the controller: members are initialised in this order, and the
  // controller's initialiser calls Connect() on it. Destruction runs the other way round, so the
  // controller goes first, while the database object still exists.
  FbTestDatabase db;
  std::unique_ptr<TzefFirebirdController> c = db.Connect();

  // Writes one row whose NEV is derived from the code: "A" gives "Partner A". With the defaults
  // the row is committed at once; tests of open work pass their own transaction and deNone.
  // PARTNER_ID and PARTNERKOD must both be new, or the insert fails, which several tests use on
  // purpose.
  void AddPartner(int id, const QString &code, TzefTransaction *tr = nullptr,
                  TzefTransactionEnd end = TzefTransactionEnd::deCommit)
  {
    c->ExecSQL(QStringLiteral("insert into T_PARTNEREK (PARTNER_ID, PARTNERKOD, NEV) values (:ID, :KOD, :NEV)"),
               {QStringLiteral("ID"), QStringLiteral("KOD"), QStringLiteral("NEV")},
               {Variant(id), Variant(code), Variant(QStringLiteral("Partner ") + code)}, tr, end);
  }
  // Opens a new connection for the call and closes it on return, so nothing of the fixture's own
  // transactions can leak into the number. The table name is joined into the SQL text as it
  // stands, so it has to be a plain identifier.
  int Count(const QString &table = QStringLiteral("T_PARTNEREK"))
  {
    auto other = db.Connect(); // sees committed rows only
    return other->ExecSQLResult(QStringLiteral("select count(*) as N from ") + table, QStringList{QStringLiteral("N")})
      .AsInteger();
  }
};

TEST_F(Db_Controller, DatabaseIsCreatedWithHungarianCollation)
{
  // Naming one column and getting one row makes the result a plain value, so AsString can be
  // called on it directly. The trim is there because the system tables hold their names padded
  // with blanks.
  const Variant v = c->ExecSQLResult(
    QStringLiteral("select trim(RDB$CHARACTER_SET_NAME) as CS from RDB$DATABASE"), QStringList{QStringLiteral("CS")});
  EXPECT_EQ(v.AsString(), QStringLiteral("WIN1250"));
  // The collation is read from the character set's default, which is what a text column gets when
  // it is declared without a collation of its own.
  const Variant coll = c->ExecSQLResult(
    QStringLiteral("select trim(RDB$DEFAULT_COLLATE_NAME) as C from RDB$CHARACTER_SETS where RDB$CHARACTER_SET_NAME = 'WIN1250'"),
    QStringList{QStringLiteral("C")});
  EXPECT_EQ(coll.AsString(), QStringLiteral("PXW_HUN"));
}

TEST_F(Db_Controller, ValuesRoundTripExactly)
{
  // One row covers the column types together. The timestamp is a raw day number less 0.75, which
  // gives an early date with a time fraction, and the byte array is given its length of 3 because
  // it begins with a zero byte, where a plain C string would already end.
  c->ExecSQL(QStringLiteral("insert into T_PARTNEREK (PARTNER_ID, NEV, EGYENLEG, KEREKITETT, ARFOLYAM, SZULETETT, "
                            "MODOSITVA, AKTIV, MEGJEGYZES, KEP, KOD) values (1, :NEV, :EGY, :KER, :ARF, :SZ, :MOD, "
                            ":AKT, :MEGJ, :KEP, :KOD)"),
             {QStringLiteral("NEV"), QStringLiteral("EGY"), QStringLiteral("KER"), QStringLiteral("ARF"),
              QStringLiteral("SZ"), QStringLiteral("MOD"), QStringLiteral("AKT"), QStringLiteral("MEGJ"),
              QStringLiteral("KEP"), QStringLiteral("KOD")},
             {Variant(QStringLiteral("Árvíztűrő tükörfúrógép")), Variant(*Currency::Parse(u"-1234567890.1234")),
              Variant(*Currency::Parse(u"10.125")), Variant(*Currency::Parse(u"384.1234")),
              Variant(EncodeDate(2024, 2, 29)), Variant(TDateTime(EncodeDate(1890, 5, 1).Value() - 0.75)), Variant(true),
              Variant(QStringLiteral("hosszú szöveg ő")), Variant(QByteArray("\x00\x01\xff", 3)), Variant(QStringLiteral("AB"))});
  auto ds = c->ExecSQLResult(QStringLiteral("select * from T_PARTNEREK"));
  // An assertion, not an expectation: the field checks below read the current row and mean nothing
  // without it.
  ASSERT_EQ(ds->RecordCount(), 1);
  EXPECT_EQ(ds->FieldByName(QStringLiteral("NEV")).AsString(), QStringLiteral("Árvíztűrő tükörfúrógép"));
  // The type is checked beside the value, so an amount that came back as a floating number would
  // fail even if it happened to compare equal.
  EXPECT_EQ(ds->FieldByName(QStringLiteral("EGYENLEG")).Value().Type(), varCurrency);
  EXPECT_EQ(ds->FieldByName(QStringLiteral("EGYENLEG")).AsCurrency(), *Currency::Parse(u"-1234567890.1234"));
  // NUMERIC(15,2) rounds a half away from zero on the way in.
  EXPECT_EQ(ds->FieldByName(QStringLiteral("KEREKITETT")).AsCurrency(), *Currency::Parse(u"10.13"));
  // A rate with four decimals comes back as currency too, and 384.1234 keeps all four, unlike the
  // two-decimal column above, where 10.125 became 10.13.
  EXPECT_EQ(ds->FieldByName(QStringLiteral("ARFOLYAM")).Value().Type(), varCurrency);
  EXPECT_EQ(ds->FieldByName(QStringLiteral("ARFOLYAM")).AsCurrency(), *Currency::Parse(u"384.1234"));
  EXPECT_EQ(ds->FieldByName(QStringLiteral("SZULETETT")).AsDateTime(), EncodeDate(2024, 2, 29));
  // Compared with the same raw expression that was bound, so both the day and the fraction must
  // survive the way through the timestamp column.
  EXPECT_DOUBLE_EQ(ds->FieldByName(QStringLiteral("MODOSITVA")).AsDateTime().Value(),
                   EncodeDate(1890, 5, 1).Value() - 0.75);
  EXPECT_TRUE(ds->FieldByName(QStringLiteral("AKTIV")).AsBoolean());
  EXPECT_EQ(ds->FieldByName(QStringLiteral("MEGJEGYZES")).AsString(), QStringLiteral("hosszú szöveg ő"));
  // The length is given again for the expected value; without it the leading zero byte would make
  // it an empty array.
  EXPECT_EQ(ds->FieldByName(QStringLiteral("KEP")).AsBytes(), QByteArray("\x00\x01\xff", 3));
  EXPECT_EQ(ds->FieldByName(QStringLiteral("KOD")).AsString(), QStringLiteral("AB")); // CHAR padding trimmed
  // The size is the declared length of the column, not that of the stored text, which has 22
  // characters here.
  EXPECT_EQ(ds->FieldByName(QStringLiteral("NEV")).Size(), 100);
  EXPECT_EQ(ds->FieldByName(QStringLiteral("PARTNER_ID")).Required, true);
}

// Text that looks like a file marker is stored letter for letter, even though the path after it
// names a real, readable file. If binding replaced the marker by the file's content, both columns
// would show it.
TEST_F(Db_Controller, FileMarkerIsOrdinaryText)
{
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/x.pdf");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("secret file");
  // Closed before the path is used, so that the written bytes are on disk when LoadBlobFromFile
  // opens the file by its name.
  f.close();
  const QString text = QStringLiteral("%FILE%:") + path;
  // The same text goes into a text column and into a binary one, since the two are bound
  // differently and either could treat the marker in its own way.
  c->ExecSQL(QStringLiteral("insert into T_PARTNEREK (PARTNER_ID, MEGJEGYZES, KEP) values (1, :M, :K)"),
             {QStringLiteral("M"), QStringLiteral("K")}, {Variant(text), Variant(text)});
  auto ds = c->ExecSQLResult(QStringLiteral("select MEGJEGYZES, KEP from T_PARTNEREK"));
  EXPECT_EQ(ds->Fields(0).AsString(), text);
  // Text bound to the binary column arrives as its UTF-8 bytes, so the expected value is encoded
  // the same way.
  EXPECT_EQ(ds->Fields(1).AsBytes(), text.toUtf8());
  // Loading a file is its own call.
  c->ExecSQL(QStringLiteral("update T_PARTNEREK set KEP = :K"), {QStringLiteral("K")},
             {TzefDatabaseController::LoadBlobFromFile(path)});
  auto ds2 = c->ExecSQLResult(QStringLiteral("select KEP from T_PARTNEREK"));
  EXPECT_EQ(ds2->Fields(0).AsBytes(), QByteArray("secret file"));
}


// Follows one transaction through both kinds of use. While it is inactive a call owns it and ends
// it; once the caller has started it, commit and rollback requests inside calls act on the work
// but leave the transaction active. The partner numbers rise through the test, so the counts can
// be traced row by row.
TEST_F(Db_Controller, TransactionProtocol)
{
  // Creating the transaction doesn't start it: the first AddPartner below finds it inactive and so
  // becomes the one that starts and ends it.
  auto tr = c->CreateTransaction(QStringLiteral("tr_T"));
  // A call that starts the transaction ends it as asked.
  AddPartner(1, QStringLiteral("A"), tr.get(), TzefTransactionEnd::deCommit);
  EXPECT_FALSE(tr->Active());
  EXPECT_EQ(Count(), 1);
  // Row 2 is inserted and undone within the same call, so the other connection still counts row 1
  // alone.
  AddPartner(2, QStringLiteral("B"), tr.get(), TzefTransactionEnd::deRollback);
  EXPECT_FALSE(tr->Active());
  EXPECT_EQ(Count(), 1);
  // Caller's unit of work: deNone keeps it open; its commit leaves it active again.
  ASSERT_TRUE(c->StartTransaction(tr.get()));
  // The result tells whether this call did the starting. A second start on an active transaction
  // gives false, and that is how a caller knows that ending it is not its own task.
  EXPECT_FALSE(c->StartTransaction(tr.get()));
  // Row 3 stays open until the next call's deCommit, which commits rows 3 and 4 together: with row
  // 1 that makes 3. The transaction is still active afterwards because the caller had started it.
  AddPartner(3, QStringLiteral("C"), tr.get(), TzefTransactionEnd::deNone);
  AddPartner(4, QStringLiteral("D"), tr.get(), TzefTransactionEnd::deCommit);
  EXPECT_TRUE(tr->Active());
  EXPECT_EQ(Count(), 3);
  // Row 5 is pending when the retaining rollback comes, so the count stays at 3 while the
  // transaction remains usable.
  AddPartner(5, QStringLiteral("E"), tr.get(), TzefTransactionEnd::deNone);
  c->RollbackTransaction(tr.get(), false); // retaining: still active, work undone
  EXPECT_TRUE(tr->Active());
  EXPECT_EQ(Count(), 3);
  // With true the commit really ends the transaction. There is nothing left to write, so the count
  // does not move.
  c->CommitTransaction(tr.get(), true);
  EXPECT_FALSE(tr->Active());
  EXPECT_EQ(Count(), 3);
  // Events around commit and rollback.
  QStringList log;
  c->SetTransactionEvent(tr.get(), TzefTransactionEvent::teBeforeCommit, [&](TzefTransaction &) { log << "bc"; });
  c->SetTransactionEvent(tr.get(), TzefTransactionEvent::teAfterCommit, [&](TzefTransaction &) { log << "ac"; });
  // The overload with a fourth argument hands back the handler it replaces, so that a caller can
  // restore it or chain to it. Here it receives the handler that logs "ac".
  TNotifyEvent old;
  c->SetTransactionEvent(tr.get(), TzefTransactionEvent::teAfterCommit, [&](TzefTransaction &) { log << "ac2"; }, old);
  ASSERT_TRUE(bool(old));
  // The transaction is inactive again, so this call starts and commits it, and the events fire
  // once. The log has "bc" and "ac2" but no "ac", because setting a handler replaces the earlier
  // one instead of adding to it.
  AddPartner(6, QStringLiteral("F"), tr.get());
  EXPECT_EQ(log, (QStringList{"bc", "ac2"}));
}

// The write count is the connection's own, per table: its inserts, updates and deletes in
// any transaction, committed or not, those of PSQL included; reads and another connection's
// writes leave it as it is.
TEST_F(Db_Controller, RecordWriteCountIsTheConnectionsOwnPerTable)
{
  const QStringList partnerek{QStringLiteral("T_PARTNEREK")};
  const QStringList szamlak{QStringLiteral("T_SZAMLAK")};
  // Starting values are taken first and the checks below are written as differences from them, so
  // writes this connection may have made earlier do not matter.
  const int64_t p0 = c->RecordWriteCount(partnerek), s0 = c->RecordWriteCount(szamlak);
  // An empty list of names means the total over the tables, not zero.
  const int64_t all0 = c->RecordWriteCount({});
  ASSERT_GE(p0, 0);
  ASSERT_GE(s0, 0);
  AddPartner(1, QStringLiteral("A"));
  c->ExecSQL(QStringLiteral("update T_PARTNEREK set NEV = 'X' where PARTNER_ID = 1"));
  // The insert happens inside a PSQL block, so the client sees just one executed block; the count
  // has to come from what was written to the table.
  c->ExecSQL(QStringLiteral("execute block as begin insert into T_SZAMLAK (SZAMLA_ID, PARTNER_ID) values (1, 1); end"));
  auto tr = c->CreateTransaction(QStringLiteral("tr_T"));
  ASSERT_TRUE(c->StartTransaction(tr.get()));
  // Left open with deNone so that the counts below are read while the delete is still uncommitted.
  c->ExecSQL(QStringLiteral("delete from T_SZAMLAK where SZAMLA_ID = 1"), tr.get(), TzefTransactionEnd::deNone);
  // One insert and one update of the same row make two writes: writes are counted, not distinct
  // rows.
  EXPECT_EQ(c->RecordWriteCount(partnerek), p0 + 2);
  EXPECT_EQ(c->RecordWriteCount(szamlak), s0 + 2); // the PSQL insert and the open delete
  // Names match without regard to case, and several tables are summed: 2 for the partners and 2
  // for the invoices.
  EXPECT_EQ(c->RecordWriteCount({QStringLiteral("t_partnerek"), QStringLiteral("T_SZAMLAK")}), p0 + s0 + 4);
  // Only a lower bound, as the total may also take in writes to tables this test does not name.
  EXPECT_GE(c->RecordWriteCount({}), all0 + 4);
  c->RollbackTransaction(tr.get(), true);
  // Taken after the rollback, so the comparison further down covers just the read and the other
  // connection's insert.
  const int64_t all1 = c->RecordWriteCount({});
  c->ExecSQLResult(QStringLiteral("select count(*) as N from T_PARTNEREK"), QStringList{QStringLiteral("N")});
  auto other = db.Connect();
  other->ExecSQL(QStringLiteral("insert into T_PARTNEREK (PARTNER_ID, NEV) values (2, 'B')"));
  EXPECT_EQ(c->RecordWriteCount(partnerek), p0 + 2);
  EXPECT_EQ(c->RecordWriteCount({}), all1);
  // A new connection starts from zero, and it has made one insert. The same row left the fixture's
  // own count where it was.
  EXPECT_EQ(other->RecordWriteCount(partnerek), 1);
  // An unknown table gives 0 and no error, so a misspelt name looks just like a table without
  // writes.
  EXPECT_EQ(c->RecordWriteCount({QStringLiteral("NO_SUCH_TABLE")}), 0);
}

// Errors are raised on purpose in both ownership cases: a transaction started by the failing call
// is rolled back by it, while one started by the caller stays active with its earlier work. The
// failing inserts repeat key 1, which the default transaction committed before.
TEST_F(Db_Controller, FailedStatementRollsBackTheTransactionItStarted)
{
  // Kept inactive until the failing call, which makes that call the owner. The first row is
  // written without it, so its commit is finished before the duplicate is tried.
  auto tr = c->CreateTransaction(QStringLiteral("tr_T"));
  AddPartner(1, QStringLiteral("A"));
  // The call started tr: its error leaves no open transaction behind.
  EXPECT_THROW(AddPartner(1, QStringLiteral("A2"), tr.get(), TzefTransactionEnd::deCommit), EzefFirebirdException);
  EXPECT_FALSE(tr->Active());
  // In the caller's own transaction the caller decides; earlier work is still there.
  c->StartTransaction(tr.get());
  // Row 2 is pending when the duplicate fails. After the caller's commit the count is 2, rows 1
  // and 2: the failed statement took back its own effect and nothing more.
  AddPartner(2, QStringLiteral("B"), tr.get(), TzefTransactionEnd::deNone);
  EXPECT_THROW(AddPartner(1, QStringLiteral("A3"), tr.get(), TzefTransactionEnd::deNone), EzefFirebirdException);
  EXPECT_TRUE(tr->Active());
  c->CommitTransaction(tr.get(), true);
  EXPECT_EQ(Count(), 2);
  // The result and open paths the same way.
  EXPECT_THROW(c->ExecSQLResult(QStringLiteral("select 1/0 as X from RDB$DATABASE"), QStringList{QStringLiteral("X")},
                                tr.get(), TzefTransactionEnd::deCommit),
               EzefFirebirdException);
  EXPECT_FALSE(tr->Active());
  // This one fails when the statement is prepared, whereas the division above fails while its row
  // is computed. Neither may leave the transaction open.
  EXPECT_THROW(c->ExecSQLResult(QStringLiteral("select * from NO_SUCH_TABLE"), tr.get()), EzefFirebirdException);
  EXPECT_FALSE(tr->Active());
}

TEST_F(Db_Controller, ScriptErrorsRollBackAndPropagate)
{
  // Both inserts use key 1, so the second must fail. The semicolons in the literal and in the
  // comment must not end a statement; if they did, the script would break on a fragment and the
  // test would no longer be about the duplicate key.
  const QString script = QStringLiteral(
    "insert into T_PARTNEREK (PARTNER_ID, NEV) values (1, 'egy; kettő');\n"
    "-- a comment; with a semicolon\n"
    "insert into T_PARTNEREK (PARTNER_ID, NEV) values (1, 'dupla');\n");
  EXPECT_THROW(c->ExecScriptSQL(script, nullptr, true), EzefFirebirdException);
  EXPECT_FALSE(c->DefaultTransaction()->Active());
  // Zero, not one: the first insert had succeeded, but it belongs to the same transaction and goes
  // with it.
  EXPECT_EQ(Count(), 0);
  // The script changes its terminator to ^ so that the semicolons within the procedure body do not
  // split it, then changes it back for the plain insert. The literal 'a;b' again holds a semicolon
  // that is no terminator.
  c->ExecScriptSQL(QStringLiteral("set term ^ ;\ncreate procedure SP_X returns (R integer) as begin R = 7; suspend; end^\n"
                                  "set term ; ^\ninsert into T_PARTNEREK (PARTNER_ID, NEV) values (5, 'a;b');"),
                   nullptr, false);
  EXPECT_EQ(Count(), 1);
  // Calling the procedure shows that the script created it whole. One result column and one row
  // give a plain value again, here 7.
  EXPECT_EQ(c->ExecProc(QStringLiteral("SP_X"), {QStringLiteral("R")}, {}, {}, nullptr, TzefTransactionEnd::deCommit)
              .AsInteger(),
            7);
}

// The form of a result depends on the rows found and on the columns asked for: no row gives Null,
// one column of one row a plain value, several columns a table of rows. Code that reads results
// has to know which form it asked for.
TEST_F(Db_Controller, ResultShapes)
{
  for (int i = 1; i <= 3; ++i)
    AddPartner(i, QStringLiteral("K%1").arg(i));
  const QString sql = QStringLiteral("select PARTNER_ID, PARTNERKOD from T_PARTNEREK where PARTNER_ID <= :N order by 1");
  // The bound number is also the number of rows returned, since the keys run from 1 to 3: shape(0,
  // ...) finds none and shape(3, ...) finds all three.
  auto shape = [&](int n, QStringList cols) {
    return c->ExecSQLResult(sql, cols, {QStringLiteral("N")}, {Variant(n)});
  };
  const Variant none = shape(0, {QStringLiteral("PARTNER_ID")});
  EXPECT_TRUE(none.IsNull());
  EXPECT_FALSE(c->DefaultTransaction()->Active()); // ended even without a row
  const Variant scalar = shape(1, {QStringLiteral("PARTNERKOD")});
  EXPECT_EQ(scalar.AsString(), QStringLiteral("K1"));
  // A plain value has no rows to count, and -1 says so. That keeps it apart from a table with one
  // row, which gives 1.
  EXPECT_EQ(TzefDatabaseController::GetVarResultRowCount(scalar), -1);
  // The columns are asked for in the reverse of their order in the select, and the result follows
  // the request: column 1 of row 0 is PARTNER_ID, which is 1.
  const Variant one = shape(1, {QStringLiteral("PARTNERKOD"), QStringLiteral("PARTNER_ID")});
  EXPECT_EQ(TzefDatabaseController::GetVarResultRowCount(one), 1);
  EXPECT_EQ(TzefDatabaseController::GetVarResult(one, 0, 1).AsInteger(), 1);
  const Variant many = shape(3, {QStringLiteral("PARTNER_ID"), QStringLiteral("PARTNERKOD")});
  EXPECT_EQ(TzefDatabaseController::GetVarResultRowCount(many), 3);
  // The row comes first and then the column, both from zero, so (2, 1) is the third row's
  // PARTNERKOD.
  EXPECT_EQ(TzefDatabaseController::GetVarResult(many, 2, 1).AsString(), QStringLiteral("K3"));
  // This reserved name asks for the number of changed rows in place of a column, and its case does
  // not matter. The answer is an array with one element, not a plain value; 3 rows exist, so both
  // rounds give 3.
  for (const QString &name : {QStringLiteral("%ROWSAFFECTED%"), QStringLiteral("%rowsaffected%")}) {
    const Variant ra = c->ExecSQLResult(QStringLiteral("update T_PARTNEREK set NEV = 'x'"), QStringList{name});
    ASSERT_EQ(ra.ArrayCount(), 1);
    EXPECT_EQ(ra[0].AsInteger(), 3);
  }
  // With no column names a statement that writes also returns its row count, but this time as a
  // plain value: one row has key 3.
  EXPECT_EQ(c->ExecSQLResult(QStringLiteral("delete from T_PARTNEREK where PARTNER_ID = 3"), QStringList{}).AsInteger(), 1);
}

// Checks the count that ExecSQL returns, first for several kinds of statement, then for the same
// statements run again, and last that a repeated statement keeps nothing of the values bound
// before.
TEST_F(Db_Controller, EachStatementSaysHowManyRowsItChanged)
{
  for (int i = 1; i <= 3; ++i)
    AddPartner(i, QStringLiteral("K%1").arg(i));
  struct Case
  {
    const char *Sql;
    int Rows;
  };
  // The order matters, as later cases count rows made by earlier ones. The insert from a select
  // copies keys 1 to 3 to 101 to 103, and the update of keys above 100 then finds those 3. Only
  // the cases at 3, 4 and 5 are run again below, because the plain inserts would repeat a key.
  const Case cases[] = {
    {"insert into T_PARTNEREK (PARTNER_ID, PARTNERKOD) values (10, 'K10')", 1},
    {"insert into T_PARTNEREK (PARTNER_ID, PARTNERKOD) select PARTNER_ID + 100, PARTNERKOD || 'm' from T_PARTNEREK "
     "where PARTNER_ID <= 3",
     3},
    {"insert into T_PARTNEREK (PARTNER_ID, PARTNERKOD) select first 0 PARTNER_ID + 200, 'x' from T_PARTNEREK", 0},
    {"update or insert into T_PARTNEREK (PARTNER_ID, PARTNERKOD) values (10, 'K10b') matching (PARTNER_ID)", 1},
    {"update T_PARTNEREK set NEV = 'n' where PARTNER_ID > 100", 3},
    {"delete from T_PARTNEREK where PARTNER_ID = 999", 0},
    {"execute block as begin insert into T_PARTNEREK (PARTNER_ID, PARTNERKOD) values (20, 'K20'); end", 1},
  };
  // The SQL text is added to the message, so a failure shows which case it was.
  for (const Case &k : cases)
    EXPECT_EQ(c->ExecSQL(QString::fromLatin1(k.Sql)), k.Rows) << k.Sql;
  // Prepared once, run again: the same counts.
  for (const int i : {3, 4, 5})
    EXPECT_EQ(c->ExecSQL(QString::fromLatin1(cases[i].Sql)), cases[i].Rows) << cases[i].Sql;
  // A statement run again binds its values by the names given this time, in any order.
  const QString sql = QStringLiteral("insert into T_PARTNEREK (PARTNER_ID, PARTNERKOD, NEV) values (:ID, :KOD, :NEV)");
  c->ExecSQL(sql, {QStringLiteral("ID"), QStringLiteral("KOD"), QStringLiteral("NEV")},
             {Variant(30), Variant(QStringLiteral("K30")), Variant(QStringLiteral("Harminc"))});
  // The names come in another order than in the statement. If values went by position, the text
  // would land in the key column.
  c->ExecSQL(sql, {QStringLiteral("NEV"), QStringLiteral("ID"), QStringLiteral("KOD")},
             {Variant(QStringLiteral("Harmincegy")), Variant(31), Variant(QStringLiteral("K31"))});
  // Lower-case names match as well, and NEV is not given at all. It has to become Null; a value
  // left from the run before would show as "Harmincegy" in row 32.
  c->ExecSQL(sql, {QStringLiteral("id"), QStringLiteral("kod")}, {Variant(32), Variant(QStringLiteral("K32"))});
  // The range picks out the three rows written just above and leaves out keys such as 10, 20 and
  // 101 from the cases.
  auto ds = c->ExecSQLResult(QStringLiteral("select PARTNER_ID, PARTNERKOD, NEV from T_PARTNEREK where PARTNER_ID between 30 "
                                            "and 99 order by PARTNER_ID"));
  // Null is written out as a word, so it cannot be mistaken for an empty text in the comparison.
  QStringList got;
  for (ds->First(); !ds->Eof(); ds->Next())
    got << ds->Fields(0).AsString() + u'|' + ds->Fields(1).AsString() + u'|' +
               (ds->Fields(2).IsNull() ? QStringLiteral("null") : ds->Fields(2).AsString());
  EXPECT_EQ(got, (QStringList{"30|K30|Harminc", "31|K31|Harmincegy", "32|K32|null"}));
}

TEST_F(Db_Controller, ParameterChecksAndBinding)
{
  // The name ID stands in two places and is given once; the value must reach both, as an integer
  // in one and as part of a text in the other. With 7 the text becomes "7-x".
  const QString sql = QStringLiteral("insert into T_PARTNEREK (PARTNER_ID, SZULETETT, NEV) values (:ID, :D, :ID || '-' || 'x')");
  EXPECT_THROW(
    {
      try {
        // The message is checked inside and the exception thrown on, so that the outer macro can
        // still check its type. The insert is refused, which leaves the table empty for the next
        // step.
        c->ExecSQL(sql, {QStringLiteral("ID"), QStringLiteral("NOPE")}, {Variant(1), Variant(2)});
      } catch (const EzefFirebirdException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Param \"NOPE\" not exists!"));
        throw;
      }
    },
    EzefFirebirdException);
  // With the check off the unknown name is passed over and the others are bound. The date is given
  // as ISO text and has to be converted for the date column.
  c->FCheckParams = false;
  c->ExecSQL(sql, {QStringLiteral("id"), QStringLiteral("NOPE"), QStringLiteral("D")},
             {Variant(7), Variant(2), Variant(QStringLiteral("2024-05-06"))});
  // Turned on again at once, as the setting belongs to the controller and would go on to affect
  // the statements below.
  c->FCheckParams = true;
  auto ds = c->ExecSQLResult(QStringLiteral("select NEV, SZULETETT from T_PARTNEREK"));
  EXPECT_EQ(ds->Fields(0).AsString(), QStringLiteral("7-x"));
  EXPECT_EQ(ds->Fields(1).AsDateTime(), EncodeDate(2024, 5, 6));
  // A Boolean into an integer column is 1; a text longer than the column is refused by
  // the server, not cut silently.
  c->ExecSQL(QStringLiteral("update T_PARTNEREK set PARTNER_ID = :B"), {QStringLiteral("B")}, {Variant(true)});
  EXPECT_EQ(c->ExecSQLResult(QStringLiteral("select PARTNER_ID from T_PARTNEREK"), QStringList{QStringLiteral("PARTNER_ID")})
              .AsInteger(),
            1);
  // 30 characters are more than the column holds. The exception shows that the value was sent
  // whole and refused.
  EXPECT_THROW(c->ExecSQL(QStringLiteral("update T_PARTNEREK set PARTNERKOD = :K"), {QStringLiteral("K")},
                          {Variant(QString(30, u'x'))}),
               EzefFirebirdException);
  // Colons inside literals and PSQL bodies are no parameters.
  EXPECT_EQ(c->ExecSQLResult(QStringLiteral("select ':NOPARAM' as T from RDB$DATABASE"), QStringList{QStringLiteral("T")})
              .AsString(),
            QStringLiteral(":NOPARAM"));
  // Only the P after the equals sign in the header is a parameter of the statement; :P and :X in
  // the body are the block's own variables. With 20 bound, X becomes 40 and R becomes 41.
  EXPECT_EQ(c->ExecSQLResult(QStringLiteral("execute block (P integer = :P) returns (R integer) as declare X integer; "
                                            "begin X = :P * 2; R = :X + 1; suspend; end"),
                             QStringList{QStringLiteral("R")}, {QStringLiteral("P")}, {Variant(20)})
              .AsInteger(),
            41);
}

// A statement run row after row is found and bound again without repeating the work of
// its first run; each execution must still take its own values (another type, Null, a
// text too long for the column, accented text), follow another list of names, keep the
// name check, and find the statement again after DDL emptied the cache.
TEST_F(Db_Controller, RepeatedStatementBindsEveryExecutionAfresh)
{
  // This exact text is used throughout the test, since a prepared statement is found again by its
  // text. The calls differ in values, types and names alone.
  const QString sql = QStringLiteral("insert into T_PARTNEREK (PARTNER_ID, PARTNERKOD, NEV, EGYENLEG) values (:ID, :KOD, :NEV, :E)");
  const QStringList names{QStringLiteral("ID"), QStringLiteral("KOD"), QStringLiteral("NEV"), QStringLiteral("E")};
  const QString accented = QStringLiteral("Árvíztűrő tükörfúrógép");
  c->ExecSQL(sql, names, {Variant(1), Variant(QStringLiteral("K1")), Variant(accented), Variant(*Currency::Parse(u"1.5"))});
  // The types change against the first run: text for the integer key, an integer for the text
  // column, a double for the amount. The null text is stored as Null, so the row reads back as 2,
  // 7, null and 2,25.
  c->ExecSQL(sql, names, {Variant(QStringLiteral("2")), Variant(7), Variant(QString()), Variant(2.25)});
  c->ExecSQL(sql, names, {Variant(int64_t(3)), Variant::Null(), Variant(QStringLiteral("")), Variant::Null()});
  // Too long for VARCHAR(20), however it is encoded; the next row is not affected.
  EXPECT_THROW(c->ExecSQL(sql, names, {Variant(4), Variant(QString(27, u'x')), Variant(), Variant()}), EzefFirebirdException);
  // 21 characters, one more than the column takes. The 20 accented ones alone are accepted in the
  // next call, so the limit counts characters and not the bytes of a longer encoding.
  EXPECT_THROW(c->ExecSQL(sql, names, {Variant(4), Variant(QString(20, u'ő') + u'x'), Variant(), Variant()}),
               EzefFirebirdException);
  // Key 4 is used again and succeeds, which also shows that neither refused row was stored.
  c->ExecSQL(sql, names, {Variant(4), Variant(QString(20, u'ő')), Variant(QStringLiteral("x")), Variant(int64_t(4))});
  // The same statement with the names in another order.
  c->ExecSQL(sql, {QStringLiteral("E"), QStringLiteral("NEV"), QStringLiteral("ID"), QStringLiteral("KOD")},
             {Variant(int64_t(5)), Variant(QStringLiteral("Öt")), Variant(5), Variant(QStringLiteral("K5"))});
  // An unknown name is refused each time the check is on, whether or not it ran without
  // the check before.
  const QStringList unknown{QStringLiteral("ID"), QStringLiteral("NOPE")};
  // Refused before anything is written, so key 6 is still free for the next run, where the check
  // is off.
  EXPECT_THROW(c->ExecSQL(sql, unknown, {Variant(6), Variant(6)}), EzefFirebirdException);
  c->FCheckParams = false;
  // NOPE is dropped and the columns not named become Null, which gives the row 6 with three nulls.
  // Values from row 5, bound just before on the same statement, must not show up there.
  c->ExecSQL(sql, unknown, {Variant(6), Variant(6)});
  c->FCheckParams = true;
  EXPECT_THROW(c->ExecSQL(sql, unknown, {Variant(7), Variant(7)}), EzefFirebirdException);
  // DDL drops the prepared statements; the text is prepared again.
  c->ExecSQL(QStringLiteral("create table T_UJ (A integer)"));
  // The full list of names is used once more after the table was created, so the binding has to
  // work on the newly prepared statement as well.
  c->ExecSQL(sql, names, {Variant(8), Variant(QStringLiteral("K8")), Variant(QStringLiteral("Nyolc")), Variant(8)});

  auto ds = c->ExecSQLResult(QStringLiteral("select PARTNER_ID, PARTNERKOD, NEV, EGYENLEG from T_PARTNEREK order by PARTNER_ID"));
  QStringList got;
  for (ds->First(); !ds->Eof(); ds->Next()) {
    QStringList cells;
    for (int i = 0; i < 4; ++i)
      cells << (ds->Fields(i).IsNull() ? QStringLiteral("null") : ds->Fields(i).AsString());
    got << cells.join(u'|');
  }
  // Row 7 is absent because its name check failed, and row 4 appears once, from the call that
  // succeeded. Amounts are turned into text with a decimal comma.
  EXPECT_EQ(got, (QStringList{QStringLiteral("1|K1|") + accented + QStringLiteral("|1,5"), QStringLiteral("2|7|null|2,25"),
                              QStringLiteral("3|null|null|null"), QStringLiteral("4|") + QString(20, u'ő') + QStringLiteral("|x|4"),
                              QStringLiteral("5|K5|Öt|5"), QStringLiteral("6|null|null|null"), QStringLiteral("8|K8|Nyolc|8")}));
}

// Most executions write their values straight into the statement's message; a value that
// needs more (here a text for a CHAR parameter, the last marker) has the whole message
// written the general way. Every row of values is inserted both ways, one after the other
// on the same statement, and must read back the same, with the conversions into the
// column types as the general way makes them.
TEST_F(Db_Controller, ValuesBindAlikeInOnePassAndTheGeneralWay)
{
  c->ExecSQL(QStringLiteral("create table T_KOTES (ID integer not null, I integer, S smallint, B bigint, "
                            "N2 numeric(15,2), N4 numeric(18,4), D double precision, DT date, TS timestamp, TM time, "
                            "L boolean, V varchar(10), C char(3))"));
  // ID comes first and the marker C last, with the eleven tested columns between them. The lists
  // of values below are put together in the same order.
  const QString sql = QStringLiteral("insert into T_KOTES (ID, I, S, B, N2, N4, D, DT, TS, TM, L, V, C) "
                                     "values (:ID, :I, :S, :B, :N2, :N4, :D, :DT, :TS, :TM, :L, :V, :C)");
  const QStringList names{QStringLiteral("ID"), QStringLiteral("I"),  QStringLiteral("S"),  QStringLiteral("B"),
                          QStringLiteral("N2"), QStringLiteral("N4"), QStringLiteral("D"),  QStringLiteral("DT"),
                          QStringLiteral("TS"), QStringLiteral("TM"), QStringLiteral("L"),  QStringLiteral("V"),
                          QStringLiteral("C")};
  const auto money = [](const char16_t *text) { return Variant(*Currency::Parse(text)); };
  // Day plus half a day: the fraction shows whether a date column drops the time and a timestamp
  // or time column keeps it.
  const TDateTime noon = TDateTime(EncodeDate(2024, 3, 15).Value() + 0.5);
  // I, S, B, N2, N4, D, DT, TS, TM, L, V
  const std::vector<QList<Variant>> rows = {
    {Variant(int32_t(7)), Variant(int16_t(-3)), Variant(int64_t(1) << 40), Variant(int32_t(7)), Variant(int64_t(-5)),
     Variant(2.5), Variant(EncodeDate(2024, 2, 29)), Variant(noon), Variant(noon), Variant(true), Variant(QStringLiteral("ab"))},
    {money(u"2.5"), money(u"-2.5"), money(u"1.4999"), money(u"10.125"), money(u"-1234.5678"), money(u"0.1"),
     Variant::FromSQLTimeStamp(noon), Variant::FromSQLTimeStamp(noon), Variant::FromSQLTimeStamp(noon), Variant(false),
     Variant(QStringLiteral("őű"))},
    {Variant(2.5), Variant(true), Variant(noon), Variant(1.005), Variant(uint8_t(200)), Variant(float(1.5f)),
     Variant(noon), Variant(TDateTime(EncodeDate(1890, 5, 1).Value() - 0.75)), Variant(TDateTime(0.25)),
     Variant::Null(), Variant(QString())},
    {Variant(int8_t(-8)), Variant(uint16_t(65)), Variant(uint32_t(4000000000u)), Variant(int16_t(-1)), Variant(float(0.25f)),
     Variant(int32_t(-9)), Variant(), Variant::Null(), Variant(), Variant::Null(), Variant(QStringLiteral("0123456789"))},
  };
  int id = 0;
  // Each row goes in twice: with a Null marker, which allows the direct way, and with a text
  // marker, which forces the general one. Four rows give the keys 1 to 8, with the two copies of a
  // row next to each other.
  for (const QList<Variant> &row : rows)
    for (const Variant &kod : {Variant::Null(), Variant(QStringLiteral("X"))}) {
      QList<Variant> values{Variant(++id)};
      values << row << kod;
      c->ExecSQL(sql, names, values);
    }
  auto ds = c->ExecSQLResult(QStringLiteral("select * from T_KOTES order by ID"));
  ASSERT_EQ(ds->RecordCount(), int(rows.size() * 2));
  std::vector<QStringList> read;
  for (ds->First(); !ds->Eof(); ds->Next()) {
    QStringList cells;
    // Column 0 is the key and column 12 the marker. They differ between the two copies by design,
    // so they are left out of the comparison.
    for (int i = 1; i <= 11; ++i)
      cells << (ds->Fields(i).IsNull() ? QStringLiteral("null") : ds->Fields(i).AsString());
    read.push_back(cells);
  }
  // Reading back in key order puts row r at 2r for the direct way and at 2r + 1 for the general
  // way.
  for (size_t r = 0; r < rows.size(); ++r)
    EXPECT_EQ(read[2 * r].join(u'|'), read[2 * r + 1].join(u'|')) << "row " << r;
  // What the conversions make of them: integers scaled, money rounded half away from zero
  // into fewer decimals, floating values rounded, a time of day cut from a date column.
  EXPECT_EQ(read[0].mid(0, 6), (QStringList{QStringLiteral("7"), QStringLiteral("-3"), QStringLiteral("1099511627776"),
                                            QStringLiteral("7"), QStringLiteral("-5"), QStringLiteral("2,5")}));
  // The second row of values starts at index 2. 2.5 and -2.5 become 3 and -3, 1.4999 becomes 1,
  // 10.125 becomes 10,13 in the two-decimal column, and -1234.5678 is kept in the four-decimal
  // one.
  EXPECT_EQ(read[2].mid(0, 5), (QStringList{QStringLiteral("3"), QStringLiteral("-3"), QStringLiteral("1"),
                                            QStringLiteral("10,13"), QStringLiteral("-1234,5678")}));
  // A floating 2.5 also rounds to 3, as the currency value did, and true becomes 1 in the smallint
  // column.
  EXPECT_EQ(read[4].mid(0, 2), (QStringList{QStringLiteral("3"), QStringLiteral("1")}));
  EXPECT_EQ(ds->FieldByName(QStringLiteral("DT")).DataType(), TzefFieldType::ftDate);
  // The reading loop left the cursor at the end, so it goes back to the start first. Four steps on
  // is the fifth record, the first copy of the third row, whose date column was given noon.
  ds->First();
  ds->MoveBy(4);
  EXPECT_EQ(ds->FieldByName(QStringLiteral("DT")).AsDateTime(), EncodeDate(2024, 3, 15));
  EXPECT_EQ(ds->FieldByName(QStringLiteral("V")).IsNull(), true); // the empty text binds as Null
  // Exactly ten characters fill the varchar(10) without being refused or cut.
  EXPECT_EQ(read[6][10], QStringLiteral("0123456789"));
  // Index 6 among the tested columns is the date. It was bound from an empty Variant, which is
  // stored as Null just like an explicit one.
  EXPECT_EQ(read[6][6], QStringLiteral("null"));
}

// A prepared statement is kept for the next execution of its text, except after an
// execution that failed: that one is prepared anew, so a retry never runs on what the
// failure left behind.
TEST_F(Db_Controller, AStatementIsPreparedAgainOnlyAfterItFailed)
{
  TzefMonitorClientLink link;
  // Execution and error events are shut out and preparation events let in, so the output handler
  // is called for the kind of event this test counts.
  link.IncludeKind(TzefMonitorEventKind::ekCmdExecute, false);
  link.IncludeKind(TzefMonitorEventKind::ekError, false);
  link.IncludeKind(TzefMonitorEventKind::ekCmdPrepare, true);
  const QString sql = QStringLiteral("insert into T_PARTNEREK (PARTNER_ID, PARTNERKOD) values (:ID, :KOD)");
  int prepared = 0;
  // The comparison yields 0 or 1, so the counter moves only for this exact text. Other statements
  // prepared on the connection do not disturb it.
  link.OnOutput = [&](const QString &, const QString &, const QString &AMessage) { prepared += AMessage == sql; };
  // Tracing is turned on for both the link and the connection before the first insert, so the
  // first preparation is counted too.
  link.SetTracing(true);
  c->Connection().Tracing = true;
  const auto insert = [&](int AID) {
    c->ExecSQL(sql, {QStringLiteral("ID"), QStringLiteral("KOD")}, {Variant(AID), Variant(QString::number(AID))});
  };
  insert(1);
  insert(2);
  // Two runs and one preparation: the second insert found the statement kept from the first.
  EXPECT_EQ(prepared, 1);
  EXPECT_THROW(insert(1), EzefFirebirdException); // the key is taken
  // The failing run itself still used the kept statement. The new preparation comes with the next
  // call, not at the moment of the error.
  EXPECT_EQ(prepared, 1);
  insert(3);
  // The insert of 3 is the first after the failure and prepares the text again, making 2. The
  // insert of 4 then reuses that statement, so the number stays.
  EXPECT_EQ(prepared, 2);
  insert(4);
  EXPECT_EQ(prepared, 2);
  // Keys 1, 2, 3 and 4. The refused second insert of 1 added nothing, and the new preparation lost
  // none of the others.
  EXPECT_EQ(Count(), 4);
}

// Two firms without a tax number must not collide on the unique index: empty text is
// stored as Null, whatever the column's type; a blank is a value.
// A connection whose owner outlives the thread's own bookkeeping (a thread-local or static
// owner made before the thread's first statement) still writes and closes cleanly as the
// thread ends.
TEST_F(Db_Controller, AConnectionClosedAsItsThreadEndsClosesCleanly)
{
  bool wrote = false;
  std::thread t([&] {
    // Thread-local objects are destroyed in the reverse order of their creation. This owner exists
    // before the controller's first call in the thread, so it is destroyed after whatever
    // thread-local state those calls set up, and the connection closes without it.
    thread_local std::unique_ptr<TzefFirebirdController> owner;
    owner = db.Connect();
    owner->ExecSQL(QStringLiteral("insert into T_PARTNEREK (PARTNER_ID, PARTNERKOD, NEV) values (1, 'K1', 'Partner')"));
    wrote = true;
  });
  // The join returns once the thread has ended, its thread-local objects destroyed as well, so the
  // connection is closed before the rows are counted.
  t.join();
  EXPECT_TRUE(wrote);
  EXPECT_EQ(Count(), 1);
}

// Empty text, whether a null QString or an empty one, is stored as Null, and a unique index
// accepts several Nulls. A blank is a real value, so the second one collides.
TEST_F(Db_Controller, EmptyTextParametersAreStoredAsNull)
{
  AddPartner(1, QString());
  AddPartner(2, QStringLiteral("")); // the unique PARTNERKOD index takes both
  AddPartner(3, QStringLiteral(" "));
  EXPECT_THROW(AddPartner(4, QStringLiteral(" ")), EzefFirebirdException);
  // The three columns are of different kinds, a padded CHAR, a long text and a VARCHAR, and the
  // empty text has to become Null in each of them.
  c->ExecSQL(QStringLiteral("update T_PARTNEREK set KOD = :K, MEGJEGYZES = :M, NEV = :N where PARTNER_ID = 1"),
             {QStringLiteral("K"), QStringLiteral("M"), QStringLiteral("N")},
             {Variant(QString()), Variant(QStringLiteral("")), Variant(QStringLiteral(""))});
  // Counts the rows that meet a condition, which is joined into the SQL as text. It reads through
  // the fixture's own controller, as the writes are already committed.
  const auto nulls = [&](const QString &where) {
    return c->ExecSQLResult(QStringLiteral("select count(*) as N from T_PARTNEREK where ") + where,
                            QStringList{QStringLiteral("N")}).AsInteger();
  };
  // Rows 1 and 2; row 3 holds the blank, which the next check finds by comparing with it.
  EXPECT_EQ(nulls(QStringLiteral("PARTNERKOD is null")), 2);
  EXPECT_EQ(nulls(QStringLiteral("PARTNERKOD = ' '")), 1);
  EXPECT_EQ(nulls(QStringLiteral("PARTNER_ID = 1 and KOD is null and MEGJEGYZES is null and NEV is null")), 1);
  // The result path binds the same way: an empty text compared with "is null" matches.
  EXPECT_EQ(c->ExecSQLResult(QStringLiteral("select count(*) as N from T_PARTNEREK where :K is null"),
                             QStringList{QStringLiteral("N")}, {QStringLiteral("K")}, {Variant(QStringLiteral(""))})
              .AsInteger(),
            3);
}

// A procedure with result columns is called through a select and one without them through execute
// procedure. The first part checks the two texts, the rest runs one procedure of either form.
TEST_F(Db_Controller, ExecProcBuildsItsStatement)
{
  EXPECT_EQ(TzefDatabaseController::BuildExecProcSQL(QStringLiteral("SP_X"), {QStringLiteral("A"), QStringLiteral("B")},
                                                     {QStringLiteral("P1"), QStringLiteral("P2")}),
            QStringLiteral("select RPC.A, RPC.B from SP_X(:P1, :P2) RPC"));
  EXPECT_EQ(TzefDatabaseController::BuildExecProcSQL(QStringLiteral("SP_X"), {}, {}),
            QStringLiteral("execute procedure SP_X"));
  // Two result columns give a table even though there is one row, so the values are read by row
  // and column: 3 + 4 = 7 and 3 * 4 = 12.
  const Variant r = c->ExecProc(QStringLiteral("SP_ADD"), {QStringLiteral("S"), QStringLiteral("P")},
                                {QStringLiteral("A"), QStringLiteral("B")}, {Variant(3), Variant(4)}, nullptr,
                                TzefTransactionEnd::deCommit);
  EXPECT_EQ(TzefDatabaseController::GetVarResult(r, 0, 0).AsInteger(), 7);
  EXPECT_EQ(TzefDatabaseController::GetVarResult(r, 0, 1).AsInteger(), 12);
  try {
    c->ExecProc(QStringLiteral("SP_RAISE"), {}, {QStringLiteral("MSG")}, {Variant(QStringLiteral("Nincs fedezet!"))},
                nullptr, TzefTransactionEnd::deCommit);
    // Reached only if the procedure raised nothing; without it the test would pass with no check
    // made.
    FAIL() << "no exception";
  } catch (const EzefFirebirdException &e) {
    // An exception raised by a procedure has a kind of its own, and its name and text are held
    // apart from each other, so a caller can show the text alone.
    EXPECT_EQ(e.Kind(), TzefDBErrorKind::dekUserException);
    EXPECT_EQ(e.ExceptionName, QStringLiteral("EXP_ORVENA_EXCEPTION"));
    EXPECT_EQ(e.ExceptionText, QStringLiteral("Nincs fedezet!"));
  }
}

TEST_F(Db_Controller, GeneratorsMetadataUsersEvents)
{
  const int64_t a = c->GetNextGeneratorValue(QStringLiteral("GEN_T_PARTNER_ID"));
  const int64_t b = c->GetNextGeneratorValue(QStringLiteral("GEN_T_PARTNER_ID"));
  EXPECT_EQ(b, a + 1);
  // Reading the value does not step the generator: it still equals the last number handed out.
  EXPECT_EQ(c->GetGeneratorValue(QStringLiteral("GEN_T_PARTNER_ID")), b);
  // The name is not a plain identifier, and the call has to end in an exception instead of
  // returning a number.
  EXPECT_THROW(c->GetNextGeneratorValue(QStringLiteral("X); delete from T_PARTNEREK; --")), EzefFirebirdException);
  QStringList names;
  // The user objects of the database, none of the system's, sorted.
  auto userObjects = [&](const QString &sql) {
    TzefDataSetPtr ds = c->ExecSQLResult(sql);
    QStringList list;
    for (int r = 0; r < ds->RecordCount(); ++r)
      list << ds->ViewValue(r, 0).AsString().trimmed();
    return list;
  };
  // The kind of object may be written in any case. The same list is passed to the later calls too,
  // and each comparison holds only if the call replaces what the list held before.
  c->GetObjectNames(QStringLiteral("generators"), true, names);
  EXPECT_TRUE(names.contains(QStringLiteral("GEN_T_PARTNER_ID")));
  EXPECT_EQ(names, userObjects(QStringLiteral("select RDB$GENERATOR_NAME from RDB$GENERATORS "
                                              "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by 1")));
  c->GetObjectNames(QStringLiteral("TABLES"), true, names);
  for (const char *t : {"BENCH", "LOGINLOGS", "T_PARTNEREK", "T_SZAMLAK", "USERS"})
    EXPECT_TRUE(names.contains(QString::fromLatin1(t))) << t;
  // Views are kept in the same system table as tables; the condition on RDB$VIEW_BLR leaves them
  // out.
  EXPECT_EQ(names, userObjects(QStringLiteral("select RDB$RELATION_NAME from RDB$RELATIONS where "
                                              "coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$VIEW_BLR is null order by 1")));
  c->GetObjectNames(QStringLiteral("PROCEDURES"), true, names);
  EXPECT_TRUE(names.contains(QStringLiteral("SP_ADD")) && names.contains(QStringLiteral("SP_RAISE")));
  EXPECT_EQ(names, userObjects(QStringLiteral("select RDB$PROCEDURE_NAME from RDB$PROCEDURES "
                                              "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by 1")));
  c->GetObjectNames(QStringLiteral("EXCEPTIONS"), true, names);
  EXPECT_EQ(names, QStringList{QStringLiteral("EXP_ORVENA_EXCEPTION")});
  // A kind of object that is not supported raises an exception; an empty list would look like a
  // database without such objects.
  EXPECT_THROW(c->GetObjectNames(QStringLiteral("INDICES"), true, names), Exception);
  // The field names come back in alphabetical order.
  EXPECT_EQ(c->GetFieldNames(QStringLiteral("T_SZAMLAK")),
            (QStringList{QStringLiteral("OSSZEG"), QStringLiteral("PARTNER_ID"), QStringLiteral("SORSZAM"),
                         QStringLiteral("SZAMLA_ID")}));
  QStringList f{QStringLiteral("old")};
  c->GetTableFieldNames(false, QStringLiteral("BENCH"), f);
  EXPECT_EQ(f.size(), 5);
  // Workstations are attachments: two connections count two.
  EXPECT_EQ(c->GetConnectedUserCount(), 1);
  // Held in a variable so that the connection stays open while the users are counted; a temporary
  // would be closed before the next line.
  auto second = db.Connect();
  EXPECT_EQ(c->GetConnectedUserCount(), 2);
  EXPECT_GT(c->GetServerTime().Value(), EncodeDate(2020, 1, 1).Value());
  // An event inside the caller's transaction waits for its commit; on its own it commits.
  auto tr = c->CreateTransaction(QStringLiteral("tr_E"));
  c->StartTransaction(tr.get());
  // The transaction was started by the caller, so sending the event must not end it. The explicit
  // commit below does.
  c->SendEvent(QStringLiteral("T_SZAMLAK"), QString(), tr.get());
  EXPECT_TRUE(tr->Active());
  c->CommitTransaction(tr.get(), true);
  // The quote in the name would end a literal early if it were put into the SQL as it stands. No
  // transaction is passed, so the call uses the default one and leaves it inactive.
  c->SendEvent(QStringLiteral("O'NEIL"), QString());
  EXPECT_FALSE(c->DefaultTransaction()->Active());
}

TEST_F(Db_Controller, DriverIdAndWaitTransaction)
{
  struct Case { QString param; TzefDBDriverID id; };
  const Case cases[] = {{QStringLiteral("fb"), TzefDBDriverID::diFB}, {QStringLiteral(""), TzefDBDriverID::diUnknown},
                        {QStringLiteral("PG"), TzefDBDriverID::diPG}, {QStringLiteral("xx"), TzefDBDriverID::diUnknown}};
  // Never connected: the driver is worked out from the connection parameters alone, so setting
  // them is enough for these checks.
  TzefFirebirdController other;
  for (const Case &k : cases) {
    // The same controller is used for all the cases, so the driver must follow the parameter as it
    // changes. Case does not matter, and an empty or unknown name gives diUnknown.
    other.SetConnectionParam(QStringLiteral("DriverID"), k.param);
    EXPECT_EQ(other.GetDriverID(), k.id) << k.param.toStdString();
  }
  other.SetConnectionParam(QStringLiteral("DriverID"), QStringLiteral("PG"));
  try {
    other.GetNextGeneratorValue(QStringLiteral("G"));
    FAIL();
  } catch (const EzefFirebirdException &e) {
    // The refusal comes without a connection, as the driver is checked first. The text names
    // GetGeneratorValue, although the call was for the next value.
    EXPECT_EQ(e.Message(), QStringLiteral("This functions GetGeneratorValue is not defined in current driver (PG)!"));
  }
  auto w = c->CreateTransaction(QStringLiteral("tr_WAIT"), TzefTransactionKind::tkWait);
  // The transaction waits for a locked row, but for ten seconds at most, after which the server
  // reports an error.
  EXPECT_EQ(w->Params, (QStringList{QStringLiteral("write"), QStringLiteral("read_committed"),
                                    QStringLiteral("rec_version"), QStringLiteral("wait"), QStringLiteral("lock_timeout=10")}));
  auto t = c->CreateTransaction(QStringLiteral("tr_X"));
  c->StartTransaction(t.get());
  // Parameters take effect when a transaction starts, so the one already running is ended first
  // and the new ones are then set. Work still open in it should be finished before this call.
  c->DefineWaitTransaction(t.get());
  EXPECT_FALSE(t->Active());
  EXPECT_EQ(t->Params, w->Params);
  // A direction written out becomes the suffix :A or :D. In the next check the field without a
  // direction gets no suffix, and the names are turned into upper case.
  EXPECT_EQ(TzefDatabaseController::IndexFieldNamesFromOrder(QStringLiteral("A ASCENDING,B DESCENDING")),
            QStringLiteral("A:A;B:D"));
  EXPECT_EQ(TzefDatabaseController::IndexFieldNamesFromOrder(QStringLiteral("name desc, code")),
            QStringLiteral("NAME:D;CODE"));
  // Without a server the path stands alone, for a local database, and the port plays no part.
  EXPECT_EQ(TzefFBConnection::BuildConnectString(QString(), 0, QStringLiteral("/d/x.fdb")), QStringLiteral("/d/x.fdb"));
  // Port 0 means not given, and 3060 is put in its place. A port that is given, such as 3050
  // below, is kept.
  EXPECT_EQ(TzefFBConnection::BuildConnectString(QStringLiteral("srv"), 0, QStringLiteral("/d/x.fdb")),
            QStringLiteral("srv/3060:/d/x.fdb"));
  EXPECT_EQ(TzefFBConnection::BuildConnectString(QStringLiteral("srv"), 3050, QStringLiteral("x")),
            QStringLiteral("srv/3050:x"));
}

// Stands outside the fixture because it creates and drops a database of its own. The clauses are
// passed as separate words, and what they set has to show up both in the connection parameters and
// in the database.
TEST(Db_CreateDatabase, ClausesAndPasswordAsGiven)
{
  QTemporaryDir dir;
  // The accented letters and the space in the name check that the path reaches the server
  // unchanged.
  const QString file = dir.path() + QStringLiteral("/új adatbázis.fdb");
  TzefFirebirdController c;
  c.CreateDatabase({QStringLiteral("DATABASE"), QStringLiteral("'") + file + QStringLiteral("'"), QStringLiteral("USER"),
                    QStringLiteral("'SYSDBA'"), QStringLiteral("PASSWORD"), QStringLiteral("pa'ss\"wd"),
                    QStringLiteral("PAGE_SIZE"), QStringLiteral("="), QStringLiteral("8192"), QStringLiteral("DEFAULT"),
                    QStringLiteral("CHARACTER"), QStringLiteral("SET"), QStringLiteral("WIN1250"),
                    QStringLiteral("COLLATION"), QStringLiteral("PXW_HUN")});
  // The quotes around the file name belong to the clause and are gone from the parameter. The
  // password was passed without enclosing quotes and keeps the quote marks inside it.
  EXPECT_EQ(c.Connection().Param(QStringLiteral("Database")), file);
  EXPECT_EQ(c.Connection().Param(QStringLiteral("User_Name")), QStringLiteral("SYSDBA"));
  EXPECT_EQ(c.Connection().Param(QStringLiteral("Password")), QStringLiteral("pa'ss\"wd"));
  // After the creation the parameter says to open, so a later connect uses the existing file and
  // does not try to create it again.
  EXPECT_EQ(c.Connection().Param(QStringLiteral("OpenMode")), QStringLiteral("Open"));
  // Asked of the server, as the parameters alone would not show that the page size clause was
  // applied. The query also shows that the controller is connected after creating.
  EXPECT_EQ(c.ExecSQLResult(QStringLiteral("select MON$PAGE_SIZE as P from MON$DATABASE"), QStringList{QStringLiteral("P")})
              .AsInteger(),
            8192);
  // Text of the WIN1250 database sorts and compares the Hungarian way.
  c.ExecSQL(QStringLiteral("create table T (S varchar(10))"));
  c.ExecSQL(QStringLiteral("insert into T values ('ő')"));
  EXPECT_EQ(c.ExecSQLResult(QStringLiteral("select S from T"), QStringList{QStringLiteral("S")}).AsString(),
            QStringLiteral("ő"));
  // Here the file name has no quotes and no password is passed. The file's absence afterwards
  // shows that the database itself was removed, not just the connection closed.
  c.DropDatabase({QStringLiteral("DATABASE"), file, QStringLiteral("USER"), QStringLiteral("SYSDBA")});
  EXPECT_FALSE(QFile::exists(file));
}

// A record that rows can be mapped onto. Its ZefFields passes each column name with a reference to
// the member that receives the value, so adding a column to the mapping means adding both the
// member and its line there.
struct PartnerRec
{
  int PARTNER_ID = 0;
  QString PARTNERKOD;
  Currency EGYENLEG;
  int Ignored = 5; // not listed: not filled
  template <class V>
  void ZefFields(V &v)
  {
    v("PARTNER_ID", PARTNER_ID);
    v("PARTNERKOD", PARTNERKOD);
    v("EGYENLEG", EGYENLEG);
  }
};

// Lists a column that the query does not return, to show that a mapping that does not match raises
// an error instead of leaving the member at its default.
struct WrongRec
{
  int NOPE = 0;
  template <class V>
  void ZefFields(V &v) { v("NOPE", NOPE); }
};

// The type of the last argument decides the form of the answer: a single value, a list of values,
// one record, a list of records or a table. The result says whether there was a row.
TEST_F(Db_Controller, GenericRowMapping)
{
  for (int i = 1; i <= 5; ++i)
    c->ExecSQL(QStringLiteral("insert into T_PARTNEREK (PARTNER_ID, PARTNERKOD, EGYENLEG) values (:I, :K, :E)"),
               {QStringLiteral("I"), QStringLiteral("K"), QStringLiteral("E")},
               {Variant(i), Variant(QStringLiteral("P%1").arg(i)), Variant(Currency(i * 10))});
  const QString sql = QStringLiteral("select * from T_PARTNEREK order by PARTNER_ID");
  Variant v;
  EXPECT_TRUE(c->ExecSQLResultT(sql, QStringLiteral("PARTNERKOD"), {}, {}, v));
  EXPECT_EQ(v.AsString(), QStringLiteral("P1")); // first row only
  // Set to a value no row holds, so that a change would show. Without a row the call returns false
  // and leaves the variable as it was, so callers can put a default there first.
  int missing = 42;
  EXPECT_FALSE(c->ExecSQLResultT(QStringLiteral("select * from T_PARTNEREK where 1 = 0"), QStringLiteral("PARTNER_ID"), {},
                                 {}, missing));
  EXPECT_EQ(missing, 42);
  std::vector<QString> codes;
  // A list of plain values needs a field name, because nothing else says which column to take. The
  // same list is then filled by the next call, which gives one.
  EXPECT_THROW(c->ExecSQLResultT(sql, QString(), {}, {}, codes), EZEFException);
  EXPECT_TRUE(c->ExecSQLResultT(sql, QStringLiteral("PARTNERKOD"), {}, {}, codes));
  EXPECT_EQ(codes.size(), 5u);
  EXPECT_EQ(codes[4], QStringLiteral("P5"));
  std::vector<PartnerRec> recs;
  EXPECT_TRUE(c->ExecSQLResultT(sql, QString(), {}, {}, recs)); // records need no field name
  ASSERT_EQ(recs.size(), 5u);
  // The third row: its amount was stored as 3 * 10. The member that is not listed keeps its
  // initial 5.
  EXPECT_EQ(recs[2].EGYENLEG, Currency(30));
  EXPECT_EQ(recs[2].Ignored, 5);
  PartnerRec one;
  // A single record takes the first row of the five; the others are no error.
  EXPECT_TRUE(c->ExecSQLResultT(sql, QString(), {}, {}, one));
  EXPECT_EQ(one.PARTNERKOD, QStringLiteral("P1"));
  TzefMemTable target;
  // The table is passed through a pointer to its base class, held in a variable of its own, and
  // that selects the form that copies the rows into a dataset.
  TzefDataSet *targetPtr = &target;
  EXPECT_TRUE(c->ExecSQLResultT(sql, QString(), {}, {}, targetPtr));
  EXPECT_EQ(target.RecordCount(), 5);
  // The target had no fields defined. It takes over the structure of the result with the rows, and
  // the amount stays a currency field.
  EXPECT_EQ(target.FieldByName(QStringLiteral("EGYENLEG")).DataType(), TzefFieldType::ftCurrency);
  WrongRec wrong;
  EXPECT_THROW(c->ExecSQLResultT(sql, QString(), {}, {}, wrong), EDatabaseError);
}

} // namespace
