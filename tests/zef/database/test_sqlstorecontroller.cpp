// The named-SQL store running its statements through a real controller.
#include "support/fbtestdatabase.h"
#include "zef/database/zefcontrollersqlstoreexecutor.h"
#include "zef/database/zefsqlgroupedstore.h"

#include <gtest/gtest.h>

using namespace zef;
using orvena::test::FbTestDatabase;

namespace {

// Target of the row mapping. ZefFields hands each column name to the visitor together with the
// field it fills, so the names here must match the columns selected by Partner\list. The same type
// serves for a single record and for a vector of them.
struct PartnerRow
{
  int FId = 0;
  QString FNev;
  template <class V>
  void ZefFields(V &v)
  {
    v("PARTNER_ID", FId);
    v("NEV", FNev);
  }
};

// Declaration order carries the lifetimes: exec is built on the raw pointer of c, and the store is
// given pointers to shared and exec. Members are destroyed in reverse, so the store goes before
// everything it refers to, and the database goes last.
class Db_SqlStoreController : public ::testing::Test
{
protected:
  FbTestDatabase db;
  std::unique_ptr<TzefFirebirdController> c = db.Connect();
  TzefControllerSQLStoreExecutor exec{c.get()};
  TzefSQLCommonParams shared;
  TzefSQLGroupedStore store;

  void SetUp() override
  {
    // With rows 1 to 3 seeded below, a MIN_ID of 2 makes Partner\list return rows 2 and 3 unless a
    // test changes it.
    shared.Parameters().Add(QStringLiteral("MIN_ID"), Variant(2));
    store.SetCommonParams(&shared);
    store.SetDatabaseController(&exec);
    const int cat = store.Categories().Add(QStringLiteral("Partner"));
    auto add = [&](const char *name, const char *sql) {
      TzefSQLItem *it = store.SQLitems().Add();
      it->SetCategory(cat);
      it->SetName(QString::fromUtf8(name));
      it->SetSQL(QString::fromUtf8(sql));
    };
    add("ins", "insert into T_PARTNEREK (PARTNER_ID, NEV) values (:ID, :NEV)");
    add("list", "select PARTNER_ID, NEV from T_PARTNEREK where PARTNER_ID >= :MIN_ID order by PARTNER_ID");
    // The final true commits each insert; without it ServerCount, which looks from another
    // connection, would not find the rows.
    for (int i = 1; i <= 3; ++i)
      store.ExecSQL(QStringLiteral("Partner\\ins"), false, {QStringLiteral("ID"), QStringLiteral("NEV")},
                    {Variant(i), Variant(QStringLiteral("Név %1").arg(i))}, true);
  }
  // Counts through a second connection, so the result holds committed rows only and not pending
  // work of the store.
  int ServerCount()
  {
    auto other = db.Connect();
    return other->ExecSQLResult(QStringLiteral("select count(*) N from T_PARTNEREK"), QStringList{QStringLiteral("N")})
      .AsInteger();
  }
};

TEST_F(Db_SqlStoreController, StatementsRunAndCommit)
{
  EXPECT_EQ(ServerCount(), 3);
  // The flag after the text tells the store how to read it: true means it is the SQL itself, false
  // means the name of a stored item, written as category, backslash, name.
  EXPECT_EQ(store.ExecSQL(QStringLiteral("update T_PARTNEREK set NEV = 'x' where PARTNER_ID >= :MIN_ID"), true,
                          QStringList(), QList<Variant>(), true),
            2); // the shared MIN_ID was put in front
  const Variant v = store.ExecSQLResult(QStringLiteral("Partner\\list"), false, QStringList{QStringLiteral("NEV")},
                                        QStringList(), QList<Variant>());
  EXPECT_EQ(TzefDatabaseController::GetVarResultRowCount(v), 2);
}

TEST_F(Db_SqlStoreController, DataSetOverloadsReturnOpenRows)
{
  std::unique_ptr<TzefDataSet> ds = store.ExecSQLResult(QStringLiteral("Partner\\list"), false, {}, {});
  ASSERT_TRUE(ds);
  ASSERT_TRUE(ds->Active());
  EXPECT_EQ(ds->RecordCount(), 2);
  EXPECT_EQ(ds->FieldByName(QStringLiteral("PARTNER_ID")).AsInteger(), 2);

  ds = store.ExecSQLResult(QStringLiteral("select NEV from T_PARTNEREK where PARTNER_ID = 3"), true);
  ASSERT_EQ(ds->RecordCount(), 1);
  EXPECT_EQ(ds->FieldByName(QStringLiteral("NEV")).AsString(), QStringLiteral("Név 3"));
}

TEST_F(Db_SqlStoreController, RowMappingOfEveryShape)
{
  // The start value 77 occurs in no row, so a call that left the variable alone would show.
  Variant first = 77;
  EXPECT_TRUE(store.ExecSQLResult(QStringLiteral("Partner\\list"), false, QStringLiteral("NEV"), {}, {}, first));
  EXPECT_EQ(first.AsString(), QStringLiteral("Név 2"));
  EXPECT_TRUE(store.ExecSQLResult(QStringLiteral("Partner\\list"), false, {}, {}, first)); // first column
  EXPECT_EQ(first.AsInteger(), 2);

  std::vector<int> ids;
  EXPECT_TRUE(store.ExecSQLResult(QStringLiteral("Partner\\list"), false, QStringLiteral("PARTNER_ID"), {}, {}, ids));
  EXPECT_EQ(ids, (std::vector<int>{2, 3}));

  std::vector<PartnerRow> rows;
  EXPECT_TRUE(store.ExecSQLResult(QStringLiteral("Partner\\list"), false, {}, {}, rows));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].FId, 3);
  EXPECT_EQ(rows[1].FNev, QStringLiteral("Név 3"));

  PartnerRow one;
  // A single record takes the first row of the result, here partner 2, although the list has two
  // rows.
  EXPECT_TRUE(store.ExecSQLResult(QStringLiteral("Partner\\list"), false, {}, {}, one));
  EXPECT_EQ(one.FId, 2);

  // No row: false, the Variant cleared, the scalar untouched.
  shared.GetitemByname(QStringLiteral("MIN_ID"))->SetValue(Variant(99));
  first = 77;
  EXPECT_FALSE(store.ExecSQLResult(QStringLiteral("Partner\\list"), false, QStringLiteral("NEV"), {}, {}, first));
  EXPECT_TRUE(first.IsEmpty());
  int scalar = 5;
  EXPECT_FALSE(store.ExecSQLResult(QStringLiteral("Partner\\list"), false, QStringLiteral("PARTNER_ID"), {}, {}, scalar));
  EXPECT_EQ(scalar, 5);

  // A vector of scalars needs its column.
  EXPECT_THROW(store.ExecSQLResult(QStringLiteral("Partner\\list"), false, {}, {}, ids), EZEFException);
}

TEST_F(Db_SqlStoreController, OwnTransactionEndsAsAsked)
{
  // Walks one transaction of the store through both endings: an insert left open and rolled back,
  // then an insert that commits itself. The transaction has to be set as the default before it is
  // started through the store.
  std::unique_ptr<TzefTransaction> tr = c->CreateTransaction(QStringLiteral("tr_STORE"));
  store.SetDefaultTransaction(tr.get());
  store.StartDefaultTransaction();
  // The final false leaves the transaction open, so the row stays pending until the rollback
  // below.
  store.ExecSQL(QStringLiteral("Partner\\ins"), false, {QStringLiteral("ID"), QStringLiteral("NEV")},
                {Variant(10), Variant(QStringLiteral("Tíz"))}, false);
  EXPECT_TRUE(tr->Active());
  std::unique_ptr<TzefDataSet> inside = store.ExecSQLResult(QStringLiteral("Partner\\list"), false, {}, {});
  // The rows are 2, 3 and the uncommitted 10; row 1 is below MIN_ID.
  EXPECT_EQ(inside->RecordCount(), 3); // the store's transaction sees its own row
  store.RollbackDefaultTransaction();
  EXPECT_FALSE(tr->Active());
  EXPECT_EQ(ServerCount(), 3);

  store.ExecSQL(QStringLiteral("Partner\\ins"), false, {QStringLiteral("ID"), QStringLiteral("NEV")},
                {Variant(11), Variant(QStringLiteral("Tizenegy"))}, true);
  // Rows 1, 2, 3 and 11; the rolled back row 10 is not among them.
  EXPECT_EQ(ServerCount(), 4);

  // Destroying the transaction is noticed by the store.
  tr.reset();
  // The test owns the transaction, so the store must drop its pointer when that object dies rather
  // than keep a dangling one.
  EXPECT_EQ(store.DefaultTransaction(), nullptr);

  // The parameter accepts a plain QObject, so a wrong kind of object compiles and has to be
  // refused at run time.
  QObject notATransaction;
  EXPECT_THROW(store.ExecSQL(QStringLiteral("Partner\\list"), false, &notATransaction, false), EZEFException);
}

TEST_F(Db_SqlStoreController, StoreWithoutControllerUsesTheMainOne)
{
  // The rest of the test relies on the fixture's connection having become the main controller.
  ASSERT_EQ(TZefDBControllers::Instance().MainController(), c.get());
  TzefSQLGroupedStore plain;
  EXPECT_EQ(plain.DatabaseController(), nullptr);
  TzefControllerSQLStoreExecutor::BindMainController();
  ASSERT_NE(plain.DatabaseController(), nullptr);
  EXPECT_EQ(plain.ExecSQLResult(QStringLiteral("select count(*) N from T_PARTNEREK"), true, {QStringLiteral("N")})
              .AsInteger(),
            3);
  // The provider is static and would outlive this test, so it is removed before the fixture
  // destroys the controller.
  TzefSQLGroupedStore::SetMainExecutorProvider(nullptr);
}

} // namespace
