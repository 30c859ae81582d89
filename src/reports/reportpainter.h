#pragma once

// Paints prepared pages. One routine serves the preview, the printer and the PDF writer:
// the caller gives a painter on its device and the rectangle (in the device's pixels) the
// whole paper maps to; millimetres become device units by that rectangle, so the preview's
// zoom and a printer's resolution need nothing of their own.

#include "preparedreport.h"

#include <QList>
#include <QPainter>
#include <QPointF>
#include <QRawFont>
#include <QRectF>

#include <memory>
#include <vector>

namespace zef::report {

// A one-line text shaped in the font of its entry: glyphs with their places from the left
// end of the line's top, the line's ascent and its width (trailing blanks included, as
// QFontMetricsF::horizontalAdvance counts them). Not Painted when a glyph had to come from
// a fallback font: such a text is drawn by drawText.
struct TShapedText
{
  QList<quint32> Glyphs;
  QList<QPointF> Positions;
  qreal Width = 0, Ascent = 0;
  bool Painted = false;
};

// What the painter needs of one item: the shaped text (none when drawText draws it) and,
// when it fits its box on one line, where its baseline starts.
struct TShapedItem
{
  const TShapedText *Text = nullptr;
  bool Fits = false;
  QPointF Origin;
};

struct TShapedPage
{
  std::vector<TShapedItem> Items;  // one for each item of the page
  // The texts the items point at, kept alive here: each thread's own cache may drop them.
  std::vector<TShapedText> Texts;
  // The glyphs of those texts font by font (the font of the first item in each), in the
  // order of their indexes, for writers that embed fonts.
  std::vector<std::pair<QFont, std::vector<quint32>>> Glyphs;
};

class TReportPainter
{
public:
  // Paints APage's paper white and its items onto ATarget (device pixels). With AShaped
  // (APage's own, from a TPageShaper) its one-line texts are placed as shaped there.
  static void PaintPage(QPainter &APainter, const TPreparedPage &APage, const QRectF &ATarget,
                        const TShapedPage *AShaped = nullptr);

  // The reference device resolution (dots per inch) at which the engine measures text, so
  // that a layout is the same on every screen and printer.
  static constexpr int ReferenceDpi = 1200;
  static constexpr qreal ReferencePixelsPerMm = ReferenceDpi / 25.4;
  // The font as laid out and painted: sized in pixels of the reference device, without
  // hinting, so that measuring and painting at any scale break lines alike.
  static QFont ReferenceFont(const QFont &AFont);
  // The height (mm) a text needs in AWidthMm with the item's wrapping, and its one-line width.
  static qreal TextHeight(const QFont &AFont, const QString &AText, qreal AWidthMm, bool AWordWrap);
  static qreal TextWidth(const QFont &AFont, const QString &AText);
  // The face a shaped text of AFont is painted in (its glyphs index it), at the reference size.
  static QRawFont ShapedFace(const QFont &AFont);
  // The inner rectangle of a text item after its gaps (mm).
  static QRectF TextRect(const TPreparedItem &AItem);
};

// Shapes the one-line texts of many pages (finds their glyphs, places and widths) in
// worker threads while the caller paints the pages already done. Shaping is most of what
// painting a text costs, and it needs no painter: fonts shape in any thread, each with
// its own font engines, and the painter is handed glyph indexes and positions only. The
// pages must outlive the shaper and stay unchanged while it lives.
class TPageShaper
{
public:
  explicit TPageShaper(const std::vector<TPreparedPage> &APages);
  ~TPageShaper();  // waits for the workers
  TPageShaper(const TPageShaper &) = delete;
  TPageShaper &operator=(const TPageShaper &) = delete;

  // The shaped texts of page AIndex: shaped here if no worker has taken the page yet,
  // waited for otherwise. Pages are asked for in order.
  const TShapedPage &Page(size_t AIndex);

private:
  struct TState;
  std::shared_ptr<TState> F;
};

}  // namespace zef::report
