#pragma once

// Spreadsheet export through libxlsxwriter: rows rebuilt from the items of one band
// instance, columns from the items' left edges; numbers and dates become typed cells
// where the item carries its value.

#include "common/fastreportconfig.h"
#include "exportfilter.h"

namespace zef::report {

struct TXlsxWriteOptions
{
  bool SkipPageHeadersFooters = false;
  bool SingleSheet = true; // false: one sheet per page
  bool PageBreaks = true;  // a page break where a page of the report began
  bool AsText = false;     // every cell as its shown text
  bool GridLines = true;   // off: no grid on screen or paper
};

// Writes the workbook into the file (libxlsxwriter writes files only).
void WriteXlsxWorkbook(const TPreparedReport &AReport, const TXlsxWriteOptions &AOptions, const QString &AFileName);

class TExportXLSX : public TExportFilter
{
  ZEF_RTTI_CLASS(TExportXLSX, TExportFilter)
public:
  TExportXLSX();
  QString Description() const override { return QStringLiteral("Excel munkafüzet (XLSX)"); }

  bool SingleSheet = true;
  int ChunkSize = 0;
  bool Wysiwyg = true;
  bool EmptyLines = false;
  bool ExportPageBreaks = true;
  TExportPictureType PictureType = TExportPictureType::gpPNG;

protected:
  void WriteDevice(const TPreparedReport &AReport, QIODevice &ADevice) override;
};

// Through a temporary file, for the writers that can only write files.
void WriteDeviceThroughFile(QIODevice &ADevice, const QString &ASuffix,
                            const std::function<void(const QString &AFileName)> &AWrite);

} // namespace zef::report
