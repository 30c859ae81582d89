// The module registry, the rights hook and the tabbed host (offscreen).
#include "uimodaltest.h"
#include "zef/ui/zefui_frm_basemultihost.h"
#include "zef/ui/zefuiexception.h"
#include "zef/ui/zefuirightscontroller.h"

#include <QTemporaryDir>
#include <map>

using namespace zef;
using orvena::test::AnswerMessage;

namespace zef {
class Tfrm_SZAMLAK : public Tzefui_frm_BASECLIENT
{
  Q_OBJECT
public:
  explicit Tfrm_SZAMLAK(QWidget *AOwner = nullptr) : Tzefui_frm_BASECLIENT(AOwner) { setWindowTitle(QStringLiteral("Számlák")); }
};
class Tfrm_PARTNEREK : public Tzefui_frm_BASECLIENT
{
  Q_OBJECT
public:
  explicit Tfrm_PARTNEREK(QWidget *AOwner = nullptr) : Tzefui_frm_BASECLIENT(AOwner) {}
};
class Tfrm_DASHBOARD : public Tzefui_frm_BASECLIENT
{
  Q_OBJECT
public:
  explicit Tfrm_DASHBOARD(QWidget *AOwner = nullptr) : Tzefui_frm_BASECLIENT(AOwner) {}
};
class Tdm_SZAMLAK : public QObject
{
  Q_OBJECT
public:
  explicit Tdm_SZAMLAK(QObject *AOwner = nullptr) : QObject(AOwner) {}
};
} // namespace zef

namespace {

// A hook that grants what its table holds (user rights by code), counting the questions.
class TTestRights : public TzefuiRightsController
{
public:
  // Maps a right code to its granted mask bits, combined with OR; a code not in the map has no
  // rights.
  std::map<int, int> Rights;
  int Asked = 0;
  int LastMask = 0;
  // Grants only if all bits of the mask are held: with 4 | 16 stored, mask 16 passes and mask 8
  // gives 0 and fails. The counter goes up before the lookup, so refused questions count too.
  bool CheckRight(int32_t ARightCode, int32_t AMaskValue) override
  {
    ++Asked;
    LastMask = AMaskValue;
    auto it = Rights.find(ARightCode);
    return it != Rights.end() && (it->second & AMaskValue) == AMaskValue;
  }
  // Asks for the four standard rights one by one, so a call raises Asked by 4 and leaves LastMask
  // at 64.
  void GetStandardRights(int32_t ARightCode, bool &AInsert, bool &AEdit, bool &ADelete, bool &AExport) override
  {
    AInsert = CheckRight(ARightCode, 8);
    AEdit = CheckRight(ARightCode, 16);
    ADelete = CheckRight(ARightCode, 32);
    AExport = CheckRight(ARightCode, 64);
  }
};

// The registry is process-wide: each test registers its entries and drops them after.
class Host_Tabs : public ::testing::Test
{
protected:
  // Remembers the registry size, registers three modules and builds a host with a tab widget. The
  // order matters: modules first, then actions carrying their names, then SetActionList, which
  // raises an error if a registered action name is missing from the list.
  void SetUp() override
  {
    FBase = zefuiModules().Count();
    FDir = std::make_unique<QTemporaryDir>();
    // Each test gets its own temporary folder as the default parameter directory, so settings of
    // one run do not reach the next.
    ZefuiDefaultParameterDir = FDir->path() + u'/';
    zefuiModules().RegisterModule<Tfrm_SZAMLAK>(QStringLiteral("a_SZAMLAK"), 220);
    zefuiModules().RegisterModule<Tfrm_PARTNEREK>(QStringLiteral("a_PARTNEREK"), ZefuiNoRightCheck);
    // No action name, so this module is opened by its class name and needs no menu action. Its
    // right code, 300, differs from the 220 of the invoices window, which lets the tests grant one
    // without the other.
    zefuiModules().RegisterModule<Tfrm_DASHBOARD>(QString(), 300);
    for (const char *name : {"a_SZAMLAK", "a_PARTNEREK"}) {
      auto *a = new QAction(QString::fromLatin1(name), &FActionOwner);
      // The object name, not the caption, links an action to the module registered under the same
      // action name.
      a->setObjectName(QString::fromLatin1(name));
      FActions << a;
    }
    Host = ZefuiCreateForm<Tzefui_frm_BASEMULTIHOST>();
    Props = Host->HostProperties();
    Tabs = new QTabWidget(Host.get());
    Props->SetDockControl(Tabs);
    Props->SetActionList(FActions);
  }
  // The host goes first, while the entries its open modules were created from still exist; then
  // the registry is cut back to its former size.
  void TearDown() override
  {
    Host.reset();
    zefuiModules().TruncateTo(FBase);
  }
  QAction *Action(const char *AName) { return Props->GetAction(QString::fromLatin1(AName)); }

  std::unique_ptr<Tzefui_frm_BASEMULTIHOST> Host;
  TzefuiMultiHostPropertites *Props = nullptr;
  // A child of Host, so it must not be used after Host is reset.
  QTabWidget *Tabs = nullptr;

private:
  int FBase = 0;
  QObject FActionOwner;
  QList<QAction *> FActions;
  std::unique_ptr<QTemporaryDir> FDir;
};

TEST(Modules_Registry, LookupsByNameAndClass)
{
  const int base = zefuiModules().Count();
  Tdm_SZAMLAK *dm = nullptr;
  // The entry stores the address of this pointer variable, not a data module; none is created
  // here. The variable has to outlive the entry, which is why TruncateTo runs before the test
  // ends.
  QObject *dmPtr = dm;
  auto *w = zefuiModules().RegisterModule<Tfrm_SZAMLAK>(QStringLiteral("a_PU_AFAKULCS"), 220);
  auto *d = zefuiModules().RegisterDataModule(ZefuiDataModuleClassOf<Tdm_SZAMLAK>(), &dmPtr);
  // The third argument replaces the class name as the entry's name and collides on purpose with
  // the data module registered just before.
  auto *named = zefuiModules().RegisterModule<Tfrm_PARTNEREK>(QString(), ZefuiNoRightCheck, QStringLiteral("Tdm_SZAMLAK"));
  EXPECT_EQ(w->Name, QStringLiteral("Tfrm_SZAMLAK"));
  // Names are compared without regard to case.
  EXPECT_EQ(zefuiModules().GetItemByName(QStringLiteral("tfrm_szamlak")), w);
  // Window and data-module entries share one name space: the first registered wins.
  EXPECT_EQ(zefuiModules().GetItemByName(QStringLiteral("TDM_SZAMLAK")), d);
  EXPECT_NE(zefuiModules().GetItemByName(QStringLiteral("TDM_SZAMLAK")), named);
  EXPECT_EQ(zefuiModules().GetItemByClass(&Tdm_SZAMLAK::staticMetaObject), d);
  // The name collision does not affect lookup by class: the later entry is still found through its
  // own meta-object.
  EXPECT_EQ(zefuiModules().GetItemByClass(&Tfrm_PARTNEREK::staticMetaObject), named);
  EXPECT_EQ(zefuiModules().GetItemByName(QStringLiteral("nincs ilyen")), nullptr);
  EXPECT_EQ(d->DataModulePtr, &dmPtr);
  // The copy takes the identity, not a pending search request.
  w->SearchFieldNames = QStringLiteral("ID");
  TzefuiModuleInfo copy(*w);
  EXPECT_EQ(copy.ActionName, QStringLiteral("a_PU_AFAKULCS"));
  EXPECT_EQ(copy.RightCode, 220);
  EXPECT_TRUE(copy.SearchFieldNames.isEmpty());
  EXPECT_TRUE(copy.SearchValues.IsNull());
  zefuiModules().TruncateTo(base);
}

TEST(Modules_Rights, MaskValuesAndTheNoCheckCode)
{
  TzefuiModuleInfo open(QStringLiteral("x"), {}, QString(), ZefuiNoRightCheck, false);
  TzefuiModuleInfo negative(QStringLiteral("y"), {}, QString(), -5, false);
  EXPECT_EQ(zefuiRightsController(), nullptr);
  EXPECT_TRUE(ZefuiModuleExecuteAllowed(negative)); // no hook: everything opens
  {
    // Constructing a controller installs it as the process-wide hook and destroying it removes it,
    // so the braces limit how long rights are checked.
    TTestRights rights;
    EXPECT_EQ(zefuiRightsController(), &rights);
    // 4 | 16 is 20, so of the eight masks below just rmExecute (4) and rmEdit (16) are granted.
    // LastMask proves in addition that each enum value is translated to the expected bit.
    rights.Rights[7] = 4 | 16;
    const std::pair<TzefuiRightMask, int> masks[] = {
        {TzefuiRightMask::rmVisible, 1}, {TzefuiRightMask::rmReadOnly, 2}, {TzefuiRightMask::rmExecute, 4},
        {TzefuiRightMask::rmInsert, 8},  {TzefuiRightMask::rmEdit, 16},    {TzefuiRightMask::rmDelete, 32},
        {TzefuiRightMask::rmExport, 64}, {TzefuiRightMask::rmPrint, 128}};
    for (auto [mask, value] : masks) {
      EXPECT_EQ(rights.RightEnabled(7, mask), (value & (4 | 16)) == value) << value;
      EXPECT_EQ(rights.LastMask, value);
    }
    EXPECT_TRUE(ZefuiModuleExecuteAllowed(open));
    rights.Asked = 0;
    EXPECT_TRUE(ZefuiModuleExecuteAllowed(open));
    EXPECT_EQ(rights.Asked, 0); // -7000 never asks
    EXPECT_FALSE(ZefuiModuleExecuteAllowed(negative)); // other negative codes are tested
    // Where ZefuiModuleExecuteAllowed answers false, this call raises the exception, and its user
    // message is compared.
    try {
      ZefuiCheckModuleExecuteRight(negative);
      FAIL() << "no exception";
    } catch (const EzefuiRightException &e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Önnek nincs jogosultsága végrehajtani a funkciót!"));
    }
  }
  EXPECT_EQ(zefuiRightsController(), nullptr);
}

TEST_F(Host_Tabs, ActionOpensTheModuleAsATab)
{
  // Triggering the action runs the whole path: the action name finds the registry entry, the
  // window is created, becomes a tab and is listed as the active module.
  Action("a_PARTNEREK")->trigger();
  ASSERT_EQ(Props->OpenedModuleCount(), 1);
  ASSERT_EQ(Tabs->count(), 1);
  EXPECT_NE(qobject_cast<Tfrm_PARTNEREK *>(Tabs->widget(0)), nullptr);
  ASSERT_NE(Props->ActiveModule(), nullptr);
  EXPECT_EQ(Props->ActiveModule()->Module, Tabs->widget(0));
  // mdoOne: the next module replaces the active tab.
  Action("a_SZAMLAK")->trigger();
  ASSERT_EQ(Tabs->count(), 1);
  EXPECT_NE(qobject_cast<Tfrm_SZAMLAK *>(Tabs->widget(0)), nullptr);
  EXPECT_EQ(Tabs->tabText(0), QStringLiteral("Számlák"));
  // A disabled action opens nothing.
  Action("a_PARTNEREK")->setEnabled(false);
  Action("a_PARTNEREK")->trigger();
  EXPECT_EQ(Props->OpenedModuleCount(), 1);
}

TEST_F(Host_Tabs, RefusedRightOnTheMenuShowsTheMessageAndOpensNothing)
{
  // The empty rights table refuses every code that is asked about. The fixture installs no hook,
  // so tests without such a local object may open anything.
  TTestRights rights;
  QString shown;
  // Arranged before the trigger, because the message appears and is answered within trigger().
  AnswerMessage(QStringLiteral("OK"), &shown);
  Action("a_SZAMLAK")->trigger();
  EXPECT_EQ(shown, QStringLiteral("Ön nem jogosult végrehajtani a funkciót!"));
  EXPECT_EQ(Props->OpenedModuleCount(), 0);
  EXPECT_EQ(rights.LastMask, 4);
  // The no-check code opens without asking.
  rights.Asked = 0;
  Action("a_PARTNEREK")->trigger();
  EXPECT_EQ(Props->OpenedModuleCount(), 1);
  EXPECT_EQ(rights.Asked, 0);
  // With the right the module opens.
  rights.Rights[220] = 4;
  Action("a_SZAMLAK")->trigger();
  EXPECT_NE(qobject_cast<Tfrm_SZAMLAK *>(Tabs->widget(0)), nullptr);
}

TEST_F(Host_Tabs, OpeningByNameOrAsPickerChecksTheRightToo)
{
  TTestRights rights;
  // Three ways to open a module from code: by name, by name with a field and value to search for,
  // and as a picker through CreateModule. Unlike the menu action, which shows a message, all three
  // raise an exception, so the caller learns that no window exists.
  for (auto call : {0, 1, 2}) {
    try {
      if (call == 0)
        Props->ExecuteModuleByName(QStringLiteral("tfrm_szamlak"));
      else if (call == 1)
        Props->ExecuteModuleByName(QStringLiteral("Tfrm_SZAMLAK"), QStringLiteral("ID"), Variant(1));
      else
        Props->CreateModule(QStringLiteral("Tfrm_DASHBOARD"), QStringLiteral("ID"), false, Variant::Null());
      ADD_FAILURE() << "opened without the right: " << call;
    } catch (const EzefuiRightException &e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Önnek nincs jogosultsága végrehajtani a funkciót!"));
    }
  }
  EXPECT_EQ(Props->OpenedModuleCount(), 0);
  rights.Rights[220] = 4;
  EXPECT_NE(Props->ExecuteModuleByName(QStringLiteral("tfrm_szamlak")), nullptr);
  // A name that was never registered is reported by an exception as well, and the text quotes the
  // requested name.
  try {
    Props->ExecuteModuleByName(QStringLiteral("Tfrm_NINCS"));
    FAIL();
  } catch (const EZefuiException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("A form oszály \"Tfrm_NINCS\", nincs regisztrálva!"));
  }
}

TEST_F(Host_Tabs, WindowsThatCloseOrFreeThemselvesLeaveTheList)
{
  // In this mode each call opens a further tab, even for the same class, so three calls give three
  // entries.
  Props->ModuleDockOptions = TzefModuleDockOption::mdoMulti;
  Props->ExecuteModuleByName(QStringLiteral("Tfrm_PARTNEREK"));
  Props->ExecuteModuleByName(QStringLiteral("Tfrm_PARTNEREK"));
  Props->ExecuteModuleByName(QStringLiteral("Tfrm_PARTNEREK"));
  ASSERT_EQ(Props->OpenedModuleCount(), 3);
  // Deleting the window directly, without closing it, must remove both its entry and its tab at
  // once: two remain of three.
  QWidget *first = Props->GetOpenedModule(0)->Module;
  delete first;
  EXPECT_EQ(Props->OpenedModuleCount(), 2);
  EXPECT_EQ(Tabs->count(), 2);
  QWidget *active = Props->ActiveModule()->Module;
  EXPECT_TRUE(active->close());
  // After close() the entry may disappear later, from the event loop, so the count is awaited and
  // not read immediately.
  EXPECT_TRUE(orvena::test::WaitUntil([&] { return Props->OpenedModuleCount() == 1; }));
  // The tab left over may become the active one; never an entry without a window.
  EXPECT_TRUE(Props->ActiveModule() == nullptr || Props->ActiveModule()->Module == Tabs->currentWidget());
  EXPECT_EQ(Tabs->count(), 1);
  for (int i = 0; i < Props->OpenedModuleCount(); ++i)
    EXPECT_NE(Props->GetOpenedModule(i)->Module.data(), nullptr);
}

TEST_F(Host_Tabs, TabMenuItemsAndCommands)
{
  Props->ModuleDockOptions = TzefModuleDockOption::mdoMulti;
  // With a single tab there are no others to close and none to its right, so items 4 and 5 are
  // hidden.
  Props->ExecuteModuleByName(QStringLiteral("Tfrm_PARTNEREK"));
  Props->PrepareTabMenu();
  EXPECT_FALSE(Props->TabMenuItem(4)->isVisible());
  EXPECT_FALSE(Props->TabMenuItem(5)->isVisible());
  QStringList captions;
  // actions() also returns hidden entries, so the two items just found invisible appear in the
  // expected captions. The item numbers are not places in this list: 4 is the third caption and 5
  // the fourth.
  for (QAction *a : Props->DockControlPopupMenu()->actions())
    captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(captions, (QStringList{"Ablakot bezárja", "Összes ablakot bezárja",
                                   "Dashboard kivételével az összes ablakot bezárja", "Jobbra lévő ablakokat bezárja",
                                   "A többi ablakot bezárja", "-", "Alapértelemezett beállítások"}));
  // The registry returns the common type of window and data-module entries, while ExecuteModule
  // needs the window kind, hence the cast.
  Props->ExecuteModule(dynamic_cast<TzefuiModuleInfo *>(zefuiModules().GetItemByName(QStringLiteral("Tfrm_DASHBOARD"))),
                       false, QString());
  Props->ExecuteModuleByName(QStringLiteral("Tfrm_SZAMLAK"));
  ASSERT_EQ(Tabs->count(), 3);
  // The tabs are now partners, dashboard and invoices, at 0 to 2. Item visibility depends on the
  // current tab, so PrepareTabMenu has to run again after each switch.
  Tabs->setCurrentIndex(0);
  Props->PrepareTabMenu();
  EXPECT_TRUE(Props->TabMenuItem(4)->isVisible());
  EXPECT_TRUE(Props->TabMenuItem(5)->isVisible());
  Tabs->setCurrentIndex(2);
  Props->PrepareTabMenu();
  EXPECT_FALSE(Props->TabMenuItem(5)->isVisible()); // the last tab has none to its right
  // Close everything but the dashboard.
  Props->TabMenuClick(4);
  ASSERT_EQ(Props->OpenedModuleCount(), 1);
  EXPECT_NE(qobject_cast<Tfrm_DASHBOARD *>(Tabs->widget(0)), nullptr);
  Props->TabMenuClick(1);
  EXPECT_EQ(Props->OpenedModuleCount(), 0);
  EXPECT_EQ(Tabs->count(), 0);
}

TEST_F(Host_Tabs, MissingDockControlAndActionAreReported)
{
  // A second host, deliberately left without a dock control; the fixture's host already has one.
  auto host = ZefuiCreateForm<Tzefui_frm_BASEMULTIHOST>();
  auto *info = dynamic_cast<TzefuiModuleInfo *>(zefuiModules().GetItemByName(QStringLiteral("Tfrm_PARTNEREK")));
  try {
    host->HostProperties()->ExecuteModule(info, false, QString());
    FAIL();
  } catch (const EZefuiException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("A dokkoló objektum nincs beállítva!"));
  }
  // The list holds an action, but none with a registered name. The first registered action name,
  // a_SZAMLAK, is the one the message reports.
  QObject owner;
  auto *other = new QAction(&owner);
  other->setObjectName(QStringLiteral("a_MASIK"));
  try {
    host->HostProperties()->SetActionList({other});
    FAIL();
  } catch (const EZefuiException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Action \"a_SZAMLAK\", nem található!"));
  }
}

} // namespace

#include "test_modules_host.moc"
