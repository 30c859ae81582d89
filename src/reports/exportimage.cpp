#include "exportimage.h"

#include <QBuffer>
#include <QFileInfo>
#include <QDir>

#include <cmath>

namespace zef::report {

ZEF_RTTI_DEFINE_CLASS(TExportImage, "zef.report.export")
{
  constexpr auto p = ::zef::TMemberVisibility::mvPublished;
  b.Field("Resolution", &Self::Resolution, p);
  b.Field("CropImages", &Self::CropImages, p);
  b.Field("Monochrome", &Self::Monochrome, p);
}

ZEF_RTTI_DEFINE_CLASS(TExportJPEG, "zef.report.export")
{
  b.Field("JPEGQuality", &Self::JPEGQuality, ::zef::TMemberVisibility::mvPublished);
}

ZEF_RTTI_DEFINE_CLASS(TExportPNG, "zef.report.export")
{
}

namespace {

QRectF ToPixels(const QRectF &AMm, qreal AScale)
{
  return QRectF(AMm.left() * AScale, AMm.top() * AScale, AMm.width() * AScale, AMm.height() * AScale);
}

void PaintFrame(QPainter &APainter, const TPreparedItem &AItem, const QRectF &ARect, qreal AScale)
{
  if (AItem.FrameSides == fsNone)
    return;
  APainter.setPen(QPen(AItem.FrameColor, std::max<qreal>(1, AItem.FrameWidth * AScale)));
  if (AItem.FrameSides & fsLeft)
    APainter.drawLine(ARect.topLeft(), ARect.bottomLeft());
  if (AItem.FrameSides & fsTop)
    APainter.drawLine(ARect.topLeft(), ARect.topRight());
  if (AItem.FrameSides & fsRight)
    APainter.drawLine(ARect.topRight(), ARect.bottomRight());
  if (AItem.FrameSides & fsBottom)
    APainter.drawLine(ARect.bottomLeft(), ARect.bottomRight());
}

// The part of the image that is not white paper.
QRect ContentRect(const QImage &AImage)
{
  int left = AImage.width(), top = AImage.height(), right = -1, bottom = -1;
  for (int y = 0; y < AImage.height(); ++y) {
    const auto *line = reinterpret_cast<const QRgb *>(AImage.constScanLine(y));
    for (int x = 0; x < AImage.width(); ++x)
      if ((line[x] & 0xFFFFFF) != 0xFFFFFF) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

// Stands in for the engine's own page painting until the outputs share one routine.
void PaintPreparedPage(QPainter &APainter, const TPreparedPage &APage, qreal APixelsPerMm)
{
  APainter.save();
  APainter.setRenderHint(QPainter::Antialiasing);
  APainter.setRenderHint(QPainter::TextAntialiasing);
  APainter.fillRect(ToPixels(QRectF(QPointF(0, 0), APage.PaperSize), APixelsPerMm), Qt::white);
  for (const TPreparedItem &i : APage.Items) {
    const QRectF r = ToPixels(i.Rect, APixelsPerMm);
    switch (i.Kind) {
    case TPreparedItemKind::Line:
      APainter.setPen(QPen(i.FrameColor, std::max<qreal>(1, i.FrameWidth * APixelsPerMm)));
      APainter.drawLine(r.topLeft(), r.bottomRight());
      break;
    case TPreparedItemKind::Rect:
      if (i.FillColor.isValid())
        APainter.fillRect(r, i.FillColor);
      PaintFrame(APainter, i, r, APixelsPerMm);
      break;
    case TPreparedItemKind::Image:
      if (i.FillColor.isValid())
        APainter.fillRect(r, i.FillColor);
      if (!i.Image.isNull())
        APainter.drawImage(r, i.Image);
      PaintFrame(APainter, i, r, APixelsPerMm);
      break;
    case TPreparedItemKind::Text: {
      if (i.FillColor.isValid())
        APainter.fillRect(r, i.FillColor);
      QFont f = i.Font;
      // Points to pixels at the page's scale: 1 pt = 25.4/72 mm.
      f.setPixelSize(std::max(1, int(std::lround(i.Font.pointSizeF() * 25.4 / 72 * APixelsPerMm))));
      APainter.setFont(f);
      APainter.setPen(i.TextColor);
      APainter.drawText(r, int(i.Alignment) | (i.WordWrap ? Qt::TextWordWrap : 0), i.Text);
      PaintFrame(APainter, i, r, APixelsPerMm);
      break;
    }
    }
  }
  APainter.restore();
}

QImage TExportImage::PageImage(const TPreparedPage &APage) const
{
  const qreal scale = Resolution / 25.4;
  QImage img(std::max(1, int(std::lround(APage.PaperSize.width() * scale))),
             std::max(1, int(std::lround(APage.PaperSize.height() * scale))), QImage::Format_RGB32);
  img.setDotsPerMeterX(int(std::lround(Resolution / 0.0254)));
  img.setDotsPerMeterY(int(std::lround(Resolution / 0.0254)));
  img.fill(Qt::white);
  {
    QPainter p(&img);
    PaintPreparedPage(p, APage, scale);
  }
  if (CropImages) {
    const QRect content = ContentRect(img);
    if (!content.isEmpty())
      img = img.copy(content);
  }
  if (Monochrome)
    img = img.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither);
  return img;
}

QString TExportImage::PageFileName(const QString &AFileName, int APage) const
{
  if (APage == 0)
    return AFileName;
  const QFileInfo fi(AFileName);
  const QString suffix = fi.suffix().isEmpty() ? QString() : u'.' + fi.suffix();
  return fi.dir().filePath(fi.completeBaseName() + u'.' + QString::number(APage + 1) + suffix);
}

void TExportImage::WriteFile(const TPreparedReport &AReport, const QString &AFileName)
{
  for (int p = 0; p < AReport.PageCount(); ++p)
    WriteWholeFile(PageFileName(AFileName, p), Encode(PageImage(AReport.Pages[size_t(p)])));
}

void TExportImage::WriteDevice(const TPreparedReport &AReport, QIODevice &ADevice)
{
  std::vector<QImage> pages;
  int width = 1, height = 0;
  for (const TPreparedPage &page : AReport.Pages) {
    pages.push_back(PageImage(page).convertToFormat(QImage::Format_RGB32));
    width = std::max(width, pages.back().width());
    height += pages.back().height();
  }
  QImage all(width, std::max(1, height), QImage::Format_RGB32);
  all.fill(Qt::white);
  {
    QPainter p(&all);
    int y = 0;
    for (const QImage &img : pages) {
      p.drawImage(0, y, img);
      y += img.height();
    }
  }
  WriteBytes(ADevice, Encode(Monochrome ? all.convertToFormat(QImage::Format_Mono) : all));
}

TExportJPEG::TExportJPEG()
{
  DefaultExt = QStringLiteral(".jpg");
}

TExportPNG::TExportPNG()
{
  DefaultExt = QStringLiteral(".png");
}

QByteArray TExportImage::Encode(const QImage &AImage) const
{
  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::WriteOnly);
  if (!AImage.save(&b, ImageFormat(), ImageQuality()))
    ZEF_RAISE(EReportExportError, QStringLiteral("A(z) %1 kép nem készíthető el.").arg(QString::fromLatin1(ImageFormat())));
  return bytes;
}

} // namespace zef::report
