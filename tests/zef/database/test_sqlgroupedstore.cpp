/*
 * Tests a store of SQL statements grouped into categories: how an address finds a statement, how
 * shared parameters are merged in, and which controller operation each call reaches. The executor
 * below uses no database; it records each call and gives fixed results, so the tests can compare
 * text, names, transaction and transaction end. A run goes from lookup to merge to executor, and a
 * failed lookup stops before the executor. The message handler and the main executor provider are
 * static, so a test that sets one must clear it again. Later tests cover editing rules, copying,
 * and folder import and export.
 */
#include "zef/common/zefexception.h"
#include "zef/database/zefsqlcommonparams.h"
#include "zef/database/zefsqlgroupedstore.h"

#include "support/testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zef;
using End = IzefSQLStoreExecutor::TransactionEnd;

namespace {

// Records every controller call the store makes.
class RecordingExecutor : public IzefSQLStoreExecutor
{
public:
  // The overrides fill this by position, so a new or moved field must be matched in each
  // push_back. T stays null for operations that take no transaction, and TransactionEnd stays
  // deNone where no end is passed.
  struct Call
  {
    QString Op;
    QString SQL;
    QStringList Names;
    QList<Variant> Values;
    Transaction T = nullptr;
    End TransactionEnd = End::deNone;
    QStringList Fields;
    bool Close = false;
  };
  std::vector<Call> calls;
  Variant firstValue = 5;
  bool firstFound = true;

  int ExecSQL(const QString &sql, const QStringList &n, const QList<Variant> &v, Transaction t, End e) override
  {
    calls.push_back({"31", sql, n, v, t, e, {}, false});
    return 3;
  }
  int ExecSQL(const QString &sql, Transaction t, End e) override
  {
    calls.push_back({"33", sql, {}, {}, t, e, {}, false});
    return 4;
  }
  std::unique_ptr<TzefDataSet> ExecSQLResultDataSet(const QString &sql, const QStringList &n,
                                                    const QList<Variant> &v, Transaction t) override
  {
    calls.push_back({"ds", sql, n, v, t, End::deNone, {}, false});
    return std::make_unique<TzefDataSet>();
  }
  // Each of the four overloads with a Variant result returns the number in its own tag, so a test
  // can tell from the value alone which one ran.
  Variant ExecSQLResult(const QString &sql, const QStringList &f, const QStringList &n,
                        const QList<Variant> &v) override
  {
    calls.push_back({"40", sql, n, v, nullptr, End::deNone, f, false});
    return 40;
  }
  Variant ExecSQLResult(const QString &sql, const QStringList &f, const QStringList &n, const QList<Variant> &v,
                        Transaction t, End e) override
  {
    calls.push_back({"41", sql, n, v, t, e, f, false});
    return 41;
  }
  Variant ExecSQLResult(const QString &sql, const QStringList &f) override
  {
    calls.push_back({"42", sql, {}, {}, nullptr, End::deNone, f, false});
    return 42;
  }
  Variant ExecSQLResult(const QString &sql, const QStringList &f, Transaction t, End e) override
  {
    calls.push_back({"43", sql, {}, {}, t, e, f, false});
    return 43;
  }
  bool ExecSQLResultFirst(const QString &sql, const QString &field, const QStringList &n, const QList<Variant> &v,
                          Variant &result) override
  {
    EXPECT_TRUE(result.IsEmpty()); // the store clears it before the call
    calls.push_back({"first", sql, n, v, nullptr, End::deNone, {field}, false});
    // On a miss the result is left untouched, so an empty value afterwards shows that the store's
    // clearing took effect.
    if (firstFound)
      result = firstValue;
    return firstFound;
  }
  bool StartTransaction(Transaction t) override
  {
    calls.push_back({"start", {}, {}, {}, t, End::deNone, {}, false});
    return true;
  }
  void CommitTransaction(Transaction t, bool close) override
  {
    calls.push_back({"commit", {}, {}, {}, t, End::deNone, {}, close});
  }
  void RollbackTransaction(Transaction t, bool close) override
  {
    calls.push_back({"rollback", {}, {}, {}, t, End::deNone, {}, close});
  }
};

// Collects the store's notices instead of showing them.
class MessageCatcher
{
public:
  // The handler is shared by all stores and captures this object, so the destructor must remove
  // it; otherwise a later notice would write into a dead object.
  MessageCatcher()
  {
    TzefSQLGroupedStore::SetMessageHandler([this](const QString &m) { messages << m; });
  }
  ~MessageCatcher() { TzefSQLGroupedStore::SetMessageHandler({}); }
  QStringList messages;
};

// Creates the category on first use and returns the new item. The category is set before the name
// because names must be unique within a category: the other way round, the name would be checked
// against the wrong one.
TzefSQLItem *addItem(TzefSQLGroupedStore &store, const QString &category, const QString &name, const QString &sql)
{
  int c = store.Categories().IndexOf(category);
  if (c < 0)
    c = store.Categories().Add(category);
  TzefSQLItem *it = store.SQLitems().Add();
  it->SetCategory(c);
  it->SetName(name);
  it->SetSQL(sql);
  return it;
}

// The merge tests rely on this order, because shared names come out in the order of the set. The
// values 2024, 7, 2023 and 1 all differ, so a mixed-up value shows.
void fillMain(TzefSQLCommonParams &cp)
{
  cp.Parameters().Add("CURRENT_YEAR", 2024, true, true);
  cp.Parameters().Add("CURRENT_CEG_ID", 7);
  cp.Parameters().Add("CURRENTANDPREV_YEAR", 2023, true, false);
  cp.Parameters().Add("CURRENT_USER_ID", 1);
}

QStringList names(const std::vector<RecordingExecutor::Call> &calls)
{
  QStringList out;
  for (const auto &c : calls)
    out << c.Op;
  return out;
}

} // namespace

class SqlStore_Lookup : public ::testing::Test
{
protected:
  // Category numbers follow first use: Default is 0, Users 1 and Orvena 2. The name list exists in
  // both Users and Orvena, so a lookup in the wrong category returns the wrong text instead of
  // failing.
  void SetUp() override
  {
    addItem(store, "Default", "plain", "select 1 from RDB$DATABASE");
    addItem(store, "Users", "loginlog_ins", "insert into LOGINLOG values (:CURRENT_USER_ID)");
    addItem(store, "Users", "list", "select * from USERS");
    addItem(store, "Orvena", "list", "select * from ORVENA_VERSION");
    addItem(store, "Orvena", "sub\\name", "select 2 from RDB$DATABASE");
  }
  TzefSQLGroupedStore store;
};

TEST_F(SqlStore_Lookup, AddressesByCategoryAndName)
{
  struct Case
  {
    const char *address;
    int category;
    const char *sql;
  };
  const Case cases[] = {
    {"users\\LOGINLOG_INS", -1, "insert into LOGINLOG values (:CURRENT_USER_ID)"},
    {"Users\\list", -1, "select * from USERS"},
    {"ORVENA\\List", 1, "select * from ORVENA_VERSION"}, // the category part wins over the number
    {"Orvena\\sub\\name", -1, "select 2 from RDB$DATABASE"}, // further backslashes belong to the name
    {"plain", -1, "select 1 from RDB$DATABASE"},          // no category: "Default"
    {"plain", -7, "select 1 from RDB$DATABASE"},
    {"list", 1, "select * from USERS"}, // a bare name in the category given by number
  };
  for (const Case &c : cases)
    EXPECT_EQ(store.GetSQL(QString::fromUtf8(c.address), c.category), c.sql) << c.address;
  EXPECT_EQ(store.GetSQL("list", QStringLiteral("orvena")), "select * from ORVENA_VERSION");
  // A bare name is looked up in Default, which holds no list. GetSQLItem answers a missing name
  // with null, where GetSQL throws.
  EXPECT_EQ(store.GetSQLItem("list"), nullptr);
  EXPECT_EQ(store.GetItemsAtCategory(2).size(), 2);
}

TEST_F(SqlStore_Lookup, FailuresNameWhatIsMissing)
{
  // Turns the outcome into a string, so a missing exception shows up as a text difference. Both
  // returns must have the same type for the lambda's return type to be deduced.
  auto message = [&](auto &&f) {
    try {
      f();
    } catch (const Exception &e) {
      return e.Message();
    }
    return QStringLiteral("<no exception>");
  };
  EXPECT_EQ(message([&] { store.GetSQL("Users\\nope"); }), "SQL Users\\nope not found!");
  EXPECT_EQ(message([&] { store.GetSQL("Nope\\list"); }), "Category Nope is not found!");
  EXPECT_EQ(message([&] { store.GetSQL("list", QStringLiteral("Nope")); }), "SQL category Nope not found!");
  // Null from GetSQLItem stands for a missing name; an unknown category throws, as in GetSQL.
  EXPECT_EQ(message([&] { store.GetSQLItem("Nope\\list"); }), "Category Nope is not found!");
}

class SqlStore_Merge : public ::testing::Test
{
protected:
  void SetUp() override
  {
    fillMain(main);
    store.SetCommonParams(&main);
  }
  // Runs the merge and returns the resulting names, with the values on request. The call's own
  // values count up from 100, so they cannot be confused with the shared ones: two names give 100
  // and 101.
  QStringList merged(const QString &sql, const QStringList &callNames = {}, QList<Variant> *values = nullptr)
  {
    QList<Variant> callValues;
    for (int i = 0; i < callNames.size(); ++i)
      callValues << Variant(100 + i);
    QStringList outNames;
    QList<Variant> outValues;
    store.SetParameters(sql, callNames, callValues, outNames, outValues);
    if (values)
      *values = outValues;
    return outNames;
  }
  TzefSQLCommonParams main;
  TzefSQLGroupedStore store;
};

TEST_F(SqlStore_Merge, AddsTheSharedParametersTheTextUses)
{
  struct Case
  {
    const char *sql;
    QStringList callNames;
    QStringList expected;
  };
  // A shared parameter is added only when its whole name follows a colon, so CURRENT_YEARS,
  // CURRENT_YEAR_X and a name continued by an accented letter do not match. Letter case is
  // ignored: :current_year adds CURRENT_YEAR in the set's spelling, while a name the call supplies
  // keeps the caller's spelling and suppresses the shared one.
  const Case cases[] = {
    {"select * from T where EV = :CURRENT_YEARS", {}, {}},
    {"select * from T where EV = :CURRENT_YEAR", {}, {"CURRENT_YEAR"}},
    {"select * from T where EV=:current_year", {}, {"CURRENT_YEAR"}},
    {"select * from T where EV = :CURRENT_YEAR_X", {}, {}},
    {"select * from T where EV = :CURRENT_YEARÁ", {}, {}},
    {"select * from T where CURRENT_YEAR = 1", {}, {}}, // not a parameter without the colon
    {"select * from T where CEG_ID = :CURRENT_CEG_ID and X = :X", {"X"}, {"CURRENT_CEG_ID", "X"}},
    {"select * from T where CEG_ID = :CURRENT_CEG_ID", {"current_ceg_id"}, {"current_ceg_id"}},
    {"select * from T where A = :CURRENT_USER_ID and B = :CURRENT_YEAR",
     {"Z"},
     {"CURRENT_YEAR", "CURRENT_USER_ID", "Z"}}, // shared ones in the set's order, then the call's
    {"select * from T where A = :CURRENTANDPREV_YEAR or A = :CURRENT_YEAR",
     {},
     {"CURRENT_YEAR", "CURRENTANDPREV_YEAR"}},
    {"select * from T", {"A", "B"}, {"A", "B"}},
    // Comments and literals hold no parameters.
    {"select * from T -- filtered by :CURRENT_CEG_ID elsewhere\r\nwhere A = 1", {}, {}},
    {"select ':CURRENT_USER_ID' /* :CURRENT_YEAR */ from T", {}, {}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(merged(QString::fromUtf8(c.sql), c.callNames), c.expected) << c.sql;
}

TEST_F(SqlStore_Merge, ValuesFollowTheirNames)
{
  QList<Variant> values;
  const QStringList n = merged("select * from T where CEG_ID = :CURRENT_CEG_ID and X = :X", {"X"}, &values);
  ASSERT_EQ(n.size(), 2);
  EXPECT_EQ(values[0].AsInteger(), 7);
  EXPECT_EQ(values[1].AsInteger(), 100);
  // The call's own value overrides the shared one.
  merged("select * from T where CEG_ID = :CURRENT_CEG_ID", {"CURRENT_CEG_ID"}, &values);
  // One entry and not two: had the shared 7 been added as well, the name would appear twice.
  ASSERT_EQ(values.size(), 1);
  EXPECT_EQ(values[0].AsInteger(), 100);
}

TEST_F(SqlStore_Merge, ChainedSetsOwnValueHidesTheMasters)
{
  TzefSQLCommonParams module;
  module.Parameters().Add("CURRENT_CEG_ID", 99);
  module.SetMasterParams(&main);
  store.SetCommonParams(&module);
  QList<Variant> values;
  // The module's own parameters come before the master's. In main CURRENT_YEAR precedes
  // CURRENT_CEG_ID, so the reversed order here shows which set supplied each.
  EXPECT_EQ(merged("select * from T where C = :CURRENT_CEG_ID and Y = :CURRENT_YEAR", {}, &values),
            (QStringList{"CURRENT_CEG_ID", "CURRENT_YEAR"}));
  EXPECT_EQ(values[0].AsInteger(), 99);
  // The module set is local and dies before the fixture's store, so it is detached first.
  store.SetCommonParams(nullptr);
}

TEST_F(SqlStore_Merge, NoSharedSetOrMismatchedArrays)
{
  store.SetCommonParams(nullptr);
  EXPECT_EQ(merged("select * from T where C = :CURRENT_CEG_ID", {"A"}), QStringList{"A"});
  QStringList n;
  QList<Variant> v;
  EXPECT_THROW(store.SetParameters("select 1", {"A", "B"}, {Variant(1)}, n, v), EZEFException);
}

TEST_F(SqlStore_Merge, DestroyedSharedSetIsForgotten)
{
  auto set = std::make_unique<TzefSQLCommonParams>();
  store.SetCommonParams(set.get());
  set.reset();
  // The store does not own the set. Once the set is destroyed the pointer must read as null, and
  // the merge must go on as if none had been given.
  EXPECT_EQ(store.CommonParams(), nullptr);
  EXPECT_EQ(merged("select * from T where C = :CURRENT_CEG_ID"), QStringList{});
}

class SqlStore_Run : public ::testing::Test
{
protected:
  void SetUp() override
  {
    fillMain(main);
    store.SetCommonParams(&main);
    store.SetDatabaseController(&exec);
    // The text uses one shared parameter and one of the call's own, so the recorded names show
    // whether the merge took place.
    addItem(store, "Users", "loginlog_ins", "insert into LOGINLOG values (:CURRENT_USER_ID, :X)");
  }
  TzefSQLCommonParams main;
  TzefSQLGroupedStore store;
  RecordingExecutor exec;
  // Transactions are plain QObjects here, because the recorder just keeps the pointer and the
  // tests compare addresses.
  QObject defaultTr;
  QObject ownTr;
};

TEST_F(SqlStore_Run, EachOverloadReachesItsControllerOperation)
{
  using T = IzefSQLStoreExecutor::Transaction;
  struct Case
  {
    const char *what;
    bool withDefault;
    std::function<void(TzefSQLGroupedStore &, T own)> call;
    const char *op;
    int transaction; // 0 none, 1 default, 2 own
    End end;
    // True when the call hands over parameters, since that is when shared names are added. Calls
    // without parameters pass no names, even though the text contains :CURRENT_USER_ID.
    bool merged;
  };
  const QString item = QStringLiteral("Users\\loginlog_ins");
  const QStringList n{"X"};
  const QList<Variant> v{Variant(5)};
  const QStringList f{"A", "B"};
  // Without a transaction argument the default one is used and the commit flag decides the end;
  // with no default, ExecSQL commits even when the flag is false. A null transaction argument also
  // falls back to the default, but with none set the flag is obeyed. ExecSQLResult with a field
  // list and no transaction argument commits under a default transaction and otherwise moves to
  // the overload without a transaction. The data set operation takes no end, so deNone is expected
  // there.
  const std::vector<Case> cases = {
    {"params", true, [&](auto &s, T) { s.ExecSQL(item, false, n, v, false); }, "31", 1, End::deNone, true},
    {"params commit", true, [&](auto &s, T) { s.ExecSQL(item, false, n, v, true); }, "31", 1, End::deCommit, true},
    {"params no T", false, [&](auto &s, T) { s.ExecSQL(item, false, n, v, false); }, "31", 0, End::deCommit, true},
    {"params own T", true, [&](auto &s, T t) { s.ExecSQL(item, false, n, v, t, false); }, "31", 2, End::deNone, true},
    {"params null T", true, [&](auto &s, T) { s.ExecSQL(item, false, n, v, T(nullptr), true); }, "31", 1,
     End::deCommit, true},
    {"params null T, none", false, [&](auto &s, T) { s.ExecSQL(item, false, n, v, T(nullptr), false); }, "31", 0,
     End::deNone, true},
    {"plain", true, [&](auto &s, T) { s.ExecSQL(item, false, false); }, "33", 1, End::deNone, false},
    {"plain no T", false, [&](auto &s, T) { s.ExecSQL(item, false, false); }, "33", 0, End::deCommit, false},
    {"plain own T", false, [&](auto &s, T t) { s.ExecSQL(item, false, t, true); }, "33", 2, End::deCommit, false},
    {"result", true, [&](auto &s, T) { s.ExecSQLResult(item, false, f, n, v); }, "41", 1, End::deCommit, true},
    {"result no T", false, [&](auto &s, T) { s.ExecSQLResult(item, false, f, n, v); }, "40", 0, End::deNone, true},
    {"result own T", false, [&](auto &s, T t) { s.ExecSQLResult(item, false, f, n, v, t, false); }, "41", 2,
     End::deNone, true},
    {"result plain", true, [&](auto &s, T) { s.ExecSQLResult(item, false, f); }, "43", 1, End::deCommit, false},
    {"result plain no T", false, [&](auto &s, T) { s.ExecSQLResult(item, false, f); }, "42", 0, End::deNone, false},
    {"result plain own T", true, [&](auto &s, T t) { s.ExecSQLResult(item, false, f, t, true); }, "43", 2,
     End::deCommit, false},
    {"data set", true, [&](auto &s, T) { s.ExecSQLResult(item, false, n, v); }, "ds", 1, End::deNone, true},
    {"data set no T", false, [&](auto &s, T) { s.ExecSQLResult(item, false, n, v); }, "ds", 0, End::deNone, true},
    {"data set own T", true, [&](auto &s, T t) { s.ExecSQLResult(item, false, n, v, t); }, "ds", 2, End::deNone,
     true},
    {"data set plain", true, [&](auto &s, T) { s.ExecSQLResult(item, false); }, "ds", 1, End::deNone, false},
    {"data set plain own T", false, [&](auto &s, T t) { s.ExecSQLResult(item, false, t); }, "ds", 2, End::deNone,
     false},
  };
  for (const Case &c : cases) {
    exec.calls.clear();
    store.SetDefaultTransaction(c.withDefault ? &defaultTr : nullptr);
    c.call(store, &ownTr);
    ASSERT_EQ(exec.calls.size(), 1u) << c.what;
    const auto &call = exec.calls.front();
    EXPECT_EQ(call.Op, c.op) << c.what;
    EXPECT_EQ(call.SQL, "insert into LOGINLOG values (:CURRENT_USER_ID, :X)") << c.what;
    QObject *expectedT = c.transaction == 0 ? nullptr : c.transaction == 1 ? &defaultTr : &ownTr;
    EXPECT_EQ(call.T, expectedT) << c.what;
    EXPECT_EQ(call.TransactionEnd, c.end) << c.what;
    EXPECT_EQ(call.Names, c.merged ? QStringList({"CURRENT_USER_ID", "X"}) : QStringList()) << c.what;
    // Tags beginning with 4 belong to the overloads that take a field list; the other operations
    // in this table record none.
    if (call.Op.startsWith(u'4')) {
      EXPECT_EQ(call.Fields, f) << c.what;
    }
  }
}

TEST_F(SqlStore_Run, DirectTextAndResults)
{
  // With the second argument true the string is the statement itself and not an address. Merging
  // still applies, and the result 3 shows that the overload with parameters was reached.
  EXPECT_EQ(store.ExecSQL("update T set A = :X where C = :CURRENT_CEG_ID", true, {"X"}, {Variant(1)}, true), 3);
  EXPECT_EQ(exec.calls.back().SQL, "update T set A = :X where C = :CURRENT_CEG_ID");
  EXPECT_EQ(exec.calls.back().Names, (QStringList{"CURRENT_CEG_ID", "X"}));
  EXPECT_EQ(store.ExecSQLResult("select 1 from RDB$DATABASE", true, QStringList{"A"}).AsInteger(), 42);
  EXPECT_THROW(store.ExecSQL("Users\\missing", false, false), Exception);
  EXPECT_EQ(exec.calls.size(), 2u); // nothing ran for the missing item
}

TEST_F(SqlStore_Run, FirstRowValue)
{
  // Starts with a leftover value on purpose: the executor checks that the store has emptied it
  // before the call.
  Variant result = 77;
  EXPECT_TRUE(store.ExecSQLResult("Users\\loginlog_ins", false, QStringLiteral("A"), {"X"}, {Variant(1)}, result));
  EXPECT_EQ(result.AsInteger(), 5);
  EXPECT_EQ(exec.calls.back().Op, "first");
  EXPECT_EQ(exec.calls.back().Names, (QStringList{"CURRENT_USER_ID", "X"}));
  EXPECT_EQ(exec.calls.back().Fields, QStringList{"A"});

  exec.firstFound = false;
  result = 77;
  // This overload takes no field name and passes one empty name on to the executor.
  EXPECT_FALSE(store.ExecSQLResult("Users\\loginlog_ins", false, {"X"}, {Variant(1)}, result));
  EXPECT_TRUE(result.IsEmpty());
  EXPECT_EQ(exec.calls.back().Fields, QStringList{QString()});
}

TEST_F(SqlStore_Run, DefaultTransactionOperations)
{
  store.StartDefaultTransaction();
  store.CommitDefaultTransaction();
  store.RollbackDefaultTransaction();
  EXPECT_TRUE(exec.calls.empty()); // no default transaction: nothing to do

  {
    // The inner scope destroys the transaction while the store still points to it.
    QObject tr;
    store.SetDefaultTransaction(&tr);
    store.StartDefaultTransaction();
    store.CommitDefaultTransaction();
    store.RollbackDefaultTransaction();
    EXPECT_EQ(names(exec.calls), (QStringList{"start", "commit", "rollback"}));
    EXPECT_TRUE(exec.calls[1].Close);
    EXPECT_TRUE(exec.calls[2].Close);
    EXPECT_EQ(exec.calls[0].T, &tr);
  }
  // A destroyed transaction is not handed on.
  EXPECT_EQ(store.DefaultTransaction(), nullptr);
}

TEST_F(SqlStore_Run, ControllerFallsBackToTheMainOne)
{
  TzefSQLGroupedStore bare;
  addItem(bare, "Default", "x", "select 1 from RDB$DATABASE");
  EXPECT_THROW(bare.ExecSQL("x", false, false), EZEFException);
  RecordingExecutor mainExec;
  TzefSQLGroupedStore::SetMainExecutorProvider([&] { return &mainExec; });
  EXPECT_EQ(bare.DatabaseController(), &mainExec);
  bare.ExecSQL("x", false, false);
  EXPECT_EQ(mainExec.calls.size(), 1u);
  // The provider is static and refers to a local executor, so it has to be removed before that
  // executor goes out of scope.
  TzefSQLGroupedStore::SetMainExecutorProvider({});
}

TEST(SqlStore_Categories, UniqueNamesAndMoves)
{
  MessageCatcher catcher;
  TzefSQLGroupedStore store;
  EXPECT_EQ(store.Categories().Strings(), QStringList{"Default"});
  EXPECT_EQ(store.Categories().Add("Users"), 1);
  // Names are compared without regard to case. Add answers a duplicate with a notice and -1, while
  // SetCategories throws.
  EXPECT_EQ(store.Categories().Add("USERS"), -1);
  EXPECT_EQ(catcher.messages, QStringList{"Categories must be individual"});

  try {
    // The fourth name repeats the third in another case. The list is refused as a whole, so not
    // even A is taken over.
    store.SetCategories({"Default", "A", "b", "B"});
    FAIL() << "duplicate accepted";
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message(), "Categories must be individual!");
  }
  EXPECT_EQ(store.Categories().Strings(), (QStringList{"Default", "Users"}));

  store.SetCategories({"Default", "C1", "C2", "C3", "C4"});
  TzefSQLItem *a = addItem(store, "C1", "a", "x");
  TzefSQLItem *b = addItem(store, "C2", "b", "x");
  TzefSQLItem *c = addItem(store, "C3", "c", "x");
  TzefSQLItem *d = addItem(store, "C4", "d", "x");
  // Items refer to categories by number, so moving one has to renumber them. C1 goes from 1 to 3,
  // C2 and C3 each drop by one, and C4 lies outside the range and stays at 4.
  store.Categories().Move(1, 3);
  EXPECT_EQ(store.Categories().Strings(), (QStringList{"Default", "C2", "C3", "C1", "C4"}));
  EXPECT_EQ(a->Category(), 3);
  EXPECT_EQ(b->Category(), 1);
  EXPECT_EQ(c->Category(), 2);
  EXPECT_EQ(d->Category(), 4);
  EXPECT_EQ(store.GetSQLItem("C1\\a"), a);
  store.Categories().Move(3, 1); // and back up
  EXPECT_EQ(store.Categories().Strings(), (QStringList{"Default", "C1", "C2", "C3", "C4"}));
  EXPECT_EQ(a->Category(), 1);
  EXPECT_EQ(b->Category(), 2);
  EXPECT_EQ(c->Category(), 3);
  store.Categories().Move(1, 9); // out of range: nothing
  EXPECT_EQ(a->Category(), 1);
}

TEST(SqlStore_Items, NamesCategoriesAndLastModifier)
{
  MessageCatcher catcher;
  TzefSQLGroupedStore store;
  struct Listener : IzefSQLItemDesignerListener
  {
    int told = 0;
    void ItemChanged(TzefSQLItem *) override { ++told; }
  } listener;

  TzefSQLItem *x = addItem(store, "Users", "x", "select 1 from RDB$DATABASE");
  TzefSQLItem *y = addItem(store, "Users", "y", "select 2 from RDB$DATABASE");
  TzefSQLItem *other = addItem(store, "Orvena", "y", "select 3 from RDB$DATABASE");
  y->AddDesignerListner(&listener);

  // Users already has an x, and case does not count, so the name is refused with a notice. The
  // listener must not hear of a refused change.
  y->SetName("X");
  EXPECT_EQ(y->Name(), "y");
  EXPECT_EQ(catcher.messages, QStringList{"Name X is existst!"});
  EXPECT_EQ(listener.told, 0);
  y->SetName("z");
  EXPECT_EQ(listener.told, 1);

  other->SetCategory(1); // Users has no "y" any more: taken
  EXPECT_EQ(other->Category(), 1);
  x->SetCategory(9); // no such category: ignored
  EXPECT_EQ(x->Category(), 1);
  TzefSQLItem *dup = addItem(store, "Orvena", "x", "select 4 from RDB$DATABASE");
  dup->SetCategory(1); // Users already has an "x": ignored
  EXPECT_EQ(dup->Category(), 2);
  store.BeginLoad();
  dup->SetCategory(9); // loading takes what it is given
  EXPECT_EQ(dup->Category(), 9);
  store.EndLoad();

  // LastModifier: set by a real change of the text, kept for blanks and while loading.
  x->SetLastModifier(QString());
  // Only trailing blanks and a line break differ, which does not count as a change of the text.
  x->SetSQL("select 1 from RDB$DATABASE  \r\n");
  EXPECT_EQ(x->LastModifier(), QString());
  x->SetSQL("select 11 from RDB$DATABASE");
  EXPECT_TRUE(QRegularExpression(R"(^.+ \(\d{4}\.\d\d\.\d\d \d\d:\d\d:\d\d\)$)").match(x->LastModifier()).hasMatch())
    << x->LastModifier().toStdString();
  x->SetLastModifier("kept");
  // Between BeginLoad and EndLoad the new text is taken but the modifier is left alone, so loaded
  // data can keep the modifier it came with.
  store.BeginLoad();
  x->SetSQL("select 12 from RDB$DATABASE");
  store.EndLoad();
  EXPECT_EQ(x->LastModifier(), "kept");
  EXPECT_EQ(x->SQL(), "select 12 from RDB$DATABASE");
}

TEST(SqlStore_Items, AssignCopiesEverything)
{
  TzefSQLCommonParams cp;
  RecordingExecutor exec;
  QObject tr;
  TzefSQLGroupedStore a;
  a.SetCommonParams(&cp);
  a.SetDatabaseController(&exec);
  a.SetDefaultTransaction(&tr);
  addItem(a, "Users", "x", "select 1 from RDB$DATABASE")->SetEnableCache(true);
  TzefSQLGroupedStore b;
  // Shared parameters, controller and transaction are copied as pointers to the same objects,
  // while the items are duplicated.
  b.Assign(a);
  EXPECT_EQ(b.CommonParams(), &cp);
  EXPECT_EQ(b.DatabaseController(), &exec);
  EXPECT_EQ(b.DefaultTransaction(), &tr);
  EXPECT_EQ(b.Categories().Strings(), (QStringList{"Default", "Users"}));
  ASSERT_NE(b.GetSQLItem("Users\\x"), nullptr);
  EXPECT_NE(b.GetSQLItem("Users\\x"), a.GetSQLItem("Users\\x"));
  EXPECT_TRUE(b.GetSQLItem("Users\\x")->EnableCache());
}

namespace {
void writeFile(const QString &path, const QByteArray &data)
{
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  // A failed ASSERT returns from this helper only; the calling test carries on.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}
} // namespace

TEST(SqlStore_Files, ExportThenImportKeepsCategoriesNamesAndTexts)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TzefSQLGroupedStore store;
  addItem(store, "Default", "plain", "select 1 from RDB$DATABASE");
  // The accents and the CRLF test that a text survives the trip through a file unchanged. The same
  // name in two categories goes to two folders.
  addItem(store, "Users", "loginlog_ins", "insert into LOGINLOG (NEV) values (:NÉV) -- ékezet\r\n");
  addItem(store, "Orvena", "loginlog_ins", "select 2 from RDB$DATABASE");
  store.ExportToDirectory(dir.path() + "/out");
  EXPECT_TRUE(QFile::exists(dir.path() + "/out/Users/loginlog_ins.sql"));

  TzefSQLGroupedStore back;
  back.ImportFromDirectory(dir.path() + "/out/");
  EXPECT_EQ(back.Categories().Count(), 3);
  EXPECT_EQ(back.Categories()[0], "Default");
  EXPECT_EQ(back.GetSQL("Users\\loginlog_ins"), "insert into LOGINLOG (NEV) values (:NÉV) -- ékezet\r\n");
  EXPECT_EQ(back.GetSQL("Orvena\\loginlog_ins"), "select 2 from RDB$DATABASE");
  EXPECT_EQ(back.GetSQL("plain"), "select 1 from RDB$DATABASE");
  EXPECT_FALSE(back.GetSQLItem("Users\\loginlog_ins")->LastModifier().isEmpty()); // an import is an edit
}

TEST(SqlStore_Files, ImportSkipsOtherFilesAndReplacesTheContent)
{
  MessageCatcher catcher;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString root = dir.path() + "/stmts";
  writeFile(root + "/Users/a.sql", "select 'a' from RDB$DATABASE");
  // Both files can exist side by side only on a case-sensitive file system, and the notice
  // expected at the end depends on that.
  writeFile(root + "/Users/A.SQL", "select 'A' from RDB$DATABASE"); // the same name in another case
  writeFile(root + "/Users/notes.txt", "not a statement");
  writeFile(root + "/Users/.hidden.sql", "select 'h' from RDB$DATABASE");
  // The direct parent folder names the category, so this file lands in Deep and not in Users.
  writeFile(root + "/Users/Deep/b.sql", "select 'b' from RDB$DATABASE");
  writeFile(root + "/top.sql", "select 't' from RDB$DATABASE");

  TzefSQLGroupedStore store;
  addItem(store, "Old", "gone", "select 0 from RDB$DATABASE");
  store.ImportFromDirectory(root);
  EXPECT_EQ(store.Categories().IndexOf("Old"), -1);
  EXPECT_EQ(store.GetSQL("Users\\a"), "select 'A' from RDB$DATABASE"); // A.SQL sorts first
  EXPECT_EQ(store.GetSQL("Deep\\b"), "select 'b' from RDB$DATABASE");
  EXPECT_EQ(store.GetSQL("stmts\\top"), "select 't' from RDB$DATABASE"); // the folder's own name
  // Six files leave three statements: the text file and the hidden one are skipped, and a.sql is
  // refused because A.SQL already took the name.
  EXPECT_EQ(store.SQLitems().Count(), 3);
  EXPECT_EQ(catcher.messages, QStringList{"Name a is existst!"});
}

TEST(SqlStore_Files, NamesThatWouldLeaveTheExportFolderAreRefused)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TzefSQLGroupedStore store;
  // Placed under the Users folder this name would climb to the parent of the export folder, which
  // is the path checked below.
  addItem(store, "Users", "../../escape", "select 1 from RDB$DATABASE");
  EXPECT_THROW(store.ExportToDirectory(dir.path()), EZEFException);
  EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("../escape.sql")));
  TzefSQLGroupedStore store2;
  // A category becomes a folder name, so ".." has to be refused as well, even with no statement in
  // it.
  store2.Categories().Add("..");
  EXPECT_THROW(store2.ExportToDirectory(dir.path() + "/x"), EZEFException);
}

TEST(SqlStore_Files, BuiltInStatementsComeFromTheResourceFolders)
{
  TzefSQLGroupedStore store;
  store.LoadBuiltInStatements(QStringLiteral(":/testsql"));
  EXPECT_EQ(store.Categories().Strings(), (QStringList{"Default", "Orvena", "Users"}));
  EXPECT_EQ(store.SQLitems().Count(), 4);
  EXPECT_EQ(store.GetSQL("users\\LOGINLOG_INS"),
            "insert into LOGINLOG (USER_ID, CEG_ID, BELEPES)\r\nvalues (:CURRENT_USER_ID, :CURRENT_CEG_ID, "
            "current_timestamp)\r\n");
  EXPECT_TRUE(store.GetSQL("Orvena\\list").contains(QStringLiteral("közös")));
  EXPECT_NE(store.GetSQL("Users\\list"), store.GetSQL("Orvena\\list"));
  EXPECT_TRUE(store.GetSQLItem("Users\\list")->LastModifier().isEmpty()); // loading keeps it

  // The built-in statement gets exactly the shared parameters it uses.
  TzefSQLCommonParams cp;
  fillMain(cp);
  store.SetCommonParams(&cp);
  RecordingExecutor exec;
  store.SetDatabaseController(&exec);
  store.ExecSQL("Users\\loginlog_ins", false, {}, {}, true);
  // The text mentions CURRENT_USER_ID first, but the names follow the order of the shared set.
  EXPECT_EQ(exec.calls.back().Names, (QStringList{"CURRENT_CEG_ID", "CURRENT_USER_ID"}));
  store.ExecSQL("Orvena\\list", false, {"NEV"}, {Variant("x")}, true);
  EXPECT_EQ(exec.calls.back().Names, QStringList{"NEV"});
}

TEST(SqlStore_Files, EveryStatementOfTheSourceTreeIsBuiltIn)
{
  // db/sql/<Category>/<name>.sql of the checkout against what the program carries.
  const QString root = orvena::test::sourceDir() + QStringLiteral("/db/sql");
  QStringList expected;
  for (QDirIterator it(root, {QStringLiteral("*.sql")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
    const QFileInfo fi(it.next());
    // Built like a store address: direct parent folder, backslash, file name without its last
    // suffix. Both lists use lower case, because the store ignores case in addresses.
    expected << fi.dir().dirName().toLower() + u'\\' + fi.completeBaseName().toLower();
  }
  TzefSQLGroupedStore store;
  store.LoadBuiltInStatements();
  QStringList loaded;
  for (int i = 0; i < store.SQLitems().Count(); ++i) {
    const TzefSQLItem *item = store.SQLitems().Items(i);
    loaded << store.Categories()[item->Category()].toLower() + u'\\' + item->Name().toLower();
  }
  // The folder walk and the store may list items in different orders, so both are sorted before
  // comparing. A file that was not built in and a statement without a file each make the lists
  // differ.
  expected.sort();
  loaded.sort();
  EXPECT_EQ(loaded, expected);
}
