#pragma once

// Rich text export: every text item as a frame at its place on the page, in reading
// order, a page break between report pages. Pictures, lines and boxes are not written.

#include "common/fastreportconfig.h"
#include "exportfilter.h"

namespace zef::report {

class TExportRTF : public TExportFilter
{
  ZEF_RTTI_CLASS(TExportRTF, TExportFilter)
public:
  TExportRTF();
  QString Description() const override { return QStringLiteral("RTF dokumentum"); }

  TExportPictureType PictureType = TExportPictureType::gpPNG;
  bool Wysiwyg = true;
  THeaderFooterMode HeaderFooterMode = THeaderFooterMode::hfText;
  bool AutoSize = false;
  bool ExportPageBreaks = true;
  bool ExportPictures = true;
  bool SuppressPageHeadersFooters = false;

  QByteArray ToRtf(const TPreparedReport &AReport) const;

protected:
  void WriteDevice(const TPreparedReport &AReport, QIODevice &ADevice) override;
};

} // namespace zef::report
