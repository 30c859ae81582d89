/*
 * Builds spreadsheet workbooks from the report layout with libxlsxwriter. WriteXlsxWorkbook makes
 * a layout for the whole report or for one page at a time, adds a sheet for it, and sends each
 * cell through WriteCell, which picks the cell type from the item's value and the number format
 * from its shown text. TWorkbook holds the library's workbook, and the file is complete only after
 * its Close. WriteDeviceThroughFile bridges from a file to the device the exporter was given.
 */
#include "exportxlsx.h"

#include "exportlayout.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <xlsxwriter.h>

#include <cmath>
#include <map>

namespace zef::report {

ZEF_RTTI_DEFINE_CLASS(TExportXLSX, "zef.report.export")
{
  constexpr auto p = ::zef::TMemberVisibility::mvPublished;
  b.Field("SingleSheet", &Self::SingleSheet, p);
  b.Field("ChunkSize", &Self::ChunkSize, p);
  b.Field("Wysiwyg", &Self::Wysiwyg, p);
  b.Field("EmptyLines", &Self::EmptyLines, p);
  b.Field("ExportPageBreaks", &Self::ExportPageBreaks, p);
  b.Field("PictureType", &Self::PictureType, p);
}

namespace {

// Days since 1899-12-30, the spreadsheet's own date numbers.
double SerialDate(const QDateTime &ADateTime)
{
  static const QDate epoch(1899, 12, 30);
  // The day count is the whole part and the time of day the fraction: noon on 1900-01-01 is 2 days
  // plus 43200000 / 86400000, so 2.5.
  return double(epoch.daysTo(ADateTime.date())) + ADateTime.time().msecsSinceStartOfDay() / 86400000.0;
}

// The number picture of a shown number: as many decimals as the text shows, thousands
// grouped when the text groups them.
QByteArray NumberFormatOf(const QString &AShown, bool AFraction)
{
  // The later of the two marks is taken as the decimal separator. "1 234,50" has two digits after
  // it and a space before, giving "#,##0.00". Counting stops at the first character that is not a
  // digit, so text after the number adds no decimals.
  const int comma = std::max(AShown.lastIndexOf(u','), AShown.lastIndexOf(u'.'));
  int decimals = 0;
  if (AFraction && comma >= 0)
    for (int i = comma + 1; i < AShown.size() && AShown[i].isDigit(); ++i)
      ++decimals;
  const bool grouped = AShown.contains(QChar(0x00A0)) || AShown.contains(u' ') || AShown.contains(QChar(0x202F));
  QByteArray f = grouped ? "#,##0" : "0";
  if (decimals > 0)
    f += '.' + QByteArray(decimals, '0');
  return f;
}

// Sole holder of the workbook pointer. Close is the normal end and raises on a write error; the
// destructor closes only a workbook still open, as when an exception leaves the writer early, and
// drops the result because it must not throw.
class TWorkbook
{
public:
  explicit TWorkbook(const QString &AFileName) : FFileName(AFileName)
  {
    const QByteArray path = QFile::encodeName(AFileName);
    FBook = workbook_new(path.constData());
    if (!FBook)
      ZEF_RAISE(EReportExportError, QStringLiteral("A(z) \"%1\" állomány nem hozható létre.").arg(AFileName));
  }
  ~TWorkbook()
  {
    if (FBook)
      workbook_close(FBook);
  }
  void Close()
  {
    const lxw_error err = workbook_close(FBook);
    // Cleared before the error check: workbook_close frees the workbook even when it fails, so the
    // destructor must not close it again after the raise.
    FBook = nullptr;
    if (err != LXW_NO_ERROR)
      ZEF_RAISE(EReportExportError, QStringLiteral("A(z) \"%1\" állomány nem írható: %2")
                                        .arg(FFileName, QString::fromUtf8(lxw_strerror(err))));
  }
  lxw_worksheet *AddSheet(const QString &AName)
  {
    const QByteArray n = AName.toUtf8();
    return workbook_add_worksheet(FBook, n.constData());
  }
  // Keeps one format object per number format string, so thousands of cells with two decimals
  // share one. The workbook owns the formats, and the pointers are valid only until it is closed.
  lxw_format *Format(const QByteArray &ANumFormat)
  {
    auto it = FFormats.find(ANumFormat);
    if (it != FFormats.end())
      return it->second;
    lxw_format *f = workbook_add_format(FBook);
    format_set_num_format(f, ANumFormat.constData());
    FFormats.emplace(ANumFormat, f);
    return f;
  }

private:
  QString FFileName;
  lxw_workbook *FBook = nullptr;
  std::map<QByteArray, lxw_format *> FFormats;
};

void WriteCell(TWorkbook &ABook, lxw_worksheet *ASheet, lxw_row_t ARow, lxw_col_t ACol, const TExportLayoutCell &ACell,
               bool AAsText)
{
  const QVariant &v = ACell.Item->Value;
  // Typed cells store the raw value, and the shown text only shapes the number format; with
  // AAsText every cell takes the Text branch.
  switch (AAsText ? TCellValueKind::Text : CellValueKind(v)) {
  case TCellValueKind::Integer:
    // With false no decimals are counted, whatever separator the shown text holds.
    worksheet_write_number(ASheet, ARow, ACol, v.toDouble(), ABook.Format(NumberFormatOf(ACell.Text, false)));
    return;
  case TCellValueKind::Number:
    worksheet_write_number(ASheet, ARow, ACol, v.toDouble(), ABook.Format(NumberFormatOf(ACell.Text, true)));
    return;
  case TCellValueKind::Date:
    worksheet_write_number(ASheet, ARow, ACol, SerialDate(v.toDate().startOfDay()), ABook.Format("yyyy.mm.dd."));
    return;
  case TCellValueKind::DateTime:
    worksheet_write_number(ASheet, ARow, ACol, SerialDate(v.toDateTime()), ABook.Format("yyyy.mm.dd. hh:mm:ss"));
    return;
  case TCellValueKind::Boolean:
    worksheet_write_boolean(ASheet, ARow, ACol, v.toBool(), nullptr);
    return;
  case TCellValueKind::Text:
    // An empty text leaves the cell unwritten.
    if (!ACell.Text.isEmpty()) {
      const QByteArray t = ACell.Text.toUtf8();
      worksheet_write_string(ASheet, ARow, ACol, t.constData(), nullptr);
    }
  }
}

} // namespace

void WriteXlsxWorkbook(const TPreparedReport &AReport, const TXlsxWriteOptions &AOptions, const QString &AFileName)
{
  TWorkbook book(AFileName);
  // A report without pages still gets one sheet.
  const int sheets = AOptions.SingleSheet ? 1 : std::max(1, AReport.PageCount());
  for (int s = 0; s < sheets; ++s) {
    TExportLayout::TOptions lo;
    lo.SkipPageHeadersFooters = AOptions.SkipPageHeadersFooters;
    // -1 lays out all pages together; otherwise s is the page index from 0, while the sheet name
    // counts from 1.
    lo.Page = AOptions.SingleSheet ? -1 : s;
    const TExportLayout layout = TExportLayout::Build(AReport, lo);
    lxw_worksheet *ws = book.AddSheet(AOptions.SingleSheet ? QStringLiteral("Lap1") : QStringLiteral("Oldal %1").arg(s + 1));
    // A width of 38 mm becomes 20 characters; below 3.8 mm the minimum of 2 applies.
    for (int c = 0; c < layout.ColumnCount(); ++c)
      // A column of the default font is about 1.9 mm per character.
      worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::max(2.0, layout.ColumnWidth(c) / 1.9), nullptr);
    if (!AOptions.GridLines)
      worksheet_gridlines(ws, LXW_HIDE_ALL_GRIDLINES);
    std::vector<lxw_row_t> breaks;
    int lastPage = -1;
    lxw_row_t row = 0;
    for (const TExportLayoutRow &r : layout.Rows) {
      // The break is the zero-based index of the new page's first row: pages of 3 and 2 rows give
      // a break at 3. It can't be 0, which would end the list early, because lastPage is set only
      // after a row was seen.
      if (lastPage >= 0 && r.Page != lastPage && AOptions.PageBreaks)
        breaks.push_back(row);
      lastPage = r.Page;
      for (const TExportLayoutCell &cell : r.Cells)
        WriteCell(book, ws, row, lxw_col_t(cell.Column), cell, AOptions.AsText);
      ++row;
    }
    if (!breaks.empty()) {
      breaks.push_back(0); // the list ends with a zero
      worksheet_set_h_pagebreaks(ws, breaks.data());
    }
  }
  // Closed here and not left to the destructor, so that a failed write reaches the caller.
  book.Close();
}

void WriteDeviceThroughFile(QIODevice &ADevice, const QString &ASuffix,
                            const std::function<void(const QString &AFileName)> &AWrite)
{
  QTemporaryDir dir;
  if (!dir.isValid())
    ZEF_RAISE(EReportExportError, QStringLiteral("Az ideiglenes mappa nem hozható létre."));
  const QString file = dir.filePath(QStringLiteral("export") + ASuffix);
  // AWrite must have finished and closed the file when it returns, since it is copied next. The
  // folder and the file vanish with dir, also when either step throws.
  AWrite(file);
  CopyFileToDevice(file, ADevice);
}

TExportXLSX::TExportXLSX()
{
  DefaultExt = QStringLiteral(".xlsx");
  DataOnly = true;
}

void TExportXLSX::WriteDevice(const TPreparedReport &AReport, QIODevice &ADevice)
{
  WriteDeviceThroughFile(ADevice, DefaultExt, [&](const QString &AFile) {
    WriteXlsxWorkbook(AReport, {DataOnly, SingleSheet, ExportPageBreaks}, AFile);
  });
}

} // namespace zef::report
