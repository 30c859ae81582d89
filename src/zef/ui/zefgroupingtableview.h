#pragma once

// A table of items (a QStandardItemModel) whose rows can be grouped by a column: a header
// dragged onto the grouping box groups by that column, which is then hidden; the box
// dragged back onto the header or the rows ungroups. A click on a group row folds or
// unfolds it. Rows, cells and the current cell are addressed as in the item model, so a
// window fills and reads it alike whether it is grouped or not.

#include "zefgridgrouppanel.h"

#include <QPointer>
#include <QTableView>

class QStandardItem;
class QStandardItemModel;

namespace zef {

class TzefGroupProxyModel;

class TzefGroupingTableView : public QTableView, public ITzefGroupTarget
{
  Q_OBJECT
public:
  TzefGroupingTableView(int ARows, int AColumns, QWidget *AParent = nullptr);
  ~TzefGroupingTableView() override;

  QStandardItemModel *Items() const { return FItems; }
  TzefGroupProxyModel *Groups() const { return FGroups; }
  // The grouping box; the window places it above the view.
  TzefGridGroupPanel *GroupPanel() const { return FGroupPanel; }

  int rowCount() const;
  int columnCount() const;
  void setRowCount(int ARows);
  void insertRow(int ARow);
  QStandardItem *item(int ARow, int AColumn) const;
  void setItem(int ARow, int AColumn, QStandardItem *AItem); // takes it
  QStandardItem *horizontalHeaderItem(int AColumn) const;
  void setHorizontalHeaderLabels(const QStringList &ALabels);
  // The item row of the current cell; -1 on a group row or without one.
  int currentRow() const;
  int currentColumn() const;
  void setCurrentCell(int ARow, int AColumn);

  // -1 ungroups.
  void GroupByColumn(int AColumn);
  int GroupedColumn() const;
  // The width of the grouped column, which is hidden while grouped.
  int GroupedColumnWidth() const { return FGroupedWidth; }
  void SetGroupedColumnWidth(int AWidth);

  QList<int> GroupColumns() const override;
  QString GroupColumnCaption(int AColumn) const override;
  int GroupColumnCount() const override { return columnCount(); }
  void GroupByColumnAt(int AColumn, int APosition) override;

  // A group row is brought into view upwards or downwards only: its caption spans the row.
  void scrollTo(const QModelIndex &AIndex, ScrollHint AHint = EnsureVisible) override;

signals:
  void currentCellChanged(int ARow, int AColumn, int APreviousRow, int APreviousColumn);
  void itemChanged(QStandardItem *AItem);
  void GroupingChanged();

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
  // Fitting a column to its contents measures the data rows, not the group captions.
  int sizeHintForColumn(int AColumn) const override;

private:
  void UpdateSpans();
  const void *DragOwner() const { return static_cast<const ITzefGroupTarget *>(this); }

  QStandardItemModel *FItems;
  TzefGroupProxyModel *FGroups;
  QPointer<TzefGridGroupPanel> FGroupPanel;
  int FGroupedWidth = 0;
  int FHeaderPressSection = -1;
};

} // namespace zef
