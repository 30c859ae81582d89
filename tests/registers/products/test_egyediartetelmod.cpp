// The special-price item dialog offscreen: one product picked from the product list
// (products already on the list are not offered), many products at once added at the
// dialog's percentage, and the checks that come before the many.
#include "registers/productstestdb.h"

#include "common/common_selector.h"
#include "registers/products/dm_egyediar.h"
#include "registers/products/dm_termek.h"
#include "registers/products/frm_egyediarmod.h"
#include "registers/products/frm_egyediartetelmod.h"
#include "registers/products/frm_termekek.h"
#include "registers/registersmodules.h"
#include "registers/products/termekcsoporttree.h"
#include "support/modaldialogs.h"

#include "zef/common/datetime.h"
#include "zef/common/modalresults.h"
#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefcurrencyedit.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"
#include "zef/ui/zefui_frm_base_create.h"

#include <QDate>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using zef::Currency;
using zef::Variant;

namespace {

// Drives the item dialog as a user would, on a list that OpenList writes to the database and opens
// in DM. OpenDialog puts the items into insert or edit state and builds the dialog over them. The
// product picker and the questions are modal and block the call that opens them, so their answers
// are queued beforehand with onModal. Results are read first from the data set and the controls,
// then from the table with ItemCount and ItemPrice once the changes are committed.
class EgyediArTetelDialogTest : public registerstest::ProductsDbTest
{
protected:
  int List = 0;
  std::unique_ptr<Tdm_EGYEDIAR> DM;

  void SetUp() override
  {
    ProductsDbTest::SetUp();
    TRegistersModules::RegisterModules();
    // The last product group is static and would carry over from an earlier test, so each test
    // starts without one.
    Tdm_TERMEK::LastTermekcsoportID = 0;
  }
  void TearDown() override
  {
    // The module was built on the base fixture's Controller, so it goes before the base tears
    // down.
    DM.reset();
    ProductsDbTest::TearDown();
  }
  bool MainIsOurs() const { return zef::TZefDBControllers::Instance().MainController() == Controller.get(); }

  // A list of AKind in force from today, opened in a data module of that kind.
  void OpenList(const char *AKind)
  {
    List = Scalar(QStringLiteral("select gen_id(GEN_EGYEDIAR_ID, 1) from RDB$DATABASE")).AsInteger();
    const int kind = Tdm_EGYEDIAR::KindID(QString::fromLatin1(AKind));
    Run(QStringLiteral("insert into EGYEDIARAK (EGYEDIAR_ID, CEG_ID, EGYEDIARCSOPORT_ID, MEGNEVEZES, DATUM, KEZDETE) "
                       "values (:P0, :P1, :P2, 'Lista', current_timestamp, current_date)"),
        {Variant(List), Variant(FirmID), Variant(kind)});
    // The kind reaches the module only through this static filter, so it is set before the module
    // is built.
    Tdm_EGYEDIAR::Filter_Tipus = QString::fromLatin1(AKind);
    DM = std::make_unique<Tdm_EGYEDIAR>(Controller.get(), nullptr);
    DM->uds_EGYEDIARAK()->Open();
    // The items belong to the current list, so the module has to stand on the new one before a
    // dialog is opened.
    ASSERT_TRUE(DM->uds_EGYEDIARAK()->Locate(QStringLiteral("EGYEDIAR_ID"), Variant(List)));
  }
  // The dialog over the item being inserted (or the current one edited), as the list's
  // segment opens it.
  std::unique_ptr<Tfrm_EGYEDIARTETELMOD> OpenDialog(bool AInsert = true)
  {
    // The insert or edit begins before the dialog exists, because its state is passed on below as
    // the starting state. The tests find the many-products button shown for an insert and hidden
    // for an edit.
    zef::TzefDataSet &items = *DM->uds_EgyediArTetelek();
    if (AInsert)
      items.Append();
    else
      items.Edit();
    // Makes the new dialog use DM, so the test and the dialog share one set of items.
    zef::ZefuiNextDataModule = DM.get();
    auto d = Tfrm_EBASEDBPANELDIALOG::CreateDialog<Tfrm_EGYEDIARTETELMOD>(nullptr, zef::TzefuiDialogMode::dmEdit);
    d->DBProperties()->_AddDataSet(&items);
    d->DBProperties()->SetStartingDBState(items.State());
    return d;
  }
  // Counts the rows in the table and not those the data set holds, so pending changes have to be
  // saved first.
  int ItemCount() { return Scalar(QStringLiteral("select count(*) from EGYEDIARTETELEK where EGYEDIAR_ID = :P0"), {Variant(List)}).AsInteger(); }
  Currency ItemPrice(int AProduct)
  {
    return Scalar(QStringLiteral("select FOGYAR from EGYEDIARTETELEK where EGYEDIAR_ID = :P0 and TERMEK_ID = :P1"),
                  {Variant(List), Variant(AProduct)})
        .AsCurrency();
  }
  static void SelectAll(Tfrm_TERMEKEK &AWindow, zef::TzefDataSet &AProducts)
  {
    // Selection goes by data index, from 0 to RecordCount() - 1, so it does not depend on the
    // order of the grid's rows.
    for (int i = 0; i < AProducts.RecordCount(); ++i)
      AWindow.gr_DBCLIENT->Model()->SetSelectedIndex(i, true);
  }
  // The product picker: the root group's products are listed; AChoose selects rows.
  static void AnswerPicker(const std::function<void(Tfrm_TERMEKEK &, zef::TzefDataSet &)> &AChoose, int Root)
  {
    // Must be called before the picker is opened. The function is copied into the handler because
    // it runs later, when this call has already returned; whatever AChoose itself refers to must
    // still be alive then.
    orvena::test::onModal([AChoose, Root](QDialog *ADialog) {
      auto *w = qobject_cast<Tfrm_TERMEKEK *>(ADialog);
      ASSERT_NE(w, nullptr);
      // Making the root group current comes before AChoose, which needs the products listed.
      w->tl_TERMCSOP->setCurrentItem(w->tl_TERMCSOP->ItemOf(Root));
      AChoose(*w, *w->seg_MAIN->DataSet());
      w->a_DB_SELECT->trigger();
      // If selecting did not close the picker, it is closed here; otherwise its modal loop would
      // keep the test waiting.
      orvena::test::closeIfStillOpen(ADialog);
    });
  }
};

TEST_F(EgyediArTetelDialogTest, OneProductIsPickedAmongThoseNotOnTheListYet)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  const int onList = AddProduct("A-1", "Már akciós", Unclassified, "500");
  const int chosen = AddProduct("A-2", "Választott", Unclassified, "1000");
  AddProduct("A-3", "Harmadik", Unclassified, "200");
  // Given a bar code so that the test can see the dialog fill in that field as well.
  Run(QStringLiteral("update TERMEKEK set VONALKOD = '5990000000048' where TERMEK_ID = :P0"), {Variant(chosen)});
  OpenList("AKCIO");
  Run(QStringLiteral("insert into EGYEDIARTETELEK (EGYEDIAR_ID, TERMEK_ID, KEDVEZMENY, FOGYAR, MINDARABSZAM) "
                     "values (:P0, :P1, 10, 450, 0)"),
      {Variant(List), Variant(onList)});
  auto d = OpenDialog();
  EXPECT_FALSE(d->btn_MULTITERMEK->isHidden());
  // The dialog is not shown yet, so isVisible() would be false for any control; isVisibleTo()
  // tells whether this one would appear along with the dialog.
  EXPECT_FALSE(d->ed_FOGYAR_2->isVisibleTo(d.get())); // the firm has no second currency
  EXPECT_TRUE(d->ed_MINDARABSZAM->isHidden());
  d->show();
  QStringList offered;
  AnswerPicker(
      [&](Tfrm_TERMEKEK &AWindow, zef::TzefDataSet &AProducts) {
        for (int i = 0; i < AProducts.RecordCount(); ++i)
          offered << AProducts.ViewValue(i, AProducts.FieldByName(QStringLiteral("CIKKSZAM")).Index()).AsString();
        ASSERT_TRUE(AProducts.Locate(QStringLiteral("TERMEK_ID"), Variant(chosen)));
        // RecNo counts from 1 and data indexes from 0, hence the minus one.
        AWindow.gr_DBCLIENT->FocusDataIndex(AProducts.RecNo() - 1);
      },
      Root);
  // Returns only after the queued handler has chosen a product and closed the picker, so offered
  // is complete on the next line.
  d->SelectTermek();
  offered.sort();
  // A-1 is missing because the list already has it. Sorting first keeps the order of the picker
  // out of the check.
  EXPECT_EQ(offered, (QStringList{QStringLiteral("A-2"), QStringLiteral("A-3")}));
  // The filter is static and would outlast the picker; left set, it would go on hiding products
  // from later product lists.
  EXPECT_EQ(Tdm_TERMEK::Filter_NotInEgyediAr, 0);
  zef::TzefDataSet &items = *DM->uds_EgyediArTetelek();
  EXPECT_EQ(items.FieldByName(QStringLiteral("TERMEK_ID")).Value().AsInteger(), chosen);
  EXPECT_EQ(d->ed_MEGNEVEZES->text(), QStringLiteral("Választott"));
  EXPECT_EQ(d->ed_CIKKSZAM->text(), QStringLiteral("A-2"));
  EXPECT_EQ(d->ed_VONALKOD->text(), QStringLiteral("5990000000048"));
  EXPECT_EQ(d->ed_TERMEKAR->text(), QStringLiteral("1000"));
  // A surcharge shows (and is saved at) the raised price.
  items.FieldByName(QStringLiteral("KEDVEZMENY")).SetValue(Variant(Currency(-10)));
  // A negative percentage is a surcharge: 1000 with -10 becomes 1000 + 100 = 1100.
  EXPECT_EQ(items.FieldByName(QStringLiteral("FOGYAR")).Value().AsCurrency(), Currency(1100));
  ASSERT_TRUE(d->PostData());
  DM->Commit();
  EXPECT_EQ(ItemPrice(chosen), Currency(1100));
  // The item inserted by SQL and the one just posted.
  EXPECT_EQ(ItemCount(), 2);

  // Editing that item: one product, no multiple choice.
  auto e = OpenDialog(false);
  EXPECT_TRUE(e->btn_MULTITERMEK->isHidden());
  EXPECT_EQ(e->ed_MEGNEVEZES->text(), items.FieldByName(QStringLiteral("MEGNEVEZES")).Value().AsString());
  // Ends the edit without saving, so the item set is not left in edit state.
  items.Cancel();
}

TEST_F(EgyediArTetelDialogTest, ManyProductsAreAddedAtTheDialogsPercentage)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  std::vector<int> products;
  // The size is read before the new key is added, so the article numbers run M-0, M-1, M-2.
  for (const char *p : {"100", "250", "333.33"})
    products.push_back(AddProduct(QStringLiteral("M-%1").arg(products.size()).toLatin1().constData(), "Tömeges",
                                  Unclassified, p));
  OpenList("AKCIO");
  auto d = OpenDialog();
  d->show();
  zef::TzefDataSet &items = *DM->uds_EgyediArTetelek();
  // Without a percentage, or one that rounds to 0, nothing is picked.
  for (const char *pct : {"", "0.4", "-0.4"}) {
    SCOPED_TRACE(pct);
    // The first pass leaves the percentage of the new item untouched, which is the case of none
    // given.
    if (*pct)
      items.FieldByName(QStringLiteral("KEDVEZMENY")).SetValue(Variant(*Currency::Parse(QString::fromLatin1(pct))));
    try {
      // The exception must come before the picker opens. No answer is queued for it here, so an
      // open picker would block the test.
      d->SelectTermekek();
      FAIL() << "many products without a percentage";
    } catch (const zef::Exception &e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Több termék megadása esetén előbb állítsa be a kedvezmény mértékét!"));
    }
  }
  items.FieldByName(QStringLiteral("KEDVEZMENY")).SetValue(Variant(Currency(-10)));
  AnswerPicker(SelectAll, Root);
  d->SelectTermekek();
  // The products were added by the dialog itself, so the insert it was opened for is dropped and
  // the dialog closes as rejected. That is why the item set is back in browse state below.
  EXPECT_EQ(d->result(), int(QDialog::Rejected)); // nothing is left to post
  // The progress bar and the disabled panel last only as long as the adding does.
  EXPECT_TRUE(d->pb_MULTI->isHidden());
  EXPECT_TRUE(d->pnl_DBDIALOG->isEnabled());
  EXPECT_EQ(items.State(), zef::TDataSetState::dsBrowse);
  DM->Commit();
  // One row for each product and none from the abandoned insert.
  EXPECT_EQ(ItemCount(), 3);
  // The percentage of -10 raises each price by a tenth: 100 becomes 110 and 250 becomes 275.
  EXPECT_EQ(ItemPrice(products[0]), Currency(110)); // the surcharge as the single dialog prices it
  EXPECT_EQ(ItemPrice(products[1]), Currency(275));
  EXPECT_EQ(items.RecordCount(), 3); // the items were read again
}

TEST_F(EgyediArTetelDialogTest, ManyQuantityDiscountsNeedTheMinimumFirst)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  const int a = AddProduct("Q-1", "Egy", Unclassified, "100");
  const int b = AddProduct("Q-2", "Kettő", Unclassified, "200");
  OpenList("MAKCIO");
  auto d = OpenDialog();
  EXPECT_FALSE(d->ed_MINDARABSZAM->isHidden());
  d->show();
  zef::TzefDataSet &items = *DM->uds_EgyediArTetelek();
  // The percentage is given first, so that the missing minimum is the only thing left to complain
  // about.
  items.FieldByName(QStringLiteral("KEDVEZMENY")).SetValue(Variant(Currency(5)));
  try {
    d->SelectTermekek();
    FAIL() << "many quantity discounts without a minimum";
  } catch (const zef::Exception &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Több termék megadása esetén előbb állítsa be a minimum mennyiséget!"));
  }
  items.FieldByName(QStringLiteral("MINDARABSZAM")).SetValue(Variant(Currency(12)));
  AnswerPicker(SelectAll, Root);
  d->SelectTermekek();
  DM->Commit();
  // Each of the two products must have its own row with the minimum of 12 taken from the dialog.
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from EGYEDIARTETELEK where EGYEDIAR_ID = :P0 and MINDARABSZAM = 12 "
                                  "and TERMEK_ID in (:P1, :P2)"),
                   {Variant(List), Variant(a), Variant(b)})
                .AsInteger(),
            2);
  // 200 less 5% is 190; the minimum does not enter the price.
  EXPECT_EQ(ItemPrice(b), Currency(190));
}

TEST_F(EgyediArTetelDialogTest, TheListDialogsItemsAreSavedWithTheList)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  const int a = AddProduct("L-1", "Első", Unclassified, "1000");
  const int b = AddProduct("L-2", "Második", Unclassified, "500");
  OpenList("AKCIO");
  zef::TzefDataSet &lists = *DM->uds_EGYEDIARAK();
  // The list itself is put into edit state first, and the dialog is told of that state below.
  lists.Edit();
  zef::ZefuiNextDataModule = DM.get();
  auto d = Tfrm_EBASEDBPANELDIALOG::CreateDialog<Tfrm_EGYEDIARMOD>(nullptr, zef::TzefuiDialogMode::dmEdit);
  d->DBProperties()->_AddDataSet(&lists);
  d->DBProperties()->SetStartingDBState(lists.State());
  d->show();
  EXPECT_EQ(d->pc_TETELEK->tabText(0), QStringLiteral("Tételek"));
  EXPECT_FALSE(d->btn_TETEL_EDIT->isEnabled()); // no item yet
  zef::TzefDataSet &items = *DM->uds_EgyediArTetelek();
  // Ins on the grid: a new item in the item dialog, saved by its OK.
  auto addItem = [&](int AProduct, int APercent) {
    // Queued before the key is pressed, since the item dialog blocks inside keyClick. The product
    // and the percentage are captured by value; the item set is used by reference.
    orvena::test::onModal([&, AProduct, APercent](QDialog *ADialog) {
      auto *item = qobject_cast<Tfrm_EGYEDIARTETELMOD *>(ADialog);
      ASSERT_NE(item, nullptr);
      // The product is written straight to the item's field, so no picker opens.
      items.FieldByName(QStringLiteral("TERMEK_ID")).SetValue(Variant(AProduct));
      items.FieldByName(QStringLiteral("KEDVEZMENY")).SetValue(Variant(Currency(APercent)));
      // "Valóban rögzíti az adatokat?"
      orvena::test::onModal([](QDialog *AQuestion) { AQuestion->done(zef::mrYes); });
      // The click brings up the question, whose answer therefore had to be queued on the line
      // before.
      item->btn_OK->click();
      orvena::test::closeIfStillOpen(ADialog);
    });
    QTest::keyClick(d->gr_TETELEK->View(), Qt::Key_Insert);
  };
  // The two items are priced at 1000 less 10%, 900, and at 500 less 20%, 400.
  addItem(a, 10);
  addItem(b, 20);
  EXPECT_EQ(items.RecordCount(), 2);
  EXPECT_TRUE(d->btn_TETEL_EDIT->isEnabled());
  // Del removes the focused item.
  ASSERT_TRUE(items.Locate(QStringLiteral("TERMEK_ID"), Variant(b)));
  // Acts on the focused item, which is why the second product was located first.
  QTest::keyClick(d->gr_TETELEK->View(), Qt::Key_Delete);
  EXPECT_EQ(items.RecordCount(), 1);
  // Saving the list commits its items.
  orvena::test::onModal([](QDialog *AQuestion) { AQuestion->done(zef::mrYes); });
  // Closes the dialog as accepted, which asks the question answered just above. Only then are the
  // items looked for in the table.
  d->done(1);
  EXPECT_EQ(ItemCount(), 1);
  EXPECT_EQ(ItemPrice(a), Currency(900));
  ASSERT_TRUE(items.Locate(QStringLiteral("TERMEK_ID"), Variant(a)));
  // The stored 900 still equals 1000 less 10%, and agreement is shown as null, not as 0.
  EXPECT_TRUE(items.FieldByName(QStringLiteral("DIFF")).Value().IsNull());
  // A product price the stored item price no longer follows shows the difference.
  Run(QStringLiteral("update TERMEKEK set FOGYAR = 1200 where TERMEK_ID = :P0"), {Variant(a)});
  // The product was changed directly in its table, so the items must be read again before the
  // difference can appear.
  items.Refresh();
  ASSERT_TRUE(items.Locate(QStringLiteral("TERMEK_ID"), Variant(a)));
  const Variant diff = items.FieldByName(QStringLiteral("DIFF")).Value();
  ASSERT_FALSE(diff.IsNull());
  // The difference is the stored price less the computed one: 1200 less 10% is 1080, and 900 -
  // 1080 = -180.
  EXPECT_EQ(diff.AsCurrency(), Currency(-180));
}

} // namespace
