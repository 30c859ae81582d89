#pragma once

#include "zefgrid.h"

namespace zef {

ZEF_DECLARE_EXCEPTION(EzefGridExportException, Exception)

// Writes what a grid shows (visible columns in view order, every row, groups expanded)
// to a file: spreadsheet (xlsx through libxlsxwriter: numbers, money and dates as typed
// cells), CSV (comma, quoted where needed, UTF-8), aligned text, XML and HTML.
class TzefGridExporter
{
public:
  static void Export(const TzefGrid &grid, TzefExportType type, const QString &fileName);
  static void ToXlsx(const TzefGrid &grid, const QString &fileName);
  static QString ToCsv(const TzefGrid &grid, QChar separator = u',');
  static QString ToText(const TzefGrid &grid);
  static QString ToXml(const TzefGrid &grid);
  static QString ToHtml(const TzefGrid &grid);
};

} // namespace zef
