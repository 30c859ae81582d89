#pragma once

// The table the data exports (spreadsheets, CSV, text, flowing documents) read from the
// prepared pages: the text items of one band instance (sharing BandTop) make a row, and
// the distinct left edges of the items make the columns.

#include "preparedreport.h"

#include <functional>
#include <vector>

namespace zef::report {

struct TExportLayoutCell
{
  int Column = 0;
  const TPreparedItem *Item = nullptr; // the first item of the cell
  QString Text;                        // the texts of every item that fell into the cell
  std::vector<const TPreparedItem *> Items; // those items, in reading order
};

struct TExportLayoutRow
{
  int Page = 0;  // index of the page the row came from
  qreal Top = 0; // BandTop on its page (mm)
  std::vector<TExportLayoutCell> Cells; // by column
};

class TExportLayout
{
public:
  struct TOptions
  {
    // Page headers and footers are left out (data-only exports, continuous sheets).
    bool SkipPageHeadersFooters = false;
    // Only this page; -1 for every page.
    int Page = -1;
  };

  static TExportLayout Build(const TPreparedReport &AReport, const TOptions &AOptions);

  std::vector<qreal> ColumnLefts; // mm, ascending
  std::vector<TExportLayoutRow> Rows; // pages in order, rows by BandTop

  int ColumnCount() const { return int(ColumnLefts.size()); }
  // Width of a column up to the next column's left edge (the last one: its widest item).
  qreal ColumnWidth(int AColumn) const { return FColumnWidths[size_t(AColumn)]; }
  // The row's texts by column, empty where no item stands.
  QStringList RowTexts(const TExportLayoutRow &ARow) const;
  // The row's cell texts in reading order, separated by tabs (flowing documents).
  static QString RowLine(const TExportLayoutRow &ARow);

private:
  std::vector<qreal> FColumnWidths;
};

// Writes a text as runs of plain characters and, between them, its tabs and line breaks
// (carriage returns dropped): the flowing documents give each its own element.
void WriteTextRuns(const QString &AText, const std::function<void(const QString &ARun)> &AOnRun,
                   const std::function<void(QChar AControl)> &AOnControl);

// How a cell's value is written where the format has typed cells.
enum class TCellValueKind { Text, Integer, Number, Date, DateTime, Boolean };
TCellValueKind CellValueKind(const QVariant &AValue);

// True for the bands a data-only export leaves out.
bool IsPageHeaderOrFooter(TPreparedBandKind AKind);

} // namespace zef::report
