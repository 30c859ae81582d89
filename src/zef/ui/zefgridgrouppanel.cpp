/*
 * Draws a row of boxes for the columns a view is grouped by, and turns drags of header sections
 * and of the boxes into grouping calls. A drag carries its column as text in one of two MIME
 * formats, tagged with the address of the view it came from. DroppedColumn reads that text back,
 * and dropEvent hands the column to FTarget with a place computed from the box rectangles. The
 * panel keeps no copy of the grouping and asks FTarget afresh each time; Refresh brings the
 * tooltip, size and picture up to date after a change.
 */
#include "zefgridgrouppanel.h"

#include "zefcontrolpacktexts.h"
#include "zefgrid.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QPainter>
#include <QStyleOption>

namespace zef {

namespace {
constexpr int kMargin = 4, kGap = 6, kPad = 8;

// A view at address 4096 dragging column 3 yields "4096:3", which ColumnOfMimeData splits at the
// colon. The address is an identity compared as text; it is not turned back into a pointer.
QByteArray Payload(const void *AOwner, int AColumn)
{
  return QByteArray::number(quintptr(AOwner)) + ':' + QByteArray::number(AColumn);
}

// Adapts a grid to the target interface: the grouping is read from its model, while changes go to
// the grid itself.
class TGridTarget : public ITzefGroupTarget
{
public:
  explicit TGridTarget(TzefGrid *AGrid) : FGrid(AGrid) {}
  QList<int> GroupColumns() const override { return FGrid->Model()->GroupColumns(); }
  QString GroupColumnCaption(int AColumn) const override { return FGrid->Model()->ColumnCaption(AColumn); }
  int GroupColumnCount() const override { return FGrid->ColumnCount(); }
  void GroupByColumnAt(int AColumn, int APosition) override { FGrid->GroupByColumnAt(AColumn, APosition); }

private:
  TzefGrid *FGrid;
};
} // namespace

const char *TzefGridGroupPanel::HeaderMimeType() { return "application/x-zefgrid-header"; }
const char *TzefGridGroupPanel::GroupBoxMimeType() { return "application/x-zefgrid-groupbox"; }

// The grid doubles as drag owner and parent widget. FTarget is still null while the delegated
// constructor runs, so that constructor must not call it.
TzefGridGroupPanel::TzefGridGroupPanel(TzefGrid *AGrid)
    : TzefGridGroupPanel(nullptr, AGrid, AGrid)
{
  FOwnTarget = std::make_unique<TGridTarget>(AGrid);
  FTarget = FOwnTarget.get();
}

// ATarget is not owned and has to outlive the panel.
TzefGridGroupPanel::TzefGridGroupPanel(ITzefGroupTarget *ATarget, const void *AOwner, QWidget *AParent)
    : QWidget(AParent), FTarget(ATarget), FOwner(AOwner)
{
  setObjectName(QStringLiteral("GroupByBox"));
  setAcceptDrops(true);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

TzefGridGroupPanel::~TzefGridGroupPanel() = default;

QMimeData *TzefGridGroupPanel::ColumnMimeData(const void *AOwner, int AColumn, bool AGroupBox)
{
  auto *d = new QMimeData; // handed to the drag, which owns it
  d->setData(QString::fromLatin1(AGroupBox ? GroupBoxMimeType() : HeaderMimeType()), Payload(AOwner, AColumn));
  return d;
}

int TzefGridGroupPanel::ColumnOfMimeData(const QMimeData *AData, const TzefGrid *AGrid, bool AGroupBox)
{
  return ColumnOfMimeData(AData, AGrid, AGrid->ColumnCount(), AGroupBox);
}

// Absent data of the wanted format reads as an empty array, so the missing colon gives -1. With 5
// columns and owner 4096, "4096:3" yields 3, while "4096:7" fails the range check and yields -1.
int TzefGridGroupPanel::ColumnOfMimeData(const QMimeData *AData, const void *AOwner, int AColumnCount, bool AGroupBox)
{
  if (!AData)
    return -1;
  const QByteArray raw = AData->data(QString::fromLatin1(AGroupBox ? GroupBoxMimeType() : HeaderMimeType()));
  const int colon = raw.indexOf(':');
  if (colon < 0 || raw.left(colon) != QByteArray::number(quintptr(AOwner)))
    return -1;
  bool ok = false;
  const int column = raw.mid(colon + 1).toInt(&ok);
  return ok && column >= 0 && column < AColumnCount ? column : -1;
}

void TzefGridGroupPanel::StartHeaderDrag(QHeaderView *AHeader, const void *AOwner, int ASection)
{
  auto *drag = new QDrag(AHeader); // deleted by Qt when the drag ends
  drag->setMimeData(ColumnMimeData(AOwner, ASection, false));
  drag->exec(Qt::MoveAction);
  // exec returns once the drag is over, so this made-up release has to come after it; the header
  // is then no longer in its pressed state.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-10, -10), AHeader->viewport()->mapToGlobal(QPointF(-10, -10)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(AHeader->viewport(), &release);
}

bool TzefGridGroupPanel::FollowHeaderDrag(QHeaderView *AHeader, const void *AOwner, QEvent *AEvent, int &APressSection)
{
  if (AEvent->type() == QEvent::MouseButtonPress) {
    auto *m = static_cast<QMouseEvent *>(AEvent);
    APressSection = m->button() == Qt::LeftButton ? AHeader->logicalIndexAt(m->position().toPoint()) : -1;
  } else if (AEvent->type() == QEvent::MouseButtonRelease) {
    APressSection = -1;
  } else if (AEvent->type() == QEvent::MouseMove && APressSection >= 0) {
    auto *m = static_cast<QMouseEvent *>(AEvent);
    const int y = int(m->position().y()), d = QApplication::startDragDistance();
    // With a header 24 pixels high and a drag distance of 10, y has to be below -10 or above 34.
    if ((m->buttons() & Qt::LeftButton) && (y < -d || y > AHeader->height() + d)) {
      const int section = APressSection;
      // Cleared before the drag, because StartHeaderDrag runs an event loop and sends a release to
      // the same viewport; a section left here could start a second drag.
      APressSection = -1;
      StartHeaderDrag(AHeader, AOwner, section);
      return true;
    }
  }
  return false;
}

QString TzefGridGroupPanel::Text() const
{
  const QList<int> groups = FTarget->GroupColumns();
  if (groups.isEmpty())
    return ZefuiText("filter", "Drag a column header here to group by that column");
  QStringList names;
  for (int c : groups)
    names << FTarget->GroupColumnCaption(c);
  return names.join(QStringLiteral(" › "));
}

// Adds up box widths from the left. Captions 40 and 60 pixels wide make boxes of 56 and 76, the
// first at x = 4 and the second at 4 + 56 + 6 = 66. A position outside the grouping gives an empty
// rectangle.
QRect TzefGridGroupPanel::BoxRect(int APosition) const
{
  const QList<int> groups = FTarget->GroupColumns();
  if (APosition < 0 || APosition >= groups.size())
    return {};
  const QFontMetrics fm = fontMetrics();
  int x = kMargin;
  for (int i = 0; i <= APosition; ++i) {
    const int w = fm.horizontalAdvance(FTarget->GroupColumnCaption(groups[i])) + 2 * kPad;
    if (i == APosition)
      return QRect(x, kMargin, w, fm.height() + 6);
    x += w + kGap;
  }
  return {};
}

int TzefGridGroupPanel::BoxAt(const QPoint &APoint) const
{
  for (int i = 0; i < FTarget->GroupColumns().size(); ++i)
    if (BoxRect(i).contains(APoint))
      return i;
  return -1;
}

// The middle of a box decides between before and after it. With boxes at 4..59 and 66..141 the
// middles are 31 and 103, so x = 50 gives position 1 and x = 200 gives 2, the end.
int TzefGridGroupPanel::DropPosition(const QPoint &APoint) const
{
  const int n = int(FTarget->GroupColumns().size());
  for (int i = 0; i < n; ++i)
    if (APoint.x() < BoxRect(i).center().x())
      return i;
  return n;
}

void TzefGridGroupPanel::Refresh()
{
  setToolTip(Text());
  updateGeometry();
  update();
}

QSize TzefGridGroupPanel::sizeHint() const
{
  // The height is that of a box in BoxRect plus the margin above and below; the two formulas have
  // to change together.
  return QSize(200, fontMetrics().height() + 6 + 2 * kMargin);
}

void TzefGridGroupPanel::paintEvent(QPaintEvent *)
{
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  const QList<int> groups = FTarget->GroupColumns();
  if (groups.isEmpty()) {
    p.setPen(palette().color(QPalette::PlaceholderText));
    p.drawText(rect().adjusted(kMargin + 2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, Text());
    return;
  }
  for (int i = 0; i < groups.size(); ++i) {
    const QRect r = BoxRect(i);
    p.setPen(palette().color(QPalette::Mid));
    p.setBrush(palette().button());
    // drawRect with a one-pixel pen reaches one pixel past the rectangle's width and height, hence
    // the -1.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(r, Qt::AlignCenter, FTarget->GroupColumnCaption(groups[i]));
    if (i + 1 < groups.size()) // the nesting: a short line to the next box
      p.drawLine(r.right() + 1, r.center().y(), r.right() + kGap, r.center().y());
  }
}

int TzefGridGroupPanel::DroppedColumn(const QMimeData *AData) const
{
  // An owner mismatch or a column out of range gives -1 for both formats, and then the drag
  // handlers leave the event unaccepted.
  const int count = FTarget->GroupColumnCount();
  const int header = ColumnOfMimeData(AData, FOwner, count, false);
  return header >= 0 ? header : ColumnOfMimeData(AData, FOwner, count, true);
}

void TzefGridGroupPanel::dragEnterEvent(QDragEnterEvent *AEvent)
{
  if (DroppedColumn(AEvent->mimeData()) >= 0)
    AEvent->acceptProposedAction();
}

void TzefGridGroupPanel::dragMoveEvent(QDragMoveEvent *AEvent)
{
  if (DroppedColumn(AEvent->mimeData()) >= 0)
    AEvent->acceptProposedAction();
}

void TzefGridGroupPanel::dropEvent(QDropEvent *AEvent)
{
  const int column = DroppedColumn(AEvent->mimeData());
  if (column < 0)
    return;
  AEvent->acceptProposedAction();
  // A header groups at the drop place; a box dropped here again moves to it.
  FTarget->GroupByColumnAt(column, DropPosition(AEvent->position().toPoint()));
}

void TzefGridGroupPanel::mousePressEvent(QMouseEvent *AEvent)
{
  // A press in a gap or with another button stores -1, which keeps mouseMoveEvent from starting a
  // drag.
  FPressedBox = AEvent->button() == Qt::LeftButton ? BoxAt(AEvent->position().toPoint()) : -1;
  FPressPos = AEvent->position().toPoint();
  QWidget::mousePressEvent(AEvent);
}

void TzefGridGroupPanel::mouseMoveEvent(QMouseEvent *AEvent)
{
  if (FPressedBox < 0 || !(AEvent->buttons() & Qt::LeftButton) ||
      (AEvent->position().toPoint() - FPressPos).manhattanLength() < QApplication::startDragDistance())
    return;
  const QList<int> groups = FTarget->GroupColumns();
  // The grouping may have shrunk since the press, so the remembered box is checked against the
  // current list.
  if (FPressedBox >= groups.size())
    return;
  const int column = groups[FPressedBox];
  // Reset before exec, whose event loop could otherwise deliver a move that starts the same drag
  // again.
  FPressedBox = -1;
  auto *drag = new QDrag(this); // deleted by Qt when the drag ends
  drag->setMimeData(ColumnMimeData(FOwner, column, true));
  drag->exec(Qt::MoveAction);
}

} // namespace zef
