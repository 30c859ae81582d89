#pragma once

// Picture exports: each page painted onto an image at the chosen resolution, one file
// per page (the first page under FileName, the next ones numbered beside it); to a
// device, the pages one under the other in one image. The pages are painted by the
// engine's page painter, as the preview shows them.

#include "exportfilter.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace zef::report {

class TExportImage : public TExportFilter
{
  ZEF_RTTI_CLASS(TExportImage, TExportFilter)
public:
  int Resolution = 96; // dots per inch
  bool CropImages = false; // cut the white border off
  bool Monochrome = false; // black and white

  // The page as the export writes it.
  QImage PageImage(const TPreparedPage &APage) const;
  // The file a page goes into (0-based page index).
  QString PageFileName(const QString &AFileName, int APage) const;

protected:
  TExportImage() = default;
  void WriteFile(const TPreparedReport &AReport, const QString &AFileName) override;
  void WriteDevice(const TPreparedReport &AReport, QIODevice &ADevice) override;
  // The image file format ("PNG", "JPG") and its quality (-1: the format's default).
  virtual const char *ImageFormat() const = 0;
  virtual int ImageQuality() const { return -1; }
  QByteArray Encode(const QImage &AImage) const;
};

class TExportJPEG : public TExportImage
{
  ZEF_RTTI_CLASS(TExportJPEG, TExportImage)
public:
  TExportJPEG();
  QString Description() const override { return QStringLiteral("JPEG kép"); }
  int JPEGQuality = 20;

protected:
  const char *ImageFormat() const override { return "JPG"; }
  int ImageQuality() const override { return std::clamp(JPEGQuality, 0, 100); }
};

class TExportPNG : public TExportImage
{
  ZEF_RTTI_CLASS(TExportPNG, TExportImage)
public:
  TExportPNG();
  QString Description() const override { return QStringLiteral("PNG kép"); }

protected:
  const char *ImageFormat() const override { return "PNG"; }
};

} // namespace zef::report
