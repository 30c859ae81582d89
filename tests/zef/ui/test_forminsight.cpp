// Form insight: the scan of a window (editors behind labels, check boxes, actions, pages),
// the explore event, groups, the item actions (focus through hidden pages, execute only
// when enabled), the automatic scans and the short cut.
#include "zef/ui/zefforminsight.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace zef;

namespace {

// A partner-like window: a field on the first page, one on a second page, a check box,
// a label without a control, a window action, an editor's inner action and a menu-less
// action held by a non-window.
class InsightWindow : public QWidget
{
public:
  // The order in which parents receive their children decides the order of the expected rows.
  // cb_AKTIV is made after ed_ADOSZAM but is listed before it, because its page stands first in
  // the tab widget.
  InsightWindow()
  {
    setObjectName(QStringLiteral("frm_PARTNER"));
    auto *layout = new QVBoxLayout(this);
    // The scan must drop the mnemonic sign and the colon: the row is called "Név".
    lbl_NEV = new QLabel(QStringLiteral("&Név:"), this);
    ed_NEV = new QLineEdit(this);
    ed_NEV->setObjectName(QStringLiteral("ed_NEV"));
    ed_NEV->setToolTip(QStringLiteral("A partner neve"));
    // The buddy link is what ties a label to its editor. The label below has none and must give no
    // row. This label has no tool tip, so the row's description comes from the editor.
    lbl_NEV->setBuddy(ed_NEV);
    layout->addWidget(lbl_NEV);
    layout->addWidget(ed_NEV);
    auto *orphan = new QLabel(QStringLiteral("Megjegyzés nélkül"), this);
    layout->addWidget(orphan);

    pc_MAIN = new QTabWidget(this);
    ts_ALTALANOS = new QWidget;
    ts_ALTALANOS->setObjectName(QStringLiteral("ts_ALTALANOS"));
    ts_BANK = new QWidget;
    ts_BANK->setObjectName(QStringLiteral("ts_BANK"));
    pc_MAIN->addTab(ts_ALTALANOS, QStringLiteral("Általános"));
    pc_MAIN->addTab(ts_BANK, QStringLiteral("&Bank"));
    // Becomes the description of the page's row, while the first page has no tip and gets an empty
    // one.
    pc_MAIN->setTabToolTip(1, QStringLiteral("Bankszámlák"));
    auto *bank = new QVBoxLayout(ts_BANK);
    lbl_ADOSZAM = new QLabel(QStringLiteral("  Adószám:  "), ts_BANK);
    // Here the tip sits on the label and not on the editor, and it still becomes the description.
    lbl_ADOSZAM->setToolTip(QStringLiteral("Közösségi is lehet"));
    ed_ADOSZAM = new QLineEdit(ts_BANK);
    ed_ADOSZAM->setObjectName(QStringLiteral("ed_ADOSZAM"));
    ed_ADOSZAM->setClearButtonEnabled(true); // an inner action of the editor
    lbl_ADOSZAM->setBuddy(ed_ADOSZAM);
    bank->addWidget(lbl_ADOSZAM);
    bank->addWidget(ed_ADOSZAM);
    auto *general = new QVBoxLayout(ts_ALTALANOS);
    cb_AKTIV = new QCheckBox(QStringLiteral("Aktív"), ts_ALTALANOS);
    cb_AKTIV->setObjectName(QStringLiteral("cb_AKTIV"));
    general->addWidget(cb_AKTIV);
    layout->addWidget(pc_MAIN);

    a_NYOMTAT = new QAction(QStringLiteral("Nyomtatás"), this);
    a_NYOMTAT->setObjectName(QStringLiteral("a_NYOMTAT"));
    a_NYOMTAT->setToolTip(QStringLiteral("Adatlap nyomtatása"));
    connect(a_NYOMTAT, &QAction::triggered, this, [this] { ++Printed; });
    // Actions are expected from the window itself and from objects directly below it. The holder
    // further down is one level deeper, so its action must stay out of the list.
    al_MAIN = new QObject(this); // an action list of the window
    a_TOROL = new QAction(QStringLiteral("Töröl"), al_MAIN);
    a_TOROL->setObjectName(QStringLiteral("a_TOROL"));
    connect(a_TOROL, &QAction::triggered, this, [this] { ++Deleted; });
    auto *holder = new QObject(new QObject(this)); // not an action list of the window
    new QAction(QStringLiteral("Belső"), holder);
  }

  QLabel *lbl_NEV, *lbl_ADOSZAM;
  QLineEdit *ed_NEV, *ed_ADOSZAM;
  QTabWidget *pc_MAIN;
  QWidget *ts_ALTALANOS, *ts_BANK;
  QCheckBox *cb_AKTIV;
  QAction *a_NYOMTAT, *a_TOROL;
  QObject *al_MAIN;
  // Raised by the triggered signals, so a test can tell whether an action really ran.
  int Printed = 0, Deleted = 0;
};

// Holds one item as four texts, so that a whole scan can be compared at once and a mismatch is
// printed readably through PrintTo.
struct Row
{
  QString caption, description, group, actionClass;
  friend bool operator==(const Row &, const Row &) = default;
  friend void PrintTo(const Row &r, std::ostream *os)
  {
    *os << (r.caption + u'|' + r.description + u'|' + r.group + u'|' + r.actionClass).toStdString();
  }
};

// Keeps the order of the list, so comparing the result checks the sequence as well as the
// contents.
std::vector<Row> Rows(const TzefFormInsight &AInsight)
{
  std::vector<Row> rows;
  for (int i = 0; i < AInsight.InsightItems().Count(); ++i) {
    const TzefInsightItem *item = AInsight.InsightItems().Items(i);
    rows.push_back({item->Caption, item->Description, item->Group(), item->ItemActionClassName()});
  }
  return rows;
}

// Returns the first item with exactly this caption, or null. The pointer is const as the list is
// reached through a const reference, so tests cast it before they call Execute.
const TzefInsightItem *Find(const TzefFormInsight &AInsight, const QString &ACaption)
{
  for (int i = 0; i < AInsight.InsightItems().Count(); ++i)
    if (AInsight.InsightItems().Items(i)->Caption == ACaption)
      return AInsight.InsightItems().Items(i);
  return nullptr;
}

class FormInsight_Scan : public ::testing::Test
{
protected:
  // Declared before Insight, whose initialiser takes its address.
  InsightWindow Window;
  TzefFormInsight *Insight = new TzefFormInsight(&Window);
};

} // namespace

TEST_F(FormInsight_Scan, CollectsLabelledEditorsCheckBoxesActionsAndPagesInOwnerOrder)
{
  Insight->ScanItems();
  const QString focus = QLatin1String(InsightFocusActionClassName);
  const QString exec = QLatin1String(InsightExecuteActionClassName);
  const std::vector<Row> expected{
    {QStringLiteral("Név"), QStringLiteral("A partner neve"), QStringLiteral("Adatok"), focus},
    {QStringLiteral("Általános"), QString(), QStringLiteral("Adatlap"), focus},
    {QStringLiteral("Aktív"), QString(), QStringLiteral("Adatok"), focus},
    {QStringLiteral("Bank"), QStringLiteral("Bankszámlák"), QStringLiteral("Adatlap"), focus},
    {QStringLiteral("Adószám"), QStringLiteral("Közösségi is lehet"), QStringLiteral("Adatok"), focus},
    {QStringLiteral("Nyomtatás"), QStringLiteral("Adatlap nyomtatása"), QStringLiteral("Funkciók"), exec},
    {QStringLiteral("Töröl"), QString(), QStringLiteral("Funkciók"), exec},
  };
  // Comparing all seven rows also proves what is absent: the label without a buddy, the clear
  // button's action and "Belső".
  EXPECT_EQ(Rows(*Insight), expected);

  // Three groups, each holding its items; the groups are shared by caption.
  ASSERT_EQ(Insight->InsightGroups().Count(), 3);
  const TzefInsightGroup *data = Insight->InsightGroups().Find(QStringLiteral("Adatok"));
  ASSERT_NE(data, nullptr);
  // These are Név, Aktív and Adószám; the two pages and the two actions make up the other groups.
  EXPECT_EQ(data->Items().size(), 3u);
  // Compares pointers, so an equal caption in a second group object would not pass.
  EXPECT_EQ(Find(*Insight, QStringLiteral("Név"))->GroupItem(), data);

  // A rescan starts afresh instead of adding twice.
  Insight->ScanItems();
  // Adding to the old list would give 14 items here.
  EXPECT_EQ(Insight->InsightItems().Count(), 7);
  EXPECT_EQ(Insight->InsightGroups().Count(), 3);
}

TEST_F(FormInsight_Scan, TheExploreEventRenamesRegroupsOrDropsAndTheScanIsWrapped)
{
  QStringList calls;
  Insight->OnBeforeExploreItems = [&](TzefFormInsight *) { calls << QStringLiteral("before"); };
  Insight->OnAfterExploreItems = [&](TzefFormInsight *s) {
    calls << QStringLiteral("after");
    // An item added by hand in this event survives, since the scan has already finished. Its
    // caption is cleaned like a scanned one: " Kézi: " is found as "Kézi".
    s->AddFocusControl(Window.ed_NEV, QStringLiteral(" Kézi: "), QStringLiteral("Saját"), QString());
  };
  // Caption, description, group and AExplore are references, so the handler changes an item before
  // it is stored.
  Insight->OnExploreItem = [&](TzefFormInsight *, QObject *AItem, const QString &AName, const QString &AClass,
                               QString &ACaption, QString &, QString &AGroup, bool &AExplore) {
    EXPECT_EQ(AItem->objectName(), AName);
    // Clearing AExplore drops the item altogether.
    if (AClass == QLatin1String(InsightExecuteActionClassName) && AName == QLatin1String("a_TOROL"))
      AExplore = false;
    if (AName == QLatin1String("ed_ADOSZAM")) {
      // The colon set here is stripped afterwards, so the item is looked up without it.
      ACaption = QStringLiteral("Adóazonosító:");
      AGroup = QStringLiteral("Azonosítók");
    }
  };
  Insight->ScanItems();
  // Each event came once, in this order, although several items were explored between them.
  EXPECT_EQ(calls, (QStringList{QStringLiteral("before"), QStringLiteral("after")}));
  EXPECT_EQ(Find(*Insight, QStringLiteral("Töröl")), nullptr);
  const TzefInsightItem *renamed = Find(*Insight, QStringLiteral("Adóazonosító"));
  ASSERT_NE(renamed, nullptr);
  EXPECT_EQ(renamed->Group(), QStringLiteral("Azonosítók"));
  const TzefInsightItem *manual = Find(*Insight, QStringLiteral("Kézi"));
  ASSERT_NE(manual, nullptr);
  EXPECT_EQ(manual->Group(), QStringLiteral("Saját"));
}

TEST(FormInsight_Items, GroupsAndItemsFollowEachOtherAndUnknownActionClassesGiveNoAction)
{
  TzefInsightItem item;
  // Without a caption the class name stands in.
  EXPECT_EQ(item.DisplayName(), QStringLiteral("TzefInsightItem"));
  item.Caption = QStringLiteral("Név");
  EXPECT_EQ(item.DisplayName(), QStringLiteral("Név"));
  {
    TzefInsightGroup group(QStringLiteral("Adatok"));
    // The link is kept on both sides. The item reads its group's caption live, so the renaming
    // below shows at once, and each side must forget the other when it is destroyed.
    item.SetGroupItem(&group);
    EXPECT_EQ(item.Group(), QStringLiteral("Adatok"));
    group.SetCaption(QStringLiteral("Mezők"));
    EXPECT_EQ(item.Group(), QStringLiteral("Mezők"));
  }
  EXPECT_EQ(item.GroupItem(), nullptr); // the freed group is forgotten
  {
    TzefInsightGroup group(QStringLiteral("Más"));
    // Held by a smart pointer so that the item can be freed while its group still lives, the
    // reverse of the case above.
    auto other = std::make_unique<TzefInsightItem>();
    other->SetGroupItem(&group);
    EXPECT_EQ(group.Items().size(), 1u);
    other.reset();
    EXPECT_TRUE(group.Items().empty()); // a freed item leaves its group
  }

  // An unknown name is accepted without an error, but yields neither a class nor an action.
  item.SetItemActionClassName(QStringLiteral("TzefNincsIlyen"));
  EXPECT_EQ(item.ItemAction(), nullptr);
  EXPECT_EQ(item.ItemActionClass(), nullptr);
  item.Execute(); // nothing to run, nothing breaks
  // The lower-case spelling shows that the class name is looked up without regard to case.
  item.SetItemActionClassName(QStringLiteral("tzefinsightexecuteaction"));
  EXPECT_NE(dynamic_cast<TzefInsightExecuteAction *>(item.ItemAction()), nullptr);
}

TEST_F(FormInsight_Scan, EachItemKindJumps)
{
  Window.show();
  QApplication::setActiveWindow(&Window);
  // Keyboard focus belongs to the active window, so the test waits for activation before it moves
  // any.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
  Insight->ScanItems();
  // Fixes the starting page, so that the switch below is a real change.
  ASSERT_EQ(Window.pc_MAIN->currentWidget(), Window.ts_ALTALANOS);

  // A field on a page that is not shown: the page comes to the front, then the field
  // takes the focus.
  const_cast<TzefInsightItem *>(Find(*Insight, QStringLiteral("Adószám")))->Execute();
  EXPECT_EQ(Window.pc_MAIN->currentWidget(), Window.ts_BANK);
  EXPECT_EQ(Window.focusWidget(), Window.ed_ADOSZAM);

  // A page item only shows its page.
  Window.ed_NEV->setFocus();
  ASSERT_EQ(Window.focusWidget(), Window.ed_NEV);
  const_cast<TzefInsightItem *>(Find(*Insight, QStringLiteral("Általános")))->Execute();
  EXPECT_EQ(Window.pc_MAIN->currentWidget(), Window.ts_ALTALANOS);
  // The focus stays in the field outside the tab widget, so showing the page did not take it.
  EXPECT_EQ(Window.focusWidget(), Window.ed_NEV);

  // A check box on the first page while the second is shown.
  Window.pc_MAIN->setCurrentWidget(Window.ts_BANK);
  const_cast<TzefInsightItem *>(Find(*Insight, QStringLiteral("Aktív")))->Execute();
  EXPECT_EQ(Window.pc_MAIN->currentWidget(), Window.ts_ALTALANOS);
  EXPECT_EQ(Window.focusWidget(), Window.cb_AKTIV);

  // A disabled page control cannot be made focusable: nothing moves.
  Window.pc_MAIN->setEnabled(false);
  // Disabling the tab widget disables the editors on its pages too. The first page is chosen again
  // so that a wrong page switch would show.
  Window.pc_MAIN->setCurrentWidget(Window.ts_ALTALANOS);
  const_cast<TzefInsightItem *>(Find(*Insight, QStringLiteral("Adószám")))->Execute();
  EXPECT_EQ(Window.pc_MAIN->currentWidget(), Window.ts_ALTALANOS);
  // Only the target is ruled out, because disabling may itself move the focus elsewhere.
  EXPECT_NE(Window.focusWidget(), Window.ed_ADOSZAM);
  // Restored so that the checks below start from a working window.
  Window.pc_MAIN->setEnabled(true);

  // An action runs only while it is enabled.
  TzefInsightItem *print = const_cast<TzefInsightItem *>(Find(*Insight, QStringLiteral("Nyomtatás")));
  print->Execute();
  EXPECT_EQ(Window.Printed, 1);
  Window.a_NYOMTAT->setEnabled(false);
  print->Execute();
  // Still 1 from the first run: the disabled action was skipped.
  EXPECT_EQ(Window.Printed, 1);

  // A control freed after the scan leaves a harmless item.
  TzefInsightItem *name = const_cast<TzefInsightItem *>(Find(*Insight, QStringLiteral("Név")));
  // Deleting the editor removes it from its parent. The member is cleared so that nothing uses the
  // old address, while the insight item still exists and has to notice the loss by itself.
  delete Window.ed_NEV;
  Window.ed_NEV = nullptr;
  name->Execute();
}

TEST(FormInsight_Auto, LoadedScansOnceBeforeShowRescansAndTheShortCutShows)
{
  // The last field is the number of items at the moment of showing. A scan at load sees just the
  // first box (1), a scan before showing sees both (2), and without automatic scans there are none
  // (0).
  struct Case { TzefAutoRegisterPosition position; bool autoRegister; int itemsAfterNewField; };
  const Case cases[] = {
    {TzefAutoRegisterPosition::arpLoaded, true, 1},
    {TzefAutoRegisterPosition::arpBeforeShow, true, 2},
    {TzefAutoRegisterPosition::arpLoaded, false, 0},
  };
  for (const Case &c : cases) {
    // Makes one number of the case for the failure text: tens for the position, units for the
    // flag.
    SCOPED_TRACE(int(c.position) * 10 + int(c.autoRegister));
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *first = new QCheckBox(QStringLiteral("Első"), &window);
    layout->addWidget(first);
    auto *insight = new TzefFormInsight(&window);
    insight->SetAutoRegister(c.autoRegister);
    insight->AutoRegisterPosition = c.position;
    int shown = 0;
    // Starts at -1 so that "never shown" differs from "shown with no items".
    int itemsWhenShown = -1;
    // Counts inside the event, which proves that the scan before showing was done by then.
    insight->OnShow = [&](TzefFormInsight *s) {
      ++shown;
      itemsWhenShown = s->InsightItems().Count();
    };
    insight->SetShortCut(ShortCut(0x75 /* F6 */));
    ASSERT_NE(insight->ShortCutAction(), nullptr);
    window.show(); // the window is loaded
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const bool scannedAtLoad = c.autoRegister && c.position == TzefAutoRegisterPosition::arpLoaded;
    // With arpBeforeShow nothing has been scanned yet; that waits for the short cut.
    EXPECT_EQ(insight->InsightItems().Count(), scannedAtLoad ? 1 : 0);

    // Added after loading, this box tells a single scan from a repeated one.
    layout->addWidget(new QCheckBox(QStringLiteral("Második"), &window));
    first->setFocus();
    // The key goes to a control of the window and not to the insight, so the short cut has to work
    // wherever the focus is in that window.
    QTest::keyClick(first, Qt::Key_F6);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(itemsWhenShown, c.itemsAfterNewField);

    // Removes the action itself, so the second key press leaves the count at 1.
    insight->SetShortCut(0); // cleared: the key does nothing more
    EXPECT_EQ(insight->ShortCutAction(), nullptr);
    QTest::keyClick(first, Qt::Key_F6);
    EXPECT_EQ(shown, 1);
  }
}
