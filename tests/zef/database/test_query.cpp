// Queries: select with parameters, write-back statements, refresh, master/detail.
#include "support/fbtestdatabase.h"
#include "zef/database/zefdatasetmodel.h"
#include "zef/database/zefquery.h"
#include "zef/database/zefsqlparams.h"

#include <gtest/gtest.h>

using namespace zef;
using orvena::test::FbTestDatabase;

namespace {

// Checks SQL parameter parsing, then a query object against a Firebird test database: opening,
// posting through write-back statements, refreshing, fetching one row and master/detail links.
// SetUp stores partners 1 to 3 and gives q the parameter MIN_ID 2, so a plain Open yields partners
// 2 and 3 while partner 1 stays in the table but out of the set. Tests change rows through q, or
// behind its back through the controller, and read the outcome through Server, whose own
// connection sees committed work alone. Member order matters: the query needs the controller,
// which needs the database.
class Db_Query : public ::testing::Test
{
protected:
  FbTestDatabase db;
  std::unique_ptr<TzefFirebirdController> c = db.Connect();
  TzefQuery q{QStringLiteral("q_PARTNER"), c.get()};

  void SetUp() override
  {
    // EGYENLEG is left out, so these three rows hold Null there. The codes P1 to P3 matter later,
    // when tests provoke the unique index by posting a code that is already taken.
    for (int i = 1; i <= 3; ++i)
      c->ExecSQL(QStringLiteral("insert into T_PARTNEREK (PARTNER_ID, PARTNERKOD, NEV) values (:I, :K, :N)"),
                 {QStringLiteral("I"), QStringLiteral("K"), QStringLiteral("N")},
                 {Variant(i), Variant(QStringLiteral("P%1").arg(i)), Variant(QStringLiteral("Név %1").arg(i))});
    q.SetSQL(QStringLiteral("select PARTNER_ID, PARTNERKOD, NEV, EGYENLEG from T_PARTNEREK where PARTNER_ID >= :MIN_ID "
                            "order by PARTNER_ID"));
    // The key is made on the server, so the new row learns it only from RETURNING. Adding 100
    // keeps generated keys clear of the fixed ones: a generator value of 1 gives 101, which cannot
    // meet partners 1 to 4.
    q.SQLInsert = QStringLiteral("insert into T_PARTNEREK (PARTNER_ID, PARTNERKOD, NEV, EGYENLEG) "
                                 "values (gen_id(GEN_T_PARTNER_ID, 1) + 100, :PARTNERKOD, :NEV, :EGYENLEG) returning PARTNER_ID");
    // :NEW_PARTNERKOD and the unprefixed :NEV must both bind the edited values, while
    // :OLD_PARTNER_ID has to find the row as it is already stored.
    q.SQLModify = QStringLiteral("update T_PARTNEREK set PARTNERKOD = :NEW_PARTNERKOD, NEV = :NEV, EGYENLEG = :EGYENLEG "
                                 "where PARTNER_ID = :OLD_PARTNER_ID");
    q.SQLDelete = QStringLiteral("delete from T_PARTNEREK where PARTNER_ID = :OLD_PARTNER_ID");
    q.SQLRefresh = QStringLiteral("select PARTNER_ID, PARTNERKOD, NEV, EGYENLEG from T_PARTNEREK where PARTNER_ID = :PARTNER_ID");
    q.KeyFields = QStringLiteral("PARTNER_ID");
    q.SetParamValue(QStringLiteral("MIN_ID"), Variant(2));
    // The fields come into being with Open when none are defined in code, so the key field cannot
    // be marked earlier. As a handler this also runs after a test has cleared and redefined the
    // fields.
    q.AfterOpen = [](TzefDataSet &ds) {
      ds.FieldByName(QStringLiteral("PARTNER_ID")).AutoGenerateValue = TAutoRefreshFlag::arAutoInc;
    };
  }
  // Reads one value over a second connection, so work that c has not committed yet stays
  // invisible. The statement must name its column V. When no row matches, the result is a Null
  // Variant, which the delete check relies on.
  Variant Server(const QString &sql)
  {
    auto other = db.Connect();
    return other->ExecSQLResult(sql, QStringList{QStringLiteral("V")});
  }
};

// Needs no database, so it does not use the fixture.
TEST(Db_SqlParams, MarkersOutsideLiteralsCommentsAndBodies)
{
  struct Case { QString sql; QStringList names; QString out; };
  // Names holds one entry per replaced marker, in order and with repeats: two :V give two names
  // for two question marks. In an execute block only the header's markers count, because :P after
  // "as" is a variable of the body. A procedure definition is left whole. A leading comment must
  // not hide which kind of statement follows.
  const Case cases[] = {
    {QStringLiteral("select * from T where A = :A and B = :b"), {QStringLiteral("A"), QStringLiteral("b")},
     QStringLiteral("select * from T where A = ? and B = ?")},
    {QStringLiteral("select ':X', \"Y:Z\" from T -- :C\nwhere /* :D */ E = :E"), {QStringLiteral("E")},
     QStringLiteral("select ':X', \"Y:Z\" from T -- :C\nwhere /* :D */ E = ?")},
    {QStringLiteral("update T set A = :V where B = :V"), {QStringLiteral("V"), QStringLiteral("V")},
     QStringLiteral("update T set A = ? where B = ?")},
    {QStringLiteral("execute block (P int = :P) as declare X int; begin X = :P; end"), {QStringLiteral("P")},
     QStringLiteral("execute block (P int = ?) as declare X int; begin X = :P; end")},
    {QStringLiteral("-- copies one row\n/* :NOTE */ execute block (P int = :P) as begin X = :P; end"), {QStringLiteral("P")},
     QStringLiteral("-- copies one row\n/* :NOTE */ execute block (P int = ?) as begin X = :P; end")},
    {QStringLiteral("create or alter procedure SP as begin select 1 from T where A = :A into :X; end"), {},
     QStringLiteral("create or alter procedure SP as begin select 1 from T where A = :A into :X; end")},
  };
  for (const Case &k : cases) {
    const TzefParsedSQL p = ParseSQLParams(k.sql);
    EXPECT_EQ(p.Names, k.names) << k.sql.toStdString();
    EXPECT_EQ(p.Sql, k.out);
  }
  // Unlike the parser's own list, this one drops repeats and ignores case when it compares, so :a
  // adds nothing after :A and the first spelling stays.
  EXPECT_EQ(SQLParamNames(QStringLiteral("select :A, :B, :a from T")), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

TEST_F(Db_Query, OpensWithParametersAndTypedFields)
{
  // MIN_ID is 2, so partner 1 is filtered out and the cursor starts on partner 2.
  q.Open();
  EXPECT_EQ(q.RecordCount(), 2);
  EXPECT_EQ(q.FieldByName(QStringLiteral("PARTNER_ID")).AsInteger(), 2);
  EXPECT_EQ(q.FieldByName(QStringLiteral("NEV")).DataType(), TzefFieldType::ftString);
  EXPECT_EQ(q.FieldByName(QStringLiteral("NEV")).Size(), 100);
  EXPECT_EQ(q.FieldByName(QStringLiteral("EGYENLEG")).DataType(), TzefFieldType::ftCurrency);
  EXPECT_EQ(q.FieldByName(QStringLiteral("PARTNER_ID")).Origin, QStringLiteral("T_PARTNEREK.PARTNER_ID"));
  // A read on its own leaves no transaction open.
  EXPECT_FALSE(c->DefaultTransaction()->Active());
  // A name that does not occur in the select is refused instead of being added as a new parameter.
  EXPECT_THROW(q.SetParamValue(QStringLiteral("NOPE"), Variant(1)), EDatabaseError);
}

TEST_F(Db_Query, WritesBackThroughItsStatements)
{
  q.Open();
  q.Append();
  q.FieldByName(QStringLiteral("PARTNERKOD")).SetAsString(QStringLiteral("UJ"));
  q.FieldByName(QStringLiteral("EGYENLEG")).SetAsCurrency(*Currency::Parse(u"99.99"));
  q.Post();
  const int newId = q.FieldByName(QStringLiteral("PARTNER_ID")).AsInteger(); // from RETURNING
  EXPECT_GT(newId, 100);
  // No transaction was started here, so the post has to commit on its own; otherwise the second
  // connection would find no row and return Null.
  EXPECT_EQ(Server(QStringLiteral("select EGYENLEG as V from T_PARTNEREK where PARTNERKOD = 'UJ'")).AsCurrency(),
            *Currency::Parse(u"99.99"));
  q.Locate(QStringLiteral("PARTNER_ID"), Variant(2));
  q.Edit();
  q.FieldByName(QStringLiteral("PARTNERKOD")).SetAsString(QStringLiteral("P2X"));
  q.Post();
  EXPECT_EQ(Server(QStringLiteral("select PARTNERKOD as V from T_PARTNEREK where PARTNER_ID = 2")).AsString(),
            QStringLiteral("P2X"));
  // The cursor is still on partner 2 after the post, so this is the row that goes.
  q.Delete();
  EXPECT_TRUE(Server(QStringLiteral("select PARTNERKOD as V from T_PARTNEREK where PARTNER_ID = 2")).IsNull());
  // A refused change keeps the edit state and the user's values.
  q.Locate(QStringLiteral("PARTNER_ID"), Variant(3));
  // P1 belongs to partner 1, which this set does not show. Only the server's unique index can
  // notice the clash, hence the Firebird exception.
  q.Edit();
  q.FieldByName(QStringLiteral("PARTNERKOD")).SetAsString(QStringLiteral("P1")); // unique index
  EXPECT_THROW(q.Post(), EzefFirebirdException);
  EXPECT_EQ(q.State(), TDataSetState::dsEdit);
  EXPECT_EQ(q.FieldByName(QStringLiteral("PARTNERKOD")).AsString(), QStringLiteral("P1"));
  EXPECT_FALSE(c->DefaultTransaction()->Active());
  // Leaves the edit state but not the row: the next Edit works on partner 3 again.
  q.Cancel();
  // A row that another workstation deleted meanwhile is not "updated" silently.
  c->ExecSQL(QStringLiteral("delete from T_PARTNEREK where PARTNER_ID = 3"));
  // The set still holds its copy of partner 3, so editing starts normally. The update then matches
  // no row, which is no error for the server, so the query itself has to notice that nothing was
  // changed.
  q.Edit();
  q.FieldByName(QStringLiteral("NEV")).SetAsString(QStringLiteral("x"));
  EXPECT_THROW(q.Post(), EDatabaseError);
}

// A field emptied in the data set is posted as Null, on insert and on edit alike, so
// several rows without a code pass the unique index.
TEST_F(Db_Query, EmptiedTextFieldsArePostedAsNull)
{
  q.Open();
  for (int i = 0; i < 2; ++i) {
    q.Append();
    // A null QString here and an empty but non-null one in the edit below: Qt tells the two apart,
    // yet both must reach the server as Null. Stored as empty text, the second of these rows would
    // break the unique index.
    q.FieldByName(QStringLiteral("PARTNERKOD")).SetAsString(QString());
    q.FieldByName(QStringLiteral("NEV")).SetAsString(QStringLiteral("Adószám nélkül"));
    q.Post();
  }
  q.Locate(QStringLiteral("PARTNER_ID"), Variant(2));
  q.Edit();
  q.FieldByName(QStringLiteral("PARTNERKOD")).SetAsString(QStringLiteral(""));
  q.FieldByName(QStringLiteral("NEV")).SetAsString(QStringLiteral(""));
  q.Post();
  // Two appended rows plus the edited partner 2 make three.
  EXPECT_EQ(Server(QStringLiteral("select count(*) as V from T_PARTNEREK where PARTNERKOD is null")).AsInteger(), 3);
  EXPECT_EQ(Server(QStringLiteral("select count(*) as V from T_PARTNEREK where PARTNER_ID = 2 and NEV is null")).AsInteger(), 1);
  // Partner 3 was not touched and must keep its code, which shows that the update hit its own row
  // alone.
  EXPECT_EQ(Server(QStringLiteral("select PARTNERKOD as V from T_PARTNEREK where PARTNER_ID = 3")).AsString(),
            QStringLiteral("P3"));
}

TEST_F(Db_Query, PostsInTheCallersTransaction)
{
  // Both posts have to join this transaction and leave it open, because ending it is up to the
  // caller.
  auto tr = c->CreateTransaction(QStringLiteral("tr_DOC"));
  q.Transaction = tr.get();
  q.Open();
  c->StartTransaction(tr.get());
  q.Append();
  q.FieldByName(QStringLiteral("PARTNERKOD")).SetAsString(QStringLiteral("A"));
  q.Post();
  q.Append();
  q.FieldByName(QStringLiteral("PARTNERKOD")).SetAsString(QStringLiteral("B"));
  q.Post();
  EXPECT_TRUE(tr->Active());
  // The count is still 3, as the second connection cannot see A and B before a commit. The same
  // number after the rollback shows that neither was stored.
  EXPECT_EQ(Server(QStringLiteral("select count(*) as V from T_PARTNEREK")).AsInteger(), 3);
  c->RollbackTransaction(tr.get(), true); // the whole unit of work goes
  EXPECT_EQ(Server(QStringLiteral("select count(*) as V from T_PARTNEREK")).AsInteger(), 3);
}

// A post the database refuses undoes only its own statement: what was posted before it in
// the same unit of work stays, and the unit can still be committed.
TEST_F(Db_Query, ARefusedPostKeepsTheEarlierPostsOfItsTransaction)
{
  auto tr = c->CreateTransaction(QStringLiteral("tr_DOC"));
  q.Transaction = tr.get();
  q.Open();
  c->StartTransaction(tr.get());
  q.Append();
  q.FieldByName(QStringLiteral("PARTNERKOD")).SetAsString(QStringLiteral("A"));
  q.Post();
  q.Append();
  q.FieldByName(QStringLiteral("PARTNERKOD")).SetAsString(QStringLiteral("P2")); // taken
  // The insert fails on partner 2's code, and the row stays in its insert state until Cancel drops
  // it. The transaction goes on, so C can follow A.
  EXPECT_ANY_THROW(q.Post());
  q.Cancel();
  EXPECT_TRUE(tr->Active());
  q.Append();
  q.FieldByName(QStringLiteral("PARTNERKOD")).SetAsString(QStringLiteral("C"));
  q.Post();
  c->CommitTransaction(tr.get(), true);
  // Three rows from SetUp plus A and C make five; the refused row is not among them.
  EXPECT_EQ(Server(QStringLiteral("select count(*) as V from T_PARTNEREK")).AsInteger(), 5);
  EXPECT_EQ(Server(QStringLiteral("select count(*) as V from T_PARTNEREK where PARTNERKOD in ('A', 'C')")).AsInteger(), 2);
}

// The write-back statements' parameters are resolved once, not for every row; each post
// must still take a select parameter's current value, follow fields defined anew in another
// order and a new parameter list of the select, a new statement text, and a field set to Null.
TEST_F(Db_Query, WriteBackParametersFollowFieldsParametersAndText)
{
  // No field is called MIN_ID, so its value must come from the select's parameter and ends up in
  // EGYENLEG. RETURNING hands EGYENLEG back to the record as well: a later edit posts that field
  // through SQLModify and would otherwise overwrite the stored amount with Null.
  q.SQLInsert = QStringLiteral("insert into T_PARTNEREK (PARTNER_ID, PARTNERKOD, NEV, EGYENLEG) "
                               "values (gen_id(GEN_T_PARTNER_ID, 1) + 100, :PARTNERKOD, :NEV, :MIN_ID) returning PARTNER_ID, EGYENLEG");
  const auto add = [this](const QString &code, const QString &name) {
    q.Append();
    q.FieldByName(QStringLiteral("PARTNERKOD")).SetAsString(code);
    q.FieldByName(QStringLiteral("NEV")).SetAsString(name);
    q.Post();
  };
  // Packs name and amount into one text, such as "Első|2.0000". Each part needs its own coalesce,
  // since joining anything with Null in SQL gives Null for the whole.
  const auto stored = [this](const QString &code) {
    return Server(QStringLiteral("select coalesce(NEV, 'null') || '|' || coalesce(cast(EGYENLEG as varchar(20)), 'null') "
                                 "as V from T_PARTNEREK where PARTNERKOD = '%1'").arg(code)).AsString();
  };
  q.Open();
  add(QStringLiteral("A"), QStringLiteral("Első"));
  // Set while the query is open and without opening it again: A was stored with 2, and B must
  // already get 3.
  q.SetParamValue(QStringLiteral("MIN_ID"), Variant(3));
  add(QStringLiteral("B"), QStringLiteral("Második"));
  EXPECT_EQ(stored(QStringLiteral("A")), QStringLiteral("Első|2.0000"));
  EXPECT_EQ(stored(QStringLiteral("B")), QStringLiteral("Második|3.0000"));

  // Fields defined in code, in another order than the select's columns.
  q.Close();
  q.ClearFields();
  // NEV was the third column of the select and is now the first field, and the third place belongs
  // to PARTNER_ID. A field position remembered from the earlier posts would therefore send the
  // wrong value.
  q.AddField(QStringLiteral("NEV"), TzefFieldType::ftString, 100);
  q.AddField(QStringLiteral("EGYENLEG"), TzefFieldType::ftCurrency);
  q.AddField(QStringLiteral("PARTNER_ID"), TzefFieldType::ftInteger);
  q.AddField(QStringLiteral("PARTNERKOD"), TzefFieldType::ftString, 20);
  q.Open();
  add(QStringLiteral("C"), QStringLiteral("Harmadik"));
  EXPECT_EQ(stored(QStringLiteral("C")), QStringLiteral("Harmadik|3.0000"));
  q.Edit();
  q.FieldByName(QStringLiteral("NEV")).Clear();
  q.Post();
  EXPECT_EQ(stored(QStringLiteral("C")), QStringLiteral("null|3.0000"));
  q.Edit();
  q.FieldByName(QStringLiteral("NEV")).SetAsString(QStringLiteral("Újra"));
  q.FieldByName(QStringLiteral("PARTNERKOD")).SetAsString(QStringLiteral("C2"));
  q.Post();
  EXPECT_EQ(stored(QStringLiteral("C2")), QStringLiteral("Újra|3.0000"));

  // The select's parameter behind another one.
  q.SetSQL(QStringLiteral("select PARTNER_ID, PARTNERKOD, NEV, EGYENLEG from T_PARTNEREK "
                          "where PARTNERKOD <> :KIZART and PARTNER_ID >= :MIN_ID"));
  // MIN_ID moves from first to second place in the parameter list. Its value 3 is not set again,
  // so it has to survive the change of the select.
  q.SetParamValue(QStringLiteral("KIZART"), Variant(QStringLiteral("-")));
  q.Open();
  add(QStringLiteral("D"), QStringLiteral("Negyedik"));
  EXPECT_EQ(stored(QStringLiteral("D")), QStringLiteral("Negyedik|3.0000"));

  // Another statement in the same property.
  q.SQLInsert = QStringLiteral("insert into T_PARTNEREK (PARTNER_ID, PARTNERKOD, NEV) "
                               "values (gen_id(GEN_T_PARTNER_ID, 1) + 100, :PARTNERKOD, :NEV || '!')");
  // This statement names no EGYENLEG, so the amount is Null, and the added "!" proves that the new
  // text ran.
  add(QStringLiteral("E"), QStringLiteral("Ötödik"));
  EXPECT_EQ(stored(QStringLiteral("E")), QStringLiteral("Ötödik!|null"));
  // The text changed in place.
  q.SQLInsert.replace(u'!', u'?');
  add(QStringLiteral("F"), QStringLiteral("Hatodik"));
  EXPECT_EQ(stored(QStringLiteral("F")), QStringLiteral("Hatodik?|null"));
}

TEST_F(Db_Query, RefreshWholeSetAndOneRecord)
{
  q.Open();
  q.Locate(QStringLiteral("PARTNER_ID"), Variant(3));
  c->ExecSQL(QStringLiteral("update T_PARTNEREK set NEV = 'Más' where PARTNER_ID = 3"));
  c->ExecSQL(QStringLiteral("insert into T_PARTNEREK (PARTNER_ID, PARTNERKOD) values (4, 'P4')"));
  // Rereads partner 3 through SQLRefresh. Partner 4 already exists on the server but stays out, so
  // the count remains 2.
  q.RefreshRecord();
  EXPECT_EQ(q.FieldByName(QStringLiteral("NEV")).AsString(), QStringLiteral("Más"));
  EXPECT_EQ(q.RecordCount(), 2);
  c->ExecSQL(QStringLiteral("update T_PARTNEREK set NEV = 'Új' where PARTNER_ID = 3"));
  // Runs the select again, which now brings in partner 4 and makes three rows.
  q.Refresh();
  EXPECT_EQ(q.RecordCount(), 3);
  EXPECT_EQ(q.FieldByName(QStringLiteral("PARTNER_ID")).AsInteger(), 3); // same row again
  EXPECT_EQ(q.FieldByName(QStringLiteral("NEV")).AsString(), QStringLiteral("Új"));
  c->RefreshQueryRecord(&q);
  EXPECT_EQ(c->GetSQL(&q, TzefSQLType::stDelete), q.SQLDelete);
  EXPECT_TRUE(c->SQLExists(&q, TzefSQLType::stRefreshRow));
}

TEST_F(Db_Query, FetchRecordBringsInOneRowWithoutReadingTheSetAgain)
{
  q.Open();
  ASSERT_EQ(q.RecordCount(), 2);
  c->ExecSQL(QStringLiteral("update T_PARTNEREK set NEV = 'Más' where PARTNER_ID = 2"));
  c->ExecSQL(QStringLiteral("insert into T_PARTNEREK (PARTNER_ID, PARTNERKOD, NEV) values (4, 'P4', 'Negyedik')"));
  // A row written behind the set's back comes in alone, and the cursor stands on it.
  ASSERT_TRUE(q.FetchRecord(QStringLiteral("PARTNER_ID"), Variant(4)));
  EXPECT_EQ(q.RecordCount(), 3);
  EXPECT_EQ(q.FieldByName(QStringLiteral("NEV")).AsString(), QStringLiteral("Negyedik"));
  ASSERT_TRUE(q.Locate(QStringLiteral("PARTNER_ID"), Variant(2)));
  EXPECT_EQ(q.FieldByName(QStringLiteral("NEV")).AsString(), QStringLiteral("Név 2")); // the others were not read
  // A row read before is read again in its place, never twice.
  ASSERT_TRUE(q.FetchRecord(QStringLiteral("PARTNER_ID"), Variant(2)));
  EXPECT_EQ(q.RecordCount(), 3);
  EXPECT_EQ(q.FieldByName(QStringLiteral("NEV")).AsString(), QStringLiteral("Más"));
  ASSERT_TRUE(q.FetchRecord(QStringLiteral("PARTNER_ID"), Variant(4)));
  EXPECT_EQ(q.RecordCount(), 3);
  // An unknown key is an error; a set without a refresh statement cannot fetch a row.
  EXPECT_THROW(q.FetchRecord(QStringLiteral("PARTNER_ID"), Variant(99)), EDatabaseError);
  // The failed fetch must not leave an empty row behind.
  EXPECT_EQ(q.RecordCount(), 3);
  q.Close();
  q.SQLRefresh.clear();
  q.Open();
  // Partner 1 does exist in the table; the answer is false because there is no statement to read
  // it with. The three rows counted next are 2, 3 and 4 from the new Open.
  EXPECT_FALSE(q.FetchRecord(QStringLiteral("PARTNER_ID"), Variant(1)));
  EXPECT_EQ(q.RecordCount(), 3);
}

TEST_F(Db_Query, DetailFollowsMasterThroughParameters)
{
  // Invoices 1 and 2 go to partner 2 and invoice 3 to partner 3, so moving the master changes both
  // the detail's count and its keys.
  for (int i = 1; i <= 3; ++i)
    c->ExecSQL(QStringLiteral("insert into T_SZAMLAK (SZAMLA_ID, PARTNER_ID, SORSZAM) values (:I, :P, :I)"),
               {QStringLiteral("I"), QStringLiteral("P")}, {Variant(i), Variant(i == 3 ? 3 : 2)});
  TzefQuery detail(QStringLiteral("q_SZAMLA"), c.get());
  detail.SetSQL(QStringLiteral("select * from T_SZAMLAK where PARTNER_ID = :PARTNER_ID order by SZAMLA_ID"));
  detail.SQLInsert = QStringLiteral("insert into T_SZAMLAK (SZAMLA_ID, PARTNER_ID, SORSZAM) values (:SZAMLA_ID, :PARTNER_ID, :SORSZAM)");
  // Linked before either set opens, so the detail's first Open already takes its parameter from
  // the master's current row.
  detail.SetMasterSource(&q, QStringLiteral("PARTNER_ID"), QStringLiteral("PARTNER_ID"));
  q.Open();
  detail.Open();
  EXPECT_EQ(detail.RecordCount(), 2);
  q.Next();
  EXPECT_EQ(detail.RecordCount(), 1);
  EXPECT_EQ(detail.FieldByName(QStringLiteral("SZAMLA_ID")).AsInteger(), 3);
  detail.Append();
  // The link field is filled from the master on Append; the test never sets it, and the insert
  // needs it.
  EXPECT_EQ(detail.FieldByName(QStringLiteral("PARTNER_ID")).AsInteger(), 3);
  detail.FieldByName(QStringLiteral("SZAMLA_ID")).SetAsInteger(9);
  detail.Post();
  // Going to partner 2 and back makes the detail read partner 3 anew, so the two rows, 3 and 9,
  // come from the database.
  q.First();
  q.Last();
  EXPECT_EQ(detail.RecordCount(), 2);
  TzefDataSetModel model(&detail);
  EXPECT_EQ(model.rowCount(), 2);
  q.First();
  EXPECT_EQ(model.rowCount(), 2); // partner 2 has invoices 1 and 2
  // Both partners have two invoices by now, so the row count alone cannot show that the model
  // followed. The second row can: 2 for this partner, 9 for the other.
  EXPECT_EQ(model.data(model.index(1, 0)).toString(), QStringLiteral("2"));
}

} // namespace
