// The document manager's binding to the active module, through a stand-in manager.
#include "mainmenusfixture.h"

#include "zef/database/zefmemtable.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefshortcut.h"
#include "zef/ui/zefuidatasegment.h"

#include <QApplication>

using namespace zef;
using orvena::test::MainMenusFixture;

namespace {

// The manager window as the binding sees it; records every call in order.
class TFakeDocManager : public QWidget, public IDocManagerWindow
{
public:
  // The fake is both the QWidget and the interface, so the window that gets parented is the same
  // object that keeps the log.
  QWidget *Widget() override { return this; }
  void SetUserID(int AUserID) override { Log << QStringLiteral("user %1").arg(AUserID); }
  void PrepareDocManager() override { Log << QStringLiteral("prepare"); }
  void BeginUpdate() override { Log << QStringLiteral("begin"); }
  void EndUpdate() override { Log << QStringLiteral("end"); }
  void Clear() override { Log << QStringLiteral("clear"); }
  // Keeps the pointer as well as logging it, because HasStoreDataSource answers from Source. A
  // null source is logged as "-".
  void SetDataSource(TzefDataSource *ADataSource) override
  {
    Source = ADataSource;
    Log << QStringLiteral("source ") + (ADataSource ? ADataSource->objectName() : QStringLiteral("-"));
  }
  // Logs before it raises, so a failing call still leaves its "keys" entry. With FailWith empty
  // the call succeeds.
  void SetKeyFields(const QString &AKeyFieldNames) override
  {
    Log << QStringLiteral("keys ") + AKeyFieldNames;
    if (!FailWith.isEmpty())
      ZEF_RAISE(zef::Exception, FailWith);
  }
  void SetTableName(const QString &ATableName) override { Log << QStringLiteral("table ") + ATableName; }
  void SetSort(int ADocSort, int ADocSortDirection) override
  {
    Log << QStringLiteral("sort %1 %2").arg(ADocSort).arg(ADocSortDirection);
  }
  bool HasClient() const override { return Client; }
  bool HasStore() const override { return Store; }
  // Derived from Source instead of having a flag of its own, so a test removes this link by
  // setting Source to null.
  bool HasStoreDataSource() const override { return Source != nullptr; }

  QStringList Log;
  QString FailWith;
  // Tests switch these off to act out a manager whose client or store is absent.
  bool Client = true, Store = true;
  TzefDataSource *Source = nullptr;
};

} // namespace

namespace zef {
// Q_OBJECT gives the class its own meta-object; without it className() would report plain QObject.
// The descriptions expected below carry the class name without the namespace.
class Tdm_DOCTEST : public QObject
{
  Q_OBJECT
public:
  explicit Tdm_DOCTEST(QObject *AOwner = nullptr) : QObject(AOwner) {}
};
} // namespace zef

class MainMenus_DocManager : public MainMenusFixture
{
protected:
  void SetUp() override
  {
    MainMenusFixture::SetUp();
    // Factory() hands out a reference to static state that outlives this fixture, so the old value
    // is kept here and put back in TearDown.
    FOldFactory = TDocManagerBinding::Factory();
    // The raw pointer is taken before the move, since ownership leaves with the returned
    // unique_ptr. Fake therefore only observes the window. The lambda captures this and must not
    // stay installed after the test.
    TDocManagerBinding::Factory() = [this] {
      ++Made;
      auto m = std::make_unique<TFakeDocManager>();
      Fake = m.get();
      return std::unique_ptr<IDocManagerWindow>(std::move(m));
    };
    MakeMenus();
    // Root is read at each call, not copied here, so a test can change the folder after the menus
    // exist and bind again.
    Binding().RootPath = [this] { return Root; };
    Binding().UserID = [] { return 7; };
    DataModule.setObjectName(QStringLiteral("dm_DOCTEST"));
    Source = new TzefDataSource(&Table, &DataModule); // owned by the data module
    Source->setObjectName(QStringLiteral("ds_SZAMLA"));
    // The field is defined before CreateDataSet. A table that never had that call serves as the
    // closed data set in a later test.
    CreateMemTableField(Table, QStringLiteral("SZAMLA_ID"), QString(), 0, false, TzefFieldType::ftInteger);
    Table.CreateDataSet();
    Info.Enabled = true;
    Info.TableName = QStringLiteral("SZAMLAK");
    Info.KeyFieldNames = QStringLiteral("SZAMLA_ID");
    Info.DocSort = 2;
    Info.DocSortDirection = 1;
  }
  void TearDown() override
  {
    MainMenusFixture::TearDown();
    TDocManagerBinding::Factory() = FOldFactory;
  }
  // Goes through Menus, so it is usable only after MakeMenus.
  TDocManagerBinding &Binding() { return Menus->DocManager(); }

  int Made = 0;
  // Null until the factory has run, and not owned by the fixture.
  TFakeDocManager *Fake = nullptr;
  QString Root = QStringLiteral("/srv/dokumentumok");
  zef::Tdm_DOCTEST DataModule;
  TzefMemTable Table;
  TzefDataSource *Source = nullptr;
  TzefuiDocManagerInfo Info;

private:
  TDocManagerBinding::TFactory FOldFactory;
};

TEST_F(MainMenus_DocManager, FirstBindingMakesTheManagerAndHandsItTheRecord)
{
  EXPECT_EQ(Binding().Group(), nullptr); // made on first need only
  Menus->DocumentBinding(&Info, Source);
  ASSERT_EQ(Made, 1);
  ASSERT_NE(Binding().Group(), nullptr);
  EXPECT_EQ(Binding().Group()->Caption(), QStringLiteral("Dokumentum menedzser"));
  // The group becomes the Qt parent of the window the factory returned.
  EXPECT_EQ(Fake->parentWidget(), Binding().Group());
  EXPECT_EQ(Menus->CurrentDocInfo(), &Info);
  // The order matters: user and preparation come once the manager is made, then everything about
  // the record lies between "begin" and "end". "user 7" comes from the UserID callback and "sort 2
  // 1" from DocSort and DocSortDirection in Info.
  EXPECT_EQ(Fake->Log, QStringList({QStringLiteral("user 7"), QStringLiteral("prepare"), QStringLiteral("begin"),
                                    QStringLiteral("clear"), QStringLiteral("source ds_SZAMLA"), QStringLiteral("keys SZAMLA_ID"),
                                    QStringLiteral("table SZAMLAK"), QStringLiteral("sort 2 1"), QStringLiteral("end")}));
  EXPECT_TRUE(Binding().ManagerShown());
  EXPECT_TRUE(Binding().GroupLabel()->isHidden());
  EXPECT_TRUE(Binding().GroupLabel()->font().bold());
  // The position of the hot key in the side bar is not fixed, so every entry is searched. One
  // single entry must match both the group and the shortcut text.
  bool hotKey = false;
  for (int i = 0; i < Menus->SideBar()->HotKeyCount(); ++i)
    hotKey |= Menus->SideBar()->HotKey(i).Control == Binding().Group() &&
              ShortCutToText(Menus->SideBar()->HotKey(i).ShortCut) == QStringLiteral("Shift+Ctrl+D");
  EXPECT_TRUE(hotKey);
  // The manager works only while its own group is open.
  EXPECT_FALSE(Fake->isEnabled());
  Menus->SideBar()->MenuNavBar()->SetActiveGroup(Binding().Group());
  EXPECT_TRUE(Fake->isEnabled());
  Menus->SideBar()->MenuNavBar()->SetActiveGroup(Menus->SideBar()->MenuNavBar()->Group(0));
  EXPECT_FALSE(Fake->isEnabled());
  // Later bindings reuse it.
  Menus->DocumentBinding(&Info, Source);
  EXPECT_EQ(Made, 1);
}

// Four ways of having nothing to bind are run with two folder settings, eight rounds in all. The
// label text depends only on whether the folder is empty, not on which case hid the manager.
TEST_F(MainMenus_DocManager, NoBindingHidesTheManagerAndTheGroupSaysWhy)
{
  TzefuiDocManagerInfo disabled = Info;
  disabled.Enabled = false;
  // CreateDataSet is not called on this table, which is what makes its data source count as
  // closed.
  TzefMemTable closed;
  TzefDataSource closedSource(&closed);
  const struct
  {
    const char *Name;
    TzefuiDocManagerInfo *Info;
    TzefDataSource *Source;
  } cases[] = {{"no binding", nullptr, Source},
               {"disabled", &disabled, Source},
               {"closed data set", &Info, &closedSource},
               {"no data source", &Info, nullptr}};
  for (const char *root : {"/srv/dokumentumok", ""}) {
    Root = QString::fromLatin1(root);
    const QString text = Root.isEmpty() ? QStringLiteral("Nincs a könyvtár beállítva") : QStringLiteral("Nem elérhető");
    for (const auto &c : cases) {
      SCOPED_TRACE(std::string(c.Name) + " root=" + root);
      // Without this step every round after the first would start already unbound, and the null
      // check below would prove nothing.
      Menus->DocumentBinding(&Info, Source); // a bound module first
      Menus->DocumentBinding(c.Info, c.Source);
      EXPECT_EQ(Menus->CurrentDocInfo(), nullptr);
      EXPECT_FALSE(Binding().ManagerShown());
      EXPECT_FALSE(Binding().GroupLabel()->isHidden());
      EXPECT_EQ(Binding().GroupLabel()->text(), text);
    }
  }
}

TEST_F(MainMenus_DocManager, WithoutADocumentFolderABindingStillHidesIt)
{
  // An empty folder does not stop the binding itself: the info is kept and the table name still
  // reaches the manager. Only the display changes, and binding again with a folder set brings the
  // manager up.
  Root.clear();
  Menus->DocumentBinding(&Info, Source);
  EXPECT_EQ(Menus->CurrentDocInfo(), &Info);
  EXPECT_TRUE(Fake->Log.contains(QStringLiteral("table SZAMLAK")));
  EXPECT_FALSE(Binding().ManagerShown());
  EXPECT_EQ(Binding().GroupLabel()->text(), QStringLiteral("Nincs a könyvtár beállítva"));
  Root = QStringLiteral("/srv/d");
  Menus->DocumentBinding(&Info, Source);
  EXPECT_TRUE(Binding().ManagerShown());
}

TEST_F(MainMenus_DocManager, WithoutAFactoryOnlyTheBindingIsKept)
{
  TDocManagerBinding::Factory() = nullptr;
  Menus->DocumentBinding(&Info, Source);
  EXPECT_EQ(Menus->CurrentDocInfo(), &Info);
  EXPECT_EQ(Binding().Manager(), nullptr);
  EXPECT_EQ(Binding().Group(), nullptr);
  // Five groups are there without the document group, so a sixth would mean that it was made
  // without a manager to put in it.
  EXPECT_EQ(Menus->SideBar()->MenuNavBar()->GroupCount(), 5);
}

TEST_F(MainMenus_DocManager, AFailedBindingNamesTheDataSourceAndTheMissingLink)
{
  // This binding has to succeed, because FailWith is still empty; the failure is then provoked on
  // a manager that already exists.
  Menus->DocumentBinding(&Info, Source); // makes the manager
  Fake->Source = nullptr; // as a store that lost its data source
  Fake->Log.clear();
  Fake->FailWith = QStringLiteral("Ismeretlen mező: SZAMLA_ID");
  try {
    Menus->DocumentBinding(&Info, Source);
    // FAIL returns from the test, so the checks in the handler run only for a real exception.
    FAIL() << "no error";
  } catch (const zef::Exception &e) {
    // The message is built of three parts joined by CR LF: the original error text, the data
    // source with its owner, and the link of the manager that is missing.
    EXPECT_EQ(e.Message(), QStringLiteral("Ismeretlen mező: SZAMLA_ID\r\nTdm_DOCTEST(dm_DOCTEST).ds_SZAMLA\r\n"
                                          "FDocManager.dm_CLIENT.DocManager.DataSource"));
  }
  EXPECT_EQ(Fake->Log.last(), QStringLiteral("end")); // the update is ended anyway
}

// The manager here is never given to the menus; DescribeDataSource only asks it which links it
// has.
TEST_F(MainMenus_DocManager, DiagnosticDescriptions)
{
  TFakeDocManager m;
  // Without an owner there is no module to name, so the description falls back to the name of the
  // data source alone.
  TzefDataSource orphan;
  orphan.setObjectName(QStringLiteral("ds_ARVA"));
  m.Source = Source;
  EXPECT_EQ(TDocManagerBinding::DescribeDataSource(nullptr, &m), QStringLiteral("\"ADataSource = nil\""));
  EXPECT_EQ(TDocManagerBinding::DescribeDataSource(&orphan, &m), QStringLiteral("\"ADataSource.Name = ds_ARVA\""));
  EXPECT_EQ(TDocManagerBinding::DescribeDataSource(Source, &m), QStringLiteral("Tdm_DOCTEST(dm_DOCTEST).ds_SZAMLA"));
  // The links are removed from the inside out and stay removed. Only the outermost missing one is
  // reported: at the end source, store and client are all absent, yet the text stops at dm_CLIENT.
  m.Source = nullptr;
  EXPECT_EQ(TDocManagerBinding::DescribeDataSource(Source, &m),
            QStringLiteral("Tdm_DOCTEST(dm_DOCTEST).ds_SZAMLA\r\nFDocManager.dm_CLIENT.DocManager.DataSource"));
  m.Store = false;
  EXPECT_EQ(TDocManagerBinding::DescribeDataSource(nullptr, &m),
            QStringLiteral("\"ADataSource = nil\"\r\nFDocManager.dm_CLIENT.DocManager"));
  m.Client = false;
  EXPECT_EQ(TDocManagerBinding::DescribeDataSource(&orphan, &m),
            QStringLiteral("\"ADataSource.Name = ds_ARVA\"\r\nFDocManager.dm_CLIENT"));
}

TEST_F(MainMenus_DocManager, SortChangesGoBackIntoTheModulesBindingWhileItLives)
{
  // Stands for the window whose lifetime limits the binding; it is passed as the third argument.
  auto owner = std::make_unique<QObject>();
  Menus->DocumentBinding(&Info, Source, owner.get());
  // Calls the handler as the manager would after a sort change. Info goes from 2 and 1 to 3 and 0,
  // so both values are seen to change.
  Fake->OnSortChanged(3, 0);
  EXPECT_EQ(Info.DocSort, 3);
  EXPECT_EQ(Info.DocSortDirection, 0);
  owner.reset(); // the module window is gone
  EXPECT_EQ(Menus->CurrentDocInfo(), nullptr);
  // After the owner is gone the handler can still be called but must not write: DocSort stays 3
  // instead of becoming 4.
  Fake->OnSortChanged(4, 1);
  EXPECT_EQ(Info.DocSort, 3);
}

TEST_F(MainMenus_DocManager, WhileClosingNothingIsBound)
{
  // Closing is set before the first binding, so the count of zero shows that not even the manager
  // window is made.
  Menus->SetClosing(true);
  Menus->DocumentBinding(&Info, Source);
  EXPECT_EQ(Menus->CurrentDocInfo(), nullptr);
  EXPECT_EQ(Made, 0);
}

TEST_F(MainMenus_DocManager, GroupColoursWithoutASkinAreTheSystemWindowColours)
{
  Menus->DocumentBinding(&Info, Source);
  QPalette app = QApplication::palette();
  app.setColor(QPalette::Base, QColor(250, 240, 230));
  app.setColor(QPalette::Text, QColor(10, 20, 30));
  // The palette belongs to the whole application, so it is saved before the change and restored at
  // the end. The checks between are EXPECTs, which do not return early and skip the restore.
  const QPalette old = QApplication::palette();
  QApplication::setPalette(app);
  // The colours are applied by an explicit call after the palette change: Base becomes the label's
  // Window colour and Text its WindowText.
  Menus->ApplySkinColors();
  EXPECT_EQ(Binding().GroupLabel()->palette().color(QPalette::Window), QColor(250, 240, 230));
  EXPECT_EQ(Binding().GroupLabel()->palette().color(QPalette::WindowText), QColor(10, 20, 30));
  QApplication::setPalette(old);
}

#include "test_mainmenus_docmanager.moc"
