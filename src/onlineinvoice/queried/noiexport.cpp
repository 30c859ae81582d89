/*
 * Writes invoices into .xlsx workbooks through libxlsxwriter, in one of four layouts chosen by
 * ExportKind. Execute opens a TExportBook, adds sheets to it and gives each sheet to a
 * TExportWriter, which writes typed cells and reports their text widths back to the book. The
 * order matters: rows first, then AutoFit for the sheet, then Close, which saves the file, and
 * after that the name joins FWrittenFiles. Rows are counted from 0 with the titles in row 0, while
 * columns are counted from 1 and shifted down by one as a cell is written.
 */
#include "noiexport.h"

#include "zef/common/zefexception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <map>
#include <tuple>

#include <xlsxwriter.h>

namespace {

// BGR colour values of the program: $00DEF1EB and $00BCE4D8.
constexpr uint32_t kExportFillFirst = 0xEBF1DE;
constexpr uint32_t kExportFillSecond = 0xD8E4BC;
const QString kExportHeaderSheet = QStringLiteral("Számlák");

// The look of a cell as a plain value. Callers fill it by position, so the order of the fields is
// part of its use.
struct TExportCellStyle
{
  bool Bold = false;
  QString NumFormat;
  uint32_t Fill = 0; // 0: none
  bool Right = false;
  // Holds every field: one left out would let two different styles share a single cached format.
  auto Key() const { return std::make_tuple(Bold, NumFormat, Fill, Right); }
};

// One workbook with its formats made once per style, and the widest text of each column
// for the closing fit.
class TExportBook
{
public:
  explicit TExportBook(const QString &AFileName) : FFileName(AFileName)
  {
    FBook = workbook_new(QFile::encodeName(AFileName).constData());
    if (!FBook)
      ZEF_RAISE(zef::EInOutError, QStringLiteral("A(z) \"%1\" fájl nem hozható létre!").arg(AFileName));
  }
  ~TExportBook()
  {
    // Still set when Close was not reached, as after an exception while the rows are written. The
    // result is dropped here because a destructor must not throw.
    if (FBook)
      workbook_close(FBook);
  }
  TExportBook(const TExportBook &) = delete;
  TExportBook &operator=(const TExportBook &) = delete;

  lxw_worksheet *AddSheet(const QString &AName)
  {
    lxw_worksheet *sheet = workbook_add_worksheet(FBook, AName.toUtf8().constData());
    if (!sheet)
      ZEF_RAISE(zef::EInOutError, QStringLiteral("A(z) \"%1\" munkalap nem hozható létre!").arg(AName));
    FSheets.push_back(sheet);
    return sheet;
  }

  lxw_format *Format(const TExportCellStyle &AStyle)
  {
    // A style with nothing set needs no format: libxlsxwriter takes a null format as the default
    // cell look, and Blank uses the null to skip the cell.
    if (!AStyle.Bold && AStyle.NumFormat.isEmpty() && !AStyle.Fill && !AStyle.Right)
      return nullptr;
    // A format is looked up by its style first, so thousands of cells in one style share one
    // format object of the workbook.
    auto it = FFormats.find(AStyle.Key());
    if (it != FFormats.end())
      return it->second;
    lxw_format *f = workbook_add_format(FBook);
    if (AStyle.Bold)
      format_set_bold(f);
    if (!AStyle.NumFormat.isEmpty())
      format_set_num_format(f, AStyle.NumFormat.toUtf8().constData());
    if (AStyle.Fill) {
      format_set_pattern(f, LXW_PATTERN_SOLID);
      format_set_bg_color(f, AStyle.Fill);
    }
    if (AStyle.Right)
      format_set_align(f, LXW_ALIGN_RIGHT);
    FFormats.emplace(AStyle.Key(), f);
    return f;
  }

  // ACol counts from 0 here, unlike in the writer. A column starts at 0 and can only grow.
  void Measure(lxw_worksheet *ASheet, int ACol, int AChars)
  {
    int &w = FWidths[ASheet][ACol];
    w = std::max(w, AChars);
  }

  // Column widths by their widest text (the library has no fit of its own).
  void AutoFit(lxw_worksheet *ASheet)
  {
    // Two characters of padding, then a limit of 4 to 80: a widest text of 10 gives 12, of 1 gives
    // 4 and of 200 gives 80. A column that was never measured keeps its default width.
    for (const auto &[col, chars] : FWidths[ASheet])
      worksheet_set_column(ASheet, lxw_col_t(col), lxw_col_t(col), std::clamp(chars + 2, 4, 80), nullptr);
  }

  void Close()
  {
    // workbook_close frees the book even when saving fails, so FBook is cleared before the raise;
    // otherwise the destructor would close the freed book again.
    const lxw_error error = workbook_close(FBook);
    FBook = nullptr;
    if (error != LXW_NO_ERROR)
      ZEF_RAISE(zef::EInOutError, QStringLiteral("A(z) \"%1\" fájl nem írható: %2")
                                      .arg(FFileName, QString::fromUtf8(lxw_strerror(error))));
  }

private:
  QString FFileName;
  lxw_workbook *FBook = nullptr;
  std::vector<lxw_worksheet *> FSheets;
  // The formats belong to the workbook and go with it, so nothing here deletes them.
  std::map<std::tuple<bool, QString, uint32_t, bool>, lxw_format *> FFormats;
  std::map<lxw_worksheet *, std::map<int, int>> FWidths;
};

// Writes the rows of one invoice in the style of its currency and its fill.
class TExportWriter
{
public:
  TExportWriter(TExportBook &ABook, lxw_worksheet *ASheet) : FBook(ABook), FSheet(ASheet) {}

  // Amount reads this when it writes the cell, so it has to be set for an invoice before the first
  // amount of that invoice.
  QString CurrencyFmt;
  uint32_t Fill = 0;

  // Bold marks a title, which takes no fill. An empty text still goes through Blank, so that a
  // filled row has no white gaps. Bold letters are wider, hence one more character: a title of 5
  // letters is measured as 6.
  void Text(int ARow, int ACol, const QString &AText, bool ABold = false)
  {
    lxw_format *f = FBook.Format({ABold, QString(), ABold ? 0u : Fill, false});
    if (AText.isEmpty())
      Blank(ARow, ACol, f);
    else
      worksheet_write_string(FSheet, lxw_row_t(ARow), lxw_col_t(ACol - 1), AText.toUtf8().constData(), f);
    FBook.Measure(FSheet, ACol - 1, int(AText.size()) + (ABold ? 1 : 0));
  }
  void Mark(int ARow, int ACol, bool AValue) { Text(ARow, ACol, AValue ? QStringLiteral("X") : QString()); }
  void Account(int ARow, int ACol, const zef::Variant &AValue)
  {
    Text(ARow, ACol, AValue.IsNull() || AValue.IsEmpty() ? QString() : AValue.AsString());
  }
  void Date(int ARow, int ACol, zef::TDateTime AValue)
  {
    lxw_format *f = FBook.Format({false, QStringLiteral("yyyy.mm.dd"), Fill, false});
    // An unset or zero date becomes a blank cell in the same format instead of a day near the
    // start of the calendar.
    if (!NOIDateIsSet(AValue) || AValue.Value() == 0) {
      Blank(ARow, ACol, f);
      return;
    }
    worksheet_write_number(FSheet, lxw_row_t(ARow), lxw_col_t(ACol - 1), AValue.Value(), f);
    // Ten is the length of a date shown as yyyy.mm.dd; the raw number behind it would give a wrong
    // width.
    FBook.Measure(FSheet, ACol - 1, 10);
  }
  void Amount(int ARow, int ACol, zef::Currency AValue)
  {
    worksheet_write_number(FSheet, lxw_row_t(ARow), lxw_col_t(ACol - 1), AValue.ToDouble(),
                           FBook.Format({false, CurrencyFmt, Fill, true}));
    // The format adds grouping marks and the currency code, which the plain text lacks. A text of
    // 9 characters is measured as 9 * 4 / 3 + 6 = 18.
    FBook.Measure(FSheet, ACol - 1, int(AValue.ToString(2).size() * 4 / 3) + 6);
  }
  void Percent(int ARow, int ACol, int APercent)
  {
    // The "0%" format multiplies by 100 on display, so 27 is stored as 0.27 and shown as 27%.
    worksheet_write_number(FSheet, lxw_row_t(ARow), lxw_col_t(ACol - 1), APercent / 100.0,
                           FBook.Format({false, QStringLiteral("0%"), Fill, false}));
    FBook.Measure(FSheet, ACol - 1, 4);
  }
  void Blank(int ARow, int ACol, lxw_format *AFormat)
  {
    if (AFormat)
      worksheet_write_blank(FSheet, lxw_row_t(ARow), lxw_col_t(ACol - 1), AFormat);
  }

private:
  TExportBook &FBook;
  lxw_worksheet *FSheet;
};

// The order has to match the columns of ExportHeaderRow. The ten titles before the amounts are
// also used alone, in front of the line titles.
const QStringList &ExportHeaderTitles()
{
  static const QStringList titles{
      QStringLiteral("K"),           QStringLiteral("Ö"),           QStringLiteral("P"),
      QStringLiteral("Számlaszám"),  QStringLiteral("Ügyfél"),      QStringLiteral("Bruttó FKVSZ"),
      QStringLiteral("Fizetés módja"), QStringLiteral("Kelte"),     QStringLiteral("Telj. idő"),
      QStringLiteral("Fiz. határidő"), QStringLiteral("Nettó"),     QStringLiteral("Áfa"),
      QStringLiteral("Bruttó")};
  return titles;
}

// The order has to match the columns of ExportLineRow.
const QStringList &ExportLineTitles()
{
  static const QStringList titles{
      QStringLiteral("E"),           QStringLiteral("F"),
      QStringLiteral("Megnevezés"),  QStringLiteral("Nettó FKVSZ"),
      QStringLiteral("Áfa FKVSZ (Fiz.)"), QStringLiteral("Áfa FKVSZ (felsz..)"),
      QStringLiteral("Áfa FKVSZ (ford.)"), QStringLiteral("Áfa %"),
      QStringLiteral("Áfa mentesség"), QStringLiteral("Nettó"),
      QStringLiteral("Áfa"),         QStringLiteral("Bruttó")};
  return titles;
}

// AOffset is the number of columns to leave free on the left: with 10 the first title lands in
// column 11. ACount must not exceed the length of ATitles, as it is not checked here.
void ExportTitles(TExportWriter &AW, const QStringList &ATitles, int AOffset, int ACount)
{
  for (int i = 0; i < ACount; ++i)
    AW.Text(0, AOffset + i + 1, ATitles[i], true);
}

void ExportHeaderRow(TExportWriter &AW, int ARow, const TImportInvoice &AInv, bool AWithAmounts)
{
  AW.Mark(ARow, 1, AInv.SmallBusiness);
  AW.Mark(ARow, 2, AInv.SelfBilling);
  AW.Mark(ARow, 3, AInv.CashAccounting);
  AW.Text(ARow, 4, AInv.InvoiceNumber);
  AW.Text(ARow, 5, AInv.GetPartner(false).Name);
  AW.Account(ARow, 6, AInv.GrossAccountNumber);
  AW.Text(ARow, 7, NOICode(AInv.PaymentMethod));
  AW.Date(ARow, 8, AInv.InvoiceIssueDate);
  AW.Date(ARow, 9, AInv.InvoiceDeliveryDate);
  AW.Date(ARow, 10, AInv.PaymentDate);
  // Without amounts the row ends at column 10, which leaves column 11 onwards to the line cells of
  // the same row.
  if (!AWithAmounts)
    return;
  AW.Amount(ARow, 11, AInv.InvoiceNetAmount);
  AW.Amount(ARow, 12, AInv.InvoiceVatAmount);
  AW.Amount(ARow, 13, AInv.InvoiceGrossAmount);
}

void ExportLineRow(TExportWriter &AW, int ARow, int AOffset, const TCustomImportInvoiceLine &ALine)
{
  AW.Mark(ARow, AOffset + 1, ALine.AdvanceIndicator);
  AW.Mark(ARow, AOffset + 2, ALine.VatDomesticReverseCharge);
  AW.Text(ARow, AOffset + 3, ALine.LineDescription);
  for (int i = 0; i < 4; ++i)
    AW.Account(ARow, AOffset + 4 + i, ALine.AccountNumber(i));
  // Either the rate or the exemption is filled, and the other cell is written as empty text so
  // that it still gets the fill. A rate of 0 without an exemption shows as 0%.
  if (ALine.VatExemption().isEmpty()) {
    AW.Percent(ARow, AOffset + 8, ALine.VatPercentage);
    AW.Text(ARow, AOffset + 9, QString());
  } else {
    AW.Text(ARow, AOffset + 8, QString());
    AW.Text(ARow, AOffset + 9, ALine.VatExemption());
  }
  AW.Amount(ARow, AOffset + 10, ALine.LineNetAmount);
  AW.Amount(ARow, AOffset + 11, ALine.LineVatAmount);
  AW.Amount(ARow, AOffset + 12, ALine.LineGrossAmount);
}

// Uses a writer of its own, so the header sheet's fill and currency format are not touched.
void ExportLinesSheet(TExportBook &ABook, lxw_worksheet *ASheet, TImportInvoice &AInv, bool AGrouped)
{
  TExportWriter w(ABook, ASheet);
  w.CurrencyFmt = TNOIExport::CurrencyFormat(AInv.CurrencyCode());
  ExportTitles(w, ExportLineTitles(), 0, 12);
  int row = 1;
  for (TCustomImportInvoiceLine *line : AInv.GetLines(AGrouped))
    ExportLineRow(w, row++, 0, *line);
  ABook.AutoFit(ASheet);
}

} // namespace

QString TNOIExport::CurrencyFormat(const QString &ACurrencyCode)
{
  // The backslash makes the space literal, and the bracketed part shows the code as the currency
  // sign. An invoice without a code counts as HUF.
  return QStringLiteral("#,##0.00\\ [$%1]").arg(ACurrencyCode.isEmpty() ? QStringLiteral("HUF") : ACurrencyCode);
}

QString TNOIExport::ExportFileName(const QString &AFileName)
{
  const QFileInfo info(AFileName);
  const QString suffix = info.suffix();
  QString base = AFileName;
  // What follows the last dot counts as the extension: "a.b.xls" becomes "a.b.xlsx". A name such
  // as ".xls" has nothing before its dot, so it is kept whole and becomes ".xls.xlsx".
  if (!suffix.isEmpty() && !info.completeBaseName().isEmpty())
    base.chop(suffix.size() + 1);
  return base + QStringLiteral(".xlsx");
}

QString TNOIExport::InvoiceFileBaseName(const QString &AInvoiceNumber)
{
  static const QString forbidden = QStringLiteral("<>:\"/\\|?*");
  QString name = AInvoiceNumber;
  for (QChar &c : name)
    if (c.unicode() < 32 || forbidden.contains(c))
      c = u'_';
  name = name.left(260);
  // Dots go too, so no part of the number can pass for an extension: "A/1.2" becomes "A_1_2".
  name.replace(u'.', u'_');
  return name.isEmpty() ? QStringLiteral("_") : name;
}

QString TNOIExport::SheetName(const QString &AInvoiceNumber, const QStringList &AUsed)
{
  static const QString forbidden = QStringLiteral("\\/?*[]:");
  QString name = AInvoiceNumber;
  for (QChar &c : name)
    if (c.unicode() < 32 || forbidden.contains(c))
      c = u'_';
  // Excel does not accept an apostrophe at either end of a sheet name, though it does inside.
  if (name.startsWith(u'\''))
    name[0] = u'_';
  if (name.endsWith(u'\''))
    name[name.size() - 1] = u'_';
  if (name.isEmpty())
    name = QStringLiteral("_");
  const auto used = [&AUsed](const QString &AName) { return AUsed.contains(AName, Qt::CaseInsensitive); };
  QString result = name.left(31);
  for (int n = 2; used(result); ++n) {
    const QString suffix = QStringLiteral(" (%1)").arg(n);
    // The name is cut by the length of the suffix, so the result stays within 31: " (2)" leaves 27
    // characters of the name and " (10)" leaves 26.
    result = name.left(31 - suffix.size()) + suffix;
  }
  return result;
}

void TNOIExport::Execute(const std::vector<TImportInvoice *> &AInvoices)
{
  // Cleared first, so after a failure the list holds just the files this run had finished.
  FWrittenFiles.clear();
  switch (ExportKind) {
  case TNOIExportKind::ekOnlyHeader: {
    const QString file = ExportFileName(FileNameOrPath);
    TExportBook book(file);
    lxw_worksheet *sheet = book.AddSheet(kExportHeaderSheet);
    TExportWriter w(book, sheet);
    ExportTitles(w, ExportHeaderTitles(), 0, 13);
    int row = 1;
    for (TImportInvoice *inv : AInvoices) {
      w.CurrencyFmt = CurrencyFormat(inv->CurrencyCode());
      ExportHeaderRow(w, row++, *inv, true);
    }
    book.AutoFit(sheet);
    book.Close();
    FWrittenFiles << file;
    break;
  }
  case TNOIExportKind::ekOnlyDetails: {
    const QString file = ExportFileName(FileNameOrPath);
    TExportBook book(file);
    lxw_worksheet *sheet = book.AddSheet(kExportHeaderSheet);
    TExportWriter w(book, sheet);
    ExportTitles(w, ExportHeaderTitles(), 0, 10);
    ExportTitles(w, ExportLineTitles(), 10, 12);
    int row = 1;
    bool first = true;
    for (TImportInvoice *inv : AInvoices) {
      w.CurrencyFmt = CurrencyFormat(inv->CurrencyCode());
      // The fill changes with the invoice, not with the row: three lines of the first invoice
      // share one colour and the next invoice takes the other. An invoice without lines writes no
      // row but still switches the colour.
      w.Fill = first ? kExportFillFirst : kExportFillSecond;
      first = !first;
      for (TCustomImportInvoiceLine *line : inv->GetLines(GroupedLines)) {
        // The header cells are repeated on every line row, so the sheet can be filtered or sorted
        // by them. Both calls write the same row, so it advances after the second.
        ExportHeaderRow(w, row, *inv, false);
        ExportLineRow(w, row, 10, *line);
        ++row;
      }
    }
    book.AutoFit(sheet);
    book.Close();
    FWrittenFiles << file;
    break;
  }
  case TNOIExportKind::ekAllOneFile: {
    const QString file = ExportFileName(FileNameOrPath);
    TExportBook book(file);
    lxw_worksheet *sheet = book.AddSheet(kExportHeaderSheet);
    // The header sheet's name counts as taken from the start, so an invoice numbered "számlák"
    // gets the sheet "számlák (2)".
    QStringList used{kExportHeaderSheet};
    TExportWriter w(book, sheet);
    ExportTitles(w, ExportHeaderTitles(), 0, 13);
    int row = 1;
    for (TImportInvoice *inv : AInvoices) {
      w.CurrencyFmt = CurrencyFormat(inv->CurrencyCode());
      ExportHeaderRow(w, row++, *inv, true);
      const QString name = SheetName(inv->InvoiceNumber, used);
      used << name;
      ExportLinesSheet(book, book.AddSheet(name), *inv, GroupedLines);
    }
    book.AutoFit(sheet);
    book.Close();
    FWrittenFiles << file;
    break;
  }
  case TNOIExportKind::ekAllSeparated: {
    const QDir dir(FileNameOrPath);
    if (!dir.exists() && !QDir().mkpath(dir.absolutePath()))
      ZEF_RAISE(zef::EInOutError,
                QStringLiteral("Az export könyvtár \"%1\" nem hozható létre!").arg(FileNameOrPath));
    QSet<QString> names;
    for (TImportInvoice *inv : AInvoices) {
      // Two suppliers may use one invoice number: each invoice gets a file of its own.
      const QString base = InvoiceFileBaseName(inv->InvoiceNumber);
      QString name = base;
      // Names are compared in lower case, as some file systems treat "AB1" and "ab1" as one file;
      // the second becomes "ab1 (2)". Only the names of this run are compared, not the files
      // already in the folder.
      for (int n = 2; names.contains(name.toLower()); ++n)
        name = QStringLiteral("%1 (%2)").arg(base).arg(n);
      names.insert(name.toLower());
      const QString file = dir.filePath(name + QStringLiteral(".xlsx"));
      TExportBook book(file);
      lxw_worksheet *sheet = book.AddSheet(kExportHeaderSheet);
      TExportWriter w(book, sheet);
      w.CurrencyFmt = CurrencyFormat(inv->CurrencyCode());
      ExportTitles(w, ExportHeaderTitles(), 0, 13);
      ExportHeaderRow(w, 1, *inv, true);
      book.AutoFit(sheet);
      ExportLinesSheet(book, book.AddSheet(QStringLiteral("Tételek")), *inv, GroupedLines);
      book.Close();
      // Reached after Close has returned, so a file that failed to save is not listed.
      FWrittenFiles << file;
    }
    break;
  }
  }
}
