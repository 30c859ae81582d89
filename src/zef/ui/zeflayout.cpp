/*
 * Both containers are made to stay out of sight: their constructors turn off background, focus and
 * frame, and painting adds a dashed outline when DesignFrame is set.
 */
#include "zeflayout.h"

#include <QPainter>

namespace zef {

TzefLayout::TzefLayout(QWidget *AParent) : QWidget(AParent)
{
  setAutoFillBackground(false); // the parent's background shows through
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
}

void TzefLayout::paintEvent(QPaintEvent *AEvent)
{
  QWidget::paintEvent(AEvent);
  if (!DesignFrame)
    return;
  QPainter p(this);
  p.setPen(QPen(QColor(128, 128, 128), 1, Qt::DashLine));
  // drawRect's one-pixel outline reaches one pixel past the rectangle's width, so a 100-pixel-wide
  // widget is outlined from x 1 to 98.
  p.drawRect(rect().adjusted(1, 1, -2, -2));
}

TzefLayoutPanel::TzefLayoutPanel(QWidget *AParent) : QFrame(AParent)
{
  setFrameShape(QFrame::NoFrame);
  setFrameShadow(QFrame::Plain);
  setLineWidth(0);
}

} // namespace zef
