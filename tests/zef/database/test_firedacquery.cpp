// The standard query: base text plus common WHERE, filter and order parts; shared
// parameters; update statements; required fields; the master link options.
#include "support/fbtestdatabase.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/database/zefselectparser.h"

#include <gtest/gtest.h>

using namespace zef;
using orvena::test::FbTestDatabase;

namespace {

// Checks how a query builds its final SQL and how it behaves once open. The text tests need no
// database: they compare the composed statement while filters, conditions and orders change around
// a base text. The database fixture fills two tables and sets up a master on partners and a detail
// on invoices, so the row ids show which WHERE clause or master row was in force. Shared
// parameters reach the queries through a pointer to a common set, and changing one reopens the
// open queries that use that set.
const QString kBase = QStringLiteral("select A, B from T\r\nwhere B = 1\r\norder by A");

TEST(FiredacQuery_Text, FilterIsWrappedUnlessAlreadyParenthesised)
{
  struct Case { const char *filter; QString expected; };
  const Case cases[] = {
    {"X = 1", QStringLiteral("select A, B from T\r\nwhere (B = 1)\r\nand ((X = 1))\r\norder by A")},
    {"  (X = 1)\r\n", QStringLiteral("select A, B from T\r\nwhere (B = 1)\r\nand ((X = 1))\r\norder by A")},
    // Begins and ends with a parenthesis but is two groups: the join still keeps it whole.
    {"(X = 1) or (Y = 2)",
     QStringLiteral("select A, B from T\r\nwhere (B = 1)\r\nand ((X = 1) or (Y = 2))\r\norder by A")},
  };
  for (const Case &k : cases) {
    TzefFiredacQuery q;
    q.SetSQL(kBase);
    q.SetFilterSQL(QString::fromUtf8(k.filter));
    // The base condition gets its own pair so that the added AND applies to all of it. A bare X =
    // 1 is wrapped once as a filter and once as a joined part, giving ((X = 1)). A filter that
    // starts and ends with parentheses after trimming skips the first wrap.
    EXPECT_EQ(q.SQL(), k.expected) << k.filter;
    EXPECT_EQ(q.BaseSQL(), kBase);
  }
  TzefFiredacQuery q;
  q.SetSQL(QStringLiteral("select A from T"));
  q.SetFilterSQL(QStringLiteral("X = 1"));
  EXPECT_EQ(q.SQL(), QStringLiteral("select A from T\r\nwhere (X = 1)"));
}

TEST(FiredacQuery_Text, PartsChangeAnyNumberOfTimesWithoutPilingUp)
{
  TzefFiredacQuery q;
  q.SetSQL(kBase);
  // Added without the active flag, so it stays out of the SQL until SetActive(true).
  auto *firm = q.Conditions().Add(QStringLiteral("FIRM"), QStringLiteral("CEG_ID = :CURRENT_CEG_ID"));

  const int before = q.RebuildCount();
  q.SetFilterSQL(QStringLiteral("X = 1"));
  q.SetFilterSQL(QStringLiteral("X = 1"));
  EXPECT_EQ(q.RebuildCount(), before + 1); // the same filter twice rebuilds once

  q.SetFilterSQL(QStringLiteral("X = 2"));
  firm->SetActive(true);
  q.SetOrderSQL(QStringLiteral("B desc"));
  // Each part nests around the earlier text: base and condition are joined first, then the filter.
  // The order replaces the base's A instead of being added to it, and nothing of X = 1 remains.
  EXPECT_EQ(q.SQL(), QStringLiteral("select A, B from T\r\nwhere ((B = 1)\r\nand ((CEG_ID = :CURRENT_CEG_ID)))\r\n"
                                    "and ((X = 2))\r\norder by B desc"));
  EXPECT_EQ(q.CommonWhere(), QStringLiteral("(CEG_ID = :CURRENT_CEG_ID)"));

  // Switching everything off again gives back exactly the base text's clauses.
  firm->SetActive(false);
  q.SetFilterSQL(QString());
  EXPECT_EQ(TZefSelectParser::GetWhere(q.SQL()), QStringLiteral("B = 1"));
  EXPECT_EQ(q.OrderSQL(), QStringLiteral("B desc"));
  q.SetOrderSQL(QStringLiteral("A"));
  EXPECT_EQ(q.SQL(), kBase);
}

TEST(FiredacQuery_Text, RestoreSqlGivesBackTheBaseForRuntimeChanges)
{
  TzefFiredacQuery q;
  q.SetSQL(kBase);
  q.SetFilterSQL(QStringLiteral("X = 1"));
  ASSERT_TRUE(q.SQLSaved());
  // RestoreSQL drops the composed text but keeps the filter, so the new base set below meets the
  // old X = 1 when CreateFinalSQL runs.
  q.RestoreSQL();
  EXPECT_FALSE(q.SQLSaved());
  EXPECT_EQ(q.SQL(), kBase);
  q.SetSQL(QStringLiteral("select C from U"));
  q.CreateFinalSQL();
  EXPECT_EQ(q.SQL(), QStringLiteral("select C from U\r\nwhere (X = 1)"));
}

TEST(FiredacQuery_Text, LoadingRebuildsOnceAtTheEnd)
{
  TzefFiredacQuery q;
  q.BeginLoad();
  q.SetSQL(kBase);
  q.SetFilterSQL(QStringLiteral("X = 1"));
  q.Conditions().Add(QStringLiteral("C"), QStringLiteral("Y = :Y"), true);
  // Between BeginLoad and EndLoad the parts are only collected, so the text is still the bare
  // base.
  EXPECT_EQ(q.SQL(), kBase);
  q.EndLoad();
  EXPECT_EQ(q.RebuildCount(), 1);
  EXPECT_TRUE(q.SQL().contains(QStringLiteral("and ((X = 1))")));
  EXPECT_TRUE(q.SQL().contains(QStringLiteral("(Y = :Y)")));
}

TEST(FiredacQuery_Text, PartsThatWouldLeaveTheirClauseAreRefused)
{
  TzefFiredacQuery q;
  q.SetSQL(kBase);
  // Each text would break out in its own way: by closing the wrapping parenthesis, by ending the
  // statement, by starting another clause, or by leaving a quote open that swallows what follows.
  const QString tries[] = {QStringLiteral("1 = 1) or (1 = 1"), QStringLiteral("A = 'x'; delete from T"),
                           QStringLiteral("A = 1 order by 2"), QStringLiteral("A = 'open")};
  for (const QString &t : tries) {
    EXPECT_THROW(q.SetFilterSQL(t), Exception) << t.toStdString();
    EXPECT_THROW(q.SetCommonWhere(t), Exception) << t.toStdString();
    // A refused part must leave the statement as it was, not half built.
    EXPECT_EQ(q.SQL(), kBase);
  }
  EXPECT_THROW(q.SetOrderSQL(QStringLiteral("A; drop table T")), Exception);
  EXPECT_EQ(q.SQL(), kBase);
}

TEST(FiredacQuery_Text, UpdateObjectExistsWhileAStatementIsSet)
{
  TzefFiredacQuery q;
  EXPECT_FALSE(q.HasUpdateObject());
  q.SetSQLModify(QStringLiteral("update T set A = :A where B = :OLD_B"));
  EXPECT_TRUE(q.HasUpdateObject());
  EXPECT_EQ(q.SQLModify, QStringLiteral("update T set A = :A where B = :OLD_B"));
  EXPECT_TRUE(q.SQLInsert.isEmpty());
  q.SetSQLFetchRow(QStringLiteral("select A, B from T where B = :B"));
  EXPECT_EQ(q.SQLRefresh, QStringLiteral("select A, B from T where B = :B"));
  // The fetch-row statement still needs the object, so clearing the update alone does not remove
  // it. Blank text counts as none, which is why the whitespace below does.
  q.SetSQLModify(QString());
  EXPECT_TRUE(q.HasUpdateObject());
  q.SetSQLFetchRow(QStringLiteral(" \r\n"));
  EXPECT_FALSE(q.HasUpdateObject());
  EXPECT_TRUE(q.SQLRefresh.isEmpty());
}

// ---- on a database ----------------------------------------------------------------------

class Db_FiredacQuery : public ::testing::Test
{
protected:
  FbTestDatabase db;
  std::unique_ptr<TzefFirebirdController> c = db.Connect();
  // Queries keep a pointer to this set; as locals of the tests they are gone before the fixture
  // destroys it.
  TzefSQLCommonParams params;

  void SetUp() override
  {
    for (int i = 1; i <= 3; ++i)
      c->ExecSQL(QStringLiteral("insert into T_PARTNEREK (PARTNER_ID, PARTNERKOD, NEV) values (:I, :K, :N)"),
                 {QStringLiteral("I"), QStringLiteral("K"), QStringLiteral("N")},
                 {Variant(i), Variant(QStringLiteral("P%1").arg(i)), Variant(QStringLiteral("Név %1").arg(i))});
    // id, partner (the "firm"), SORSZAM, OSSZEG
    const int rows[][4] = {{1, 1, 1, 0}, {2, 2, 1, 0}, {3, 1, 0, 2}, {4, 2, 0, 2}, {5, 1, 0, 0}, {6, 3, 1, 0}};
    // Partner 1 owns invoices 1, 3 and 5, partner 2 owns 2 and 4, partner 3 owns 6. Invoice 5
    // alone fails SORSZAM = 1 OR OSSZEG = 2. The tests' expected id lists rest on this.
    for (const auto &r : rows)
      c->ExecSQL(QStringLiteral("insert into T_SZAMLAK (SZAMLA_ID, PARTNER_ID, SORSZAM, OSSZEG) values (:I, :P, :S, :O)"),
                 {QStringLiteral("I"), QStringLiteral("P"), QStringLiteral("S"), QStringLiteral("O")},
                 {Variant(r[0]), Variant(r[1]), Variant(r[2]), Variant(r[3])});
  }

  // Walks the whole set and leaves the cursor at the end, so a caller that needs a certain current
  // row must move there again.
  static QList<int> Ids(TzefDataSet &q, const QString &field = QStringLiteral("SZAMLA_ID"))
  {
    QList<int> ids;
    for (q.First(); !q.Eof(); q.Next())
      ids << q.FieldByName(field).AsInteger();
    return ids;
  }

  void SetUpPartners(TzefFiredacQuery &m)
  {
    m.SetSQL(QStringLiteral("select PARTNER_ID, PARTNERKOD, NEV from T_PARTNEREK order by PARTNER_ID"));
    // The server makes the key: the generator value plus 100 stays clear of the seeded 1 to 3, and
    // the returning clause brings it back into the new row.
    m.SetSQLInsert(QStringLiteral("insert into T_PARTNEREK (PARTNER_ID, PARTNERKOD, NEV) values "
                                  "(gen_id(GEN_T_PARTNER_ID, 1) + 100, :PARTNERKOD, :NEV) returning PARTNER_ID"));
    m.SetSQLModify(QStringLiteral("update T_PARTNEREK set NEV = :NEV where PARTNER_ID = :OLD_PARTNER_ID"));
    m.AfterOpen = [](TzefDataSet &ds) {
      ds.FieldByName(QStringLiteral("PARTNER_ID")).AutoGenerateValue = TAutoRefreshFlag::arAutoInc;
    };
  }
  // The detail's :PARTNER_ID is filled from the master's field of that name. The detail is given a
  // pointer to the master, so the tests declare the master first and it is destroyed last.
  void SetUpInvoices(TzefFiredacQuery &d, TzefFiredacQuery &m)
  {
    d.SetSQL(QStringLiteral("select SZAMLA_ID, PARTNER_ID, SORSZAM from T_SZAMLAK where PARTNER_ID = :PARTNER_ID "
                            "order by SZAMLA_ID"));
    d.SetMasterSource(&m, QStringLiteral("PARTNER_ID"));
  }
};

TEST_F(Db_FiredacQuery, FirmConditionKeepsAnOrOfTheBaseInside)
{
  params.Parameters().Add(QStringLiteral("CURRENT_CEG_ID"), Variant(1), true, true);
  TzefFiredacQuery q(QStringLiteral("q_SZAMLAK"), c.get());
  q.SetSQL(QStringLiteral("select SZAMLA_ID from T_SZAMLAK where SORSZAM = 1 OR OSSZEG = 2 order by SZAMLA_ID"));
  // Shares its name with the parameter above, which is what lets the shared set switch it on.
  q.Conditions().Add(QStringLiteral("CURRENT_CEG_ID"), QStringLiteral("PARTNER_ID = :CURRENT_CEG_ID"));
  q.SetCommonParams(&params);
  int opens = 0;
  q.AfterOpen = [&](TzefDataSet &) { ++opens; };

  q.Open(); // the shared parameter switches its condition on and gives its value
  // Without the parentheses AND would bind tighter than OR, and the result would be 1, 2, 3 and 6.
  EXPECT_EQ(Ids(q), (QList<int>{1, 3}));
  EXPECT_TRUE(q.SQL().contains(QStringLiteral("(SORSZAM = 1 OR OSSZEG = 2)\r\nand ((PARTNER_ID = :CURRENT_CEG_ID))")))
    << q.SQL().toStdString();
  // The value travels as a bound parameter and does not show up in the text.
  EXPECT_FALSE(q.SQL().contains(QStringLiteral("PARTNER_ID = 1")));

  params.GetitemByname(QStringLiteral("CURRENT_CEG_ID"))->SetValue(Variant(2)); // reopens on its own
  EXPECT_EQ(Ids(q), (QList<int>{2, 4}));
  EXPECT_EQ(opens, 2);

  params.GetitemByname(QStringLiteral("CURRENT_CEG_ID"))->SetConditionActive(false);
  EXPECT_EQ(Ids(q), (QList<int>{1, 2, 3, 4, 6}));
  EXPECT_EQ(TZefSelectParser::GetWhere(q.SQL()), QStringLiteral("SORSZAM = 1 OR OSSZEG = 2"));

  // A value that looks like SQL stays a value: the server refuses it as a number.
  q.Close();
  params.GetitemByname(QStringLiteral("CURRENT_CEG_ID"))->SetConditionActive(true);
  // Set while the query is closed, so the failure comes from Open and not from an automatic
  // reopen.
  params.GetitemByname(QStringLiteral("CURRENT_CEG_ID"))->SetValue(Variant(QStringLiteral("1 or 1=1")));
  EXPECT_THROW(q.Open(), Exception);
  EXPECT_FALSE(q.Active());
}

TEST_F(Db_FiredacQuery, OnlyQueriesThatUseTheSharedParametersReopen)
{
  params.Parameters().Add(QStringLiteral("PARTNER_ID"), Variant(1));
  params.Parameters().Add(QStringLiteral("OTHER"), Variant(5));
  params.Parameters().Add(QStringLiteral("SWITCH"), Variant(), true, true);
  TzefFiredacQuery users(QStringLiteral("q_USES"), c.get()), others(QStringLiteral("q_OTHERS"), c.get());
  users.SetSQL(QStringLiteral("select SZAMLA_ID from T_SZAMLAK where PARTNER_ID = :PARTNER_ID order by SZAMLA_ID"));
  others.SetSQL(QStringLiteral("select SZAMLA_ID from T_SZAMLAK where PARTNER_ID = :P order by SZAMLA_ID"));
  // No shared parameter has this name, so the condition stays off; if it came on, invoice 4 would
  // vanish from the result.
  others.Conditions().Add(QStringLiteral("NOT_SHARED"), QStringLiteral("SORSZAM = 1"));
  others.SetParamValue(QStringLiteral("P"), Variant(2));
  int usersOpened = 0, othersOpened = 0;
  users.AfterOpen = [&](TzefDataSet &) { ++usersOpened; };
  others.AfterOpen = [&](TzefDataSet &) { ++othersOpened; };
  users.SetCommonParams(&params);
  others.SetCommonParams(&params);
  users.Open();
  others.Open();
  EXPECT_EQ(Ids(users), (QList<int>{1, 3, 5}));

  params.GetitemByname(QStringLiteral("OTHER"))->SetValue(Variant(6));
  params.GetitemByname(QStringLiteral("PARTNER_ID"))->SetValue(Variant(3));
  EXPECT_EQ(othersOpened, 1);
  // One open by hand plus one for each change. Even OTHER, which this query does not name, reopens
  // it: using one parameter of the set is enough. The other query uses none and stays at 1.
  EXPECT_EQ(usersOpened, 3);
  EXPECT_EQ(Ids(users), (QList<int>{6}));
  EXPECT_EQ(Ids(others), (QList<int>{2, 4}));
}

TEST_F(Db_FiredacQuery, OwnSharedParameterHidesTheMasterSets)
{
  TzefSQLCommonParams top;
  top.Parameters().Add(QStringLiteral("PARTNER_ID"), Variant(2));
  params.SetMasterParams(&top);
  // Both sets now hold PARTNER_ID. The nearer one wins, so the result is partner 1's invoices and
  // not 2 and 4.
  params.Parameters().Add(QStringLiteral("PARTNER_ID"), Variant(1));
  TzefFiredacQuery q(QStringLiteral("q_SZAMLAK"), c.get());
  q.SetSQL(QStringLiteral("select SZAMLA_ID from T_SZAMLAK where PARTNER_ID = :PARTNER_ID order by SZAMLA_ID"));
  q.SetCommonParams(&params);
  q.Open();
  EXPECT_EQ(Ids(q), (QList<int>{1, 3, 5}));
  // The local top is destroyed before the fixture's params, so the link is cut here or it would
  // dangle.
  params.SetMasterParams(nullptr);
}

TEST_F(Db_FiredacQuery, RequiredFieldStopsThePost)
{
  TzefFiredacQuery q(QStringLiteral("q_PARTNER"), c.get());
  SetUpPartners(q);
  q.Open();
  q.FieldByName(QStringLiteral("NEV")).Required = true;
  q.FieldByName(QStringLiteral("NEV")).SetDisplayLabel(QStringLiteral("Név"));
  EXPECT_EQ(q.GetEmptyRequiredField(), nullptr); // browsing
  q.Insert();
  q.FieldByName(QStringLiteral("PARTNERKOD")).SetValue(Variant(QStringLiteral("X1")));
  ASSERT_NE(q.GetEmptyRequiredField(), nullptr);
  EXPECT_EQ(q.GetEmptyRequiredField()->FieldName(), QStringLiteral("NEV"));
  try {
    q.Post();
    FAIL() << "posted without a required value";
  } catch (const EZEFRequiredException &e) {
    EXPECT_EQ(e.Message(), QString::fromUtf8("A(z) \"Név\" mező megadása kötelező!"));
  }
  // A refused post leaves the row in insert, so the missing value can be added and the same row
  // posted again.
  EXPECT_EQ(q.State(), TDataSetState::dsInsert);
  q.FieldByName(QStringLiteral("NEV")).SetValue(Variant(QStringLiteral("Új")));
  EXPECT_EQ(q.CheckRequiredFields(true), QString());
  q.Post();
  EXPECT_EQ(q.RecordCount(), 4);
}

TEST_F(Db_FiredacQuery, DetailFollowsTheMastersEditMode)
{
  TzefFiredacQuery m(QStringLiteral("q_PARTNER"), c.get()), d(QStringLiteral("q_SZAMLA"), c.get());
  SetUpPartners(m);
  SetUpInvoices(d, m);
  // In this mode a master that is open but only browsing is not enough: Edit opens the detail and
  // Post closes it.
  d.MasterSourceOptions.AutoActiveMode = TzefAutoActivityMode::aamMasterEditModeActivity;
  m.Open();
  EXPECT_FALSE(d.Active());
  m.Edit();
  ASSERT_TRUE(d.Active());
  EXPECT_EQ(Ids(d), (QList<int>{1, 3, 5}));
  m.FieldByName(QStringLiteral("NEV")).SetValue(Variant(QStringLiteral("Más")));
  m.Post();
  EXPECT_FALSE(d.Active());
  m.Close();
  EXPECT_FALSE(d.Active());
}

TEST_F(Db_FiredacQuery, DetailFollowsTheMastersActivity)
{
  TzefFiredacQuery m(QStringLiteral("q_PARTNER"), c.get()), d(QStringLiteral("q_SZAMLA"), c.get());
  SetUpPartners(m);
  SetUpInvoices(d, m);
  // Here the detail opens and closes with the master itself and follows its cursor in between:
  // moving to partner 2 brings 2 and 4.
  d.MasterSourceOptions.AutoActiveMode = TzefAutoActivityMode::aamMasterActivity;
  m.Open();
  ASSERT_TRUE(d.Active());
  m.Next();
  EXPECT_EQ(Ids(d), (QList<int>{2, 4}));
  m.Close();
  EXPECT_FALSE(d.Active());
}

TEST_F(Db_FiredacQuery, DetachedMasterLinkAndReOpen)
{
  TzefFiredacQuery m(QStringLiteral("q_PARTNER"), c.get()), d(QStringLiteral("q_SZAMLA"), c.get());
  SetUpPartners(m);
  SetUpInvoices(d, m);
  m.Open();
  d.Open();
  d.DisableMasterSource();
  // Detaching is counted: two calls need two EnableMasterSource calls, so the single one below
  // leaves it detached.
  d.DisableMasterSource();
  d.EnableMasterSource();
  EXPECT_TRUE(d.MasterSourceIsDisabled());
  m.Next();
  EXPECT_EQ(Ids(d), (QList<int>{1, 3, 5})); // not following
  d.EnableMasterSource();
  // Re-attaching catches up at once with the row the master moved to meanwhile, partner 2.
  EXPECT_EQ(Ids(d), (QList<int>{2, 4}));

  d.DisableMasterSource();
  m.Next();
  d.ReOpen(); // reads by the master once, then stays detached
  EXPECT_EQ(Ids(d), (QList<int>{6}));
  EXPECT_TRUE(d.MasterSourceIsDisabled());
  m.First();
  EXPECT_EQ(Ids(d), (QList<int>{6}));
  // The caller's own detaching is not undone by an edit that ends.
  d.Edit();
  d.Cancel();
  EXPECT_TRUE(d.MasterSourceIsDisabled());
}

TEST_F(Db_FiredacQuery, InsertingADetailPostsTheInsertingMaster)
{
  TzefFiredacQuery m(QStringLiteral("q_PARTNER"), c.get()), d(QStringLiteral("q_SZAMLA"), c.get());
  SetUpPartners(m);
  SetUpInvoices(d, m);
  m.Open();
  d.Open();
  m.Insert();
  m.FieldByName(QStringLiteral("PARTNERKOD")).SetValue(Variant(QStringLiteral("UJ")));
  m.FieldByName(QStringLiteral("NEV")).SetValue(Variant(QStringLiteral("Új partner")));
  // The new detail row needs the master's key, which only the server can give, so this call posts
  // the master's pending row first.
  d.Insert();
  EXPECT_EQ(m.State(), TDataSetState::dsEdit); // posted, then back in edit
  const int newId = m.FieldByName(QStringLiteral("PARTNER_ID")).AsInteger();
  EXPECT_GT(newId, 100);
  EXPECT_EQ(c->ExecSQLResult(QStringLiteral("select count(*) N from T_PARTNEREK where PARTNER_ID = :I"),
                             QStringList{QStringLiteral("N")}, {QStringLiteral("I")}, {Variant(newId)})
              .AsInteger(),
            1);
  // The detail stays detached while its new row is open, so a move of the master does not refill
  // it; Cancel attaches it again.
  EXPECT_TRUE(d.MasterSourceIsDisabled());
  EXPECT_EQ(d.FieldByName(QStringLiteral("PARTNER_ID")).AsInteger(), newId);
  d.Cancel();
  EXPECT_FALSE(d.MasterSourceIsDisabled());
}

TEST_F(Db_FiredacQuery, FailedMasterPostReattachesAndRaises)
{
  TzefFiredacQuery m(QStringLiteral("q_PARTNER"), c.get()), d(QStringLiteral("q_SZAMLA"), c.get());
  SetUpPartners(m);
  SetUpInvoices(d, m);
  m.Open();
  d.Open();
  m.FieldByName(QStringLiteral("NEV")).Required = true;
  m.Insert();
  // NEV is empty, so the master's post fails inside the detail's Insert and the exception passes
  // through. The detail must end up attached and browsing, while the master keeps its unsaved row
  // in insert.
  EXPECT_THROW(d.Insert(), EZEFRequiredException);
  EXPECT_FALSE(d.MasterSourceIsDisabled());
  EXPECT_EQ(d.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(m.State(), TDataSetState::dsInsert);
}

} // namespace
