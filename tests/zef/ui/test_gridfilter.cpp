#include "zef/database/zefmemtable.h"
#include "zef/ui/zefcontrolpacktexts.h"
#include "zef/ui/zefgridfilter.h"

#include <gtest/gtest.h>

using namespace zef;

namespace {

class GridFilter_Server : public ::testing::Test
{
protected:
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
    Names.clear();
    Values.clear();
    return BuildServerFilter(f, T, [](const QString &n) { return QStringLiteral("p.") + n; }, Names, Values);
  }
  TzefMemTable T;
  QStringList Names;
  QList<Variant> Values;
};

TEST_F(GridFilter_Server, ConditionsBecomeParameterisedSQL)
{
  using O = TzefGridFilterOperator;
  struct Case { QString Field; O Op; Variant Value; QString Sql; Variant Bound; };
  const Case cases[] = {
    {"NEV", O::foBeginsWith, Variant(QStringLiteral("abc")), "upper(p.NEV) starting with :ZEFGF_1", Variant(QStringLiteral("ABC"))},
    {"NEV", O::foContains, Variant(QStringLiteral("x")), "upper(p.NEV) containing :ZEFGF_1", Variant(QStringLiteral("X"))},
    {"NEV", O::foEndsWith, Variant(QStringLiteral("5%")), "upper(p.NEV) like :ZEFGF_1 escape '\\'", Variant(QStringLiteral("%5\\%"))},
    {"NEV", O::foNotEqual, Variant::Null(), "p.NEV is not null", Variant()},
    {"NEV", O::foEqual, Variant::Null(), "p.NEV is null", Variant()},
    {"OSSZEG", O::foGreaterEqual, Variant(Currency::FromRaw(12345)), "p.OSSZEG >= :ZEFGF_1", Variant(Currency::FromRaw(12345))},
    {"AKTIV", O::foEqual, Variant(true), "p.AKTIV = :ZEFGF_1", Variant(1)},
  };
  for (const Case &c : cases) {
    TzefGridFilter f;
    f.Conditions.push_back({c.Field, c.Op, c.Value, {}});
    EXPECT_EQ(Build(f), c.Sql) << c.Sql.toStdString();
    if (c.Bound.IsEmpty())
      EXPECT_TRUE(Names.isEmpty());
    else {
      ASSERT_EQ(Values.size(), 1);
      EXPECT_EQ(Variant::Compare(Values[0], c.Bound), 0) << c.Sql.toStdString();
    }
  }
}

TEST_F(GridFilter_Server, TypedTextNeverReachesTheStatement)
{
  TzefGridFilterCondition c;
  ASSERT_TRUE(ParseFilterRowText(QStringLiteral("x') or (1=1"), T.FieldByName(QStringLiteral("NEV")), c));
  TzefGridFilter f;
  f.Conditions.push_back(c);
  f.Conditions.push_back({QStringLiteral("DATUM"), TzefGridFilterOperator::foBetween,
                          Variant(EncodeDate(2024, 1, 1)), Variant(EncodeDate(2024, 1, 31))});
  const QString sql = Build(f);
  EXPECT_EQ(sql.toStdString(), "(upper(p.NEV) starting with :ZEFGF_1) and (p.DATUM between :ZEFGF_2 and :ZEFGF_3)");
  EXPECT_FALSE(sql.contains(QStringLiteral("1=1"))) << sql.toStdString();
  EXPECT_EQ(Values[0].AsString(), QStringLiteral("X') OR (1=1"));
  // A field that is not in the data set is refused, not pasted.
  f.Conditions = {{QStringLiteral("NEV) or (1=1"), TzefGridFilterOperator::foEqual, Variant(1), {}}};
  EXPECT_THROW(Build(f), Exception);
}

TEST_F(GridFilter_Server, FilterRowTextIsReadByTheColumnType)
{
  TzefGridFilterCondition c;
  ASSERT_TRUE(ParseFilterRowText(QStringLiteral(">= 12,5"), T.FieldByName(QStringLiteral("OSSZEG")), c));
  EXPECT_EQ(c.Operator, TzefGridFilterOperator::foGreaterEqual);
  EXPECT_EQ(c.Value.AsCurrency(), Currency::FromRaw(125000));
  EXPECT_FALSE(ParseFilterRowText(QStringLiteral("abc"), T.FieldByName(QStringLiteral("OSSZEG")), c));
  ASSERT_TRUE(ParseFilterRowText(QStringLiteral("<>NULL"), T.FieldByName(QStringLiteral("DATUM")), c));
  EXPECT_EQ(c.Operator, TzefGridFilterOperator::foIsNotNull);
  ASSERT_TRUE(ParseFilterRowText(QStringLiteral("igen"), T.FieldByName(QStringLiteral("AKTIV")), c));
  EXPECT_TRUE(c.Value.AsBoolean());
  ASSERT_TRUE(ParseFilterRowText(QStringLiteral("2024.01.31."), T.FieldByName(QStringLiteral("DATUM")), c));
  EXPECT_EQ(c.Operator, TzefGridFilterOperator::foEqual);
  EXPECT_EQ(c.Value.AsDateTime(), EncodeDate(2024, 1, 31));
}

TEST(GridFilter_Format, ValuesInSQLForm)
{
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
  EXPECT_EQ(ZefuiText("filter", "to represent any single character"), QStringLiteral("to represent any single character"));
  EXPECT_EQ(ZefuiText("print", "(All)"), QStringLiteral("(Összes)"));
  EXPECT_EQ(ZefuiText("filter", "(All)"), QStringLiteral("(minden)"));
  const QString id = QStringLiteral("test|Twice");
  TzefResourceStrings::Replace(id, QStringLiteral("Első"));
  TzefResourceStrings::Replace(id, QStringLiteral("Második"));
  EXPECT_EQ(TzefResourceStrings::Text(id), QStringLiteral("Második"));
  EXPECT_EQ(TzefResourceStrings::Text(QStringLiteral("test|Never replaced")), QStringLiteral("Never replaced"));
}

} // namespace
