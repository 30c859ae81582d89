/*
 * Paints the list pictures at run time on transparent pixmaps of 16 by 16 pixels. A painting
 * method takes a blank pixmap from Canvas(), draws on it with an antialiased QPainter and wraps it
 * in a QIcon. NavAllapot only turns a status into a colour and leaves the painting to Disc.
 */
#include "szamlalistaikonok.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>

namespace {

constexpr int kSize = 16;

QPixmap Canvas()
{
  QPixmap p(kSize, kSize);
  p.fill(Qt::transparent);
  return p;
}

// A filled disc with a darker rim: the status colour.
QIcon Disc(const QColor &AColor)
{
  QPixmap p = Canvas();
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(AColor.darker(150), 1));
  g.setBrush(AColor);
  // The pen is centred on the outline, so the rim reaches from 2 to 14 and leaves 2 pixels free
  // around the disc.
  g.drawEllipse(QRectF(2.5, 2.5, 11, 11));
  return QIcon(p);
}

} // namespace

QIcon TSzamlaListaIkonok::NavAllapot(int AStatus)
{
  // Received, in progress, saved, accepted, rejected, not sent, sent by hand.
  static const std::array<QColor, 7> colours{QColor(70, 130, 220),  QColor(240, 190, 40), QColor(120, 170, 230),
                                              QColor(60, 170, 80),   QColor(210, 50, 50),  QColor(160, 160, 160),
                                              QColor(150, 90, 190)};
  // Both -1 and 7 end up at index 5, so the table is not read out of range.
  const int i = AStatus >= 0 && AStatus < int(colours.size()) ? AStatus : 5;
  return Disc(colours[size_t(i)]);
}

QIcon TSzamlaListaIkonok::Figyelmeztetes()
{
  QPixmap p = Canvas();
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  QPainterPath triangle;
  triangle.moveTo(8, 1.5);
  triangle.lineTo(15, 14.5);
  triangle.lineTo(1, 14.5);
  triangle.closeSubpath();
  g.setPen(QPen(QColor(150, 110, 0), 1));
  g.setBrush(QColor(250, 200, 40));
  g.drawPath(triangle);
  g.setPen(QPen(Qt::black, 1.6));
  g.drawLine(QPointF(8, 5.5), QPointF(8, 10));
  g.drawPoint(QPointF(8, 12.5));
  return QIcon(p);
}

QIcon TSzamlaListaIkonok::Email()
{
  QPixmap p = Canvas();
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  const QRectF r(1.5, 3.5, 13, 9);
  g.setPen(QPen(QColor(60, 90, 150), 1));
  g.setBrush(QColor(235, 240, 250));
  g.drawRect(r);
  // The tip of the flap lies midway between the corners: 1.5 + 13 / 2 = 8.
  g.drawLine(r.topLeft(), QPointF(8, 9));
  g.drawLine(QPointF(8, 9), r.topRight());
  return QIcon(p);
}
