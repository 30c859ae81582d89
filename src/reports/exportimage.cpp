/*
 * Renders prepared pages to pixel images and encodes them as JPEG or PNG. PageImage does the
 * painting, cropping and black-and-white reduction for both routes: WriteFile encodes its results
 * one by one into separately named files, while WriteDevice stacks them on one canvas and encodes
 * that. Encode asks the concrete class for the format name and quality.
 */
#include "exportimage.h"

#include "reportpainter.h"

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

// The part of the image that is not white paper.
QRect ContentRect(const QImage &AImage)
{
  // The bounds start inverted, so the first non-white pixel sets all four, and right stays -1 on a
  // blank page. Pixels are read as QRgb, so the image must have a 32-bit format.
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

QImage TExportImage::PageImage(const TPreparedPage &APage) const
{
  const qreal scale = Resolution / 25.4;
  // 210 mm at 96 dpi is 210 * 96 / 25.4 = 793.7, so 794 pixels. A side never drops below one
  // pixel, as an image of zero size is null and cannot be painted.
  QImage img(std::max(1, int(std::lround(APage.PaperSize.width() * scale))),
             std::max(1, int(std::lround(APage.PaperSize.height() * scale))), QImage::Format_RGB32);
  img.setDotsPerMeterX(int(std::lround(Resolution / 0.0254)));
  img.setDotsPerMeterY(int(std::lround(Resolution / 0.0254)));
  img.fill(Qt::white);
  {
    // The inner block ends the painter before the image is copied or converted below.
    QPainter p(&img);
    TReportPainter::PaintPage(p, APage, QRectF(0, 0, APage.PaperSize.width() * scale, APage.PaperSize.height() * scale));
  }
  if (CropImages) {
    const QRect content = ContentRect(img);
    if (!content.isEmpty())
      img = img.copy(content);
  }
  // Has to come after cropping, because ContentRect cannot read one-bit pixels.
  if (Monochrome)
    img = img.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither);
  return img;
}

QString TExportImage::PageFileName(const QString &AFileName, int APage) const
{
  if (APage == 0)
    return AFileName;
  // For "out.png" page index 1 goes to "out.2.png" and index 2 to "out.3.png"; "a.b.png" gives
  // "a.b.2.png", since only the last suffix is split off.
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
  // With these starting values a report without pages still yields a white image of 1 x 1 pixel.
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
  // WriteFile encodes a page before writing it, so when a page fails here the earlier ones are
  // already on disk.
  if (!AImage.save(&b, ImageFormat(), ImageQuality()))
    ZEF_RAISE(EReportExportError, QStringLiteral("A(z) %1 kép nem készíthető el.").arg(QString::fromLatin1(ImageFormat())));
  return bytes;
}

} // namespace zef::report
