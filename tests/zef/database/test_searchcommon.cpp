/*
 * Exercises the search properties and their collection of search fields against an in-memory
 * table. A subclass counts the change hooks, so a test can tell a real change from a repeated
 * value and a cached field lookup from a fresh one. Fields and captions are resolved through the
 * data source, so the tests create the data set and hand it over before they set field names.
 */
#include "zef/database/zefmemtable.h"
#include "zef/database/zefsearchcommon.h"

#include <gtest/gtest.h>

using namespace zef;

namespace {

class CountingProps : public TzefBasicSearchProperties
{
public:
  int DataSource = 0, Local = 0, Name = 0, Op = 0, Field_ = 0;

protected:
  void DataSourceChanged() override { ++DataSource; }
  void LocalSearchChanged() override { ++Local; }
  void SearchFieldNameChanged() override { ++Name; }
  void SearchOperatorChanged() override { ++Op; }
  void FieldChanged(TzefField *) override { ++Field_; }
};

TEST(SearchCommon_Properties, DefaultsHooksAndFieldCache)
{
  CountingProps p;
  EXPECT_TRUE(p.LocalSearch());
  EXPECT_EQ(p.SearchOperator(), TzefSearchOperator::dsoStartingWith);
  EXPECT_EQ(p.SearchFields().Count(), 0);
  EXPECT_EQ(p.Field(), nullptr);

  p.SetLocalSearch(true);
  p.SetSearchOperator(TzefSearchOperator::dsoStartingWith);
  EXPECT_EQ(p.Local + p.Op, 0); // same value: no hook

  TzefMemTable t;
  t.AddField(QStringLiteral("KOD"), TzefFieldType::ftString, 10);
  t.AddField(QStringLiteral("NEV"), TzefFieldType::ftString, 10).SetDisplayLabel(QStringLiteral("PARTNER NEVE"));
  t.CreateDataSet();
  p.SetDataSource(&t);
  p.SetSearchFieldName(QStringLiteral("NEV"));
  EXPECT_EQ(p.DataSource, 1);
  EXPECT_EQ(p.Name, 1);
  EXPECT_EQ(p.Field(), &t.FieldByName(QStringLiteral("NEV")));
  // The first lookup resolved NEV and fired the hook; this second one must come from the cache, so
  // the count stays at 1. The earlier call without a data source fired nothing.
  p.Field();
  EXPECT_EQ(p.Field_, 1);
  p.SetSearchFieldName(QStringLiteral("NINCS"));
  // Changing the name drops the cached NEV field, so this call searches again and throws because
  // the table has no NINCS.
  EXPECT_THROW(p.Field(), Exception);
}

TEST(SearchCommon_Fields, CaptionFromDisplayLabelAndLookupByName)
{
  TzefBasicSearchProperties p;
  TzefMemTable t;
  t.AddField(QStringLiteral("KOD"), TzefFieldType::ftString, 10);
  t.AddField(QStringLiteral("NEV"), TzefFieldType::ftString, 10).SetDisplayLabel(QStringLiteral("PARTNER NEVE"));
  t.CreateDataSet();
  p.SetDataSource(&t);
  TzefSearchField &n = p.SearchFields().Add();
  n.SetFieldName(QStringLiteral("NEV"));
  // An empty caption is filled from the display label with only its first letter left in upper
  // case; a caption set beforehand, as on the next item, survives.
  EXPECT_EQ(n.Caption, QStringLiteral("Partner neve"));
  TzefSearchField &k = p.SearchFields().Add();
  k.Caption = QStringLiteral("Saját");
  k.SetFieldName(QStringLiteral("KOD"));
  EXPECT_EQ(k.Caption, QStringLiteral("Saját"));
  EXPECT_EQ(p.SearchFields().GetItemByName(QStringLiteral("kod")), &k);
  EXPECT_EQ(p.SearchFields().GetItemByName(QStringLiteral("x")), nullptr);

  int assigned = 0;
  TzefBasicSearchProperties q;
  q.SearchFields().OnAfterAssign = [&](TzefSearchFields &) { ++assigned; };
  q.Assign(p);
  // The event fires once for the whole collection, not once per copied item.
  EXPECT_EQ(assigned, 1);
  EXPECT_EQ(q.SearchFields().Count(), 2);
  EXPECT_EQ(q.DataSource(), &t);
  EXPECT_EQ(SearchOperatorCaption(TzefSearchOperator::dsoEndingwith), QStringLiteral("Végződik"));
  EXPECT_EQ(SearchOperatorSymbol(TzefSearchOperator::dsoContaining), QStringLiteral("><"));
}

} // namespace
