#pragma once

// The "Excel 97-2003" export. The binary .xls format has no well-kept writer here, so
// the workbook is written as .xlsx (which every current spreadsheet program opens), and
// the user is told so when a .xls name was asked for.

#include "exportfilter.h"

namespace zef::report {

class TExportXLS : public TExportFilter
{
  ZEF_RTTI_CLASS(TExportXLS, TExportFilter)
public:
  TExportXLS();
  QString Description() const override { return QStringLiteral("Excel munkafüzet"); }

  bool ExportEMF = true;
  bool AsText = false;
  bool Background = true;
  bool FastExport = false;
  bool PageBreaks = true;
  bool EmptyLines = true;
  bool SuppressPageHeadersFooters = false;
  bool MergeCells = true;
  bool ExportPictures = true;
  bool Wysiwyg = true;
  bool GridLines = true;

  // The file a name asks for: ".xls" becomes ".xlsx".
  static QString XlsxFileName(const QString &AFileName);
  // Tells the user a .xls name was written as .xlsx; tests put their own in.
  static std::function<void(const QString &AText)> &Notify();

protected:
  void WriteFile(const TPreparedReport &AReport, const QString &AFileName) override;
  void WriteDevice(const TPreparedReport &AReport, QIODevice &ADevice) override;
};

} // namespace zef::report
