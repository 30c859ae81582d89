// The spreadsheet export of queried invoices, read back from the written workbooks.

#include "onlineinvoice/queried/noiexport.h"
#include "zef/ui/xlsxsheetreader.h"
#include "zef/common/zefzipfile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using zef::Currency;

// Line n carries n times 100 net, 27 VAT and 127 gross, and the invoice totals are their sums. Two
// lines give 300 and 381, three give 600 and 762, and the tests below expect these figures.
std::unique_ptr<TImportInvoice> ExportInvoice(const QString &ANumber, const QString &ACurrency, int ALines)
{
  auto inv = std::make_unique<TImportInvoice>();
  inv->NOVersion = TNOIVersion::nv3;
  inv->Direction = TInvoiceDirection::idInBound;
  inv->InvoiceNumber = ANumber;
  inv->SetCurrencyCode(ACurrency);
  inv->Supplier().Name = QStringLiteral("Szállító ") + ANumber;
  // Puts an X in the first column of the header export; the neighbouring mark is left unset and
  // has to stay empty.
  inv->SmallBusiness = true;
  inv->PaymentMethod = TPaymentMethod::pmTransfer;
  inv->InvoiceIssueDate = zef::TDateTime::FromQDate(QDate(2024, 3, 5));
  inv->GrossAccountNumber = zef::Variant(QStringLiteral("454"));
  for (int i = 0; i < ALines; ++i) {
    auto line = std::make_unique<TImportInvoiceLine>(inv.get());
    line->LineDescription = QStringLiteral("tétel %1").arg(i + 1);
    line->VatPercentage = 27;
    line->LineNetAmount = Currency(100 * (i + 1));
    line->LineVatAmount = Currency(27 * (i + 1));
    line->LineGrossAmount = Currency(127 * (i + 1));
    line->LineNetAccountNumber = zef::Variant(QStringLiteral("511"));
    // The totals are added before the line is handed over, because line is null after the move.
    inv->InvoiceNetAmount += line->LineNetAmount;
    inv->InvoiceVatAmount += line->LineVatAmount;
    inv->InvoiceGrossAmount += line->LineGrossAmount;
    inv->AddLine(std::move(line));
  }
  return inv;
}

// The pointers do not own anything, so AList has to stay alive and unchanged while the export uses
// them.
std::vector<TImportInvoice *> Ptrs(const std::vector<std::unique_ptr<TImportInvoice>> &AList)
{
  std::vector<TImportInvoice *> r;
  for (const auto &i : AList)
    r.push_back(i.get());
  return r;
}

// Rows can be shorter than the title row, so a position outside the sheet gives an empty text
// instead of failing. A cell of another type gives an empty text too, which means a number cannot
// pass for a text.
QString CellText(const TSheetRows &ARows, size_t ARow, size_t ACol)
{
  if (ARow >= ARows.size() || ACol >= ARows[ARow].size())
    return QString();
  const TSheetCell &c = ARows[ARow][ACol];
  return c.Type == TSheetCell::Kind::Text ? c.Text : QString();
}

// Returns -1 for a cell outside the sheet, a value none of the expected amounts has. The cell's
// type is not looked at.
double CellNumber(const TSheetRows &ARows, size_t ARow, size_t ACol)
{
  if (ARow >= ARows.size() || ACol >= ARows[ARow].size())
    return -1;
  return ARows[ARow][ACol].Number;
}

// The parts of a workbook, unpacked.
QByteArray WorkbookPart(const QString &AFile, const QString &APart, QTemporaryDir &ADir)
{
  // The target folder is named after the workbook and unpacked only once, so later calls read the
  // same parts. Within one ADir, workbooks need different base names and must not be rewritten
  // after the first read.
  const QString target = ADir.filePath(QFileInfo(AFile).completeBaseName() + QStringLiteral("_parts"));
  if (!QDir(target).exists())
    zef::TzefZipFile::ExtractToDirectory(AFile, target);
  QFile f(target + u'/' + APart);
  // A part that cannot be opened gives an empty array, so the caller's search finds nothing and
  // its expectation fails.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The names come in the order of workbook.xml, so the expected lists also check the order of the
// sheets.
QStringList SheetNames(const QString &AFile, QTemporaryDir &ADir)
{
  QStringList names;
  const QString xml = QString::fromUtf8(WorkbookPart(AFile, QStringLiteral("xl/workbook.xml"), ADir));
  // Static, so the pattern is compiled once. Only the ampersand is unescaped in the names found.
  static const QRegularExpression re(QStringLiteral("<sheet name=\"([^\"]*)\""));
  for (auto it = re.globalMatch(xml); it.hasNext();)
    names << it.next().captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  return names;
}

// The style index of a cell ("D2") in a sheet part.
QString CellStyle(const QByteArray &ASheetXml, const QString &ARef)
{
  // The [^>]* keeps the search inside the tag of the one cell. Without a match the result is
  // empty, so callers have to check for that before comparing two styles.
  const QRegularExpression re(QStringLiteral("<c r=\"%1\"[^>]* s=\"(\\d+)\"").arg(ARef));
  return re.match(QString::fromUtf8(ASheetXml)).captured(1);
}

} // namespace

TEST(QueriedInvoiceExport, HeaderOnlyWithAnEmptyListHasTheTitleRow)
{
  QTemporaryDir dir;
  TNOIExport exp;
  // Without an extension, .xlsx is added; WrittenFiles gives the final name, which the test uses
  // from here on.
  exp.FileNameOrPath = dir.filePath(QStringLiteral("ures"));
  exp.Execute({});
  ASSERT_EQ(exp.WrittenFiles(), QStringList{dir.filePath(QStringLiteral("ures.xlsx"))});
  const TSheetRows rows = TXlsxSheetReader(exp.WrittenFiles()[0]).FirstSheet();
  // An empty list still gives a valid workbook, with the titles as its only row.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(CellText(rows, 0, 0), QStringLiteral("K"));
  EXPECT_EQ(CellText(rows, 0, 3), QStringLiteral("Számlaszám"));
  EXPECT_EQ(CellText(rows, 0, 12), QStringLiteral("Bruttó"));
  EXPECT_EQ(SheetNames(exp.WrittenFiles()[0], dir), QStringList{QStringLiteral("Számlák")});
}

TEST(QueriedInvoiceExport, HeaderRowsCarryMarksDatesAndAmounts)
{
  QTemporaryDir dir;
  std::vector<std::unique_ptr<TImportInvoice>> list;
  list.push_back(ExportInvoice(QStringLiteral("A/1"), QStringLiteral("EUR"), 2));
  TNOIExport exp;
  // An .xls ending is replaced, not extended, so the file becomes fej.xlsx.
  exp.FileNameOrPath = dir.filePath(QStringLiteral("fej.xls"));
  exp.Execute(Ptrs(list));
  ASSERT_EQ(exp.WrittenFiles()[0], dir.filePath(QStringLiteral("fej.xlsx")));
  const TSheetRows rows = TXlsxSheetReader(exp.WrittenFiles()[0]).FirstSheet();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(CellText(rows, 1, 0), QStringLiteral("X"));
  EXPECT_TRUE(rows[1][1].IsEmpty());
  EXPECT_EQ(CellText(rows, 1, 3), QStringLiteral("A/1"));
  EXPECT_EQ(CellText(rows, 1, 4), QStringLiteral("Szállító A/1")); // the other party of an inbound invoice
  EXPECT_EQ(CellText(rows, 1, 5), QStringLiteral("454"));
  EXPECT_EQ(CellText(rows, 1, 6), QStringLiteral("TRANSFER"));
  // Dates are stored as serial numbers, which match TDateTime's own value; the visible form comes
  // from the cell's style.
  EXPECT_EQ(rows[1][7].Number, zef::TDateTime::FromQDate(QDate(2024, 3, 5)).Value());
  // A row may end before its empty trailing cells, so a missing cell and an empty one are both
  // accepted.
  EXPECT_TRUE(rows[1].size() <= 8 || rows[1][8].IsEmpty()); // no delivery date
  EXPECT_EQ(CellNumber(rows, 1, 10), 300);
  EXPECT_EQ(CellNumber(rows, 1, 12), 381);
  // The reader returns bare numbers, so the currency and date formats can be checked only in the
  // styles part.
  const QString styles = QString::fromUtf8(WorkbookPart(exp.WrittenFiles()[0], QStringLiteral("xl/styles.xml"), dir));
  EXPECT_TRUE(styles.contains(QStringLiteral("[$EUR]"))) << styles.toStdString();
  EXPECT_TRUE(styles.contains(QStringLiteral("yyyy.mm.dd")));
}

TEST(QueriedInvoiceExport, DetailsRowsAlternateFillPerInvoice)
{
  QTemporaryDir dir;
  std::vector<std::unique_ptr<TImportInvoice>> list;
  list.push_back(ExportInvoice(QStringLiteral("E1"), QStringLiteral("HUF"), 3));
  list.push_back(ExportInvoice(QStringLiteral("E2"), QStringLiteral("HUF"), 1));
  list[1]->Lines()[0]->SetVatExemption(QStringLiteral("AAM"));
  TNOIExport exp;
  exp.ExportKind = TNOIExportKind::ekOnlyDetails;
  exp.FileNameOrPath = dir.filePath(QStringLiteral("reszletes.xlsx"));
  exp.Execute(Ptrs(list));
  const QString file = exp.WrittenFiles()[0];
  const TSheetRows rows = TXlsxSheetReader(file).FirstSheet();
  // One title row, three lines of E1 and one of E2.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(CellText(rows, 0, 9), QStringLiteral("Fiz. határidő"));
  EXPECT_EQ(CellText(rows, 0, 10), QStringLiteral("E"));
  EXPECT_EQ(CellText(rows, 0, 21), QStringLiteral("Bruttó"));
  // Row 3 is the third line of E1: the invoice number is repeated on the line rows, and the gross
  // is the line's own 381, not the total of 762.
  EXPECT_EQ(CellText(rows, 3, 3), QStringLiteral("E1"));
  EXPECT_EQ(CellText(rows, 3, 12), QStringLiteral("tétel 3"));
  // The percentage is written as a fraction, so 27 becomes 0.27.
  EXPECT_DOUBLE_EQ(CellNumber(rows, 1, 17), 0.27);
  EXPECT_EQ(CellNumber(rows, 3, 21), 381);
  // The exempt line: no percentage, the code in its own column.
  EXPECT_TRUE(rows[4][17].IsEmpty());
  EXPECT_EQ(CellText(rows, 4, 18), QStringLiteral("AAM"));

  const QByteArray sheet = WorkbookPart(file, QStringLiteral("xl/worksheets/sheet1.xml"), dir);
  // Cell references count from 1 and include the title row: D2 to D4 belong to E1 and D5 to E2.
  // The three have to share a style and the fourth has to differ.
  const QString s2 = CellStyle(sheet, QStringLiteral("D2"));
  // Without this check, cells that were not found would give equal empty styles and pass.
  ASSERT_FALSE(s2.isEmpty());
  EXPECT_EQ(CellStyle(sheet, QStringLiteral("D3")), s2);
  EXPECT_EQ(CellStyle(sheet, QStringLiteral("D4")), s2);
  EXPECT_NE(CellStyle(sheet, QStringLiteral("D5")), s2);
  const QString styles = QString::fromUtf8(WorkbookPart(file, QStringLiteral("xl/styles.xml"), dir));
  // The two fills as ARGB values. Case is ignored because hexadecimal digits may be written either
  // way.
  EXPECT_TRUE(styles.contains(QStringLiteral("FFEBF1DE"), Qt::CaseInsensitive));
  EXPECT_TRUE(styles.contains(QStringLiteral("FFD8E4BC"), Qt::CaseInsensitive));
}

TEST(QueriedInvoiceExport, GroupedLinesAreSummed)
{
  QTemporaryDir dir;
  std::vector<std::unique_ptr<TImportInvoice>> list;
  list.push_back(ExportInvoice(QStringLiteral("G1"), QStringLiteral("HUF"), 3));
  TNOIExport exp;
  exp.ExportKind = TNOIExportKind::ekOnlyDetails;
  // The three lines share type and rate, so they collapse into one row: 100 + 200 + 300 = 600 net
  // and 127 + 254 + 381 = 762 gross. The description is then made of the type's name and the rate.
  exp.GroupedLines = true;
  exp.FileNameOrPath = dir.filePath(QStringLiteral("csoport"));
  exp.Execute(Ptrs(list));
  const TSheetRows rows = TXlsxSheetReader(exp.WrittenFiles()[0]).FirstSheet();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(CellText(rows, 1, 12), QStringLiteral("Beszerzés (27%)"));
  EXPECT_EQ(CellNumber(rows, 1, 19), 600);
  EXPECT_EQ(CellNumber(rows, 1, 21), 762);
}

TEST(QueriedInvoiceExport, OneFileHasValidUniqueLineSheets)
{
  QTemporaryDir dir;
  std::vector<std::unique_ptr<TImportInvoice>> list;
  list.push_back(ExportInvoice(QStringLiteral("ABC/2024.001"), QStringLiteral("HUF"), 1));
  list.push_back(ExportInvoice(QStringLiteral("ABC:2024.001"), QStringLiteral("HUF"), 1)); // same sheet name
  // Forty digits, cut to the 31 characters that Excel allows in a sheet name.
  list.push_back(ExportInvoice(QStringLiteral("0123456789012345678901234567890123456789"), QStringLiteral("HUF"), 2));
  // Differs from the first sheet's Számlák only in case. Excel compares sheet names without regard
  // to case, so this one needs the (2) as well.
  list.push_back(ExportInvoice(QStringLiteral("számlák"), QStringLiteral("HUF"), 1));
  TNOIExport exp;
  exp.ExportKind = TNOIExportKind::ekAllOneFile;
  exp.FileNameOrPath = dir.filePath(QStringLiteral("egyben.xlsx"));
  exp.Execute(Ptrs(list));
  EXPECT_EQ(SheetNames(exp.WrittenFiles()[0], dir),
            (QStringList{QStringLiteral("Számlák"), QStringLiteral("ABC_2024.001"), QStringLiteral("ABC_2024.001 (2)"),
                         QStringLiteral("0123456789012345678901234567890"), QStringLiteral("számlák (2)")}));
  const TSheetRows rows = TXlsxSheetReader(exp.WrittenFiles()[0]).FirstSheet();
  // The first sheet lists the invoices: the titles and four rows.
  EXPECT_EQ(rows.size(), 5u);
  // Sheet 1 is the list and the line sheets follow in invoice order, so sheet 4 belongs to the
  // third invoice, the one with two lines.
  const QByteArray lines = WorkbookPart(exp.WrittenFiles()[0], QStringLiteral("xl/worksheets/sheet4.xml"), dir);
  EXPECT_TRUE(lines.contains("<c r=\"C3\"")); // the title row and two lines
}

TEST(QueriedInvoiceExport, SeparatedFilesNeverOverwriteEachOther)
{
  QTemporaryDir dir;
  std::vector<std::unique_ptr<TImportInvoice>> list;
  list.push_back(ExportInvoice(QStringLiteral("ABC/2024.001"), QStringLiteral("HUF"), 2));
  list.push_back(ExportInvoice(QStringLiteral("ABC/2024.001"), QStringLiteral("EUR"), 1)); // another supplier
  TNOIExport exp;
  exp.ExportKind = TNOIExportKind::ekAllSeparated;
  // For this kind the path names a folder, and each invoice gets a file of its own in it.
  exp.FileNameOrPath = dir.filePath(QStringLiteral("kulon"));
  exp.Execute(Ptrs(list));
  // The dot is replaced in file names but kept in sheet names: ABC_2024_001 here, ABC_2024.001 in
  // the test above. The second invoice with the same number gets (2).
  ASSERT_EQ(exp.WrittenFiles(), (QStringList{dir.filePath(QStringLiteral("kulon/ABC_2024_001.xlsx")),
                                            dir.filePath(QStringLiteral("kulon/ABC_2024_001 (2).xlsx"))}));
  EXPECT_EQ(SheetNames(exp.WrittenFiles()[0], dir), (QStringList{QStringLiteral("Számlák"), QStringLiteral("Tételek")}));
  const TSheetRows first = TXlsxSheetReader(exp.WrittenFiles()[0]).FirstSheet();
  const TSheetRows second = TXlsxSheetReader(exp.WrittenFiles()[1]).FirstSheet();
  ASSERT_EQ(first.size(), 2u);
  // 381 and 127 are the totals of the two invoices, which shows that each file holds its own
  // invoice in list order.
  EXPECT_EQ(CellNumber(first, 1, 12), 381);
  EXPECT_EQ(CellNumber(second, 1, 12), 127);
  const QByteArray lines = WorkbookPart(exp.WrittenFiles()[0], QStringLiteral("xl/worksheets/sheet2.xml"), dir);
  EXPECT_TRUE(lines.contains("<c r=\"C3\""));
}

TEST(QueriedInvoiceExport, NamesAndFormats)
{
  EXPECT_EQ(TNOIExport::ExportFileName(QStringLiteral("/t/a")), QStringLiteral("/t/a.xlsx"));
  // Only the ending of the file name is replaced; the dot in the folder name stays.
  EXPECT_EQ(TNOIExport::ExportFileName(QStringLiteral("/t.d/a.xls")), QStringLiteral("/t.d/a.xlsx"));
  EXPECT_EQ(TNOIExport::ExportFileName(QStringLiteral("/t/a.xlsx")), QStringLiteral("/t/a.xlsx"));
  // Each forbidden character becomes one underscore and runs are not merged: the six characters
  // between 2 and x give six underscores.
  EXPECT_EQ(TNOIExport::InvoiceFileBaseName(QStringLiteral("A<1>:\"2\"|?*\\.x")), QStringLiteral("A_1___2______x"));
  // Dots and slashes are replaced too, so an invoice number cannot lead out of the target folder.
  EXPECT_EQ(TNOIExport::InvoiceFileBaseName(QStringLiteral("../../etc")), QStringLiteral("______etc"));
  // The second argument holds the sheet names already taken; with none, no number is added.
  EXPECT_EQ(TNOIExport::SheetName(QStringLiteral("'[x]'"), {}), QStringLiteral("__x__"));
  // An empty currency code is treated as HUF.
  EXPECT_EQ(TNOIExport::CurrencyFormat(QString()), QStringLiteral("#,##0.00\\ [$HUF]"));
  EXPECT_EQ(TNOIExport::CurrencyFormat(QStringLiteral("EUR")), QStringLiteral("#,##0.00\\ [$EUR]"));
}

TEST(QueriedInvoiceExport, AnUnwritableFileRaises)
{
  QTemporaryDir dir;
  TNOIExport exp;
  // The folders in this path do not exist. The export must raise instead of returning as if it had
  // written the file, and an empty list is enough to show it.
  exp.FileNameOrPath = dir.filePath(QStringLiteral("nincs/ilyen/mappa/x"));
  EXPECT_THROW(exp.Execute({}), zef::EInOutError);
}
