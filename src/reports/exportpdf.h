#pragma once

// PDF export. The pages are written by the report engine's PDF writer, reached through
// Writer(); until that is wired in, the pages are painted through QPdfWriter here. A
// writer that cannot protect the document refuses passwords rather than writing an
// unprotected file the user believes protected.

#include "common/fastreportconfig.h"
#include "exportfilter.h"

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

  using TWriter = std::function<void(const TExportPDF &AFilter, const TPreparedReport &AReport, QIODevice &ADevice)>;
  // The engine's writer; empty: the painting writer of this unit.
  static TWriter &Writer();

protected:
  void WriteDevice(const TPreparedReport &AReport, QIODevice &ADevice) override;
};

} // namespace zef::report
