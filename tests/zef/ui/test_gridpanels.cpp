// The grid's empty text, grouping box (drag and drop), column customisation, header hints
// and the icon cell drawing (offscreen).
#include "uimodaltest.h"
#include "zef/database/zefmemtable.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridcustomizationdialog.h"
#include "zef/ui/zefgridgrouppanel.h"
#include "zef/ui/zefgridhelper.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QImage>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>

using namespace zef;

namespace {

// A grid with a column for each of four fields, over a table that starts empty, so a test decides
// through Fill() whether there are rows. T is declared before G, so the grid is destroyed before
// the data set it shows.
class Grid_Panels : public ::testing::Test
{
protected:
  void SetUp() override
  {
    T.AddField(QStringLiteral("KOD"), TzefFieldType::ftString, 10).SetDisplayLabel(QStringLiteral("Kód"));
    T.AddField(QStringLiteral("CSOPORT"), TzefFieldType::ftString, 10).SetDisplayLabel(QStringLiteral("Csoport"));
    T.AddField(QStringLiteral("OSSZEG"), TzefFieldType::ftCurrency).SetDisplayLabel(QStringLiteral("Összeg"));
    T.AddField(QStringLiteral("DATUM"), TzefFieldType::ftDate).SetDisplayLabel(QStringLiteral("Dátum"));
    T.CreateDataSet();
    G.SetDataSet(&T);
    G.AddFieldColumns();
    G.resize(600, 400);
  }
  // Two of the three rows share "Beta", so grouping by CSOPORT gives two groups, while KOD differs
  // in every row.
  void Fill()
  {
    const char *rows[][2] = {{"A1", "Beta"}, {"A2", "Alfa"}, {"A3", "Beta"}};
    for (const auto &r : rows)
      T.AppendRecord({Variant(QString::fromLatin1(r[0])), Variant(QString::fromLatin1(r[1])), Variant(Currency()),
                      Variant(EncodeDate(2024, 2, 1))});
  }
  // Sends a drag over a widget and drops it there; true when the drop was taken.
  static bool Drop(QWidget *ATarget, QMimeData *AData, QPoint APos = QPoint(2, 2))
  {
    // The events merely borrow the data, so it is owned here until both have been handled, and
    // freed as well when the first is refused.
    std::unique_ptr<QMimeData> owned(AData);
    QDragEnterEvent enter(APos, Qt::MoveAction, AData, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(ATarget, &enter);
    // As in a real drag, a widget that refuses the enter gets no drop.
    if (!enter.isAccepted())
      return false;
    QDropEvent drop(QPointF(APos), Qt::MoveAction, AData, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(ATarget, &drop);
    return drop.isAccepted();
  }
  int Col(const char *AName) const { return G.ColumnByName(QString::fromLatin1(AName)); }
  // Pictures the rows area as it stands after the last setting, so that two states can be compared
  // pixel by pixel.
  QImage Viewport()
  {
    G.View()->viewport()->repaint();
    return G.View()->viewport()->grab().toImage();
  }
  TzefMemTable T;
  TzefGrid G;
};

TEST_F(Grid_Panels, EmptyGridShowsItsTextOnlyWithoutRows)
{
  G.show();
  EXPECT_EQ(G.EmptyText(), QStringLiteral("<Nincs megjeleníthető adat>"));
  const QImage withText = Viewport();
  G.SetEmptyText(QString());
  const QImage blank = Viewport();
  // The text is the one setting changed between the two pictures, so a difference proves that it
  // was drawn.
  EXPECT_NE(withText, blank);
  // With rows nothing is drawn over them.
  Fill();
  const QImage rowsNoText = Viewport();
  G.SetEmptyText(QStringLiteral("<Nincs megjeleníthető adat>"));
  EXPECT_EQ(Viewport(), rowsNoText);
}

TEST_F(Grid_Panels, HeaderDroppedOnTheBoxGroupsAndTheBoxDraggedBackUngroups)
{
  Fill();
  G.show();
  TzefGridGroupPanel *panel = G.GroupPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(G.GroupPanelVisible());
  EXPECT_EQ(panel->Text(), QStringLiteral("Húzzon ide egy fejlécet a csoportosításhoz"));

  // The last argument tells what is dragged: false for a column header, true for a box already in
  // the panel.
  ASSERT_TRUE(Drop(panel, TzefGridGroupPanel::ColumnMimeData(&G, Col("CSOPORT"), false)));
  EXPECT_EQ(G.Model()->GroupColumns(), QList<int>{Col("CSOPORT")});
  // Two group rows, Alfa and Beta, plus the three records.
  EXPECT_EQ(G.Model()->rowCount(), 2 + 3);
  EXPECT_EQ(panel->Text(), QStringLiteral("Csoport"));
  // A second header dropped before the first box groups outside it.
  ASSERT_TRUE(Drop(panel, TzefGridGroupPanel::ColumnMimeData(&G, Col("KOD"), false), QPoint(0, 5)));
  EXPECT_EQ(G.Model()->GroupColumns(), (QList<int>{Col("KOD"), Col("CSOPORT")}));
  EXPECT_EQ(panel->Text(), QStringLiteral("Kód › Csoport"));
  // A box dropped behind the last one moves there.
  const QPoint behind = panel->BoxRect(1).topRight() + QPoint(20, 2);
  // KOD is the first of the two boxes. Dropped 20 pixels to the right of the second, it leaves its
  // old place and goes last instead of being listed twice.
  ASSERT_TRUE(Drop(panel, TzefGridGroupPanel::ColumnMimeData(&G, Col("KOD"), true), behind));
  EXPECT_EQ(G.Model()->GroupColumns(), (QList<int>{Col("CSOPORT"), Col("KOD")}));

  // Another grid's header is refused.
  TzefGrid other;
  EXPECT_FALSE(Drop(panel, TzefGridGroupPanel::ColumnMimeData(&other, 0, false)));
  // The grid is the right one, but it has no column 99, so the index has to be checked too.
  EXPECT_FALSE(Drop(panel, TzefGridGroupPanel::ColumnMimeData(&G, 99, false)));

  // Back to the header (or onto the rows): that grouping alone goes.
  EXPECT_TRUE(Drop(G.View()->horizontalHeader()->viewport(), TzefGridGroupPanel::ColumnMimeData(&G, Col("CSOPORT"), true)));
  EXPECT_EQ(G.Model()->GroupColumns(), QList<int>{Col("KOD")});
  // A header dragged within the header is not a group box: nothing happens there.
  EXPECT_FALSE(Drop(G.View()->horizontalHeader()->viewport(), TzefGridGroupPanel::ColumnMimeData(&G, Col("KOD"), false)));
  // The rows take a box just as the header does; KOD was the last grouping, so the group rows
  // disappear with it.
  EXPECT_TRUE(Drop(G.View()->viewport(), TzefGridGroupPanel::ColumnMimeData(&G, Col("KOD"), true)));
  EXPECT_FALSE(G.Model()->IsGrouped());
  EXPECT_EQ(G.Model()->rowCount(), 3);
  EXPECT_EQ(panel->Text(), QStringLiteral("Húzzon ide egy fejlécet a csoportosításhoz"));
  G.SetGroupPanelVisible(false);
  EXPECT_FALSE(G.GroupPanelVisible());
}

TEST_F(Grid_Panels, CustomizationShowsHidesAndReordersTheListedColumns)
{
  // The flag is a plain member, so the grid is told of the change through ColumnsChanged().
  G.Column(Col("DATUM")).VisibleForCustomization = false;
  G.ColumnsChanged();
  // The width is set on the header, as a user's drag would do, and not in the column's Width, so
  // Apply() must not put the stored width back.
  G.View()->horizontalHeader()->resizeSection(Col("KOD"), 77);
  TzefGridCustomizationDialog dlg(&G);
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Testreszabás"));
  QListWidget *list = dlg.List();
  ASSERT_EQ(list->count(), 3); // DATUM is not offered
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("Kód"));
  EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
  list->item(1)->setCheckState(Qt::Unchecked); // Csoport off
  // The list reads Kód, Csoport, Összeg. Two moves up give Összeg, Kód, Csoport, and the third
  // finds the row already at the top.
  list->setCurrentRow(2);
  dlg.MoveCurrent(-1);
  dlg.MoveCurrent(-1); // Összeg first
  dlg.MoveCurrent(-1); // no place above the first: stays
  dlg.Apply();
  const QHeaderView *h = G.View()->horizontalHeader();
  EXPECT_TRUE(h->isSectionHidden(Col("CSOPORT")));
  EXPECT_FALSE(G.Column(Col("CSOPORT")).Visible);
  // The resulting places are Összeg 0, Kód 1, the hidden Csoport 2 and Dátum 3: a hidden section
  // still takes up a visual index.
  EXPECT_EQ(h->visualIndex(Col("OSSZEG")), 0);
  EXPECT_EQ(h->visualIndex(Col("KOD")), 1);
  EXPECT_EQ(h->visualIndex(Col("DATUM")), 3); // not listed: keeps its place
  EXPECT_EQ(G.VisibleColumnCaptions(), (QStringList{QStringLiteral("Összeg"), QStringLiteral("Kód"), QStringLiteral("Dátum")}));
  EXPECT_EQ(h->sectionSize(Col("KOD")), 77); // the user's width survives

  // The modal path of the header's menu: OK applies, Cancel leaves things alone.
  orvena::test::OnModal([](QDialog *d) {
    // The handler reaches the dialog's controls through their object names, so renaming one of
    // them breaks this test.
    auto *l = d->findChild<QListWidget *>(QStringLiteral("lb_COLUMNS"));
    for (int i = 0; i < l->count(); ++i)
      l->item(i)->setCheckState(Qt::Checked);
    d->findChild<QPushButton *>(QStringLiteral("OK"))->click();
  });
  EXPECT_TRUE(G.ShowCustomizationDialog());
  EXPECT_FALSE(h->isSectionHidden(Col("CSOPORT")));
  orvena::test::OnModal([](QDialog *d) {
    // Item 0 is Összeg by now, since the order applied above is kept; that is why the check after
    // Cancel looks at that column.
    d->findChild<QListWidget *>(QStringLiteral("lb_COLUMNS"))->item(0)->setCheckState(Qt::Unchecked);
    d->findChild<QPushButton *>(QStringLiteral("Cancel"))->click();
  });
  EXPECT_FALSE(G.ShowCustomizationDialog());
  EXPECT_FALSE(h->isSectionHidden(Col("OSSZEG")));
}

TEST_F(Grid_Panels, HeaderHintsComeFromAlternateCaptions)
{
  G.Column(Col("KOD")).AlternateCaption = QStringLiteral("Partner kódja");
  G.Column(Col("CSOPORT")).AlternateCaption = QStringLiteral("Partnercsoport");
  G.Column(Col("CSOPORT")).HeaderHint = QStringLiteral("Saját tipp");
  // Takes the alternate caption as the hint where the column has none of its own, so it has to run
  // after the captions are set. OSSZEG has neither and stays empty.
  TcxGridDBTableViewHelper::SetColumnHeaderHints(G);
  auto hint = [&](const char *c) { return G.Model()->headerData(Col(c), Qt::Horizontal, Qt::ToolTipRole).toString(); };
  EXPECT_EQ(hint("KOD"), QStringLiteral("Partner kódja"));
  EXPECT_EQ(hint("CSOPORT"), QStringLiteral("Saját tipp")); // an own hint is kept
  EXPECT_EQ(hint("OSSZEG"), QString());
}

TEST(Grid_DrawHelper, IconsCellExtDrawsBackgroundTextAndIconsFromTheFreedEdge)
{
  // Each icon takes 8 pixels plus a gap of 1, so two need 18. On the right of a 100 pixel cell
  // they start at 82 and 91 and leave the text 0 to 81; on the left they start at 0 and 9 and the
  // text begins at 18.
  QPixmap icon(8, 8);
  icon.fill(Qt::red);
  struct Case { TIconPosition Pos; int IconX; QRect Text; };
  const Case cases[] = {
    {TIconPosition::ipRight, 100 - 2 * 9, QRect(QPoint(0, 0), QPoint(99 - 18, 19))},
    {TIconPosition::ipLeft, 0, QRect(QPoint(18, 0), QPoint(99, 19))},
  };
  for (const Case &k : cases) {
    QImage img(100, 20, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    TzefTableViewDrawHelper::TCellDraw cell;
    cell.Bounds = img.rect();
    cell.Background = QBrush(Qt::yellow);
    cell.Text = QStringLiteral("ab");
    const QRect text = TzefTableViewDrawHelper::DrawIconsCellExt(p, cell, {icon, icon}, k.Pos);
    // The painter has to be finished before the image is read below.
    p.end();
    // The returned rectangle is what remains for the text, so it has to end right where the icons'
    // share begins.
    EXPECT_EQ(text, k.Text);
    EXPECT_EQ(img.pixelColor(k.IconX, 2), QColor(Qt::red));           // 2 pixels below the top
    EXPECT_EQ(img.pixelColor(k.IconX, 1), QColor(Qt::yellow));        // background above it
    EXPECT_EQ(img.pixelColor(k.IconX + 9, 5), QColor(Qt::red));       // the second, width + 1 on
    EXPECT_EQ(img.pixelColor(k.IconX + 8, 5), QColor(Qt::yellow));    // the gap between them
  }
}

} // namespace
