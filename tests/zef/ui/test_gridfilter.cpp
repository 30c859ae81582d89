/*
 * Checks a grid filter, a tree of conditions in groups joined by and/or and optionally negated, in
 * the forms it can take: SQL with bound parameters, a row test on a memory table, a Hungarian
 * sentence and JSON. The server tests share a fixture whose table supplies field names and types,
 * and whose Build helper leaves the parameter names and values of its latest call for the test to
 * inspect. The remaining tests cover date ranges, text typed into the filter row, value formatting
 * and text lookup. The SQL and the row test are held to the same reading of NULL: a negated
 * condition accepts a row whose value is missing.
 */
#include "zef/common/sysutils.h"
#include "gridtesthelpers.h"
#include "zef/database/zefmemtable.h"
#include "zef/ui/zefcontrolpacktexts.h"
#include "zef/ui/zefgridfilter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zef;

namespace {

class GridFilter_Server : public ::testing::Test
{
protected:
  // The table gets no rows here, because these tests need only its field definitions. The field
  // type steers the result: a text column is wrapped in upper() and counts an empty string as
  // blank, while a boolean is bound as 1 or 0.
  void SetUp() override
  {
    T.AddField(QStringLiteral("NEV"), TzefFieldType::ftString, 50);
    T.AddField(QStringLiteral("OSSZEG"), TzefFieldType::ftCurrency);
    T.AddField(QStringLiteral("DATUM"), TzefFieldType::ftDate);
    T.AddField(QStringLiteral("AKTIV"), TzefFieldType::ftBoolean);
    T.CreateDataSet();
  }
  QString Build(const TzefGridFilter &f)
  {
    // Clearing first makes both lists describe just this call, although one test may build several
    // filters. A test that compares two builds has to copy Values before the second one.
    Names.clear();
    Values.clear();
    // The callback turns a field name into the SQL expression for it, so NEV becomes p.NEV. Names
    // and Values are filled in parallel: Values[0] belongs to ZEFGF_1.
    return BuildServerFilter(f, T, [](const QString &n) { return QStringLiteral("p.") + n; }, Names, Values);
  }
  TzefMemTable T;
  QStringList Names;
  QList<Variant> Values;
};

using orvena::test::Cond;
using orvena::test::FixedToday;
using orvena::test::Money;

Variant S(const char *text) { return Variant(QString::fromUtf8(text)); }

TEST_F(GridFilter_Server, EveryOperatorBecomesParameterisedSQL)
{
  using O = TzefGridFilterOperator;
  // The relative date cases depend on the current day, so it is pinned to Wednesday, 3 January
  // 2024. Without this the expected bounds would be right only in one week.
  const FixedToday today(EncodeDate(2024, 1, 3));
  // The week around 3 January runs from Monday the 1st up to, but not including, Monday the 8th.
  const Variant d1(EncodeDate(2024, 1, 1)), d8(EncodeDate(2024, 1, 8));
  // Bound lists the expected values in the order of their parameter numbers, and it is empty where
  // the SQL needs no parameter.
  struct Case { TzefGridFilterCondition C; QString Sql; QList<Variant> Bound; };
  // Negative operators expect "(...) is not true" because in SQL a comparison with NULL is
  // unknown, and a plain "not" leaves it unknown and drops the row. Text is matched without regard
  // to case by upper() on the column and an upper-cased value. "Ends with" becomes a like pattern,
  // so the typed wildcards are escaped: "5%" is bound as "%5\%", where only the first percent sign
  // is a wildcard. With foLike the pattern belongs to the user and stays unescaped. An empty list
  // gives "1 = 0", since SQL has no empty "in ()".
  const Case cases[] = {
    {Cond("OSSZEG", O::foEqual, Money(5)), "p.OSSZEG = :ZEFGF_1", {Money(5)}},
    {Cond("OSSZEG", O::foNotEqual, Money(5)), "(p.OSSZEG = :ZEFGF_1) is not true", {Money(5)}},
    {Cond("OSSZEG", O::foLess, Money(5)), "p.OSSZEG < :ZEFGF_1", {Money(5)}},
    {Cond("OSSZEG", O::foLessEqual, Money(5)), "p.OSSZEG <= :ZEFGF_1", {Money(5)}},
    {Cond("OSSZEG", O::foGreater, Money(5)), "p.OSSZEG > :ZEFGF_1", {Money(5)}},
    {Cond("OSSZEG", O::foGreaterEqual, Variant(Currency::FromRaw(12345))), "p.OSSZEG >= :ZEFGF_1",
     {Variant(Currency::FromRaw(12345))}},
    {Cond("OSSZEG", O::foBetween, Money(100), Money(200)), "p.OSSZEG between :ZEFGF_1 and :ZEFGF_2",
     {Money(100), Money(200)}},
    {Cond("OSSZEG", O::foNotBetween, Money(100), Money(200)),
     "(p.OSSZEG between :ZEFGF_1 and :ZEFGF_2) is not true", {Money(100), Money(200)}},
    {Cond("NEV", O::foInList, {}, {}, {S("a"), S("b'c"), S("d")}),
     "upper(p.NEV) in (:ZEFGF_1, :ZEFGF_2, :ZEFGF_3)", {S("A"), S("B'C"), S("D")}},
    {Cond("OSSZEG", O::foNotInList, {}, {}, {Money(1), Money(2)}), "(p.OSSZEG in (:ZEFGF_1, :ZEFGF_2)) is not true",
     {Money(1), Money(2)}},
    {Cond("NEV", O::foInList), "1 = 0", {}},
    {Cond("NEV", O::foLike, S("k_ft%")), "upper(p.NEV) like :ZEFGF_1", {S("K_FT%")}},
    {Cond("NEV", O::foNotLike, S("%bt")), "(upper(p.NEV) like :ZEFGF_1) is not true", {S("%BT")}},
    {Cond("NEV", O::foBeginsWith, S("abc")), "upper(p.NEV) starting with :ZEFGF_1", {S("ABC")}},
    {Cond("NEV", O::foNotBeginsWith, S("abc")), "(upper(p.NEV) starting with :ZEFGF_1) is not true", {S("ABC")}},
    {Cond("NEV", O::foContains, S("x")), "upper(p.NEV) containing :ZEFGF_1", {S("X")}},
    {Cond("NEV", O::foNotContains, S("x")), "(upper(p.NEV) containing :ZEFGF_1) is not true", {S("X")}},
    {Cond("NEV", O::foEndsWith, S("5%")), "upper(p.NEV) like :ZEFGF_1 escape '\\'", {S("%5\\%")}},
    {Cond("NEV", O::foNotEndsWith, S("a_")), "(upper(p.NEV) like :ZEFGF_1 escape '\\') is not true", {S("%A\\_")}},
    // Blank texts are NULL or empty; other types only NULL. "Equal nothing" is "is blank".
    {Cond("NEV", O::foIsNull), "(p.NEV is null or p.NEV = '')", {}},
    {Cond("NEV", O::foEqual, Variant::Null()), "(p.NEV is null or p.NEV = '')", {}},
    {Cond("NEV", O::foIsNotNull), "(p.NEV is not null and p.NEV <> '')", {}},
    {Cond("NEV", O::foNotEqual, Variant::Null()), "(p.NEV is not null and p.NEV <> '')", {}},
    {Cond("DATUM", O::foIsNull), "p.DATUM is null", {}},
    {Cond("DATUM", O::foIsNotNull), "p.DATUM is not null", {}},
    {Cond("AKTIV", O::foEqual, Variant(true)), "p.AKTIV = :ZEFGF_1", {Variant(1)}},
    {Cond("DATUM", O::foThisWeek), "(p.DATUM >= :ZEFGF_1 and p.DATUM < :ZEFGF_2)", {d1, d8}},
    {Cond("DATUM", O::foToday), "(p.DATUM >= :ZEFGF_1 and p.DATUM < :ZEFGF_2)",
     {Variant(EncodeDate(2024, 1, 3)), Variant(EncodeDate(2024, 1, 4))}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Sql.toStdString());
    TzefGridFilter f;
    f.Root.Add(c.C);
    EXPECT_EQ(Build(f), c.Sql);
    // The size check must stop the test on a mismatch, because the loop below indexes both lists
    // with the same counter.
    ASSERT_EQ(Values.size(), c.Bound.size());
    for (int i = 0; i < Values.size(); ++i)
      EXPECT_EQ(Variant::Compare(Values[i], c.Bound[i]), 0) << i;
  }
}

TEST_F(GridFilter_Server, GroupsNestWithAndOrAndNot)
{
  using O = TzefGridFilterOperator;
  TzefGridFilter f;
  f.Root.Join = TzefGridFilterJoin::fjOr;
  f.Root.Add(Cond("NEV", O::foContains, S("Kft")));
  // AddGroup returns a reference to the new group inside f, so conditions added through neg and
  // inner land in the tree that Build walks.
  TzefGridFilterGroup &neg = f.Root.AddGroup(TzefGridFilterJoin::fjAnd, true);
  neg.Add(Cond("OSSZEG", O::foBetween, Money(100), Money(200)));
  TzefGridFilterGroup &inner = neg.AddGroup(TzefGridFilterJoin::fjOr);
  inner.Add(Cond("DATUM", O::foIsNull));
  inner.Add(Cond("AKTIV", O::foEqual, Variant(false)));
  f.Root.AddGroup(TzefGridFilterJoin::fjAnd, true); // an empty group adds nothing
  // Parameters are numbered in the order the tree is walked, across group borders: the text takes
  // 1, the range 2 and 3, the boolean 4. Members of a group with several entries get their own
  // parentheses, so mixed "and" and "or" can't regroup. The negation wraps the whole joined group,
  // not its single members.
  EXPECT_EQ(Build(f).toStdString(),
            "(upper(p.NEV) containing :ZEFGF_1) or "
            "(((p.OSSZEG between :ZEFGF_2 and :ZEFGF_3) and ((p.DATUM is null) or (p.AKTIV = :ZEFGF_4))) is not true)");
  EXPECT_EQ(Names, (QStringList{"ZEFGF_1", "ZEFGF_2", "ZEFGF_3", "ZEFGF_4"}));
  // The fourth value belongs to ZEFGF_4, the boolean condition, and false has to arrive as the
  // number 0.
  EXPECT_EQ(Values[3].AsInteger(), 0);

  // A negated top group with one condition.
  TzefGridFilter g;
  // Negation also works on the root itself. Numbering starts again at 1 for a new build.
  g.Root.Negated = true;
  g.Root.Add(Cond("OSSZEG", O::foLess, Money(1)));
  EXPECT_EQ(Build(g).toStdString(), "(p.OSSZEG < :ZEFGF_1) is not true");
  // Only empty groups: no condition at all.
  TzefGridFilter e;
  // The second AddGroup is called on the group just returned, so this is a group within a group.
  // Emptiness must therefore be judged through the nesting, and the negated empty group must not
  // turn into a condition of its own.
  e.Root.AddGroup(TzefGridFilterJoin::fjOr).AddGroup(TzefGridFilterJoin::fjAnd, true);
  EXPECT_TRUE(e.IsEmpty());
  EXPECT_EQ(Build(e), QString());
}

TEST_F(GridFilter_Server, LongInListsSplitAtTheServerLimit)
{
  // One item more than a single list may hold: 1500 values go into the first "in", and the last
  // one into a second "in" joined by "or". The outer parentheses keep that "or" together when the
  // condition is later combined with others by "and".
  QList<Variant> items;
  for (int i = 0; i < 1501; ++i)
    items << Variant(i);
  TzefGridFilter f;
  f.Root.Add(Cond("OSSZEG", TzefGridFilterOperator::foInList, {}, {}, items));
  const QString sql = Build(f);
  // Splitting changes only the SQL text; there is still one bound value per item.
  EXPECT_EQ(Values.size(), 1501);
  EXPECT_TRUE(sql.startsWith(QStringLiteral("(p.OSSZEG in (:ZEFGF_1, "))) << sql.left(40).toStdString();
  EXPECT_TRUE(sql.endsWith(QStringLiteral(":ZEFGF_1500) or p.OSSZEG in (:ZEFGF_1501))")))
    << sql.right(60).toStdString();
}

TEST(GridFilter_Dates, ShortcutsAreHalfOpenRangesWithMondayWeeks)
{
  using O = TzefGridFilterOperator;
  struct Case { O Op; TDateTime Today; TDateTime From, To; };
  // The 1st of March 2024 follows a leap February, so "last month" must run from 1 February to 1
  // March and thereby take in the 29th. The Sunday tests the far end of a Monday-based week.
  const TDateTime wed = EncodeDate(2024, 1, 3), sun = EncodeDate(2024, 1, 7), leap = EncodeDate(2024, 3, 1);
  // To is the first day after the range. A value with a time of day on the last day still falls
  // inside "less than To", which an inclusive end date would miss. Several rows cross a year
  // border, such as yesterday on 1 January 2024, which starts on 31 December 2023.
  const Case cases[] = {
    {O::foToday, wed, EncodeDate(2024, 1, 3), EncodeDate(2024, 1, 4)},
    {O::foYesterday, wed, EncodeDate(2024, 1, 2), EncodeDate(2024, 1, 3)},
    {O::foYesterday, EncodeDate(2024, 1, 1), EncodeDate(2023, 12, 31), EncodeDate(2024, 1, 1)},
    {O::foThisWeek, wed, EncodeDate(2024, 1, 1), EncodeDate(2024, 1, 8)},
    {O::foThisWeek, sun, EncodeDate(2024, 1, 1), EncodeDate(2024, 1, 8)}, // Sunday ends the week
    {O::foLastWeek, wed, EncodeDate(2023, 12, 25), EncodeDate(2024, 1, 1)},
    {O::foThisMonth, leap, EncodeDate(2024, 3, 1), EncodeDate(2024, 4, 1)},
    {O::foLastMonth, leap, EncodeDate(2024, 2, 1), EncodeDate(2024, 3, 1)},
    {O::foLastMonth, wed, EncodeDate(2023, 12, 1), EncodeDate(2024, 1, 1)},
    {O::foThisYear, wed, EncodeDate(2024, 1, 1), EncodeDate(2025, 1, 1)},
    {O::foLastYear, wed, EncodeDate(2023, 1, 1), EncodeDate(2024, 1, 1)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(FilterOperatorText(c.Op).toStdString() + " " + DateToStr(c.Today).toStdString());
    // DateShortcutRange returns its result through these two variables, start first.
    TDateTime from, to;
    DateShortcutRange(c.Op, c.Today, from, to);
    EXPECT_EQ(DateToStr(from), DateToStr(c.From));
    EXPECT_EQ(DateToStr(to), DateToStr(c.To));
  }
}

// The local filter over a memory table: the same rows the server condition selects,
// blanks and NOT included.
TEST(GridFilter_Local, MatchesRowsAsTheServerConditionReads)
{
  using O = TzefGridFilterOperator;
  // "This week" and "last year" below are resolved against this day, so the record dates are
  // chosen around it.
  const FixedToday today(EncodeDate(2024, 1, 3));
  TzefMemTable t;
  t.AddField(QStringLiteral("ID"), TzefFieldType::ftInteger);
  t.AddField(QStringLiteral("NEV"), TzefFieldType::ftString, 50);
  t.AddField(QStringLiteral("OSSZEG"), TzefFieldType::ftCurrency);
  t.AddField(QStringLiteral("DATUM"), TzefFieldType::ftDate);
  t.CreateDataSet();
  const Variant null = Variant::Null();
  t.AppendRecord({Variant(1), S("Alfa Kft"), Money(150), Variant(EncodeDate(2024, 1, 2))});
  t.AppendRecord({Variant(2), S("Beta Bt"), Money(50), Variant(EncodeDate(2023, 12, 28))});
  // Record 3 is NULL in every column but ID, and record 4 has an empty name. Together they show
  // the difference between the two kinds of blank: both count as a blank text, but only record 3
  // has a missing amount.
  t.AppendRecord({Variant(3), null, null, null});
  t.AppendRecord({Variant(4), S(""), Money(120), Variant(EncodeDate(2024, 1, 7))});
  t.AppendRecord({Variant(5), S("gamma kft."), Money(300), Variant(EncodeDate(2023, 6, 1))});
  // FilterMatches judges the record the table currently stands on, so the helper walks the table
  // from First to Eof and moves its cursor. The ids come out in record order, which the expected
  // lists must follow.
  auto ids = [&](const TzefGridFilter &f) {
    QList<int> out;
    for (t.First(); !t.Eof(); t.Next())
      if (FilterMatches(f, t))
        out << t.FieldByName(QStringLiteral("ID")).AsInteger();
    return out;
  };
  // Negated is applied to the root group, not to the condition, so a case can test a group's NOT
  // separately from a negative operator.
  struct Case { const char *Name; TzefGridFilterCondition C; bool Negated; QList<int> Ids; };
  // Between 100 and 200 holds for records 1 (150) and 4 (120). "Not between" and a negated group
  // around "between" must both give 2, 3 and 5, where 3 is kept because its amount is NULL. "This
  // week" includes record 4, dated Sunday 7 January, but not record 2 from 28 December.
  const Case cases[] = {
    {"blank text is NULL or empty", Cond("NEV", O::foIsNull), false, {3, 4}},
    {"not blank", Cond("NEV", O::foIsNotNull), false, {1, 2, 5}},
    {"not equal keeps NULL", Cond("OSSZEG", O::foNotEqual, Money(50)), false, {1, 3, 4, 5}},
    {"contains ignores case", Cond("NEV", O::foContains, S("KFT")), false, {1, 5}},
    {"like pattern", Cond("NEV", O::foLike, S("_eta%")), false, {2}},
    {"not like keeps blanks", Cond("NEV", O::foNotLike, S("%kft%")), false, {2, 3, 4}},
    {"in list", Cond("OSSZEG", O::foInList, {}, {}, {Money(50), Money(300)}), false, {2, 5}},
    {"not between keeps NULL", Cond("OSSZEG", O::foNotBetween, Money(100), Money(200)), false, {2, 3, 5}},
    {"NOT of a NULL comparison is true", Cond("OSSZEG", O::foBetween, Money(100), Money(200)), true, {2, 3, 5}},
    {"this week", Cond("DATUM", O::foThisWeek), false, {1, 4}},
    {"last year", Cond("DATUM", O::foLastYear), false, {2, 5}},
    {"ends with", Cond("NEV", O::foEndsWith, S("kft.")), false, {5}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    TzefGridFilter f;
    f.Root.Negated = c.Negated;
    f.Root.Add(c.C);
    EXPECT_EQ(ids(f), c.Ids);
  }
  TzefGridFilter nested;
  nested.Root.Join = TzefGridFilterJoin::fjOr;
  nested.Root.Add(Cond("NEV", O::foContains, S("Kft")));
  nested.Root.AddGroup(TzefGridFilterJoin::fjAnd, true).Add(Cond("OSSZEG", O::foBetween, Money(100), Money(200)));
  // "Contains Kft" gives 1 and 5, and the negated range gives 2, 3 and 5; joined by "or" that is
  // 1, 2, 3 and 5. Record 4 fails both, with an empty name and an amount of 120.
  EXPECT_EQ(ids(nested), (QList<int>{1, 2, 3, 5}));
}

TEST(GridFilter_Text, ReadsAsHungarianSentences)
{
  using O = TzefGridFilterOperator;
  // FilterText asks the caller for captions and value texts through two callbacks. This one
  // answers "Dátum" for any field other than the two it names.
  auto caption = [](const QString &f) {
    return f == QStringLiteral("NEV") ? QStringLiteral("Név") : f == QStringLiteral("OSSZEG") ? QStringLiteral("Összeg")
                                                                                              : QStringLiteral("Dátum");
  };
  // Currency is shown without decimals, so 100 reads as "100". The quotes around texts in the
  // expected sentences are not made here; FilterText adds them.
  auto format = [](const QString &, const Variant &v) {
    return v.Type() == varCurrency ? v.AsCurrency().ToString(0, u',') : v.AsString();
  };
  auto text = [&](const TzefGridFilter &f) { return FilterText(f, caption, format); };

  TzefGridFilter f;
  f.Root.Join = TzefGridFilterJoin::fjOr;
  f.Root.Add(Cond("NEV", O::foContains, S("Kft")));
  f.Root.AddGroup(TzefGridFilterJoin::fjAnd, true).Add(Cond("OSSZEG", O::foBetween, Money(100), Money(200)));
  // A negated group with one condition reads as "nem" followed by that condition in parentheses.
  EXPECT_EQ(text(f), QStringLiteral("(Név tartalmazza \"Kft\") vagy nem (Összeg között 100 és 200)"));

  TzefGridFilter g;
  g.Root.Add(Cond("NEV", O::foInList, {}, {}, {S("A"), S("B")}));
  TzefGridFilterGroup &sub = g.Root.AddGroup(TzefGridFilterJoin::fjOr);
  sub.Add(Cond("NEV", O::foIsNull));
  sub.Add(Cond("DATUM", O::foLastMonth));
  g.Root.Add(Cond("OSSZEG", O::foNotInList, {}, {}, {Money(1)}));
  // The subgroup gets parentheses around its own members as well as around the whole, so the
  // reader can see that "vagy" binds inside "és". The date shortcut has no value to show and reads
  // as a phrase.
  EXPECT_EQ(text(g), QStringLiteral("(Név benne van a (\"A\", \"B\")) és ((Név üres) vagy (Dátum a múlt hónap)) és "
                                    "(Összeg nincs bent a (1))"));

  TzefGridFilter one;
  one.Root.Add(Cond("NEV", O::foEqual, Variant::Null()));
  // A lone condition needs no parentheses, and "equal to NULL" reads as blank, just as it does in
  // the SQL.
  EXPECT_EQ(text(one), QStringLiteral("Név üres"));
  EXPECT_EQ(text(TzefGridFilter{}), QStringLiteral("<Nincs megadva feltétel>"));
}

// A filter of every value kind and nesting, saved and read back.
TzefGridFilter RichFilter()
{
  using O = TzefGridFilterOperator;
  TzefGridFilter f;
  // Other filters in these tests get upper() without setting this flag, so true is the default.
  // Saving false shows that the flag is really read back.
  f.CaseInsensitive = false;
  f.Root.Join = TzefGridFilterJoin::fjOr;
  // The quotes need escaping in JSON, and the accented letters must survive the encoding.
  f.Root.Add(Cond("NEV", O::foContains, S("Kft \"és\" társa")));
  TzefGridFilterGroup &g = f.Root.AddGroup(TzefGridFilterJoin::fjAnd, true);
  // Currency counts in ten-thousandths, so raw -12345 is -1.2345: a negative amount that uses all
  // four decimals.
  g.Add(Cond("OSSZEG", O::foBetween, Variant(Currency::FromRaw(-12345)), Money(200)));
  g.Add(Cond("DATUM", O::foGreaterEqual, Variant(EncodeDate(2024, 2, 29))));
  g.AddGroup(TzefGridFilterJoin::fjOr).Add(Cond("AKTIV", O::foEqual, Variant(true)));
  f.Root.Add(Cond("NEV", O::foNotInList, {}, {}, {S("a"), S("b")}));
  f.Root.Add(Cond("DATUM", O::foLastWeek));
  f.Root.Add(Cond("NEV", O::foIsNotNull));
  return f;
}

TEST_F(GridFilter_Server, SavedFilterReadsBackAsTheSameFilter)
{
  const TzefGridFilter f = RichFilter();
  // The directory is removed with its contents when this object goes out of scope, so it has to
  // outlive both the save and the load.
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("szuro.flt"));
  SaveFilterToFile(f, file);
  const TzefGridFilter back = LoadFilterFromFile(file);
  EXPECT_EQ(FilterToJson(back), FilterToJson(f));
  EXPECT_FALSE(back.CaseInsensitive);
  const QString sql = Build(f);
  // The copy is needed because the next Build clears Values. Equal SQL alone would not prove much,
  // since the values are not part of the text.
  const QList<Variant> values = Values;
  EXPECT_EQ(Build(back), sql);
  ASSERT_EQ(Values.size(), values.size());
  for (int i = 0; i < values.size(); ++i)
    EXPECT_TRUE(Values[i].IdenticalTo(values[i])) << i << " " << Values[i].AsString().toStdString();
}

TEST_F(GridFilter_Server, MalformedFilterFilesAreRefusedInHungarian)
{
  const QByteArray good = FilterToJson(RichFilter());
  // This builds well-formed JSON with 40 groups nested below one another around an empty one. Each
  // "}]}" closes an item, its list and its group, so the nesting depth is the only reason to
  // refuse it.
  QByteArray deep = R"({"orvenaFilter":1,"root":)";
  for (int i = 0; i < 40; ++i)
    deep += R"({"join":"and","items":[{"group":)";
  deep += R"({"join":"and","items":[]})";
  for (int i = 0; i < 40; ++i)
    deep += "}]}";
  deep += "}";
  // Why is the part of the message that names the reason, so a case can't pass by being refused
  // for something else.
  struct Case { const char *Name; QByteArray Json; const char *Why; };
  const Case cases[] = {
    {"not JSON", "<filter/>", "nem szűrőfájl"},
    {"cut short", good.left(good.size() / 2), "nem szűrőfájl"},
    {"another JSON", R"({"rows":[]})", "nem szűrőfájl"},
    {"newer version", R"({"orvenaFilter":2,"root":{"join":"and","items":[]}})", "ismeretlen változat (2)"},
    {"unknown join", R"({"orvenaFilter":1,"root":{"join":"xor","items":[]}})", "ismeretlen kapcsolat"},
    {"unknown operator",
     R"({"orvenaFilter":1,"root":{"join":"and","items":[{"field":"NEV","operator":"drop","value":null}]}})",
     "ismeretlen művelet: „drop”"},
    {"missing value", R"({"orvenaFilter":1,"root":{"join":"and","items":[{"field":"NEV","operator":"between","value":null}]}})",
     "hiányzó érték"},
    {"bad decimal",
     R"({"orvenaFilter":1,"root":{"join":"and","items":[{"field":"OSSZEG","operator":"equal","value":{"type":"decimal","value":"12x"}}]}})",
     "hibás érték"},
    {"missing field", R"({"orvenaFilter":1,"root":{"join":"and","items":[{"operator":"isBlank"}]}})", "hiányzó mezőnév"},
    {"nested too deep", deep, "túl mélyen"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      // Reaching the next line means the input was accepted, which is recorded as a failure. An
      // exception of another type is not caught here and fails the test too.
      FilterFromJson(c.Json);
      ADD_FAILURE() << "read";
    } catch (const EzefGridFilterException &e) {
      // The messages share one opening, and the specific reason follows it.
      EXPECT_TRUE(e.Message().startsWith(QStringLiteral("A szűrő nem olvasható: "))) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Why))) << e.Message().toStdString();
    }
  }
  QTemporaryDir dir;
  try {
    LoadFilterFromFile(dir.filePath(QStringLiteral("nincs.flt")));
    ADD_FAILURE() << "opened";
  } catch (const EzefGridFilterException &e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("nem nyitható meg"))) << e.Message().toStdString();
  }
  // A field the list does not have.
  TzefGridFilter other;
  // The unknown field sits in a subgroup, so the check has to descend into groups to find it.
  other.Root.AddGroup(TzefGridFilterJoin::fjOr).Add(Cond("ADOSZAM", TzefGridFilterOperator::foIsNull));
  EXPECT_THROW(CheckFilterFields(other, T), EzefGridFilterException);
  EXPECT_NO_THROW(CheckFilterFields(RichFilter(), T));
}

TEST_F(GridFilter_Server, TypedTextNeverReachesTheStatement)
{
  TzefGridFilterCondition c;
  // Text typed without an operator into a text column becomes a "begins with" condition.
  ASSERT_TRUE(ParseFilterRowText(QStringLiteral("x') or (1=1"), T.FieldByName(QStringLiteral("NEV")), c));
  TzefGridFilter f;
  f.Root.Add(c);
  f.Root.Add({QStringLiteral("DATUM"), TzefGridFilterOperator::foBetween, Variant(EncodeDate(2024, 1, 1)),
              Variant(EncodeDate(2024, 1, 31)), {}});
  const QString sql = Build(f);
  EXPECT_EQ(sql.toStdString(), "(upper(p.NEV) starting with :ZEFGF_1) and (p.DATUM between :ZEFGF_2 and :ZEFGF_3)");
  EXPECT_FALSE(sql.contains(QStringLiteral("1=1"))) << sql.toStdString();
  // The typed text arrives whole as a bound value, changed only to upper case for the comparison.
  EXPECT_EQ(Values[0].AsString(), QStringLiteral("X') OR (1=1"));
  // A field that is not in the data set is refused, not pasted.
  f.Root.Items.clear();
  // A field name can't be a bound parameter, because it becomes part of the statement itself. It
  // must therefore name a field of T, or Build throws.
  f.Root.Add({QStringLiteral("NEV) or (1=1"), TzefGridFilterOperator::foEqual, Variant(1), {}, {}});
  EXPECT_THROW(Build(f), Exception);
}

TEST_F(GridFilter_Server, FilterRowTextIsReadByTheColumnType)
{
  TzefGridFilterCondition c;
  // The comma is the decimal sign here: 12,5 is 125000 ten-thousandths.
  ASSERT_TRUE(ParseFilterRowText(QStringLiteral(">= 12,5"), T.FieldByName(QStringLiteral("OSSZEG")), c));
  EXPECT_EQ(c.Operator, TzefGridFilterOperator::foGreaterEqual);
  EXPECT_EQ(c.Value.AsCurrency(), Currency::FromRaw(125000));
  // Text that can't be read as the column's type is reported by a false result, not by an
  // exception.
  EXPECT_FALSE(ParseFilterRowText(QStringLiteral("abc"), T.FieldByName(QStringLiteral("OSSZEG")), c));
  // The word NULL after an operator is no value: "<>" with it turns into the operator for "not
  // blank".
  ASSERT_TRUE(ParseFilterRowText(QStringLiteral("<>NULL"), T.FieldByName(QStringLiteral("DATUM")), c));
  EXPECT_EQ(c.Operator, TzefGridFilterOperator::foIsNotNull);
  ASSERT_TRUE(ParseFilterRowText(QStringLiteral("igen"), T.FieldByName(QStringLiteral("AKTIV")), c));
  EXPECT_TRUE(c.Value.AsBoolean());
  // Without an operator a date column means "equal", unlike a text column. The Hungarian form with
  // a closing full stop is accepted.
  ASSERT_TRUE(ParseFilterRowText(QStringLiteral("2024.01.31."), T.FieldByName(QStringLiteral("DATUM")), c));
  EXPECT_EQ(c.Operator, TzefGridFilterOperator::foEqual);
  EXPECT_EQ(c.Value.AsDateTime(), EncodeDate(2024, 1, 31));
}

TEST(GridFilter_Format, ValuesInSQLForm)
{
  // Booleans become 1, dates get quotes and ISO order, and currency keeps four decimals with a
  // point. The last argument upper-cases text, which comes back without quotes.
  EXPECT_EQ(FormatFilterValue(Variant(true), TzefFieldType::ftBoolean, false), QStringLiteral("1"));
  EXPECT_EQ(FormatFilterValue(Variant(EncodeDate(2024, 3, 5)), TzefFieldType::ftDate, false), QStringLiteral("'2024-03-05'"));
  EXPECT_EQ(FormatFilterValue(Variant(QStringLiteral("abc")), TzefFieldType::ftString, true), QStringLiteral("ABC"));
  EXPECT_EQ(FormatFilterValue(Variant(Currency::FromRaw(15000)), TzefFieldType::ftCurrency, false), QStringLiteral("1.5000"));
}

TEST(ControlPack_Texts, HungarianTextsAndLastReplacementWins)
{
  EXPECT_EQ(ZefuiText("grid", "<No data to display>"), QStringLiteral("<Nincs megjeleníthető adat>"));
  EXPECT_EQ(ZefuiText("grid", "Delete record?"), QStringLiteral("Törli a rekordot?"));
  EXPECT_EQ(ZefuiText("filter", "<Filter is Empty>"), QStringLiteral("<Nincs megadva feltétel>"));
  EXPECT_EQ(FilterOperatorText(TzefGridFilterOperator::foEqual), QStringLiteral("egyenlő"));
  EXPECT_EQ(FilterOperatorText(TzefGridFilterOperator::foNotEqual), QStringLiteral("nem egyenlő"));
  EXPECT_EQ(FilterOperatorText(TzefGridFilterOperator::foBeginsWith), QStringLiteral("kezdődik"));
  EXPECT_EQ(FilterOperatorText(TzefGridFilterOperator::foContains), QStringLiteral("tartalmazza"));
  EXPECT_EQ(ZefuiText("filter", "True"), QStringLiteral("Igen"));
  EXPECT_EQ(ZefuiText("editor", "False"), QStringLiteral("Nem"));
  EXPECT_EQ(ZefuiText("wizard", "&Back"), QStringLiteral("&Vissza"));
  EXPECT_EQ(ZefuiText("wizard", "&Next"), QStringLiteral("&Következő"));
  EXPECT_EQ(ZefuiText("wizard", "&Finish"), QStringLiteral("&Kész"));
  EXPECT_EQ(ZefuiText("wizard", "&Cancel"), QStringLiteral("&Megszakít"));
  // A text with no Hungarian replacement comes back in English, so a gap shows up as readable text
  // and not as an empty label.
  EXPECT_EQ(ZefuiText("filter", "to represent any single character"), QStringLiteral("to represent any single character"));
  // The section is part of the key: the same "(All)" has one translation for printing and another
  // for filters.
  EXPECT_EQ(ZefuiText("print", "(All)"), QStringLiteral("(Összes)"));
  EXPECT_EQ(ZefuiText("filter", "(All)"), QStringLiteral("(minden)"));
  const QString id = QStringLiteral("test|Twice");
  // Replacements are set through the class and not an object, so this test uses an id of its own
  // to leave the real texts alone.
  TzefResourceStrings::Replace(id, QStringLiteral("Első"));
  TzefResourceStrings::Replace(id, QStringLiteral("Második"));
  EXPECT_EQ(TzefResourceStrings::Text(id), QStringLiteral("Második"));
  // For an id that was never replaced, the part after the bar serves as the text.
  EXPECT_EQ(TzefResourceStrings::Text(QStringLiteral("test|Never replaced")), QStringLiteral("Never replaced"));
}

} // namespace
