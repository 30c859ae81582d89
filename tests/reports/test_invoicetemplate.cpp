// The sample invoice template end to end: layout, totals, page numbers and its PDF.
#include "reportfixtures.h"

#include "reports/reportfolder.h"
#include "reports/zefreport.h"

#include "zef/common/currency.h"
#include "zef/common/valueconverters.h"

#include <QBuffer>
#include <QPrinter>
#include <QTemporaryDir>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace zef::report;
using orvena::test::ItemsOf;
using orvena::test::PageTexts;
using zef::Currency;

namespace {

// The literals in the tests below fit this count: 100 rows fill three pages, and the last row
// reads "100. Termék 100". Another count needs other page numbers and texts there.
constexpr int Items = 100;

// Loads the sample template and registers generated invoice data before each test body runs. Data
// is declared before Report, so the report is destroyed first, while the data registered on it
// still exists.
struct Invoice : ::testing::Test
{
  orvena::test::TInvoiceData Data = orvena::test::MakeInvoice(Items);
  TzefReport Report;
  void SetUp() override
  {
    // Cleared before ReportFile is asked for the path, so that a value left in the environment has
    // no influence on which template is loaded.
    qunsetenv("ORVENA_REPORTS_DIR");
    // A fatal failure in SetUp keeps googletest from running the test body, so no test goes on
    // with a template that did not load.
    ASSERT_TRUE(Report.LoadFromFile(ReportFile(QStringLiteral("SZAMLA_MINTA"))));
    Data.RegisterOn(Report);
  }
  // Gives an expected amount the look it has on the page, with grouped thousands and two decimals.
  // The change to long double happens for the text alone; sums are kept in Currency.
  static QString Money(Currency AValue) { return zef::FormatFloat(QStringLiteral("#,##0.00"), AValue.ToLongDouble()); }
};

}  // namespace

TEST_F(Invoice, ThreePagesWithTheSameTotalsAndPageNumbersEveryTime)
{
  // The expected totals are worked out here, apart from the template's own expressions. Row i is i
  // pieces at 100 + i, with 27, 18 or 5 percent VAT in turn: row 1 is 1 × 101 = 101 net and 128.27
  // gross, row 3 is 3 × 103 = 309 net and 324.45 gross. MakeInvoice has to build its rows by the
  // same rule, or the totals differ.
  Currency net, gross;
  for (int i = 1; i <= Items; ++i) {
    const Currency n = Currency(i) * Currency(100 + i);
    net += n;
    gross += n + n * Currency(i % 3 == 1 ? 27 : i % 3 == 2 ? 18 : 5) / Currency(100);
  }
  std::vector<QStringList> first;
  // The second run prepares the same report object again. Sums and page numbers left over from the
  // first run would show up in the comparison of texts at the end.
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(Report.PrepareReport());
    const auto &pages = Report.PreparedPages().Pages;
    // Fatal, because pages[1] and pages[2] are indexed further down.
    ASSERT_EQ(pages.size(), 3u);
    std::vector<QStringList> texts;
    int rows = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
      texts.push_back(PageTexts(pages[p]));
      const auto number = ItemsOf(pages[p], QStringLiteral("Oldalszam"));
      ASSERT_EQ(number.size(), 1u);
      EXPECT_EQ(number[0]->Text, QStringLiteral("%1/3").arg(p + 1));
      // The page header and the column header open every page.
      EXPECT_EQ(ItemsOf(pages[p], QStringLiteral("FejlecSorszam")).size(), 1u);
      EXPECT_EQ(ItemsOf(pages[p], QStringLiteral("OfNev")).size(), 1u);
      // Rows are counted over all pages, so a row lost or printed twice at a page break changes
      // the sum.
      rows += int(ItemsOf(pages[p], QStringLiteral("TNev")).size());
      // Nothing runs into the page footer.
      const qreal footerTop = number[0]->BandTop;
      // The page number's band gives the upper edge of the footer, and items of other bands must
      // end above it. The tolerance of 1e-6 absorbs floating-point rounding.
      for (const TPreparedItem &it : pages[p].Items) {
        if (it.BandKind != TPreparedBandKind::PageFooter) {
          EXPECT_LE(it.Rect.bottom(), footerTop + 1e-6) << it.ObjectName.toStdString();
        }
      }
    }
    EXPECT_EQ(rows, Items);
    EXPECT_EQ(ItemsOf(pages[0], QStringLiteral("CimSzoveg")).size(), 1u) << "the title only on the first page";
    EXPECT_TRUE(ItemsOf(pages[1], QStringLiteral("CimSzoveg")).empty());
    const auto total = ItemsOf(pages[2], QStringLiteral("BruttoOssz"));
    ASSERT_EQ(total.size(), 1u);
    EXPECT_EQ(total[0]->Text, Money(gross) + QStringLiteral(" Ft"));
    EXPECT_EQ(ItemsOf(pages[2], QStringLiteral("NettoOssz"))[0]->Text, Money(net));
    // Three VAT groups whose gross amounts add up to the total.
    const auto groups = ItemsOf(pages[2], QStringLiteral("AfaBrutto"));
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(ItemsOf(pages[2], QStringLiteral("AfaKulcs"))[0]->Text, QStringLiteral("27%"));
    Currency sum;
    // The group amounts are read back from their printed text. The no-break space between
    // thousands is removed first, and the comma is passed as the decimal sign, so 1 234,56 is
    // added as 1234.56.
    for (const TPreparedItem *g : groups)
      sum += *Currency::Parse(QString(g->Text).remove(QChar(0x00A0)), u',');
    EXPECT_EQ(sum, gross);
    if (run == 0) {
      first = texts;
    } else {
      EXPECT_EQ(texts, first);
    }
  }
}

TEST_F(Invoice, ItsPdfHoldsTheTextsInReadingOrder)
{
  // Without the outside tools the test is reported as skipped, not as passed or failed.
  if (!orvena::test::PdfToolsPresent())
    GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  ASSERT_TRUE(Report.PrepareReport());
  // Set on the prepared pages before the export; the pdfinfo output at the end must show both
  // texts.
  Report.PreparedPages().Info.Author = QStringLiteral("Minta Kereskedő Kft.");
  Report.PreparedPages().Info.Subject = QStringLiteral("Számla");
  QByteArray pdf;
  // QBuffer writes straight into the byte array, so pdf holds the document after the export
  // without closing the buffer.
  QBuffer buffer(&pdf);
  buffer.open(QIODevice::WriteOnly);
  Report.ExportToPdf(buffer);
  const QString text = orvena::test::PdfText(pdf);
  // Naming a path in ORVENA_KEEP_PDF leaves a copy of the PDF there to look at. A path that cannot
  // be opened is ignored and does not fail the test.
  if (qEnvironmentVariableIsSet("ORVENA_KEEP_PDF")) {
    QFile keep(qEnvironmentVariable("ORVENA_KEEP_PDF"));
    if (keep.open(QIODevice::WriteOnly))
      keep.write(pdf);
  }
  ASSERT_FALSE(text.isEmpty());
  // The page marks 1/3, 2/3 and 3/3 stand among the contents, so the list also ties texts to
  // pages: "1. Termék 1" comes before the end of page 1, and the VAT summary after the end of page
  // 2.
  const QStringList order{"SZÁMLA",
                          "Sorszám: SZ-2025/0042",
                          "Minta Kereskedő Kft.",
                          "Vevő és Társa Bt.",
                          "Kelte: 2025.02.03.",
                          "Megnevezés",
                          "1. Termék 1",
                          "1/3",
                          "Számla: SZ-2025/0042",
                          "2/3",
                          "100. Termék 100",
                          "ÁFA összesítő",
                          "27%",
                          "Fizetendő összesen:",
                          "3/3"};
  // Each search starts behind the previous match. A text that occurs only earlier in the document
  // therefore counts as missing, and a repeated text is accepted at its next place.
  qsizetype at = 0;
  for (const QString &expected : order) {
    const qsizetype found = text.indexOf(expected, at);
    ASSERT_GE(found, 0) << "missing or out of order: " << expected.toStdString();
    at = found + expected.size();
  }
  // The document information QPdfWriter cannot set reaches the file through the finishing step.
  QProcess info;
  QTemporaryDir dir;
  QFile f(dir.filePath("i.pdf"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(pdf);
  // Closed before pdfinfo starts, so that the buffered bytes are in the file when the other
  // process reads it.
  f.close();
  info.start(QStringLiteral("pdfinfo"), {f.fileName()});
  // Waits at most 30 seconds. The result is also false when the program could not be started.
  ASSERT_TRUE(info.waitForFinished(30000));
  const QString meta = QString::fromUtf8(info.readAllStandardOutput());
  EXPECT_TRUE(meta.contains(QStringLiteral("Author:          Minta Kereskedő Kft."))) << meta.toStdString();
  EXPECT_TRUE(meta.contains(QStringLiteral("Subject:         Számla")));
  EXPECT_TRUE(meta.contains(QStringLiteral("Pages:           3")));
  EXPECT_TRUE(meta.contains(QStringLiteral("Encrypted:       no")));
}

TEST_F(Invoice, APasswordProtectsThePdfAndKeepsItsText)
{
  if (!orvena::test::PdfToolsPresent())
    GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  ASSERT_TRUE(Report.PrepareReport());
  Report.PdfOptions.UserPassword = QStringLiteral("olvas");
  Report.PdfOptions.OwnerPassword = QStringLiteral("tulaj");
  // Copying alone is forbidden. The checks at the end expect copy:no together with print:yes, so
  // one permission must not carry the other with it.
  Report.PdfOptions.AllowCopy = false;
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("szamla.pdf"));
  Report.ExportToPdf(file);
  QProcess p;
  p.start(QStringLiteral("pdfinfo"), {file});
  ASSERT_TRUE(p.waitForFinished(30000));
  // pdfinfo has no password to work with here, so a zero exit code would mean that the file opens
  // for everyone.
  EXPECT_NE(p.exitCode(), 0) << "opened without the password";
  // The same QProcess can be started again because its first run has finished. The -upw option
  // hands over the user password.
  p.start(QStringLiteral("pdfinfo"), {QStringLiteral("-upw"), QStringLiteral("olvas"), file});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QString meta = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_TRUE(meta.contains(QStringLiteral("Encrypted:       yes"))) << meta.toStdString();
  EXPECT_TRUE(meta.contains(QStringLiteral("copy:no")));
  EXPECT_TRUE(meta.contains(QStringLiteral("print:yes")));
}

TEST_F(Invoice, PrintingThroughAPrinterPaintsEveryPage)
{
  // A PDF-format printer stands in for a real one.
  ASSERT_TRUE(Report.PrepareReport());
  QTemporaryDir dir;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath(QStringLiteral("nyomtatas.pdf")));
  ASSERT_TRUE(Report.PrintTo(printer));
  QFile out(printer.outputFileName());
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  const QByteArray pdf = out.readAll();
  // Page objects are counted by the character after the name: a line end or a blank. That keeps
  // "/Type /Pages", the node of the page tree, out of the count.
  EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 3) << "pages";
  // The text check is an extra when the tools are there; the page count above has already been
  // tested without them.
  if (orvena::test::PdfToolsPresent()) {
    EXPECT_TRUE(orvena::test::PdfText(pdf).contains(QStringLiteral("3/3")));
  }
}
