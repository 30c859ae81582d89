#pragma once

// Paints prepared pages. One routine serves the preview, the printer and the PDF writer:
// the caller gives a painter on its device and the rectangle (in the device's pixels) the
// whole paper maps to; millimetres become device units by that rectangle, so the preview's
// zoom and a printer's resolution need nothing of their own.

#include "preparedreport.h"

#include <QPainter>
#include <QRectF>

namespace zef::report {

class TReportPainter
{
public:
  // Paints APage's paper white and its items onto ATarget (device pixels).
  static void PaintPage(QPainter &APainter, const TPreparedPage &APage, const QRectF &ATarget);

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
  // The inner rectangle of a text item after its gaps (mm).
  static QRectF TextRect(const TPreparedItem &AItem);
};

}  // namespace zef::report
