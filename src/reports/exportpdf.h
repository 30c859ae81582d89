#pragma once

// PDF export through the report engine's PDF writer: the document information comes from
// this filter (the report's own where a field is empty), the passwords and permissions
// from its settings.

#include "common/fastreportconfig.h"
#include "exportfilter.h"
#include "reportpdfwriter.h"

namespace zef::report {

class TExportPDF : public TExportFilter
{
  ZEF_RTTI_CLASS(TExportPDF, TExportFilter)
public:
  TExportPDF();
  QString Description() const override { return QStringLiteral("PDF dokumentum"); }

  bool PrintOptimized = false;
  bool Outline = false;
  bool Background = false;
  bool HTMLTags = true;
  int Quality = 95;
  bool Transparency = false;
  bool Compressed = true;
  bool EmbeddedFonts = false;
  QString Title;
  QString Author;
  QString Subject = QStringLiteral(" ");
  QString Keywords;
  QString Creator;
  TPDFProtectionFlags ProtectionFlags = AllPDFProtectionFlags;
  ::zef::AnsiString OwnerPassword; // 8-bit, as the document's security handler takes them
  ::zef::AnsiString UserPassword;
  bool HideToolbar = false;
  bool HideMenubar = false;
  bool HideWindowUI = false;
  bool FitWindow = false;
  bool CenterWindow = false;
  bool PrintScaling = false;
  bool PdfA = false;
  TPDFStandard PDFStandard = TPDFStandard::psNone;
  TPDFVersion PDFVersion = TPDFVersion::pv17;

  // The document information written: the filter's fields over the report's own.
  TPreparedReportInfo DocumentInfo(const TPreparedReportInfo &AReportInfo) const;
  // The engine writer's protection settings made from the passwords and ProtectionFlags.
  TPdfExportOptions PdfOptions() const;

protected:
  void WriteDevice(const TPreparedReport &AReport, QIODevice &ADevice) override;
};

} // namespace zef::report
