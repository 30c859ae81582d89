// The item table grouped by a column: group rows in Hungarian order with their source
// rows, folding, the current cell kept across regrouping and sorting, edits of the grouped
// value moving a row to its new group, the grouping box and the grouped column hidden;
// and the grey-band group heading of popup menus.
#include "zef/ui/zefgroupingtableview.h"
#include "zef/ui/zefgroupproxymodel.h"
#include "zef/ui/zefmenugroupitem.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QStandardItemModel>
#include <gtest/gtest.h>

using namespace zef;

namespace {

class GroupingTableView : public ::testing::Test
{
protected:
  // Number, partner, amount; the partners out of order, one with an accented name.
  GroupingTableView() : V(0, 3)
  {
    V.setHorizontalHeaderLabels({QStringLiteral("Számlaszám"), QStringLiteral("Partner"), QStringLiteral("Összeg")});
    const char *rows[][3] = {{"S-1", "Zeta Kft.", "10"}, {"S-2", "Alfa Bt.", "20"}, {"S-3", "Zeta Kft.", "30"},
                             {"S-4", "Ábel Zrt.", "40"}, {"S-5", "Béta Kft.", "50"}};
    for (const auto &r : rows) {
      const int row = V.rowCount();
      V.insertRow(row);
      for (int c = 0; c < 3; ++c)
        V.setItem(row, c, new QStandardItem(QString::fromUtf8(r[c])));
    }
  }

  // The shown rows: a group row as "[caption]", a data row as its number.
  QStringList Shown() const
  {
    QStringList out;
    const TzefGroupProxyModel *m = V.Groups();
    for (int r = 0; r < m->rowCount(); ++r)
      out << (m->IsGroupRow(r) ? u'[' + m->GroupCaption(r) + u']' : m->index(r, 0).data().toString());
    return out;
  }
  int ProxyRow(const char *ANumber) const
  {
    for (int r = 0; r < V.Groups()->rowCount(); ++r)
      if (V.Groups()->index(r, 0).data().toString() == QString::fromLatin1(ANumber))
        return r;
    return -1;
  }
  static bool Drop(QWidget *ATarget, QMimeData *AData)
  {
    std::unique_ptr<QMimeData> owned(AData);
    QDragEnterEvent enter(QPoint(2, 2), Qt::MoveAction, AData, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(ATarget, &enter);
    if (!enter.isAccepted())
      return false;
    QDropEvent drop(QPointF(2, 2), Qt::MoveAction, AData, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(ATarget, &drop);
    return drop.isAccepted();
  }
  const void *Owner() const { return static_cast<const ITzefGroupTarget *>(&V); }

  TzefGroupingTableView V;
};

TEST_F(GroupingTableView, GroupsInHungarianOrderAndFolds)
{
  const QStringList flat{"S-1", "S-2", "S-3", "S-4", "S-5"};
  EXPECT_EQ(Shown(), flat);
  V.GroupByColumn(1);
  EXPECT_EQ(Shown(), (QStringList{"[Partner: Ábel Zrt. (1)]", "S-4", "[Partner: Alfa Bt. (1)]", "S-2",
                                  "[Partner: Béta Kft. (1)]", "S-5", "[Partner: Zeta Kft. (2)]", "S-1", "S-3"}))
      << Shown().join(u',').toStdString();
  EXPECT_TRUE(V.isColumnHidden(1)) << "the grouped column is shown by its group rows";
  EXPECT_EQ(V.Groups()->GroupCount(), 4);
  EXPECT_EQ(V.columnSpan(0, 0), 3) << "a group row spans the row";
  EXPECT_EQ(V.Groups()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Összeg")) << "above a group row too";
  if (const QString dir = qEnvironmentVariable("ORVENA_SCREENS_DIR"); !dir.isEmpty()) {
    V.resize(400, 300);
    V.show();
    V.grab().save(dir + QStringLiteral("/grouping_table.png"));
  }
  EXPECT_EQ(V.Groups()->index(0, 0).data(TzefGroupProxyModel::GroupRowRole).toBool(), true);
  EXPECT_FALSE(V.Groups()->flags(V.Groups()->index(0, 0)) & Qt::ItemIsEditable);
  // Rows map both ways.
  for (int source = 0; source < V.rowCount(); ++source) {
    const QModelIndex p = V.Groups()->mapFromSource(V.Items()->index(source, 2));
    ASSERT_TRUE(p.isValid());
    EXPECT_EQ(V.Groups()->mapToSource(p).row(), source);
  }
  EXPECT_FALSE(V.Groups()->mapToSource(V.Groups()->index(0, 0)).isValid());

  // Folding the last group hides its rows, the current cell elsewhere stays.
  V.setCurrentCell(1, 0);
  const int zeta = ProxyRow("S-1") - 1;
  ASSERT_TRUE(V.Groups()->IsGroupRow(zeta));
  V.Groups()->SetGroupExpanded(zeta, false);
  EXPECT_EQ(Shown().size(), 7);
  EXPECT_FALSE(V.Groups()->mapFromSource(V.Items()->index(0, 0)).isValid());
  EXPECT_EQ(V.currentRow(), 1);
  EXPECT_EQ(V.Groups()->GroupSourceRows(zeta), (std::vector<int>{0, 2}));
  V.Groups()->SetGroupExpanded(zeta, true);
  EXPECT_EQ(Shown().size(), 9);

  // Ungrouped: the rows as they are, the column back.
  V.GroupByColumn(-1);
  EXPECT_EQ(Shown(), flat);
  EXPECT_FALSE(V.isColumnHidden(1));
  EXPECT_EQ(V.currentRow(), 1);
}

TEST_F(GroupingTableView, EditsAndSortingKeepTheGroupsAndTheCurrentCell)
{
  QList<int> changed;
  QObject::connect(&V, &TzefGroupingTableView::currentCellChanged,
                   [&changed](int ARow, int, int, int) { changed << ARow; });
  V.GroupByColumn(1);
  V.setCurrentCell(2, 2); // S-3 of Zeta Kft.
  EXPECT_EQ(V.currentRow(), 2);
  EXPECT_EQ(V.currentColumn(), 2);
  EXPECT_EQ(changed.last(), 2);
  // Moved to another partner it joins that group and stays current.
  V.item(2, 1)->setText(QStringLiteral("Alfa Bt."));
  EXPECT_EQ(Shown(), (QStringList{"[Partner: Ábel Zrt. (1)]", "S-4", "[Partner: Alfa Bt. (2)]", "S-2", "S-3",
                                  "[Partner: Béta Kft. (1)]", "S-5", "[Partner: Zeta Kft. (1)]", "S-1"}))
      << Shown().join(u',').toStdString();
  EXPECT_EQ(V.currentRow(), 2);
  EXPECT_EQ(V.Groups()->mapToSource(V.currentIndex()).row(), 2);
  // An edit of another column only repaints it.
  V.item(2, 2)->setText(QStringLiteral("15"));
  EXPECT_EQ(V.Groups()->index(ProxyRow("S-3"), 2).data().toString(), QStringLiteral("15"));
  // Sorting the source orders the rows inside their groups.
  V.Items()->sort(2, Qt::AscendingOrder);
  EXPECT_EQ(Shown(), (QStringList{"[Partner: Ábel Zrt. (1)]", "S-4", "[Partner: Alfa Bt. (2)]", "S-3", "S-2",
                                  "[Partner: Béta Kft. (1)]", "S-5", "[Partner: Zeta Kft. (1)]", "S-1"}))
      << Shown().join(u',').toStdString();
  ASSERT_GE(V.currentRow(), 0);
  EXPECT_EQ(V.item(V.currentRow(), 0)->text(), QStringLiteral("S-3")) << "the current row follows its item";
  // New rows regroup.
  V.insertRow(V.rowCount());
  V.setItem(V.rowCount() - 1, 0, new QStandardItem(QStringLiteral("S-6")));
  V.setItem(V.rowCount() - 1, 1, new QStandardItem(QStringLiteral("Béta Kft.")));
  EXPECT_EQ(V.Groups()->GroupCount(), 4);
  EXPECT_NE(ProxyRow("S-6"), -1);
}

TEST_F(GroupingTableView, TheGroupingBoxGroupsAndTheBoxDraggedBackUngroups)
{
  int changes = 0;
  QObject::connect(&V, &TzefGroupingTableView::GroupingChanged, [&changes] { ++changes; });
  TzefGridGroupPanel *panel = V.GroupPanel();
  ASSERT_TRUE(panel);
  EXPECT_TRUE(V.GroupColumns().isEmpty());
  ASSERT_TRUE(Drop(panel, TzefGridGroupPanel::ColumnMimeData(Owner(), 1, false)));
  EXPECT_EQ(V.GroupedColumn(), 1);
  EXPECT_EQ(panel->Text(), QStringLiteral("Partner"));
  // One level: another header replaces the grouping.
  ASSERT_TRUE(Drop(panel, TzefGridGroupPanel::ColumnMimeData(Owner(), 0, false)));
  EXPECT_EQ(V.GroupedColumn(), 0);
  EXPECT_FALSE(V.isColumnHidden(1));
  // Other views' drags and columns out of range are refused.
  TzefGroupingTableView other(0, 3);
  EXPECT_FALSE(Drop(panel, TzefGridGroupPanel::ColumnMimeData(static_cast<const ITzefGroupTarget *>(&other), 1, false)));
  EXPECT_FALSE(Drop(panel, TzefGridGroupPanel::ColumnMimeData(Owner(), 7, false)));
  // The box dragged back onto the header or the rows ungroups.
  EXPECT_FALSE(Drop(V.horizontalHeader()->viewport(), TzefGridGroupPanel::ColumnMimeData(Owner(), 0, false)));
  EXPECT_TRUE(Drop(V.viewport(), TzefGridGroupPanel::ColumnMimeData(Owner(), 0, true)));
  EXPECT_EQ(V.GroupedColumn(), -1);
  EXPECT_EQ(changes, 3);
}

TEST_F(GroupingTableView, TheGroupedColumnKeepsItsWidthWhileHidden)
{
  V.setColumnWidth(1, 140);
  V.GroupByColumn(1);
  EXPECT_EQ(V.GroupedColumnWidth(), 140);
  V.SetGroupedColumnWidth(90);
  V.GroupByColumn(-1);
  EXPECT_EQ(V.columnWidth(1), 90);
}

TEST(MenuGroupItem, AGreyBandWithAWhiteBoldCaption)
{
  QMenu menu;
  TzefMenuGroupItem *item = TzefMenuGroupItem::AddTo(&menu, QStringLiteral("Ismétlődő NAV online számla tétel"));
  menu.addAction(QStringLiteral("Új séma létrehozása"));
  ASSERT_EQ(menu.actions().size(), 2);
  EXPECT_EQ(menu.actions()[0], item);
  EXPECT_EQ(item->text(), QStringLiteral("Ismétlődő NAV online számla tétel"));
  EXPECT_FALSE(item->isEnabled()) << "a heading is not chosen";
  QWidget holder;
  QWidget *band = item->requestWidget(&holder);
  ASSERT_TRUE(band);
  band->resize(band->sizeHint());
  const QImage img = band->grab().toImage();
  EXPECT_EQ(img.pixelColor(1, 1), QColor(0x80, 0x80, 0x80)) << "the band";
  EXPECT_TRUE(band->font().bold());
  // The caption is white, from 3 pixels on.
  bool white = false;
  for (int x = 0; x < img.width() && !white; ++x)
    for (int y = 0; y < img.height() && !white; ++y)
      white = img.pixelColor(x, y) == QColor(Qt::white);
  EXPECT_TRUE(white);
  for (int x = 0; x < 3 * img.devicePixelRatio(); ++x)
    for (int y = 0; y < img.height(); ++y)
      ASSERT_EQ(img.pixelColor(x, y), QColor(0x80, 0x80, 0x80)) << "nothing drawn before the indent, x " << x;
}

} // namespace
