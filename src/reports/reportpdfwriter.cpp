#include "reportpdfwriter.h"

#include "reportpainter.h"
#include "reporttemplate.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>

// qpdf 11: no PointerHolder in this code.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

namespace zef::report {

namespace {

QPageLayout LayoutOf(const TPreparedPage &APage)
{
  // The paper size is stored as printed; the page size is given upright with the orientation.
  const QSizeF upright = APage.Landscape ? APage.PaperSize.transposed() : APage.PaperSize;
  return QPageLayout(QPageSize(upright, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                     APage.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                     QPageLayout::Millimeter);
}

QByteArray Paint(const TPreparedReport &AReport, const TPreparedReportInfo &AInfo)
{
  QByteArray raw;
  QBuffer buffer(&raw);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter pdf(&buffer);
  pdf.setResolution(TReportPainter::ReferenceDpi);
  pdf.setTitle(AInfo.Title);
  pdf.setCreator(AInfo.Creator);
  if (!AReport.Pages.empty())
    pdf.setPageLayout(LayoutOf(AReport.Pages.front()));
  QPainter painter;
  if (!painter.begin(&pdf))
    ZEF_RAISE(EReportError, QStringLiteral("A PDF nem készíthető el"));
  for (size_t i = 0; i < AReport.Pages.size(); ++i) {
    const TPreparedPage &page = AReport.Pages[i];
    if (i > 0) {
      pdf.setPageLayout(LayoutOf(page));
      pdf.newPage();
    }
    const QRectF paper(0, 0, page.PaperSize.width() * TReportPainter::ReferencePixelsPerMm,
                       page.PaperSize.height() * TReportPainter::ReferencePixelsPerMm);
    TReportPainter::PaintPage(painter, page, paper);
  }
  painter.end();
  return raw;
}

QByteArray Finish(const QByteArray &ARaw, const TPreparedReportInfo &AInfo, const TPdfExportOptions &AOptions)
{
  try {
    QPDF pdf;
    pdf.processMemoryFile("report", ARaw.constData(), size_t(ARaw.size()));
    QPDFObjectHandle trailer = pdf.getTrailer();
    QPDFObjectHandle info = trailer.getKey("/Info");
    if (!info.isDictionary()) {
      info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
      trailer.replaceKey("/Info", info);
    }
    auto set = [&](const char *AKey, const QString &AValue) {
      if (!AValue.isEmpty())
        info.replaceKey(AKey, QPDFObjectHandle::newUnicodeString(AValue.toStdString()));
    };
    set("/Title", AInfo.Title);
    set("/Author", AInfo.Author);
    set("/Subject", AInfo.Subject);
    set("/Creator", AInfo.Creator);
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    if (!AOptions.OwnerPassword.isEmpty() || !AOptions.UserPassword.isEmpty()) {
      const std::string user = AOptions.UserPassword.toStdString();
      const std::string owner = AOptions.OwnerPassword.toStdString();
      writer.setR6EncryptionParameters(user.c_str(), owner.c_str(), true, AOptions.AllowCopy, AOptions.AllowModify,
                                       AOptions.AllowAnnotate, AOptions.AllowAnnotate, AOptions.AllowModify,
                                       AOptions.AllowPrint ? qpdf_r3p_full : qpdf_r3p_none, true);
    }
    writer.write();
    const std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char *>(out->getBuffer()), qsizetype(out->getSize()));
  } catch (const std::exception &e) {
    ZEF_RAISE(EReportError, QStringLiteral("A PDF nem készíthető el: %1").arg(QString::fromLocal8Bit(e.what())));
  }
}

}  // namespace

QByteArray TReportPdfWriter::ToBytes(const TPreparedReport &AReport, const TPdfExportOptions &AOptions)
{
  return ToBytes(AReport, AReport.Info, AOptions);
}

QByteArray TReportPdfWriter::ToBytes(const TPreparedReport &AReport, const TPreparedReportInfo &AInfo,
                                     const TPdfExportOptions &AOptions)
{
  return Finish(Paint(AReport, AInfo), AInfo, AOptions);
}

void TReportPdfWriter::Write(const TPreparedReport &AReport, const TPdfExportOptions &AOptions, QIODevice &ADevice)
{
  const QByteArray bytes = ToBytes(AReport, AOptions);
  if (ADevice.write(bytes) != bytes.size())
    ZEF_RAISE(EReportError, QStringLiteral("A PDF nem írható: %1").arg(ADevice.errorString()));
}

void TReportPdfWriter::Write(const TPreparedReport &AReport, const TPdfExportOptions &AOptions, const QString &AFileName)
{
  const QByteArray bytes = ToBytes(AReport, AOptions);
  // Written whole or not at all: a failed export leaves no half file behind.
  QSaveFile file(AFileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    ZEF_RAISE(EReportError, QStringLiteral("A PDF nem írható: %1 (%2)").arg(AFileName, file.errorString()));
}

}  // namespace zef::report
