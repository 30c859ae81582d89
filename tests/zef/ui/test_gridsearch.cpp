/*
 * Drives a search box bound to a small in-memory table, without a window or a database server.
 * With local search off, a run search ends in OnApplyCondition, and the fixture stores each
 * condition there so that its SQL, bound values and prompt can be compared. With local search on,
 * the same call moves the table's cursor instead. Further tests feed single characters to the box,
 * check date normalising, and read the popup menu after it is rebuilt and prepared.
 */
#include "zef/database/zefmemtable.h"
#include "zef/ui/zefgridsearch.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

using namespace zef;

namespace {

class GridSearch_Box : public ::testing::Test
{
protected:
  void SetUp() override
  {
    T.AddField(QStringLiteral("KOD"), TzefFieldType::ftString, 10);
    // The label shows up in the prompts as "Név". ID and DATUM have no label, so their field names
    // give "Id" and "Datum".
    T.AddField(QStringLiteral("NEV"), TzefFieldType::ftString, 30).SetDisplayLabel(QStringLiteral("NÉV"));
    T.AddField(QStringLiteral("ID"), TzefFieldType::ftInteger);
    T.AddField(QStringLiteral("OSSZEG"), TzefFieldType::ftCurrency);
    T.AddField(QStringLiteral("DATUM"), TzefFieldType::ftDate);
    T.CreateDataSet();
    for (int i = 1; i <= 3; ++i)
      T.AppendRecord({Variant(QStringLiteral("A%1").arg(i)), Variant(QStringLiteral("Név %1").arg(i)), Variant(i),
                      Variant(Currency(i)), Variant(EncodeDate(2024, 1, i))});
    // Starting on A1 matters to the local search test: standing on A3 afterwards proves that the
    // cursor was moved.
    T.First();
    auto &p = Box.SearchProperties();
    p.SetDataSource(&T);
    for (const char *f : {"KOD", "NEV", "ID", "OSSZEG", "DATUM"})
      p.SearchFields().Add().SetFieldName(QString::fromLatin1(f));
    Box.OnApplyCondition = [this](TzefBarSearchEdit &, const TzefSearchCondition &c) { Applied.push_back(c); };
  }
  // Runs one search in narrowing mode. Local search is switched off first, otherwise ExecuteSearch
  // would move the cursor and leave Applied empty.
  void Narrow(const char *field, TzefSearchOperator op, const QString &text)
  {
    auto &p = Box.SearchProperties();
    p.SetLocalSearch(false);
    p.SetSearchFieldName(QString::fromLatin1(field));
    p.SetSearchOperator(op);
    Box.SetText(text);
    Box.ExecuteSearch();
  }
  TzefMemTable T;
  TzefBarSearchEdit Box;
  std::vector<TzefSearchCondition> Applied;
};

TEST_F(GridSearch_Box, NarrowingConditionsBindTheValue)
{
  using O = TzefSearchOperator;
  struct Case { const char *Field; O Op; QString Text; QString Sql; QString Bound; QString Prompt; };
  // Text is bound in upper case to match upper(NEV), while the prompt keeps it as typed. A quote
  // is bound unchanged, since it travels as a parameter, but is doubled in the prompt. An
  // incomplete date compares just its known part: 24.1 becomes 2024-01, seven characters, hence
  // left(..., 7).
  const Case cases[] = {
    {"NEV", O::dsoStartingWith, "abc", "upper(NEV) starting with :ZEFSEARCH", "ABC", "Név |< 'abc'"},
    {"NEV", O::dsoEndingwith, "x'y", "upper(NEV) like :ZEFSEARCH", "%X'Y", "Név >| 'x''y'"},
    {"ID", O::dsoEqual, "12", "upper(ID)=:ZEFSEARCH", "12", "Id = 12"},
    {"DATUM", O::dsoEqual, "24.1", "left(cast(DATUM as varchar(10)), 7)=:ZEFSEARCH", "2024-01", "Datum = '2024-01'"},
    {"DATUM", O::dsoEqualGreater, "2024.1.5", "cast(DATUM as varchar(10))>=:ZEFSEARCH", "2024-01-05",
     "Datum >= '2024-01-05'"},
  };
  for (const Case &c : cases) {
    // Emptied for each case, so the count of one proves that this search raised the event exactly
    // once.
    Applied.clear();
    Narrow(c.Field, c.Op, c.Text);
    ASSERT_EQ(Applied.size(), size_t(1));
    EXPECT_EQ(Applied[0].SQL, c.Sql);
    ASSERT_EQ(Applied[0].Values.size(), 1);
    EXPECT_EQ(Applied[0].Values[0].AsString(), c.Bound);
    EXPECT_EQ(Box.Prompt(), c.Prompt);
  }
  // "-" alone in a number field clears the condition.
  Applied.clear();
  Narrow("ID", O::dsoEqual, QStringLiteral("-"));
  // Clearing still calls the handler, with an empty condition, so a listener learns that its
  // filter has to go.
  ASSERT_EQ(Applied.size(), size_t(1));
  EXPECT_TRUE(Applied[0].IsEmpty());
  EXPECT_EQ(Box.Prompt(), QStringLiteral("Id:"));
}

TEST_F(GridSearch_Box, InvalidNumberClearsAndRaises)
{
  // A valid search first leaves a condition behind; without it the last check would pass even if
  // the failure cleared nothing.
  Narrow("ID", TzefSearchOperator::dsoEqual, QStringLiteral("5"));
  Box.SetText(QStringLiteral("1x"));
  EXPECT_THROW(Box.ExecuteSearch(), EZefSearchException);
  EXPECT_TRUE(Box.Text().isEmpty());
  EXPECT_TRUE(Box.LastCondition().IsEmpty());
}

TEST_F(GridSearch_Box, ClearRaisesItsEventBeforeTheConditionGoes)
{
  Narrow("NEV", TzefSearchOperator::dsoContaining, QStringLiteral("x"));
  bool hadCondition = false;
  // The handler looks at the condition while the event runs, which is where the order shows: still
  // set here, gone once ClearSearch returns.
  Box.OnClickClear = [&](TzefBarSearchEdit &b) { hadCondition = !b.LastCondition().IsEmpty(); };
  Box.ClearSearch();
  EXPECT_TRUE(hadCondition);
  EXPECT_TRUE(Box.LastCondition().IsEmpty());
}

TEST_F(GridSearch_Box, TypingRulesFollowTheFieldType)
{
  auto &p = Box.SearchProperties();
  p.SetSearchFieldName(QStringLiteral("OSSZEG"));
  Box.SetText(QString());
  // A separator typed first gets a leading zero. The second separator and the letter are then
  // dropped, leaving "0,5".
  Box.TypeChar(u',');
  EXPECT_EQ(Box.Text(), QStringLiteral("0,"));
  Box.TypeChar(u'.');
  Box.TypeChar(u'e');
  Box.TypeChar(u'5');
  EXPECT_EQ(Box.Text(), QStringLiteral("0,5"));
  p.SetSearchFieldName(QStringLiteral("ID"));
  Box.SetText(QString());
  // A sign is taken at the start alone, so the second minus and the plus are ignored.
  Box.TypeChar(u'-');
  Box.TypeChar(u'-');
  Box.TypeChar(u'+');
  Box.TypeChar(u'7');
  EXPECT_EQ(Box.Text(), QStringLiteral("-7"));
  p.SetSearchFieldName(QStringLiteral("DATUM"));
  Box.SetText(QString());
  // A date can't begin with a separator. Later a comma turns into a dot and a repeated one is
  // dropped, so "24,,1" ends as "24.1".
  Box.TypeChar(u'.');
  for (QChar c : QStringLiteral("24,,1"))
    Box.TypeChar(c);
  EXPECT_EQ(Box.Text(), QStringLiteral("24.1"));
}

TEST(GridSearch_Date, NormalisesTypedDates)
{
  // Eight digits split as 4-2-2, a zero month becomes January, and what follows a complete date is
  // cut off. With 2026 as the second argument, the year 24 is read as 2024.
  const std::pair<const char *, const char *> cases[] = {
    {"24.1.31", "2024-01-31"}, {"20240131", "2024-01-31"}, {"2024.1.5", "2024-01-05"},
    {"24/0/1", "2024-01-01"},  {"2024-03-15x", "2024-03-15"},
  };
  for (const auto &[in, out] : cases)
    EXPECT_EQ(TzefBarSearchEdit::NormalizeDate(QString::fromLatin1(in), 2026), QString::fromLatin1(out)) << in;
}

TEST_F(GridSearch_Box, LocalSearchLocatesAndOffersTwoOperators)
{
  auto &p = Box.SearchProperties();
  p.SetSearchFieldName(QStringLiteral("NEV"));
  // Lower case on purpose: it still has to find "Név 3".
  Box.SetText(QStringLiteral("név 3"));
  Box.ExecuteSearch();
  EXPECT_EQ(T.FieldByName(QStringLiteral("KOD")).AsString(), QStringLiteral("A3"));
  EXPECT_TRUE(Applied.empty());

  Box.RebuildFieldMenu();
  Box.PrepareMenu();
  QStringList visible;
  const QList<QAction *> items = Box.Menu()->actions();
  // Entries 3 to 11 are the operators; local search leaves two of them visible.
  for (int i = 3; i < 12; ++i)
    if (items[i]->isVisible())
      visible << items[i]->text();
  EXPECT_EQ(visible, (QStringList{QStringLiteral("Egyenlő"), QStringLiteral("Kezdődik")}));
  // The last 5 matches the search fields added in SetUp, so adding a field there changes this sum.
  EXPECT_EQ(Box.Menu()->actions().size(), 12 + 1 + 5);
  EXPECT_TRUE(Box.Menu()->actions()[0]->isChecked());
}

} // namespace
