/*
 * Turns a label template row into sheet geometry and paints a scaled picture of that sheet.
 * FromDataSet fills a TEtikettSablon, and a TEtikettPreview works on its own copy of one. BoxSize
 * gives the pixel box for a width, Cells divides such a box into labels, and Paint draws on the
 * grid that Cells returns, asking CellOfLabel for the print order. Cells and Paint scale by the
 * box width alone, so the box should come from BoxSize to keep the paper's proportions.
 */
#include "etikettlayout.h"

#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// A missing column and a null value both give ADefault, so a row without some of the columns still
// loads.
int IntOf(const zef::TzefDataSet &ADS, const char *AName, int ADefault)
{
  const zef::TzefField *f = ADS.FindField(QString::fromLatin1(AName));
  if (!f || f->IsNull())
    return ADefault;
  return f->Value().AsInteger();
}

const QColor kOrange(255, 140, 0);

} // namespace

TEtikettSablon TEtikettSablon::FromDataSet(const zef::TzefDataSet &ADS)
{
  TEtikettSablon s;
  // s already holds the struct's defaults and passes each one as its own fallback: without
  // PAPER_WIDTH the width stays 210.
  s.PaperWidth = IntOf(ADS, "PAPER_WIDTH", s.PaperWidth);
  s.PaperHeight = IntOf(ADS, "PAPER_HEIGHT", s.PaperHeight);
  s.MarginLeft = IntOf(ADS, "MARGIN_LEFT", s.MarginLeft);
  s.MarginTop = IntOf(ADS, "MARGIN_TOP", s.MarginTop);
  s.MarginRight = IntOf(ADS, "MARGIN_RIGHT", s.MarginRight);
  s.MarginBottom = IntOf(ADS, "MARGIN_BOTTOM", s.MarginBottom);
  s.CellCountX = IntOf(ADS, "CELL_COUNT_X", s.CellCountX);
  s.CellCountY = IntOf(ADS, "CELL_COUNT_Y", s.CellCountY);
  s.TextAlignVert = IntOf(ADS, "TEXT_ALIGN_VERT", s.TextAlignVert);
  s.TextAlignHorz = IntOf(ADS, "TEXT_ALIGN_HORZ", s.TextAlignHorz);
  s.PrintDirection = IntOf(ADS, "PRINT_DIRECTION", s.PrintDirection);
  s.DrawBorder = IntOf(ADS, "DRAW_BORDER", 0) != 0;
  // The fallback is 0 here and not the struct's 9; with 0, Paint leaves the sample text out.
  s.FontSize = IntOf(ADS, "FONT_SIZE", 0);
  return s;
}

// The remainder makes the index start again on each page. With 3 x 7 cells, index 8 is column 1,
// row 1 when printing by columns and column 2, row 2 by rows; index 21 is the first cell again.
// AIndex must not be negative.
QPoint TEtikettSablon::CellOfLabel(int AIndex) const
{
  const int cx = std::max(CellCountX, 1), cy = std::max(CellCountY, 1);
  const int i = AIndex % (cx * cy);
  return PrintDirection == 1 ? QPoint(i % cx, i / cx) : QPoint(i / cy, i % cy);
}

QSize TEtikettPreview::BoxSize(int AWidth) const
{
  // Paper of 210 x 297 at 420 pixels has scale 2 and gives a box of 420 x 594. The lower limit of
  // 1 avoids a division by zero.
  const double scale = double(AWidth) / std::max(FSablon.PaperWidth, 1);
  return QSize(int(std::lround(FSablon.PaperWidth * scale)), int(std::lround(FSablon.PaperHeight * scale)));
}

std::vector<QRect> TEtikettPreview::Cells(const QSize &ABox) const
{
  const double scale = double(ABox.width()) / std::max(FSablon.PaperWidth, 1);
  const int ml = int(std::lround(FSablon.MarginLeft * scale)), mt = int(std::lround(FSablon.MarginTop * scale));
  const int mr = int(std::lround(FSablon.MarginRight * scale)), mb = int(std::lround(FSablon.MarginBottom * scale));
  // A count of 0 typed into the editor divides by 1.
  const int cx = std::max(FSablon.CellCountX, 1), cy = std::max(FSablon.CellCountY, 1);
  // Whole-pixel division: in a 420 x 594 box with the default margins and counts, w is 380 / 3 =
  // 126 and h is 554 / 7 = 79. Margins wider than the box give empty cells, not negative ones.
  const int w = std::max(0, (ABox.width() - ml - mr) / cx), h = std::max(0, (ABox.height() - mt - mb) / cy);
  std::vector<QRect> cells;
  // The cells are listed column by column whatever PrintDirection says, so a position in this list
  // is not a label index when printing by rows.
  for (int x = 0; x < cx; ++x)
    for (int y = 0; y < cy; ++y)
      cells.emplace_back(ml + x * w, mt + y * h, w, h);
  return cells;
}

void TEtikettPreview::Paint(QPainter &P, const QSize &ABox, TEtikettFocus AFocus) const
{
  const double scale = double(ABox.width()) / std::max(FSablon.PaperWidth, 1);
  P.save();
  P.fillRect(QRect(QPoint(0, 0), ABox), Qt::white);
  P.setPen(Qt::black);
  // The outline reaches one pixel past the rectangle's size, so the size is reduced to keep it
  // inside the box.
  P.drawRect(QRect(QPoint(0, 0), ABox - QSize(1, 1)));
  const std::vector<QRect> cells = Cells(ABox);
  const int cx = std::max(FSablon.CellCountX, 1), cy = std::max(FSablon.CellCountY, 1);
  // The counts are at least 1, so the list is never empty, and its first cell is the top left one.
  const QRect first = cells.front();
  const int left = first.left(), top = first.top(), w = first.width(), h = first.height();
  const int right = left + cx * w, bottom = top + cy * h;
  P.setPen(AFocus == TEtikettFocus::CellCountX ? kOrange : Qt::black);
  for (int x = 0; x <= cx; ++x)
    P.drawLine(left + x * w, top, left + x * w, bottom);
  P.setPen(AFocus == TEtikettFocus::CellCountY ? kOrange : Qt::black);
  for (int y = 0; y <= cy; ++y)
    P.drawLine(left, top + y * h, right, top + y * h);

  // The sample text in the first cell.
  QFont font = P.font();
  // A size of 9 is drawn at 7 pixels; sizes of 2 and below leave nothing to draw.
  const int size = FSablon.FontSize > 0 ? FSablon.FontSize - 2 : 0;
  if (size > 0) {
    font.setPixelSize(size);
    P.setFont(font);
    const bool textFocus = AFocus == TEtikettFocus::TextAlign || AFocus == TEtikettFocus::FontSize;
    P.setPen(textFocus ? kOrange : Qt::black);
    Qt::Alignment a = FSablon.TextAlignHorz == 1 ? Qt::AlignRight : FSablon.TextAlignHorz == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    a |= FSablon.TextAlignVert == 1 ? Qt::AlignBottom : FSablon.TextAlignVert == 2 ? Qt::AlignVCenter : Qt::AlignTop;
    P.drawText(first.adjusted(2, 1, -2, -1), int(a), QStringLiteral("cimke"));
  }

  // The focused measure in orange.
  QPen orange(kOrange);
  orange.setWidth(2);
  P.setPen(orange);
  const auto hatch = [&](const QRect &ABand) { P.fillRect(ABand, QBrush(kOrange, Qt::BDiagPattern)); };
  switch (AFocus) {
  case TEtikettFocus::PaperWidth: P.drawLine(0, ABox.height() / 2, ABox.width(), ABox.height() / 2); break;
  case TEtikettFocus::PaperHeight: P.drawLine(ABox.width() / 2, 0, ABox.width() / 2, ABox.height()); break;
  case TEtikettFocus::MarginLeft: hatch(QRect(0, 0, left, ABox.height())); break;
  case TEtikettFocus::MarginTop: hatch(QRect(0, 0, ABox.width(), top)); break;
  // The right and bottom bands start where the grid ends, so they include the pixels lost in the
  // cell division: 420 - 398 = 22 instead of the scaled 20.
  case TEtikettFocus::MarginRight: hatch(QRect(right, 0, ABox.width() - right, ABox.height())); break;
  case TEtikettFocus::MarginBottom: hatch(QRect(0, bottom, ABox.width(), ABox.height() - bottom)); break;
  case TEtikettFocus::PrintDirection: {
    // Through the cell centres in print order, down the first column or along the first row.
    const int n = FSablon.PrintDirection == 1 ? cx : cy;
    QPainterPath path;
    for (int i = 0; i < n; ++i) {
      const QPoint c = FSablon.CellOfLabel(i);
      const QPointF at(left + c.x() * w + w / 2.0, top + c.y() * h + h / 2.0);
      if (i == 0)
        path.moveTo(at);
      else
        path.lineTo(at);
    }
    P.drawPath(path);
    const QPointF end = path.currentPosition();
    // The arrow head grows with the smaller cell side but never falls below 4 pixels; it points
    // right for rows and down for columns.
    const double s = std::max(4.0, std::min(w, h) / 6.0);
    if (FSablon.PrintDirection == 1)
      P.drawPolyline(QPolygonF{{end.x() - s, end.y() - s}, end, {end.x() - s, end.y() + s}});
    else
      P.drawPolyline(QPolygonF{{end.x() - s, end.y() - s}, end, {end.x() + s, end.y() - s}});
    break;
  }
  default: break;
  }
  (void)scale;
  P.restore();
}
