/*
 * Translates the filter's settings for TReportPdfWriter and passes the bytes it returns to the
 * device. DocumentInfo merges the document fields and PdfOptions converts passwords and
 * permissions; both build new values and leave the filter and the report's information unchanged.
 * WriteDevice joins the two and reports engine errors as export errors.
 */
#include "exportpdf.h"

#include "zef/common/ansicodepage.h"

namespace zef::report {

ZEF_RTTI_DEFINE_CLASS(TExportPDF, "zef.report.export")
{
  constexpr auto p = ::zef::TMemberVisibility::mvPublished;
  b.Field("PrintOptimized", &Self::PrintOptimized, p);
  b.Field("Outline", &Self::Outline, p);
  b.Field("Background", &Self::Background, p);
  b.Field("HTMLTags", &Self::HTMLTags, p);
  b.Field("Quality", &Self::Quality, p);
  b.Field("Transparency", &Self::Transparency, p);
  b.Field("Compressed", &Self::Compressed, p);
  b.Field("EmbeddedFonts", &Self::EmbeddedFonts, p);
  b.Field("Title", &Self::Title, p);
  b.Field("Author", &Self::Author, p);
  b.Field("Subject", &Self::Subject, p);
  b.Field("Keywords", &Self::Keywords, p);
  b.Field("Creator", &Self::Creator, p);
  b.Field("ProtectionFlags", &Self::ProtectionFlags, p);
  b.Field("OwnerPassword", &Self::OwnerPassword, p);
  b.Field("UserPassword", &Self::UserPassword, p);
  b.Field("HideToolbar", &Self::HideToolbar, p);
  b.Field("HideMenubar", &Self::HideMenubar, p);
  b.Field("HideWindowUI", &Self::HideWindowUI, p);
  b.Field("FitWindow", &Self::FitWindow, p);
  b.Field("CenterWindow", &Self::CenterWindow, p);
  b.Field("PrintScaling", &Self::PrintScaling, p);
  b.Field("PdfA", &Self::PdfA, p);
  b.Field("PDFStandard", &Self::PDFStandard, p);
  b.Field("PDFVersion", &Self::PDFVersion, p);
}

TExportPDF::TExportPDF()
{
  DefaultExt = QStringLiteral(".pdf");
  OverwritePrompt = true;
}

TPreparedReportInfo TExportPDF::DocumentInfo(const TPreparedReportInfo &AReportInfo) const
{
  TPreparedReportInfo info = AReportInfo;
  // The default subject is a single blank: it leaves the report's own in place.
  auto over = [](QString &AField, const QString &AValue) {
    // Blanks count only for the test; the value is taken over untrimmed. With "Sales" in the
    // report, an empty filter field leaves "Sales", while " Q1 " replaces it, blanks included.
    if (!AValue.trimmed().isEmpty())
      AField = AValue;
  };
  over(info.Title, Title);
  over(info.Author, Author);
  over(info.Subject, Subject);
  over(info.Creator, Creator);
  return info;
}

TPdfExportOptions TExportPDF::PdfOptions() const
{
  TPdfExportOptions o;
  // The passwords are kept in the ANSI code page; the writer takes text.
  o.OwnerPassword = ::zef::AnsiToString(OwnerPassword);
  o.UserPassword = ::zef::AnsiToString(UserPassword);
  // These four are set whether the flag is present or not, so the defaults of TPdfExportOptions do
  // not matter for them.
  o.AllowPrint = ProtectionFlags.Contains(TPDFProtectionFlag::ePrint);
  o.AllowModify = ProtectionFlags.Contains(TPDFProtectionFlag::eModify);
  o.AllowCopy = ProtectionFlags.Contains(TPDFProtectionFlag::eCopy);
  o.AllowAnnotate = ProtectionFlags.Contains(TPDFProtectionFlag::eAnnot);
  return o;
}

void TExportPDF::WriteDevice(const TPreparedReport &AReport, QIODevice &ADevice)
{
  try {
    // The whole document is built in memory first, so if the writer fails nothing has reached the
    // device.
    WriteBytes(ADevice, TReportPdfWriter::ToBytes(AReport, DocumentInfo(AReport.Info), PdfOptions()));
  } catch (const EReportError &e) {
    ZEF_RAISE(EReportExportError, e.Message());
  }
}

} // namespace zef::report
