#include "exportpdf.h"

#include "exportimage.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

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

namespace {

void PaintPdf(const TExportPDF &AFilter, const TPreparedReport &AReport, QIODevice &ADevice)
{
  if (!AFilter.OwnerPassword.isEmpty() || !AFilter.UserPassword.isEmpty())
    ZEF_RAISE(EReportExportError,
              QStringLiteral("A PDF dokumentum jelszavas védelme ezzel a PDF-íróval nem készíthető el.\r\n"
                             "Törölje a jelszavakat a PDF exportálás beállításaiban, vagy válasszon más formátumot."));
  QPdfWriter pdf(&ADevice);
  pdf.setTitle(AFilter.Title);
  pdf.setCreator(AFilter.Creator);
  pdf.setResolution(300);
  pdf.setPdfVersion(AFilter.PdfA || AFilter.PDFStandard != TPDFStandard::psNone ? QPagedPaintDevice::PdfVersion_A1b
                                                                                 : QPagedPaintDevice::PdfVersion_1_6);
  auto layoutOf = [](const TPreparedPage &APage) {
    return QPageLayout(QPageSize(APage.PaperSize, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
  };
  if (!AReport.IsEmpty())
    pdf.setPageLayout(layoutOf(AReport.Pages.front()));
  QPainter painter;
  if (!painter.begin(&pdf))
    ZEF_RAISE(EReportExportError, QStringLiteral("A PDF dokumentum nem hozható létre."));
  for (int p = 0; p < AReport.PageCount(); ++p) {
    const TPreparedPage &page = AReport.Pages[size_t(p)];
    if (p > 0) {
      pdf.setPageLayout(layoutOf(page));
      pdf.newPage();
    }
    PaintPreparedPage(painter, page, pdf.resolution() / 25.4);
  }
  painter.end();
}

} // namespace

TExportPDF::TExportPDF()
{
  DefaultExt = QStringLiteral(".pdf");
  OverwritePrompt = true;
}

TExportPDF::TWriter &TExportPDF::Writer()
{
  static TWriter w;
  return w;
}

void TExportPDF::WriteDevice(const TPreparedReport &AReport, QIODevice &ADevice)
{
  if (Writer())
    Writer()(*this, AReport, ADevice);
  else
    PaintPdf(*this, AReport, ADevice);
}

} // namespace zef::report
