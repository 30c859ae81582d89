/*
 * Tests the grid over two kinds of data: a large Firebird query, where filters, sorts and searches
 * become SQL that is read back through LastServerSQL, and small memory tables, where the same
 * calls work on the rows in place. Grid_Server prepares connection, query and grid but leaves
 * opening to OpenGrid, so a test can change the query first. Grid_Local starts with five open rows
 * for groups, summaries, layouts, exports, printing, the filter dialog and multi-selection. The
 * hook for the save dialog is static and outlives a grid, so a test that sets it has to clear it.
 */
#include "gridtesthelpers.h"
#include "support/fbtestdatabase.h"
#include "support/modaldialogs.h"
#include "zef/common/zefzipfile.h"
#include "zef/database/zefmemtable.h"
#include "zef/database/zefquery.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridexport.h"
#include "zef/ui/zefgridfilterdialog.h"
#include "zef/ui/zefgridhelper.h"
#include "zef/ui/zefgridsearch.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

using namespace zef;

namespace {

// Many expected numbers below depend on this size, with IDs running from 0 to kRows - 1; changing
// it means working them out again.
constexpr int kRows = orvena::test::kBenchRows;
using orvena::test::FillBench;
using orvena::test::ReadZipEntry;
using orvena::test::onModal;

class Grid_Server : public ::testing::Test
{
protected:
  // Connects and fills the table anew for every test, so no test sees another's changes.
  void SetUp() override
  {
    Ctl = Db.Connect();
    FillBench(*Ctl);
    Q = std::make_unique<TzefQuery>(QStringLiteral("q_BENCH"), Ctl.get());
    // The alias matters: the conditions built by the grid name the fields as b.NEV or b.ID, in the
    // way this list does.
    Q->SetSQL(QStringLiteral("select b.ID, b.NEV, b.OSSZEG, b.DATUM from BENCH b"));
    Grid = std::make_unique<TzefGrid>();
    Grid->DatabaseController = Ctl.get();
    Grid->resize(800, 600);
  }
  // Kept apart from SetUp so that a test can set fetch options before the query opens. Columns are
  // made from the fields of the attached set, so the set has to be open and attached by then.
  void OpenGrid()
  {
    Q->Open();
    Grid->SetDataSet(Q.get());
    Grid->AddFieldColumns();
    Grid->SetGridMode(true);
    Grid->show();
  }
  // Finds the column by field name, which frees the server tests from column order.
  int Col(const char *field) const { return Grid->ColumnByName(QString::fromLatin1(field)); }

  // Members are destroyed in reverse order: first the grid, then its query, the connection and
  // last the database. Moving a line here would change that.
  orvena::test::FbTestDatabase Db;
  std::unique_ptr<TzefFirebirdController> Ctl;
  std::unique_ptr<TzefQuery> Q;
  std::unique_ptr<TzefGrid> Grid;
};

TEST_F(Grid_Server, OpensLargeSetFetchingOnlyWhatIsShown)
{
  OpenGrid();
  // The full count is known although the model below holds fewer rows.
  EXPECT_EQ(Q->RecordCount(), kRows);
  // The view holds only the fetched chunk, not a widget or row per record.
  EXPECT_LT(Grid->Model()->rowCount(), kRows);
  EXPECT_TRUE(Grid->Model()->canFetchMore({}));
  QScrollBar *bar = Grid->View()->verticalScrollBar();
  // Each jump to the end makes the view ask the model for more, and processing events lets it do
  // so. Five rounds must bring the model past one chunk.
  for (int i = 0; i < 5; ++i) {
    bar->setValue(bar->maximum());
    QApplication::processEvents();
  }
  EXPECT_GT(Grid->Model()->rowCount(), TzefDataSetModel::FetchChunk);
  EXPECT_EQ(Grid->Model()->data(Grid->Model()->index(0, Col("NEV"))).toString(), QStringLiteral("Partner 0"));
}

TEST_F(Grid_Server, FilterRowAndSortRunOnTheServer)
{
  OpenGrid();
  // Text without an operator means "starts with". Both sides are put in upper case, so "partner
  // 12" also finds "Partner 12".
  ASSERT_TRUE(Grid->SetFilterRowText(Col("NEV"), QStringLiteral("partner 12")));
  EXPECT_EQ(Grid->LastServerSQL(), QStringLiteral("select b.ID, b.NEV, b.OSSZEG, b.DATUM from BENCH b\r\n"
                                                  "where upper(b.NEV) starting with :ZEFGF_1"));
  ASSERT_EQ(Grid->LastServerParamValues().size(), 1);
  EXPECT_EQ(Grid->LastServerParamValues()[0].AsString(), QStringLiteral("PARTNER 12"));
  EXPECT_EQ(Q->RecordCount(), 1 + 10 + 100 + 1000); // 12, 120..129, 1200..1299, 12000..12999

  // The leading "<" is read as the operator and 130 as the value. The second column's condition
  // joins the first with "and", and its parameter gets the next number.
  ASSERT_TRUE(Grid->SetFilterRowText(Col("ID"), QStringLiteral("<130")));
  EXPECT_TRUE(Grid->LastServerSQL().contains(
    QStringLiteral("(upper(b.NEV) starting with :ZEFGF_1) and (b.ID < :ZEFGF_2)")));
  // Of the 1111 names only 12 and 120 to 129 have an ID below 130.
  EXPECT_EQ(Q->RecordCount(), 11);

  Grid->SortByColumn(Col("ID"), TzefSortOrder::soDescending);
  EXPECT_TRUE(Grid->LastServerSQL().contains(QStringLiteral("order by b.ID desc"))) << Grid->LastServerSQL().toStdString();
  // Descending order puts 129 first and leaves 12 in the last of the 11 rows.
  EXPECT_EQ(Q->ViewValue(0, 0).AsInt64(), 129);
  EXPECT_EQ(Q->ViewValue(10, 0).AsInt64(), 12);

  // A not-null condition reaches the server as "is not null".
  Grid->ClearFilter();
  // This condition takes no parameter. All rows are found, since the table has a date in every
  // one.
  ASSERT_TRUE(Grid->SetFilterRowText(Col("DATUM"), QStringLiteral("<>NULL")));
  EXPECT_TRUE(Grid->LastServerSQL().contains(QStringLiteral("where b.DATUM is not null")));
  EXPECT_EQ(Q->RecordCount(), kRows);
}

// The rows behind the first screen wait while the set is read again and again (each letter
// of a filter does it), then all come; the filter row keeps one editor per column, each with
// its column's text, however the columns came.
TEST_F(Grid_Server, TheRestWaitsWhileTheUserTypesAndThenComes)
{
  // Both settings have to be made before OpenGrid, because opening fetches the first block.
  Q->FetchInBlocks = true;
  Q->FirstBlockRows = 100;
  OpenGrid();
  ASSERT_TRUE(Q->FetchPending());
  // Every step changes the filter and reads the set again, which starts the wait for the remaining
  // rows anew.
  for (const char *typed : {"p", "pa", "par", "part"}) {
    QElapsedTimer since;
    since.start();
    ASSERT_TRUE(Grid->SetFilterRowText(Col("NEV"), QString::fromLatin1(typed)));
    // Gives a timer the chance to fetch too early, which the count below would show.
    QApplication::processEvents();
    // Only when the machine did not stall past the pause meanwhile.
    if (since.elapsed() < TzefGrid::kFetchPauseMs) {
      EXPECT_EQ(Q->FetchedCount(), 100) << typed;
    }
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Q->FetchPending(); }, 120000));
  // "part" is a beginning of every name, so the filter keeps all rows and the full number must
  // arrive.
  EXPECT_EQ(Q->FetchedCount(), kRows);
  EXPECT_FALSE(Grid->FetchStatus()->isVisibleTo(Grid.get()));

  QList<QLineEdit *> edits;
  // Picks out the filter row's editors by their place: a line edit whose parent is a child of the
  // grid but not the view. That leaves out editors deeper down or inside the view.
  const auto editors = [&] {
    edits.clear();
    for (QLineEdit *e : Grid->findChildren<QLineEdit *>())
      if (e->parentWidget() && e->parentWidget()->parentWidget() == Grid.get() && e->parentWidget() != Grid->View())
        edits << e;
    // findChildren does not follow the screen position, so the editors are sorted from left to
    // right to match the column numbers.
    std::sort(edits.begin(), edits.end(), [](QLineEdit *a, QLineEdit *b) { return a->x() < b->x(); });
  };
  editors();
  ASSERT_EQ(edits.size(), Grid->ColumnCount());
  // A second column on a field already shown; the filter row has to grow by one editor and keep
  // the typed text under NEV.
  Grid->AddColumn(QStringLiteral("ID"), QStringLiteral("Azonosító"));
  editors();
  ASSERT_EQ(edits.size(), Grid->ColumnCount());
  EXPECT_EQ(edits.at(Col("NEV"))->text(), QStringLiteral("part")) << "a column added shows the texts again";
  EXPECT_TRUE(edits.at(Col("ID"))->text().isEmpty());
  Grid->ClearFilter();
  Grid->ClearColumns();
  editors();
  EXPECT_TRUE(edits.isEmpty());
}

TEST_F(Grid_Server, TypedQuoteCannotChangeTheStatement)
{
  OpenGrid();
  // The whole text travels as a parameter value. The quotes stay ordinary characters, and no name
  // starts with such a text.
  ASSERT_TRUE(Grid->SetFilterRowText(Col("NEV"), QStringLiteral("x' or 1=1 or NEV starting with '")));
  EXPECT_FALSE(Grid->LastServerSQL().contains(QStringLiteral("1=1")));
  EXPECT_EQ(Q->RecordCount(), 0);
}

TEST_F(Grid_Server, PhysicalSortExpressionsAndLocalSort)
{
  OpenGrid();
  // Replaces one field by two sort expressions, and the chosen direction has to be put after each
  // of them: NEV descending becomes "b.DATUM desc, b.ID desc".
  Grid->OnGetPhysicalSortFields = [](QObject *, const QString &name) {
    return name == QStringLiteral("NEV") ? QStringLiteral("b.DATUM, b.ID") : QString();
  };
  Grid->SetSort({{Col("NEV"), TzefSortOrder::soDescending}, {Col("OSSZEG"), TzefSortOrder::soAscending}});
  // An empty answer keeps the field name as it is.
  EXPECT_EQ(Grid->GetOrderString(false), QStringLiteral("b.DATUM desc, b.ID desc, OSSZEG asc"));
  EXPECT_TRUE(Grid->LastServerSQL().contains(QStringLiteral("order by b.DATUM desc, b.ID desc, OSSZEG asc")));
  EXPECT_EQ(Q->ViewValue(0, 0).AsInt64(), 99917); // the last day (ID mod 366 = 365) with the highest ID

  // From here sorting goes to the data set's index instead of a new statement. The order text for
  // display is parted by a comma, the index by a semicolon.
  Grid->LocalSortOnly = true;
  const QString before = Grid->LastServerSQL();
  Grid->SetSort({{Col("ID"), TzefSortOrder::soDescending}, {Col("NEV"), TzefSortOrder::soAscending}});
  EXPECT_EQ(Grid->GetOrderString(true), QStringLiteral("ID:D, NEV:A"));
  EXPECT_EQ(Grid->LastServerSQL(), before); // no new statement
  EXPECT_EQ(Q->IndexFieldNames(), QStringLiteral("ID:D;NEV:A"));
  EXPECT_EQ(Q->ViewValue(0, 0).AsInt64(), kRows - 1);
}

TEST_F(Grid_Server, SearchBoxNarrowsThroughTheGrid)
{
  OpenGrid();
  Grid->SetFilterRowText(Col("ID"), QStringLiteral("<1000"));
  // An outside condition is stored under a name and brings its own parameter, next to the numbered
  // ones of the filter row. Both sets of conditions must hold.
  Grid->SetExternalCondition(QStringLiteral("search"), QStringLiteral("b.NEV containing :S"), {QStringLiteral("S")},
                             {Variant(QStringLiteral("99"))});
  EXPECT_TRUE(Grid->LastServerSQL().contains(QStringLiteral("(b.ID < :ZEFGF_1)\r\nand (b.NEV containing :S)")))
    << Grid->LastServerSQL().toStdString();
  EXPECT_EQ(Q->RecordCount(), 1 + 8 + 10); // 99, 199..899, 990..999
}

TEST_F(Grid_Server, NarrowingSearchBoxOnTheServer)
{
  OpenGrid();
  TzefBarSearchEdit box;
  box.DatabaseController = Ctl.get();
  // The box is tied to the query and to the grid. With local search off, its text becomes a
  // condition of the grid's statement.
  box.SearchProperties().SetDataSource(Q.get());
  box.SearchProperties().SetFocusControl(Grid.get());
  box.SearchProperties().SetLocalSearch(false);
  box.SearchProperties().SetSearchFieldName(QStringLiteral("NEV"));
  box.SetText(QStringLiteral("partner 9999"));
  // Runs the search at once, without typing into the box.
  box.ExecuteSearch();
  EXPECT_TRUE(Grid->LastServerSQL().contains(QStringLiteral("where upper(b.NEV) starting with :ZEFSEARCH")))
    << Grid->LastServerSQL().toStdString();
  EXPECT_EQ(Q->RecordCount(), 11); // 9999, 99990..99999
  box.SetText(QStringLiteral("x' or ''='"));
  box.ExecuteSearch();
  EXPECT_EQ(Q->RecordCount(), 0);
  // Takes only the box's condition away, and as no other filter is set, every row returns.
  box.ClearSearch();
  EXPECT_EQ(Q->RecordCount(), kRows);
}

// ---- local grid over a memory table ------------------------------------------------------

// A picked field that the grid shows no column of still gives each selected row's own value.
TEST(Grid_Selection, ValuesOfAFieldWithoutAColumnAreEachRowsOwn)
{
  TzefMemTable t;
  t.AddField(QStringLiteral("ID"), TzefFieldType::ftInteger);
  t.AddField(QStringLiteral("KOD"), TzefFieldType::ftString, 10);
  t.CreateDataSet();
  for (int i = 1; i <= 4; ++i)
    t.AppendRecord({Variant(i * 10), Variant(QStringLiteral("K%1").arg(i))});
  TzefGrid g;
  g.SetDataSet(&t);
  g.AddColumn(QStringLiteral("KOD"));
  g.ColumnsChanged();
  // Select finds rows by this field, so it has to be set before keys are passed in.
  g.KeyFieldNames = QStringLiteral("KOD");
  using H = TzefTableViewSelectionHelper;
  H::ActivateMultiSelect(g, TzefMultiSelectDefinition::Create(false, TcxGridMultiSelectMode::msmStandard,
                                                              TcxGridCheckBoxPosition::cbpFirstColumn, cbvDataRow));
  H::Select(g, QList<Variant>{Variant(QStringLiteral("K2")), Variant(QStringLiteral("K4"))});
  // Puts the focus on a row that is not selected. Reading ID from the current record would give 10
  // for both rows.
  g.FocusDataIndex(0);
  QList<Variant> ids;
  ASSERT_TRUE(H::GetSelectedValues(g, QStringLiteral("ID"), ids));
  ASSERT_EQ(ids.size(), 2);
  // K2 and K4 hold 20 and 40. The sum does not depend on their order, and the next check rules out
  // 30 twice.
  EXPECT_EQ(ids[0].AsInteger() + ids[1].AsInteger(), 60);
  EXPECT_NE(ids[0].AsInteger(), ids[1].AsInteger());
}

// A window that destroys its data set before its grid: the grid shows nothing and goes
// away later without reaching the freed set.
TEST(Grid_Selection, AGridOutlivingItsDataSetShowsNothingAndClosesCleanly)
{
  // Held by a pointer so that the set can be destroyed first, while the grid is still attached to
  // it.
  auto t = std::make_unique<TzefMemTable>();
  t->AddField(QStringLiteral("KOD"), TzefFieldType::ftString, 10);
  t->CreateDataSet();
  for (int i = 1; i <= 3; ++i)
    t->AppendRecord({Variant(QStringLiteral("K%1").arg(i))});
  auto g = std::make_unique<TzefGrid>();
  g->SetDataSet(t.get());
  g->AddColumn(QStringLiteral("KOD"));
  g->ColumnsChanged();
  g->FocusDataIndex(1);
  ASSERT_EQ(g->View()->model()->rowCount(), 3);
  t.reset();
  // The grid has to learn of the destruction by itself, since nobody detached the set.
  EXPECT_EQ(g->DataSet(), nullptr);
  EXPECT_EQ(g->View()->model()->rowCount(), 0);
  g->SetDataSet(nullptr); // leaves nothing: the freed set is not touched
  g.reset();
}

class Grid_Local : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The display labels serve as column captions, as the export's header line and the group
    // titles show.
    T.AddField(QStringLiteral("KOD"), TzefFieldType::ftString, 10).SetDisplayLabel(QStringLiteral("Kód"));
    T.AddField(QStringLiteral("CSOPORT"), TzefFieldType::ftString, 10).SetDisplayLabel(QStringLiteral("Csoport"));
    T.AddField(QStringLiteral("OSSZEG"), TzefFieldType::ftCurrency).SetDisplayLabel(QStringLiteral("Összeg"));
    T.AddField(QStringLiteral("DATUM"), TzefFieldType::ftDate).SetDisplayLabel(QStringLiteral("Dátum"));
    T.CreateDataSet();
    // Raw counts ten-thousandths, so 12345000 is 1234.50 and 5000 is 0.50. The five amounts add up
    // to 1238.50.
    const struct { const char *Kod, *Csop; int64_t Raw; int Day; } rows[] = {
      {"A1", "Beta", 12345000, 1}, {"A2", "Alfa", 5000, 2}, {"A3", "Beta", 10000, 3},
      {"A4", "Alfa", 25000, 4},    {"A5", "Gamma", 0, 5},
    };
    for (const auto &r : rows)
      T.AppendRecord({Variant(QString::fromLatin1(r.Kod)), Variant(QString::fromLatin1(r.Csop)),
                      Variant(Currency::FromRaw(r.Raw)), Variant(EncodeDate(2024, 2, r.Day))});
    G.SetDataSet(&T);
    G.AddColumn(QStringLiteral("KOD"));
    G.AddColumn(QStringLiteral("CSOPORT"));
    TzefGridColumn &o = G.AddColumn(QStringLiteral("OSSZEG"), QString(), QStringLiteral("#,##0.00"));
    o.FooterSummary = TzefSummaryKind::skSum;
    o.GroupSummary = TzefSummaryKind::skSum;
    G.AddColumn(QStringLiteral("DATUM")).FooterSummary = TzefSummaryKind::skMax;
    // Summary kinds are set directly on the column objects, so the grid has to be told once they
    // are complete.
    G.ColumnsChanged();
    G.resize(600, 400);
  }
  // Gives the displayed text, formatted as the user sees it, not the stored value.
  QString Cell(int row, int col) const { return G.Model()->data(G.Model()->index(row, col)).toString(); }
  // Declared before the grid, so the grid is destroyed while its table still exists.
  TzefMemTable T;
  TzefGrid G;
};

TEST_F(Grid_Local, FormatsSummariesAndGroups)
{
  const QChar nb(0x00A0);
  // Thousands are parted by a no-break space and decimals by a comma, whatever signs the format
  // pattern uses.
  EXPECT_EQ(Cell(0, 2), QStringLiteral("1") + nb + QStringLiteral("234,50"));
  EXPECT_EQ(Cell(0, 3), QStringLiteral("2024.02.01."));
  EXPECT_EQ(G.FooterSummaryText(2), QStringLiteral("1") + nb + QStringLiteral("238,50"));
  EXPECT_EQ(G.FooterSummaryText(3), QStringLiteral("2024.02.05."));

  G.GroupByFields({QStringLiteral("CSOPORT")});
  TzefGridModel &m = *G.Model();
  // Three group rows and five records. Alfa stands at row 0 with its two records, so Beta's group
  // row is row 3.
  ASSERT_EQ(m.rowCount(), 3 + 5);
  EXPECT_TRUE(m.IsGroupRow(0));
  EXPECT_TRUE(Cell(0, 0).endsWith(QStringLiteral("Csoport: Alfa (2)")));
  EXPECT_EQ(Cell(0, 2), QStringLiteral("3,00")); // group sum of Alfa
  EXPECT_EQ(Cell(1, 0), QStringLiteral("A2"));   // rows keep their order inside the group
  EXPECT_EQ(Cell(2, 0), QStringLiteral("A4"));
  EXPECT_TRUE(m.IsGroupRow(3));
  // Beta has 1234.50 and 1.00.
  EXPECT_EQ(Cell(3, 2), QStringLiteral("1") + nb + QStringLiteral("235,50"));
  m.SetGroupExpanded(3, false);
  // Collapsing Beta hides its two records and leaves three group rows and three records.
  EXPECT_EQ(m.rowCount(), 3 + 3);
  // Exports still write every row of a collapsed group.
  EXPECT_EQ(m.AllRows().size(), size_t(8));

  // A local filter keeps the groups in step.
  ASSERT_TRUE(G.SetFilterRowText(0, QStringLiteral("<>A4")));
  EXPECT_EQ(T.RecordCount(), 4);
  EXPECT_TRUE(Cell(0, 0).endsWith(QStringLiteral("Csoport: Alfa (1)")));
  EXPECT_EQ(G.FilterCaption(), QStringLiteral("Kód nem egyenlő \"A4\""));
  EXPECT_EQ(G.FilterPanelText(), G.FilterCaption());
  EXPECT_FALSE(G.FilterPanel()->isHidden());
  G.ClearFilter();
  EXPECT_EQ(G.FilterCaption(), QStringLiteral("<Nincs megadva feltétel>"));
  EXPECT_TRUE(G.FilterPanel()->isHidden());
}

TEST_F(Grid_Local, LayoutStoreAndRestore)
{
  G.Column(0).Width = 77;
  G.ColumnsChanged();
  // Moves the amount column to the front on screen only. Its logical number stays 2, and sorting,
  // grouping and the check on the other grid use logical numbers.
  G.View()->horizontalHeader()->moveSection(2, 0);
  G.SetSort({{1, TzefSortOrder::soDescending}});
  G.GroupByColumns({1});
  const QByteArray layout = G.StoreLayout();

  // The second grid shares the table but has default columns. They are added in the same order, so
  // the stored layout meets the columns it was made from.
  TzefGrid other;
  other.SetDataSet(&T);
  for (const char *f : {"KOD", "CSOPORT", "OSSZEG", "DATUM"})
    other.AddColumn(QString::fromLatin1(f));
  other.RestoreLayout(layout);
  EXPECT_EQ(other.Column(0).Width, 77);
  EXPECT_EQ(other.View()->horizontalHeader()->visualIndex(2), 0);
  ASSERT_EQ(other.SortItems().size(), 1);
  EXPECT_EQ(other.SortItems()[0].Column, 1);
  EXPECT_EQ(other.SortItems()[0].Order, TzefSortOrder::soDescending);
  EXPECT_EQ(other.Model()->GroupColumns(), QList<int>{1});
  EXPECT_EQ(T.ViewValue(0, 1).AsString(), QStringLiteral("Gamma"));
}

TEST_F(Grid_Local, ExportsEveryFormat)
{
  QTemporaryDir dir;
  G.GroupByFields({QStringLiteral("CSOPORT")});
  const QString xlsx = dir.filePath(QStringLiteral("a.xlsx"));
  G.ExportToFile(TzefExportType::etXLSX, xlsx);
  // Also unpacks the workbook into the folder "x", where the next statement looks for the shared
  // texts.
  const QByteArray sheet = ReadZipEntry(xlsx, QStringLiteral("xl/worksheets/sheet1.xml"), dir.filePath(QStringLiteral("x")));
  const QByteArray strings = QFile(dir.filePath(QStringLiteral("x/xl/sharedStrings.xml"))).exists()
                               ? [&] { QFile f(dir.filePath(QStringLiteral("x/xl/sharedStrings.xml"))); f.open(QIODevice::ReadOnly); return f.readAll(); }()
                               : QByteArray();
  // A number cell holds the plain value with a decimal point, not the formatted text.
  EXPECT_TRUE(sheet.contains("<v>1234.5</v>")) << sheet.constData();   // money as a number cell
  EXPECT_TRUE(sheet.contains("<v>45323</v>")) << sheet.constData();    // 2024-02-01 as a date serial
  EXPECT_TRUE(strings.contains("Csoport: Alfa (2)"));
  EXPECT_TRUE(strings.contains("Összeg"));

  // CSV with the list separator (";", the decimal comma needs no quotes), quoting a
  // separator or a quote inside a cell.
  T.AppendRecord({Variant(QStringLiteral("x;\"y")), Variant(QStringLiteral("Alfa")), Variant(Currency::FromRaw(0)),
                  Variant(EncodeDate(2024, 2, 9))});
  // Grouping again takes in the record just added, so Alfa now has three rows.
  G.GroupByFields({QStringLiteral("CSOPORT")});
  const QString csv = dir.filePath(QStringLiteral("a.csv"));
  G.ExportToFile(TzefExportType::edCSV, csv);
  QFile cf(csv);
  ASSERT_TRUE(cf.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(cf.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  // One header line, three group lines and six records.
  ASSERT_EQ(lines.size(), 1 + 3 + 6);
  EXPECT_EQ(lines[0], QStringLiteral("Kód;Csoport;Összeg;Dátum"));
  EXPECT_EQ(lines[1], QStringLiteral("Csoport: Alfa (3)"));
  EXPECT_EQ(lines[2], QStringLiteral("A2;Alfa;0,50;2024.02.02."));
  // The cell holds both the separator and a quote, so it is wrapped in quotes and its inner quote
  // is doubled.
  EXPECT_EQ(lines[4], QStringLiteral("\"x;\"\"y\";Alfa;0,00;2024.02.09."));

  // Each probe is how the same cell looks in that format, so it checks the markup around the value
  // too.
  for (auto [type, name, probe] : {std::tuple{TzefExportType::etTEXT, "a.txt", "A3"},
                                   std::tuple{TzefExportType::etXML, "a.xml", "<cell field=\"KOD\">A3</cell>"},
                                   std::tuple{TzefExportType::etHTML, "a.html", "<td>A3</td>"}}) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    G.ExportToFile(type, path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    EXPECT_TRUE(f.readAll().contains(probe)) << name;
  }
}

TEST_F(Grid_Local, ExportDialogRemembersFolderAndFormatAndWritesXlsxForXls)
{
  QTemporaryDir dir;
  QString seenFolder;
  int seenIndex = 0;
  // Stands in for the save dialog. Folder and index arrive as the grid remembers them, while name
  // and index are handed back as the user's choice.
  TzefGrid::SaveDialogHook = [&](const QString &title, const QString &filter, const QString &folder, const QString &,
                                 QString &name, int &index) {
    EXPECT_EQ(title, QStringLiteral("Adatok exportálása fájlba"));
    EXPECT_EQ(filter, TzefGrid::ExportFilter());
    seenFolder = folder;
    seenIndex = index;
    name = dir.filePath(QStringLiteral("lista.xls"));
    index = 2; // the old spreadsheet format
    return true;
  };
  G.ExportGrid(QStringLiteral("lista"));
  // The chosen name ended in ".xls", yet the file is written in the newer format under the
  // matching ending.
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("lista.xlsx"))));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("lista.xls"))));
  G.ExportGrid(QStringLiteral("lista"));
  // Only this second call shows the memory: the folder and the format chosen the first time are
  // offered again.
  EXPECT_EQ(seenFolder, dir.path());
  EXPECT_EQ(seenIndex, 2);
  // The dialog's "CSV fájl" writes "," as its separator, quoting the decimal comma.
  TzefGrid::SaveDialogHook = [&](const QString &, const QString &, const QString &, const QString &, QString &name,
                                 int &index) {
    name = dir.filePath(QStringLiteral("lista.csv"));
    index = 3;
    return true;
  };
  G.ExportGrid(QStringLiteral("lista"));
  QFile csv(dir.filePath(QStringLiteral("lista.csv")));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_GE(lines.size(), 3);
  EXPECT_EQ(lines[0], QStringLiteral("Kód,Csoport,Összeg,Dátum"));
  EXPECT_EQ(lines[2], QStringLiteral("A2,Alfa,\"0,50\",2024.02.02."));
  // The hook is static and captures locals of this test, so it must not outlive them.
  TzefGrid::SaveDialogHook = nullptr;
  // Without a file name the typed export has nowhere to write and throws.
  EXPECT_THROW(G.ExportGrid(TzefExportType::edCSV, true, QString()), Exception);
}

TEST_F(Grid_Local, TypedExportWritesTheFormatItsNameSays)
{
  QTemporaryDir dir;
  struct Case { TzefExportType Type; const char *Name; };
  // Given a name, the typed export writes by the extension, whatever type it was asked for.
  for (const Case c : {Case{TzefExportType::etXLSX, "t.xlsx"}, Case{TzefExportType::etTEXT, "u.xlsx"},
                       Case{TzefExportType::edCSV, "t.csv"}, Case{TzefExportType::etXLS, "t.csv"}}) {
    // Names the file of the failing case. Two cases ask for one type and name another: text with
    // an .xlsx name must give a workbook, XLS with a .csv name must give text.
    SCOPED_TRACE(c.Name);
    const QString path = dir.filePath(QString::fromLatin1(c.Name));
    // Set up before the export, because ExportGrid stays inside its question until someone answers
    // it. Answering "No" keeps the file from being opened.
    onModal([](QDialog *d) { // "Megnyitja az exportált adatokat?"
      auto *no = d->findChild<QPushButton *>(QStringLiteral("No"));
      ASSERT_NE(no, nullptr);
      no->click();
    });
    G.ExportGrid(c.Type, false, path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray head = f.read(4);
    if (path.endsWith(QStringLiteral(".xlsx"))) {
      EXPECT_EQ(head, QByteArray("PK\x03\x04", 4)); // a zip, not a text
      const QByteArray sheet = ReadZipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml"),
                                            dir.filePath(QString::fromLatin1(c.Name) + QStringLiteral(".x")));
      EXPECT_TRUE(sheet.contains("<v>1234.5</v>")) << sheet.constData();
      EXPECT_TRUE(sheet.contains("<v>45323</v>")) << sheet.constData();
    } else {
      // Goes back over the four bytes already read for the signature.
      f.seek(0);
      const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
      // One header and five records; no grouping is set here, so there are no group lines.
      ASSERT_EQ(lines.size(), 6);
      EXPECT_EQ(lines[0], QStringLiteral("Kód;Csoport;Összeg;Dátum"));
      EXPECT_EQ(lines[1], QStringLiteral("A1;Beta;1\u00A0234,50;2024.02.01."));
    }
  }
}

TEST_F(Grid_Local, PrintsThroughPrintSupport)
{
  QTemporaryDir dir;
  QPrinter printer(QPrinter::HighResolution);
  // Printing to a PDF file needs no printer on the machine.
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath(QStringLiteral("lista.pdf")));
  G.Print(printer);
  QFile f(dir.filePath(QStringLiteral("lista.pdf")));
  // The file is read while the printer object still exists, so Print has to have finished the
  // document itself.
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.read(5).startsWith("%PDF"));
}

TEST_F(Grid_Local, FilterDialogBuildsTypedConditions)
{
  TzefGridFilterDialog dlg(&G);
  EXPECT_TRUE(dlg.EmptyLabel()->isVisibleTo(&dlg));
  auto &r = dlg.AddCondition();
  // The list follows the grid's columns, so 2 is the amount and 3, used further down, the date.
  r.Column->setCurrentIndex(2);
  // Looks the operator up by its stored value, so the test does not depend on the order or the
  // wording of the list.
  r.Operator->setCurrentIndex(r.Operator->findData(int(TzefGridFilterOperator::foGreater)));
  // Typed with a decimal comma, and it must become the amount 0.75.
  r.Value->setText(QStringLiteral("0,75"));
  auto &bad = dlg.AddCondition();
  bad.Column->setCurrentIndex(3);
  // A text that is no date cannot become a typed value. GetFilter leaves that row out, so one
  // condition remains.
  bad.Value->setText(QStringLiteral("nem dátum"));
  const TzefGridFilter f = dlg.GetFilter();
  ASSERT_EQ(f.AllConditions().size(), size_t(1));
  EXPECT_EQ(f.AllConditions()[0]->FieldName, QStringLiteral("OSSZEG"));
  G.SetFilter(f);
  EXPECT_EQ(T.RecordCount(), 3); // 1234.5, 1, 2.5
}

// ---- selection helpers ------------------------------------------------------------------

TEST_F(Grid_Local, MultiSelectMenuAndSelection)
{
  using H = TzefTableViewSelectionHelper;
  QMenu own(&G);
  own.addAction(QStringLiteral("Saját"));
  G.PopupMenu = &own;
  const TzefMultiSelectDefinition before = G.SelectDefinition();
  const auto def = TzefMultiSelectDefinition::Create(false, TcxGridMultiSelectMode::msmStandard,
                                                     TcxGridCheckBoxPosition::cbpFirstColumn, cbvDataRow);
  // Returns the definition that was in force, which is what DeActivateMultiSelect needs to restore
  // it.
  const TzefMultiSelectDefinition old = H::ActivateMultiSelect(G, def);
  EXPECT_EQ(old, before);
  // The four new entries are put after the menu's own one, so index 2 selects all and index 4
  // inverts.
  EXPECT_EQ(own.actions().size(), 1 + 4);
  EXPECT_EQ(own.actions()[2]->text(), QStringLiteral("Összes sort kijelöli"));

  G.FocusDataIndex(1);
  // With false the focused row counts as selected when nothing else is; with true only real
  // selections count.
  EXPECT_EQ(H::GetSelectedRecordCount(G, false), 1); // the focused row
  EXPECT_EQ(H::GetSelectedRecordCount(G, true), 0);
  own.actions()[2]->trigger(); // select all
  EXPECT_EQ(G.SelectedCount(), 5);
  own.actions()[4]->trigger(); // invert
  // Inverting a full selection leaves nothing, which is also the clean start for the next step.
  EXPECT_EQ(G.SelectedCount(), 0);

  G.KeyFieldNames = QStringLiteral("KOD");
  // Each key flips its row, so A2 goes on and off again and only A4 stays.
  H::Select(G, QList<Variant>{Variant(QStringLiteral("A2")), Variant(QStringLiteral("A4")), Variant(QStringLiteral("A2"))});
  EXPECT_EQ(G.SelectedCount(), 1); // a key given twice ends unselected
  QList<Variant> values;
  ASSERT_TRUE(H::GetSelectedValues(G, QStringLiteral("OSSZEG"), values));
  ASSERT_EQ(values.size(), 1);
  EXPECT_EQ(values[0].AsCurrency(), Currency::FromRaw(25000));
  // Row 3 is A4. The check box sits in the first column, as the definition asked.
  EXPECT_EQ(G.Model()->data(G.Model()->index(3, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));

  // Starts without fields; the call below gives it both structure and rows.
  TzefMemTable copy;
  ASSERT_TRUE(H::GetSelectedValues(G, copy));
  EXPECT_EQ(copy.RecordCount(), 1);
  EXPECT_EQ(copy.FieldByName(QStringLiteral("KOD")).AsString(), QStringLiteral("A4"));

  // Takes out only the entries it had added and leaves the owner's menu in place.
  H::DeActivateMultiSelect(G, old);
  EXPECT_EQ(own.actions().size(), 1);
  EXPECT_EQ(G.SelectDefinition(), before);
  EXPECT_FALSE(G.MultiSelect());

  // Without a menu of its own the grid gets pm_MULTISELECT, which goes again.
  G.PopupMenu = nullptr;
  // With no menu present one is created. The grid has to drop it again on deactivation, as the
  // last check shows.
  H::ActivateMultiSelect(G);
  ASSERT_NE(G.PopupMenu, nullptr);
  EXPECT_EQ(G.PopupMenu->objectName(), QStringLiteral("pm_MULTISELECT"));
  H::DeActivateMultiSelect(G, old);
  EXPECT_EQ(G.PopupMenu, nullptr);
}

TEST_F(Grid_Local, ValuesByColumnOrFieldName)
{
  using H = TzefTableViewSelectionHelper;
  // The column now has a name that differs from its field, so the two lookups below go by
  // different routes. Neither depends on upper or lower case.
  G.Column(1).Name = QStringLiteral("col_Group");
  EXPECT_EQ(H::GetValue(G, 0, QStringLiteral("csoport")).AsString(), QStringLiteral("Beta"));
  EXPECT_EQ(H::GetValue(G, 1, QStringLiteral("COL_GROUP")).AsString(), QStringLiteral("Alfa"));
  try {
    H::GetValue(G, 0, QStringLiteral("NINCS"));
    // Reached only if the call above did not throw.
    FAIL() << "no error";
  } catch (const EZEFGridHelperException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("A mező vagy oszlop nem létezik \"NINCS\" !"));
  }
  // Single selection: Select focuses the one key.
  G.KeyFieldNames = QStringLiteral("KOD");
  H::Select(G, Variant(QStringLiteral("A3")));
  EXPECT_EQ(G.FocusedDataIndex(), 2);
  // The table's current record follows the focused row, so its fields can be read directly.
  EXPECT_EQ(T.FieldByName(QStringLiteral("KOD")).AsString(), QStringLiteral("A3"));
}

TEST(Grid_EditButtons, ShortcutPressesTheFirstMatchingButton)
{
  TzefEditButtons b;
  int clicked = -1;
  b.OnButtonClick = [&](int i) { clicked = i; };
  b.Items.push_back({QKeySequence(Qt::Key_F2), nullptr});
  b.Items.push_back({QKeySequence(Qt::CTRL | Qt::Key_Delete), nullptr});
  // Passed by reference: a handled key comes back as 0, so that nobody else acts on it.
  int key = Qt::Key_Delete;
  b.DoEditKeyDown(key, Qt::ControlModifier);
  // The modifier has to match too; button 1 is the one with Ctrl+Delete.
  EXPECT_EQ(clicked, 1);
  EXPECT_EQ(key, 0);
  key = Qt::Key_F3;
  b.DoEditKeyDown(key, Qt::NoModifier);
  // No button has F3, so the key is left for others to handle.
  EXPECT_EQ(key, int(Qt::Key_F3));
}

} // namespace
