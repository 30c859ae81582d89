#pragma once

// Word document export as the smallest valid package: the rebuilt rows as paragraphs in
// reading order, cells separated by tabs, a page break where a report page began, and
// the first page's paper size.

#include "common/fastreportconfig.h"
#include "exportfilter.h"

namespace zef::report {

class TExportDOCX : public TExportFilter
{
  ZEF_RTTI_CLASS(TExportDOCX, TExportFilter)
public:
  TExportDOCX();
  QString Description() const override { return QStringLiteral("Word dokumentum (DOCX)"); }

  TExportPictureType PictureType = TExportPictureType::gpPNG;

protected:
  void WriteDevice(const TPreparedReport &AReport, QIODevice &ADevice) override;
};

} // namespace zef::report
