/*
 * Arranges a strip of widgets in rows that wrap at the available width. DoLayout does the row
 * arithmetic both for measuring (heightForWidth) and for placing (setGeometry), so the reported
 * height matches the result. The layout owns its items, while the widgets belong to the parent
 * widget.
 */
#include "flowpanel.h"

#include "devtools.h"

#include <algorithm>

TFlowPanel::TFlowPanel(QWidget *AParent) : QWidget(AParent)
{
  // The rule lives with the control helpers; a flow panel makes sure it is in place.
  TDevTools::InstallFlowPanelSkinRule();
}

TFlowLayout::TFlowLayout(QWidget *AParent, int ASpacing) : QLayout(AParent)
{
  setSpacing(ASpacing);
  setContentsMargins(0, 0, 0, 0);
}

TFlowLayout::~TFlowLayout()
{
  // Frees the layout items, not their widgets; takeAt returns null once the list is empty, which
  // ends the loop.
  while (QLayoutItem *item = takeAt(0))
    delete item;
}

void TFlowLayout::addItem(QLayoutItem *AItem) { FItems.append(AItem); }

void TFlowLayout::insertWidget(int AIndex, QWidget *AWidget)
{
  // Gives the widget the layout's parent widget, without which it would not appear in the strip.
  addChildWidget(AWidget);
  auto *item = new QWidgetItem(AWidget);
  if (AIndex < 0 || AIndex > FItems.size())
    FItems.append(item);
  else
    FItems.insert(AIndex, item);
  invalidate();
}

QLayoutItem *TFlowLayout::itemAt(int AIndex) const
{
  // Qt walks a layout until it gets null, so an index out of range must not fail.
  return AIndex >= 0 && AIndex < FItems.size() ? FItems.at(AIndex) : nullptr;
}

QLayoutItem *TFlowLayout::takeAt(int AIndex)
{
  return AIndex >= 0 && AIndex < FItems.size() ? FItems.takeAt(AIndex) : nullptr;
}

int TFlowLayout::heightForWidth(int AWidth) const { return DoLayout(QRect(0, 0, AWidth, 0), false); }

QSize TFlowLayout::minimumSize() const
{
  // As narrow as the widest item: everything else wraps.
  QSize size;
  for (const QLayoutItem *item : FItems)
    if (!item->isEmpty())
      size = size.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TFlowLayout::sizeHint() const
{
  // One row, as wide as every item side by side.
  int width = 0, height = 0, visible = 0;
  for (const QLayoutItem *item : FItems) {
    if (item->isEmpty())
      continue;
    const QSize s = item->sizeHint();
    width += s.width();
    height = std::max(height, s.height());
    ++visible;
  }
  if (visible > 1)
    width += spacing() * (visible - 1);
  const QMargins m = contentsMargins();
  return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void TFlowLayout::setGeometry(const QRect &ARect)
{
  QLayout::setGeometry(ARect);
  DoLayout(ARect, true);
}

int TFlowLayout::DoLayout(const QRect &ARect, bool AApply) const
{
  const QRect area = ARect.marginsRemoved(contentsMargins());
  int x = area.x(), y = area.y(), rowHeight = 0;
  for (QLayoutItem *item : FItems) {
    if (item->isEmpty())
      continue;
    const QSize s = item->sizeHint();
    // QRect::right() is x + width - 1, hence the + 1. With width 100, spacing 6 and three items of
    // 40, the third would start at 92 and end at 132, so it wraps. The first test keeps an item
    // wider than the row from wrapping forever onto empty rows.
    if (x > area.x() && x + s.width() > area.right() + 1) {
      x = area.x();
      y += rowHeight + spacing();
      rowHeight = 0;
    }
    if (AApply)
      item->setGeometry(QRect(QPoint(x, y), s));
    x += s.width() + spacing();
    rowHeight = std::max(rowHeight, s.height());
  }
  // Measured from the top of ARect, so both margins are included.
  return y + rowHeight - ARect.y() + contentsMargins().bottom();
}
