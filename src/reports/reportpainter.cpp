#include "reportpainter.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPen>

#include <memory>
#include <optional>
#include <vector>

namespace zef::report {

namespace {

constexpr qreal Ref = TReportPainter::ReferencePixelsPerMm;

int TextFlags(const TPreparedItem &AItem)
{
  return int(AItem.Alignment) | (AItem.WordWrap ? Qt::TextWordWrap : 0);
}

// Text is laid out for a device of the reference resolution; the measuring image only
// carries that resolution (fonts are sized in its pixels anyway).
const QImage &ReferenceDevice()
{
  static const QImage device = [] {
    QImage img(1, 1, QImage::Format_Mono);
    img.setDotsPerMeterX(qRound(TReportPainter::ReferenceDpi / 0.0254));
    img.setDotsPerMeterY(qRound(TReportPainter::ReferenceDpi / 0.0254));
    return img;
  }();
  return device;
}

QRectF ToRef(const QRectF &AMm) { return QRectF(AMm.x() * Ref, AMm.y() * Ref, AMm.width() * Ref, AMm.height() * Ref); }

// A report uses a handful of fonts for thousands of items, and resolving a font (and its
// metrics) costs far more than comparing two: each thread keeps the reference font and
// metrics of the fonts it met last.
struct TFontEntry
{
  QFont Font;
  QFont Reference;
  QFontMetricsF Metrics;
};

const TFontEntry &FontEntry(const QFont &AFont)
{
  thread_local std::vector<std::unique_ptr<TFontEntry>> cache;
  for (const auto &e : cache)
    if (e->Font == AFont)
      return *e;
  if (cache.size() >= 32)
    cache.erase(cache.begin());
  const QFont ref = TReportPainter::ReferenceFont(AFont);
  cache.push_back(std::make_unique<TFontEntry>(TFontEntry{AFont, ref, QFontMetricsF(ref, &ReferenceDevice())}));
  return *cache.back();
}

// Where a one-line text that fits its box starts (its baseline), placed as drawText with
// the item's flags would place it; nothing when the text needs wrapping, several lines or
// a clip. Such a text is drawn at that point without a clip of its own, which keeps the
// painter's state (and a PDF's content stream) from changing around every item.
std::optional<QPointF> OneLineOrigin(const TPreparedItem &AItem, const TFontEntry &AFont, const QRectF &ABox,
                                     const QRectF &AInner)
{
  if (AItem.Alignment & Qt::AlignJustify || AItem.Text.contains(u'\n') || AItem.Text.contains(u'\r'))
    return std::nullopt;
  const QFontMetricsF &fm = AFont.Metrics;
  const qreal width = fm.horizontalAdvance(AItem.Text);
  const qreal height = fm.ascent() + fm.descent();
  if (width > AInner.width() || AInner.left() < ABox.left() || AInner.top() < ABox.top())
    return std::nullopt;
  qreal x = AInner.left();
  if (AItem.Alignment & Qt::AlignRight)
    x = AInner.right() - width;
  else if (AItem.Alignment & Qt::AlignHCenter)
    x = AInner.left() + (AInner.width() - width) / 2;
  qreal top = AInner.top();
  if (AItem.Alignment & Qt::AlignBottom)
    top = AInner.bottom() - height;
  else if (AItem.Alignment & Qt::AlignVCenter)
    top = AInner.top() + (AInner.height() - height) / 2;
  if (top < ABox.top() || top + height > ABox.bottom() || x + width > ABox.right())
    return std::nullopt;
  return QPointF(x, top + fm.ascent());
}

}  // namespace

QFont TReportPainter::ReferenceFont(const QFont &AFont)
{
  QFont f(AFont);
  const qreal points = AFont.pointSizeF() > 0 ? AFont.pointSizeF() : AFont.pixelSize() * 0.75;
  f.setPixelSize(std::max(1, qRound(points * ReferenceDpi / 72.0)));
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setStyleStrategy(QFont::StyleStrategy(QFont::ForceOutline | QFont::PreferQuality));
  return f;
}

qreal TReportPainter::TextHeight(const QFont &AFont, const QString &AText, qreal AWidthMm, bool AWordWrap)
{
  const QFontMetricsF &fm = FontEntry(AFont).Metrics;
  if (AText.isEmpty())
    return fm.height() / Ref;
  const QRectF box(0, 0, std::max(AWidthMm, 0.1) * Ref, 1e7);
  const QRectF need = fm.boundingRect(box, Qt::AlignLeft | Qt::AlignTop | (AWordWrap ? Qt::TextWordWrap : 0), AText);
  return need.height() / Ref;
}

qreal TReportPainter::TextWidth(const QFont &AFont, const QString &AText)
{
  const QFontMetricsF &fm = FontEntry(AFont).Metrics;
  qreal w = 0;
  for (const QString &line : AText.split(u'\n'))
    w = std::max(w, fm.horizontalAdvance(line));
  return w / Ref;
}

QRectF TReportPainter::TextRect(const TPreparedItem &AItem)
{
  return AItem.Rect.adjusted(AItem.GapX, AItem.GapY, -AItem.GapX, -AItem.GapY);
}

void TReportPainter::PaintPage(QPainter &APainter, const TPreparedPage &APage, const QRectF &ATarget)
{
  APainter.save();
  APainter.setRenderHint(QPainter::Antialiasing, true);
  APainter.setRenderHint(QPainter::TextAntialiasing, true);
  APainter.fillRect(ATarget, Qt::white);
  APainter.translate(ATarget.topLeft());
  // Everything below is drawn in reference pixels, as it was measured.
  APainter.scale(ATarget.width() / (APage.PaperSize.width() * Ref), ATarget.height() / (APage.PaperSize.height() * Ref));
  for (const TPreparedItem &item : APage.Items) {
    switch (item.Kind) {
    case TPreparedItemKind::Line: {
      QPen pen(item.FrameColor, item.FrameWidth * Ref);
      pen.setCapStyle(Qt::FlatCap);
      APainter.setPen(pen);
      APainter.drawLine(item.Rect.topLeft() * Ref, item.Rect.bottomRight() * Ref);
      break;
    }
    case TPreparedItemKind::Image: {
      if (item.Image.isNull())
        break;
      const QRectF box = ToRef(item.Rect);
      const QSizeF fit = QSizeF(item.Image.size()).scaled(box.size(), Qt::KeepAspectRatio);
      APainter.drawImage(QRectF(box.topLeft(), fit), item.Image);
      break;
    }
    case TPreparedItemKind::Rect:
    case TPreparedItemKind::Text: {
      const QRectF box = ToRef(item.Rect);
      if (item.FillColor.isValid())
        APainter.fillRect(box, item.FillColor);
      if (item.Kind == TPreparedItemKind::Text && !item.Text.isEmpty()) {
        const TFontEntry &font = FontEntry(item.Font);
        const QRectF inner = ToRef(TextRect(item));
        if (!font.Reference.isCopyOf(APainter.font()) && APainter.font() != font.Reference)
          APainter.setFont(font.Reference);
        if (APainter.pen().style() == Qt::NoPen || APainter.pen().color() != item.TextColor)
          APainter.setPen(item.TextColor);
        if (const std::optional<QPointF> origin = OneLineOrigin(item, font, box, inner)) {
          APainter.drawText(*origin, item.Text);
        } else {
          APainter.save();
          APainter.setClipRect(box);
          APainter.drawText(inner, TextFlags(item), item.Text);
          APainter.restore();
        }
      }
      if (item.FrameSides != fsNone) {
        QPen pen(item.FrameColor, item.FrameWidth * Ref);
        pen.setCapStyle(Qt::SquareCap);
        APainter.setPen(pen);
        if (item.FrameSides & fsLeft)
          APainter.drawLine(box.topLeft(), box.bottomLeft());
        if (item.FrameSides & fsTop)
          APainter.drawLine(box.topLeft(), box.topRight());
        if (item.FrameSides & fsRight)
          APainter.drawLine(box.topRight(), box.bottomRight());
        if (item.FrameSides & fsBottom)
          APainter.drawLine(box.bottomLeft(), box.bottomRight());
      }
      break;
    }
    }
  }
  APainter.restore();
}

}  // namespace zef::report
