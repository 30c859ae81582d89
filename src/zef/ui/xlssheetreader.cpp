/*
 * Loads the first worksheet of a binary workbook into a full rows by columns grid through
 * libfreexl. FirstSheet opens the file, selects sheet 0, asks for its dimensions and then copies
 * cell by cell, with dayNumber turning date texts into day counts. A failure before the cell loop
 * raises the open error with the library's code.
 */
#include "xlssheetreader.h"

#include <QDate>
#include <QDateTime>
#include <QFile>

#include <freexl.h>

namespace {

// Closes the workbook on every way out, including the raises in the middle of FirstSheet.
struct Handle
{
  const void *H = nullptr;
  ~Handle()
  {
    if (H)
      freexl_close(H);
  }
};

// freexl gives dates as "YYYY-MM-DD", date-times as "YYYY-MM-DD HH:MM:SS".
double dayNumber(const char *AText)
{
  const QString t = QString::fromUtf8(AText);
  QDateTime dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  // A plain date does not match the longer format, so its first ten characters are read as a date
  // at midnight.
  if (!dt.isValid())
    dt = QDateTime(QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
  if (!dt.isValid())
    return 0;
  // Example: "1900-01-01 12:00:00" is 2 days after the base date plus 43200000 / 86400000, giving
  // 2.5.
  const double days = double(QDate(1899, 12, 30).daysTo(dt.date()));
  return days + double(dt.time().msecsSinceStartOfDay()) / 86400000.0;
}

} // namespace

TSheetRows TXlsSheetReader::FirstSheet()
{
  Handle h;
  const QByteArray path = QFile::encodeName(FFileName);
  int rc = freexl_open(path.constData(), &h.H);
  // Some damaged files come back as success without a workbook.
  if (rc == FREEXL_OK && !h.H)
    rc = FREEXL_CRAFTED_FILE;
  if (rc != FREEXL_OK)
    RaiseOpenError(FFileName, rc);
  rc = freexl_select_active_worksheet(h.H, 0);
  unsigned int rows = 0;
  unsigned short columns = 0;
  if (rc == FREEXL_OK)
    rc = freexl_worksheet_dimensions(h.H, &rows, &columns);
  if (rc != FREEXL_OK)
    RaiseOpenError(FFileName, rc);
  TSheetRows result(rows);
  for (unsigned int r = 0; r < rows; ++r) {
    result[r].resize(columns);
    for (unsigned short c = 0; c < columns; ++c) {
      FreeXL_CellValue v;
      // A cell that cannot be read does not fail the import; it stays Empty, as do the cell types
      // not handled in the switch.
      if (freexl_get_cell_value(h.H, r, c, &v) != FREEXL_OK)
        continue;
      TSheetCell &cell = result[r][c];
      switch (v.type) {
      case FREEXL_CELL_INT:
        cell.Type = TSheetCell::Kind::Number;
        cell.Number = v.value.int_value;
        break;
      case FREEXL_CELL_DOUBLE:
        cell.Type = TSheetCell::Kind::Number;
        cell.Number = v.value.double_value;
        break;
      case FREEXL_CELL_TEXT:
      case FREEXL_CELL_SST_TEXT:
        cell.Type = TSheetCell::Kind::Text;
        cell.Text = QString::fromUtf8(v.value.text_value);
        break;
      case FREEXL_CELL_DATE:
      case FREEXL_CELL_DATETIME:
        cell.Type = TSheetCell::Kind::Date;
        cell.Number = dayNumber(v.value.text_value);
        break;
      default:
        break;
      }
    }
  }
  return result;
}
