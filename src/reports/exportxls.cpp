/*
 * Writes the report as a single-sheet workbook through the same writer as the XLSX export.
 * WriteFile first settles the file name, tells the user if it had to change, and then hands the
 * final name to the base class. WriteDevice has the workbook built in a temporary file and copied
 * to the device.
 */
#include "exportxls.h"

#include "exportxlsx.h"

#include "zef/common/dialogs.h"

#include <QFileInfo>

namespace zef::report {

ZEF_RTTI_DEFINE_CLASS(TExportXLS, "zef.report.export")
{
  constexpr auto p = ::zef::TMemberVisibility::mvPublished;
  b.Field("ExportEMF", &Self::ExportEMF, p);
  b.Field("AsText", &Self::AsText, p);
  b.Field("Background", &Self::Background, p);
  b.Field("FastExport", &Self::FastExport, p);
  b.Field("PageBreaks", &Self::PageBreaks, p);
  b.Field("EmptyLines", &Self::EmptyLines, p);
  b.Field("SuppressPageHeadersFooters", &Self::SuppressPageHeadersFooters, p);
  b.Field("MergeCells", &Self::MergeCells, p);
  b.Field("ExportPictures", &Self::ExportPictures, p);
  b.Field("Wysiwyg", &Self::Wysiwyg, p);
  b.Field("GridLines", &Self::GridLines, p);
}

TExportXLS::TExportXLS()
{
  DefaultExt = QStringLiteral(".xlsx");
  OverwritePrompt = true;
  DataOnly = true;
}

QString TExportXLS::XlsxFileName(const QString &AFileName)
{
  // Appends a letter instead of replacing the suffix: "list.xls" gives "list.xlsx" and "LIST.XLS"
  // gives "LIST.XLSx"; other names pass unchanged.
  if (QFileInfo(AFileName).suffix().compare(QStringLiteral("xls"), Qt::CaseInsensitive) == 0)
    return AFileName + u'x';
  return AFileName;
}

// The reference leads to one function static, so assigning to it replaces the message for the
// whole process, not for one exporter.
std::function<void(const QString &)> &TExportXLS::Notify()
{
  static std::function<void(const QString &)> f = [](const QString &AText) {
    ::zef::ShowMessageOK(AText, ::zef::TzefDialogKind::dkInformation);
  };
  return f;
}

void TExportXLS::WriteFile(const TPreparedReport &AReport, const QString &AFileName)
{
  const QString target = XlsxFileName(AFileName);
  if (target != AFileName) {
    Notify()(QStringLiteral("Az Excel 97-2003 (.xls) formátum helyett Excel munkafüzet (.xlsx) készül:\r\n%1")
                 .arg(target));
    if (FileName == AFileName)
      FileName = target; // so that the file opened afterwards is the one written
  }
  TExportFilter::WriteFile(AReport, target);
}

void TExportXLS::WriteDevice(const TPreparedReport &AReport, QIODevice &ADevice)
{
  // A continuous sheet leaves the page headers and footers out, as data-only does.
  WriteDeviceThroughFile(ADevice, DefaultExt, [&](const QString &AFile) {
    WriteXlsxWorkbook(AReport, {DataOnly || SuppressPageHeadersFooters, true, PageBreaks, AsText, GridLines}, AFile);
  });
}

} // namespace zef::report
