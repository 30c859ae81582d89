// The product data module on the embedded engine: the firm's special groups, a new
// product's defaults and copy, the VAT / margin-scheme and unit rules, gross prices, the
// kind filter, soft delete, group moves and deletes, and the bulk delete's order.
#include "registers/productstestdb.h"
#include "registers/money/afakulcsok.h"

#include "registers/products/dm_termek.h"

#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"

using zef::Currency;
using zef::Variant;

namespace {

// Gives each test a fresh product module over the prepared database, plus short access to the
// fields of its current product.
class TermekDbTest : public registerstest::ProductsDbTest
{
protected:
  // Creates the module and opens its groups, after which the product list can be used. A static
  // filter must be set before this call, because the new instance takes it over. The caller owns
  // the module.
  std::unique_ptr<Tdm_TERMEK> Open()
  {
    auto dm = std::make_unique<Tdm_TERMEK>(Controller.get(), nullptr);
    dm->OpenGroups();
    return dm;
  }
  // The reference is to the dataset's own field, so its value follows the cursor and changes with
  // the current record.
  static zef::TzefField &F(Tdm_TERMEK &ADM, const char *AName)
  {
    return ADM.uds_Termek()->FieldByName(QString::fromLatin1(AName));
  }
  // The last selected group is static and would outlive a test. Resetting it keeps one test's
  // selection from deciding where the next test's products go.
  void SetUp() override
  {
    ProductsDbTest::SetUp();
    Tdm_TERMEK::LastTermekcsoportID = 0;
  }
};

TEST_F(TermekDbTest, EveryFirmHasItsOwnRootAndUnclassifiedGroup)
{
  // The special groups are recognised by negative ids. The rest of the test builds on both, so it
  // stops here if either is not negative.
  ASSERT_LT(Root, 0);
  ASSERT_LT(Unclassified, 0);
  // This runs while there is just one firm; after the insert below, two roots would match the
  // query.
  EXPECT_TRUE(Value("select PARENT_ID from TERMEKCSOPORTOK where TERMEKCSOPORT_ID < 0 and NEMBESOROLT = 0").IsNull());
  EXPECT_EQ(Scalar(QStringLiteral("select PARENT_ID from TERMEKCSOPORTOK where TERMEKCSOPORT_ID = :P0"), {Variant(Unclassified)})
                .AsInteger(),
            Root);
  // The named lookups the firm selection uses find them.
  EXPECT_EQ(Store.ExecSQLResult(QStringLiteral("Termek\\termekcsoport_minden"), false, {QStringLiteral("TERMEKCSOPORT_ID")},
                                {QStringLiteral("CEG_ID")}, {Variant(FirmID)})
                .AsInteger(),
            Root);
  // A second firm gets a pair of its own.
  Exec("insert into CEGEK (CEG_ID, CEGNEV, JELLEG, BIZONYLAT_EV, AKTIV, PENZNEM_ID, AFAFIZETESIMOD_ID, "
       "KONYVELESIFORMA_ID, ADOZASIFORMA_ID, PENZFORGALMI, NEMFOLYOSZAMLASTIZEDES, NAVALLINVOICESEND) "
       "values (gen_id(GEN_CEG_ID, 1), 'Második Kft.', 3, 2026, 1, 1, 1, 1, 1, 0, 0, 0)");
  // The insert writes only to CEGEK, so the groups come from the database itself: two firms with
  // two special groups each make four.
  EXPECT_EQ(Value("select count(*) from TERMEKCSOPORTOK where TERMEKCSOPORT_ID < 0").AsInteger(), 4);
  EXPECT_EQ(Value("select count(distinct CEG_ID) from TERMEKCSOPORTOK where TERMEKCSOPORT_ID < 0").AsInteger(), 2);
}

TEST_F(TermekDbTest, NewProductLandsInTheSelectedGroupAndRecordsItsUser)
{
  const int group = AddGroup("Italok", Root);
  // Set before the save, because the module writes the current user into the product's
  // MODOSITOTTA_ID, which is read back at the end.
  TAppconfig::Instance().CurrentUserID = 7;
  // The root does not hold products itself, so with the root selected a new product goes to the
  // unclassified group. An ordinary group receives the product directly.
  struct Case
  {
    int Selected, Expected;
  };
  for (const Case &c : {Case{Root, Unclassified}, Case{group, group}}) {
    SCOPED_TRACE(c.Selected);
    auto dm = Open();
    // The group has to be selected before Append, as the new record takes its group at that
    // moment.
    ASSERT_TRUE(dm->SelectGroup(Variant(c.Selected)));
    dm->uds_Termek()->Append();
    EXPECT_EQ(F(*dm, "TERMEKCSOPORT_ID").Value().AsInteger(), c.Expected);
    EXPECT_EQ(F(*dm, "ARLISTARA").Value().AsInteger(), 1);
    EXPECT_EQ(F(*dm, "AFAKULCS_ID").Value().AsInteger(), AfaKulcs::Afa27);
    // The expected group id is part of the article number, so the two rounds save different
    // numbers.
    F(*dm, "CIKKSZAM").SetValue(Variant(QStringLiteral("A-%1").arg(c.Expected)));
    F(*dm, "MEGNEVEZES").SetValue(Variant(QStringLiteral("Ásványvíz")));
    // The invoice name follows the name while it is empty.
    EXPECT_EQ(F(*dm, "SZAMLANEV").Value().AsString(), QStringLiteral("Ásványvíz"));
    // The id is already assigned by Append, so it can be noted before the save and used to find
    // the row in the table.
    const int id = F(*dm, "TERMEK_ID").Value().AsInteger();
    dm->uds_Termek()->Post();
    dm->Commit();
    EXPECT_TRUE(dm->FNewTermek);
    EXPECT_EQ(GroupOf(id), c.Expected);
    EXPECT_EQ(Scalar(QStringLiteral("select MODOSITOTTA_ID from TERMEKEK where TERMEK_ID = :P0"), {Variant(id)}).AsInteger(), 7);
  }
}

TEST_F(TermekDbTest, CopyKeepsTheProductButNotItsIdentity)
{
  const int group = AddGroup("Papír", Root);
  const int src = AddProduct("P-1", "Másolópapír A4", group, "1500", nullptr);
  // Fills in fields that the copy should carry over, along with a price list flag of 0 that it
  // should not: the copy has to start with 1 again.
  Run(QStringLiteral("update TERMEKEK set AFAKULCS_ID = 3, ARLISTARA = 0, BESZAR = 900, MEEGYS2_ID = 2, "
                     "MEEGYS2_SZORZO = 5, MEGJEGYZES = 'Fehér' where TERMEK_ID = :P0"),
      {Variant(src)});
  auto dm = Open();
  ASSERT_TRUE(dm->SelectGroup(Variant(group)));
  // The copy is made from the current record, so the cursor must stand on the source and the flag
  // must be set before Append.
  ASSERT_TRUE(dm->uds_Termek()->Locate(QStringLiteral("TERMEK_ID"), Variant(src)));
  dm->Termek_IsCopyData = true;
  dm->uds_Termek()->Append();
  EXPECT_NE(F(*dm, "TERMEK_ID").Value().AsInteger(), src);
  EXPECT_EQ(F(*dm, "MEGNEVEZES").Value().AsString(), QStringLiteral("Másolópapír A4"));
  EXPECT_EQ(F(*dm, "FOGYAR").Value().AsCurrency(), Currency(1500));
  EXPECT_EQ(F(*dm, "BESZAR").Value().AsCurrency(), Currency(900));
  EXPECT_EQ(F(*dm, "MEEGYS2_ID").Value().AsInteger(), 2);
  EXPECT_EQ(F(*dm, "MEGJEGYZES").Value().AsString(), QStringLiteral("Fehér"));
  // The article number belongs to the identity of a product, so like the id it is not taken over.
  EXPECT_EQ(F(*dm, "CIKKSZAM").Value().AsString(), QString());
  EXPECT_EQ(F(*dm, "AFAKULCS_ID").Value().AsInteger(), AfaKulcs::Afa27);
  EXPECT_EQ(F(*dm, "ARLISTARA").Value().AsInteger(), 1);
  EXPECT_EQ(F(*dm, "TERMEKCSOPORT_ID").Value().AsInteger(), group);
  EXPECT_FALSE(dm->Termek_IsCopyData); // one copy only
  dm->uds_Termek()->Cancel();
  // The flag was used up by the first Append, so this one starts with an empty name although a
  // product was copied just before.
  dm->uds_Termek()->Append();
  EXPECT_TRUE(F(*dm, "MEGNEVEZES").Value().IsNull());
  dm->uds_Termek()->Cancel();
}

TEST_F(TermekDbTest, VatRateAndMarginSchemeKindFollowEachOther)
{
  const int id = AddProduct("K-1", "Festmény", Unclassified);
  auto dm = Open();
  ASSERT_TRUE(dm->uds_Termek()->Locate(QStringLiteral("TERMEK_ID"), Variant(id)));
  dm->uds_Termek()->Edit();
  // The margin-scheme rate brings the firm's default kind and makes the kind required.
  F(*dm, "AFAKULCS_ID").SetValue(Variant(Tdm_TERMEK::MarginSchemeAfaID));
  // The kind was never set by hand here; choosing the rate filled it in from the firm's setting.
  // The two fields update each other, so the steps below check both directions.
  EXPECT_EQ(F(*dm, "KULONBOZETI_ADOZAS").Value().AsInteger(), 2);
  EXPECT_TRUE(F(*dm, "KULONBOZETI_ADOZAS").Required);
  // Clearing the kind puts the default rate back.
  F(*dm, "KULONBOZETI_ADOZAS").Clear();
  // The reverse direction: without a kind the margin-scheme rate cannot stay, so the rate falls
  // back to 27 percent.
  EXPECT_EQ(F(*dm, "AFAKULCS_ID").Value().AsInteger(), AfaKulcs::Afa27);
  EXPECT_FALSE(F(*dm, "KULONBOZETI_ADOZAS").Required);
  // A kind sets the margin-scheme rate; another rate then clears the kind and stays.
  F(*dm, "KULONBOZETI_ADOZAS").SetValue(Variant(int16_t(3)));
  EXPECT_EQ(F(*dm, "AFAKULCS_ID").Value().AsInteger(), Tdm_TERMEK::MarginSchemeAfaID);
  F(*dm, "AFAKULCS_ID").SetValue(Variant(AfaKulcs::Afa18));
  EXPECT_TRUE(F(*dm, "KULONBOZETI_ADOZAS").Value().IsNull());
  // Changing the rate clears the kind, and clearing a kind by itself restores the 27 percent rate,
  // as seen above. That second step must not run here, or the chosen 18 percent would be
  // overwritten.
  EXPECT_EQ(F(*dm, "AFAKULCS_ID").Value().AsInteger(), AfaKulcs::Afa18);
  dm->uds_Termek()->Post();
  dm->Commit();
  EXPECT_EQ(Scalar(QStringLiteral("select AFAKULCS_ID from TERMEKEK where TERMEK_ID = :P0"), {Variant(id)}).AsInteger(), AfaKulcs::Afa18);
}

TEST_F(TermekDbTest, SecondAndThirdUnitsNeedMultipliers)
{
  const int id = AddProduct("U-1", "Kábel", Unclassified);
  auto dm = Open();
  ASSERT_TRUE(dm->uds_Termek()->Locate(QStringLiteral("TERMEK_ID"), Variant(id)));
  dm->uds_Termek()->Edit();
  EXPECT_FALSE(F(*dm, "MEEGYS2_SZORZO").Required);
  // Unit 12 differs from the product's base unit 1, so a multiplier is needed to convert between
  // them. The field becomes required as soon as the unit is set.
  F(*dm, "MEEGYS2_ID").SetValue(Variant(12));
  EXPECT_TRUE(F(*dm, "MEEGYS2_SZORZO").Required);
  F(*dm, "MEEGYS2_SZORZO").SetValue(Variant(Currency(100)));
  F(*dm, "MEEGYS3_ID").SetValue(Variant(13));
  EXPECT_TRUE(F(*dm, "MEEGYS3_SZORZO").Required);
  F(*dm, "MEEGYS3_SZORZO").SetValue(Variant(Currency(3)));
  // Back to the base unit: the third unit goes too.
  F(*dm, "MEEGYS2_ID").SetValue(Variant(1));
  EXPECT_FALSE(F(*dm, "MEEGYS2_SZORZO").Required);
  // Only the second unit was changed, yet the third unit and its multiplier of 3 are cleared with
  // it: a third unit does not stand without a second.
  EXPECT_TRUE(F(*dm, "MEEGYS3_ID").Value().IsNull());
  EXPECT_TRUE(F(*dm, "MEEGYS3_SZORZO").Value().IsNull());
  dm->uds_Termek()->Cancel();
}

TEST_F(TermekDbTest, GrossPricesFollowTheNetPriceAndTheRate)
{
  // Worked by hand: 1000 at 27 percent gives 1270, and 333.3333 gives 423.333291, kept as 423.3333
  // with four decimals. At 5 percent 0.01 gives 0.0105, so gross prices are not rounded to two
  // decimals. The TAM rate adds nothing.
  struct Case
  {
    const char *Net;
    int Afa;
    const char *Gross; // null: no gross price
  };
  for (const Case &c : {Case{"1000", AfaKulcs::Afa27, "1270"}, Case{"333.3333", AfaKulcs::Afa27, "423.3333"}, Case{"1000", AfaKulcs::TAM, "1000"},
                        Case{"0.01", AfaKulcs::Afa5, "0.0105"}, Case{nullptr, AfaKulcs::Afa27, nullptr}}) {
    SCOPED_TRACE(c.Net ? c.Net : "null");
    // Prices are parsed from text so that the four decimals are exact. A missing net price must
    // give a missing gross price, not 0.
    const Variant net = c.Net ? Variant(*Currency::Parse(QString::fromLatin1(c.Net))) : Variant::Null();
    const Variant gross = Tdm_TERMEK::Brutto(net, Variant(c.Afa));
    if (!c.Gross)
      EXPECT_TRUE(gross.IsNull());
    else
      EXPECT_EQ(gross.AsCurrency(), *Currency::Parse(QString::fromLatin1(c.Gross)));
  }
  // On the record: recalculated as the price and the rate change.
  const int id = AddProduct("B-1", "Bor", Unclassified, "1000");
  auto dm = Open();
  ASSERT_TRUE(dm->uds_Termek()->Locate(QStringLiteral("TERMEK_ID"), Variant(id)));
  EXPECT_EQ(F(*dm, "FOGYAR_BR").Value().AsCurrency(), Currency(1270));
  // As in the null case above, a price that is not filled in shows no gross value.
  EXPECT_TRUE(F(*dm, "FOGYAR_2_BR").Value().IsNull());
  dm->uds_Termek()->Edit();
  F(*dm, "AFAKULCS_ID").SetValue(Variant(AfaKulcs::Afa5));
  // The net price of 1000 is unchanged and only the rate moved, so 1000 plus 5 percent is 1050.
  // This happens while editing, before a Post.
  EXPECT_EQ(F(*dm, "FOGYAR_BR").Value().AsCurrency(), Currency(1050));
  F(*dm, "FOGYAR").SetValue(Variant(Currency(2000)));
  // The other input: the rate stays at 5 percent and the new net price of 2000 gives 2100.
  EXPECT_EQ(F(*dm, "FOGYAR_BR").Value().AsCurrency(), Currency(2100));
  dm->uds_Termek()->Cancel();
}

TEST_F(TermekDbTest, KindFilterListsAndRefusesOneKindForOneInstance)
{
  // The last argument is the kind: 0 for goods, 1 for a service.
  const int goods = AddProduct("G-1", "Csavar", Unclassified, "10", nullptr, 0);
  const int service = AddProduct("S-1", "Szerelés", Unclassified, "5000", nullptr, 1);
  // The filter is static and serves the next instance only, so it must be set before Open.
  Tdm_TERMEK::Filter_TermekFajta = TTermekFajta::tfTermek;
  auto dm = Open();
  EXPECT_EQ(Tdm_TERMEK::Filter_TermekFajta, TTermekFajta::tfMind); // consumed
  EXPECT_TRUE(dm->uds_Termek()->Locate(QStringLiteral("TERMEK_ID"), Variant(goods)));
  EXPECT_FALSE(dm->uds_Termek()->Locate(QStringLiteral("TERMEK_ID"), Variant(service)));
  dm->uds_Termek()->Append();
  F(*dm, "CIKKSZAM").SetValue(Variant(QStringLiteral("S-2")));
  F(*dm, "MEGNEVEZES").SetValue(Variant(QStringLiteral("Tanácsadás")));
  // The list hides services, but a new record could still be switched to one. The check at Post
  // closes that way.
  F(*dm, "SZOLGALTATAS").SetValue(Variant(int16_t(1)));
  try {
    dm->uds_Termek()->Post();
    FAIL() << "a service was saved in a goods-only list";
  } catch (const zef::Exception &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Ebben a funkcióban csak terméket lehet rögzíteni!"));
  }
  // A refused Post leaves the record open with what was entered, so it can be corrected or, as
  // here, cancelled.
  EXPECT_TRUE(dm->uds_Termek()->IsEditing());
  dm->uds_Termek()->Cancel();
  // The next instance lists both kinds again.
  auto all = Open();
  EXPECT_TRUE(all->uds_Termek()->Locate(QStringLiteral("TERMEK_ID"), Variant(service)));
}

TEST_F(TermekDbTest, DeleteTogglesTheFlagAndKeepsTheRowWhileDeletedOnesAreShown)
{
  const int id = AddProduct("D-1", "Régi cikk", Unclassified);
  // Reads the flag from the table and not from the dataset, so it tells what was really stored.
  auto torolt = [&] {
    return Scalar(QStringLiteral("select TOROLT from TERMEKEK where TERMEK_ID = :P0"), {Variant(id)}).AsInteger();
  };
  auto dm = Open();
  ASSERT_TRUE(dm->uds_Termek()->Locate(QStringLiteral("TERMEK_ID"), Variant(id)));
  dm->uds_Termek()->Delete();
  dm->Commit();
  EXPECT_EQ(torolt(), 1);
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from TERMEKEK where TERMEK_ID = :P0"), {Variant(id)}).AsInteger(), 1);
  // The row is still in the table but has left the list, because deleted products are hidden by
  // default.
  EXPECT_FALSE(dm->uds_Termek()->Locate(QStringLiteral("TERMEK_ID"), Variant(id)));
  // Switching the view is followed by a Refresh, which brings the deleted product back into the
  // list.
  dm->SetTOROLT(true);
  dm->uds_Termek()->Refresh();
  ASSERT_TRUE(dm->uds_Termek()->Locate(QStringLiteral("TERMEK_ID"), Variant(id)));
  // On a product already marked deleted, Delete clears the flag again. It may end with EAbort,
  // which stops the dataset from dropping the row; the test accepts that and checks the result
  // instead.
  try {
    dm->uds_Termek()->Delete();
  } catch (const zef::EAbort &) {
  }
  dm->Commit();
  EXPECT_EQ(torolt(), 0);
  // The restored product is still in the open list, without another Refresh.
  EXPECT_TRUE(dm->uds_Termek()->Locate(QStringLiteral("TERMEK_ID"), Variant(id)));
}

TEST_F(TermekDbTest, GroupRulesForDraggingAndDeleting)
{
  // Declarators are initialized in order, so a already exists when a1 is placed under it. The tree
  // is the root with a and b, and a1 below a.
  const int a = AddGroup("A", Root), b = AddGroup("B", Root), a1 = AddGroup("A1", a);
  const int inA1 = AddProduct("M-1", "Mozgó", a1), inA = AddProduct("M-2", "Marad", a);
  auto dm = Open();
  // Group a may go under b, but not into its own subgroup a1, into itself, under the root where it
  // already is, or into the unclassified group. The two special groups cannot be moved at all.
  // Subgroup a1 may change its parent to b.
  struct Case
  {
    int Target, Group;
    bool Ok;
  } cases[] = {{b, a, true},   {a1, a, false},          {Root, a, false},         {Unclassified, a, false},
               {a, a, false},  {b, Unclassified, false}, {b, Root, false},        {b, a1, true}};
  for (const Case &c : cases)
    EXPECT_EQ(dm->CanDropGroup(Variant(c.Target), Variant(c.Group)), c.Ok) << c.Target << " <- " << c.Group;
  // For products the targets differ: the unclassified group accepts them, while the root does not,
  // and neither does the group they are already in.
  EXPECT_FALSE(dm->CanDropProducts(Variant(Root), Variant(a)));
  EXPECT_FALSE(dm->CanDropProducts(Variant(a), Variant(a)));
  EXPECT_TRUE(dm->CanDropProducts(Variant(Unclassified), Variant(a)));

  // The target comes first and the thing moved second, here and in the group version below.
  dm->DragTermek(Variant(b), Variant(inA1));
  EXPECT_EQ(GroupOf(inA1), b);
  dm->DragTermekCsoport(Variant(b), Variant(a1));
  EXPECT_EQ(Scalar(QStringLiteral("select PARENT_ID from TERMEKCSOPORTOK where TERMEKCSOPORT_ID = :P0"), {Variant(a1)})
                .AsInteger(),
            b);
  // A null target is ignored without an exception, so a1 stays under b, which the following steps
  // need.
  dm->DragTermekCsoport(Variant::Null(), Variant(a1)); // nothing
  // The products of all groups below are listed under a group.
  ASSERT_TRUE(dm->SelectGroup(Variant(b)));
  // The product goes into a1, a level below the selected b, and must still appear in b's list.
  dm->DragTermek(Variant(a1), Variant(inA1));
  dm->uds_Termek()->Refresh();
  EXPECT_TRUE(dm->uds_Termek()->Locate(QStringLiteral("TERMEK_ID"), Variant(inA1)));
  // Deleting a group moves its products to its parent; below the root to the unclassified.
  dm->DeleteGroup(Variant(a1));
  // The parent that counts is the current one: a1 was moved under b, so its product goes to b and
  // not to a.
  EXPECT_EQ(GroupOf(inA1), b);
  // Group a hangs directly under the root, which holds no products, so its product ends up in the
  // unclassified group.
  dm->DeleteGroup(Variant(a));
  EXPECT_EQ(GroupOf(inA), Unclassified);
  // Unlike products, groups are really removed and not just marked.
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from TERMEKCSOPORTOK where TERMEKCSOPORT_ID in (:P0, :P1)"),
                   {Variant(a), Variant(a1)})
                .AsInteger(),
            0);
  // The unclassified group has to stay, since it receives the products of deleted groups.
  EXPECT_THROW(dm->DeleteGroup(Variant(Unclassified)), zef::Exception);
}

TEST_F(TermekDbTest, BulkDeleteRunsInArticleNumberOrderAndTogglesEach)
{
  // 4294967296 has low 32 bits of 0: only the whole key puts it last.
  std::vector<TDataTermek> list = {{1, QStringLiteral("4294967296"), 4294967296LL, QStringLiteral("Nagy"), false, false},
                                   {2, QStringLiteral("5"), 5, QStringLiteral("Öt"), false, false},
                                   {3, QStringLiteral("B"), 0, QStringLiteral("Bé"), false, false},
                                   {4, QStringLiteral("A"), 0, QStringLiteral("Á"), false, false}};
  // Sorting goes by the numeric key first and by the article number among equal keys. A and B both
  // have key 0, so they come first in letter order, followed by 5 and the large number.
  Tdm_TERMEK::SortForGroupDelete(list);
  QStringList order;
  for (const TDataTermek &t : list)
    order << t.CIKKSZAM;
  EXPECT_EQ(order, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("5"), QStringLiteral("4294967296")}));

  // As text \"20\" would come before \"3\", so only sorting by value puts the service first in the
  // log.
  const int goods = AddProduct("20", "Húsz", Unclassified, "1", nullptr, 0);
  const int service = AddProduct("3", "Három", Unclassified, "1", nullptr, 1);
  // The service starts out deleted. The same bulk call therefore restores it while it deletes the
  // goods.
  Run(QStringLiteral("update TERMEKEK set TOROLT = 1 where TERMEK_ID = :P0"), {Variant(service)});
  auto dm = Open();
  // The list is given with 20 first; the returned log follows the order of processing, one entry
  // per product.
  const std::vector<Tdm_TERMEK::TBulkLog> log =
      dm->GroupDelete({{goods, QStringLiteral("20"), 20, QStringLiteral("Húsz"), false, false},
                       {service, QStringLiteral("3"), 3, QStringLiteral("Három"), true, true}});
  ASSERT_EQ(log.size(), 2u);
  // The text names the article number, the kind and what was done, so a restored service reads
  // differently from deleted goods.
  EXPECT_EQ(log[0].Text, QStringLiteral("3 szolgáltatás visszaállítása"));
  EXPECT_EQ(log[1].Text, QStringLiteral("20 termék törlése"));
  EXPECT_EQ(Scalar(QStringLiteral("select TOROLT from TERMEKEK where TERMEK_ID = :P0"), {Variant(goods)}).AsInteger(), 1);
  EXPECT_EQ(Scalar(QStringLiteral("select TOROLT from TERMEKEK where TERMEK_ID = :P0"), {Variant(service)}).AsInteger(), 0);
}

TEST_F(TermekDbTest, AutomaticArticleNumbersAreNumericAndSortByValue)
{
  // Chosen so that sorting by text fails: as text 9 is greater than 10, and X-1 is not a number at
  // all.
  AddProduct("9", "Kilenc", Unclassified);
  AddProduct("10", "Tíz", Unclassified);
  AddProduct("X-1", "Betűs", Unclassified);
  // Set before the module is created, which then no longer requires an article number.
  TFirmConfig::Instance().AutoItemNumber = true;
  auto dm = Open();
  EXPECT_FALSE(F(*dm, "CIKKSZAM").Required);
  dm->uds_Termek()->Append();
  F(*dm, "MEGNEVEZES").SetValue(Variant(QStringLiteral("Új")));
  const int id = F(*dm, "TERMEK_ID").Value().AsInteger();
  dm->uds_Termek()->Post();
  dm->Commit();
  // The next number is one more than the highest by value, 10 + 1 = 11. Taking the greatest text
  // would start from 9 and run into the existing 10.
  EXPECT_EQ(Scalar(QStringLiteral("select CIKKSZAM from TERMEKEK where TERMEK_ID = :P0"), {Variant(id)}).AsString(),
            QStringLiteral("11"));
  // CIKKSZAM_COMP is the comparable form of the number and is null for X-1, which therefore drops
  // out. Ordering by it gives 9, 10, 11, where plain text would give 10, 11, 9.
  zef::TzefDataSetPtr ds = Controller->ExecSQLResult(
      QStringLiteral("select CIKKSZAM from TERMEKEK where CIKKSZAM_COMP is not null order by CIKKSZAM_COMP, CIKKSZAM"));
  QStringList order;
  for (ds->First(); !ds->Eof(); ds->Next())
    order << ds->Fields(0).Value().AsString().trimmed();
  EXPECT_EQ(order, (QStringList{QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11")}));
}

TEST_F(TermekDbTest, StockRowsAreOpenWhileSomebodyUsesThem)
{
  auto dm = Open();
  EXPECT_FALSE(dm->uds_KESZLET()->Active());
  // Each call with true counts one more user and each call with false one less. The rows close
  // only when the last user leaves.
  dm->OpenKeszlet(true);
  dm->OpenKeszlet(true);
  EXPECT_TRUE(dm->uds_KESZLET()->Active());
  dm->OpenKeszlet(false);
  EXPECT_TRUE(dm->uds_KESZLET()->Active()); // the other user still has them
  dm->OpenKeszlet(false);
  // One release too many must have no effect. If the count fell to -1, the next open would only
  // bring it to 0 and the rows would stay closed.
  dm->OpenKeszlet(false); // never below zero
  EXPECT_FALSE(dm->uds_KESZLET()->Active());
  dm->OpenKeszlet(true);
  EXPECT_TRUE(dm->uds_KESZLET()->Active());
}

TEST_F(TermekDbTest, ProductLookupsOfTheCatalogue)
{
  const int id = AddProduct("L-1", "Lámpa", Unclassified, "2500", "10");
  // Adds the bar code and a second unit with multiplier 12, which the lookups below search by and
  // return.
  Run(QStringLiteral("update TERMEKEK set VONALKOD = '5991234567890', MEEGYS2_ID = 2, MEEGYS2_SZORZO = 12 "
                     "where TERMEK_ID = :P0"),
      {Variant(id)});
  auto value = [this](const char *AName, const char *AField, const QStringList &ANames, const QList<Variant> &AValues) {
    return Store.ExecSQLResult(QString::fromLatin1(AName), false, {QString::fromLatin1(AField)}, ANames, AValues);
  };
  EXPECT_EQ(value("Termek\\termekidbyvonalkod", "TERMEK_ID", {QStringLiteral("VONALKOD")},
                  {Variant(QStringLiteral("5991234567890"))})
                .AsInteger(),
            id);
  EXPECT_EQ(value("Termek\\termekar_sel", "FOGYAR", {QStringLiteral("TERMEK_ID")}, {Variant(id)}).AsCurrency(),
            Currency(2500));
  // Asked for the product's second unit, the lookup answers with the multiplier stored for it.
  EXPECT_EQ(value("Termek\\termekmeegysorzo_sel", "SZORZO", {QStringLiteral("TERMEK_ID"), QStringLiteral("MEEGYS_ID")},
                  {Variant(id), Variant(2)})
                .AsCurrency(),
            Currency(12));
  EXPECT_EQ(value("Termek\\termekinfomini_sel", "CIKKSZAM", {QStringLiteral("TERMEK_ID")}, {Variant(id)}).AsString(),
            QStringLiteral("L-1"));
  // Another firm's product has no price here.
  Params.Parameters().GetitemByname(QStringLiteral("CURRENT_CEG_ID"))->SetValue(Variant(FirmID + 100));
  // The product id is the same as before; only the current firm changed. The statement takes the
  // firm from the shared parameter, so callers do not pass it but must have it set correctly.
  EXPECT_TRUE(value("Termek\\termekar_sel", "FOGYAR", {QStringLiteral("TERMEK_ID")}, {Variant(id)}).IsNull());
}

} // namespace
