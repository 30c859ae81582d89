// Side-bar menu, navigation bar, tree menus and the header.
#include "zef/ui/zefnavbarmenucontrol.h"
#include "zef/ui/zeftreemenu.h"

#include <QApplication>
#include <QPaintEvent>
#include <QSet>
#include <QVBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

using namespace zef;

namespace {

// Supplies the actions the menus refer to and records which of them ran. The actions belong to
// Host, and List holds plain pointers to them.
struct TActions
{
  QWidget Host;
  // Keeps the order of the Add calls; the tests reach an action by its index here.
  QList<QAction *> List;
  QStringList Ran;
  QAction *Add(const QString &AName, const QString &ACaption)
  {
    // The object name is what the action attribute of a menu definition refers to. The caption is
    // what a node shows when it has no name of its own.
    auto *a = new QAction(ACaption, &Host);
    a->setObjectName(AName);
    // The handler keeps a pointer to this object, so a TActions must stay where it was made and
    // must not be copied once actions have been added.
    QObject::connect(a, &QAction::triggered, [this, AName] { Ran << AName; });
    List << a;
    return a;
  }
};

// Fills a definition with the usual values: default image, shown in each variant, not bold. The
// parameters are in another order than the fields, as ABold comes last here but stands before the
// image in the braces. A change of the struct has to be followed there.
TNavbarMenuDef Def(bool AGroup, const QString &AName, const QString &APath, const QString &AAction = {},
                   int AImage = 0, int AGroupIndex = -1, bool ABold = false)
{
  return TNavbarMenuDef{AGroup, AName, APath, AAction, ABold, AImage, AGroupIndex};
}

} // namespace

// ---------------------------------------------------------------------------------------
TEST(Menu_BuildMenuXML, VariantsImagesAndFolders)
{
  struct Case
  {
    const char *Title;
    TNavbarMenuArray Defs;
    // The variant asked for. It is combined by AND with the entry's own mask, and the entry stays
    // if a bit is left. Asked for 2, an entry with 1 gives 0 and is dropped, and one with 2 stays.
    // Asked for -1, which has all bits set, only an entry with mask 0 is dropped.
    int GroupIndex;
    // Compared as text, so the order of the attributes counts as well as their values.
    QString Expected;
  } cases[] = {
    {"variant mask: 0 never, -1 always, positive with -1",
     {Def(false, "", "A", "a_ZERO", 0, 0), Def(false, "", "A", "a_ALL", 0, -1), Def(false, "", "A", "a_TWO", 0, 2)},
     -1,
     R"(<navbarmenu><navbargroup name="A"><items><item action="a_ALL" imageindex="7"/><item action="a_TWO" imageindex="7"/></items></navbargroup></navbarmenu>)"},
    {"variant mask filters by AND",
     {Def(false, "", "A", "a_ONE", 0, 1), Def(false, "", "A", "a_TWO", 0, 2)},
     2,
     R"(<navbarmenu><navbargroup name="A"><items><item action="a_TWO" imageindex="7"/></items></navbargroup></navbarmenu>)"},
    {"image numbers: 1 gives 0, 0 the default item image also for folders, implicit folders the folder image",
     {Def(false, "X", "A", "a_X", 1, -1, true), Def(true, "F", "A", "", 0), Def(false, "", "A\\Impl", "a_Y", 3)},
     -1,
     R"(<navbarmenu><navbargroup name="A"><items><item action="a_X" name="X" bold="True" imageindex="0"/><group name="F" imageindex="7"/><group name="Impl" imageindex="6"><item action="a_Y" imageindex="2"/></group></items></navbargroup></navbarmenu>)"},
    {"a slash splits only when there is no backslash",
     {Def(false, "", "A/B\\C", "a_Z", 0)},
     -1,
     R"(<navbarmenu><navbargroup name="A/B"><items><group name="C" imageindex="6"><item action="a_Z" imageindex="7"/></group></items></navbargroup></navbarmenu>)"},
  };
  // All rows use 6 as the folder image and 7 as the item image. A positive number in a definition
  // is one higher than the index written: 1 gives 0 and 3 gives 2. Zero means the default, which
  // is 7 even for the explicit folder F, while Impl, made only because a path names it, gets 6.
  for (const Case &c : cases)
    EXPECT_EQ(TzefNavBarMenuControl::BuildMenuXML(c.Defs, c.GroupIndex, 6, 7), c.Expected) << c.Title;
}

TEST(Menu_BuildMenuXML, FoldersAreSharedOrDuplicatedByOrder)
{
  // An explicit folder before the entries is found by them.
  const QString before = TzefNavBarMenuControl::BuildMenuXML(
    {Def(true, "B", "A"), Def(false, "", "A\\B", "a_1"), Def(false, "", "A \\ B", "a_2")}, -1, 6, -1);
  EXPECT_EQ(before, R"(<navbarmenu><navbargroup name="A"><items><group name="B"><item action="a_1"/><item action="a_2"/></group></items></navbargroup></navbarmenu>)");
  // Placed after them it makes a second folder of the same name.
  const QString after = TzefNavBarMenuControl::BuildMenuXML(
    {Def(false, "", "A\\B", "a_1"), Def(true, "B", "A")}, -1, -1, -1);
  // The entry's path has already made a folder B by the time the definition of B is read. A folder
  // definition does not look for an existing one but adds its own, so the definitions must list a
  // folder before its entries.
  EXPECT_EQ(after, R"(<navbarmenu><navbargroup name="A"><items><group name="B"><item action="a_1"/></group><group name="B"/></items></navbargroup></navbarmenu>)");
}

// ---------------------------------------------------------------------------------------
class Menu_Tree : public ::testing::Test
{
protected:
  // Declared before the tree, so the tree is destroyed first and never outlives the actions it
  // refers to.
  TActions Actions;
  TzefVirtualTreeMenu Tree;
  void SetUp() override
  {
    Actions.Add("a_OPEN", "Megnyitás");
    Actions.Add("a_SAVE", "Mentés");
    // The actions are added before their list is handed over, and the list is set before a menu is
    // built, because an item in a definition cannot be read without one.
    Tree.MenuOptions()->SetActionList(Actions.List);
    Tree.resize(300, 300);
  }
};

TEST_F(Menu_Tree, ReadsShowsAndWritesBack)
{
  // The items are found below a root of any name, here x. Action names are matched in any letter
  // case: a_open and A_SAVE both find their action.
  Tree.BuildMenu(R"(<x><items><group name="Fájl" bold="true" imageindex="2"><item action="a_open"/><item name="Saját" action="A_SAVE" bold="True"/></group><item action="a_MISSING"/><item name="N" action="a_OPEN" bold="yes"/></items></x>)");
  ASSERT_EQ(Tree.topLevelItemCount(), 3);
  TzefMenuNode *folder = TzefVirtualTreeMenu::Node(Tree.topLevelItem(0));
  EXPECT_EQ(folder->ShownText(), "Fájl");
  EXPECT_TRUE(folder->Bold);
  EXPECT_EQ(folder->ImageIndex, 2);
  EXPECT_EQ(TzefVirtualTreeMenu::Node(folder->child(0))->ShownText(), "Megnyitás"); // action caption
  EXPECT_EQ(TzefVirtualTreeMenu::Node(folder->child(1))->ShownText(), "Saját");
  // This item has neither a name nor a known action. It is still added, shows a dash, and RunNode
  // reports false for it.
  TzefMenuNode *missing = TzefVirtualTreeMenu::Node(Tree.topLevelItem(1));
  EXPECT_EQ(missing->ShownText(), "-");
  EXPECT_FALSE(Tree.RunNode(missing));
  EXPECT_FALSE(TzefVirtualTreeMenu::Node(Tree.topLevelItem(2))->Bold); // "yes" is not true

  // Written back: captions, bold flags, images and actions kept; the lost action is a group now.
  EXPECT_EQ(Tree.MenuXML(),
            R"(<items><group name="Fájl" bold="True" imageindex="2"><item name="" action="a_OPEN"/><item name="Saját" bold="True" action="a_SAVE"/></group><group name=""/><item name="N" action="a_OPEN"/></items>)");
  // The second tree needs the action list too, or its items could not be read. Reading the written
  // text and writing it again has to give the same text, so a menu can be saved repeatedly without
  // drifting. Action names are already in the spelling of the action objects, and an item shown
  // with its action's caption keeps an empty name.
  TzefVirtualTreeMenu copy;
  copy.MenuOptions()->SetActionList(Actions.List);
  copy.BuildMenu(Tree.MenuXML());
  EXPECT_EQ(copy.MenuXML(), Tree.MenuXML());
}

TEST_F(Menu_Tree, LoadErrors)
{
  try {
    Tree.BuildMenu("<items><item");
    FAIL() << "no error";
  } catch (const EzefVirtualTreeMenuException &e) {
    EXPECT_EQ(e.Message(), "Error loading menu definition!");
  }
  // A text that is not well-formed is refused as a whole, so not even the opening items element
  // leaves a node.
  EXPECT_EQ(Tree.topLevelItemCount(), 0);

  try {
    Tree.BuildMenu(R"(<items><group name="G"/><menu a="1"/></items>)");
    FAIL() << "no error";
  } catch (const EzefVirtualTreeMenuException &e) {
    // The message quotes the unknown element with its attributes, which shows where in the
    // definition it stands.
    EXPECT_EQ(e.Message(), R"(Unknow definition <menu a="1"/>!)");
  }
  EXPECT_EQ(Tree.topLevelItemCount(), 1); // what was loaded before stays

  // An image index that is no number raises a conversion error instead of being read as no image.
  EXPECT_THROW(Tree.BuildMenu(R"(<items><group name="G" imageindex="x"/></items>)"), EConvertError);

  // This tree gets no action list. A group does not need one and is loaded; the item after it
  // does, so the error comes only there and the group stays.
  TzefVirtualTreeMenu bare;
  try {
    bare.BuildMenu(R"(<items><group name="G"/><item action="a_OPEN"/></items>)");
    FAIL() << "no error";
  } catch (const EzefVirtualTreeMenuException &e) {
    EXPECT_EQ(e.Message(), "Actionlist is not set!");
  }
  EXPECT_EQ(bare.topLevelItemCount(), 1);

  // A menu text replaces what the failed load left behind, so exactly one node is expected after
  // it.
  Tree.BuildMenu(R"(<items><group name="G"/></items>)");
  Tree.BuildMenu(QString()); // an empty text changes nothing
  EXPECT_EQ(Tree.topLevelItemCount(), 1);
}

// The search compares only as many letters as both texts have. MENTÉSEK has eight letters and
// Mentés six, so six are compared and the item is found although more was typed.
TEST_F(Menu_Tree, IncrementalSearchComparesTheShorterLength)
{
  Tree.SetIncrementalSearch(true);
  Tree.BuildMenu(R"(<items><group name="Számla"><item name="Árfolyamok" action="a_OPEN"/></group><item action="a_SAVE"/></items>)");
  struct { const char *Typed; const char *Found; } cases[] = {
    {"árf", "Árfolyamok"},          // any letter case, inside a collapsed folder
    {"MENTÉSEK", "Mentés"},         // the whole caption and more letters
    {"sz", "Számla"},
  };
  for (const auto &c : cases) {
    // Clears the focus before each row, so that a node found for the row before cannot pass for a
    // result.
    Tree.setCurrentItem(nullptr);
    Tree.IncrementalSearchFor(QString::fromUtf8(c.Typed));
    ASSERT_NE(Tree.FocusedNode(), nullptr) << c.Typed;
    EXPECT_EQ(Tree.FocusedNode()->ShownText(), QString::fromUtf8(c.Found)) << c.Typed;
  }
  Tree.SetIncrementalSearchShow(TzefIncementalSearchShow::issHint);
  Tree.IncrementalSearchFor("Mentés");
  // In hint mode a window shows the text found. It exists only while a search is running, and
  // ending the search takes it away again.
  ASSERT_NE(Tree.SearchHintWindow(), nullptr);
  EXPECT_EQ(Tree.SearchHintWindow()->Hint(), "Mentés");
  // Counts the letters that matched, not pixels: Mentés has six.
  EXPECT_EQ(Tree.SearchHintWindow()->HighLightWidth(), 6);
  Tree.EndIncrementalSearch();
  EXPECT_EQ(Tree.SearchHintWindow(), nullptr);
}

TEST_F(Menu_Tree, CommandsRunOnlyFromTheirText)
{
  Tree.BuildMenu(R"(<items><group name="Mappa"><item name="Belső" action="a_SAVE"/></group><item name="Nyit" action="a_OPEN"/></items>)");
  Tree.show();
  // The clicks below need the places of the rows, so the window must really be on the screen
  // first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Tree));
  QTreeWidgetItem *open = Tree.topLevelItem(1);
  // Measured in the viewport's coordinates, which is why the clicks are sent to the viewport and
  // not to the tree.
  const QRect text = Tree.NodeTextRect(open);
  QTest::mouseClick(Tree.viewport(), Qt::LeftButton, {}, text.center());
  EXPECT_EQ(Actions.Ran, QStringList{"a_OPEN"});
  // Beside the text, on the same row: nothing runs.
  QTest::mouseClick(Tree.viewport(), Qt::LeftButton, {}, QPoint(text.right() + 40, text.center().y()));
  // The row is hit 40 pixels to the right of the text. Being on the row is not enough; the click
  // must be on the text itself.
  EXPECT_EQ(Actions.Ran.size(), 1);

  // Double-click mode: a single click does nothing, a double click runs.
  Tree.MenuOptions()->SetExecuteOption(TzefExecuteOption::deoDblClick);
  // The same point that ran the command above, so only the changed option can make the difference.
  QTest::mouseClick(Tree.viewport(), Qt::LeftButton, {}, text.center());
  EXPECT_EQ(Actions.Ran.size(), 1);
  QTest::mouseDClick(Tree.viewport(), Qt::LeftButton, {}, text.center());
  // The double click adds exactly one run, although single presses are part of it.
  EXPECT_EQ(Actions.Ran.size(), 2);

  // Enter on a folder expands it and runs nothing; on a leaf it runs.
  Tree.setCurrentItem(Tree.topLevelItem(0));
  QTest::keyClick(&Tree, Qt::Key_Return);
  EXPECT_TRUE(Tree.topLevelItem(0)->isExpanded());
  EXPECT_EQ(Actions.Ran.size(), 2);
  Tree.setCurrentItem(Tree.topLevelItem(0)->child(0));
  // Index 1 is a_SAVE, the action of the node just selected. Its state is read when the key
  // arrives, so disabling it after the menu was built still counts.
  Actions.List.at(1)->setEnabled(false);
  QTest::keyClick(&Tree, Qt::Key_Return);
  EXPECT_EQ(Actions.Ran.size(), 2); // a disabled action does not run
  Actions.List.at(1)->setEnabled(true);
  QTest::keyClick(&Tree, Qt::Key_Return);
  EXPECT_EQ(Actions.Ran.last(), "a_SAVE");
}

// ---------------------------------------------------------------------------------------
TEST(Menu_TreeMenu, MirrorsThePopupMenu)
{
  // Declared before the tree, which follows this menu for as long as it lives.
  TzefPopupMenu menu;
  QStringList ran;
  TzefMenuItem *first = menu.AddItem("Első");
  menu.AddSeparator();
  TzefMenuItem *off = menu.AddItem("Tiltott");
  // Disabled before the menu is handed to the tree, so the first build has to take the state over.
  // A later change is tested further down.
  off->setEnabled(false);
  TzefMenuItem *last = menu.AddItem("Utolsó");
  QObject::connect(first, &QAction::triggered, [&] { ran << "first"; });
  QObject::connect(last, &QAction::triggered, [&] { ran << "last"; });

  TzefTreeMenu tree;
  tree.resize(200, 200);
  tree.SetMenuItems(&menu);
  // The separator gets a node as well, so nodes and menu items pair up by index.
  ASSERT_EQ(tree.topLevelItemCount(), 4);
  EXPECT_EQ(tree.topLevelItem(1)->text(0), "-");
  EXPECT_TRUE(tree.topLevelItem(1)->isDisabled());
  tree.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
  tree.setFocus();

  // Down from the first item passes the separator and the disabled item.
  tree.setCurrentItem(tree.topLevelItem(0));
  // From index 0 the key passes the separator at 1 and the disabled item at 2 and stops at 3.
  QTest::keyClick(&tree, Qt::Key_Down);
  EXPECT_EQ(tree.currentItem(), tree.topLevelItem(3));
  QTest::keyClick(&tree, Qt::Key_Down); // past the last enabled item: stays
  EXPECT_EQ(tree.currentItem(), tree.topLevelItem(3));
  QTest::keyClick(&tree, Qt::Key_Return);
  // Enter triggers the menu item behind the current node, so the handler connected to the menu
  // runs. The moves with the arrow key ran nothing.
  EXPECT_EQ(ran, QStringList{"last"});

  // Disabling refreshes the node only; adding an item rebuilds the tree.
  const int builds = tree.BuildCount();
  // The tree must follow at once: no events are processed between the change and the check.
  first->setEnabled(false);
  EXPECT_TRUE(tree.topLevelItem(0)->isDisabled());
  first->SetBold(true);
  first->SetCaption("Átnevezett");
  EXPECT_EQ(tree.BuildCount(), builds);
  EXPECT_EQ(tree.topLevelItem(0)->text(0), "Átnevezett");
  EXPECT_TRUE(tree.topLevelItem(0)->font(0).bold());
  menu.AddItem("Új");
  // A changed item updates its own node, while a changed number of items builds the tree anew,
  // once for each addition. The nodes are fetched again after that, since a pointer from before
  // the rebuild need not be valid.
  EXPECT_EQ(tree.BuildCount(), builds + 1);
  EXPECT_EQ(tree.topLevelItemCount(), 5);
  // Sub-items become child nodes.
  last->SubItems()->AddItem("Al");
  // NodeOf finds the node that now belongs to the menu item, so no index has to be known after the
  // rebuilds.
  ASSERT_EQ(tree.NodeOf(last)->childCount(), 1);
  EXPECT_EQ(tree.NodeOf(last)->child(0)->text(0), "Al");
}

// ---------------------------------------------------------------------------------------
TEST(Menu_NavBar, MenuGroupsBesideHostGroups)
{
  TActions actions;
  actions.Add("a_1", "Egy");
  TzefCustomNavbarMenu bar;
  bar.MenuOptions()->SetActionList(actions.List);
  bar.AddGroup("nbg_REPORTS", "Riportok");
  bar.AddGroup("nbg_STOCK", "Készlet");
  bar.AddGroup("old_xmenu_9", "Régi"); // "menu_" anywhere in the name: a menu group
  // Only groups whose name marks them as menu groups are counted. The two groups of the host are
  // not.
  EXPECT_EQ(bar.TreeMenuCount(), 1);
  const QString xml =
    R"(<navbarmenu><navbargroup name="A"><items><item name="x" action="a_1"/></items></navbargroup><navbargroup name="B"><items><group name="g"/></items></navbargroup><navbargroup name="C"/></navbarmenu>)";
  bar.BuildMenu(xml, 2);
  // The two groups of the host and three new ones. The old menu group was removed by the build,
  // and so it does not count here.
  ASSERT_EQ(bar.GroupCount(), 5);
  EXPECT_EQ(bar.Group(0)->objectName(), "nbg_REPORTS");
  EXPECT_EQ(bar.Group(1)->objectName(), "nbg_STOCK");
  // The names are numbered from 0 among the menu groups, although the first of them stands at
  // index 2 of the bar.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(bar.Group(2 + i)->objectName(), QStringLiteral("menu_%1").arg(i));
  EXPECT_EQ(bar.Group(3)->Caption(), "B");
  EXPECT_EQ(bar.TreeMenuCount(), 3);
  // GetTreeMenu counts menu groups only, like the names do. An index past the last one gives null.
  EXPECT_EQ(bar.GetTreeMenu(3), nullptr);
  ASSERT_NE(bar.GetTreeMenu(0), nullptr);
  EXPECT_EQ(bar.GetTreeMenu(0)->topLevelItemCount(), 1);
  // The group C has no items element, yet it gets a tree, an empty one.
  EXPECT_EQ(bar.GetTreeMenu(2)->topLevelItemCount(), 0);
  // Only the menu groups are written back, so the result is the text that was read, without a
  // trace of the host's groups.
  EXPECT_EQ(bar.MenuXML(),
            R"(<navbarmenu><navbargroup name="A"><items><item name="x" action="a_1"/></items></navbargroup><navbargroup name="B"><items><group name="g"/></items></navbargroup><navbargroup name="C"/></navbarmenu>)");

  // The definition is not closed and cannot be parsed. The menu groups are removed nevertheless,
  // so a failed build leaves no menu instead of the old one.
  EXPECT_THROW(bar.BuildMenu("<navbarmenu>", 0), EzefVirtualTreeMenuException);
  EXPECT_EQ(bar.TreeMenuCount(), 0);
  EXPECT_EQ(bar.GroupCount(), 2); // the host's groups stay
}

// ---------------------------------------------------------------------------------------
namespace {
// Counts the paint events of the widget it is installed on. It returns false, so the widget still
// gets each event and paints as usual.
class TPaintCounter : public QObject
{
public:
  int Count = 0;
  bool eventFilter(QObject *, QEvent *AEvent) override
  {
    if (AEvent->type() == QEvent::Paint)
      ++Count;
    return false;
  }
};
} // namespace

TEST(Menu_Header, RepaintsOnlyOnChangeAndLeavesRoomForTheImage)
{
  TzefHeader header;
  header.resize(300, 24);
  TPaintCounter counter;
  header.installEventFilter(&counter);
  header.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&header));
  header.SetCaption("Partnerek");
  // A repaint is only requested by the setter and carried out when events are processed. Without
  // this call the counter would be read too early.
  QApplication::processEvents();
  // The starting point: showing the window and the first caption have been painted by now, however
  // many events that took.
  const int afterFirst = counter.Count;
  header.SetCaption("Partnerek");
  QApplication::processEvents();
  EXPECT_EQ(counter.Count, afterFirst);
  header.SetCaption("Termékek");
  QApplication::processEvents();
  // Exactly one more, so a real change does not paint twice either.
  EXPECT_EQ(counter.Count, afterFirst + 1);

  // Without an image the text ends 10 pixels before the edge of the 300 pixel header.
  // QRect::right() is the last pixel inside, which explains the extra 1: the value is 289.
  EXPECT_EQ(header.GradientTextRect().right(), 300 - 10 - 1);
  TzefImageList images;
  QPixmap pm(16, 16);
  pm.fill(Qt::red);
  images.Add(QIcon(pm));
  header.SetImages(&images);
  header.SetImageIndex(0);
  // With the image on the right, its 16 pixels and two gaps of 10 are taken from the 300. The text
  // ends at 264, and right() gives 263 for that.
  header.SetImagePosition(TzefHeaderImagePosition::ipRight);
  // The text ends 10 pixels before the image, which sits 10 pixels from the right edge.
  EXPECT_EQ(header.GradientTextRect().right() + 1, 300 - 16 - 10 - 10);
}

// ---------------------------------------------------------------------------------------
class Menu_SideBar : public ::testing::Test
{
protected:
  // Declared before the bar, so the actions are still there while the bar is destroyed.
  TActions Actions;
  TzefNavBarMenuControl Bar;
  void SetUp() override
  {
    Actions.Add("a_PARTNER", "Partnerek");
    Actions.Add("a_SZAMLA", "Számlák");
    Bar.MenuOptions()->SetActionList(Actions.List);
    // Builds two groups. Főkönyv holds a_PARTNER and a folder Mappa with a_SZAMLA, and Számla
    // holds a_SZAMLA directly. The images are the defaults: 7 for items, 6 for the folder.
    Bar.BuildMenu(TzefNavBarMenuControl::BuildMenuXML(
                    {Def(false, "", "Főkönyv", "a_PARTNER"), Def(false, "", "Főkönyv\\Mappa", "a_SZAMLA"),
                     Def(false, "", "Számla", "a_SZAMLA")},
                    -1, 6, 7),
                  0);
  }
};

TEST_F(Menu_SideBar, HotKeys)
{
  const TShortCut shiftCtrlF = ShortCut('F', scShift | scCtrl);
  // Switched on before the first key is added, so the caption of the group gets the key's text at
  // once.
  Bar.SetShowShortCuts(true);
  // The group is found by its caption in any letter case.
  Bar.AddNavbarGroupHotKey(shiftCtrlF, QStringLiteral("főkönyv"));
  EXPECT_EQ(Bar.MenuNavBar()->Group(0)->Caption(), "Főkönyv (Shift+Ctrl+F)");
  EXPECT_EQ(Bar.HotKeyActions().size(), 1);
  EXPECT_EQ(Bar.HotKeyActions().at(0)->shortcut(), QKeySequence("Shift+Ctrl+F"));
  // The caption now carries the short cut: the same lookup finds nothing.
  Bar.AddNavbarGroupHotKey(ShortCut('G', scCtrl), QStringLiteral("Főkönyv"));
  // A caption that finds no group adds no key and raises nothing, so the count is what tells a
  // caller that it failed.
  EXPECT_EQ(Bar.HotKeyCount(), 1);

  try {
    // The key is taken already. It is refused even though it is meant for another control, and the
    // list of keys is left as it was.
    Bar.AddHotKey(shiftCtrlF, Bar.FavoritesPanel(), "x");
    FAIL() << "no error";
  } catch (const EzefVirtualTreeMenuException &e) {
    EXPECT_EQ(e.Message(), "Hotkey (Shift+Ctrl+F) már létezik!");
  }
  EXPECT_EQ(Bar.HotKeyCount(), 1);

  TzefNavBarGroup *host = Bar.MenuNavBar()->AddGroup("nbg_HOST", "Host");
  try {
    // A key can be given only to a menu group. The message names the host's group by its object
    // name.
    Bar.AddNavbarGroupHotKey(ShortCut('H', scCtrl), host);
    FAIL() << "no error";
  } catch (const EzefVirtualTreeMenuException &e) {
    EXPECT_EQ(e.Message(), "Erre a groupra (nbg_HOST) nem definiálható hotkey!");
  }

  // Inside an update nothing is rebuilt until its end.
  Bar.BeginUpdate();
  // Group 1 is Számla; the host's group came after it.
  Bar.AddNavbarGroupHotKey(ShortCut('S', scCtrl), Bar.MenuNavBar()->Group(1));
  // The action of the first key is gone as well during the update. The keys themselves stay
  // registered, and EndUpdate makes both actions from them again.
  EXPECT_TRUE(Bar.HotKeyActions().isEmpty());
  Bar.EndUpdate();
  EXPECT_EQ(Bar.HotKeyActions().size(), 2);
  Bar.EndUpdate(); // unmatched: nothing
  EXPECT_FALSE(Bar.IsUpdating());

  // Activation opens the group.
  Bar.ActivateHotKey(Bar.MenuNavBar()->Group(1)->objectName());
  // The key of a group is activated by the group's object name.
  EXPECT_EQ(Bar.MenuNavBar()->ActiveGroup(), Bar.MenuNavBar()->Group(1));
}

TEST_F(Menu_SideBar, FavoritesDropKeysAndHotKey)
{
  TzefVirtualTreeMenu *menu = Bar.MenuNavBar()->GetTreeMenu(0);
  ASSERT_NE(menu, nullptr);
  // DropOnFavorites takes the current node of the tree it is given, so the node has to be set
  // before each drop.
  menu->setCurrentItem(menu->topLevelItem(0)); // a_PARTNER at top level
  Bar.DropOnFavorites(menu);
  Bar.DropOnFavorites(menu); // already a top-level favourite: nothing
  EXPECT_EQ(Bar.FavoritesTreeMenu()->topLevelItemCount(), 1);
  // A command that is only inside a favourite folder is added at top level.
  Bar.SetFavoritesXML(R"(<items><group name="F"><item action="a_SZAMLA"/></group></items>)");
  TzefVirtualTreeMenu *szamla = Bar.MenuNavBar()->GetTreeMenu(1);
  szamla->setCurrentItem(szamla->topLevelItem(0));
  Bar.DropOnFavorites(szamla);
  // Setting the favourites replaced the earlier a_PARTNER, so the two nodes are the folder F and
  // the new command. Only top-level favourites count as duplicates.
  ASSERT_EQ(Bar.FavoritesTreeMenu()->topLevelItemCount(), 2);
  // The dropped command brings the image 7 from the menu, while the one loaded from text has none.
  // Both names are empty because their captions come from the action.
  EXPECT_EQ(Bar.FavoritesXML(),
            R"(<items><group name="F"><item name="" action="a_SZAMLA"/></group><item name="" imageindex="7" action="a_SZAMLA"/></items>)");

  // Ctrl+Up moves the favourite before its sibling; Delete removes it.
  TzefVirtualTreeMenu *fav = Bar.FavoritesTreeMenu();
  fav->setCurrentItem(fav->topLevelItem(1));
  // The key is sent to the tree and acts on its current node, which stays the current one after
  // the move.
  QTest::keyClick(fav, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(TzefVirtualTreeMenu::Node(fav->topLevelItem(0))->ShownText(), "Számlák");
  QTest::keyClick(fav, Qt::Key_Up, Qt::ControlModifier); // at the end: nothing
  EXPECT_EQ(fav->topLevelItemCount(), 2);
  // Removes the node that was moved to the top, as it is still the current one. The folder F and
  // its content stay.
  QTest::keyClick(fav, Qt::Key_Delete);
  ASSERT_EQ(fav->topLevelItemCount(), 1);
  EXPECT_EQ(TzefVirtualTreeMenu::Node(fav->topLevelItem(0))->Caption, "F");

  // The favourites hot key focuses the tree and selects its first node.
  Bar.SetShowShortCuts(true);
  // Adds the key to the caption of the favourites' header, as it does for the groups.
  Bar.SetFavoritesShortCut(ShortCut('K', scCtrl));
  EXPECT_EQ(Bar.FavoritesHeader()->Caption(), "Kedvencek (Ctrl+K)");
  Bar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Bar));
  // Cleared first, so that the node selected afterwards can only come from the hot key.
  fav->setCurrentItem(nullptr);
  Bar.ActivateHotKey("favorites");
  EXPECT_EQ(fav->currentItem(), fav->topLevelItem(0));
  EXPECT_TRUE(fav->topLevelItem(0)->isSelected());
}

// The trees are built while the bar's repainting is off; each must paint again once its
// group is open, filling the group, with the previous group's tree gone from view.
TEST_F(Menu_SideBar, EveryGroupsTreePaintsWhenItsGroupOpens)
{
  // The same nesting as in the main window: the bar's parent is itself in a batch while the
  // menu is built.
  QWidget host;
  // The layout and the bar belong to the host and are deleted with it.
  auto *layout = new QVBoxLayout(&host);
  auto *bar = new TzefNavBarMenuControl(&host);
  layout->addWidget(bar);
  bar->MenuOptions()->SetActionList(Actions.List);
  // Switched off around the build only. Once the host's updates are on again, the trees made in
  // between have to be paintable as well.
  host.setUpdatesEnabled(false);
  bar->BuildMenu(TzefNavBarMenuControl::BuildMenuXML(
                   {Def(false, "", "Főkönyv", "a_PARTNER"), Def(false, "", "Számla", "a_SZAMLA")}, -1, 6, 7),
                 0);
  host.setUpdatesEnabled(true);
  host.resize(260, 520);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

  TzefCustomNavbarMenu *nav = bar->MenuNavBar();
  // An ASSERT, because the loop finds the other tree with 1 - i, which works for exactly two.
  ASSERT_EQ(bar->MenuNavBar()->TreeMenuCount(), 2);
  for (int i = 0; i < nav->TreeMenuCount(); ++i) {
    SCOPED_TRACE(i);
    nav->SetActiveGroup(nav->Group(i));
    // Lets the change of the group, the layout and the painting take effect before anything is
    // checked.
    QApplication::processEvents();
    TzefVirtualTreeMenu *tree = nav->GetTreeMenu(i);
    EXPECT_TRUE(tree->updatesEnabled());
    // The viewport is a widget with its own setting. It is what shows the rows, so the tree's own
    // flag alone would not prove much.
    EXPECT_TRUE(tree->viewport()->updatesEnabled());
    EXPECT_TRUE(tree->isVisible());
    // The tree starts at the corner of its group and fills it, so its place in the group equals
    // the group's own rectangle.
    EXPECT_EQ(tree->geometry(), nav->Group(i)->rect());
    // Most of the 520 pixels of the host should go to the open group. A tree that never got its
    // place from a layout would be far smaller.
    EXPECT_GT(tree->height(), 200);
    EXPECT_FALSE(nav->GetTreeMenu(1 - i)->isVisible());

    // What the screen shows in the entry's row: its text, not one flat colour.
    const QRect row = tree->visualItemRect(tree->topLevelItem(0));
    ASSERT_FALSE(row.isEmpty());
    const QImage shot = host.grab().toImage();
    // Row positions are relative to the viewport, and the picture is one of the whole host, so the
    // corner has to be converted. The loop below uses window coordinates as picture pixels, which
    // agrees at a device pixel ratio of 1.
    const QPoint origin = tree->viewport()->mapTo(&host, row.topLeft());
    QSet<QRgb> colours;
    for (int y = 0; y < row.height(); ++y)
      for (int x = 0; x < row.width(); ++x)
        colours.insert(shot.pixel(origin + QPoint(x, y)));
    // An unpainted row would have one colour. Text adds its own, with shades at the edges of the
    // letters, so more than three are expected.
    EXPECT_GT(colours.size(), 3);
  }
}
