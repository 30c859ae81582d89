#pragma once

// The grouping box over a grid: a column header dragged onto it groups the grid by that
// column (at the place where it is dropped), a group box dragged from it back onto the
// header or the rows removes that grouping. Painted in one widget (a box per grouped
// column), so it costs nothing per row.

#include <QWidget>

class QMimeData;

namespace zef {

class TzefGrid;

class TzefGridGroupPanel : public QWidget
{
  Q_OBJECT
public:
  explicit TzefGridGroupPanel(TzefGrid *AGrid);

  // Drag data of one column of a grid: from the header (AGroupBox false) or a group box.
  static QMimeData *ColumnMimeData(const TzefGrid *AGrid, int AColumn, bool AGroupBox);
  // The column carried by drag data of this grid, or -1 (other grids' data is refused).
  static int ColumnOfMimeData(const QMimeData *AData, const TzefGrid *AGrid, bool AGroupBox);
  static const char *HeaderMimeType();
  static const char *GroupBoxMimeType();

  // The prompt while not grouped, else the group captions in order.
  QString Text() const;
  // The box of the n-th grouping column; the position a drop at the point inserts at.
  QRect BoxRect(int APosition) const;
  int BoxAt(const QPoint &APoint) const;
  int DropPosition(const QPoint &APoint) const;
  void Refresh();
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent *) override;
  void dragEnterEvent(QDragEnterEvent *AEvent) override;
  void dragMoveEvent(QDragMoveEvent *AEvent) override;
  void dropEvent(QDropEvent *AEvent) override;
  void mousePressEvent(QMouseEvent *AEvent) override;
  void mouseMoveEvent(QMouseEvent *AEvent) override;

private:
  int DroppedColumn(const QMimeData *AData) const;
  TzefGrid *FGrid;
  int FPressedBox = -1;
  QPoint FPressPos;
};

} // namespace zef
