#pragma once

// The grouping box over a grid: a column header dragged onto it groups the grid by that
// column (at the place where it is dropped), a group box dragged from it back onto the
// header or the rows removes that grouping. Painted in one widget (a box per grouped
// column), so it costs nothing per row.

#include <QList>
#include <QWidget>

#include <memory>

class QEvent;
class QHeaderView;
class QMimeData;

namespace zef {

class TzefGrid;

// What a grouping box groups: the grid's columns, or those of another view that groups
// its rows by them.
class ITzefGroupTarget
{
public:
  virtual ~ITzefGroupTarget() = default;
  virtual QList<int> GroupColumns() const = 0;
  virtual QString GroupColumnCaption(int AColumn) const = 0;
  virtual int GroupColumnCount() const = 0;
  // Groups by one more column at a place of the grouping order.
  virtual void GroupByColumnAt(int AColumn, int APosition) = 0;
};

class TzefGridGroupPanel : public QWidget
{
  Q_OBJECT
public:
  explicit TzefGridGroupPanel(TzefGrid *AGrid);
  // A box over another view; AOwner names the view in the drag data.
  TzefGridGroupPanel(ITzefGroupTarget *ATarget, const void *AOwner, QWidget *AParent);
  ~TzefGridGroupPanel() override;

  // Drag data of one column of a view: from the header (AGroupBox false) or a group box.
  static QMimeData *ColumnMimeData(const void *AOwner, int AColumn, bool AGroupBox);
  // The column carried by drag data of this grid, or -1 (other grids' data is refused).
  static int ColumnOfMimeData(const QMimeData *AData, const TzefGrid *AGrid, bool AGroupBox);
  static int ColumnOfMimeData(const QMimeData *AData, const void *AOwner, int AColumnCount, bool AGroupBox);
  // Starts the drag of a header section to the box; the header's own press ends away
  // from any section, so that no sort follows.
  static void StartHeaderDrag(QHeaderView *AHeader, const void *AOwner, int ASection);
  // The header's side of that drag, for an event filter on its viewport: a press on a
  // section, then leaving the header upwards or downwards starts it (sideways it stays the
  // header's own column move). APressSection keeps the pressed section between events.
  // True when the event started the drag.
  static bool FollowHeaderDrag(QHeaderView *AHeader, const void *AOwner, QEvent *AEvent, int &APressSection);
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
  std::unique_ptr<ITzefGroupTarget> FOwnTarget;
  ITzefGroupTarget *FTarget;
  const void *FOwner;
  int FPressedBox = -1;
  QPoint FPressPos;
};

} // namespace zef
