#pragma once

#include "zefgrid.h"

namespace zef {

ZEF_DECLARE_EXCEPTION(EzefGridExportException, Exception)

// Writes what a grid shows (visible columns in view order, every row, groups expanded)
// to a file: spreadsheet (xlsx through libxlsxwriter: numbers, money and dates as typed
// cells), CSV (the list separator, quoted where needed, UTF-8), aligned text, XML and HTML.
class TzefGridExporter
{
public:
  static void Export(const TzefGrid &grid, TzefExportType type, const QString &fileName);
  static void ToXlsx(const TzefGrid &grid, const QString &fileName);
  // separator: null gives the list separator (KGridListSeparator).
  static QString ToCsv(const TzefGrid &grid, QChar separator = QChar());
  static void ToCsvFile(const TzefGrid &grid, const QString &fileName, QChar separator = QChar());
  // The format a file name asks for by its extension (xlsx, xls, csv, txt, xml, html,
  // htm); otherwise AFallback.
  static TzefExportType TypeOfFileName(const QString &fileName, TzefExportType AFallback);
  static QString ToText(const TzefGrid &grid);
  static QString ToXml(const TzefGrid &grid);
  static QString ToHtml(const TzefGrid &grid);
};

} // namespace zef
