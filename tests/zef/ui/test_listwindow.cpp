// The list window and its data segments (offscreen): a window over an embedded Firebird
// table of 100 000 rows with its own data-module instance, server-side search, filter and
// sort, groups with summaries, exports, keys, the picker, direct mode, the saved layout
// and the rights of its segments and dialogs.
#include "gridtesthelpers.h"
#include "support/fbtestdatabase.h"
#include "uimodaltest.h"
#include "zef/database/zefquery.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefgridsearch.h"
#include "zef/ui/zefui_frm_basedbclient.h"
#include "zef/ui/zefui_frm_basemultihost.h"
#include "zef/ui/zefuiexception.h"
#include "zef/ui/zefuigridoperationhelper.h"
#include "zef/ui/zefuirightscontroller.h"

#include <QHeaderView>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

using namespace zef;
using orvena::test::AnswerMessage;
using orvena::test::OnModal;

namespace zef {

// Drives a list window with its data module and edit dialog against a test database, through the
// same calls, keys and clicks a user would cause. The window, module and dialog are registered by
// class name, so their constructors receive only an owner and take the rest from these globals.
// SetUp resets the globals and registers the classes, a test may change a global, and only then
// does it open a window. Results are checked on three levels: the grid model, the data module's
// query and separate statements on the connection. Modal dialogs block, so their answers are
// queued before the call that shows them.
TzefDatabaseController *gLwController = nullptr;
QString gLwRightCode;
// Read once, while the window builds its segment; setting it after Open() has no effect on that
// window.
bool gLwDock = false;
bool gLwGridMode = true;  // searching, filtering and sorting on the server
// It is glued directly behind the select text, so a value has to begin with a space, as in " order
// by b.ID".
QString gLwOrder;         // the statement's own ORDER BY
// Registered together with the data module class. It is null while windows idle and points to one
// window's instance only while that window is at work, for example while its dialog is open.
QObject *dm_LWBENCH = nullptr; // the data module's global instance variable

// One instance belongs to each list window. The object and data source names set here are what the
// window's segment and the module registry refer to, so renaming one means renaming the other side
// too.
class Tdm_LWBENCH : public QObject
{
  Q_OBJECT
public:
  explicit Tdm_LWBENCH(QObject *AOwner = nullptr) : QObject(AOwner), Query(QStringLiteral("q_BENCH"), gLwController)
  {
    setObjectName(QStringLiteral("dm_LWBENCH"));
    Query.SetSQL(QStringLiteral("select b.ID, b.NEV, b.OSSZEG, b.DATUM from BENCH b") + gLwOrder);
    // The key is addressed as :OLD_ID while the new name arrives as :NEV. Only NEV is written
    // back; edits to the other columns have no place in this statement.
    Query.SQLModify = QStringLiteral("update BENCH set NEV = :NEV where ID = :OLD_ID");
    Query.SQLDelete = QStringLiteral("delete from BENCH where ID = :OLD_ID");
    Source = new TzefDataSource(&Query, this);
    Source->setObjectName(QStringLiteral("ds_BENCH"));
  }
  TzefQuery Query;
  TzefDataSource *Source;
};

// The edit dialog of the list. It asks for the data module inside its constructor, so the module
// that is awake at that moment is the one it edits; creating it while another window's instance is
// awake would bind it to the wrong list.
class Tfrm_LWBENCH_EDIT : public Tzefui_frm_BASEDBDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_LWBENCH_EDIT(QWidget *AOwner = nullptr) : Tzefui_frm_BASEDBDIALOG(AOwner)
  {
    setWindowTitle(QStringLiteral("Partner"));
    Panel = new QWidget(this);
    Name = new TzefDBEdit(Panel);
    // The control that moves into the list window when the dialog is docked. The edit has to be a
    // child of this panel, because the docked test looks for it below the dock site.
    DBProperties()->DockableControl = Panel;
    DBProperties()->DatabaseController = gLwController;
    DBProperties()->SetDBOptions({TzefuiDBOption::dudAutoTransaction});
    // The cast yields null when there is no module or one of another class; the edit then stays
    // unbound instead of crashing the constructor.
    if (auto *dm = qobject_cast<Tdm_LWBENCH *>(DBProperties()->DataModule()))
      Name->Bind(dm->Source, QStringLiteral("NEV"));
  }
  QWidget *Panel;
  TzefDBEdit *Name;
};

// The list window under test. Its constructor joins grid, search box, segment and actions, and the
// data module is named only by class, so the framework creates it later. Children are owned by the
// window through Qt's parent links.
class Tfrm_LWBENCH : public Tzefui_frm_BASEDBCLIENT
{
  Q_OBJECT
public:
  explicit Tfrm_LWBENCH(QWidget *AOwner = nullptr) : Tzefui_frm_BASEDBCLIENT(AOwner)
  {
    setWindowTitle(QStringLiteral("Bench: lista/2024"));
    TzefuiDBClientProperties *p = DBProperties();
    p->DatabaseController = gLwController;
    p->DataModuleClassName = QStringLiteral("Tdm_LWBENCH");
    p->ParamOptions = {TzefuiParamOption::dupActive, TzefuiParamOption::dupAutoLoadParameters,
                       TzefuiParamOption::dupAutoSaveParameters};
    Search = new TzefBarSearchEdit(this);
    Grid = new TzefGrid(this);
    Grid->setObjectName(QStringLiteral("grd_BENCH"));
    Grid->DatabaseController = gLwController;
    // Selection, the picker's result and multi-select all depend on this key; with it cleared,
    // setting up a multi-select picker throws.
    Grid->KeyFieldNames = QStringLiteral("ID");
    Grid->AddColumn(QStringLiteral("ID"));
    Grid->AddColumn(QStringLiteral("NEV"));
    // The column is configured through the returned reference before the next column is added, so
    // nothing relies on the reference surviving a growing column list.
    TzefGridColumn &o = Grid->AddColumn(QStringLiteral("OSSZEG"), QString(), QStringLiteral("#,##0.00"));
    // The footer totals all listed rows and the group summary totals one group. For rows 0 and 366
    // the group shows (0 + 366) * 1.25 = 457.50.
    o.FooterSummary = TzefSummaryKind::skSum;
    o.GroupSummary = TzefSummaryKind::skSum;
    Grid->AddColumn(QStringLiteral("DATUM"));
    // Has to follow changes to the column definitions, so that the view takes them over; the
    // layout test calls it again after hiding a column.
    Grid->ColumnsChanged();
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Search);
    lay->addWidget(Grid);
    DockSite = new QWidget(this);
    lay->addWidget(DockSite);
    Seg = p->DataSegments().Add();
    Seg->Name = QStringLiteral("BENCH");
    // Must equal the object name given to the data source in the data module, since the segment
    // finds its source by this text.
    Seg->DataSourceName = QStringLiteral("ds_BENCH");
    Seg->SetGrid(Grid);
    Seg->GridMode = gLwGridMode;
    Seg->DialogClassName = QStringLiteral("Tfrm_LWBENCH_EDIT");
    // The value of this field goes in parentheses behind the dialog's title: "Partner" on the
    // first row becomes "Partner (Partner 0)".
    Seg->DisplayFieldOnEdit = QStringLiteral("NEV");
    // With no dock site the dialog opens modally on request. With one, it is created along with
    // the window and follows the current record.
    if (gLwDock)
      Seg->DialogDockSite = DockSite;
    // An empty code is the default for most tests. With "500" the segment asks the rights hook
    // about insert, edit, delete and export under that number.
    Seg->SetActionsRightCode(gLwRightCode);
    Seg->Action_Insert = aInsert = Act("a_NEW");
    Seg->Action_Edit = aEdit = Act("a_EDIT");
    Seg->Action_Delete = aDelete = Act("a_DELETE");
    Seg->Action_Select = aSelect = Act("a_SELECT");
    TzefuiGridActions &g = p->GridActions();
    g.ShowGroupPanel = Act("a_GROUPPANEL");
    g.ShowSummaryFooter = Act("a_FOOTER");
    g.AutoWidth = Act("a_AUTOWIDTH");
    g.BestFit = Act("a_BESTFIT");
    g.ShowPreview = Act("a_PREVIEW");
    g.FullCollapse = Act("a_COLLAPSE");
    g.FullExpand = Act("a_EXPAND");
    g.FilterVisible = Act("a_FILTER");
    g.ExportToXLS = Act("a_XLS");
    g.ExportToCSV = Act("a_CSV");
    p->SetSearchEdit(Search);
    resize(900, 600);
  }
  // The name is set as the object name as well as the text, because GridAction() finds the action
  // again by object name. The window is the parent and deletes it.
  QAction *Act(const char *AName)
  {
    auto *a = new QAction(QString::fromLatin1(AName), this);
    a->setObjectName(QString::fromLatin1(AName));
    return a;
  }
  Tdm_LWBENCH *DM() const { return qobject_cast<Tdm_LWBENCH *>(DBProperties()->DataModule()); }
  // The returned index serves both as the model column and as the header's logical index. It
  // therefore stays valid after the user moves a section, when only the visual index changes.
  int Col(const char *AField) const { return Grid->ColumnByName(QString::fromLatin1(AField)); }
  // Returns null for a name that was never passed to Act(), so a misspelt name shows up as a crash
  // in the calling test.
  QAction *GridAction(const char *AName) const { return findChild<QAction *>(QString::fromLatin1(AName)); }

  TzefBarSearchEdit *Search;
  TzefGrid *Grid;
  QWidget *DockSite;
  TzefuiDataSegment *Seg;
  QAction *aInsert, *aEdit, *aDelete, *aSelect;
};

} // namespace zef

namespace {

constexpr int kListRows = orvena::test::kBenchRows;

// A hook that grants what its table holds (rights by code), as the application's does.
class TListRights : public TzefuiRightsController
{
public:
  std::map<int, int> Rights;
  // Every bit of the mask must be granted. With 8 | 16 | 64 = 88 stored, a request for 16 passes
  // and one for 32 fails. A code absent from the table is refused, so an empty table refuses
  // everything.
  bool CheckRight(int32_t ARightCode, int32_t AMaskValue) override
  {
    auto it = Rights.find(ARightCode);
    return it != Rights.end() && (it->second & AMaskValue) == AMaskValue;
  }
  // Splits one code into the four standard rights by bit: 8 insert, 16 edit, 32 delete, 64 export.
  // Bit 4, execute, is not reported here and is asked through CheckRight().
  void GetStandardRights(int32_t ARightCode, bool &AInsert, bool &AEdit, bool &ADelete, bool &AExport) override
  {
    AInsert = CheckRight(ARightCode, 8);
    AEdit = CheckRight(ARightCode, 16);
    ADelete = CheckRight(ARightCode, 32);
    AExport = CheckRight(ARightCode, 64);
  }
};

// Shared setup: a filled database, a private layout directory and the three registered classes.
// Windows are locals of the test body, so they are gone before TearDown() clears the controller
// they use.
class ListWindowTest : public ::testing::Test
{
protected:
  explicit ListWindowTest(int ARows) : FRows(ARows) {}
  void SetUp() override
  {
    Ctl = Db.Connect();
    orvena::test::FillBench(*Ctl, FRows);
    gLwController = Ctl.get();
    // The globals outlive a single test, so each one is put back to its default here. A derived
    // fixture that wants other values must set them after calling this method.
    gLwRightCode.clear();
    gLwDock = false;
    gLwGridMode = true;
    gLwOrder.clear();
    // Remembers how many modules were registered before this test, so that TearDown() can cut the
    // registry back to exactly that length.
    FBase = zefuiModules().Count();
    // Layout files go to a temporary directory of this test, which keeps a saved layout from
    // leaking into the next one. The separator is appended because the setting is a path prefix.
    ZefuiDefaultParameterDir = FDir.path() + u'/';
    zefuiModules().RegisterDataModule(ZefuiDataModuleClassOf<Tdm_LWBENCH>(), &dm_LWBENCH);
    // The numbers are the rights codes the hook is asked about when a module is opened: 500 for
    // the list and 600 for the dialog.
    zefuiModules().RegisterModule<Tfrm_LWBENCH>(QStringLiteral("a_LWBENCH"), 500);
    zefuiModules().RegisterModule<Tfrm_LWBENCH_EDIT>(QString(), 600);
  }
  void TearDown() override
  {
    // The hook is static and may hold a lambda that refers to locals of the finished test, so it
    // must not survive into the next one.
    TzefuiDBClientProperties::ExportDialogHook = nullptr;
    zefuiModules().TruncateTo(FBase);
    gLwController = nullptr;
  }
  std::unique_ptr<Tfrm_LWBENCH> Open()
  {
    auto w = ZefuiCreateForm<Tfrm_LWBENCH>();
    w->show();
    return w;
  }
  // Gives the text as displayed, formatted for the column. The row counts grid rows, so once the
  // list is grouped it may address a group header instead of a record.
  QString Cell(Tfrm_LWBENCH &w, int row, int col) const
  {
    return w.Grid->Model()->data(w.Grid->Model()->index(row, col)).toString();
  }
  // Asks the database with a statement of its own, bypassing the window's query, so it shows what
  // was stored and not what the list believes. A missing row gives an empty string.
  QString DbName(int AId)
  {
    return Ctl->ExecSQLResult(QStringLiteral("select NEV from BENCH where ID = :ID"), {QStringLiteral("NEV")},
                              {QStringLiteral("ID")}, {Variant(AId)})
      .AsString();
  }
  int DbCount()
  {
    return int(Ctl->ExecSQLResult(QStringLiteral("select count(*) C from BENCH"), {QStringLiteral("C")}).AsInt64());
  }

  // Members are destroyed in reverse order, so the connection closes before the database it
  // belongs to is removed.
  orvena::test::FbTestDatabase Db;
  std::unique_ptr<TzefFirebirdController> Ctl;
  QTemporaryDir FDir;

private:
  int FRows;
  int FBase = 0;
};

class ListWindow_Bench : public ListWindowTest
{
protected:
  ListWindow_Bench() : ListWindowTest(kListRows) {}
};

// Forty rows, IDs 0 to 39, for tests about behaviour where the size of the list does not matter.
class ListWindow_Small : public ListWindowTest
{
protected:
  ListWindow_Small() : ListWindowTest(40) {}
};

TEST_F(ListWindow_Bench, OpensItsOwnDataModuleAndSearchesFiltersSortsOnTheServer)
{
  auto w = Open();
  TzefuiDBClientProperties *p = w->DBProperties();
  Tdm_LWBENCH *dm = w->DM();
  ASSERT_NE(dm, nullptr);
  // Loaded: the instance sleeps, so "the" data module names nobody while the window idles.
  EXPECT_EQ(dm_LWBENCH, nullptr);
  EXPECT_TRUE(dm->objectName().isEmpty());
  EXPECT_EQ(p->DataModuleName(), QStringLiteral("dm_LWBENCH"));
  EXPECT_EQ(p->ActiveDataSegment(), w->Seg);
  EXPECT_EQ(dm->Query.RecordCount(), kListRows);
  EXPECT_LT(w->Grid->Model()->rowCount(), kListRows); // fetched as shown
  EXPECT_TRUE(w->Grid->GridMode());
  EXPECT_EQ(p->Transaction(), Ctl->DefaultTransaction());
  EXPECT_TRUE(w->aInsert->isEnabled());
  EXPECT_TRUE(w->aEdit->isEnabled());
  // Contrast with the picker test, where the same action is visible and enabled.
  EXPECT_FALSE(w->aSelect->isVisible()); // only pickers select

  // A narrowing search binds the typed value; a quote cannot change the statement.
  w->Seg->UpdateSearchFieldsFromGrid(true);
  EXPECT_TRUE(w->Search->isVisibleTo(w.get()));
  EXPECT_EQ(w->Search->SearchProperties().SearchFields().Count(), 4);
  TzefBasicSearchProperties &sp = w->Search->SearchProperties();
  // A local search would only move within the list. Turned off, the text goes into the statement,
  // so the record count itself changes.
  sp.SetLocalSearch(false);
  sp.SetSearchFieldName(QStringLiteral("NEV"));
  w->Search->SetText(QStringLiteral("partner 9999"));
  w->Search->ExecuteSearch();
  EXPECT_TRUE(w->Grid->LastServerSQL().contains(QStringLiteral("where upper(b.NEV) starting with :ZEFSEARCH")))
    << w->Grid->LastServerSQL().toStdString();
  // The prefix "partner 9999", compared in upper case, fits 9999 and 99990 to 99999 among IDs 0 to
  // 99999: 1 + 10 = 11 rows.
  EXPECT_EQ(dm->Query.RecordCount(), 11);
  w->Search->SetText(QStringLiteral("x' or ''='"));
  w->Search->ExecuteSearch();
  EXPECT_EQ(dm->Query.RecordCount(), 0);
  w->Search->ClearSearch();
  EXPECT_EQ(dm->Query.RecordCount(), kListRows);

  // The filter row reaches the server as column, operator and a parameter.
  ASSERT_TRUE(w->Grid->SetFilterRowText(w->Col("ID"), QStringLiteral("<130")));
  EXPECT_EQ(w->Grid->LastServerSQL(),
            QStringLiteral("select b.ID, b.NEV, b.OSSZEG, b.DATUM from BENCH b\r\nwhere b.ID < :ZEFGF_1"));
  // The typed number travels as a value and does not appear in the statement text, which holds
  // only the placeholder.
  ASSERT_EQ(w->Grid->LastServerParamValues().size(), 1);
  EXPECT_EQ(w->Grid->LastServerParamValues()[0].AsInt64(), 130);
  EXPECT_EQ(dm->Query.RecordCount(), 130);
  // The sort is added to the filtered statement and does not replace the filter: the 130 rows from
  // 0 to 129 remain, now with 129 on top and 0 at the end.
  w->Grid->SortByColumn(w->Col("ID"), TzefSortOrder::soDescending);
  EXPECT_TRUE(w->Grid->LastServerSQL().endsWith(QStringLiteral("order by b.ID desc")))
    << w->Grid->LastServerSQL().toStdString();
  EXPECT_EQ(dm->Query.ViewValue(0, 0).AsInt64(), 129);
  EXPECT_EQ(dm->Query.ViewValue(129, 0).AsInt64(), 0);

  // A search request of the host positions the list on its record.
  w->Grid->ClearFilter();
  EXPECT_EQ(dm->Query.RecordCount(), kListRows);
  EXPECT_TRUE(w->LocateModuleRecord(QStringLiteral("ID"), Variant(4711)));
  EXPECT_EQ(dm->Query.FieldValues(QStringLiteral("ID")).AsInt64(), 4711);
  EXPECT_EQ(w->Grid->FocusedDataIndex(), dm->Query.CurrentIndex());
  // IDs end at kListRows - 1, so this one cannot exist; the request reports false and does not
  // throw.
  EXPECT_FALSE(w->LocateModuleRecord(QStringLiteral("ID"), Variant(kListRows + 5)));
}

TEST_F(ListWindow_Bench, GroupsWithSummariesAndExportsXlsxAndCsv)
{
  auto w = Open();
  TzefuiDBClientProperties *p = w->DBProperties();
  // 732 is twice 366, the number of days in 2024. As the dates repeat after 366 rows, this filter
  // leaves exactly two rows for each day.
  ASSERT_TRUE(w->Grid->SetFilterRowText(w->Col("ID"), QStringLiteral("<732")));
  ASSERT_EQ(w->DM()->Query.RecordCount(), 732);
  w->Grid->GroupByFields({QStringLiteral("DATUM")});
  TzefGridModel &m = *w->Grid->Model();
  ASSERT_EQ(m.GroupCount(), 366); // every day twice: ID and ID + 366
  ASSERT_TRUE(m.IsGroupRow(0));
  const int osszeg = w->Col("OSSZEG");
  EXPECT_TRUE(Cell(*w, 0, 0).contains(QStringLiteral("(2)"))) << Cell(*w, 0, 0).toStdString();
  EXPECT_EQ(Cell(*w, 0, osszeg), QStringLiteral("457,50")); // (0 + 366) * 1,25
  const QChar nb(0x00A0);
  // IDs 0 to 731 add up to 731 * 732 / 2 = 267546, times 1.25 is 334432.50. The thousands
  // separator is a no-break space, so a plain space here would not compare equal.
  EXPECT_EQ(w->Grid->FooterSummaryText(osszeg), QStringLiteral("334") + nb + QStringLiteral("432,50"));

  // Collapse and expand follow the grouping.
  p->UpdateGridActionsState();
  QAction *collapse = w->GridAction("a_COLLAPSE");
  ASSERT_TRUE(collapse->isEnabled());
  collapse->trigger();
  // Collapsed, only the 366 group rows remain. Expanded, the 732 records come back beneath them,
  // 1098 rows together.
  EXPECT_EQ(m.rowCount(), 366);
  w->GridAction("a_EXPAND")->trigger();
  EXPECT_EQ(m.rowCount(), 366 + 732);

  // The spreadsheet export asks for the file under the caption's name.
  QTemporaryDir dir;
  QString proposed, ext;
  // Stands in for the file dialog. The name comes in as the proposal and goes out as the chosen
  // path, and returning true means the user accepted.
  TzefuiDBClientProperties::ExportDialogHook = [&](const QString &AExt, const QString &, QString &AName) {
    proposed = AName;
    ext = AExt;
    AName = dir.filePath(QStringLiteral("lista.xlsx"));
    return true;
  };
  QString asked;
  // Queued before the trigger, because the question appears inside the export and would otherwise
  // wait for an answer that never comes.
  AnswerMessage(QStringLiteral("No"), &asked);
  w->GridAction("a_XLS")->trigger();
  // The colon and the slash of the caption "Bench: lista/2024" are dropped, as they cannot stand
  // in a file name on every platform.
  EXPECT_EQ(proposed, QStringLiteral("Bench lista2024"));
  EXPECT_EQ(ext, QStringLiteral("xlsx"));
  EXPECT_EQ(asked, QStringLiteral("Az exportálás befejeződött! Megnyitja az exportált állomány?"));
  const QByteArray sheet = orvena::test::ReadZipEntry(dir.filePath(QStringLiteral("lista.xlsx")),
                                                      QStringLiteral("xl/worksheets/sheet1.xml"),
                                                      dir.filePath(QStringLiteral("x")));
  // One heading row, 366 group rows and 732 records: 1099 rows in the sheet, so groups are
  // exported as rows of their own.
  EXPECT_EQ(sheet.count("<row "), 1 + 366 + 732);
  EXPECT_TRUE(sheet.contains("<v>913.75</v>")); // ID 731 as a number cell
  // Relies on the call above having unpacked the workbook into the directory x; cell texts are
  // kept in this shared table and not in the sheet.
  QFile strings(dir.filePath(QStringLiteral("x/xl/sharedStrings.xml")));
  ASSERT_TRUE(strings.open(QIODevice::ReadOnly));
  const QByteArray texts = strings.readAll();
  EXPECT_TRUE(texts.contains("Partner 731"));
  EXPECT_FALSE(texts.contains("Partner 732")); // only the filtered rows

  const QString csv = dir.filePath(QStringLiteral("lista.csv"));
  AnswerMessage(QStringLiteral("No"));
  p->Export(TzefuiExportKind::ekCSV, csv);
  QFile cf(csv);
  ASSERT_TRUE(cf.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(cf.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 1 + 366 + 732);
  // The list separator ";" keeps the decimal comma unquoted.
  EXPECT_EQ(lines[0], QStringLiteral("ID;NEV;OSSZEG;DATUM"));
  // Rows 1 and 367 lie 366 apart and share a date. Their amounts are 1 * 1.25 = 1.25 and 367 *
  // 1.25 = 458.75, written with a decimal comma.
  EXPECT_TRUE(lines.contains(QStringLiteral("1;Partner 1;1,25;2024.01.02.")));
  EXPECT_TRUE(lines.contains(QStringLiteral("367;Partner 367;458,75;2024.01.02.")));
}

TEST_F(ListWindow_Bench, PickerReturnsTheChosenKey)
{
  auto host = ZefuiCreateForm<Tzefui_frm_BASEMULTIHOST>();
  auto form = host->HostProperties()->CreateModule(QStringLiteral("Tfrm_LWBENCH"), QStringLiteral("ID"), false,
                                                   Variant(4711));
  auto *w = qobject_cast<Tfrm_LWBENCH *>(form.get());
  ASSERT_NE(w, nullptr);
  TzefuiDBClientProperties *p = w->DBProperties();
  EXPECT_TRUE(p->SelectionMode());
  // The flag that tells the next created window to be a picker must be used up by this one, or a
  // later ordinary list would open as a picker as well.
  EXPECT_FALSE(ZefuiNextSelectionMode);
  EXPECT_FALSE(p->Options.Contains(TzefuiOption::doQuestionOnClose));
  EXPECT_TRUE(w->aSelect->isVisible());
  EXPECT_TRUE(w->aSelect->isEnabled());
  EXPECT_EQ(p->KeyColumnIndex(), w->Col("ID"));
  // The default selection focuses its row.
  ASSERT_GE(w->Grid->FocusedDataIndex(), 0);
  EXPECT_EQ(w->DM()->Query.ViewValue(w->Grid->FocusedDataIndex(), 0).AsInt64(), 4711);

  // Enter in a single-select picker closes it with OK and the key of the row.
  w->show();
  // Qt delivers keyboard focus only within the active window, so this has to come before
  // setFocus() and the key press.
  QApplication::setActiveWindow(w);
  w->Grid->View()->setFocus();
  QTest::keyClick(w->Grid->View(), Qt::Key_Return);
  EXPECT_EQ(w->result(), 1);
  EXPECT_EQ(p->SelectionResult().AsInt64(), 4711);
}

TEST_F(ListWindow_Small, MultiSelectPickerReturnsTheCheckedKeysAndEnterEdits)
{
  auto host = ZefuiCreateForm<Tzefui_frm_BASEMULTIHOST>();
  // The first text names the fields returned for each chosen row, the flag asks for multi-select,
  // and the array holds the keys to be checked at the start, here 5 and 7.
  auto form = host->HostProperties()->CreateModule(QStringLiteral("Tfrm_LWBENCH"), QStringLiteral("ID;NEV"), true,
                                                   Variant::VarArrayOf({Variant(5), Variant(7)}));
  auto *w = qobject_cast<Tfrm_LWBENCH *>(form.get());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Grid->SelectedCount(), 2);
  // Enter in a multi-select picker edits the row instead of choosing.
  w->show();
  QApplication::setActiveWindow(w);
  w->Grid->View()->setFocus();
  bool dialogSeen = false;
  OnModal([&](QDialog *d) {
    dialogSeen = true;
    d->reject();
  });
  QTest::keyClick(w->Grid->View(), Qt::Key_Return);
  EXPECT_TRUE(dialogSeen);
  // Enter must not have closed the picker; the selection is completed only by the select action
  // below.
  EXPECT_TRUE(w->isVisible());
  w->aSelect->trigger();
  EXPECT_EQ(w->result(), 1);
  const Variant result = w->DBProperties()->SelectionResult();
  ASSERT_EQ(result.ArrayCount(), 2);
  // The result is one entry per checked row, each holding the requested fields in order: [0] is ID
  // and [1] is NEV. The keys are sorted first because the test does not depend on the order of the
  // rows.
  QList<int64_t> keys{result[0][0].AsInt64(), result[1][0].AsInt64()};
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (QList<int64_t>{5, 7}));
  EXPECT_EQ(result[0][1].AsString(), QStringLiteral("Partner %1").arg(result[0][0].AsInt64()));

  // Without a key column a multi-select picker cannot work.
  auto other = ZefuiCreateForm<Tfrm_LWBENCH>();
  other->Grid->KeyFieldNames.clear();
  try {
    other->SetupSelection(QStringLiteral("ID"), true, Variant::Null());
    ADD_FAILURE() << "no exception";
  } catch (const EZefuiException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Az elsődleges kulcs nincs beállítva!"));
  }
}

TEST_F(ListWindow_Small, SegmentOpensItsDialogOnlyWithTheExecuteRight)
{
  TListRights rights;
  // 8 + 16 + 64 = 88 leaves bit 32 unset, which is why delete alone is off. The code is put into
  // the global before Open(), since the window reads it while being built.
  rights.Rights[500] = 8 | 16 | 64; // insert, edit, export; no delete
  gLwRightCode = QStringLiteral("500");
  auto w = Open();
  Tdm_LWBENCH *dm = w->DM();
  EXPECT_TRUE(w->aEdit->isEnabled());
  EXPECT_FALSE(w->aDelete->isEnabled());
  EXPECT_TRUE(w->Seg->DisabledActions.contains(w->aDelete));
  dm->Query.Next(); // a data change keeps the refused action disabled
  EXPECT_FALSE(w->aDelete->isEnabled());
  dm->Query.First();

  // The dialog module's own execute right (code 600) is missing: nothing opens.
  EXPECT_THROW(w->Seg->Edit(false), EzefuiRightException);
  // The refusal has to come before the record is put into edit state, otherwise the query would be
  // left editing with no dialog to end it.
  EXPECT_EQ(dm->Query.State(), TDataSetState::dsBrowse);
  EXPECT_FALSE(w->Seg->Modified);

  // Bit 4 is the execute right, the one missing above.
  rights.Rights[600] = 4;
  QString caption;
  TzefuiDataSegment *segment = nullptr;
  QObject *awake = nullptr;
  OnModal([&](QDialog *d) {
    caption = d->windowTitle();
    // These values are taken while the dialog is open, because the module instance is awake only
    // then; right after Edit() returns the global is null again.
    segment = ZefuiDialogDataSegment(d);
    awake = dm_LWBENCH;
    d->reject();
  });
  EXPECT_FALSE(w->Seg->Edit(false));
  EXPECT_EQ(caption, QStringLiteral("Partner (Partner 0)"));
  EXPECT_EQ(segment, w->Seg);
  EXPECT_EQ(awake, dm); // the dialog reaches this window's instance
  EXPECT_EQ(dm_LWBENCH, nullptr);
  EXPECT_FALSE(w->Seg->Modified); // a cancelled dialog changes nothing
  EXPECT_FALSE(w->DBProperties()->SelectionModified());

  OnModal([&](QDialog *d) {
    auto *edit = d->findChild<TzefDBEdit *>();
    edit->setText(QStringLiteral("Új név"));
    // In Qt a programmatic setText() does not emit textEdited, so the signal is emitted by hand to
    // make the change count as typed input.
    emit edit->textEdited(QStringLiteral("Új név"));
    d->done(1);
  });
  EXPECT_TRUE(w->Seg->Edit(false));
  EXPECT_TRUE(w->Seg->Modified);
  EXPECT_EQ(DbName(0), QStringLiteral("Új név"));

  // Restoring the right through ApplyRights takes the action off the disabled list.
  rights.Rights[500] |= 32;
  // First reads the rights again, then settles the action states from them. A change in the table
  // has no effect on the window until this is done.
  w->Seg->ApplyRights();
  w->Seg->ValidateActions();
  EXPECT_TRUE(w->aDelete->isEnabled());
  EXPECT_FALSE(w->Seg->DisabledActions.contains(w->aDelete));

  // Without the export right the export actions are off and the export itself refuses.
  rights.Rights[500] = 8 | 16;
  w->Seg->ApplyRights();
  w->DBProperties()->UpdateGridActionsState();
  EXPECT_FALSE(w->Seg->ExportableData);
  EXPECT_FALSE(w->GridAction("a_XLS")->isEnabled());
  // A disabled action does not protect a direct call, so the export checks the right itself, and
  // it does so before creating the file.
  EXPECT_THROW(w->DBProperties()->Export(TzefuiExportKind::ekCSV, FDir.filePath(QStringLiteral("x.csv"))),
               EzefuiRightException);
  EXPECT_FALSE(QFile::exists(FDir.filePath(QStringLiteral("x.csv"))));
}

TEST_F(ListWindow_Small, KeysSearchInsertAndDelete)
{
  auto w = Open();
  Tdm_LWBENCH *dm = w->DM();
  w->Seg->UpdateSearchFieldsFromGrid(true);
  w->Search->SearchProperties().SetSearchFieldName(QStringLiteral("NEV")); // a text field takes letters
  QApplication::setActiveWindow(w.get());
  w->Grid->View()->setFocus();
  // Typing in the grid starts a search: the box takes the focus and the key.
  QTest::keyClick(w->Grid->View(), Qt::Key_K);
  // The key reaches the search box through the event loop, so the test waits for it and does not
  // compare at once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return w->Search->Text() == QStringLiteral("k"); }, 3000))
    << w->Search->Text().toStdString();
  EXPECT_EQ(QApplication::focusWidget(), w->Search->EditControl());
  // Ctrl+K is not typing.
  w->Search->SetText(QString());
  w->Grid->View()->setFocus();
  QTest::keyClick(w->Grid->View(), Qt::Key_K, Qt::ControlModifier);
  // Gives a wrongly forwarded key the chance to arrive; without it the check for an empty box
  // could pass too early.
  QCoreApplication::processEvents();
  EXPECT_TRUE(w->Search->Text().isEmpty());
  EXPECT_EQ(QApplication::focusWidget(), w->Grid->View());

  // Delete asks; No deletes nothing and the after-delete event still reports it.
  int afterDelete = -1;
  w->Seg->OnAfterDelete = [&](TzefuiDataSegment *, bool AModified) { afterDelete = AModified; };
  QString asked;
  AnswerMessage(QStringLiteral("No"), &asked);
  QTest::keyClick(w->Grid->View(), Qt::Key_Delete);
  EXPECT_EQ(asked, QStringLiteral("Valóban törölni akarja?"));
  EXPECT_EQ(afterDelete, 0);
  EXPECT_EQ(DbCount(), 40);

  // Insert runs the insert action; a cancelled dialog leaves no new row.
  int afterInsert = -1;
  w->Seg->OnAfterInsert = [&](TzefuiDataSegment *, bool AModified) { afterInsert = AModified; };
  // Rejecting the dialog must also cancel the appended record, so the checks below expect browse
  // state and still 40 rows.
  OnModal([](QDialog *d) { d->reject(); });
  w->Grid->View()->setFocus();
  QTest::keyClick(w->Grid->View(), Qt::Key_Insert);
  EXPECT_EQ(afterInsert, 0);
  EXPECT_EQ(dm->Query.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(dm->Query.RecordCount(), 40);
  EXPECT_FALSE(w->Seg->Modified);
}

// The fifth row chosen by a click and deleted: every other row stays in the list, in its
// place, shown, with the database's values; for both delete kinds and both list modes.
TEST_F(ListWindow_Small, DeletingTheFifthRowKeepsEveryOtherRowShown)
{
  struct TCase
  {
    bool gridMode;
    TzefuiDeleteType kind;
  };
  // All four pairs of list mode and delete kind. Each pass opens a new window, as the mode is read
  // only during construction.
  for (const TCase c : {TCase{true, TzefuiDeleteType::dtDelete}, TCase{true, TzefuiDeleteType::dtExecute},
                        TCase{false, TzefuiDeleteType::dtDelete}, TCase{false, TzefuiDeleteType::dtExecute}}) {
    SCOPED_TRACE(testing::Message() << "grid mode " << c.gridMode << ", kind " << int(c.kind));
    gLwGridMode = c.gridMode;
    auto w = Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->Seg->OnGetDeleteType = [c](TzefuiDataSegment *, TzefuiDeleteType &AType) { AType = c.kind; };
    // Run as a plain statement, the delete takes its parameters from the fields it names, so the
    // text must say :ID and not the :OLD_ID of the designed one.
    if (c.kind == TzefuiDeleteType::dtExecute)
      w->DM()->Query.SQLDelete = QStringLiteral("delete from BENCH where ID = :ID");
    QTableView *view = w->Grid->View();
    const int id = w->Col("ID");
    // Row 4 is the fifth, counting from zero. Both texts are noted before the delete because
    // afterwards row 4 shows what row 5 showed.
    const QString fifth = Cell(*w, 4, id), sixth = Cell(*w, 5, id);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(w->Grid->Model()->index(4, id)).center());
    // The delete acts on the query's current record, so the click must have moved that as well as
    // the highlight in the view.
    ASSERT_EQ(w->DM()->Query.FieldByName(QStringLiteral("ID")).AsString(), fifth);
    AnswerMessage(QStringLiteral("Yes"));
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Delete);
    QApplication::processEvents();
    ASSERT_TRUE(Ctl->ExecSQLResult(QStringLiteral("select count(*) C from BENCH where ID = :ID"), {QStringLiteral("C")},
                                   {QStringLiteral("ID")}, {Variant(fifth.toInt())})
                    .AsInt64() == 0);
    QStringList shown, stored;
    for (int r = 0; r < w->Grid->Model()->rowCount(); ++r) {
      EXPECT_FALSE(view->isRowHidden(r)) << "row " << r;
      // A row can be present in the model and still be invisible, so the view's hidden flag and
      // height are checked besides the data.
      EXPECT_GT(view->rowHeight(r), 0) << "row " << r;
      shown << Cell(*w, r, id);
    }
    TzefDataSetPtr d = Ctl->ExecSQLResult(QStringLiteral("select ID from BENCH"));
    for (d->First(); !d->Eof(); d->Next())
      stored << d->Fields(0).AsString();
    // Without an order the rows come as the server gives them: compared as sets.
    shown.sort();
    // Both lists are sorted as text, so 10 comes before 2. That does no harm, since both sides are
    // sorted alike and only their contents are compared.
    stored.sort();
    EXPECT_EQ(shown.join(u' ').toStdString(), stored.join(u' ').toStdString());
    EXPECT_EQ(Cell(*w, 4, id), sixth) << "the sixth row moved up into the fifth place";
    // The next delete takes the row now fifth, the former sixth.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(w->Grid->Model()->index(4, id)).center());
    EXPECT_EQ(w->DM()->Query.FieldByName(QStringLiteral("ID")).AsString(), sixth);
    // The window goes first, so that no open list is looking at the table while it is emptied and
    // filled again.
    w.reset();
    Ctl->ExecSQL(QStringLiteral("delete from BENCH"));
    orvena::test::FillBench(*Ctl, 40); // the next case starts from the same rows
  }
}

TEST_F(ListWindow_Small, DeleteStatementTakesTheFieldsItNamesAndRollsBackOnError)
{
  auto w = Open();
  Tdm_LWBENCH *dm = w->DM();
  w->Seg->OnGetDeleteType = [](TzefuiDataSegment *, TzefuiDeleteType &AType) { AType = TzefuiDeleteType::dtExecute; };
  // The parameter stands last in the text and in parentheses of a procedure-like call.
  dm->Query.SQLDelete = QStringLiteral("delete from BENCH where ID in (:ID)");
  // The delete uses the current record's field values, so the position decides which row goes: the
  // one with ID 7.
  ASSERT_TRUE(dm->Query.Locate(QStringLiteral("ID"), Variant(7)));
  AnswerMessage(QStringLiteral("Yes"));
  EXPECT_TRUE(w->Seg->Delete(false, true));
  EXPECT_EQ(DbCount(), 39);
  EXPECT_TRUE(DbName(7).isEmpty());
  EXPECT_EQ(dm->Query.RecordCount(), 39); // refreshed
  EXPECT_TRUE(w->Seg->Modified);
  EXPECT_FALSE(Ctl->IsTransactionActive(Ctl->DefaultTransaction()));

  // The statement fails on the server after the user has said yes. The error must reach the
  // caller, and no transaction may stay open behind it.
  dm->Query.SQLDelete = QStringLiteral("delete from NO_SUCH_TABLE where ID = :ID");
  AnswerMessage(QStringLiteral("Yes"));
  EXPECT_ANY_THROW(w->Seg->Delete(false, true));
  EXPECT_FALSE(Ctl->IsTransactionActive(Ctl->DefaultTransaction()));
  EXPECT_EQ(DbCount(), 39);
}

TEST_F(ListWindow_Small, DirectModeEditsOneRecordWithoutTheList)
{
  OnModal([&](QDialog *d) {
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Partner (Partner 5)"));
    auto *edit = d->findChild<TzefDBEdit *>();
    edit->setText(QStringLiteral("Közvetlen"));
    emit edit->textEdited(QStringLiteral("Közvetlen"));
    d->done(1);
  });
  // The segment is registered as "BENCH" and asked for as "bench", so its name is matched without
  // regard to case. The condition and its parameter narrow the query to the single record being
  // edited.
  EXPECT_TRUE(Tzefui_frm_BASEDBCLIENT::CreateDirectMode(QStringLiteral("Tfrm_LWBENCH"), QStringLiteral("bench"),
                                                        TzefuiEditDirectMode::edmEdit, QStringLiteral("b.ID = :ID"),
                                                        {QStringLiteral("ID")}, {Variant(5)}));
  EXPECT_EQ(DbName(5), QStringLiteral("Közvetlen"));
  try {
    // The table ends at ID 39, so the condition finds nothing. In edit mode that is an error and
    // not an empty dialog.
    Tzefui_frm_BASEDBCLIENT::CreateDirectMode(QStringLiteral("Tfrm_LWBENCH"), QStringLiteral("BENCH"),
                                              TzefuiEditDirectMode::edmEdit, QStringLiteral("b.ID = :ID"),
                                              {QStringLiteral("ID")}, {Variant(999)});
    ADD_FAILURE() << "no exception";
  } catch (const EZefuiException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("A módosítani kívánt adat nem található"));
  }
  // Opening by name asks the module's execute right.
  TListRights rights;
  EXPECT_THROW(Tzefui_frm_BASEDBCLIENT::CreateDirectMode(QStringLiteral("Tfrm_LWBENCH"), QStringLiteral("BENCH"),
                                                         TzefuiEditDirectMode::edmInsert, QString()),
               EzefuiRightException);
}

TEST_F(ListWindow_Small, TwoWindowsOfOneModuleShareNoDataModule)
{
  auto a = Open();
  auto b = Open();
  EXPECT_NE(a->DM(), b->DM());
  EXPECT_EQ(dm_LWBENCH, nullptr);
  QObject *during = nullptr;
  OnModal([&](QDialog *d) {
    during = dm_LWBENCH;
    d->reject();
  });
  // The second window opens the dialog, so its instance must be the one named in the meantime, not
  // the one of the window created first.
  b->Seg->Edit(false);
  EXPECT_EQ(during, b->DM());
  EXPECT_EQ(dm_LWBENCH, nullptr);
  EXPECT_EQ(b->DM()->objectName(), QString());
  a.reset();
  EXPECT_EQ(dm_LWBENCH, nullptr);
}

TEST_F(ListWindow_Small, DockedDialogShowsTheCurrentRecordBesideTheList)
{
  gLwDock = true;
  auto w = Open();
  ASSERT_NE(w->Seg->DockDialog(), nullptr);
  auto *edit = w->DockSite->findChild<TzefDBEdit *>();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->parentWidget()->pos(), QPoint(3, 3));
  EXPECT_EQ(edit->text(), QStringLiteral("Partner 0"));
  // Moving the query is enough to refresh the docked edit, since both are bound to the same data
  // source.
  ASSERT_TRUE(w->DM()->Query.Locate(QStringLiteral("ID"), Variant(12)));
  EXPECT_EQ(edit->text(), QStringLiteral("Partner 12"));
  w.reset(); // the docked panel goes before the data module it shows

  // Without the dialog's execute right the list still opens, without the docked view.
  TListRights rights;
  // Code 500 has the execute right and 600 has none, so the list may open but its docked dialog
  // may not be created.
  rights.Rights[500] = 4;
  auto other = Open();
  EXPECT_EQ(other->Seg->DockDialog(), nullptr);
  EXPECT_EQ(other->DM()->Query.RecordCount(), 40);
}

TEST_F(ListWindow_Small, LayoutIsSavedAndRestored)
{
  {
    // The inner block matters: this window is destroyed at its end, which writes the layout file
    // checked below. The second window then reads that file.
    auto w = Open();
    TzefGrid *g = w->Grid;
    g->SortByColumn(w->Col("NEV"), TzefSortOrder::soDescending);
    g->Column(w->Col("DATUM")).Visible = false;
    g->ColumnsChanged();
    QHeaderView *h = g->View()->horizontalHeader();
    // moveSection() takes visual positions, so the column's logical index is converted first.
    h->moveSection(h->visualIndex(w->Col("OSSZEG")), 0);
    g->View()->setShowGrid(false);
    g->SetFooterVisible(false);
    w->Seg->UpdateSearchFieldsFromGrid(true);
    w->Search->SearchProperties().SetSearchFieldName(QStringLiteral("NEV"));
    w->Search->SearchProperties().SetSearchOperator(TzefSearchOperator::dsoContaining);
    w->Search->SearchProperties().SetLocalSearch(false);
    w->DM()->Query.SetOrderSQL(QStringLiteral("b.NEV desc"));
    g->View()->setColumnWidth(w->Col("ID"), 77);
    g->View()->setColumnWidth(w->Col("NEV"), 2500); // too wide to restore
  }
  ASSERT_TRUE(QFile::exists(FDir.filePath(QStringLiteral("frm_lwbench.cfg"))));
  auto w = Open();
  TzefGrid *g = w->Grid;
  EXPECT_EQ(g->View()->columnWidth(w->Col("ID")), 77);
  EXPECT_NE(g->View()->columnWidth(w->Col("NEV")), 2500);
  ASSERT_EQ(g->SortItems().size(), 1); // the other settings of the wide column are restored
  EXPECT_EQ(g->SortItems()[0].Column, w->Col("NEV"));
  EXPECT_EQ(g->SortItems()[0].Order, TzefSortOrder::soDescending);
  // The names are compared as text. Among Partner 0 to Partner 39 the greatest is "Partner 9",
  // ahead of "Partner 39", because 9 is greater than 3 in the first differing place.
  EXPECT_EQ(w->DM()->Query.ViewValue(0, 1).AsString(), QStringLiteral("Partner 9"));
  EXPECT_FALSE(g->Column(w->Col("DATUM")).Visible);
  EXPECT_EQ(g->View()->horizontalHeader()->visualIndex(w->Col("OSSZEG")), 0);
  EXPECT_FALSE(g->View()->showGrid());
  EXPECT_FALSE(g->FooterVisible());
  // The order was set on the query of the first window; it has to come back both in the new
  // segment and in the statement the new query uses.
  EXPECT_EQ(w->Seg->OrderSQL, QStringLiteral("b.NEV desc"));
  EXPECT_EQ(w->DM()->Query.OrderSQL(), QStringLiteral("b.NEV desc"));
  EXPECT_EQ(w->Seg->SearchProperties().SearchOperator(), TzefSearchOperator::dsoContaining);
  EXPECT_FALSE(w->Seg->SearchProperties().LocalSearch());
}

TEST_F(ListWindow_Small, GridActionsToggleAndFollowTheGrid)
{
  auto w = Open();
  TzefuiDBClientProperties *p = w->DBProperties();
  QAction *panel = w->GridAction("a_GROUPPANEL");
  ASSERT_TRUE(panel->isCheckable());
  EXPECT_EQ(panel->isChecked(), w->Grid->GroupPanelVisible());
  // The starting state is taken from the grid and not assumed, so the check holds whether the
  // panel is shown by default or not.
  const bool before = w->Grid->GroupPanelVisible();
  panel->trigger();
  EXPECT_EQ(w->Grid->GroupPanelVisible(), !before);
  EXPECT_EQ(panel->isChecked(), !before);
  // The grid has no preview rows: that action is not offered.
  EXPECT_FALSE(w->GridAction("a_PREVIEW")->isVisible());
  // Best fit is for grids whose columns are not sized automatically.
  w->GridAction("a_AUTOWIDTH")->trigger();
  EXPECT_TRUE(TzefuiGridOperationHelper::ColumnAutoWidth(*w->Grid));
  EXPECT_FALSE(w->GridAction("a_BESTFIT")->isEnabled());
  w->GridAction("a_AUTOWIDTH")->trigger();
  EXPECT_TRUE(w->GridAction("a_BESTFIT")->isEnabled());
  EXPECT_FALSE(w->GridAction("a_COLLAPSE")->isEnabled()); // nothing grouped
  // Showing the filter row opens the filter dialog.
  QAction *filter = w->GridAction("a_FILTER");
  // Starts from a hidden filter row. The state update then unchecks the action, so that triggering
  // it means show.
  w->Grid->SetFilterRowVisible(false);
  p->UpdateGridActionsState();
  EXPECT_FALSE(filter->isChecked());
  bool dialog = false;
  OnModal([&](QDialog *d) {
    dialog = true;
    d->reject();
  });
  filter->trigger();
  EXPECT_TRUE(dialog);
  EXPECT_TRUE(w->Grid->FilterRowVisible());
  EXPECT_TRUE(filter->isChecked());
}

// ---- reading behind the first screen ------------------------------------------------------

int ReaderTransactions(TzefDatabaseController &c)
{
  return int(c.ExecSQLResult(QStringLiteral("select count(*) C from MON$TRANSACTIONS "
                                            "where MON$ATTACHMENT_ID = current_connection"),
                             {QStringLiteral("C")})
               .AsInt64());
}

bool ReadToTheEnd(Tfrm_LWBENCH &w)
{
  // The reading goes on while qWaitFor() runs the event loop. Returns false if rows are still to
  // come after 120 seconds.
  return QTest::qWaitFor([&] { return !w.DM()->Query.FetchPending(); }, 120000);
}

TEST_F(ListWindow_Bench, ShowsTheFirstScreenAndReadsTheRestBehindIt)
{
  auto w = Open();
  TzefQuery &q = w->DM()->Query;
  const int osszeg = w->Col("OSSZEG");
  // The first screen is there, the rest still to come, and the status line says so; the
  // footer shows no sum of part of the rows.
  ASSERT_TRUE(q.FetchPending());
  EXPECT_LT(q.FetchedCount(), kListRows);
  EXPECT_EQ(Cell(*w, 0, w->Col("NEV")), QStringLiteral("Partner 0"));
  QLabel *status = w->Grid->FetchStatus();
  EXPECT_TRUE(status->isVisibleTo(w.get()));
  EXPECT_TRUE(status->text().startsWith(QStringLiteral("Betöltés folyamatban: "))) << status->text().toStdString();
  EXPECT_TRUE(w->Grid->Model()->FooterSummaryText(osszeg).isEmpty());
  // The user moves about meanwhile.
  q.MoveBy(5000);
  EXPECT_EQ(q.FieldByName(QStringLiteral("ID")).Value().AsInteger(), 5000);

  ASSERT_TRUE(ReadToTheEnd(*w));
  EXPECT_FALSE(status->isVisibleTo(w.get()));
  // The same rows in the same order as a full read of the statement, and the sum of all.
  TzefQuery full(QStringLiteral("q_FULL"), Ctl.get());
  full.SetSQL(QStringLiteral("select b.ID, b.NEV, b.OSSZEG, b.DATUM from BENCH b"));
  full.Open();
  ASSERT_EQ(q.FetchedCount(), full.RecordCount());
  for (int r = 0; r < full.RecordCount(); ++r)
    for (int f = 0; f < full.FieldCount(); ++f)
      ASSERT_TRUE(q.ViewValue(r, f).IdenticalTo(full.ViewValue(r, f))) << "row " << r << " field " << f;
  const Variant sum = Ctl->ExecSQLResult(QStringLiteral("select sum(OSSZEG) S from BENCH"), {QStringLiteral("S")});
  // The expected sum is formatted by the grid's own column format, so the comparison is of values
  // and not of separators.
  EXPECT_EQ(w->Grid->Model()->FooterSummaryText(osszeg), w->Grid->Model()->FormatCell(osszeg, sum));
  EXPECT_EQ(q.FieldByName(QStringLiteral("ID")).Value().AsInteger(), 5000); // still where the user went
}

TEST_F(ListWindow_Bench, GroupingWhileReadingReadsTheRestFirst)
{
  auto w = Open();
  TzefQuery &q = w->DM()->Query;
  ASSERT_TRUE(q.FetchPending());
  w->Grid->Model()->SetGroupColumns({w->Col("DATUM")});
  // Checked without waiting: groups can only be complete when all rows are there, so setting them
  // has to finish the reading before it returns.
  EXPECT_FALSE(q.FetchPending());
  EXPECT_EQ(w->Grid->Model()->GroupCount(), 366);
  int rows = 0;
  for (int g = 0; g < w->Grid->Model()->rowCount(); ++g)
    if (w->Grid->Model()->IsGroupRow(g) && w->Grid->Model()->GroupLevel(g) == 0)
      rows += int(w->Grid->Model()->GroupDataIndexes(g).size());
  EXPECT_EQ(rows, kListRows);
  EXPECT_FALSE(w->Grid->FetchStatus()->isVisibleTo(w.get()));
}

TEST_F(ListWindow_Bench, RecordSavedWhileReadingEndsInOneList)
{
  auto w = Open();
  TzefQuery &q = w->DM()->Query;
  ASSERT_TRUE(q.FetchPending());
  // The key is taken from the record itself, so the test does not depend on which row has that
  // number.
  q.SetRecNo(8);
  const int id = q.FieldByName(QStringLiteral("ID")).Value().AsInteger();
  OnModal([&](QDialog *d) {
    auto *edit = d->findChild<TzefDBEdit *>();
    edit->setText(QStringLiteral("Közben mentett"));
    emit edit->textEdited(QStringLiteral("Közben mentett"));
    d->done(1);
  });
  EXPECT_TRUE(w->Seg->Edit(false));
  EXPECT_EQ(DbName(id), QStringLiteral("Közben mentett"));
  ASSERT_TRUE(ReadToTheEnd(*w));
  // Every row of the table once, the saved one with its new name.
  std::vector<int> ids;
  for (int r = 0; r < q.FetchedCount(); ++r)
    ids.push_back(q.ViewValue(r, 0).AsInteger());
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(int(ids.size()), DbCount());
  // After sorting, equal IDs stand next to each other, so finding no such pair proves there are no
  // duplicates. Together with the equal count it shows that each row arrived once.
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
  ASSERT_TRUE(q.Locate(QStringLiteral("ID"), Variant(id)));
  EXPECT_EQ(q.FieldByName(QStringLiteral("NEV")).Value().AsString(), QStringLiteral("Közben mentett"));
}

TEST_F(ListWindow_Bench, ClosingTheWindowWhileReadingStopsTheReader)
{
  const int before = ReaderTransactions(*Ctl);
  auto w = Open();
  TzefQuery &q = w->DM()->Query;
  ASSERT_TRUE(q.FetchPending());
  const int first = q.FetchedCount();
  // The background reader works in a transaction of its own, one more than before the window was
  // opened.
  EXPECT_EQ(ReaderTransactions(*Ctl), before + 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return q.FetchedCount() > first; }, 5000)); // reading behind
  // The reading must still be under way here, otherwise closing the window would interrupt nothing
  // and the checks below would prove little.
  ASSERT_TRUE(q.FetchPending());
  w.reset();
  QApplication::processEvents();
  EXPECT_EQ(ReaderTransactions(*Ctl), before);
  // The table is not held: a change of its structure goes through.
  EXPECT_NO_THROW(Ctl->ExecSQL(QStringLiteral("alter table BENCH add MEGJEGYZES varchar(10)")));
}

// A list longer than its first screen and one whole block behind it, worked on in memory
// as most list windows are (no grid mode), its statement ordered by number.
class ListWindow_Blocks : public ListWindowTest
{
protected:
  ListWindow_Blocks() : ListWindowTest(12000) {}
  void SetUp() override
  {
    // The base method comes first because it resets both globals; set before it, the values below
    // would be lost.
    ListWindowTest::SetUp();
    gLwGridMode = false;
    gLwOrder = QStringLiteral(" order by b.ID");
  }
};

// All a user can see of the list: every row of the grid as shown (group rows included),
// the footer, the current row (the one commands act on), the focused one and how many rows
// are selected.
QStringList Picture(Tfrm_LWBENCH &w)
{
  TzefGridModel &m = *w.Grid->Model();
  // The model hands out its rows in portions, so all are fetched before the picture is taken;
  // otherwise two equal lists could differ only in how far they had been shown.
  while (m.canFetchMore({}))
    m.fetchMore({});
  QStringList out;
  for (int r = 0; r < m.rowCount(); ++r) {
    QString line;
    for (int c = 0; c < m.columnCount(); ++c)
      line += m.data(m.index(r, c)).toString() + u'|';
    out << line;
  }
  QString footer = QStringLiteral("footer ");
  for (int c = 0; c < m.columnCount(); ++c)
    footer += w.Grid->FooterSummaryText(c) + u'|';
  out << footer;
  // Indexes are noted as well as texts, so two lists that look alike but would act on different
  // records still count as different.
  out << QStringLiteral("current %1, focused %2, selected %3")
           .arg(w.DM()->Query.CurrentIndex())
           .arg(w.Grid->FocusedDataIndex())
           .arg(w.Grid->SelectedDataIndexes().size());
  return out;
}

TEST_F(ListWindow_Blocks, WhatTheUserDoesWhileReadingEndsAsAfterAFullRead)
{
  // Each action is done once on a list still reading behind its first screen and once on
  // a list that has read every row; what the user then sees is the same.
  struct Action {
    const char *Name;
    // Checked straight after the action. Sorting by ID ascending is the order the statement
    // already has, so the reading may go on; sorting by name needs every row first and ends it.
    bool KeepsReading; // the action needs none of the rows still to come
    std::function<void(Tfrm_LWBENCH &)> Run;
  };
  QTemporaryDir dir;
  int exports = 0;
  const Action actions[] = {
    {"sort in the statement's order", true,
     [](Tfrm_LWBENCH &w) { w.Grid->SortByColumn(w.Col("ID"), TzefSortOrder::soAscending); }},
    {"sort by name, descending", false,
     [](Tfrm_LWBENCH &w) { w.Grid->SortByColumn(w.Col("NEV"), TzefSortOrder::soDescending); }},
    {"sort by date, then number descending", false,
     [](Tfrm_LWBENCH &w) {
       w.Grid->SortByColumn(w.Col("DATUM"), TzefSortOrder::soAscending);
       // The last argument adds this column to the sort and keeps the date as the first criterion;
       // without it the date order would be replaced.
       w.Grid->SortByColumn(w.Col("ID"), TzefSortOrder::soDescending, true);
     }},
    {"filter on rows not read yet", false,
     [](Tfrm_LWBENCH &w) { ASSERT_TRUE(w.Grid->SetFilterRowText(w.Col("ID"), QStringLiteral(">=11000"))); }},
    {"filter on a text", false,
     [](Tfrm_LWBENCH &w) { ASSERT_TRUE(w.Grid->SetFilterRowText(w.Col("NEV"), QStringLiteral("Partner 119"))); }},
    {"group by date with sums", false, [](Tfrm_LWBENCH &w) { w.Grid->GroupByFields({QStringLiteral("DATUM")}); }},
    {"search a name past the first block", true,
     [](Tfrm_LWBENCH &w) {
       w.Seg->UpdateSearchFieldsFromGrid(true);
       TzefBasicSearchProperties &sp = w.Search->SearchProperties();
       sp.SetLocalSearch(true);
       sp.SetSearchFieldName(QStringLiteral("NEV"));
       // Among IDs 0 to 11999 only 7001 begins this way, so the hit is unambiguous. A local search
       // moves to the row and leaves the rest of the list in place.
       w.Search->SetText(QStringLiteral("partner 7001"));
       w.Search->ExecuteSearch();
       ASSERT_EQ(w.DM()->Query.FieldByName(QStringLiteral("ID")).Value().AsInteger(), 7001);
     }},
    {"select all", false,
     [](Tfrm_LWBENCH &w) {
       w.Grid->SetMultiSelect(true, false);
       w.Grid->SelectAll();
     }},
    {"export", false,
     [&](Tfrm_LWBENCH &w) {
       // The action runs twice, once per window, and the counter gives each run a file of its own.
       const QString file = dir.filePath(QStringLiteral("lista%1.csv").arg(exports++));
       AnswerMessage(QStringLiteral("No"));
       w.DBProperties()->Export(TzefuiExportKind::ekCSV, file);
       QFile f(file);
       ASSERT_TRUE(f.open(QIODevice::ReadOnly));
       EXPECT_EQ(QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), 1 + 12000);
     }},
  };
  // Each window starts from the designed layout, not from the one the last window saved.
  const auto forgetLayout = [this] {
    for (const QString &f : QDir(FDir.path()).entryList(QDir::Files))
      QFile::remove(FDir.filePath(f));
  };
  for (const Action &a : actions) {
    SCOPED_TRACE(a.Name);
    forgetLayout();
    auto reading = Open();
    ASSERT_TRUE(reading->DM()->Query.FetchPending());
    a.Run(*reading);
    EXPECT_EQ(reading->DM()->Query.FetchPending(), a.KeepsReading);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reading->DM()->Query.FetchPending(); }, 60000));
    // Taken only after the reading has finished, so what is compared is the final state and not a
    // stage on the way.
    const QStringList seen = Picture(*reading);
    reading.reset();
    forgetLayout();

    auto read = Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !read->DM()->Query.FetchPending(); }, 60000));
    a.Run(*read);
    const QStringList want = Picture(*read);
    read.reset();
    // Must be fatal and must come before the loop, which uses the length of one list to index
    // both.
    ASSERT_EQ(seen.size(), want.size());
    for (int i = 0; i < want.size(); ++i)
      ASSERT_EQ(seen[i].toStdString(), want[i].toStdString()) << "line " << i;
  }
}

} // namespace

#include "test_listwindow.moc"
