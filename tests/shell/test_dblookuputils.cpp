// Lookup filters on combo lists, the business-logic base and the crash-report settings.
#include "shell/crashreportsettings.h"
#include "shell/custombusinesslogic.h"
#include "shell/dblookuputils.h"
#include "shell/dm_datacommon.h"

#include "common/globalconfig.h"
#include "zef/database/zefmemtable.h"

#include <QAction>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace zef;

namespace {

// Partners of every type mask 0-15, each in a deleted and a kept form.
std::unique_ptr<TzefMemTable> Partners()
{
  // The view order matters to the tests: a kept row with PARTNER_ID equal to its type sits at
  // index 2 * type, and the deleted row 100 + type follows at 2 * type + 1.
  auto t = std::make_unique<TzefMemTable>(QStringLiteral("partners"));
  t->AddField(QStringLiteral("PARTNER_ID"), TzefFieldType::ftInteger);
  t->AddField(QStringLiteral("PTYPE"), TzefFieldType::ftInteger);
  t->AddField(QStringLiteral("TOROLT"), TzefFieldType::ftSmallint);
  std::vector<TzefDataSet::Row> rows;
  for (int type = 0; type <= 15; ++type) {
    rows.push_back({Variant(type), Variant(type), Variant(int16_t(0))});
    rows.push_back({Variant(100 + type), Variant(type), Variant(int16_t(1))});
  }
  t->LoadRows(std::move(rows));
  t->Open();
  return t;
}

// A document row bound to a key field.
std::unique_ptr<TzefMemTable> Document(const QString &AField, const Variant &AValue)
{
  // The data set holds exactly one row, whose only field carries the value the combo is bound to.
  // A null value is possible as well, since the row takes any Variant.
  auto t = std::make_unique<TzefMemTable>(QStringLiteral("doc"));
  t->AddField(AField, TzefFieldType::ftInteger);
  t->LoadRows({{AValue}});
  t->Open();
  return t;
}

// Turns the filtered values into plain integers in their list order, so an expectation checks the
// order of the rows along with their content.
QList<int> Ints(const QList<Variant> &AValues)
{
  QList<int> r;
  for (const Variant &v : AValues)
    r << v.AsInteger();
  return r;
}

} // namespace

// Mask 2 matches each type that has that bit: 2, 3, 6, 7, 10, 11, 14 and 15. Deleted rows with the
// bit, such as 103, stay out; 102 comes in only because the document refers to it, and it stands
// right after 2 because the list keeps its load order.
TEST(DataCommon_LookupFilters, PartnerByTypeMaskKeepsTheChosenDeletedPartner)
{
  auto list = Partners();
  auto doc = Document(QStringLiteral("PARTNER_ID"), Variant(102)); // deleted, type 2
  TDBLookupComboModel combo;
  combo.ListDataSet = list.get();
  combo.DataSet = doc.get();
  combo.DataField = QStringLiteral("PARTNER_ID");

  TDBLookupUtils::FilterPartner(combo, 2);
  EXPECT_TRUE(combo.Filter.Active);
  EXPECT_EQ(Ints(combo.FilteredValues(QStringLiteral("PARTNER_ID"))), (QList<int>{2, 102, 3, 6, 7, 10, 11, 14, 15}));

  // Both masks lift the type restriction. Type 0 shows it for mask 15: it shares no bit with 15,
  // so a plain bit test would give 15 rows instead of 16.
  for (int mask : {0, 15}) {
    doc->Edit();
    // The field is emptied first because a document still pointing at 102 would add that deleted
    // partner and make the count 17.
    doc->FieldByName(QStringLiteral("PARTNER_ID")).Clear();
    doc->Post();
    TDBLookupUtils::FilterPartner(combo, mask);
    EXPECT_EQ(combo.FilteredCount(), 16) << mask; // every kept partner, whatever its type
  }
}

TEST(DataCommon_LookupFilters, WarehousesCurrenciesSitesAndDeals)
{
  TzefMemTable raktar(QStringLiteral("raktar"));
  raktar.AddField(QStringLiteral("RAKTAR_ID"), TzefFieldType::ftInteger);
  raktar.AddField(QStringLiteral("TELEPHELY_ID"), TzefFieldType::ftInteger);
  raktar.AddField(QStringLiteral("TOROLT"), TzefFieldType::ftSmallint);
  // Site 1 has warehouses 1, 2 and 4, of which 2 is deleted; site 2 has only warehouse 3. The
  // expected lists below all follow from these four rows.
  raktar.LoadRows({{Variant(1), Variant(1), Variant(int16_t(0))},
                   {Variant(2), Variant(1), Variant(int16_t(1))},
                   {Variant(3), Variant(2), Variant(int16_t(0))},
                   {Variant(4), Variant(1), Variant(int16_t(0))}});
  raktar.Open();
  TLookupComboModel combo;
  combo.ListDataSet = &raktar;
  TDBLookupUtils::FilterRaktar(combo, true, 1);
  EXPECT_EQ(Ints(combo.FilteredValues(QStringLiteral("RAKTAR_ID"))), (QList<int>{1, 4}));
  combo.EditValue = Variant(2); // the deleted one is shown only while it is chosen
  // The last argument leaves out one warehouse, here 4, and is given as text although the key is
  // an integer. Warehouse 1 stays by its site and 2 by being the edit value.
  TDBLookupUtils::FilterRaktar(combo, true, 1, Variant(QStringLiteral("4")));
  EXPECT_EQ(Ints(combo.FilteredValues(QStringLiteral("RAKTAR_ID"))), (QList<int>{1, 2}));
  // Site 0 sets no site limit, so warehouse 3 of site 2 returns. The edit value is still 2 here,
  // so the deleted row is also the chosen one.
  TDBLookupUtils::FilterRaktar(combo, false, 0);
  EXPECT_EQ(Ints(combo.FilteredValues(QStringLiteral("RAKTAR_ID"))), (QList<int>{1, 2, 3, 4}));

  // Sites by the user's rights.
  TDBLookupComboModel sites;
  // The warehouse table serves as the list here because the rights filter needs just its
  // TELEPHELY_ID column; the results are still read as warehouse keys.
  sites.ListDataSet = &raktar;
  // The two hooks are static and shared by the whole process, so they are kept here and put back
  // after the site cases; otherwise later tests would run with the lambdas below.
  const auto savedKozpont = TDBLookupUtils::CurrentTHKozpont;
  const auto savedSite = TDBLookupUtils::CurrentTelephelyID;
  TDBLookupUtils::CurrentTHKozpont = [] { return true; };
  TDBLookupUtils::CurrentTelephelyID = [] { return 2; };
  TDBLookupUtils::FilterTelephelyRights(sites, {});
  EXPECT_EQ(sites.FilteredCount(), 4); // head office, no list: no restriction
  // Even for the head office a non-empty list restricts: site 2 alone leaves warehouse 3.
  TDBLookupUtils::FilterTelephelyRights(sites, {2});
  EXPECT_EQ(Ints(sites.FilteredValues(QStringLiteral("RAKTAR_ID"))), QList<int>{3});
  // Outside the head office the list cannot widen the choice: sites 1 and 2 are passed, yet only
  // rows of the current site 2 remain.
  TDBLookupUtils::CurrentTHKozpont = [] { return false; };
  TDBLookupUtils::FilterTelephelyRights(sites, {1, 2});
  EXPECT_EQ(Ints(sites.FilteredValues(QStringLiteral("RAKTAR_ID"))), QList<int>{3}); // only the current site
  TDBLookupUtils::CurrentTHKozpont = savedKozpont;
  TDBLookupUtils::CurrentTelephelyID = savedSite;

  // Deals: open ones, and the needed one when it reads as a number.
  TzefMemTable ugylet(QStringLiteral("ugylet"));
  ugylet.AddField(QStringLiteral("UGYLET_ID"), TzefFieldType::ftInteger);
  ugylet.AddField(QStringLiteral("CLOSED"), TzefFieldType::ftSmallint);
  ugylet.LoadRows({{Variant(1), Variant(int16_t(0))}, {Variant(2), Variant(int16_t(1))}, {Variant(3), Variant(int16_t(1))}});
  ugylet.Open();
  TDBLookupComboModel deals;
  deals.ListDataSet = &ugylet;
  TDBLookupUtils::FilterUgylet(deals, Variant::Null());
  EXPECT_EQ(Ints(deals.FilteredValues(QStringLiteral("UGYLET_ID"))), QList<int>{1});
  // The surrounding blanks are ignored, so the text reads as 3 and closed deal 3 joins the open
  // deal 1.
  TDBLookupUtils::FilterUgylet(deals, Variant(QStringLiteral(" 3 ")));
  EXPECT_EQ(Ints(deals.FilteredValues(QStringLiteral("UGYLET_ID"))), (QList<int>{1, 3}));
  // Text that is not a number adds nothing and gives the same list as a null value.
  TDBLookupUtils::FilterUgylet(deals, Variant(QStringLiteral("x3")));
  EXPECT_EQ(Ints(deals.FilteredValues(QStringLiteral("UGYLET_ID"))), QList<int>{1});
  TExtLookupComboModel ext;
  ext.ListDataSet = &ugylet;
  // The edit value and the needed deal are separate exceptions to the open-only rule: 2 enters by
  // the first, 3 by the second, and 1 because it is open.
  ext.EditValue = Variant(2);
  TDBLookupUtils::FilterUgylet(ext, Variant(3));
  EXPECT_EQ(Ints(ext.FilteredValues(QStringLiteral("UGYLET_ID"))), (QList<int>{1, 2, 3}));
}

// Compares the criteria as text, which fixes the grouping and the order of the conditions and not
// just the rows they would select.
TEST(DataCommon_LookupFilters, FilterTextsOfTheCriteriaOperations)
{
  struct Case { std::function<void(TLookupFilter &)> build; const char *text; };
  // In the first case journal type -1 adds no condition, while event 3 is joined by "or" outside
  // the year's group, so it is listed whatever its year or journal.
  const Case cases[] = {
      {[](TLookupFilter &f) { TDBLookupUtils::FilterGazdEsemeny(f, Variant(7), Variant(-1), Variant(3), Variant(20)); },
       "(GAZDASAGIESEMENY_ID = 3) or ((UZLETIEV_ID = 20) and ((NAPLO_ID is null) or (NAPLO_ID = 7)))"},
      {[](TLookupFilter &f) {
         // A null journal and a null event drop their conditions altogether, leaving the year and
         // journal type 2 joined by "and".
         TDBLookupUtils::FilterGazdEsemeny(f, Variant::Null(), Variant(2), Variant::Null(), Variant(20));
       },
       "((UZLETIEV_ID = 20) and (NAPLOTIPUS_ID = 2))"},
      {[](TLookupFilter &f) { TDBLookupUtils::FilterGazdEsemenyKiegy(f, Variant(1), Variant(20), 2); },
       "(UZLETIEV_ID = 20) and (FSZJELLEG = 2) and (AFATIPUS = 20)"},
      {[](TLookupFilter &f) { TDBLookupUtils::FilterHPElszamBizszam(f, true, 2024); },
       "(TOROLT = 0) and (KIVEZETVE = 0) and (EV = 2024)"},
      {[](TLookupFilter &f) { TDBLookupUtils::FilterHPElszamBizszam(f, false, 0); }, "(TOROLT = 0)"},
  };
  for (const Case &c : cases) {
    TLookupFilter f;
    // This item would show up in the text if a filter method added to the old criteria instead of
    // replacing them.
    f.Root.AddItem(QStringLiteral("OLD"), TLookupFilterOperator::foEqual, Variant(1)); // cleared first
    c.build(f);
    EXPECT_TRUE(f.Active);
    EXPECT_EQ(f.Root.Text(), QString::fromLatin1(c.text));
  }
}

TEST(DataCommon_LookupFilters, LookupValuesAndSettingTheBoundField)
{
  auto list = Partners();
  TExtLookupComboModel combo;
  combo.ListDataSet = list.get();
  auto doc = Document(QStringLiteral("PARTNER_ID"), Variant(55));
  // The row is put into edit state once and never posted, so the calls below all write to the same
  // pending row.
  doc->Edit();
  const TLookupDataBinding binding{doc.get(), QStringLiteral("PARTNER_ID")};
  // Nothing selected: with aIfNotNull the field stays; without it the field is cleared.
  TDBLookupUtils::SetField_LookupValue(binding, combo, QString(), true);
  EXPECT_EQ(doc->FieldByName(QStringLiteral("PARTNER_ID")).AsInteger(), 55);
  // Index 5 is 2 * 2 + 1, the deleted partner of type 2, so the field receives 102.
  combo.SelectedIndexes = {5};
  TDBLookupUtils::SetField_LookupValue(binding, combo, QString(), true);
  EXPECT_EQ(doc->FieldByName(QStringLiteral("PARTNER_ID")).AsInteger(), list->ViewValue(5, 0).AsInteger());
  // Two selected rows give no single value, so the lookup yields null. Without the not-null
  // condition that null is written and clears the field.
  combo.SelectedIndexes = {1, 2};
  EXPECT_TRUE(TDBLookupUtils::LookupValue(combo, QStringLiteral("PARTNER_ID")).IsNull());
  TDBLookupUtils::SetField_LookupValue(binding, combo, QStringLiteral("PTYPE"), false);
  EXPECT_TRUE(doc->FieldByName(QStringLiteral("PARTNER_ID")).IsNull());

  // The data-aware combo reads through its filtered rows.
  TDBLookupComboModel plain;
  plain.ListDataSet = list.get();
  // Mask 8 keeps types 8 to 15, so focused index 0 means partner 8. Counted in the unfiltered
  // list, the same index would be type 0.
  TDBLookupUtils::FilterPartner(plain, 8);
  plain.FocusedIndex = 0;
  EXPECT_EQ(TDBLookupUtils::LookupValue(plain, QStringLiteral("PTYPE")).AsInteger(), 8);
  plain.FocusedIndex = -1;
  EXPECT_TRUE(TDBLookupUtils::LookupValue(plain, QStringLiteral("PTYPE")).IsNull());
}

TEST(DataCommon_BusinessLogic, KeepsItsDataModule)
{
  // The module is declared before the logic object that points to it, so it is destroyed after it.
  QObject module;
  const TCustomBusinessLogic logic(&module);
  EXPECT_EQ(logic.DataModule(), &module);
}

TEST(DataCommon_EditorAids, PasswordViewButtonSwitchesBetweenMaskedAndPlain)
{
  QLineEdit edit;
  QAction *button = Tdm_DataCommon::AddPasswordViewButton(&edit);
  ASSERT_NE(button, nullptr);
  // The picture drawn for a state, to tell the two states apart on the screen.
  auto picture = [&] { return button->icon().pixmap(16, 16).toImage(); };
  const QImage masked = picture();
  // A null image here would make the picture comparisons meaningless, as two null images compare
  // equal.
  ASSERT_FALSE(masked.isNull());
  EXPECT_EQ(edit.echoMode(), QLineEdit::Password);
  EXPECT_EQ(button->property("imageIndex").toInt(), 84);
  EXPECT_EQ(button->toolTip(), QStringLiteral("Jelszó megjelenítése"));
  // Triggering the action stands for a click. Echo mode, image index, tooltip and drawn icon must
  // change together, and the second trigger must restore all four.
  button->trigger();
  EXPECT_EQ(edit.echoMode(), QLineEdit::Normal);
  EXPECT_EQ(button->property("imageIndex").toInt(), 38);
  EXPECT_EQ(button->toolTip(), QStringLiteral("Jelszó elrejtése"));
  EXPECT_NE(picture(), masked);
  button->trigger();
  EXPECT_EQ(edit.echoMode(), QLineEdit::Password);
  EXPECT_EQ(button->property("imageIndex").toInt(), 84);
  EXPECT_EQ(button->toolTip(), QStringLiteral("Jelszó megjelenítése"));
  EXPECT_EQ(picture(), masked);
}
