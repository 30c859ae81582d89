#include "zef/database/zefmemtable.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridexport.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QStyledItemDelegate>
#include <QTest>
#include <gtest/gtest.h>

using namespace zef;

namespace {

const QString KLong = QStringLiteral("Ez egy hosszú megjegyzés, amely több sorba tördelődik, ha a rács keskeny, "
                                     "és egyetlen sorban elfér, ha a rács elég széles hozzá.");

// Products with a remark each: none, one line, five lines, a long line, and a deleted one.
class GridPreview : public ::testing::Test
{
protected:
  void SetUp() override
  {
    T.AddField(QStringLiteral("KOD"), TzefFieldType::ftString, 10).SetDisplayLabel(QStringLiteral("Kód"));
    T.AddField(QStringLiteral("MEGJEGYZES"), TzefFieldType::ftMemo).SetDisplayLabel(QStringLiteral("Megjegyzés"));
    T.AddField(QStringLiteral("TOROLT"), TzefFieldType::ftInteger);
    T.CreateDataSet();
    const struct { const char *Kod; QString Text; int Torolt; } rows[] = {
      {"A1", QString(), 0},
      {"A2", QStringLiteral("Egy sor"), 0},
      {"A3", QStringLiteral("első\r\nmásodik\nharmadik\nnegyedik\nötödik\n\n"), 0},
      {"A4", KLong, 0},
      {"A5", QStringLiteral("Már nem forgalmazzuk"), 1},
    };
    for (const auto &r : rows)
      T.AppendRecord({Variant(QString::fromLatin1(r.Kod)), r.Text.isNull() ? Variant::Null() : Variant(r.Text),
                      Variant(r.Torolt)});
    G.SetDataSet(&T);
    G.AddColumn(QStringLiteral("KOD")).Width = 80;
    G.AddColumn(QStringLiteral("MEGJEGYZES")).Width = 200;
    G.AddColumn(QStringLiteral("TOROLT")).Width = 40;
    G.ColumnsChanged();
    G.resize(500, 600);
  }
  int Line() const { return QFontMetrics(G.View()->font()).lineSpacing(); }
  int Height(int row) const { return G.View()->rowHeight(row); }
  TzefMemTable T;
  TzefGrid G;
};

TEST_F(GridPreview, RowsGrowWithTheWrappedTextUpToTheLineLimit)
{
  const int base = G.CellBandHeight();
  for (int r = 0; r < 5; ++r)
    EXPECT_EQ(Height(r), base) << r; // no preview yet
  G.SetPreview({true, QStringLiteral("MEGJEGYZES"), 3});
  EXPECT_EQ(Height(0), base);                // no text, no line
  EXPECT_EQ(Height(1), base + Line() + 4);   // one line
  EXPECT_EQ(Height(2), base + 3 * Line() + 4); // five lines cut at three
  const QStringList cut = GridPreviewLines(G.PreviewText(2), G.View()->font(), 1000, 3);
  ASSERT_EQ(cut.size(), 3);
  EXPECT_EQ(cut[0], QStringLiteral("első"));
  EXPECT_TRUE(cut[2].endsWith(QChar(0x2026))) << cut[2].toStdString(); // the cut is shown

  // Without limit every line counts; the trailing line breaks take none.
  G.SetPreview({true, QStringLiteral("MEGJEGYZES"), 0});
  EXPECT_EQ(Height(2), base + 5 * Line() + 4);

  // The long text wraps in the narrow grid and unwraps when the columns widen.
  const int narrow = Height(3);
  EXPECT_GT(narrow, base + Line() + 4);
  G.View()->setColumnWidth(0, 1400);
  QTRY_COMPARE_WITH_TIMEOUT(Height(3), base + Line() + 4, 2000);

  // Switched off, the rows are one height again and the column is back.
  G.SetPreview({});
  for (int r = 0; r < 5; ++r)
    EXPECT_EQ(Height(r), base) << r;
  EXPECT_FALSE(G.View()->isColumnHidden(1));
}

TEST_F(GridPreview, RowsAddedLaterAndChangedTextsAreMeasured)
{
  G.SetPreview({true, QStringLiteral("MEGJEGYZES"), 0});
  const int base = G.CellBandHeight();
  T.AppendRecord({Variant(QStringLiteral("A6")), Variant(QStringLiteral("egy\nkettő")), Variant(0)});
  ASSERT_EQ(G.Model()->rowCount(), 6);
  EXPECT_EQ(Height(5), base + 2 * Line() + 4);
  // A regrouped model measures its rows anew; group rows have no line.
  G.GroupByFields({QStringLiteral("TOROLT")});
  ASSERT_TRUE(G.Model()->IsGroupRow(0));
  EXPECT_EQ(Height(0), base);
  EXPECT_TRUE(G.PreviewRect(0).isEmpty());
  EXPECT_EQ(G.PreviewText(0), QString());
}

TEST_F(GridPreview, ThePreviewTextIsNoColumn)
{
  G.SetPreview({true, QStringLiteral("col_MEGJEGYZES"), 3}); // by component name too
  ASSERT_EQ(G.PreviewColumn(), 1);
  EXPECT_TRUE(G.View()->isColumnHidden(1));
  EXPECT_EQ(G.VisibleColumns(), (QList<int>{0, 2}));
  EXPECT_EQ(G.PreviewText(1), QStringLiteral("Egy sor"));

  // A stored layout keeps it as it is; one stored before the preview does not show it.
  G.Column(1).Visible = true;
  const QByteArray layout = G.StoreLayout();
  TzefGrid other;
  other.SetDataSet(&T);
  for (const char *f : {"KOD", "MEGJEGYZES", "TOROLT"})
    other.AddColumn(QString::fromLatin1(f));
  other.SetPreview({true, QStringLiteral("MEGJEGYZES"), 3});
  other.RestoreLayout(layout);
  EXPECT_TRUE(other.View()->isColumnHidden(1));
  EXPECT_TRUE(other.Column(1).Visible);
  other.SetPreview({});
  EXPECT_FALSE(other.View()->isColumnHidden(1)); // its own visibility comes back

  // Files keep the text: as the last column of a table, as a line under the row in HTML.
  const QString csv = TzefGridExporter::ToCsv(G, u';');
  EXPECT_TRUE(csv.startsWith(QStringLiteral("Kód;TOROLT;Megjegyzés\r\n"))) << csv.toStdString();
  EXPECT_TRUE(csv.contains(QStringLiteral("A2;0;Egy sor\r\n"))) << csv.toStdString();
  const QString html = TzefGridExporter::ToHtml(G);
  EXPECT_TRUE(html.contains(QStringLiteral("<th>Kód</th><th>TOROLT</th></tr>"))) << html.toStdString();
  EXPECT_TRUE(html.contains(QStringLiteral("<tr><td colspan=\"2\" style=\"padding-left: 20px\">első<br>második")))
    << html.toStdString();
  EXPECT_EQ(html.count(QStringLiteral("style=\"padding-left: 20px\"")), 4); // the row without text gets none
}

// Records the rectangles the view's own delegate was given.
class RecordingDelegate : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  mutable QList<QRect> Rects;
  void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override
  {
    Rects << o.rect;
    QStyledItemDelegate::paint(p, o, i);
  }
};

TEST_F(GridPreview, TheLineTakesTheRowsLookAndTheCellsKeepTheirBand)
{
  const QColor deletedBack(255, 200, 200);
  G.Model()->OnGetCellLook = [this, deletedBack](int ADataIndex, int, int ARole) -> QVariant {
    if (T.ViewValue(ADataIndex, 2).AsInteger() != 1)
      return {};
    QFont struck;
    struck.setStrikeOut(true);
    switch (ARole) {
    case Qt::FontRole: return struck;
    case Qt::ForegroundRole: return QBrush(Qt::gray);
    case Qt::BackgroundRole: return QBrush(deletedBack);
    default: return {};
    }
  };
  auto *recorder = new RecordingDelegate(G.View());
  G.View()->setItemDelegate(recorder);
  G.SetPreview({true, QStringLiteral("MEGJEGYZES"), 3});
  G.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&G));

  // The deleted row: struck grey text on its background, like its cells (the grid shows
  // the data set's row focused: another one, so that the deleted row is not highlighted).
  G.FocusDataIndex(0);
  const TzefGridPreviewLook deleted = G.PreviewLook(4);
  EXPECT_TRUE(deleted.Font.strikeOut());
  EXPECT_EQ(deleted.TextColor, QColor(Qt::gray));
  EXPECT_EQ(deleted.Background.color(), deletedBack);
  const TzefGridPreviewLook plain = G.PreviewLook(1);
  EXPECT_FALSE(plain.Font.strikeOut());
  EXPECT_EQ(plain.Background.color(), G.View()->palette().color(QPalette::Base));

  // The selected row's line is highlighted as the row is.
  G.FocusDataIndex(1);
  G.View()->selectRow(1);
  const TzefGridPreviewLook selected = G.PreviewLook(1);
  const QPalette::ColorGroup cg = G.View()->isActiveWindow() ? QPalette::Active : QPalette::Inactive;
  EXPECT_EQ(selected.Background.color(), G.View()->palette().color(cg, QPalette::Highlight));
  EXPECT_EQ(selected.TextColor, G.View()->palette().color(cg, QPalette::HighlightedText));

  // Drawn: the deleted row's line has its background, the cells only the upper band.
  recorder->Rects.clear();
  const QImage shot = G.View()->viewport()->grab().toImage();
  const QRect line = G.PreviewRect(4);
  ASSERT_FALSE(line.isEmpty());
  EXPECT_EQ(line.top(), G.View()->rowViewportPosition(4) + G.CellBandHeight());
  EXPECT_EQ(QColor(shot.pixel(line.right() - 2, line.bottom() - 1)), deletedBack);
  const QRect selectedLine = G.PreviewRect(1);
  EXPECT_EQ(QColor(shot.pixel(selectedLine.right() - 2, selectedLine.bottom() - 1)),
            G.View()->palette().color(cg, QPalette::Highlight));
  ASSERT_FALSE(recorder->Rects.isEmpty());
  for (const QRect &r : std::as_const(recorder->Rects))
    EXPECT_LE(r.height(), G.CellBandHeight());
  // An editor goes into the cell's band, not over the line.
  const QRect cell = G.CellRect(G.Model()->index(3, 0));
  EXPECT_EQ(cell.height(), G.CellBandHeight());
  EXPECT_GT(G.View()->visualRect(G.Model()->index(3, 0)).height(), cell.height());
}

} // namespace
