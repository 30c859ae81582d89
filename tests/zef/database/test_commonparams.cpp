/*
 * Tests a set of named parameters that tells its listeners about changes, and a list of SQL
 * conditions that joins its active parts into one text. The parameter tests change items of a set
 * and read the outcome from listeners that count or log the calls. The condition tests read the
 * texts handed to the owner, so both the wording and the number of rebuilds can be checked. The
 * two halves meet where a filled set switches the conditions that bear its parameters' names.
 * Sets, chained sets and listeners refer to each other by pointer, so the lifetime tests depend on
 * which is destroyed first.
 */
#include "zef/common/zefexception.h"
#include "zef/database/zefqueryconditions.h"
#include "zef/database/zefselectparser.h"
#include "zef/database/zefsqlcommonparams.h"

#include <gtest/gtest.h>
#include <memory>

using namespace zef;

namespace {

// A stand-in for a query: counts notifications and forgets a destroyed set.
struct Listener : IZefParamChange
{
  int changed = 0;
  int destroyed = 0;
  TzefSQLCommonParams *set = nullptr;
  void ParamsChanged(TzefSQLCommonParams *) override { ++changed; }
  void ParamsDestroyed(TzefSQLCommonParams *s) override
  {
    ++destroyed;
    // Only the remembered set clears the pointer; the end of another set is counted but leaves it
    // alone.
    if (s == set)
      set = nullptr;
  }
};

struct ConditionOwner : IZefConditionChangeQuery
{
  // Keeps the texts in order of arrival, so a test can count the rebuilds as well as read the last
  // one.
  QStringList received;
  // Goes out as the first member of the component state. While it is true, switching a condition
  // hands no text to the owner.
  bool designing = false;
  void SetConditionSQL(const QString &ASQL) override { received << ASQL; }
  TzefComponentState GetComponentState() const override { return {designing, false}; }
};

// The main data module's set, in its order.
void fillMain(TzefSQLCommonParams &cp)
{
  auto &p = cp.Parameters();
  // The third argument lets a parameter control the conditions of its name, the fourth says
  // whether they are to be on. CURRENT_CEG_ID leaves both out and controls nothing. The order and
  // the number of these seven matter to the chained test, which reads them by index.
  p.Add("CURRENT_YEAR", 2024, true, true);
  p.Add("CURRENT_CEG_ID", 7);
  p.Add("CURRENTANDPREV_YEAR", 2023, true, false);
  p.Add("CURRENT_BIZ_YEAR", 2024);
  p.Add("CURRENT_USER_ID", 1);
  p.Add("CURRENT_UZLETIEV_ID", 12);
  p.Add("CURRENT_TELEPHELY_ID", 3);
}

} // namespace

class CommonParams_Set : public ::testing::Test
{
protected:
  void SetUp() override
  {
    fillMain(main);
    // Registered after the filling, so the additions are not counted and each test starts from
    // zero.
    main.AddNotifyObject(&query);
  }
  // The query outlives nothing it listens to: declared first, it goes after the set.
  Listener query;
  TzefSQLCommonParams main;
};

TEST_F(CommonParams_Set, ValueChangesNotifyOnlyWhenTheValueDiffers)
{
  // Names are matched without regard to case; the set was filled with the upper-case form.
  TzefSQLParam *ceg = main.GetitemByname("current_ceg_id");
  ASSERT_NE(ceg, nullptr);
  ceg->SetValue(7);
  EXPECT_EQ(query.changed, 0);
  ceg->SetValue(int64_t(7)); // same value in another width
  EXPECT_EQ(query.changed, 0);
  ceg->SetValue(8);
  EXPECT_EQ(query.changed, 1);
  ceg->SetValue(QStringLiteral("abc")); // incomparable with a number: a change
  EXPECT_EQ(query.changed, 2);
  // The first null replaces "abc" and is the third change; the second meets a null already there
  // and sends nothing.
  ceg->SetValue(Variant::Null());
  ceg->SetValue(Variant::Null());
  EXPECT_EQ(query.changed, 3);
  main.GetitemByname("CURRENT_YEAR")->SetConditionActive(true); // unchanged
  EXPECT_EQ(query.changed, 3);
  // The active flag is compared just as the value is: true to true was silent, true to false takes
  // the count from 3 to 4.
  main.GetitemByname("CURRENT_YEAR")->SetConditionActive(false);
  EXPECT_EQ(query.changed, 4);
}

TEST_F(CommonParams_Set, BatchSendsOneNotificationAtTheEnd)
{
  // Inside the batch changes are only noted. Three changed values therefore give no call before
  // EndChange and one call at it.
  main.BeginChange();
  main.GetitemByname("CURRENT_CEG_ID")->SetValue(1);
  main.GetitemByname("CURRENT_YEAR")->SetValue(2020);
  main.GetitemByname("CURRENT_USER_ID")->SetValue(5);
  EXPECT_EQ(query.changed, 0);
  main.EndChange();
  EXPECT_EQ(query.changed, 1);

  // Batches nest, and closing one in which nothing differed sends nothing: the value is 1 already
  // from the batch above, so the count stays at 1.
  main.BeginChange();
  main.BeginChange();
  main.GetitemByname("CURRENT_CEG_ID")->SetValue(1); // no change
  main.EndChange();
  main.EndChange();
  EXPECT_EQ(query.changed, 1);

  main.EndChange(); // unbalanced: harmless
  // After the surplus EndChange a change is still told at once, which a nesting depth gone below
  // zero could prevent.
  main.GetitemByname("CURRENT_CEG_ID")->SetValue(2);
  EXPECT_EQ(query.changed, 2);
}

TEST_F(CommonParams_Set, ChainedSetShowsOwnParametersFirstAndHidesTheMasters)
{
  TzefSQLCommonParams module;
  module.Parameters().Add("CURRENT_CEG_ID", 99);
  module.Parameters().Add("SZAMLA_TIPUS", QStringLiteral("K"));
  module.SetMasterParams(&main);
  Listener moduleQuery;
  module.AddNotifyObject(&moduleQuery);

  // Two own parameters and the master's seven. The master's CURRENT_CEG_ID keeps its place at
  // index 3; it is hidden from lookup by name only, where the module's 99 wins over the 7.
  ASSERT_EQ(module.ParamCount(), 9);
  EXPECT_EQ(module.GetParam(0)->Name(), "CURRENT_CEG_ID");
  EXPECT_EQ(module.GetParam(1)->Name(), "SZAMLA_TIPUS");
  EXPECT_EQ(module.GetParam(2)->Name(), "CURRENT_YEAR");
  EXPECT_EQ(module.GetParam(8)->Name(), "CURRENT_TELEPHELY_ID");
  EXPECT_THROW(module.GetParam(9), EArgumentOutOfRangeException);
  EXPECT_EQ(module.GetitemByname("current_ceg_id")->Value().AsInteger(), 99);
  EXPECT_EQ(module.GetParamValue("CURRENT_USER_ID").AsInteger(), 1);
  // Parameters() holds just the set's own items, so a name that comes from the master is found
  // through the set but not here.
  EXPECT_EQ(module.Parameters().GetitemByname("CURRENT_USER_ID"), nullptr);
  EXPECT_THROW(module.GetParamValue("NOPE"), EZEFException);

  // A change in the master reaches the queries of the chained set.
  main.GetitemByname("CURRENT_YEAR")->SetValue(2030);
  EXPECT_EQ(query.changed, 1);
  // The master calls its own listener and the chained set, and the chained set passes the call on
  // to moduleQuery.
  EXPECT_EQ(moduleQuery.changed, 1);

  // Re-chaining unregisters from the old master.
  TzefSQLCommonParams other;
  module.SetMasterParams(&other);
  main.GetitemByname("CURRENT_YEAR")->SetValue(2031);
  EXPECT_EQ(moduleQuery.changed, 1);
  // module already has other as its master, so the reverse link would close a ring of two sets.
  EXPECT_THROW(other.SetMasterParams(&module), EZEFException); // would loop
  // moduleQuery is declared after module and is destroyed before it, so it is taken off the list
  // first.
  module.RemoveNotifyObject(&moduleQuery);
}

TEST_F(CommonParams_Set, HandlerSuppliesValuesItKnows)
{
  // The handler is asked before the stored value counts: true makes its 42 win over the stored 1,
  // false falls back to the stored 7.
  main.SetOnGetParamValue([](TzefSQLCommonParams *, const QString &name, Variant &value) {
    if (name != QStringLiteral("CURRENT_USER_ID"))
      return false;
    value = 42;
    return true;
  });
  EXPECT_EQ(main.GetParamValue("CURRENT_USER_ID").AsInteger(), 42);
  EXPECT_EQ(main.GetParamValue("CURRENT_CEG_ID").AsInteger(), 7);
}

TEST(CommonParams_Lifetime, DestroyedSetIsForgottenByQueriesAndChainedSets)
{
  // Both q and child stand outside the inner block, so they outlive master and can be looked at
  // after its end.
  Listener q;
  TzefSQLCommonParams child;
  {
    TzefSQLCommonParams master;
    master.Parameters().Add("A", 1);
    child.SetMasterParams(&master);
    master.AddNotifyObject(&q);
    master.AddNotifyObject(&q); // registered once
    q.set = &master;
    // child entered itself in the list when it got its master, and q counts once although it was
    // added twice.
    EXPECT_EQ(master.NotifyObjectCount(), 2);
  }
  EXPECT_EQ(q.destroyed, 1);
  EXPECT_EQ(q.set, nullptr);
  EXPECT_EQ(child.MasterParams(), nullptr);
  // child has no parameters of its own, so losing the master leaves it with none.
  EXPECT_EQ(child.ParamCount(), 0);

  // A chained set destroyed first leaves its master's list.
  TzefSQLCommonParams master2;
  {
    TzefSQLCommonParams c2;
    c2.SetMasterParams(&master2);
    EXPECT_EQ(master2.NotifyObjectCount(), 1);
  }
  EXPECT_EQ(master2.NotifyObjectCount(), 0);
}

TEST(CommonParams_Lifetime, ListenerThatUnregistersWhileToldDoesNotBreakTheWalk)
{
  TzefSQLCommonParams set;
  set.Parameters().Add("A", 1);
  struct SelfRemoving : IZefParamChange
  {
    SelfRemoving(TzefSQLCommonParams *s, Listener *o) : set(s), other(o) {}
    TzefSQLCommonParams *set;
    Listener *other;
    void ParamsChanged(TzefSQLCommonParams *) override
    {
      // Both removals happen while the set is still going through its list: the entry being called
      // and the one after it vanish.
      set->RemoveNotifyObject(this);
      set->RemoveNotifyObject(other);
    }
    void ParamsDestroyed(TzefSQLCommonParams *) override {}
  };
  Listener other;
  SelfRemoving first(&set, &other);
  // Listeners are told in the order of adding, so first has to be added before other for the
  // removal to hit one still waiting.
  set.AddNotifyObject(&first);
  set.AddNotifyObject(&other);
  set.GetitemByname("A")->SetValue(2);
  EXPECT_EQ(other.changed, 0); // removed before its turn: not told
  EXPECT_EQ(set.NotifyObjectCount(), 0);
}

// A query freed before its data module's set leaves the set: neither a later change nor the
// set's own end calls it, and a listener that frees another while told of the end does not
// get the freed one called either.
TEST(CommonParams_Lifetime, DestroyedListenerIsNeverCalled)
{
  struct Recording : IZefParamChange
  {
    Recording(QStringList *l, QString n) : log(l), name(std::move(n)) {}
    QStringList *log;
    QString name;
    std::unique_ptr<Recording> owned; // freed when told that a set goes
    void ParamsChanged(TzefSQLCommonParams *) override { *log << name + QStringLiteral(":changed"); }
    void ParamsDestroyed(TzefSQLCommonParams *) override
    {
      *log << name + QStringLiteral(":destroyed");
      // Frees a listener of the same set while that set is telling its end, so owned must drop out
      // before its own turn comes.
      owned.reset();
    }
  };
  // Declared before the listeners that write to it through a pointer, so it is destroyed after
  // them.
  QStringList log;
  auto master = std::make_unique<TzefSQLCommonParams>();
  master->Parameters().Add("A", 1);
  auto child = std::make_unique<TzefSQLCommonParams>();
  child->SetMasterParams(master.get());
  auto gone = std::make_unique<Recording>(&log, QStringLiteral("gone"));
  master->AddNotifyObject(gone.get());
  child->AddNotifyObject(gone.get()); // one listener on two sets
  Recording owner(&log, QStringLiteral("owner"));
  owner.owned = std::make_unique<Recording>(&log, QStringLiteral("owned"));
  child->AddNotifyObject(&owner);
  child->AddNotifyObject(owner.owned.get());

  gone.reset();
  EXPECT_EQ(master->NotifyObjectCount(), 1); // the chained set only
  EXPECT_EQ(child->NotifyObjectCount(), 2);
  // The call goes from master to child and from there to owner and owned; gone was on both lists
  // and adds no line.
  master->GetitemByname("A")->SetValue(2);
  // owner logs the end and frees owned, which therefore logs nothing. child also leaves the list
  // of master, so the end of master adds no line either.
  child.reset();
  master.reset();
  EXPECT_EQ(log, (QStringList{"owner:changed", "owned:changed", "owner:destroyed"}));
}

class QueryConditions_Text : public ::testing::Test
{
protected:
  ConditionOwner owner;
  // Takes the address of owner, which is declared first so that it is built earlier and destroyed
  // later than the conditions.
  TzefQueryConditions conds{&owner};
};

TEST_F(QueryConditions_Text, JoinsActivePartsInParentheses)
{
  conds.Add("CURRENT_YEAR", "(B.EV = :CURRENT_YEAR)");
  conds.Add("ACTIVE", "  (C.AKTIV = 1)\r\n");
  // Drops whatever the additions sent, so the assertions see only the steps that follow.
  owner.received.clear();
  EXPECT_EQ(conds.ConditionSQL(), QString());

  conds.SetActive("current_year", true);
  // The list puts its own parentheses round a part even when the part brings some, hence the
  // doubled pair.
  EXPECT_EQ(owner.received.last(), "((B.EV = :CURRENT_YEAR))"); // one condition: no "and"
  conds.SetActive("ACTIVE", true);
  // The blanks and the line end round the second part are gone in the joined text.
  EXPECT_EQ(owner.received.last(), "((B.EV = :CURRENT_YEAR))\r\nand ((C.AKTIV = 1))");
  EXPECT_TRUE(conds.GetActive("ACTIVE"));
  EXPECT_THROW(conds.GetActive("NOPE"), EZEFException);
  EXPECT_THROW(conds.SetActive("NOPE", true), EZEFException);
}

TEST_F(QueryConditions_Text, DisableAllHandsEachStepThenTheEmptyText)
{
  conds.Add("A", "A = 1", true);
  conds.Add("B", "B = 2", true);
  conds.Add("C", "C = 3", true);
  owner.received.clear();
  // The conditions go off one at a time from the first, each with a rebuild, so the owner sees B
  // and C, then C alone, then an empty text.
  conds.DisableAll();
  ASSERT_EQ(owner.received.size(), 3);
  EXPECT_EQ(owner.received[0], "(B = 2)\r\nand (C = 3)");
  EXPECT_EQ(owner.received[1], "(C = 3)");
  EXPECT_EQ(owner.received[2], "");
}

TEST_F(QueryConditions_Text, UpdateRebuildsOnceAndDesignTimeNotAtAll)
{
  conds.Add("A", "A = 1");
  conds.Add("B", "B = 2");
  owner.received.clear();
  conds.BeginUpdate();
  conds.SetActive("A", true);
  conds.SetActive("B", true);
  // A changed part waits for EndUpdate like a switched condition does, so the single text already
  // holds B = 3.
  conds.Items(1)->SetSQLPart(QStringLiteral("B = 3"));
  EXPECT_TRUE(owner.received.isEmpty());
  conds.EndUpdate();
  ASSERT_EQ(owner.received.size(), 1);
  EXPECT_EQ(owner.received[0], "(A = 1)\r\nand (B = 3)");

  owner.designing = true;
  conds.SetActive("A", false);
  EXPECT_EQ(owner.received.size(), 1);
}

TEST_F(QueryConditions_Text, PartsThatCouldEscapeTheirParenthesesAreRefused)
{
  TzefQueryCondition *c = conds.Add("A", "A = 1", true);
  // The stray closing parenthesis would end the wrapping pair early and give (A = 1) or (1 = 1),
  // true for any row. The refused text leaves the old part in place.
  EXPECT_THROW(c->SetSQLPart(QStringLiteral("A = 1) or (1 = 1")), EZEFException);
  EXPECT_EQ(c->SQLPart(), QStringList{"A = 1"});
  // A part ending in a line comment keeps its closing parenthesis on the next line.
  c->SetSQLPart(QStringLiteral("A = 1 -- why"));
  EXPECT_EQ(conds.ConditionSQL(), "(A = 1 -- why\r\n)");
}

TEST_F(QueryConditions_Text, ParameterSwitchesTheConditionsThatBearItsName)
{
  TzefSQLCommonParams cp;
  fillMain(cp);
  conds.Add("CURRENT_YEAR", "B.EV = :CURRENT_YEAR");
  // Starts switched on, so that the inactive parameter of the same name has something to switch
  // off.
  conds.Add("CURRENTANDPREV_YEAR", "B.EV in (:CURRENT_YEAR, :CURRENTANDPREV_YEAR)", true);
  conds.Add("CURRENT_CEG_ID", "B.CEG_ID = :CURRENT_CEG_ID", true); // the parameter does not control
  TzefQueryCondition *locked = conds.Add("CURRENT_BIZ_YEAR", "B.UZLETIEV = :CURRENT_BIZ_YEAR");
  // Keeps this condition out of parameter control: its parameter controls and is active, yet the
  // condition stays off.
  locked->SetDisableAutoControl(true);
  cp.GetitemByname("CURRENT_BIZ_YEAR")->SetControlCondtion(true);
  cp.GetitemByname("CURRENT_BIZ_YEAR")->SetConditionActive(true);
  owner.received.clear();

  conds.ApplyParamControl(cp);
  // CURRENT_YEAR goes on and CURRENTANDPREV_YEAR goes off, but the owner gets one text for the
  // whole pass.
  ASSERT_EQ(owner.received.size(), 1);
  EXPECT_TRUE(conds.GetActive("CURRENT_YEAR"));
  EXPECT_FALSE(conds.GetActive("CURRENTANDPREV_YEAR"));
  EXPECT_TRUE(conds.GetActive("CURRENT_CEG_ID"));
  EXPECT_FALSE(conds.GetActive("CURRENT_BIZ_YEAR"));

  // Switching to "current and previous year" flips both.
  cp.GetitemByname("CURRENT_YEAR")->SetConditionActive(false);
  cp.GetitemByname("CURRENTANDPREV_YEAR")->SetConditionActive(true);
  conds.ApplyParamControl(cp);
  EXPECT_FALSE(conds.GetActive("CURRENT_YEAR"));
  EXPECT_TRUE(conds.GetActive("CURRENTANDPREV_YEAR"));
}

TEST_F(QueryConditions_Text, JoinedConditionsCannotBeBypassedByAnOrInTheStatement)
{
  conds.Add("CURRENT_CEG_ID", "SZ.CEG_ID = :CURRENT_CEG_ID", true);
  conds.Add("CURRENT_YEAR", "SZ.EV = :CURRENT_YEAR", true);
  const QString sql = TZefSelectParser::AddWhere(
    QStringLiteral("select * from SZAMLAK SZ\r\nwhere A = 1 OR B = 2\r\norder by SZ.SZAMLA_ID"), conds.ConditionSQL());
  // In SQL "and" binds tighter than "or", so without the added pair round A = 1 OR B = 2 a row
  // with A = 1 would pass untested by the joined conditions. They also have to go in before the
  // order by.
  EXPECT_EQ(sql, QStringLiteral("select * from SZAMLAK SZ\r\nwhere (A = 1 OR B = 2)\r\nand ((SZ.CEG_ID = "
                                ":CURRENT_CEG_ID)\r\nand (SZ.EV = :CURRENT_YEAR))\r\norder by SZ.SZAMLA_ID"));
}
