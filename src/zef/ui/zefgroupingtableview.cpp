/*
 * Joins an item model, a grouping proxy and a grouping box into one table. Callers give item rows
 * and columns, which are translated through FGroups because group rows push data rows down and
 * rows of folded groups are not shown. Changes of grouping go through GroupByColumn, which hides
 * the grouped column, lets the proxy rebuild and restores the current cell. The proxy's
 * GroupsChanged then renews the caption spans, which are tied to proxy row numbers.
 */
#include "zefgroupingtableview.h"

#include "zefgroupproxymodel.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace zef {

TzefGroupingTableView::TzefGroupingTableView(int ARows, int AColumns, QWidget *AParent)
    : QTableView(AParent), FItems(new QStandardItemModel(ARows, AColumns, this)), FGroups(new TzefGroupProxyModel(this))
{
  FGroups->setSourceModel(FItems);
  // setModel creates the selection model that the currentChanged connection below attaches to, so
  // it has to run first.
  setModel(FGroups);
  FGroupPanel = new TzefGridGroupPanel(this, DragOwner(), AParent);
  connect(FItems, &QStandardItemModel::itemChanged, this, &TzefGroupingTableView::itemChanged);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex &ACurrent, const QModelIndex &APrevious) {
            // Group rows map to no item and count as -1, -1: moving between two group rows emits
            // nothing, moving from one to item cell 2, 1 emits (2, 1, -1, -1).
            const QModelIndex now = FGroups->mapToSource(ACurrent), was = FGroups->mapToSource(APrevious);
            const int r = now.isValid() ? now.row() : -1, c = now.isValid() ? now.column() : -1;
            const int pr = was.isValid() ? was.row() : -1, pc = was.isValid() ? was.column() : -1;
            if (r != pr || c != pc)
              emit currentCellChanged(r, c, pr, pc);
          });
  connect(FGroups, &TzefGroupProxyModel::GroupsChanged, this, &TzefGroupingTableView::UpdateSpans);
  connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &AIndex) {
    if (FGroups->IsGroupRow(AIndex.row()))
      FGroups->SetGroupExpanded(AIndex.row(), !FGroups->GroupExpanded(AIndex.row()));
  });
  horizontalHeader()->viewport()->installEventFilter(this);
  horizontalHeader()->viewport()->setAcceptDrops(true);
  viewport()->installEventFilter(this);
  viewport()->setAcceptDrops(true);
}

// FGroupPanel is a QPointer: if the panel is already destroyed it is null and the delete does
// nothing.
TzefGroupingTableView::~TzefGroupingTableView()
{
  // The panel may sit in another parent: it must not outlive the view it asks.
  delete FGroupPanel;
}

// Counts leave out group rows: 10 items in 3 unfolded groups give 10 here and 13 in the proxy.
int TzefGroupingTableView::rowCount() const { return FItems->rowCount(); }
int TzefGroupingTableView::columnCount() const { return FItems->columnCount(); }
void TzefGroupingTableView::setRowCount(int ARows) { FItems->setRowCount(ARows); }
void TzefGroupingTableView::insertRow(int ARow) { FItems->insertRow(ARow); }
QStandardItem *TzefGroupingTableView::item(int ARow, int AColumn) const { return FItems->item(ARow, AColumn); }
void TzefGroupingTableView::setItem(int ARow, int AColumn, QStandardItem *AItem) { FItems->setItem(ARow, AColumn, AItem); }
QStandardItem *TzefGroupingTableView::horizontalHeaderItem(int AColumn) const { return FItems->horizontalHeaderItem(AColumn); }
void TzefGroupingTableView::setHorizontalHeaderLabels(const QStringList &ALabels) { FItems->setHorizontalHeaderLabels(ALabels); }

int TzefGroupingTableView::currentRow() const
{
  const QModelIndex i = FGroups->mapToSource(currentIndex());
  return i.isValid() ? i.row() : -1;
}

int TzefGroupingTableView::currentColumn() const
{
  const QModelIndex i = FGroups->mapToSource(currentIndex());
  return i.isValid() ? i.column() : -1;
}

void TzefGroupingTableView::setCurrentCell(int ARow, int AColumn)
{
  // A cell in a folded group has no proxy row, so the current cell then stays where it is.
  const QModelIndex i = FGroups->mapFromSource(FItems->index(ARow, AColumn));
  if (i.isValid())
    setCurrentIndex(i);
}

void TzefGroupingTableView::GroupByColumn(int AColumn)
{
  const int was = FGroups->GroupColumn();
  if (AColumn == was || AColumn >= columnCount())
    return;
  // FGroupedWidth still belongs to the old column here; it must be given back before the next
  // block overwrites it.
  if (was >= 0) {
    showColumn(was);
    horizontalHeader()->resizeSection(was, FGroupedWidth);
  }
  if (AColumn >= 0) {
    // Read before hiding, as a hidden column reports width 0.
    FGroupedWidth = columnWidth(AColumn);
    hideColumn(AColumn);
  }
  // Kept as item coordinates, because SetGroupColumn resets the proxy and the view loses its
  // current index.
  const int row = currentRow(), column = currentColumn();
  FGroups->SetGroupColumn(AColumn);
  UpdateSpans(); // the first shown column may have changed
  if (row >= 0)
    setCurrentCell(row, column);
  FGroupPanel->Refresh();
  emit GroupingChanged();
}

int TzefGroupingTableView::GroupedColumn() const { return FGroups->GroupColumn(); }

void TzefGroupingTableView::SetGroupedColumnWidth(int AWidth)
{
  // While ungrouped this is only stored, and the next GroupByColumn replaces it, so set the width
  // after grouping.
  FGroupedWidth = AWidth;
  if (GroupedColumn() >= 0)
    horizontalHeader()->resizeSection(GroupedColumn(), AWidth); // kept for when it is shown again
}

QList<int> TzefGroupingTableView::GroupColumns() const
{
  return GroupedColumn() >= 0 ? QList<int>{GroupedColumn()} : QList<int>{};
}

QString TzefGroupingTableView::GroupColumnCaption(int AColumn) const
{
  return FItems->headerData(AColumn, Qt::Horizontal).toString();
}

void TzefGroupingTableView::GroupByColumnAt(int AColumn, int)
{
  GroupByColumn(AColumn); // one level: a new column replaces the grouping
}

void TzefGroupingTableView::UpdateSpans()
{
  clearSpans();
  // From the first shown column, so the caption is drawn where the row begins.
  int first = 0;
  while (first < columnCount() && isColumnHidden(first))
    ++first;
  // With 5 columns and column 0 hidden, first is 1 and the caption spans 4; a single shown column
  // needs no span.
  const int columns = columnCount() - first;
  if (columns > 1)
    for (int r = 0; r < FGroups->rowCount(); ++r)
      if (FGroups->IsGroupRow(r))
        setSpan(r, first, 1, columns);
}

void TzefGroupingTableView::scrollTo(const QModelIndex &AIndex, ScrollHint AHint)
{
  if (!FGroups->IsGroupRow(AIndex.row())) {
    QTableView::scrollTo(AIndex, AHint);
    return;
  }
  // The base call may also move sideways to reach the index's column; restoring the value keeps
  // only the vertical move.
  const int h = horizontalScrollBar()->value();
  QTableView::scrollTo(AIndex, AHint);
  horizontalScrollBar()->setValue(h);
}

int TzefGroupingTableView::sizeHintForColumn(int AColumn) const
{
  if (!FGroups->IsGrouped())
    return QTableView::sizeHintForColumn(AColumn);
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  int hint = -1;
  // Visits every proxy row, so the cost grows with the table. Rows of folded groups are not
  // measured, and with all groups folded the hint stays -1, leaving the header to decide the
  // width.
  for (int r = 0; r < FGroups->rowCount(); ++r) {
    if (FGroups->IsGroupRow(r))
      continue;
    const QModelIndex i = FGroups->index(r, AColumn);
    hint = std::max(hint, itemDelegateForIndex(i)->sizeHint(option, i).width() + (showGrid() ? 1 : 0));
  }
  return hint;
}

bool TzefGroupingTableView::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  QHeaderView *header = horizontalHeader();
  if (AWatched == header->viewport() && FGroupPanel && FGroupPanel->isVisible() &&
      TzefGridGroupPanel::FollowHeaderDrag(header, DragOwner(), AEvent, FHeaderPressSection))
    return true;
  if ((AWatched == header->viewport() || AWatched == viewport()) &&
      (AEvent->type() == QEvent::DragEnter || AEvent->type() == QEvent::DragMove || AEvent->type() == QEvent::Drop)) {
    // Drag enter and move events derive from QDropEvent, so one cast serves all three types.
    auto *d = static_cast<QDropEvent *>(AEvent);
    const int column = TzefGridGroupPanel::ColumnOfMimeData(d->mimeData(), DragOwner(), columnCount(), true);
    if (column >= 0) {
      d->acceptProposedAction();
      // Enter and move are accepted too, or the drop would never arrive; only dropping the grouped
      // column itself ungroups.
      if (AEvent->type() == QEvent::Drop && column == GroupedColumn())
        GroupByColumn(-1);
      return true;
    }
  }
  return QTableView::eventFilter(AWatched, AEvent);
}

} // namespace zef
