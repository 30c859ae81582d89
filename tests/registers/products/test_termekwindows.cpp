// The product list and dialog offscreen: products and groups dragged onto the group tree
// are saved where they were dropped (and refused where they may not go), Ctrl+N turns a
// gross price into the net one, the registers are reachable with their rights, and
// pictures of the windows for looking at them (ORVENA_TEST_SCREENS).
#include "registers/gridrows.h"
#include "registers/money/afakulcsok.h"
#include "registers/productstestdb.h"

#include "common/common_selector.h"
#include "common/commonwindowtest.h"
#include "support/modaldialogs.h"
#include "registers/products/dm_meegyseg.h"
#include "registers/products/dm_raktar.h"
#include "registers/products/dm_termek.h"
#include "registers/products/dm_egyediar.h"
#include "registers/products/frm_akcio.h"
#include "registers/products/frm_egyediarpartner.h"
#include "registers/products/frm_makcio.h"
#include "registers/products/frm_meegysegek.h"
#include "registers/products/frm_partnerakcio.h"
#include "registers/products/frm_raktarak.h"
#include "registers/products/frm_termekek.h"
#include "registers/products/frm_termekmod.h"
#include "registers/registerdbcontrols.h"
#include "registers/registerpickers.h"
#include "registers/products/dm_besorolasirend.h"
#include "registers/products/frm_besorolasirendek.h"
#include "registers/registersmodules.h"
#include "registers/products/termekcsoporttree.h"

#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefmemtable.h"
#include "zef/ui/zefbarcodereader.h"
#include "zef/ui/zefcurrencyedit.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"
#include "zef/ui/zeflookupcombobox.h"
#include "zef/ui/zefui_frm_base_create.h"
#include "zef/ui/zefuidatasegment.h"
#include "zef/ui/zefuimodules.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using zef::Currency;
using zef::Variant;

namespace {

// Renders the widget to a PNG in the directory named by ORVENA_TEST_SCREENS and returns at once
// when that is unset or empty, so tests call it unconditionally. With the variable set it resizes
// and shows the window, so it belongs after the checks that depend on size or visibility.
void Picture(QWidget &AWidget, const char *AName, QSize ASize = QSize(1100, 600))
{
  const QString dir = qEnvironmentVariable("ORVENA_TEST_SCREENS");
  if (dir.isEmpty())
    return;
  QDir().mkpath(dir);
  AWidget.resize(ASize);
  AWidget.show();
  // Pending layout and paint events are handled first, so the grab has the new size and content
  // rather than a half-built window.
  QApplication::processEvents();
  AWidget.grab().save(dir + u'/' + QString::fromLatin1(AName) + QStringLiteral(".png"));
}

// Shared setup for the window tests: the database comes from the base class, and this class adds
// the registered modules and a way to simulate drops. Each test gets a fresh object, but static
// members of the windows and data modules outlive it and have to be reset by hand.
class TermekWindowTest : public registerstest::ProductsDbTest
{
protected:
  // As a member it is constructed before SetUp runs and destroyed after TearDown, so it is in
  // place for as long as the test body has windows open.
  orvena::test::TestWindowConfig WindowConfig;
  void SetUp() override
  {
    ProductsDbTest::SetUp();
    TRegistersModules::RegisterModules();
    // The value is static, so a group id left by an earlier test in the same process would carry
    // over into this one, where the id may not exist.
    Tdm_TERMEK::LastTermekcsoportID = 0;
  }
  // The forms below are created without being handed a connection, so a test that opens them makes
  // sense only while the main controller is the fixture's own. The tests skip themselves
  // otherwise, because rows added through one connection would be looked for through another.
  bool MainIsOurs() const { return zef::TZefDBControllers::Instance().MainController() == Controller.get(); }

  // Drags AData over the tree onto the node AID and drops it there; true when accepted.
  static bool Drop(TTermekCsoportTree &ATree, QMimeData &AData, int AID)
  {
    // A group without a node in the tree also gives false, the same answer as a refused drop.
    QTreeWidgetItem *item = ATree.ItemOf(AID);
    if (!item)
      return false;
    // Scrolling comes first because it opens collapsed parents and brings the node into view; the
    // rectangle of an item that is not visible would be empty. The rectangle is in viewport
    // coordinates, which is why the events go to the viewport and not to the tree itself.
    ATree.scrollToItem(item);
    const QPoint pos = ATree.visualItemRect(item).center();
    // The sequence enter, move, drop follows a real drag, so the tree's handlers see their events
    // in the usual order. AData is only pointed to and stays the caller's, so it has to live until
    // all three events are done.
    QDragEnterEvent enter(pos, Qt::MoveAction, &AData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ATree.viewport(), &enter);
    QDragMoveEvent move(pos, Qt::MoveAction, &AData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ATree.viewport(), &move);
    // A refused move ends the drag without a drop event, as it would for a user. A true result
    // therefore needs both the move and the drop accepted.
    if (!move.isAccepted())
      return false;
    QDropEvent drop(QPointF(pos), Qt::MoveAction, &AData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ATree.viewport(), &drop);
    return drop.isAccepted();
  }
};

TEST_F(TermekWindowTest, ProductsAndGroupsDroppedOnTheTreeAreSavedThere)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  // The starting tree is Root with a and b below it and a1 below a. Both products start in a1,
  // which leaves b empty.
  const int a = AddGroup("Irodaszer", Root), b = AddGroup("Bútor", Root), a1 = AddGroup("Tollak", a);
  const int p = AddProduct("100", "Golyóstoll", a1), q = AddProduct("101", "Ceruza", a1);
  std::unique_ptr<Tfrm_TERMEKEK> w = zef::ZefuiCreateForm<Tfrm_TERMEKEK>();
  // The window needs a size and has to be shown before Drop can find positions on the tree.
  w->resize(1000, 600);
  w->show();
  TTermekCsoportTree &tree = *w->tl_TERMCSOP;
  ASSERT_NE(tree.ItemOf(a1), nullptr);
  EXPECT_EQ(tree.ItemOf(a1)->parent(), tree.ItemOf(a)); // the tree follows PARENT_ID
  // Changing the current node is what loads the list: the title takes the group's name and the
  // data set holds the two products of a1.
  tree.setCurrentItem(tree.ItemOf(a1));
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Termékek (Tollak)"));
  ASSERT_EQ(w->seg_MAIN->DataSet()->RecordCount(), 2);

  // Two products onto another group: both saved there, the tree focuses the target.
  std::unique_ptr<QMimeData> both(TTermekCsoportTree::ProductDrag(a1, {p, q}));
  // The payload names the source group a1 and both product ids, so one drop has to move two rows.
  EXPECT_TRUE(Drop(tree, *both, b));
  EXPECT_EQ(GroupOf(p), b);
  EXPECT_EQ(GroupOf(q), b);
  EXPECT_EQ(tree.FocusedID(), b);
  // Group b was empty before, so a count of 2 shows that the list now displays the target group
  // with both moved products.
  EXPECT_EQ(w->seg_MAIN->DataSet()->RecordCount(), 2);
  // Not onto the root, nor onto the group they are in.
  std::unique_ptr<QMimeData> one(TTermekCsoportTree::ProductDrag(b, {p}));
  EXPECT_FALSE(Drop(tree, *one, Root));
  // The drag says its product comes from b, so b as the target would change nothing and is
  // refused.
  EXPECT_FALSE(Drop(tree, *one, b));
  EXPECT_EQ(GroupOf(p), b);

  // A group onto another: its new parent is saved; never below itself or into the
  // unclassified group.
  auto groupDrag = [](int AGroup) {
    auto *d = new QMimeData;
    // The payload is the group id as decimal text, so id 12 travels as the two characters "12".
    // The format has to match what the tree reads under GroupMime.
    d->setData(QString::fromLatin1(TTermekCsoportTree::GroupMime), QByteArray::number(AGroup));
    return std::unique_ptr<QMimeData>(d);
  };
  // a1 is a child of a, so accepting this would make a its own descendant and cut both off from
  // the root. The temporary drag data lives until the end of the full expression, which covers all
  // three events sent by Drop.
  EXPECT_FALSE(Drop(tree, *groupDrag(a), a1));
  EXPECT_FALSE(Drop(tree, *groupDrag(a), Unclassified));
  EXPECT_FALSE(Drop(tree, *groupDrag(Unclassified), a));
  EXPECT_TRUE(Drop(tree, *groupDrag(a1), b));
  // The saved row is checked apart from the tree node below, because a node could move on screen
  // without its PARENT_ID being written.
  EXPECT_EQ(Scalar(QStringLiteral("select PARENT_ID from TERMEKCSOPORTOK where TERMEKCSOPORT_ID = :P0"), {Variant(a1)})
                .AsInteger(),
            b);
  EXPECT_EQ(tree.ItemOf(a1)->parent(), tree.ItemOf(b));
  Picture(*w, "termekek");
}

TEST_F(TermekWindowTest, GroupActionsFollowTheFocusedGroup)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  const int a = AddGroup("Élelmiszer", Root);
  std::unique_ptr<Tfrm_TERMEKEK> w = zef::ZefuiCreateForm<Tfrm_TERMEKEK>();
  TTermekCsoportTree &tree = *w->tl_TERMCSOP;
  // One row of the table: the focused group and the enabled state expected of each of the four
  // group actions.
  struct Case
  {
    int Group;
    bool Simple, Child, Edit, Delete;
  };
  // The root takes only child groups and cannot be edited or deleted. The unclassified group
  // allows a new simple group but no child and no change to itself. An ordinary group allows all
  // four.
  for (const Case &c : {Case{Root, false, true, false, false}, Case{Unclassified, true, false, false, false},
                        Case{a, true, true, true, true}}) {
    SCOPED_TRACE(c.Group);
    tree.setCurrentItem(tree.ItemOf(c.Group));
    // The enabled states are recomputed explicitly, so the checks do not depend on when the window
    // would refresh them by itself.
    w->seg_MAIN->ValidateActions();
    EXPECT_EQ(w->a_TCS_INSERT_SIMPLE->isEnabled(), c.Simple);
    EXPECT_EQ(w->a_TCS_INSERT_CHILD->isEnabled(), c.Child);
    EXPECT_EQ(w->a_TCS_EDIT->isEnabled(), c.Edit);
    EXPECT_EQ(w->a_TCS_DELETE->isEnabled(), c.Delete);
  }
  // A child group named by the dialog is saved below the focused one.
  Tfrm_TERMEKEK::AskGroupName = [](QString &AName) {
    // The replacement answers in place of the name dialog: it writes the name through the
    // reference, and true stands for a confirmed entry. Without it the action would wait for input
    // nobody gives.
    AName = QStringLiteral("Tejtermékek");
    return true;
  };
  tree.setCurrentItem(tree.ItemOf(a));
  w->a_TCS_INSERT_CHILD->trigger();
  // The hook is static, so it is cleared straight after use and later tests do not get this canned
  // name.
  Tfrm_TERMEKEK::AskGroupName = nullptr;
  EXPECT_EQ(Value("select PARENT_ID from TERMEKCSOPORTOK where MEGNEVEZES = 'Tejtermékek'").AsInteger(), a);
  // The key was assigned during the save, so it is read back by name in order to find the new
  // node.
  const int child = Value("select TERMEKCSOPORT_ID from TERMEKCSOPORTOK where MEGNEVEZES = 'Tejtermékek'").AsInteger();
  ASSERT_NE(tree.ItemOf(child), nullptr);
  EXPECT_EQ(tree.ItemOf(child)->parent(), tree.ItemOf(a));
}

TEST_F(TermekWindowTest, BarcodeSelectsItsProductOrNothing)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  // Two products are added and only the first gets the barcode, so landing on the right row is not
  // a matter of there being just one.
  const int id = AddProduct("V-1", "Vonalkódos", Unclassified);
  AddProduct("V-2", "Másik", Unclassified);
  Run(QStringLiteral("update TERMEKEK set VONALKOD = '5990000000017' where TERMEK_ID = :P0"), {Variant(id)});
  std::unique_ptr<Tfrm_TERMEKEK> w = zef::ZefuiCreateForm<Tfrm_TERMEKEK>();
  // The products sit in the unclassified group while the root is focused, so the lookup is tried
  // from a node other than the products' own.
  w->tl_TERMCSOP->setCurrentItem(w->tl_TERMCSOP->ItemOf(Root));
  zef::TzefDataSet &ds = *w->seg_MAIN->DataSet();
  w->SelectTermekByBarcode(QStringLiteral("5990000000017"));
  EXPECT_EQ(ds.FieldByName(QStringLiteral("TERMEK_ID")).Value().AsInteger(), id);
  w->SelectTermekByBarcode(QStringLiteral("0000000000000"));
  // An unknown code has to drop the previous selection. If the old row stayed selected, a failed
  // scan would look like a hit on the product scanned before.
  EXPECT_EQ(w->gr_DBCLIENT->SelectedCount(), 0);
  // The list's own reader listens only while it is a picker; in the main window the main
  // window's reader hands it the code.
  w->show();
  EXPECT_FALSE(w->bc_VONALKOD->Active());
  // The call goes through the interface, the way a caller that knows the window only as a barcode
  // module would make it.
  static_cast<zef::IzefuiBarCodeModule &>(*w).BarCodeReceived(QStringLiteral("5990000000017"));
  EXPECT_EQ(ds.FieldByName(QStringLiteral("TERMEK_ID")).Value().AsInteger(), id);
  // The selection was empty after the unknown code, so the one selected row comes from this call.
  EXPECT_EQ(w->gr_DBCLIENT->SelectedCount(), 1);
}

TEST_F(TermekWindowTest, AScannedBarcodeReturnsItsProductFromThePicker)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  // This product has no barcode and is not the one scanned, so a picker that simply returned its
  // first row could be told apart by the key.
  AddProduct("V-1", "Első", Unclassified);
  const int id = AddProduct("V-2", "Vonalkódos", Unclassified);
  Run(QStringLiteral("update TERMEKEK set VONALKOD = '5990000000024' where TERMEK_ID = :P0"), {Variant(id)});
  int key = 0;
  bool modified = false, stillOpen = false, readerOn = false;
  // The callback is registered before SelectForm because that call does not return until the
  // dialog closes. What it sees is stored in the captured flags and checked afterwards, outside
  // the modal loop.
  orvena::test::onModal([&](QDialog *ADialog) {
    auto *w = qobject_cast<Tfrm_TERMEKEK *>(ADialog);
    ASSERT_NE(w, nullptr);
    readerOn = w->bc_VONALKOD->Active();
    w->tl_TERMCSOP->setCurrentItem(w->tl_TERMCSOP->ItemOf(Root));
    // The reader takes its input from keystrokes, so the code is typed into the grid's view,
    // framed by an exclamation mark on both sides.
    QWidget *focus = w->gr_DBCLIENT->View();
    // An unknown code selects nothing and the picker stays open.
    QTest::keyClicks(focus, QStringLiteral("!1234567890123!"));
    // Recorded between the two scans, because the second one is expected to close the picker and
    // there would be nothing left to look at.
    stillOpen = w->isVisible() && w->gr_DBCLIENT->SelectedCount() == 0;
    QTest::keyClicks(focus, QStringLiteral("!5990000000024!"));
    // If the second code was not recognised, the picker would still be open and SelectForm would
    // never return. This turns such a failure into a failed check instead of a hang.
    orvena::test::closeIfStillOpen(ADialog);
  });
  // A true result means something was chosen, and key then holds the product's id. No row was
  // clicked and no button pressed, so the scan alone made the choice.
  ASSERT_TRUE(TCommon_Selector::SelectForm<int>(TKnowSelectorForm::ksfTermekek, false, key, modified));
  EXPECT_TRUE(readerOn);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(key, id);
}

TEST_F(TermekWindowTest, TheProductDialogTakesAScannedBarcode)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  const int id = AddProduct("V-3", "Olvasott", Unclassified);
  auto dm = std::make_unique<Tdm_TERMEK>(Controller.get(), nullptr);
  // The order matters: the groups are opened, the group is selected so that its products are
  // loaded, and only then can Locate find the product in them.
  dm->OpenGroups();
  ASSERT_TRUE(dm->SelectGroup(Variant(Unclassified)));
  ASSERT_TRUE(dm->uds_Termek()->Locate(QStringLiteral("TERMEK_ID"), Variant(id)));
  // The next dialog created picks up this data module, so the pointer is set right before each
  // CreateDialog. The module stays owned by the test and has to outlive the dialog.
  zef::ZefuiNextDataModule = dm.get();
  auto d = Tfrm_EBASEDBPAGECONTROLDIALOG::CreateDialog<Tfrm_TERMEKMOD>(nullptr, zef::TzefuiDialogMode::dmEdit);
  d->show();
  EXPECT_TRUE(d->bc_VONALKOD->Active());
  // The keys go to the name editor on purpose: a scan arrives wherever the focus happens to be,
  // and it has to end up in the barcode field.
  QTest::keyClicks(d->ed_MEGNEVEZES, QStringLiteral("!5990000000031!"));
  EXPECT_EQ(dm->uds_Termek()->FieldByName(QStringLiteral("VONALKOD")).Value().AsString().trimmed(),
            QStringLiteral("5990000000031"));
  // The name is unchanged, so the reader held back the scanned characters, including the framing
  // marks, from the editor that had the focus.
  EXPECT_EQ(d->ed_MEGNEVEZES->text(), QStringLiteral("Olvasott"));
  // The scan left the record changed. Cancelling drops that before the dialog goes, so the second
  // dialog starts from the stored row.
  dm->uds_Termek()->Cancel();
  d.reset();
  // In view mode the dialog does not listen.
  zef::ZefuiNextDataModule = dm.get();
  auto v = Tfrm_EBASEDBPAGECONTROLDIALOG::CreateDialog<Tfrm_TERMEKMOD>(nullptr, zef::TzefuiDialogMode::dmView);
  EXPECT_FALSE(v->bc_VONALKOD->Active());
}

TEST_F(TermekWindowTest, CtrlNTurnsTheGrossPriceIntoTheNetOne)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  const int id = AddProduct("N-1", "Nettósítandó", Unclassified, "0");
  auto dm = std::make_unique<Tdm_TERMEK>(Controller.get(), nullptr);
  dm->OpenGroups();
  ASSERT_TRUE(dm->SelectGroup(Variant(Unclassified)));
  ASSERT_TRUE(dm->uds_Termek()->Locate(QStringLiteral("TERMEK_ID"), Variant(id)));
  // The record is put into edit state before the dialog exists, since the steps below set fields
  // directly on the data set.
  dm->uds_Termek()->Edit();
  zef::ZefuiNextDataModule = dm.get();
  auto d = Tfrm_EBASEDBPAGECONTROLDIALOG::CreateDialog<Tfrm_TERMEKMOD>(nullptr, zef::TzefuiDialogMode::dmEdit);
  d->DBProperties()->DatabaseController = Controller.get();
  d->show();
  zef::TzefField &fogyar = dm->uds_Termek()->FieldByName(QStringLiteral("FOGYAR"));
  // One conversion: the editor that receives Ctrl+N, the gross text typed, the field where the net
  // price has to appear, the VAT rate and the expected amount. Editor and Field differ when the
  // key acts on another price.
  struct Case
  {
    QWidget *Editor;
    const char *Typed;
    const char *Field;
    int Afa;
    const char *Expected;
  };
  // At 27 percent 1270 / 1.27 = 1000, and at 5 percent 1050 / 1.05 = 1000. The second text also
  // has a thousands space and a decimal comma, so the typed form has to be parsed too. The third
  // presses the key in another editor with the consumer price empty, which gives 0.
  const std::vector<Case> cases = {{d->ed_FOGYAR, "1270", "FOGYAR", AfaKulcs::Afa27, "1000"},
                                   {d->ed_BESZAR, "1 050,00", "BESZAR", AfaKulcs::Afa5, "1000"},
                                   {d->ed_ELSZAR, "", "FOGYAR", AfaKulcs::Afa27, "0"}}; // converts the consumer price
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Field);
    // The rate goes in before the key is pressed, because the conversion divides by the rate the
    // record holds at that moment.
    dm->uds_Termek()->FieldByName(QStringLiteral("AFAKULCS_ID")).SetValue(Variant(c.Afa));
    // In this case the key is pressed in ed_ELSZAR but the consumer price is converted, so it is
    // ed_FOGYAR that has to be emptied.
    if (c.Editor == d->ed_ELSZAR)
      d->ed_FOGYAR->setText(QString());
    else
      qobject_cast<QLineEdit *>(c.Editor)->setText(QString::fromLatin1(c.Typed));
    QTest::keyClick(c.Editor, Qt::Key_N, Qt::ControlModifier);
    // The result is read from the record and not from the editor's text, so the conversion must
    // have been written to the field. Expected has to be parsable, as the optional is dereferenced
    // unchecked.
    EXPECT_EQ(dm->uds_Termek()->FieldByName(QString::fromLatin1(c.Field)).Value().AsCurrency(),
              *Currency::Parse(QString::fromLatin1(c.Expected)));
  }
  // An empty rate gives 0.
  d->ed_FOGYAR->setText(QStringLiteral("1270"));
  // The rate is cleared to null, which is different from a rate of zero percent: with no rate
  // there is no net price to work out, and the 1270 typed above does not survive.
  dm->uds_Termek()->FieldByName(QStringLiteral("AFAKULCS_ID")).Clear();
  QTest::keyClick(d->ed_FOGYAR, Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(fogyar.Value().AsCurrency(), Currency());

  // Goods cannot be an intermediated service.
  dm->uds_Termek()->FieldByName(QStringLiteral("SZOLGALTATAS")).SetValue(Variant(int16_t(1)));
  dm->uds_Termek()->FieldByName(QStringLiteral("KOZV_SZOLGALTATAS")).SetValue(Variant(int16_t(1)));
  EXPECT_TRUE(d->cb_KOZV_SZOLGALTATAS->isEnabled());
  // Turning the service back into goods has to do two things: reset the dependent flag that was
  // set to 1 above, and disable its check box so it cannot be set again.
  dm->uds_Termek()->FieldByName(QStringLiteral("SZOLGALTATAS")).SetValue(Variant(int16_t(0)));
  EXPECT_EQ(dm->uds_Termek()->FieldByName(QStringLiteral("KOZV_SZOLGALTATAS")).Value().AsInteger(), 0);
  EXPECT_FALSE(d->cb_KOZV_SZOLGALTATAS->isEnabled());
  // A margin-scheme kind locks the VAT rate.
  dm->uds_Termek()->FieldByName(QStringLiteral("KULONBOZETI_ADOZAS")).SetValue(Variant(int16_t(1)));
  EXPECT_FALSE(d->lcb_AFAKULCS_ID->isEnabled());
  // Null counts as no margin scheme, so clearing the field frees the rate again.
  dm->uds_Termek()->FieldByName(QStringLiteral("KULONBOZETI_ADOZAS")).Clear();
  EXPECT_TRUE(d->lcb_AFAKULCS_ID->isEnabled());

  // The stock page holds the stock data open while it is shown.
  d->pc_DBDIALOG->setCurrentWidget(d->ts_KESZLET);
  EXPECT_TRUE(d->KeszletActive());
  // The data module counts who is using the stock data. Showing the page raises the count to 1 and
  // leaving it brings it back to 0, so each activation needs its matching release.
  EXPECT_EQ(dm->KeszletUsers(), 1);
  Picture(*d, "termekmod_keszlet", QSize(1060, 600));
  d->pc_DBDIALOG->setCurrentWidget(d->ts_SZALLITMANY);
  EXPECT_EQ(dm->KeszletUsers(), 0);
  Picture(*d, "termekmod_szallitmany", QSize(1060, 600));
  d->pc_DBDIALOG->setCurrentWidget(d->ts_KONYVELES);
  Picture(*d, "termekmod_konyveles", QSize(1060, 600));
  d->pc_DBDIALOG->setCurrentIndex(0);
  Picture(*d, "termekmod", QSize(1060, 600));
  // The unsaved changes are dropped first and the dialog is released next, while the data module
  // it works on is still alive.
  dm->uds_Termek()->Cancel();
  d.reset();
}

// F2 in each picker editor opens its register's picker on its own field (the classification
// by its code, the ledger accounts, the collection codes by their kind), Del clears the
// classification and the accounts, and nothing of it writes in view mode.
TEST_F(TermekWindowTest, TheProductDialogsPickersWriteTheirOwnFields)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  const int id = AddProduct("P-1", "Választós", Unclassified);
  // All three fields start filled, so a field found empty later was emptied by the Del key and was
  // not empty from the start.
  Run(QStringLiteral("update TERMEKEK set BESOROLASIREND = '73181595', FKVSZ = '911', FKVSZ_KOLTSEG = '811' where "
                     "TERMEK_ID = :P0"),
      {Variant(id)});
  // What a picker call was asked for: the register, the name of the field to write and the kind
  // passed along.
  struct TCall
  {
    TKnowSelectorForm Form;
    QString Field;
    int Tipus;
  };
  QList<TCall> calls;
  const TRegisterFieldPicker old = RegisterFieldPicker();
  // The hook is global to the process, so the old one is put back on every way out, including a
  // failed ASSERT. The guard is declared after calls and is destroyed first, so the hook never
  // refers to a list that is gone.
  const auto restore = qScopeGuard([&] { RegisterFieldPicker() = old; });
  RegisterFieldPicker() = [&](QWidget *, TKnowSelectorForm AForm, zef::TzefField &AField, int ATipus) {
    calls << TCall{AForm, AField.FieldName(), ATipus};
    return false;
  };
  auto dm = std::make_unique<Tdm_TERMEK>(Controller.get(), nullptr);
  dm->OpenGroups();
  ASSERT_TRUE(dm->SelectGroup(Variant(Unclassified)));
  // Both modes run on the same data module, edit first. The Cancel at the end of each round is
  // what lets the view round find the stored values again.
  for (const auto mode : {zef::TzefuiDialogMode::dmEdit, zef::TzefuiDialogMode::dmView}) {
    const bool edit = mode == zef::TzefuiDialogMode::dmEdit;
    SCOPED_TRACE(edit ? "edit" : "view");
    ASSERT_TRUE(dm->uds_Termek()->Locate(QStringLiteral("TERMEK_ID"), Variant(id)));
    calls.clear();
    zef::ZefuiNextDataModule = dm.get();
    auto d = Tfrm_EBASEDBPAGECONTROLDIALOG::CreateDialog<Tfrm_TERMEKMOD>(nullptr, mode);
    d->show();
    // The editors are visited in the same order as the expected list, since the calls are compared
    // by position.
    for (QWidget *editor : std::initializer_list<QWidget *>{d->lcb_BESOROLASIREND, d->ed_FKVSZ, d->ed_FKVSZ_KOLTSEG,
                                                            d->lcb_MUNKASZAM, d->lcb_KOLTSEGHELY, d->lcb_KOLTSEGVISELO})
      QTest::keyClick(editor, Qt::Key_F2);
    // The three collection code editors open the same register and differ only in the kind, 1, 2
    // and 3. The other registers are asked with kind 0.
    const std::vector<TCall> expected = {{TKnowSelectorForm::ksfBesorolasirend, QStringLiteral("BESOROLASIREND"), 0},
                                         {TKnowSelectorForm::ksfFokonyviszam, QStringLiteral("FKVSZ"), 0},
                                         {TKnowSelectorForm::ksfFokonyviszam, QStringLiteral("FKVSZ_KOLTSEG"), 0},
                                         {TKnowSelectorForm::ksfGyujtokod, QStringLiteral("GYKOD_MUNKASZAM_ID"), 1},
                                         {TKnowSelectorForm::ksfGyujtokod, QStringLiteral("GYKOD_KOLTSEGHELY_ID"), 2},
                                         {TKnowSelectorForm::ksfGyujtokod, QStringLiteral("GYKOD_KOLTSEGVISELO_ID"), 3}};
    // In view mode no call at all is expected, so the loop below does not run. The size is
    // asserted because that loop indexes expected by the position in calls.
    ASSERT_EQ(calls.size(), edit ? int(expected.size()) : 0);
    for (int i = 0; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i].Form, expected[size_t(i)].Form) << i;
      EXPECT_EQ(calls[i].Field, expected[size_t(i)].Field) << i;
      EXPECT_EQ(calls[i].Tipus, expected[size_t(i)].Tipus) << i;
    }
    EXPECT_EQ(d->btn_BESOROLASIREND_TORLES->toolTip(), QStringLiteral("Törlés"));
    EXPECT_EQ(d->btn_BESOROLASIREND->toolTip(), QStringLiteral("Választás a törzsből"));
    EXPECT_EQ(d->btn_KOLTSEGHELY->toolTip(), QStringLiteral("Költséghely választás a törzsből"));
    QTest::keyClick(d->lcb_BESOROLASIREND, Qt::Key_Delete);
    QTest::keyClick(d->ed_FKVSZ, Qt::Key_Delete);
    zef::TzefDataSet &ds = *dm->uds_Termek();
    // Del empties the field in edit mode and leaves it alone in view mode, so being null has to
    // equal the edit flag in both rounds.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("BESOROLASIREND")).IsNull(), edit);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("FKVSZ")).IsNull(), edit);
    // No Del was sent to this editor, so its account stays in both modes. Clearing one account
    // must not take the other with it.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("FKVSZ_KOLTSEG")).AsString(), QStringLiteral("811"));
    // In view mode the record may never have entered edit state, so there is something to cancel
    // only when it has.
    if (ds.IsEditing())
      ds.Cancel();
    d.reset();
  }
}

// The one classification picker both dialogs use: a product gets the code itself, an
// invoice line the row's key; a preset day offers only the codes valid then, and the call
// takes the preset.
TEST_F(TermekWindowTest, TheClassificationPickerWritesTheCodeOrTheRowOfTheDay)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  // Adds a classification row and returns its key. A null AEnd stores no end of validity, while a
  // date has to be in ISO form such as 2020-12-31.
  auto add = [&](const char *ACode, const char *AEnd) {
    // The key is drawn from the generator before the insert, so the test knows it without reading
    // the row back. RDB$DATABASE serves as Firebird's one-row table.
    const int id = Value("select gen_id(GEN_BESOROLASIREND_ID, 1) from RDB$DATABASE").AsInteger();
    Run(QStringLiteral("insert into BESOROLASIRENDEK (BESOROLASIREND_ID, TIPUS, AZONOSITO, MEGNEVEZES_HU, VEGE) "
                       "values (:P0, 0, :P1, 'Próba', :P2)"),
        {Variant(id), Variant(QString::fromLatin1(ACode)),
         AEnd ? Variant(zef::TDateTime::FromQDate(QDate::fromString(QString::fromLatin1(AEnd), Qt::ISODate)))
              : Variant::Null()});
    return id;
  };
  const int valid = add("84713000", nullptr), expired = add("84713099", "2020-12-31");
  const int id = AddProduct("P-2", "Besorolandó", Unclassified);
  auto dm = std::make_unique<Tdm_TERMEK>(Controller.get(), nullptr);
  dm->OpenGroups();
  ASSERT_TRUE(dm->SelectGroup(Variant(Unclassified)));
  ASSERT_TRUE(dm->uds_Termek()->Locate(QStringLiteral("TERMEK_ID"), Variant(id)));
  // Picks the row of AID in the picker; tells whether the expired code was listed.
  auto pickRow = [&](int AID, bool &AExpiredListed) {
    // The callback runs only when the picker opens, after pickRow has returned. AID is therefore
    // captured by value, while AExpiredListed refers to the caller's variable, which is still
    // there.
    orvena::test::onModal([&, AID](QDialog *ADialog) {
      auto *w = qobject_cast<Tfrm_BESOROLASIRENDEK *>(ADialog);
      ASSERT_NE(w, nullptr);
      zef::TzefDataSet *list = w->gr_DBCLIENT->DataSet();
      const int key = list->FieldByName(QStringLiteral("BESOROLASIREND_ID")).Index();
      AExpiredListed = false;
      int row = -1;
      for (int i = 0; i < list->RecordCount(); ++i) {
        // The whole list is walked without stopping at the match, because the same pass also has
        // to find out whether the expired code is on offer.
        const int k = list->ViewValue(i, key).AsInteger();
        AExpiredListed = AExpiredListed || k == expired;
        if (k == AID)
          row = i;
      }
      // A row of -1 means the wanted key is not listed, and focusing it would make no sense.
      ASSERT_GE(row, 0);
      w->gr_DBCLIENT->FocusDataIndex(row);
      // The select action confirms the focused row, so the focus has to be set before it.
      w->a_DB_SELECT->trigger();
    });
  };
  bool expiredListed = false;
  // The product keeps the code; without a day even an expired one is offered.
  pickRow(expired, expiredListed);
  // The second argument decides what is written: true stores the code as text, false further down
  // stores the row's key.
  ASSERT_TRUE(Tdm_BESOROLASIREND::SelectFrom_BESOROLASIREND(dm->uds_Termek()->FieldByName(QStringLiteral("BESOROLASIREND")), true));
  EXPECT_TRUE(expiredListed);
  EXPECT_EQ(dm->uds_Termek()->FieldByName(QStringLiteral("BESOROLASIREND")).AsString().trimmed(), QStringLiteral("84713099"));
  dm->uds_Termek()->Cancel();
  // A line keeps the row's key, and the day of its invoice leaves out what ended before.
  zef::TzefMemTable line;
  // An in-memory table with nothing but the key column plays the invoice line. The column is
  // defined before Open, and Append gives the record that the picker writes into.
  line.AddField(QStringLiteral("BESOROLASIREND_ID"), zef::TzefFieldType::ftInteger);
  line.Open();
  line.Append();
  // The day is static and set just before the call that uses it. On 1 March 2026 the code that
  // ended on 31 December 2020 is left out, while the one without an end stays.
  Tdm_BESOROLASIREND::ErvenyessegNapja = zef::TDateTime::FromQDate(QDate(2026, 3, 1));
  pickRow(valid, expiredListed);
  ASSERT_TRUE(Tdm_BESOROLASIREND::SelectFrom_BESOROLASIREND(line.FieldByName(QStringLiteral("BESOROLASIREND_ID")), false));
  EXPECT_FALSE(expiredListed);
  EXPECT_EQ(line.FieldByName(QStringLiteral("BESOROLASIREND_ID")).AsInteger(), valid);
  // Zero means no day is set. Were the day to stay, the next picker opened for a product would
  // silently hide expired codes.
  EXPECT_EQ(Tdm_BESOROLASIREND::ErvenyessegNapja.Value(), 0.0); // taken by the call
}

TEST_F(TermekWindowTest, AutomaticArticleNumberIsNotTypedByHand)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  // The setting lives in a shared instance and is switched on before the dialog is created, so the
  // dialog finds it when it sets up the article number editor.
  TFirmConfig::Instance().AutoItemNumber = true;
  auto dm = std::make_unique<Tdm_TERMEK>(Controller.get(), nullptr);
  dm->OpenGroups();
  // A new record is needed here: the placeholder tells the user that the number is created on
  // saving, which concerns a product that has none yet.
  dm->uds_Termek()->Append();
  zef::ZefuiNextDataModule = dm.get();
  auto d = Tfrm_EBASEDBPAGECONTROLDIALOG::CreateDialog<Tfrm_TERMEKMOD>(nullptr, zef::TzefuiDialogMode::dmEdit);
  d->show();
  EXPECT_TRUE(d->ed_CIKKSZAM->isReadOnly());
  EXPECT_EQ(d->ed_CIKKSZAM->placeholderText(), QStringLiteral("Rögzítéskor létrehozva!"));
  dm->uds_Termek()->Cancel();
}

TEST_F(TermekWindowTest, RegistersAreReachableWithTheirRights)
{
  // The registered module name, the menu action that opens it and the right it asks for.
  struct Case
  {
    const char *Module, *Action;
    int Right;
  };
  // The list windows each have an action and a right of their own. The editing dialogs have an
  // empty action name and share the code -7000.
  for (const Case &c : {Case{"Tfrm_TERMEKEK", "a_ADM_TERMEK", 530}, Case{"Tfrm_MEEGYSEGEK", "a_ADM_MEEGYSEG", 503},
                        Case{"Tfrm_BESOROLASIRENDEK", "a_ADM_BESREND", 505}, Case{"Tfrm_RAKTARAK", "a_ADM_RAKTAR", 507},
                        Case{"Tfrm_PARITASOK", "a_ADM_PARITASOK", 506}, Case{"Tfrm_KEDVEZMENYEK", "a_ADM_KEDVEZMENYEK", 509},
                        Case{"Tfrm_AKCIO", "a_ERT_AKCIOK", 101}, Case{"Tfrm_MAKCIO", "a_ERT_MAKCIO", 102},
                        Case{"Tfrm_TERMEKMOD", "", -7000}, Case{"Tfrm_EGYEDIARMOD", "", -7000}, Case{"Tfrm_MEEGYSEGMOD", "", -7000},
                        Case{"Tfrm_RAKTARMOD", "", -7000}, Case{"Tfrm_KEDVEZMENYMOD", "", -7000}}) {
    auto *info = dynamic_cast<zef::TzefuiModuleInfo *>(zef::zefuiModules().GetItemByName(QString::fromLatin1(c.Module)));
    // The cast gives null both for a name that is not registered and for an entry of another type.
    // The assert stops the test before the pointer is used.
    ASSERT_NE(info, nullptr) << c.Module;
    EXPECT_EQ(info->ActionName, QString::fromLatin1(c.Action)) << c.Module;
    EXPECT_EQ(info->RightCode, c.Right) << c.Module;
  }
  // The list also holds 508 and 531, which no module above carries, so a right used in some other
  // way still needs its described row.
  for (int code : {530, 531, 508, 509, 503, 505, 506, 507, 101, 102}) {
    // The comparison with an empty string leaves out null descriptions as well as empty ones, as a
    // comparison with null is not true in SQL. A count of 1 means the right exists and has a text.
    const QString sql = QStringLiteral("select count(*) from RIGHTS where RIGHT_ID = %1 and DESCRIPTION > ''").arg(code);
    EXPECT_EQ(Value(sql.toUtf8().constData()).AsInteger(), 1) << code;
  }
}

TEST_F(TermekWindowTest, UnitAndWarehouseListsOpen)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  std::unique_ptr<Tfrm_MEEGYSEGEK> units = zef::ZefuiCreateForm<Tfrm_MEEGYSEGEK>();
  // The pointer is tested before Active is called, so a window without a data set fails the check
  // instead of crashing.
  ASSERT_TRUE(units->seg_MAIN->DataSet() && units->seg_MAIN->DataSet()->Active());
  // The expected number is counted in the table itself, so the test does not depend on how many
  // units the database starts with.
  EXPECT_EQ(units->seg_MAIN->DataSet()->RecordCount(), Value("select count(*) from MEEGYSEGEK").AsInteger());
  Picture(*units, "meegysegek", QSize(800, 500));
  // The warehouse needs an existing site, and whichever comes first will do.
  const int site = Value("select first 1 TELEPHELY_ID from TELEPHELYEK").AsInteger();
  Run(QStringLiteral("insert into RAKTARAK (RAKTAR_ID, MEGNEVEZES, CEG_ID, TELEPHELY_ID) values (gen_id(GEN_RAKTAR_ID, 1), "
                     "'Főraktár', :P0, :P1)"),
      {Variant(FirmID), Variant(site)});
  std::unique_ptr<Tfrm_RAKTARAK> stores = zef::ZefuiCreateForm<Tfrm_RAKTARAK>();
  ASSERT_TRUE(stores->seg_MAIN->DataSet() && stores->seg_MAIN->DataSet()->Active());
  ASSERT_EQ(stores->seg_MAIN->DataSet()->RecordCount(), 1);
  // The insert above names no address, so the list has to get this text from other data than the
  // columns set there.
  EXPECT_EQ(stores->seg_MAIN->DataSet()->FieldByName(QStringLiteral("SZLACIM")).Value().AsString(),
            QStringLiteral("1051 Budapest, Minta utca 1."));
  Picture(*stores, "raktarak", QSize(900, 500));
}

TEST_F(TermekWindowTest, EachSpecialPriceWindowListsItsOwnKind)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  // Two lists of kind 2 and one of kind 3. The unequal numbers make a window that shows the wrong
  // kind, or all of them, give a wrong count.
  for (int kind : {2, 2, 3})
    Run(QStringLiteral("insert into EGYEDIARAK (EGYEDIAR_ID, CEG_ID, EGYEDIARCSOPORT_ID, MEGNEVEZES, DATUM, KEZDETE) "
                       "values (gen_id(GEN_EGYEDIAR_ID, 1), :P0, :P1, 'Lista', current_timestamp, current_date)"),
        {Variant(FirmID), Variant(kind)});
  std::unique_ptr<Tfrm_AKCIO> promotions = zef::ZefuiCreateForm<Tfrm_AKCIO>();
  ASSERT_TRUE(promotions->seg_MAIN->DataSet() && promotions->seg_MAIN->DataSet()->Active());
  EXPECT_EQ(promotions->seg_MAIN->DataSet()->RecordCount(), 2);
  EXPECT_EQ(promotions->gr_DBCLIENT->Model()->rowCount(), 2); // the grid shows them too
  Picture(*promotions, "akciok", QSize(900, 500));
  std::unique_ptr<Tfrm_MAKCIO> quantity = zef::ZefuiCreateForm<Tfrm_MAKCIO>();
  ASSERT_TRUE(quantity->seg_MAIN->DataSet() && quantity->seg_MAIN->DataSet()->Active());
  EXPECT_EQ(quantity->seg_MAIN->DataSet()->RecordCount(), 1);
  EXPECT_EQ(quantity->windowTitle(), QStringLiteral("Mennyiségi kedvezmények"));
  // Checked again now that the second window is open, since a filter shared between the two would
  // have changed the first list.
  EXPECT_EQ(promotions->seg_MAIN->DataSet()->RecordCount(), 2); // each window keeps its own kind

  // The partner's windows: its promotions, and its special prices item by item.
  const int partner = Value("select gen_id(GEN_PARTNER_ID, 1) from RDB$DATABASE").AsInteger();
  Run(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV) values (:P0, :P1, 'Egyedi Vevő Kft.')"),
      {Variant(partner), Variant(FirmID)});
  const int product = AddProduct("E-1", "Egyedi áras", Unclassified, "1000");
  // The partner gets one list of each of these kinds, each with a single line for the same
  // product.
  for (int kind : {1, 4}) {
    const int list = Value("select gen_id(GEN_EGYEDIAR_ID, 1) from RDB$DATABASE").AsInteger();
    Run(QStringLiteral("insert into EGYEDIARAK (EGYEDIAR_ID, CEG_ID, EGYEDIARCSOPORT_ID, MEGNEVEZES, PARTNER_ID, DATUM, "
                       "KEZDETE) values (:P0, :P1, :P2, 'Partner', :P3, current_timestamp, current_date)"),
        {Variant(list), Variant(FirmID), Variant(kind), Variant(partner)});
    // The price fits the discount: the product was added with 1000, and 5 percent less is 950.
    Run(QStringLiteral("insert into EGYEDIARTETELEK (EGYEDIAR_ID, TERMEK_ID, KEDVEZMENY, FOGYAR, MINDARABSZAM) "
                       "values (:P0, :P1, 5, 950, 0)"),
        {Variant(list), Variant(product)});
  }
  // The partner is handed over through a static member because the form is created without
  // arguments, so it has to be set before the window is built.
  Tdm_EGYEDIAR::Filter_PARTNER_ID = partner;
  std::unique_ptr<Tfrm_PARTNERAKCIO> partnerPromotions = zef::ZefuiCreateForm<Tfrm_PARTNERAKCIO>();
  ASSERT_TRUE(partnerPromotions->seg_MAIN->DataSet() && partnerPromotions->seg_MAIN->DataSet()->Active());
  EXPECT_EQ(partnerPromotions->seg_MAIN->DataSet()->RecordCount(), 1);
  EXPECT_EQ(partnerPromotions->windowTitle(), QStringLiteral("Akciók (Egyedi Vevő Kft.)"));
  // Set anew for the second window, so this one does not rely on what the first left in the static
  // member.
  Tdm_EGYEDIAR::Filter_PARTNER_ID = partner;
  std::unique_ptr<Tfrm_EGYEDIARPARTNER> special = zef::ZefuiCreateForm<Tfrm_EGYEDIARPARTNER>();
  ASSERT_TRUE(special->seg_MAIN->DataSet() && special->seg_MAIN->DataSet()->Active());
  EXPECT_EQ(special->windowTitle(), QStringLiteral("Egyedi árak (Egyedi Vevő Kft.)"));
  ASSERT_EQ(special->gr_DBCLIENT->Model()->rowCount(), 1);
  // The row carries the product's name and not 'Partner', the name of the list, so this window
  // shows the priced items and not the lists that hold them.
  EXPECT_EQ(special->seg_MAIN->DataSet()->FieldByName(QStringLiteral("MEGNEVEZES")).Value().AsString(),
            QStringLiteral("Egyedi áras"));
  // Editing from this window opens the dialog for a single item, in line with its rows.
  EXPECT_EQ(special->seg_MAIN->DialogClassName, QStringLiteral("Tfrm_EGYEDIARTETELMOD"));
}

} // namespace

// The remark is the product list's preview line (no column of its own); with deleted
// products shown, a deleted product's line takes the "deleted" style as its cells do.
TEST_F(TermekWindowTest, DeletedProductsPreviewLineTakesTheDeletedStyle)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  const int kept = AddProduct("P-1", "Forgalmazott", Unclassified);
  const int gone = AddProduct("P-2", "Kivezetett", Unclassified);
  Run(QStringLiteral("update TERMEKEK set MEGJEGYZES = 'Raktáron' where TERMEK_ID = :P0"), {Variant(kept)});
  // Both products have a remark, so both rows have a preview line, and the deleted flag is the
  // difference the style has to show.
  Run(QStringLiteral("update TERMEKEK set MEGJEGYZES = 'Nem rendelhető', TOROLT = 1 where TERMEK_ID = :P0"),
      {Variant(gone)});
  std::unique_ptr<Tfrm_TERMEKEK> w = zef::ZefuiCreateForm<Tfrm_TERMEKEK>();
  w->tl_TERMCSOP->setCurrentItem(w->tl_TERMCSOP->ItemOf(Root));
  // Deleted products are listed only with this box checked; without it there would be no row of
  // the second product to compare.
  w->cb_TOROLT->setChecked(true);
  zef::TzefGrid &g = *w->gr_DBCLIENT;
  const int remark = g.ColumnByName(QStringLiteral("MEGJEGYZES"));
  ASSERT_GE(remark, 0);
  EXPECT_EQ(g.PreviewColumn(), remark);
  EXPECT_TRUE(g.View()->isColumnHidden(remark));
  // The rows are looked up by product key, so the checks hold whatever order the list is sorted
  // in.
  const int keptRow = registerstest::GridRowOf(g, "TERMEK_ID", kept), goneRow = registerstest::GridRowOf(g, "TERMEK_ID", gone);
  ASSERT_GE(keptRow, 0);
  ASSERT_GE(goneRow, 0);
  EXPECT_EQ(g.PreviewText(goneRow), QStringLiteral("Nem rendelhető"));
  // The preview line takes room below the cells, so the row has to be taller than the band of
  // cells alone.
  EXPECT_GT(g.View()->rowHeight(goneRow), g.CellBandHeight());
  // A selected row may be drawn in selection colours, so the selection is cleared before the two
  // looks are compared.
  g.View()->clearSelection();
  const zef::TzefGridPreviewLook goneLook = g.PreviewLook(goneRow), keptLook = g.PreviewLook(keptRow);
  const QVariant cellFont = g.Model()->index(goneRow, g.ColumnByName(QStringLiteral("MEGNEVEZES"))).data(Qt::FontRole);
  // A cell without a style of its own would return an invalid value, and converting that would
  // give a default font that says nothing about the style.
  ASSERT_TRUE(cellFont.isValid());
  EXPECT_TRUE(cellFont.value<QFont>().strikeOut()); // the "deleted" style (without a skin: struck out)
  EXPECT_TRUE(goneLook.Font.strikeOut());
  EXPECT_FALSE(keptLook.Font.strikeOut());
  EXPECT_NE(goneLook.TextColor, keptLook.TextColor);
}
