// The smoke run's guide: the registered modules' menu places, and screen points that land
// on the entry they name, so that real clicks there reach the module.
#include "test_frm_main_fixture.h"

#include "common/frm_basedbclientsimple.h"
#include "shell/quickmenubox.h"
#include "shell/smokehook.h"
#include "zef/database/zefmemtable.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefnavbarmenu.h"
#include "zef/ui/zefnavbarmenucontrol.h"
#include "zef/ui/zefvirtualtreemenu.h"

#include <QAbstractButton>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QItemSelectionModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QDialog>
#include <QRadioButton>
#include <QHeaderView>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// One located answer of the hook, taken apart. The answer "click 412 96 0" becomes Verb "click",
// At (412, 96) and Last false. The tests act at the point and, while Last is false, send the same
// request again to get the next step.
struct TLocated
{
  // "click" or "type" when the hook gave a point. For an answer that does not have four parts it
  // holds the whole text, so a failed comparison prints the hook's error.
  QString Verb;
  // In global screen coordinates; each test maps it back into the widget it expects there.
  QPoint At;
  // True when the point lies on the named entry itself, false while it is still on a header,
  // folder or menu leading to it.
  bool Last = false;
};

// Turns an answer into a TLocated without failing by itself; the caller has to compare Verb before
// it relies on the point.
TLocated Parse(const QString &AAnswer)
{
  const QStringList parts = AAnswer.split(QLatin1Char(' '));
  // An error text such as "error "a_TEST_SEND" lies outside the screen" has six parts and is
  // returned whole. One that happened to have four parts would give Verb "error", which fails the
  // callers' comparison just as well.
  if (parts.size() != 4)
    return {AAnswer, {}, false};
  return {parts.at(0), QPoint(parts.at(1).toInt(), parts.at(2).toInt()), parts.at(3) == QStringLiteral("1")};
}

// Puts the requests to the hook by a direct call and plays the user with QTest at the points it
// answers.
class Shell_SmokeHook : public mainwintest::MainWindowFixture
{
protected:
  // Has to run before the first Ask, which dereferences Main. Whatever must exist when the window
  // is built, such as the connection and the registered module of the first test, is prepared
  // before it.
  void ShowMain()
  {
    CreateMain();
    Main->resize(1000, 700);
    Main->show();
    // Drops the queued start-up message before any event loop runs; the wait below would otherwise
    // deliver it and begin the start-up work in the middle of the test.
    QCoreApplication::removePostedEvents(Main.get(), TMainMessageEvent::TypeOf(TMainMessage::StartUp));
    // Screen points mean something only once the window is really on the screen. A failed
    // assertion here leaves this helper, not the test that called it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Main.get()));
  }
  QString Ask(const QString &ARequest) { return TSmokeHook::Answer(*Main, ARequest); }
};

} // namespace

// The side bar way has three steps: group header, folder, module. The request stays the same each
// time; the answer moves on because the previous click changed what is open.
TEST_F(Shell_SmokeHook, TheSideBarPointsLeadThroughTheFolderToTheModule)
{
  Connect();
  zef::zefuiModules().RegisterModule<mainwintest::TStandInModule>(QStringLiteral("a_ADM_PARTNER"), -7000,
                                                                   QStringLiteral("Tfrm_PARTNEREK"));
  ShowMain();
  // A module whose action no menu carries.
  Register<mainwintest::TStandInLedger>(QStringLiteral("a_SYS_NOMENU_TEST"), QStringLiteral("Tfrm_NOMENU"));
  // Read from the action, so the expected lines and paths follow its caption.
  const QString caption = Main->Host().GetAction(QStringLiteral("a_ADM_PARTNER"))->text();
  // A path is the group, the folder and the entry joined by backslashes.
  const QString path = QStringLiteral("Számla és készlet\\ADMINISZTRÁCIÓ\\") + caption;

  // One line for each place of a module, with four fields parted by tabs: action name, caption,
  // kind of place and path. A module found in two places has two lines.
  const QStringList modules = Ask(QStringLiteral("modules")).split(QLatin1Char('\n'));
  EXPECT_TRUE(modules.contains(QStringLiteral("a_ADM_PARTNER\t%1\tsidebar\t%2").arg(caption, path)));
  // The quick menu is hidden unless the window settings show it: no place there.
  EXPECT_FALSE(modules.contains(QStringLiteral("a_ADM_PARTNER\t%1\tquickmenu\t%1").arg(caption)));
  // A module without a menu place is still listed, with the kind "none" and an empty path, hence
  // the tab at the end.
  EXPECT_TRUE(modules.contains(QStringLiteral("a_SYS_NOMENU_TEST\ta_SYS_NOMENU_TEST\tnone\t")));
  EXPECT_TRUE(Ask(QStringLiteral("groups")).split(QLatin1Char('\n')).contains(QStringLiteral("Főkönyv")));

  // Another group first: the way starts at the group's header.
  zef::TzefCustomNavbarMenu *bar = Main->nbc_MAIN->MenuNavBar();
  zef::TzefNavBarGroup *target = nullptr;
  for (int i = 0; i < bar->GroupCount(); ++i)
    if (bar->Group(i)->Caption() == QStringLiteral("Számla és készlet"))
      target = bar->Group(i);
  ASSERT_NE(target, nullptr);
  // Activating the other groups in turn leaves the last of them open and the target closed, so the
  // first answer has to be the target's header.
  for (int i = 0; i < bar->GroupCount(); ++i)
    if (bar->Group(i) != target)
      bar->SetActiveGroup(bar->Group(i));
  // Lets pending layout work finish, so the hook measures the widgets where they end up.
  QApplication::processEvents();

  TLocated step = Parse(Ask(QStringLiteral("locate sidebar ") + path));
  ASSERT_EQ(step.Verb, QStringLiteral("click"));
  EXPECT_FALSE(step.Last);
  QToolButton *header = target->HeaderButton();
  // The click below is sent to the header directly, so it would not show a point lying elsewhere;
  // the position is checked first.
  ASSERT_TRUE(header->rect().contains(header->mapFromGlobal(step.At)));
  QTest::mouseClick(header, Qt::LeftButton, {}, header->mapFromGlobal(step.At));
  EXPECT_EQ(bar->ActiveGroup(), target);
  // The opened group has to be laid out before its tree can be asked for positions.
  QApplication::processEvents();

  zef::TzefVirtualTreeMenu *tree = target->findChild<zef::TzefVirtualTreeMenu *>();
  ASSERT_NE(tree, nullptr);
  step = Parse(Ask(QStringLiteral("locate sidebar ") + path));
  ASSERT_EQ(step.Verb, QStringLiteral("click"));
  EXPECT_FALSE(step.Last);
  // itemAt and the simulated click both work in viewport coordinates, not in those of the tree
  // widget.
  QPoint local = tree->viewport()->mapFromGlobal(step.At);
  QTreeWidgetItem *folder = tree->itemAt(local);
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(zef::TzefVirtualTreeMenu::Node(folder)->ShownText(), QStringLiteral("ADMINISZTRÁCIÓ"));
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, local);
  // A single click opens the folder. The next request depends on it, since the module's row is
  // visible only in an open folder.
  EXPECT_TRUE(folder->isExpanded());

  step = Parse(Ask(QStringLiteral("locate sidebar ") + path));
  ASSERT_EQ(step.Verb, QStringLiteral("click"));
  EXPECT_TRUE(step.Last);
  local = tree->viewport()->mapFromGlobal(step.At);
  ASSERT_NE(tree->itemAt(local), nullptr);
  EXPECT_EQ(zef::TzefVirtualTreeMenu::Node(tree->itemAt(local))->ShownText(), caption);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, local);
  // The module may open through the event loop, so its page is awaited for up to five seconds; the
  // dock is expected to hold just this page.
  ASSERT_TRUE(mainwintest::waitFor([&] { return Main->pc_DOCK->count() == 1; }, 5000));
  EXPECT_TRUE(Ask(QStringLiteral("state")).split(QLatin1Char('\n')).contains(QStringLiteral("module Helyettes modul")));

  // Shown, the quick menu is one more place, reached by typing into its box.
  Main->pnl_SEARCHMENU->setVisible(true);
  QApplication::processEvents();
  EXPECT_TRUE(Ask(QStringLiteral("modules"))
                .split(QLatin1Char('\n'))
                .contains(QStringLiteral("a_ADM_PARTNER\t%1\tquickmenu\t%1").arg(caption)));
  step = Parse(Ask(QStringLiteral("locate quickmenu ") + caption));
  // The quick menu answers "type" instead of "click": the point is where the text is to be
  // entered, not the entry itself.
  ASSERT_EQ(step.Verb, QStringLiteral("type"));
  QWidget *box = Main->findChild<TQuickMenuBox *>();
  EXPECT_TRUE(box->rect().contains(box->mapFromGlobal(step.At)));

  // In order: an unknown group, an unknown folder in a real group, an unknown quick menu entry, a
  // menu bar path naming only the menu, an unknown kind of place and an unknown request.
  for (const char *wrong : {"locate sidebar Nincs ilyen csoport\\X", "locate sidebar Számla és készlet\\NINCS",
                            "locate quickmenu Nincs ilyen menüpont", "locate menubar Rendszer", "locate valami x",
                            "mindegy"})
    EXPECT_TRUE(Ask(QString::fromUtf8(wrong)).startsWith(QStringLiteral("error "))) << wrong;
}

// Follows one entry from the menu bar through a sub-menu. The test opens each menu itself and then
// repeats the request, which has to point into the innermost menu that is open.
TEST_F(Shell_SmokeHook, AMenuBarEntryIsReachedThroughItsOpenMenu)
{
  ShowMain();
  // An entry of the "Rendszer" menu, in a sub-menu.
  QMenu *sub = Main->bsm_RENDSZER->addMenu(QStringLiteral("&Karbantartás"));
  // The mnemonic mark stands inside the caption here; the path below is written without marks and
  // still has to match.
  QAction *entry = sub->addAction(QStringLiteral("Adatbázis &mentése"));
  const QString path = QStringLiteral("Rendszer\\Karbantartás\\Adatbázis mentése");

  // With no menu open yet, the answer is the menu's title on the bar.
  TLocated step = Parse(Ask(QStringLiteral("locate menubar ") + path));
  ASSERT_EQ(step.Verb, QStringLiteral("click"));
  QMenuBar *menuBar = Main->tb_SYSTEMMENU;
  ASSERT_EQ(menuBar->actionAt(menuBar->mapFromGlobal(step.At)), Main->bsm_RENDSZER->menuAction());
  // popup returns at once, whereas exec would wait in its own event loop until the menu closed and
  // the next request could not be sent.
  Main->bsm_RENDSZER->popup(menuBar->mapToGlobal(menuBar->actionGeometry(Main->bsm_RENDSZER->menuAction()).bottomLeft()));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Main->bsm_RENDSZER));

  // "Rendszer" is open now, so the same request points at the sub-menu's row, which is still not
  // the entry itself.
  step = Parse(Ask(QStringLiteral("locate menubar ") + path));
  ASSERT_EQ(step.Verb, QStringLiteral("click"));
  EXPECT_FALSE(step.Last);
  EXPECT_EQ(Main->bsm_RENDSZER->actionAt(Main->bsm_RENDSZER->mapFromGlobal(step.At)), sub->menuAction());
  sub->popup(Main->bsm_RENDSZER->mapToGlobal(Main->bsm_RENDSZER->actionGeometry(sub->menuAction()).topRight()));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(sub));

  step = Parse(Ask(QStringLiteral("locate menubar ") + path));
  ASSERT_EQ(step.Verb, QStringLiteral("click"));
  EXPECT_TRUE(step.Last);
  EXPECT_EQ(sub->actionAt(sub->mapFromGlobal(step.At)), entry);

  // The entry stays visible in the open menu, yet a disabled one is answered with an error because
  // a click there would do nothing.
  entry->setEnabled(false);
  EXPECT_TRUE(Ask(QStringLiteral("locate menubar ") + path).startsWith(QStringLiteral("error ")));
  // Closed from the inside out, so no popup is left holding the mouse when the test ends.
  sub->hide();
  Main->bsm_RENDSZER->hide();
}

// The requests name no window, so the answers have to come from the active one, here a separate
// top-level window rather than the main window.
TEST_F(Shell_SmokeHook, AListInAWindowOfItsOwnShowsItsRowsItsToolbarButtonsAndItsPageTabs)
{
  ShowMain();
  // A one-grid list in a window of its own, with a toolbar action and two pages, as the
  // sending monitor is; the main window's active module is not it.
  zef::TzefMemTable rows;
  rows.AddField(QStringLiteral("SZAMLASZAM"), zef::TzefFieldType::ftString, 20);
  rows.AddField(QStringLiteral("STATUS"), zef::TzefFieldType::ftInteger);
  rows.Open();
  rows.AppendRecord({zef::Variant(QStringLiteral("SZ-00001/2026")), zef::Variant(3)});
  // The null status has to read as an empty field, not as a zero.
  rows.AppendRecord({zef::Variant(QStringLiteral("SZ-00002/2026")), zef::Variant::Null()});
  // Declared after the rows and so destroyed before them: the grid inside is given their address.
  QWidget window;
  window.setWindowTitle(QStringLiteral("Napló"));
  auto *layout = new QVBoxLayout(&window);
  // Created without a parent; adding it to the window's layout makes it the window's child, as
  // with the list and the pages below.
  auto *bar = new QToolBar;
  layout->addWidget(bar);
  auto *list = new Tfrm_BASEDBCLIENTSIMPLE;
  layout->addWidget(list);
  list->gr_DBCLIENT->SetDataSet(&rows);
  list->gr_DBCLIENT->AddColumn(QStringLiteral("SZAMLASZAM"), QStringLiteral("Számlaszám"));
  list->gr_DBCLIENT->AddColumn(QStringLiteral("STATUS"), QStringLiteral("Státusz"));
  list->gr_DBCLIENT->ColumnsChanged();
  auto *send = new QAction(QStringLiteral("Küldés"), &window);
  // The "action" request finds the action by this object name, not by its caption.
  send->setObjectName(QStringLiteral("a_TEST_SEND"));
  int sent = 0;
  QObject::connect(send, &QAction::triggered, &window, [&] { ++sent; });
  bar->addAction(send);
  auto *pages = new QTabWidget;
  pages->addTab(new QWidget, QStringLiteral("&Általános"));
  pages->addTab(new QWidget, QStringLiteral("Online számla"));
  layout->addWidget(pages);
  window.resize(700, 500);
  window.show();
  window.activateWindow();
  // Being exposed is not enough here: the window must be the active one before the requests are
  // sent.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  // Rows are parted by line breaks and fields by tabs, in the order the request names them. The
  // second row ends in a tab because its status is null.
  EXPECT_EQ(Ask(QStringLiteral("list SZAMLASZAM STATUS")), QStringLiteral("SZ-00001/2026\t3\nSZ-00002/2026\t"));
  EXPECT_TRUE(Ask(QStringLiteral("list NINCS")).startsWith(QStringLiteral("error ")));
  // The row the list stands on, only while it is the selected one.
  QTableView *view = list->gr_DBCLIENT->View();
  view->setCurrentIndex(view->model()->index(1, 0));
  view->selectRow(1);
  EXPECT_EQ(Ask(QStringLiteral("current SZAMLASZAM")), QStringLiteral("SZ-00002/2026"));
  // Clears the selection but leaves the current index on the row, so "none" shows that a current
  // row alone does not count.
  view->selectionModel()->clearSelection();
  EXPECT_EQ(Ask(QStringLiteral("current SZAMLASZAM")), QStringLiteral("none"));
  // A cell found by the text of another cell of its row.
  list->gr_DBCLIENT->setObjectName(QStringLiteral("gr_TEST"));
  // The request gives the grid, the column to click, the column to search and the text.
  // "00002/2026" is only part of "SZ-00002/2026", so a fragment finds row 1.
  const TLocated cell = Parse(Ask(QStringLiteral("cell gr_TEST STATUS SZAMLASZAM 00002/2026")));
  ASSERT_EQ(cell.Verb, QStringLiteral("click"));
  const QModelIndex at = view->indexAt(view->viewport()->mapFromGlobal(cell.At));
  EXPECT_EQ(at.row(), 1);
  EXPECT_EQ(at.column(), list->gr_DBCLIENT->ColumnByName(QStringLiteral("STATUS")));
  EXPECT_TRUE(Ask(QStringLiteral("cell gr_TEST STATUS SZAMLASZAM 00003")).startsWith(QStringLiteral("error ")));

  // The action's point lands on its toolbar button, and a click there runs it.
  TLocated step = Parse(Ask(QStringLiteral("action a_TEST_SEND")));
  ASSERT_EQ(step.Verb, QStringLiteral("click"));
  EXPECT_TRUE(step.Last);
  // The toolbar builds this button for the action; the point has to lie on it, as the action has
  // no area of its own.
  auto *button = qobject_cast<QAbstractButton *>(bar->widgetForAction(send));
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->rect().contains(button->mapFromGlobal(step.At)));
  QTest::mouseClick(button, Qt::LeftButton, {}, button->mapFromGlobal(step.At));
  EXPECT_EQ(sent, 1);

  // The tab's point selects that page; the caption is matched without its mnemonic mark.
  step = Parse(Ask(QStringLiteral("tab Online számla")));
  ASSERT_EQ(step.Verb, QStringLiteral("click"));
  QTabBar *tabs = pages->tabBar();
  EXPECT_EQ(tabs->tabAt(tabs->mapFromGlobal(step.At)), 1);
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->mapFromGlobal(step.At));
  EXPECT_EQ(pages->currentIndex(), 1);
  // The first page's tab is still found while the second page is the current one.
  EXPECT_EQ(tabs->tabAt(tabs->mapFromGlobal(Parse(Ask(QStringLiteral("tab Általános"))).At)), 0);

  // A button off the screen (a window taller than its screen) cannot be clicked either.
  const QPoint home = window.pos();
  // Puts the window's corner five pixels from the end of the screen, so the button falls beyond
  // the edge.
  window.move(window.screen()->geometry().bottomRight() - QPoint(5, 5));
  QApplication::processEvents();
  // The whole text is compared, since any other failure would begin with "error" as well.
  EXPECT_EQ(Ask(QStringLiteral("action a_TEST_SEND")), QStringLiteral("error \"a_TEST_SEND\" lies outside the screen"));
  window.move(home);
  QApplication::processEvents();
  EXPECT_EQ(Parse(Ask(QStringLiteral("action a_TEST_SEND"))).Verb, QStringLiteral("click"));

  // What cannot be clicked is an error, never a point.
  send->setEnabled(false);
  pages->setTabEnabled(0, false);
  for (const char *wrong : {"action a_TEST_SEND", "action a_NINCS", "tab Általános", "tab Nincs ilyen lap"})
    EXPECT_TRUE(Ask(QString::fromUtf8(wrong)).startsWith(QStringLiteral("error "))) << wrong;
}

// A modal dialog's plain list (no data grid, as the open-items window's): its rows read as
// the user sees them, a row's cell clicked by its column's caption, and its options read
// by their captions.
TEST_F(Shell_SmokeHook, ADialogsPlainListShowsItsRowsAndPointsAtTheChosenRowsCell)
{
  ShowMain();
  // A child of the main window on the stack, so it is destroyed at the end of the test, before the
  // fixture's window.
  QDialog dialog(Main.get());
  dialog.setWindowTitle(QStringLiteral("Rendezetlen számlák"));
  auto *layout = new QVBoxLayout(&dialog);
  auto *table = new QTableWidget(4, 4);
  table->setObjectName(QStringLiteral("tv_TEST"));
  table->setHorizontalHeaderLabels({QStringLiteral("V"), QStringLiteral("&Számlaszám"), QStringLiteral("Partner"),
                                    QStringLiteral("Tartozás")});
  const char *cells[4][4] = {{"", "SZ-1", "Alfa Kft.", "100"},
                             {"", "SZ-2", "Béta Zrt.", "200"},
                             {"", "SZ-3", "Gamma Bt.", "300"},
                             {"", "SZ-4", "Delta Kft.", "400"}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      table->setItem(r, c, new QTableWidgetItem(QString::fromUtf8(cells[r][c])));
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  // A hidden column is left out of the "table" answer, and its caption "V" is refused as a click
  // target further down.
  table->setColumnHidden(0, true);
  // From here the shown rows 1, 2 and 3 are the table rows 0, 2 and 3.
  table->setRowHidden(1, true);
  // The user moved the amount before the partner.
  table->horizontalHeader()->moveSection(3, 2);
  // The nature's radio buttons carry no object names, only captions with mnemonics.
  auto *vevo = new QRadioButton(QStringLiteral("&Vevő"));
  auto *szallito = new QRadioButton(QStringLiteral("&Szállító"));
  // Radio buttons with the same parent exclude each other, so checking one later clears the other.
  vevo->setChecked(true);
  layout->addWidget(vevo);
  layout->addWidget(szallito);
  layout->addWidget(table);
  dialog.resize(600, 300);
  // Shown with show and not exec: the dialog is modal, yet the test keeps running and can send
  // requests.
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

  // The caption line comes first, without mnemonic marks, then the shown rows with their columns
  // in display order.
  EXPECT_EQ(Ask(QStringLiteral("table tv_TEST")), QStringLiteral("Számlaszám\tTartozás\tPartner\n"
                                                                 "SZ-1\t100\tAlfa Kft.\n"
                                                                 "SZ-3\t300\tGamma Bt.\n"
                                                                 "SZ-4\t400\tDelta Kft."));

  // The second shown row is SZ-3 (SZ-2 is hidden); a click at the point chooses it.
  struct Case
  {
    const char *Request;
    int Row, Column;
  };
  // Requests count shown rows from 1, while Row and Column are the table's own indexes from 0.
  // Request 2 skips the hidden row and gives index 2; without a caption the first shown column,
  // index 1, is taken.
  for (const Case &c : {Case{"tablerow tv_TEST 2 Partner", 2, 2}, Case{"tablerow tv_TEST 3", 3, 1},
                        Case{"tablerow tv_TEST 1 Számlaszám", 0, 1}}) {
    SCOPED_TRACE(c.Request);
    const TLocated at = Parse(Ask(QString::fromUtf8(c.Request)));
    ASSERT_EQ(at.Verb, QStringLiteral("click"));
    EXPECT_TRUE(at.Last);
    const QPoint local = table->viewport()->mapFromGlobal(at.At);
    const QModelIndex index = table->indexAt(local);
    EXPECT_EQ(index.row(), c.Row);
    EXPECT_EQ(index.column(), c.Column);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, local);
    EXPECT_EQ(table->currentRow(), c.Row);
  }

  // A row far down is scrolled into view before its point is given.
  table->setRowCount(200);
  for (int r = 4; r < 200; ++r)
    table->setItem(r, 1, new QTableWidgetItem(QStringLiteral("SZ-%1").arg(r + 1)));
  // Of the 200 rows one is hidden, so 199 are shown and the 199th is index 199, whose text is
  // "SZ-200".
  const TLocated far = Parse(Ask(QStringLiteral("tablerow tv_TEST 199 Számlaszám")));
  ASSERT_EQ(far.Verb, QStringLiteral("click"));
  EXPECT_EQ(table->indexAt(table->viewport()->mapFromGlobal(far.At)).data().toString(), QStringLiteral("SZ-200"));

  EXPECT_EQ(Ask(QStringLiteral("option Vevő")), QStringLiteral("1"));
  EXPECT_EQ(Ask(QStringLiteral("option Szállító")), QStringLiteral("0"));
  szallito->setChecked(true);
  EXPECT_EQ(Ask(QStringLiteral("option Vevő")), QStringLiteral("0"));
  EXPECT_EQ(Ask(QStringLiteral("option Szállító")), QStringLiteral("1"));
  // A hidden option is an error rather than "0", which would read as shown and not chosen.
  szallito->hide();
  EXPECT_TRUE(Ask(QStringLiteral("option Szállító")).startsWith(QStringLiteral("error ")));

  // Row numbers run from 1 to 199 here, so 0 and 200 are both outside. The others are a row that
  // is no number, a hidden column and names that do not exist.
  for (const char *wrong : {"option Nincs", "tablerow tv_TEST 0", "tablerow tv_TEST 200", "tablerow tv_TEST x",
                            "tablerow tv_TEST 1 V", "tablerow tv_TEST 1 Nincs", "tablerow tv_NINCS 1", "table tv_NINCS"})
    EXPECT_TRUE(Ask(QString::fromUtf8(wrong)).startsWith(QStringLiteral("error "))) << wrong;
}
