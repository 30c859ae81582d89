#pragma once

// Turns the pages of a report that are designed for spreadsheet export (a page named
// "Excel…" holding one master data band) into a flat table: a title band with a header
// memo per data memo, carrying the data memo's hint as its caption.

namespace zef::report {

class TzefReport;

// The template's measures are millimetres; the fixed widths of this reshaping were set in
// 96-dpi screen pixels, so they are converted (one pixel is 25.4 / 96 mm).
constexpr double ExcelPixelMm = 25.4 / 96.0;

void ReshapeExcelPages(TzefReport &AReport);

}  // namespace zef::report
