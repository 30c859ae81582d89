#include "zefgridgrouppanel.h"

#include "zefcontrolpacktexts.h"
#include "zefgrid.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyleOption>

namespace zef {

namespace {
constexpr int kMargin = 4, kGap = 6, kPad = 8;

QByteArray Payload(const TzefGrid *AGrid, int AColumn)
{
  return QByteArray::number(quintptr(AGrid)) + ':' + QByteArray::number(AColumn);
}
} // namespace

const char *TzefGridGroupPanel::HeaderMimeType() { return "application/x-zefgrid-header"; }
const char *TzefGridGroupPanel::GroupBoxMimeType() { return "application/x-zefgrid-groupbox"; }

TzefGridGroupPanel::TzefGridGroupPanel(TzefGrid *AGrid) : QWidget(AGrid), FGrid(AGrid)
{
  setObjectName(QStringLiteral("GroupByBox"));
  setAcceptDrops(true);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QMimeData *TzefGridGroupPanel::ColumnMimeData(const TzefGrid *AGrid, int AColumn, bool AGroupBox)
{
  auto *d = new QMimeData; // handed to the drag, which owns it
  d->setData(QString::fromLatin1(AGroupBox ? GroupBoxMimeType() : HeaderMimeType()), Payload(AGrid, AColumn));
  return d;
}

int TzefGridGroupPanel::ColumnOfMimeData(const QMimeData *AData, const TzefGrid *AGrid, bool AGroupBox)
{
  if (!AData)
    return -1;
  const QByteArray raw = AData->data(QString::fromLatin1(AGroupBox ? GroupBoxMimeType() : HeaderMimeType()));
  const int colon = raw.indexOf(':');
  if (colon < 0 || raw.left(colon) != QByteArray::number(quintptr(AGrid)))
    return -1;
  bool ok = false;
  const int column = raw.mid(colon + 1).toInt(&ok);
  return ok && column >= 0 && column < AGrid->ColumnCount() ? column : -1;
}

QString TzefGridGroupPanel::Text() const
{
  const QList<int> &groups = FGrid->Model()->GroupColumns();
  if (groups.isEmpty())
    return ZefuiText("filter", "Drag a column header here to group by that column");
  QStringList names;
  for (int c : groups)
    names << FGrid->Model()->ColumnCaption(c);
  return names.join(QStringLiteral(" › "));
}

QRect TzefGridGroupPanel::BoxRect(int APosition) const
{
  const QList<int> &groups = FGrid->Model()->GroupColumns();
  if (APosition < 0 || APosition >= groups.size())
    return {};
  const QFontMetrics fm = fontMetrics();
  int x = kMargin;
  for (int i = 0; i <= APosition; ++i) {
    const int w = fm.horizontalAdvance(FGrid->Model()->ColumnCaption(groups[i])) + 2 * kPad;
    if (i == APosition)
      return QRect(x, kMargin, w, fm.height() + 6);
    x += w + kGap;
  }
  return {};
}

int TzefGridGroupPanel::BoxAt(const QPoint &APoint) const
{
  for (int i = 0; i < FGrid->Model()->GroupColumns().size(); ++i)
    if (BoxRect(i).contains(APoint))
      return i;
  return -1;
}

int TzefGridGroupPanel::DropPosition(const QPoint &APoint) const
{
  const int n = int(FGrid->Model()->GroupColumns().size());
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
  return QSize(200, fontMetrics().height() + 6 + 2 * kMargin);
}

void TzefGridGroupPanel::paintEvent(QPaintEvent *)
{
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  const QList<int> &groups = FGrid->Model()->GroupColumns();
  if (groups.isEmpty()) {
    p.setPen(palette().color(QPalette::PlaceholderText));
    p.drawText(rect().adjusted(kMargin + 2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, Text());
    return;
  }
  for (int i = 0; i < groups.size(); ++i) {
    const QRect r = BoxRect(i);
    p.setPen(palette().color(QPalette::Mid));
    p.setBrush(palette().button());
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(r, Qt::AlignCenter, FGrid->Model()->ColumnCaption(groups[i]));
    if (i + 1 < groups.size()) // the nesting: a short line to the next box
      p.drawLine(r.right() + 1, r.center().y(), r.right() + kGap, r.center().y());
  }
}

int TzefGridGroupPanel::DroppedColumn(const QMimeData *AData) const
{
  const int header = ColumnOfMimeData(AData, FGrid, false);
  return header >= 0 ? header : ColumnOfMimeData(AData, FGrid, true);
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
  FGrid->GroupByColumnAt(column, DropPosition(AEvent->position().toPoint()));
}

void TzefGridGroupPanel::mousePressEvent(QMouseEvent *AEvent)
{
  FPressedBox = AEvent->button() == Qt::LeftButton ? BoxAt(AEvent->position().toPoint()) : -1;
  FPressPos = AEvent->position().toPoint();
  QWidget::mousePressEvent(AEvent);
}

void TzefGridGroupPanel::mouseMoveEvent(QMouseEvent *AEvent)
{
  if (FPressedBox < 0 || !(AEvent->buttons() & Qt::LeftButton) ||
      (AEvent->position().toPoint() - FPressPos).manhattanLength() < QApplication::startDragDistance())
    return;
  const QList<int> &groups = FGrid->Model()->GroupColumns();
  if (FPressedBox >= groups.size())
    return;
  const int column = groups[FPressedBox];
  FPressedBox = -1;
  auto *drag = new QDrag(this); // deleted by Qt when the drag ends
  drag->setMimeData(ColumnMimeData(FGrid, column, true));
  drag->exec(Qt::MoveAction);
}

} // namespace zef
