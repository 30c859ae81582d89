// The main window's menu tables, side bar, quick menu, hot keys and favourites (offscreen).
#include "mainmenusfixture.h"
#include "support/modaldialogs.h"

#include "common/appconfig.h"
#include "shell/menuboldtextdelegate.h"
#include "zef/ui/zefshortcut.h"

#include <QCollator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace zef;
using orvena::test::MainMenusFixture;

namespace {

// Group path, number of commands, first and last action, as the menu defines them.
struct TPathCase
{
  // Levels are separated by one backslash, written doubled in the source. The first level names
  // the menu group, the rest the folders inside it.
  const char *Path;
  int Count;
  const char *First;
  const char *Last;
};
// The order of the rows matters, since the first test walks the definition with them: the rows
// start at entries 0, 4, 13, 24 and so on. The counts add up to 48, 78, 24, 21 and 3 for the five
// menu groups, 174 in all. A new menu entry needs its row's count changed, and the totals in the
// tests below as well.
const TPathCase kPaths[] = {
    {"Számla és készlet\\ÉRTÉKESÍTÉS", 4, "a_ERT_AKCIOK", "a_ERT_PROFORMASZAMLA"},
    {"Számla és készlet\\PÉNZÜGY", 9, "a_PU_BEJOVOSZAMLAK", "a_PU_AFAKULCS"},
    {"Számla és készlet\\KÉSZLET", 11, "a_KESZ_BEVETELEZESEK", "a_KESZ_LELTARAK"},
    {"Számla és készlet\\ADMINISZTRÁCIÓ", 20, "a_ADM_KOZTERJELLEGEK", "a_ADM_EMAILSABLON"},
    {"Számla és készlet\\ADATSZOLGÁLTATÁS", 3, "a_SZAMLA_ASZ_PTGSZLA", "a_SZAMLA_ASZ_SzlaAdat_Export"},
    {"Számla és készlet", 1, "a_ONLINE_SZAMLA", "a_ONLINE_SZAMLA"},
    {"Főkönyv\\TÖRZSADATOK", 12, "a_SRVO_UZLETIEVEK", "a_SRVO_Penztargepek"},
    {"Főkönyv\\KÖNYVELÉS", 6, "a_SRVO_ELOROGZITES", "a_SRVO_GAZDASAGIESEMENYEK"},
    {"Főkönyv\\KIMUTATÁSOK", 18, "a_SRVO_ANA_KIVONAT", "a_FK_65mSegedlista"},
    {"Főkönyv\\FŐKÖNYVI FELADÁS", 12, "a_SRVO_FAD_SZLAIMP", "a_SRVO_FAD_OPG"},
    {"Főkönyv\\NYITÁS, ZÁRÁS", 6, "a_SRVO_NYZ_AUTONYZ", "a_SRVO_NYZ_KIEGMELLEKLET"},
    {"Főkönyv\\LISTÁK", 6, "a_SRVO_ANA_GAZDESEM", "a_SRVO_LS_TETELSZAM"},
    {"Főkönyv\\ADMINISZTRÁCIÓ", 10, "a_ADM_PARTNERTIPUSOK", "a_ADM_ETIKETT_SABLON"},
    {"Főkönyv\\ADATSZOLGÁLTATÁS\\ANYK", 2, "a_SRVO_ANYK_65", "a_SRVO_ANYK_A60"},
    {"Főkönyv\\ADATSZOLGÁLTATÁS\\KSH", 4, "a_SRVO_KSH_2235", "a_SRVO_KSH_2240"},
    {"Főkönyv\\ADATSZOLGÁLTATÁS\\CÉGINFÓ", 1, "a_SRVO_CIF_15EB05", "a_SRVO_CIF_15EB05"},
    {"Főkönyv\\ADATSZOLGÁLTATÁS", 1, "a_SRVO_AUDIT_XMLEXPORT", "a_SRVO_AUDIT_XMLEXPORT"},
    {"Befektetett eszköz\\TÖRZSADATOK", 10, "a_BEFESZK_BEKERULES", "a_ADM_MEEGYSEG"},
    {"Befektetett eszköz\\ADMINISZTRÁCIÓ", 3, "a_ADM_PARTNERTIPUSOK", "a_ADM_GYUJTOKODOK"},
    {"Befektetett eszköz\\KIMUTATÁSOK", 9, "a_BEFESZK_RPT_KARTON", "a_BEFESZK_RPT_BEFEKTETESITUKOR"},
    {"Befektetett eszköz", 2, "a_BEFESZK_FELADAS", "a_BEFESZK_ESZKOZ"},
    {"Házipénztár\\TÖRZSADATOK", 9, "a_SRVO_UZLETIEVEK", "a_PU_CIMLETEK"},
    {"Házipénztár\\RÖGZÍTÉS", 2, "a_HP_PENZTARBIZONYLATOK", "a_HP_ELSZAMBIZSZAMOK"},
    {"Házipénztár\\ADMINISZTRÁCIÓ", 7, "a_ADM_PARTNERTIPUSOK", "a_ADM_KOZTERJELLEGEK"},
    {"Házipénztár\\PÉNZTÁR KEZELÉS", 1, "a_HP_PENZTARZARAS", "a_HP_PENZTARZARAS"},
    {"Házipénztár\\KIMUTATÁSOK", 1, "a_HP_IDOSZAKIPTJELENTES", "a_HP_IDOSZAKIPTJELENTES"},
    {"Házipénztár\\FŐKÖNYVI FELADÁS", 1, "a_HP_FOKONYVIFELADAS", "a_HP_FOKONYVIFELADAS"},
    {"Munkaügy, bér\\MUNKAÜGY", 1, "a_HR_SZEMELYEK", "a_HR_SZEMELYEK"},
    {"Munkaügy, bér\\ADMINISZTRÁCIÓ", 2, "a_ADM_ORSZAGOK", "a_ADM_GYUJTOKODOK"},
};

// In the order the groups must have in the side bar; the build test compares them by index.
const char *const kMenuGroups[] = {"Számla és készlet", "Főkönyv", "Befektetett eszköz", "Házipénztár", "Munkaügy, bér"};

} // namespace

TEST(MainMenus_Definition, RunsOfGroupPathsInTableOrder)
{
  const TNavbarMenuArray menu = MainMenuDefinition();
  // Fatal on purpose: the counts in kPaths also add up to 174, so with this size settled the index
  // at + Count - 1 below stays inside the array.
  ASSERT_EQ(menu.size(), 174u);
  // The entries come as runs of one path each, in the order of the table above.
  size_t at = 0;
  for (const TPathCase &c : kPaths) {
    // Adds the path to each failure message, as the same checks run for every row.
    SCOPED_TRACE(c.Path);
    ASSERT_LT(at, menu.size());
    EXPECT_EQ(menu[at].Group, QString::fromUtf8(c.Path));
    EXPECT_EQ(menu[at].Action, QString::fromLatin1(c.First));
    // Checking each entry of the run, not just its ends, catches a foreign entry that slipped into
    // the middle.
    for (int i = 0; i < c.Count; ++i)
      EXPECT_EQ(menu[at + size_t(i)].Group, QString::fromUtf8(c.Path)) << i;
    EXPECT_EQ(menu[at + size_t(c.Count) - 1].Action, QString::fromLatin1(c.Last));
    at += size_t(c.Count);
  }
  EXPECT_EQ(at, menu.size());
  // The definition is a flat list of commands. Folders come from the paths, not from entries
  // marked IsGroup, and the image index stays 0 here although the built tree shows commands with
  // image 7.
  for (const TNavbarMenuDef &d : menu) {
    EXPECT_FALSE(d.IsGroup);
    EXPECT_TRUE(d.Name.isEmpty());
    EXPECT_FALSE(d.Bold);
    EXPECT_EQ(d.ImageIndex, 0);
  }
}

TEST(MainMenus_Definition, VariantMasksPerTable)
{
  // Reduces a table to its GroupIndex values, so that one comparison covers both the number of
  // entries and the mask of each.
  auto masks = [](const TNavbarMenuArray &ATable) {
    std::vector<int> r;
    for (const TNavbarMenuDef &d : ATable)
      r.push_back(d.GroupIndex);
    return r;
  };
  // Round brackets matter here: they make 48 elements of value 1, while braces would make a list
  // of the two numbers 48 and 1.
  EXPECT_EQ(masks(MainMenuSzamlaKeszlet()), std::vector<int>(48, 1));
  EXPECT_EQ(masks(MainMenuFokonyv()), std::vector<int>(78, 8));
  EXPECT_EQ(masks(MainMenuHaziPenztar()), std::vector<int>(21, 4));
  EXPECT_EQ(masks(MainMenuMunkaugyBer()), std::vector<int>(3, 2));
  // The assets table mixes two masks. Of its 24 entries the first 4 and the last 11 carry 8, which
  // leaves 4 for entries 4 to 12. In kPaths the last 11 are the nine of KIMUTATÁSOK and the two
  // root commands.
  std::vector<int> assets(24, 4);
  std::fill(assets.begin(), assets.begin() + 4, 8);
  std::fill(assets.end() - 11, assets.end(), 8);
  EXPECT_EQ(masks(MainMenuBefektetettEszkoz()), assets);
}

class MainMenus_Build : public MainMenusFixture
{
};

TEST_F(MainMenus_Build, EveryPathBecomesAFolderWithItsCommands)
{
  // Each test of this suite calls MakeMenus itself, so that it can first change captions, leave
  // out actions, hide them or register modules.
  MakeMenus();
  TzefCustomNavbarMenu *bar = Menus->SideBar()->MenuNavBar();
  // Fatal, because the loop below asks for the groups 0 to 4 without checking.
  ASSERT_EQ(bar->TreeMenuCount(), 5);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(bar->Group(i)->Caption(), QString::fromUtf8(kMenuGroups[i])); // menu groups first, in order
  EXPECT_EQ(bar->ActiveGroup(), bar->Group(0));
  int commands = 0;
  for (const TPathCase &c : kPaths) {
    const QString path = QString::fromUtf8(c.Path);
    SCOPED_TRACE(c.Path);
    // Only the first backslash splits tree from folder: "Főkönyv\ADATSZOLGÁLTATÁS\KSH" gives the
    // tree "Főkönyv" and the folder path "ADATSZOLGÁLTATÁS\KSH". A path without one, such as
    // "Befektetett eszköz", has its commands at the root of the tree, and folder stays null.
    const qsizetype cut = path.indexOf(u'\\');
    TzefVirtualTreeMenu *tree = Tree(cut < 0 ? path : path.left(cut));
    ASSERT_NE(tree, nullptr);
    QTreeWidgetItem *folder = cut < 0 ? nullptr : Folder(tree, path.mid(cut + 1));
    if (cut >= 0) {
      ASSERT_NE(folder, nullptr);
      EXPECT_EQ(TzefVirtualTreeMenu::Node(folder)->ImageIndex, 6);
    }
    // Only the folder's own commands may be counted: "Főkönyv\ADATSZOLGÁLTATÁS" expects 1 although
    // it also holds the folders ANYK, KSH and CÉGINFÓ.
    const QStringList shown = Commands(tree, folder);
    EXPECT_EQ(shown.size(), c.Count);
    // First and last are looked up anywhere in the folder, since the tree is sorted by caption and
    // does not keep the order of the table.
    EXPECT_TRUE(shown.contains(QString::fromLatin1(c.First)));
    EXPECT_TRUE(shown.contains(QString::fromLatin1(c.Last)));
    commands += int(shown.size());
  }
  EXPECT_EQ(commands, 174);
  // Commands carry the default item image and their action.
  QTreeWidgetItem *sales = Folder(Tree(QStringLiteral("Számla és készlet")), QStringLiteral("ÉRTÉKESÍTÉS"));
  // With no captions set, the actions sort by their names, which puts a_ERT_AKCIOK at the top of
  // its four.
  auto *first = TzefVirtualTreeMenu::Node(sales->child(0));
  EXPECT_EQ(first->ImageIndex, 7);
  EXPECT_EQ(first->Action.data(), Action("a_ERT_AKCIOK"));
}

TEST_F(MainMenus_Build, CommandsSortedByCaptionInHungarianOrderWithinARun)
{
  // The captions are chosen against the table order: a_ERT_AKCIOK comes first in the table and
  // must end up last, a_ERT_PROFORMASZAMLA the other way round.
  SetCaption("a_ERT_AKCIOK", QStringLiteral("Zárt akciók"));
  SetCaption("a_ERT_MAKCIO", QStringLiteral("Éves akció"));
  SetCaption("a_ERT_SZAMLA_KI", QStringLiteral("Ezüst számlák"));
  SetCaption("a_ERT_PROFORMASZAMLA", QStringLiteral("Díjbekérő"));
  MakeMenus();
  TzefVirtualTreeMenu *tree = Tree(QStringLiteral("Számla és készlet"));
  // É sorts with E (code-point order would put it last).
  EXPECT_EQ(Commands(tree, Folder(tree, QStringLiteral("ÉRTÉKESÍTÉS"))),
            QStringList({QStringLiteral("Díjbekérő"), QStringLiteral("Éves akció"), QStringLiteral("Ezüst számlák"),
                         QStringLiteral("Zárt akciók")}));
  // Another run keeps its own entries: the two root commands of the assets group.
  TzefVirtualTreeMenu *assets = Tree(QStringLiteral("Befektetett eszköz"));
  // The table has a_BEFESZK_FELADAS first; the sort turns the two round.
  EXPECT_EQ(Commands(assets, nullptr), QStringList({QStringLiteral("a_BEFESZK_ESZKOZ"), QStringLiteral("a_BEFESZK_FELADAS")}));
}

// An entry without an action has no caption to sort by and compares equal to its neighbours, so it
// splits the run into two parts that are sorted separately. Here 2 entries stay before it and 6
// after it. a_PU_AFAKULCS, which a full sort would put first, gets no further than the place right
// behind the gap.
TEST_F(MainMenus_Build, AMissingActionComparesEqualSoNothingPassesIt)
{
  Missing.insert(QStringLiteral("a_KESZ_ARAJANLATOK")); // third of the nine in PÉNZÜGY
  MakeMenus();
  TzefVirtualTreeMenu *tree = Tree(QStringLiteral("Számla és készlet"));
  // The missing entry keeps its third place and reads "-", so the folder still has nine lines.
  EXPECT_EQ(Commands(tree, Folder(tree, QStringLiteral("PÉNZÜGY"))),
            QStringList({QStringLiteral("a_PU_BEJOVOSZAMLAK"), QStringLiteral("a_PU_KIEGYENLITESBE"), QStringLiteral("-"),
                         QStringLiteral("a_PU_AFAKULCS"), QStringLiteral("a_PU_ARFOLYAM"), QStringLiteral("a_PU_JBALAPKAMAT"),
                         QStringLiteral("a_PU_KAMATLEVEL"), QStringLiteral("a_PU_KIEGYENLITES"), QStringLiteral("a_PU_PENZNEM")}));
}

TEST_F(MainMenus_Build, HiddenActionsStayOutOfTheTreesAndTheQuickMenu)
{
  // The action list marks its hidden actions with "Visible" = false; they keep working
  // through their short cuts but no menu shows them.
  Action("a_SRVO_AUDIT_XMLEXPORT")->setProperty("Visible", false);
  // The property is set before the menus are built, as the trees and the quick menu are filled
  // then.
  Action("a_SRVO_LS_KAMATTERHELO")->setProperty("Visible", false);
  MakeMenus();
  TzefVirtualTreeMenu *tree = Tree(QStringLiteral("Főkönyv"));
  const QStringList lists = Commands(tree, Folder(tree, QStringLiteral("LISTÁK")));
  EXPECT_FALSE(lists.contains(QStringLiteral("a_SRVO_LS_KAMATTERHELO")));
  // A visible neighbour has to be there, or an empty folder would pass the check above as well.
  EXPECT_TRUE(lists.contains(QStringLiteral("a_SRVO_LS_ETIKETT")));
  EXPECT_FALSE(Commands(tree, Folder(tree, QStringLiteral("ADATSZOLGÁLTATÁS"))).contains(QStringLiteral("a_SRVO_AUDIT_XMLEXPORT")));
  TQuickMenuBox *box = Menus->QuickMenu();
  for (int i = 0; i < box->count(); ++i) {
    // Actions are compared by pointer, so the result does not depend on captions.
    EXPECT_NE(box->ItemAction(i), Action("a_SRVO_AUDIT_XMLEXPORT"));
    EXPECT_NE(box->ItemAction(i), Action("a_SRVO_LS_KAMATTERHELO"));
  }
}

TEST_F(MainMenus_Build, HotKeysOpenTheirGroupByCaption)
{
  MakeMenus();
  TzefNavBarMenuControl *side = Menus->SideBar();
  TzefCustomNavbarMenu *bar = side->MenuNavBar();
  const std::pair<const char *, const char *> expected[] = {
      {"Számla és készlet", "Shift+Ctrl+S"}, {"Főkönyv", "Shift+Ctrl+F"},      {"Házipénztár", "Shift+Ctrl+H"},
      {"Munkaügy, bér", "Shift+Ctrl+B"},     {"Befektetett eszköz", "Shift+Ctrl+E"},
  };
  // One hot key for each menu group; the two further groups of the next tests are missing because
  // their modules are not registered.
  ASSERT_EQ(side->HotKeyCount(), 5);
  EXPECT_EQ(side->HotKeyActions().size(), 5); // built once the batch ended
  for (const auto &[caption, keys] : expected) {
    SCOPED_TRACE(caption);
    // Group and hot key are both searched for, so the test does not fix the order in which the hot
    // keys were added.
    TzefNavBarGroup *group = nullptr;
    for (int i = 0; i < bar->GroupCount(); ++i)
      if (bar->Group(i)->Caption() == QString::fromUtf8(caption))
        group = bar->Group(i);
    ASSERT_NE(group, nullptr);
    int found = -1;
    for (int i = 0; i < side->HotKeyCount(); ++i)
      if (side->HotKey(i).Control == group)
        found = i;
    ASSERT_GE(found, 0);
    EXPECT_EQ(ShortCutToText(side->HotKey(found).ShortCut), QString::fromLatin1(keys));
    // Hot keys are activated by name, without sending key events, so no window needs the focus.
    side->ActivateHotKey(side->HotKey(found).Name);
    EXPECT_EQ(bar->ActiveGroup(), group);
  }
}

namespace zef {
// Stands in for the report manager and the stock monitor of the registry.
class Tfrm_REPORTMANAGER : public QWidget
{
  Q_OBJECT
public:
  explicit Tfrm_REPORTMANAGER(QWidget *AOwner = nullptr) : QWidget(AOwner) {}
  int Activations = 0;

protected:
  bool event(QEvent *AEvent) override
  {
    // Counts the event and still passes it on, so the widget otherwise behaves like a plain
    // QWidget.
    if (AEvent->type() == TReportManagerActivateEvent::EventType)
      ++Activations;
    return QWidget::event(AEvent);
  }
};
class Tfrm_KESZLETMONITOR : public QWidget
{
  Q_OBJECT
public:
  explicit Tfrm_KESZLETMONITOR(QWidget *AOwner = nullptr) : QWidget(AOwner) {}
};
} // namespace zef

TEST_F(MainMenus_Build, RegisteredReportManagerAndStockMonitorGetGroupsBehindTheMenus)
{
  // Registration has to come before MakeMenus, which decides then whether the two groups are made.
  zefuiModules().RegisterModule<zef::Tfrm_REPORTMANAGER>(QString(), ZefuiNoRightCheck);
  zefuiModules().RegisterModule<zef::Tfrm_KESZLETMONITOR>(QString(), ZefuiNoRightCheck);
  MakeMenus();
  auto *report = qobject_cast<zef::Tfrm_REPORTMANAGER *>(Menus->ReportManager());
  // Fatal, since the checks below use the pointer.
  ASSERT_NE(report, nullptr);
  ASSERT_NE(Menus->StockMonitor(), nullptr);
  EXPECT_TRUE(report->property("DisableParentFormControl").toBool());
  TzefCustomNavbarMenu *bar = Menus->SideBar()->MenuNavBar();
  // Five menu groups and these two, so the new ones have the indexes 5 and 6.
  ASSERT_EQ(bar->GroupCount(), 7);
  EXPECT_EQ(bar->Group(5)->Caption(), QStringLiteral("Jelentések"));
  EXPECT_EQ(bar->Group(6)->Caption(), QStringLiteral("Készletmonitor"));
  EXPECT_EQ(report->parentWidget(), bar->Group(5));
  EXPECT_EQ(Menus->StockMonitor()->parentWidget(), bar->Group(6));
  QStringList keys;
  // The texts are gathered from all the hot keys, so the check does not depend on their position.
  for (int i = 0; i < Menus->SideBar()->HotKeyCount(); ++i)
    keys << ShortCutToText(Menus->SideBar()->HotKey(i).ShortCut);
  EXPECT_TRUE(keys.contains(QStringLiteral("Shift+Ctrl+J")));
  EXPECT_TRUE(keys.contains(QStringLiteral("Shift+Ctrl+M")));
  // Its group becoming active tells the report manager; another group does not.
  bar->SetActiveGroup(bar->Group(6));
  // Coming from group 6 makes this a real change of the active group. WaitFor allows for an event
  // that arrives only once the event loop runs.
  bar->SetActiveGroup(bar->Group(5));
  EXPECT_TRUE(orvena::test::WaitFor([report] { return report->Activations == 1; }));
  bar->SetActiveGroup(bar->Group(1));
  // Gives a wrongly sent event the chance to arrive before the count is read; without this the
  // check could pass too early.
  QCoreApplication::processEvents();
  EXPECT_EQ(report->Activations, 1);
}

TEST_F(MainMenus_Build, WithoutTheirModulesNoReportOrStockGroups)
{
  MakeMenus();
  EXPECT_EQ(Menus->ReportManager(), nullptr);
  EXPECT_EQ(Menus->SideBar()->MenuNavBar()->GroupCount(), 5);
}

class MainMenus_QuickMenu : public MainMenusFixture
{
};

TEST_F(MainMenus_QuickMenu, ListHoldsEveryActionOnceAndTheExtrasSorted)
{
  // Gives one of the extras a real caption among the plain action names, so the sort check covers
  // an extra that sorts away from them.
  SetCaption("a_HLP_BOOK", QStringLiteral("Felhasználói kézikönyv"));
  MakeMenus();
  TQuickMenuBox *box = Menus->QuickMenu();
  // A set, because the same action can stand in several groups: a_ADM_PARTNERTIPUSOK is under
  // three paths but may be listed only once.
  std::set<QAction *> expected;
  for (const TNavbarMenuDef &d : MainMenuDefinition())
    expected.insert(Action(d.Action.toLatin1().constData()));
  const size_t fromMenu = expected.size();
  for (const QString &extra : QuickMenuExtraActions())
    expected.insert(Actions.at(extra));
  // Fails as soon as an extra is also added to a menu, since the set would then grow by fewer than
  // 7.
  EXPECT_EQ(expected.size(), fromMenu + 7); // none of the extras is in the menu
  ASSERT_EQ(size_t(box->count()), expected.size());
  std::set<QAction *> listed;
  for (int i = 0; i < box->count(); ++i) {
    QAction *a = box->ItemAction(i);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(box->itemText(i), a->text());
    // insert reports false in second when the action was already there, which means a duplicate
    // line.
    EXPECT_TRUE(listed.insert(a).second) << a->objectName().toStdString(); // once each
  }
  EXPECT_EQ(listed, expected);
  QCollator c(QLocale(QLocale::Hungarian, QLocale::Hungary));
  c.setCaseSensitivity(Qt::CaseInsensitive);
  // Comparing each line with the one before is enough to prove the whole order. Equal captions are
  // allowed, so the limit is 0 and not below it.
  for (int i = 1; i < box->count(); ++i)
    EXPECT_LE(c.compare(box->itemText(i - 1), box->itemText(i)), 0) << i;
}

TEST_F(MainMenus_QuickMenu, EnterRunsOnlyTheExactCaption)
{
  SetCaption("a_ERT_SZAMLA_KI", QStringLiteral("Kimenő számlák"));
  MakeMenus();
  TQuickMenuBox *box = Menus->QuickMenu();
  QSignalSpy ran(Action("a_ERT_SZAMLA_KI"), &QAction::triggered);
  int anyOther = 0;
  // The box is the context object, so these connections end with it.
  for (auto &[name, a] : Actions)
    if (a != Action("a_ERT_SZAMLA_KI"))
      QObject::connect(a, &QAction::triggered, box, [&anyOther] { ++anyOther; });
  // The texts that must do nothing are a beginning, a different case, a trailing space and an
  // empty line: no completion, trimming or case folding may lead to a command.
  const struct
  {
    const char *Text;
    int Runs;
  } cases[] = {{"Kimenő", 0}, {"kimenő számlák", 0}, {"Kimenő számlák ", 0}, {"", 0}, {"Kimenő számlák", 1}};
  int total = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Text);
    box->setEditText(QString::fromUtf8(c.Text));
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    // The spy keeps counting over all cases, so the expected number is a running total.
    total += c.Runs;
    EXPECT_EQ(ran.count(), total);
  }
  // The box's button does the same.
  box->ButtonAction()->trigger();
  // The edit line still holds the exact caption from the last case, so the button brings the count
  // from 1 to 2.
  EXPECT_EQ(ran.count(), total + 1);
  box->setEditText(QStringLiteral("Nincs ilyen"));
  box->ButtonAction()->trigger();
  EXPECT_EQ(ran.count(), total + 1);
  EXPECT_EQ(anyOther, 0);
}

TEST_F(MainMenus_QuickMenu, KeysMoveThroughTheListWithoutWrapping)
{
  MakeMenus();
  TQuickMenuBox *box = Menus->QuickMenu();
  const int last = box->count() - 1;
  // A page is one line less than the visible ones, so one line stays in sight: with 10 visible
  // lines, Page Down goes from 1 to 10.
  const int page = box->maxVisibleItems() - 1;
  box->setCurrentIndex(0);
  // The steps build on each other; each one starts from the index the step before it left. The
  // list must have more than 1 + page further lines, or Page Down would already stop at the end.
  const struct
  {
    Qt::Key Key;
    Qt::KeyboardModifiers Mods;
    int Expected;
  } steps[] = {
      {Qt::Key_Up, Qt::NoModifier, 0},                  // stays at the top
      {Qt::Key_Down, Qt::NoModifier, 1},
      {Qt::Key_PageDown, Qt::NoModifier, 1 + page},
      {Qt::Key_PageUp, Qt::NoModifier, 1},
      {Qt::Key_PageUp, Qt::NoModifier, 0},              // clamps, no wrap
      {Qt::Key_End, Qt::ControlModifier, last},
      {Qt::Key_Down, Qt::NoModifier, last},             // stays at the bottom
      {Qt::Key_Home, Qt::ControlModifier, 0},
      {Qt::Key_PageDown, Qt::ControlModifier, last},
      {Qt::Key_PageUp, Qt::ControlModifier, 0},
  };
  for (const auto &s : steps) {
    QTest::keyClick(box, s.Key, s.Mods);
    EXPECT_EQ(box->currentIndex(), s.Expected) << int(s.Key);
  }
}

class MainMenus_Visibility : public MainMenusFixture
{
protected:
  void SetUp() override
  {
    MainMenusFixture::SetUp();
    MakeMenus();
    // Set after MakeMenus, so QuickShown holds only what the test itself causes.
    Menus->OnShowQuickMenu = [this](bool AVisible) { QuickShown.push_back(AVisible); };
  }
  std::vector<bool> QuickShown;
};

TEST_F(MainMenus_Visibility, SettingsDecideWhatShows)
{
  const struct
  {
    TMenuPartsShow Parts;
    bool Side, Quick;
  } cases[] = {{TMenuPartsShow::SidebarMenu, true, false},
               {TMenuPartsShow::QuickMenu, false, true},
               {TMenuPartsShow::Both, true, true}};
  // The cases run on the same menus, so each one also tests the change from the state before it.
  for (const auto &c : cases) {
    SCOPED_TRACE(int(c.Parts));
    TWindowConfig cfg;
    cfg.MenuPartsShow = c.Parts;
    Menus->ApplyWindowSettings(cfg);
    EXPECT_EQ(Menus->SideBarShown(), c.Side);
    EXPECT_EQ(Menus->QuickMenuShown(), c.Quick);
    // The two menu actions must show the same state as the parts they switch, even when the change
    // comes from the settings and not from a click.
    EXPECT_EQ(Action("a_HLP_LeftboxMenu")->isChecked(), c.Side);
    EXPECT_EQ(Action("a_HLP_SearchMenu")->isChecked(), c.Quick);
    // back() on an empty vector is undefined, hence the fatal check.
    ASSERT_FALSE(QuickShown.empty());
    EXPECT_EQ(QuickShown.back(), c.Quick); // handed to the main window
  }
}

TEST_F(MainMenus_Visibility, HidingTheLastVisibleOneShowsTheOther)
{
  TWindowConfig cfg;
  cfg.MenuPartsShow = TMenuPartsShow::SidebarMenu;
  Menus->ApplyWindowSettings(cfg);
  // The starting point the rest needs: only the side bar is visible, so hiding it would leave the
  // user without any menu.
  ASSERT_FALSE(Menus->QuickMenuShown());
  Action("a_HLP_LeftboxMenu")->trigger(); // the user unticks the side bar
  EXPECT_FALSE(Menus->SideBarShown());
  EXPECT_TRUE(Menus->QuickMenuShown());
  EXPECT_TRUE(Action("a_HLP_SearchMenu")->isChecked());
  // And the other way round: hiding the quick menu now brings the side bar back.
  Action("a_HLP_SearchMenu")->trigger();
  EXPECT_FALSE(Menus->QuickMenuShown());
  EXPECT_TRUE(Menus->SideBarShown());
  EXPECT_TRUE(Action("a_HLP_LeftboxMenu")->isChecked());
  // With both shown, hiding one leaves the other alone.
  Action("a_HLP_SearchMenu")->trigger();
  // The line above has brought the quick menu back, so both were visible. Now the side bar can go
  // without anything else changing.
  Action("a_HLP_LeftboxMenu")->trigger();
  EXPECT_FALSE(Menus->SideBarShown());
  EXPECT_TRUE(Menus->QuickMenuShown());
}

TEST_F(MainMenus_Visibility, SideBarAtMostHalfTheWindow)
{
  // Sizes are only meaningful once the window is shown and laid out.
  Window->show();
  Splitter->resize(Window->size());
  auto *content = new QWidget(Splitter);
  Splitter->addWidget(content);
  // Asks for far more than half on purpose; the limit has to hold the side bar back.
  Splitter->setSizes({900, 100});
  EXPECT_LE(Menus->SideBar()->width(), Window->width() / 2);
  Window->resize(600, 400);
  Splitter->resize(Window->size());
  // The limit must follow the new window size: half of 600 is 300, though 550 is asked for. The
  // last check also keeps the side bar from shrinking below 100.
  Splitter->setSizes({550, 50});
  EXPECT_LE(Menus->SideBar()->width(), 300);
  EXPECT_GE(Menus->SideBar()->width(), 100);
}

class MainMenus_Favorites : public MainMenusFixture
{
protected:
  void SetUp() override
  {
    MainMenusFixture::SetUp();
    MakeMenus();
    // Only borrowed from the side bar, which exists once MakeMenus has run.
    Favorites = Menus->SideBar()->FavoritesTreeMenu();
  }
  QStringList TopActions() const
  {
    QStringList r;
    for (int i = 0; i < Favorites->topLevelItemCount(); ++i) {
      auto *n = TzefVirtualTreeMenu::Node(Favorites->topLevelItem(i));
      // An entry without node or action reads "?", so it shows up in a comparison instead of being
      // skipped.
      r << (n && n->Action ? n->Action->objectName() : QStringLiteral("?"));
    }
    return r;
  }
  // findChild gives null for an unknown name and the callers use the result at once, so the name
  // must match an item of the menu.
  QAction *Item(const char *AName) const { return Menus->FavoritesMenu()->findChild<QAction *>(QString::fromLatin1(AName)); }
  TzefVirtualTreeMenu *Favorites = nullptr;
};

TEST_F(MainMenus_Favorites, CleanUpDropsFavouritesWhoseActionIsInNoMenu)
{
  Menus->SideBar()->SetFavoritesXML(QStringLiteral(
      "<items><item action=\"a_ERT_AKCIOK\"/><item action=\"a_SYS_OPTIONS\"/><item action=\"a_NINCS\"/>"
      "<item action=\"a_HR_SZEMELYEK\"/></items>"));
  // All four are loaded, even the one whose action does not exist; only CleanUpFavorites sorts
  // them out.
  ASSERT_EQ(Favorites->topLevelItemCount(), 4);
  Menus->CleanUpFavorites();
  // a_SYS_OPTIONS exists but is in no menu tree; a_NINCS does not exist at all.
  EXPECT_EQ(TopActions(), QStringList({QStringLiteral("a_ERT_AKCIOK"), QStringLiteral("a_HR_SZEMELYEK")}));
}

TEST_F(MainMenus_Favorites, MenuItemsFollowTheFocusedNode)
{
  Menus->SideBar()->SetFavoritesXML(
      QStringLiteral("<items><item action=\"a_ERT_AKCIOK\"/><item action=\"a_ERT_MAKCIO\"/></items>"));
  // With two favourites, the first cannot go up and the last cannot go down. Without a focused one
  // there is nothing to move or remove, but sorting and emptying concern the whole list and stay
  // enabled.
  const struct
  {
    int Focus; // -1: none
    bool Up, Down, Sort, Clear, Remove;
  } cases[] = {{-1, false, false, true, true, false}, {0, false, true, true, true, true}, {1, true, false, true, true, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Focus);
    Favorites->setCurrentItem(c.Focus < 0 ? nullptr : Favorites->topLevelItem(c.Focus));
    // The states are worked out in this call, so it has to follow each change of focus or of the
    // list.
    Menus->PrepareFavoritesMenu();
    EXPECT_EQ(Item("pmi_FavoritesUp")->isEnabled(), c.Up);
    EXPECT_EQ(Item("pmi_FavoritesDown")->isEnabled(), c.Down);
    EXPECT_EQ(Item("pmi_FavoritesSort")->isEnabled(), c.Sort);
    EXPECT_EQ(Item("pmi_FavoritesClear")->isEnabled(), c.Clear);
    EXPECT_EQ(Item("pmi_FavoritesRemove")->isEnabled(), c.Remove);
  }
  EXPECT_EQ(Item("pmi_FavoritesUp")->text(), QStringLiteral("Fel mozgatás  [Crtl+Up]"));
  // A single favourite cannot be sorted or emptied from the menu.
  delete Favorites->takeTopLevelItem(1);
  // The remaining favourite has the focus, so the two items are disabled because of the number and
  // not for want of a focused entry.
  Favorites->setCurrentItem(Favorites->topLevelItem(0));
  Menus->PrepareFavoritesMenu();
  EXPECT_FALSE(Item("pmi_FavoritesSort")->isEnabled());
  EXPECT_FALSE(Item("pmi_FavoritesClear")->isEnabled());
}

TEST_F(MainMenus_Favorites, MoveSortRemoveAndEmpty)
{
  SetCaption("a_ERT_AKCIOK", QStringLiteral("Zárt"));
  SetCaption("a_ERT_MAKCIO", QStringLiteral("Éves"));
  SetCaption("a_ERT_SZAMLA_KI", QStringLiteral("Ezüst"));
  Menus->SideBar()->SetFavoritesXML(QStringLiteral(
      "<items><item action=\"a_ERT_AKCIOK\"/><item action=\"a_ERT_MAKCIO\"/><item action=\"a_ERT_SZAMLA_KI\"/></items>"));
  // The third favourite has the focus and moves up one place, changing with a_ERT_MAKCIO.
  Favorites->setCurrentItem(Favorites->topLevelItem(2));
  Item("pmi_FavoritesUp")->trigger();
  EXPECT_EQ(TopActions(), QStringList({QStringLiteral("a_ERT_AKCIOK"), QStringLiteral("a_ERT_SZAMLA_KI"), QStringLiteral("a_ERT_MAKCIO")}));
  // Sorted by caption, not by action name: Éves, Ezüst, Zárt.
  Item("pmi_FavoritesSort")->trigger();
  EXPECT_EQ(TopActions(), QStringList({QStringLiteral("a_ERT_MAKCIO"), QStringLiteral("a_ERT_SZAMLA_KI"), QStringLiteral("a_ERT_AKCIOK")}));
  Favorites->setCurrentItem(Favorites->topLevelItem(0));
  Item("pmi_FavoritesRemove")->trigger();
  EXPECT_EQ(TopActions(), QStringList({QStringLiteral("a_ERT_SZAMLA_KI"), QStringLiteral("a_ERT_AKCIOK")}));

  QString asked;
  // Has to be called before ClearFavorites, which does not return until its dialog is closed. The
  // handler reads the question into asked and then presses the named button.
  auto answer = [&asked](const char *AButton) {
    orvena::test::onModal([&asked, AButton](QDialog *d) {
      auto *label = d->findChild<QLabel *>(QStringLiteral("Message"));
      asked = label ? label->text() : QString();
      auto *b = d->findChild<QPushButton *>(QString::fromLatin1(AButton));
      ASSERT_NE(b, nullptr);
      b->click();
    });
  };
  answer("No");
  EXPECT_FALSE(Menus->ClearFavorites());
  // The number in the question is the current count: three favourites less the one removed above.
  EXPECT_EQ(asked, QStringLiteral("2 menüpont kiszedése a kedvencekből?"));
  EXPECT_EQ(Favorites->topLevelItemCount(), 2);
  // The handler is set up again for the second dialog.
  answer("Yes");
  EXPECT_TRUE(Menus->ClearFavorites());
  EXPECT_EQ(Favorites->topLevelItemCount(), 0);
}

TEST_F(MainMenus_Favorites, BoldTextFollowsTheWindowSetting)
{
  TzefVirtualTreeMenu *tree = Tree(QStringLiteral("Főkönyv"));
  QTreeWidgetItem *folder = Folder(tree, QStringLiteral("KÖNYVELÉS"));
  ASSERT_NE(folder, nullptr);
  QTreeWidgetItem *command = folder->child(0);
  auto boldOf = [tree](QTreeWidgetItem *AItem) {
    // A tree with any other delegate counts as not bold, as the cast then gives null.
    auto *d = dynamic_cast<TMenuBoldTextDelegate *>(tree->itemDelegate());
    return d && d->IsBold(tree->indexFromItem(AItem));
  };
  // None comes after Always, so the test also shows that bold text is taken back and not just
  // added.
  const struct
  {
    TMenuBoldText Rule;
    bool Folder, Command;
  } cases[] = {{TMenuBoldText::GroupOnly, true, false},
               {TMenuBoldText::ItemOnly, false, true},
               {TMenuBoldText::Always, true, true},
               {TMenuBoldText::None, false, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(int(c.Rule));
    TWindowConfig cfg;
    cfg.MenuBoldText = c.Rule;
    Menus->ApplyWindowSettings(cfg);
    EXPECT_EQ(boldOf(folder), c.Folder);
    EXPECT_EQ(boldOf(command), c.Command);
  }
}

#include "test_mainmenus.moc"
