#include "test_exportfixture.h"

#include "reportfixtures.h"

#include "reports/exportcsv.h"
#include "reports/exportdocx.h"
#include "reports/exportemail.h"
#include "reports/exporthtml.h"
#include "reports/exportimage.h"
#include "reports/exportodf.h"
#include "reports/exportpdf.h"
#include "reports/exportrtf.h"
#include "reports/exporttext.h"
#include "reports/exportxls.h"
#include "reports/exportxlsx.h"
#include "reports/reportpainter.h"
#include "reports/reportpdfwriter.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPageLayout>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>

#include <zlib.h>

using namespace zef::report;
using namespace exporttest;

namespace {

QByteArray ReadAll(const QString &AFile)
{
  QFile f(AFile);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The sheet's cells by reference ("B1") with their type attribute and value.
struct TSheetCell
{
  QString Type;
  QString Value;
};
std::map<QString, TSheetCell> SheetCells(const QByteArray &ASheetXml)
{
  std::map<QString, TSheetCell> cells;
  static const QRegularExpression re(QStringLiteral("<c r=\"([A-Z]+[0-9]+)\"([^>]*)>(?:<f>[^<]*</f>)?<v>([^<]*)</v>"));
  for (auto m = re.globalMatch(QString::fromUtf8(ASheetXml)); m.hasNext();) {
    const auto x = m.next();
    static const QRegularExpression type(QStringLiteral("t=\"([a-z]+)\""));
    const auto t = type.match(x.captured(2));
    cells[x.captured(1)] = {t.hasMatch() ? t.captured(1) : QString(), x.captured(3)};
  }
  return cells;
}

} // namespace

TEST(ReportExport_Xlsx, CellsTypedRowsRebuiltAndHeadersLeftOutWhenDataOnly)
{
  QTemporaryDir d;
  const QString file = d.filePath(QStringLiteral("lista.xlsx"));
  TExportXLSX x;
  ASSERT_TRUE(x.DataOnly); // the filter's own setting
  x.ExportToFile(TwoPageReport(), file);

  const QStringList entries = ZipEntries(file);
  ASSERT_TRUE(entries.contains(QStringLiteral("xl/worksheets/sheet1.xml"))) << entries.join(u',').toStdString();
  EXPECT_FALSE(entries.contains(QStringLiteral("xl/worksheets/sheet2.xml"))); // one sheet
  const QByteArray sheet = ZipEntry(file, QStringLiteral("xl/worksheets/sheet1.xml"));
  const QString strings = QString::fromUtf8(ZipEntry(file, QStringLiteral("xl/sharedStrings.xml")));
  const auto cells = SheetCells(sheet);

  // Six data rows, three columns: text, number, date; the headers and footers are gone.
  ASSERT_EQ(cells.count(QStringLiteral("A6")), 1u);
  EXPECT_EQ(cells.count(QStringLiteral("A7")), 0u);
  EXPECT_FALSE(strings.contains(QStringLiteral("Fejléc")));
  EXPECT_FALSE(strings.contains(QStringLiteral("oldal")));
  EXPECT_TRUE(InOrder(strings, {QStringLiteral("Alma"), QStringLiteral("Körte")}));
  EXPECT_EQ(cells.at(QStringLiteral("A1")).Type, QStringLiteral("s"));
  EXPECT_EQ(cells.at(QStringLiteral("B1")).Type, QString());
  EXPECT_EQ(cells.at(QStringLiteral("B1")).Value, QStringLiteral("1234.5"));
  EXPECT_EQ(cells.at(QStringLiteral("B3")).Value, QStringLiteral("-7.25"));
  // 2025-02-03 is day 45691 of the spreadsheet calendar.
  EXPECT_EQ(cells.at(QStringLiteral("C1")).Type, QString());
  EXPECT_EQ(cells.at(QStringLiteral("C1")).Value, QStringLiteral("45691"));
  // The second report page starts on a new printed page.
  EXPECT_TRUE(sheet.contains("<rowBreaks")) << sheet.toStdString();
  EXPECT_TRUE(sheet.contains("<brk id=\"3\""));
}

TEST(ReportExport_Xlsx, OneSheetPerPageWithHeadersWhenAskedFor)
{
  QTemporaryDir d;
  const QString file = d.filePath(QStringLiteral("lapok.xlsx"));
  TExportXLSX x;
  x.DataOnly = false;
  x.SingleSheet = false;
  x.ExportToFile(TwoPageReport(), file);
  const QStringList entries = ZipEntries(file);
  EXPECT_TRUE(entries.contains(QStringLiteral("xl/worksheets/sheet2.xml")));
  const QString strings = QString::fromUtf8(ZipEntry(file, QStringLiteral("xl/sharedStrings.xml")));
  EXPECT_TRUE(InOrder(strings, {QStringLiteral("Fejléc 1"), QStringLiteral("Alma")}));
  // Page two's sheet: header row, then its three rows, then its footer.
  const auto cells = SheetCells(ZipEntry(file, QStringLiteral("xl/worksheets/sheet2.xml")));
  EXPECT_EQ(cells.count(QStringLiteral("A5")), 1u);
  EXPECT_EQ(cells.count(QStringLiteral("A6")), 0u);
  EXPECT_EQ(cells.at(QStringLiteral("B2")).Value, QStringLiteral("1"));
}

TEST(ReportExport_Xls, WritesAWorkbookUnderTheXlsxNameAndSaysSo)
{
  QTemporaryDir d;
  QStringList told;
  auto saved = TExportXLS::Notify();
  TExportXLS::Notify() = [&](const QString &AText) { told << AText; };
  TExportXLS x;
  x.ShowDialog = false;
  x.OverwritePrompt = false;
  x.FileName = d.filePath(QStringLiteral("régi.xls"));
  EXPECT_TRUE(x.Export(TwoPageReport()));
  TExportXLS::Notify() = saved;

  EXPECT_EQ(x.FileName, d.filePath(QStringLiteral("régi.xlsx")));
  EXPECT_FALSE(QFileInfo::exists(d.filePath(QStringLiteral("régi.xls"))));
  EXPECT_TRUE(ZipEntries(x.FileName).contains(QStringLiteral("xl/worksheets/sheet1.xml")));
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told.first().contains(QStringLiteral(".xlsx")));
  EXPECT_EQ(SheetCells(ZipEntry(x.FileName, QStringLiteral("xl/worksheets/sheet1.xml"))).at(QStringLiteral("B1")).Type,
            QString());

  // As text, without grid lines: the amounts are their shown texts.
  x.AsText = true;
  x.GridLines = false;
  const QString plain = d.filePath(QStringLiteral("szoveg.xlsx"));
  x.ExportToFile(TwoPageReport(), plain);
  const QByteArray sheet = ZipEntry(plain, QStringLiteral("xl/worksheets/sheet1.xml"));
  EXPECT_EQ(SheetCells(sheet).at(QStringLiteral("B1")).Type, QStringLiteral("s"));
  EXPECT_TRUE(sheet.contains("showGridLines=\"0\"")) << sheet.toStdString();
}

TEST(ReportExport_Csv, RowsInOrderQuotedWhereNeeded)
{
  TExportCSV csv;
  const QString text = csv.ToText(TwoPageReport());
  const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 6) << text.toStdString(); // data only: no headers or footers
  EXPECT_EQ(lines[0], QStringLiteral("Alma;1\u00A0234,50;2025.02.03."));
  EXPECT_EQ(lines[2], QStringLiteral("\"Szilva; \"\"érett\"\"\";-7,25;2025.02.05."));
  EXPECT_EQ(lines[5], QStringLiteral("Őszibarack;3,00;2025.03.03."));

  QBuffer b;
  b.open(QIODevice::WriteOnly);
  csv.ExportToDevice(TwoPageReport(), b);
  EXPECT_TRUE(b.data().startsWith("\xEF\xBB\xBF" "Alma;"));
  csv.UTF8 = false;
  QBuffer ansi;
  ansi.open(QIODevice::WriteOnly);
  csv.ExportToDevice(TwoPageReport(), ansi);
  EXPECT_TRUE(ansi.data().contains("K\xF6rte")); // CP1250
}

TEST(ReportExport_Text, ColumnsAlignedAndPagesSeparated)
{
  TExportText t;
  t.DataOnly = false;
  const QString text = t.ToText(TwoPageReport());
  const QStringList pages = text.split(u'\f');
  ASSERT_EQ(pages.size(), 2);
  EXPECT_TRUE(InOrder(pages[0], {QStringLiteral("Fejléc 1"), QStringLiteral("Alma"), QStringLiteral("1. oldal")}));
  const QStringList lines = pages[0].split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  // The amounts start in one column whatever the length of the name before them.
  EXPECT_EQ(lines[1].indexOf(QStringLiteral("1\u00A0234,50")), lines[2].indexOf(QStringLiteral("20,00")));
}

TEST(ReportExport_Html, PositionedAndTableFormsKeepTheTextsInOrder)
{
  TExportHTML h;
  const QString positioned = h.ToHtml(TwoPageReport());
  EXPECT_TRUE(InOrder(positioned, {QStringLiteral("Fejléc 1"), QStringLiteral("Alma"), QStringLiteral("Körte"),
                                   QStringLiteral("Szilva; &quot;érett&quot;"), QStringLiteral("1. oldal"),
                                   QStringLiteral("Fejléc 2"), QStringLiteral("Őszibarack")}));
  EXPECT_TRUE(positioned.contains(QStringLiteral("left:80.00mm;top:30.00mm;width:30.00mm")));
  EXPECT_TRUE(positioned.contains(QStringLiteral("data:image/png;base64,")));

  h.FixedWidth = false;
  h.DataOnly = true;
  const QString table = h.ToHtml(TwoPageReport());
  EXPECT_FALSE(table.contains(QStringLiteral("Fejléc")));
  EXPECT_EQ(table.count(QStringLiteral("<table")), 2);
  EXPECT_TRUE(InOrder(table, {QStringLiteral("<td"), QStringLiteral("Alma</td><td"), QStringLiteral("1\u00A0234,50</td>"),
                              QStringLiteral("2025.02.03.</td></tr>")}));
}

TEST(ReportExport_Html, PicturesBesideThePageWhenAskedFor)
{
  QTemporaryDir d;
  TExportHTML h;
  h.ExportPictures = true;
  h.PicsInSameFolder = true;
  const QString file = d.filePath(QStringLiteral("lista.html"));
  h.ExportToFile(TwoPageReport(), file);
  const QString html = QString::fromUtf8(ReadAll(file));
  EXPECT_FALSE(html.contains(QStringLiteral("data:image")));
  EXPECT_TRUE(html.contains(QStringLiteral("src=\"lista.1.png\"")));
  QImage pic(d.filePath(QStringLiteral("lista.1.png")));
  ASSERT_FALSE(pic.isNull());
  EXPECT_EQ(pic.pixelColor(4, 4), QColor(0, 0, 200));

  h.ExportPictures = false;
  EXPECT_FALSE(h.ToHtml(TwoPageReport()).contains(QStringLiteral("<img")));
}

TEST(ReportExport_Image, OnePicturePerPageWithThePaintedItems)
{
  QTemporaryDir d;
  TExportPNG png;
  const QString file = d.filePath(QStringLiteral("oldal.png"));
  png.ExportToFile(TwoPageReport(), file);
  const QImage first(file);
  const QImage second(d.filePath(QStringLiteral("oldal.2.png")));
  ASSERT_FALSE(first.isNull());
  ASSERT_FALSE(second.isNull());
  // A4 at 96 dpi.
  EXPECT_EQ(first.size(), QSize(794, 1123));
  // The red box of page one (10..50 mm, 60..80 mm) and some dark text pixels in the first row.
  EXPECT_EQ(first.pixelColor(int(30 / 25.4 * 96), int(70 / 25.4 * 96)), QColor(200, 0, 0));
  int dark = 0;
  for (int y = int(30 / 25.4 * 96); y < int(35 / 25.4 * 96); ++y)
    for (int x = int(10 / 25.4 * 96); x < int(30 / 25.4 * 96); ++x)
      dark += qGray(first.pixel(x, y)) < 128;
  EXPECT_GT(dark, 10);
  EXPECT_EQ(second.pixelColor(int(30 / 25.4 * 96), int(70 / 25.4 * 96)), QColor(Qt::white));
  // The very picture the engine's page painter makes (the preview's and the printer's).
  QImage engine(first.size(), QImage::Format_RGB32);
  engine.fill(Qt::white);
  {
    QPainter p(&engine);
    TReportPainter::PaintPage(p, TwoPageReport().Pages.front(), QRectF(0, 0, 210 / 25.4 * 96, 297 / 25.4 * 96));
  }
  EXPECT_EQ(first.convertToFormat(QImage::Format_RGB32), engine);

  TExportJPEG jpeg;
  jpeg.Resolution = 48;
  jpeg.CropImages = true;
  QBuffer b;
  b.open(QIODevice::WriteOnly);
  jpeg.ExportToDevice(TwoPageReport(), b);
  QImage all;
  ASSERT_TRUE(all.loadFromData(b.data(), "JPG"));
  // Cropped pages, one under the other: narrower than the paper, taller than one page.
  EXPECT_LT(all.width(), 397);
  EXPECT_GT(all.height(), 300);
}

namespace {

// One text item painted on a small paper at 8 pixels a millimetre, either by the page
// painter or as drawText lays the item's box out with its flags, clipped to the box.
QImage PaintedItem(const TPreparedItem &AItem, bool AByTheBook)
{
  constexpr qreal scale = 8;
  TPreparedPage page;
  page.PaperSize = QSizeF(60, 20);
  page.Items.push_back(AItem);
  QImage img(int(60 * scale), int(20 * scale), QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  const QRectF target(0, 0, img.width(), img.height());
  if (!AByTheBook) {
    TReportPainter::PaintPage(p, page, target);
    return img;
  }
  constexpr qreal ref = TReportPainter::ReferencePixelsPerMm;
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.scale(scale / ref, scale / ref);
  const auto toRef = [](const QRectF &R) { return QRectF(R.x() * ref, R.y() * ref, R.width() * ref, R.height() * ref); };
  p.setClipRect(toRef(AItem.Rect));
  p.setFont(TReportPainter::ReferenceFont(AItem.Font));
  p.setPen(AItem.TextColor);
  p.drawText(toRef(TReportPainter::TextRect(AItem)), int(AItem.Alignment) | (AItem.WordWrap ? Qt::TextWordWrap : 0),
             AItem.Text);
  return img;
}

// Pixels whose grey differs by more than a quarter of the range, and the dark pixels.
std::pair<int, int> Difference(const QImage &A, const QImage &B)
{
  int differ = 0, ink = 0;
  for (int y = 0; y < A.height(); ++y)
    for (int x = 0; x < A.width(); ++x) {
      differ += std::abs(qGray(A.pixel(x, y)) - qGray(B.pixel(x, y))) > 64;
      ink += qGray(B.pixel(x, y)) < 128;
    }
  return {differ, ink};
}

}  // namespace

TEST(ReportPainter, TextsLandWhereTheirBoxAndAlignmentPutThem)
{
  // Short texts take the quick way (no clip of their own), the rest the clipped one; both
  // must look as the box and flags say.
  struct TCase
  {
    const char *Text;
    Qt::Alignment Align;
    bool WordWrap;
    qreal Width, Height, Gap;
  };
  const TCase cases[] = {
      {"Alma", Qt::AlignLeft | Qt::AlignTop, true, 40, 6, 0},
      {"1 234,50", Qt::AlignRight | Qt::AlignTop, true, 40, 6, 0},
      {"1 234,50  ", Qt::AlignRight | Qt::AlignVCenter, true, 40, 10, 0.5},
      {"Középen", Qt::AlignHCenter | Qt::AlignVCenter, true, 40, 10, 0},
      {"Alul", Qt::AlignLeft | Qt::AlignBottom, false, 40, 12, 1},
      {"Őszibarack és körte", Qt::AlignRight | Qt::AlignBottom, true, 50, 8, 0.3},
      // too wide for its box: wrapped, or cut at the box without wrapping
      {"Egy nagyon hosszú szöveg, ami nem fér el", Qt::AlignLeft | Qt::AlignTop, true, 30, 14, 0},
      {"Egy nagyon hosszú szöveg, ami nem fér el", Qt::AlignLeft | Qt::AlignTop, false, 30, 6, 0},
      // lower than its box: cut at the bottom
      {"Alacsony", Qt::AlignLeft | Qt::AlignTop, true, 40, 2, 0},
      {"Két\nsor", Qt::AlignRight | Qt::AlignTop, true, 40, 12, 0},
      {"Sorkizárt szöveg, ami két sorba törik szét", Qt::AlignJustify | Qt::AlignTop, true, 30, 14, 0},
  };
  for (const TCase &c : cases) {
    TPreparedItem item = TextItem(QString::fromUtf8(c.Text), 5, 4, c.Width, TPreparedBandKind::MasterData, 4);
    item.Rect.setHeight(c.Height);
    item.Alignment = c.Align;
    item.WordWrap = c.WordWrap;
    item.GapX = item.GapY = c.Gap;
    item.TextColor = QColor(0, 0, 90);
    const QImage painted = PaintedItem(item, false);
    const auto [differ, ink] = Difference(painted, PaintedItem(item, true));
    EXPECT_GT(ink, 20) << c.Text;
    EXPECT_LE(differ, ink / 50) << c.Text << ": " << differ << " of " << ink << " pixels differ";
    // Nothing is drawn outside the box.
    const QRect box = QRectF(5 * 8, 4 * 8, c.Width * 8, c.Height * 8).toAlignedRect();
    int outside = 0;
    for (int y = 0; y < painted.height(); ++y)
      for (int x = 0; x < painted.width(); ++x)
        outside += !box.contains(x, y) && qGray(painted.pixel(x, y)) < 200;
    EXPECT_EQ(outside, 0) << c.Text;
  }
}

TEST(ReportExport_OfficeDocuments, PackagesListTheirPartsAndHoldTheTexts)
{
  QTemporaryDir d;
  struct TCase
  {
    TExportFilter *Filter;
    QStringList Parts;
    QString Content;
  };
  TExportODT odt;
  TExportODS ods;
  TExportDOCX docx;
  for (const TCase &c : {TCase{&odt, {"mimetype", "META-INF/manifest.xml", "content.xml"}, "content.xml"},
                         TCase{&ods, {"mimetype", "META-INF/manifest.xml", "content.xml"}, "content.xml"},
                         TCase{&docx, {"[Content_Types].xml", "_rels/.rels", "word/document.xml"}, "word/document.xml"}}) {
    SCOPED_TRACE(c.Filter->Description().toStdString());
    const QString file = d.filePath(QStringLiteral("doc") + c.Filter->DefaultExt);
    c.Filter->ExportToFile(TwoPageReport(), file);
    EXPECT_EQ(ZipEntries(file), c.Parts); // in order: an OpenDocument's mimetype comes first
    const QString content = QString::fromUtf8(ZipEntry(file, c.Content));
    EXPECT_TRUE(InOrder(content, {QStringLiteral("Fejléc 1"), QStringLiteral("Alma"), QStringLiteral("Körte"),
                                  QStringLiteral("1. oldal"), QStringLiteral("Fejléc 2"), QStringLiteral("Őszibarack")}))
        << content.toStdString();
  }
  EXPECT_EQ(ZipEntry(d.filePath(QStringLiteral("doc.odt")), QStringLiteral("mimetype")),
            QByteArray("application/vnd.oasis.opendocument.text"));
  // The spreadsheet's amounts and dates are typed.
  const QString sheet = QString::fromUtf8(ZipEntry(d.filePath(QStringLiteral("doc.ods")), QStringLiteral("content.xml")));
  EXPECT_TRUE(sheet.contains(QStringLiteral("office:value-type=\"float\" office:value=\"1234.5\"")));
  EXPECT_TRUE(sheet.contains(QStringLiteral("office:value-type=\"date\" office:date-value=\"2025-02-03\"")));
  // Page two begins on a new page of the documents.
  const QString text = QString::fromUtf8(ZipEntry(d.filePath(QStringLiteral("doc.odt")), QStringLiteral("content.xml")));
  EXPECT_TRUE(InOrder(text, {QStringLiteral("1. oldal"), QStringLiteral("text:style-name=\"PageBreak\""),
                             QStringLiteral("Fejléc 2")}));
  const QString word = QString::fromUtf8(ZipEntry(d.filePath(QStringLiteral("doc.docx")), QStringLiteral("word/document.xml")));
  EXPECT_TRUE(InOrder(word, {QStringLiteral("1. oldal"), QStringLiteral("w:type=\"page\""), QStringLiteral("Fejléc 2")}));
  EXPECT_TRUE(InOrder(word, {QStringLiteral("Alma"), QStringLiteral("<w:tab/>"), QStringLiteral("1\u00A0234,50")}));
}

TEST(ReportExport_Rtf, TextFramesInReadingOrderWithEscapes)
{
  TExportRTF rtf;
  const QByteArray doc = rtf.ToRtf(TwoPageReport());
  EXPECT_TRUE(doc.startsWith("{\\rtf1"));
  EXPECT_TRUE(doc.endsWith("}\n"));
  EXPECT_TRUE(InOrder(QString::fromLatin1(doc), {QStringLiteral("Fejl\\u233?c 1"), QStringLiteral("Alma"),
                                                 QStringLiteral("K\\u246?rte"), QStringLiteral("\\page"),
                                                 QStringLiteral("\\u336?szibarack")}));
  // Alma's frame: 10 mm = 567 twips across, 30 mm = 1701 down.
  EXPECT_TRUE(doc.contains("\\posx567\\posy1701\\absw3402"));
  EXPECT_EQ(doc.count("{"), doc.count("}"));
}

namespace {

// pdfinfo's report of a file (with the user password when given) and its exit code.
std::pair<int, QString> PdfInfo(const QString &AFile, const QString &AUserPassword = QString())
{
  QStringList args;
  if (!AUserPassword.isEmpty())
    args << QStringLiteral("-upw") << AUserPassword;
  QProcess p;
  p.start(QStringLiteral("pdfinfo"), args << AFile);
  if (!p.waitForFinished(30000))
    return {-1, QString()};
  // A damaged file's complaints ("Syntax Error", "Couldn't find trailer") come on stderr.
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}

} // namespace

TEST(ReportExport_Pdf, TheEngineWriterCarriesTheFiltersInformationAndProtection)
{
  if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
    GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
  QTemporaryDir d;
  TExportPDF pdf;
  pdf.Author = QStringLiteral("Kovács Éva");
  pdf.Subject = QStringLiteral("Gyümölcslista");
  const QString plain = d.filePath(QStringLiteral("nyilt.pdf"));
  pdf.ExportToFile(TwoPageReport(), plain);
  auto [rc, meta] = PdfInfo(plain);
  ASSERT_EQ(rc, 0) << meta.toStdString();
  // The report's own title stays where the filter sets none; the filter's fields win otherwise.
  EXPECT_TRUE(meta.contains(QStringLiteral("Title:           Gyümölcsök"))) << meta.toStdString();
  EXPECT_TRUE(meta.contains(QStringLiteral("Author:          Kovács Éva")));
  EXPECT_TRUE(meta.contains(QStringLiteral("Subject:         Gyümölcslista")));
  EXPECT_TRUE(meta.contains(QStringLiteral("Pages:           2")));
  EXPECT_TRUE(meta.contains(QStringLiteral("Encrypted:       no")));
  // The painter's own entries stay beside the filter's, and the file reads without repair.
  EXPECT_TRUE(meta.contains(QRegularExpression(QStringLiteral("Producer: +\\S")))) << meta.toStdString();
  EXPECT_FALSE(meta.contains(QStringLiteral("rror"))) << meta.toStdString();
  {
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), plain, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString shown = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(InOrder(shown, {QStringLiteral("Fejléc 1"), QStringLiteral("Alma"), QStringLiteral("Fejléc 2")}))
        << shown.toStdString();
  }

  // Passwords and permissions from the settings: protected through the engine's writer.
  pdf.UserPassword = "olvas\xe1"; // "olvasá" in the ANSI code page
  pdf.OwnerPassword = "tulaj";
  pdf.ProtectionFlags = TPDFProtectionFlags{TPDFProtectionFlag::ePrint, TPDFProtectionFlag::eAnnot};
  const QString locked = d.filePath(QStringLiteral("vedett.pdf"));
  QBuffer b;
  b.open(QIODevice::WriteOnly);
  pdf.ExportToDevice(TwoPageReport(), b);
  {
    QFile f(locked);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b.data());
  }
  EXPECT_NE(PdfInfo(locked).first, 0) << "opened without the password";
  std::tie(rc, meta) = PdfInfo(locked, QStringLiteral("olvasá"));
  ASSERT_EQ(rc, 0) << meta.toStdString();
  EXPECT_TRUE(meta.contains(QStringLiteral("Encrypted:       yes"))) << meta.toStdString();
  EXPECT_TRUE(meta.contains(QStringLiteral("print:yes")));
  EXPECT_TRUE(meta.contains(QStringLiteral("copy:no")));
  EXPECT_TRUE(meta.contains(QStringLiteral("change:no")));
}

namespace {

// The pages of a PDF as pictures at 72 dpi (pdftoppm); empty when the tool fails.
std::vector<QImage> PdfPages(const QByteArray &APdf, const QString &ADir, const QString &AName)
{
  const QString file = ADir + u'/' + AName + QStringLiteral(".pdf");
  {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(APdf) != APdf.size())
      return {};
  }
  QProcess p;
  p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), file,
                                        ADir + u'/' + AName});
  if (!p.waitForFinished(60000) || p.exitCode() != 0)
    return {};
  std::vector<QImage> pages;
  QDir dir(ADir);
  for (const QString &png : dir.entryList({AName + QStringLiteral("-*.png")}, QDir::Files, QDir::Name))
    pages.emplace_back(dir.filePath(png));
  return pages;
}

// Pixels where any colour channel differs by more than a quarter of the range.
int ColourDifference(const QImage &A, const QImage &B)
{
  int differ = 0;
  for (int y = 0; y < A.height(); ++y)
    for (int x = 0; x < A.width(); ++x) {
      const QColor a = A.pixelColor(x, y), b = B.pixelColor(x, y);
      differ += std::abs(a.red() - b.red()) > 64 || std::abs(a.green() - b.green()) > 64 ||
                std::abs(a.blue() - b.blue()) > 64;
    }
  return differ;
}

}  // namespace

TEST(ReportExport_Pdf, TextsShapedAheadLookAndReadAsDrawnOnes)
{
  if (!orvena::test::PdfToolsPresent() || QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
    GTEST_SKIP() << "poppler-utils are not installed";
  // Enough pages for the writer's worker threads to shape some while it paints others;
  // texts in several fonts and colours, repeated and distinct, fitting their boxes on one
  // line or not, and texts the shaping leaves to drawText (a tab, an underline, a glyph of
  // a fallback font, several lines).
  TPreparedReport report;
  const QColor colours[] = {Qt::black, QColor(200, 0, 0), QColor(0, 0, 200), QColor(0, 140, 0)};
  for (int p = 0; p < 12; ++p) {
    TPreparedPage &page = report.Pages.emplace_back();
    TPreparedItem title = TextItem(QStringLiteral("Tételek listája"), 10, 10, 120, TPreparedBandKind::PageHeader, 10);
    title.Font.setBold(true);
    title.Font.setPointSize(14);
    title.Rect.setHeight(8);
    page.Items.push_back(title);
    for (int r = 0; r < 20; ++r) {
      const qreal top = 22 + r * 6;
      const int n = p * 20 + r;
      TPreparedItem name = TextItem(QStringLiteral("Őszibarack és körte %1").arg(n), 10, top, 70,
                                    TPreparedBandKind::MasterData, top);
      name.TextColor = colours[n % 4];
      name.Font.setItalic(n % 3 == 0);
      TPreparedItem amount = TextItem(QStringLiteral("%1,50  ").arg(n * 1234), 82, top, 40,
                                      TPreparedBandKind::MasterData, top);
      amount.Alignment = Qt::AlignRight | Qt::AlignVCenter;
      amount.TextColor = colours[(n + 1) % 4];
      TPreparedItem unit = TextItem(QStringLiteral("db"), 124, top, 12, TPreparedBandKind::MasterData, top);
      unit.Alignment = Qt::AlignHCenter | Qt::AlignBottom;
      unit.GapX = unit.GapY = 0.5;
      unit.FillColor = QColor(230, 230, 230);
      unit.FrameSides = fsAll;
      TPreparedItem note = TextItem(r % 4 == 0   ? QStringLiteral("Megjegyzés\tfüllel")
                                    : r % 4 == 1 ? QStringLiteral("→ 漢字 ✓ ő")
                                    : r % 4 == 2 ? QStringLiteral("Egy nagyon hosszú megjegyzés, ami nem fér el")
                                                 : QStringLiteral("Aláhúzott"),
                                    138, top, 40, TPreparedBandKind::MasterData, top);
      note.Font.setUnderline(r % 4 == 3);
      note.WordWrap = r % 8 == 2;
      page.Items.insert(page.Items.end(), {name, amount, unit, note});
    }
    page.Items.push_back(TextItem(QStringLiteral("%1/12").arg(p + 1), 150, 280, 40, TPreparedBandKind::PageFooter, 280));
    page.Items.back().Alignment = Qt::AlignRight | Qt::AlignTop;
  }
  const QByteArray shaped = TReportPdfWriter::ToBytes(report, TPdfExportOptions{});
  // The same pages drawn text by text.
  QByteArray drawn;
  {
    QBuffer buffer(&drawn);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setResolution(TReportPainter::ReferenceDpi);
    pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(210, 297), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                                  QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter(&pdf);
    constexpr qreal ref = TReportPainter::ReferencePixelsPerMm;
    for (size_t i = 0; i < report.Pages.size(); ++i) {
      if (i > 0)
        pdf.newPage();
      TReportPainter::PaintPage(painter, report.Pages[i], QRectF(0, 0, 210 * ref, 297 * ref));
    }
  }
  EXPECT_EQ(orvena::test::PdfText(shaped), orvena::test::PdfText(drawn));
  EXPECT_TRUE(orvena::test::PdfText(shaped).contains(QStringLiteral("Őszibarack és körte 239")));
  QTemporaryDir d;
  const std::vector<QImage> shapedPages = PdfPages(shaped, d.path(), QStringLiteral("shaped"));
  const std::vector<QImage> drawnPages = PdfPages(drawn, d.path(), QStringLiteral("drawn"));
  ASSERT_EQ(shapedPages.size(), 12u);
  ASSERT_EQ(drawnPages.size(), 12u);
  for (size_t i = 0; i < shapedPages.size(); ++i) {
    ASSERT_EQ(shapedPages[i].size(), drawnPages[i].size());
    EXPECT_LE(ColourDifference(shapedPages[i], drawnPages[i]), 20) << "page " << i + 1;
  }
}

namespace {

// The inflated data of every compressed stream in a PDF (reached or not).
std::vector<QByteArray> InflatedStreams(const QByteArray &APdf)
{
  std::vector<QByteArray> out;
  for (qsizetype at = 0; (at = APdf.indexOf("/FlateDecode", at)) >= 0;) {
    const qsizetype data = APdf.indexOf("stream\n", at) + 7;
    const qsizetype end = APdf.indexOf("endstream", data);
    at = end;
    if (data < 7 || end < 0)
      break;
    QByteArray inflated(1 << 20, '\0');
    uLongf size = uLongf(inflated.size());
    if (uncompress(reinterpret_cast<Bytef *>(inflated.data()), &size,
                   reinterpret_cast<const Bytef *>(APdf.constData() + data), uLong(end - data)) == Z_OK) {
      inflated.truncate(qsizetype(size));
      out.push_back(inflated);
    }
  }
  return out;
}

// Pages of the common items: one-line texts in several faces, sizes and colours (accents,
// kerned pairs, right-aligned and centred amounts, blanks at the ends), fills, frames and
// lines; every third page has a picture, or a text that wraps, among them.
TPreparedReport CommonItemsReport()
{
  TPreparedReport report;
  const QColor colours[] = {Qt::black, QColor(200, 0, 0), QColor(0, 0, 200), QColor(0, 140, 0)};
  for (int p = 0; p < 9; ++p) {
    TPreparedPage &page = report.Pages.emplace_back();
    TPreparedItem title = TextItem(QStringLiteral("Tételek listája – AVATAR Tó Wá"), 10, 10, 150,
                                   TPreparedBandKind::PageHeader, 10);
    title.Font.setBold(true);
    title.Font.setPointSize(14);
    title.Rect.setHeight(8);
    page.Items.push_back(title);
    for (int r = 0; r < 24; ++r) {
      const qreal top = 22 + r * 6;
      const int n = p * 24 + r;
      TPreparedItem name = TextItem(QStringLiteral("Őszibarack és körte %1").arg(n), 10, top, 70,
                                    TPreparedBandKind::MasterData, top);
      name.TextColor = colours[n % 4];
      name.Font.setItalic(n % 3 == 0);
      name.Font.setPointSize(n % 5 == 0 ? 8 : 10);
      TPreparedItem amount = TextItem(QStringLiteral("%1,50  ").arg(n * 1234), 82, top, 40,
                                      TPreparedBandKind::MasterData, top);
      amount.Alignment = Qt::AlignRight | Qt::AlignVCenter;
      amount.TextColor = colours[(n + 1) % 4];
      TPreparedItem unit = TextItem(QStringLiteral("db"), 124, top, 12, TPreparedBandKind::MasterData, top);
      unit.Alignment = Qt::AlignHCenter | Qt::AlignBottom;
      unit.GapX = unit.GapY = 0.5;
      unit.FillColor = QColor(230, 230, 230);
      unit.FrameSides = r % 2 ? fsAll : (fsLeft | fsBottom);
      unit.FrameColor = colours[n % 4];
      TPreparedItem empty = TextItem(QString(), 138, top, 20, TPreparedBandKind::MasterData, top);
      empty.FillColor = QColor(255, 250, 200);
      page.Items.insert(page.Items.end(), {name, amount, unit, empty});
      if (r % 6 == 5) {
        TPreparedItem rule;
        rule.Kind = TPreparedItemKind::Line;
        rule.Rect = QRectF(QPointF(10, top + 5.5), QPointF(160, top + 5.5));
        rule.FrameWidth = 0.3;
        rule.FrameColor = colours[r % 4];
        page.Items.push_back(rule);
      }
    }
    if (p % 3 == 1) {
      TPreparedItem picture;
      picture.Kind = TPreparedItemKind::Image;
      picture.Rect = QRectF(165, 22, 30, 15);
      picture.Image = QImage(60, 30, QImage::Format_RGB32);
      picture.Image.fill(QColor(0, 120, 200));
      page.Items.push_back(picture);
    } else if (p % 3 == 2) {
      page.Items.push_back(TextItem(QStringLiteral("Egy hosszú megjegyzés, amely több sorra törik"), 165, 22, 30,
                                    TPreparedBandKind::MasterData, 22));
      page.Items.back().Rect.setHeight(20);
    }
    page.Items.push_back(TextItem(QStringLiteral("%1/9").arg(p + 1), 150, 280, 40, TPreparedBandKind::PageFooter, 280));
    page.Items.back().Alignment = Qt::AlignRight | Qt::AlignTop;
  }
  return report;
}

}  // namespace

// Pages of the common items are written by the PDF writer's own page writer, a text as one
// string (TJ) instead of a move and a show for every glyph; pages with anything else are
// painted through QPdfWriter. Either way the file reads and looks as the same pages painted
// through QPdfWriter text by text, with and without a password.
TEST(ReportExport_Pdf, PagesOfCommonItemsAreWrittenAsStringsAndLookAsPaintedOnes)
{
  if (!orvena::test::PdfToolsPresent() || QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
    GTEST_SKIP() << "poppler-utils are not installed";
  const TPreparedReport mixed = CommonItemsReport();
  // Only pages of common items: written while QPdfWriter embeds the fonts, with the codes
  // it is expected to give.
  TPreparedReport common;
  for (size_t i = 0; i < mixed.Pages.size(); i += 3)
    common.Pages.push_back(mixed.Pages[i]);
  // A page of fills and lines alone, before one with a picture and one wrapped text.
  TPreparedReport bare;
  bare.Pages = {mixed.Pages[0], mixed.Pages[1]};
  std::erase_if(bare.Pages[0].Items, [](const TPreparedItem &AItem) { return !AItem.Text.isEmpty(); });
  struct TCase
  {
    const char *Name;
    const TPreparedReport *Report;
    int Strings;  // pages of common items with text
  };
  QTemporaryDir d;
  for (const auto &[caseName, report, expectedStrings] :
       {TCase{"mixed", &mixed, 3}, TCase{"common", &common, 3}, TCase{"bare", &bare, 0}}) {
    const QString name = QString::fromLatin1(caseName);
    SCOPED_TRACE(caseName);
    const QByteArray written = TReportPdfWriter::ToBytes(*report, TPdfExportOptions{});
    QByteArray drawn;
    {
      QBuffer buffer(&drawn);
      buffer.open(QIODevice::WriteOnly);
      QPdfWriter pdf(&buffer);
      pdf.setResolution(TReportPainter::ReferenceDpi);
      pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(210, 297), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                                    QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
      QPainter painter(&pdf);
      constexpr qreal ref = TReportPainter::ReferencePixelsPerMm;
      for (size_t i = 0; i < report->Pages.size(); ++i) {
        if (i > 0)
          pdf.newPage();
        TReportPainter::PaintPage(painter, report->Pages[i], QRectF(0, 0, 210 * ref, 297 * ref));
      }
    }
    // The pages of common items only have contents of strings; QPdfWriter's pages show
    // glyph by glyph.
    int strings = 0;
    for (const QByteArray &content : InflatedStreams(written))
      strings += content.contains("] TJ\n") && !content.contains("> Tj\n");
    EXPECT_EQ(strings, expectedStrings);

    const QString text = orvena::test::PdfText(written);
    EXPECT_EQ(text, orvena::test::PdfText(drawn));
    EXPECT_EQ(text.contains(QStringLiteral("Őszibarack és körte 167")), report != &bare) << text.toStdString();
    const std::vector<QImage> writtenPages = PdfPages(written, d.path(), name + QStringLiteral("-written"));
    const std::vector<QImage> drawnPages = PdfPages(drawn, d.path(), name + QStringLiteral("-drawn"));
    ASSERT_EQ(writtenPages.size(), report->Pages.size());  // the glyphs' page is gone
    ASSERT_EQ(drawnPages.size(), report->Pages.size());
    for (size_t i = 0; i < writtenPages.size(); ++i) {
      ASSERT_EQ(writtenPages[i].size(), drawnPages[i].size());
      EXPECT_LE(ColourDifference(writtenPages[i], drawnPages[i]), 20) << "page " << i + 1;
    }

    // Encrypted by qpdf after the update, and read with the password.
    TPdfExportOptions locked;
    locked.UserPassword = QStringLiteral("olvasó");
    const QByteArray protectedPdf = TReportPdfWriter::ToBytes(*report, locked);
    const QString file = d.filePath(name + QStringLiteral("-vedett.pdf"));
    {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(protectedPdf);
    }
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-upw"), QStringLiteral("olvasó"),
                                          file, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), text);
  }
}

// Texts shaped ahead (many of them placed from the shapes of their characters: kerned
// pairs, ligatures, accents, blanks, digits; others laid out whole: letters of other
// scripts, signs) paint as the same texts drawn whole, to the pixel of a picture large
// enough to show any kerning's shift.
TEST(ReportPainter, TextsShapedAheadPaintAsDrawnOnes)
{
  std::vector<TPreparedPage> pages(1);
  TPreparedPage &page = pages[0];
  page.PaperSize = QSizeF(120, 100);
  const char *const texts[] = {"AVATAR Tó Wá Yé LT Fj", "office affine ffi fl", "Őszibarack, körte: 1 234,50",
                               "  két  szóköz  ", "Ђорђе € – „idézet”", "12.345,67 Ft", "Tétel 4711"};
  qreal top = 2;
  for (const char *text : texts)
    for (int style = 0; style < 2; ++style) {
      TPreparedItem item = TextItem(QString::fromUtf8(text), 2, top, 116, TPreparedBandKind::MasterData, top);
      item.Font.setPointSize(style == 0 ? 16 : 11);
      item.Font.setBold(style == 1);
      item.Font.setItalic(top > 50);
      item.Rect.setHeight(7);
      page.Items.push_back(item);
      top += 7;
    }
  const QSize size(120 * 600 / 25.4, 100 * 600 / 25.4);  // 600 dpi
  auto paint = [&](const TShapedPage *AShaped) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    TReportPainter::PaintPage(painter, page, QRectF(QPointF(0, 0), size), AShaped);
    return image;
  };
  TPageShaper shaper(pages);
  const QImage shaped = paint(&shaper.Page(0)), drawn = paint(nullptr);
  int differ = 0, inked = 0;
  for (int y = 0; y < size.height(); ++y) {
    const auto *a = reinterpret_cast<const QRgb *>(shaped.constScanLine(y));
    const auto *b = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
    for (int x = 0; x < size.width(); ++x) {
      differ += a[x] != b[x];
      inked += qGray(a[x]) < 128;
    }
  }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(inked, 20000);  // the texts are there
}

TEST(ReportExport_Filter, EventsDialogOverwriteAndOpening)
{
  QTemporaryDir d;
  TExportCSV csv;
  csv.DefaultPath = d.path();
  csv.FileName = QStringLiteral("lista.csv");
  csv.OverwritePrompt = true;
  csv.OpenAfterExport = true;
  QStringList events;
  QString fileAtBegin;
  csv.OnBeforeExport = [&](TExportFilter &) { events << QStringLiteral("before"); };
  csv.OnShowDialog = [&](TExportFilter &) {
    events << QStringLiteral("dialog");
    return true;
  };
  csv.OnBeginExport = [&](TExportFilter &s) {
    events << QStringLiteral("begin");
    fileAtBegin = s.FileName;
  };
  QStringList opened;
  auto savedOpen = TExportFilter::OpenFile();
  auto savedAsk = TExportFilter::ConfirmOverwrite();
  TExportFilter::OpenFile() = [&](const QString &AFile) { opened << AFile; };
  bool overwrite = false;
  TExportFilter::ConfirmOverwrite() = [&](const QString &) { return overwrite; };

  const QString target = d.filePath(QStringLiteral("lista.csv"));
  ASSERT_TRUE(csv.Export(TwoPageReport()));
  EXPECT_EQ(events, (QStringList{"before", "dialog", "begin"}));
  EXPECT_EQ(fileAtBegin, target); // the full path, so the handler can remember the folder
  EXPECT_EQ(opened, QStringList{target});

  // The file exists now: refusing to overwrite leaves it untouched and writes nothing.
  QFile::resize(target, 3);
  events.clear();
  EXPECT_FALSE(csv.Export(TwoPageReport()));
  EXPECT_EQ(QFileInfo(target).size(), 3);
  EXPECT_EQ(events, (QStringList{"before", "dialog"}));
  overwrite = true;
  EXPECT_TRUE(csv.Export(TwoPageReport()));
  EXPECT_GT(QFileInfo(target).size(), 3);

  // A cancelled dialog stops the export before it begins.
  csv.OnShowDialog = [](TExportFilter &) { return false; };
  events.clear();
  EXPECT_FALSE(csv.Export(TwoPageReport()));
  EXPECT_EQ(events, QStringList{"before"});

  TExportFilter::OpenFile() = savedOpen;
  TExportFilter::ConfirmOverwrite() = savedAsk;
  EXPECT_EQ(opened.size(), 2);
}

TEST(ReportExport_Email, AttachesTheChosenFormatAndReportsSendErrors)
{
  TExportEMAIL mail;
  TExportCSV csv;
  mail.ExportFilter = &csv;
  mail.ShowDialog = false;
  mail.FileName = QStringLiteral("Lista\u00A020250203_1405.eml");
  QStringList sent;
  QByteArray attached;
  mail.OnSendMail = [&](TExportEMAIL &, const QStringList &AFiles) {
    sent = AFiles;
    attached = AFiles.isEmpty() ? QByteArray() : ReadAll(AFiles.first());
    return QString();
  };
  ASSERT_TRUE(mail.Export(TwoPageReport()));
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(QFileInfo(sent.first()).fileName(), QStringLiteral("Lista\u00A020250203_1405.csv"));
  EXPECT_TRUE(attached.contains("Alma;"));
  EXPECT_FALSE(QFileInfo::exists(sent.first())); // the temporary copy is gone

  mail.OnSendMail = [](TExportEMAIL &, const QStringList &) { return QStringLiteral("A kapcsolat megszakadt."); };
  try {
    mail.Export(TwoPageReport());
    ADD_FAILURE() << "a send error must not pass as success";
  } catch (const EReportExportError &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("A kapcsolat megszakadt."));
  }
  mail.OnSendMail = nullptr;
  EXPECT_THROW(mail.Export(TwoPageReport()), EReportExportError);
}
