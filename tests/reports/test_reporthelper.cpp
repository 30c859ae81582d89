// Programmatic export of one or more templates into one document.
#include "reportfixtures.h"
#include "test_exportfixture.h"

#include "reports/exportpdf.h"
#include "reports/exportxlsx.h"
#include "reports/reporthelper.h"
#include "reports/zefreport.h"

#include "zef/common/datetime.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zef::report;
using zef::Variant;

namespace {

// The templates are written as real files, because the helper takes file names. The temporary
// folder goes with the fixture, so exports must finish within the test.
struct ReportHelper : ::testing::Test
{
  QTemporaryDir Dir;
  // A one-page template showing its name and the variables it declares.
  QString Template(const QString &AName, const QStringList &AVariables)
  {
    // For the name ELSO with IN_A and IN_B the memo text becomes "ELSO:[IN_A]|[IN_B]|". Each
    // variable is declared with the literal '-', so one that the helper did not fill would print a
    // dash.
    QString vars, shown;
    for (const QString &v : AVariables) {
      vars += QStringLiteral(R"(<variable name="%1" value="'-'"/>)").arg(v);
      shown += QStringLiteral("[%1]|").arg(v);
    }
    // The three texts go into one arg call, which replaces all the markers in a single pass.
    // Chained calls could take a marker inside an inserted text for one of their own.
    const QString xml = QStringLiteral(R"(<report name="%1"><variables>%2</variables><page name="P">
      <band type="MasterData" name="MD" height="8"><memo name="M" left="0" top="0" width="150" height="8">%1:%3</memo></band>
      </page></report>)")
                            .arg(AName, vars, shown);
    const QString file = Dir.filePath(AName + QStringLiteral(".xml"));
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(xml.toUtf8());
    return file;
  }
  static TExportFilterFactory Pdf() { return ExportFilterOf<TExportPDF>(); }
  // Puts the texts of all prepared pages into one list in page order, so the order of the reports
  // in the document can be compared directly.
  static QStringList Texts(TzefReport &AReport)
  {
    QStringList out;
    for (const auto &page : AReport.PreparedPages().Pages)
      out << orvena::test::PageTexts(page);
    return out;
  }
};

}  // namespace

TEST_F(ReportHelper, CommonVariablesReachEveryReportAndOwnValuesWin)
{
  TzefReport report;
  QByteArray data;
  // Variable with two arguments sets a common value, and with three it sets the value for one
  // named report. Names match without regard to case: in_a fills IN_A, and MASODIK means the
  // report registered as Masodik. The value for that report wins although IN_A also has a common
  // one.
  CreateReportHelper(&report)
      ->Report(QStringLiteral("Elso"), Template(QStringLiteral("ELSO"), {"IN_A", "IN_B"}))
      .Report(QStringLiteral("Masodik"), Template(QStringLiteral("MASODIK"), {"IN_A", "IN_B"}))
      .Variable(QStringLiteral("in_a"), Variant("közös"))
      .Variable(QStringLiteral("MASODIK"), QStringLiteral("IN_A"), Variant("saját"))
      .Variable(QStringLiteral("IN_B"), Variant(int32_t(5)))
      .Variable(QStringLiteral("IN_NINCS"), Variant("nem létező változó"))
      .Variable(QStringLiteral("Harmadik"), QStringLiteral("IN_A"), Variant("nincs ilyen jelentés"))
      .Export(Pdf(), data);
  EXPECT_EQ(Texts(report), (QStringList{"ELSO:közös|5|", "MASODIK:saját|5|"}));
  EXPECT_EQ(report.PreparedPages().PageCount(), 2);
  // A common value for a variable that no template declares is dropped, not added to the report.
  EXPECT_FALSE(report.HasVariable(QStringLiteral("IN_NINCS")));
  ASSERT_FALSE(data.isEmpty());
  // The order in the PDF itself is read with outside tools, so this part runs only where they are
  // installed.
  if (orvena::test::PdfToolsPresent()) {
    const QString text = orvena::test::PdfText(data);
    EXPECT_LT(text.indexOf(QStringLiteral("ELSO:közös")), text.indexOf(QStringLiteral("MASODIK:saját")));
  }
}

TEST_F(ReportHelper, ValuesReachTheTemplateAsLiterals)
{
  TzefReport report;
  TReportHelper helper(&report);
  QByteArray data;
  // Variables hold expression source, so the helper must turn each value into a literal: the text
  // gains quotes and its inner quote is doubled. The raw amount -12345 is -1.2345, written with a
  // point in the expression and printed with a comma on the page.
  helper.Report(QStringLiteral("R"), Template(QStringLiteral("R"), {"IN_T", "IN_N", "IN_D", "IN_P"}))
      .Variable(QStringLiteral("IN_T"), Variant("O'Brien"))
      .Variable(QStringLiteral("IN_N"), Variant(zef::Currency::FromRaw(-12345)))
      .Variable(QStringLiteral("IN_D"), Variant(zef::TDateTime::FromQDate(QDate(2025, 2, 3))))
      .Variable(QStringLiteral("IN_P"), Variant(2.5))
      .Export(Pdf(), data);
  EXPECT_EQ(report.Variable(QStringLiteral("IN_T")), QStringLiteral("'O''Brien'"));
  EXPECT_EQ(report.Variable(QStringLiteral("IN_N")), QStringLiteral("-1.2345"));
  EXPECT_EQ(Texts(report), (QStringList{"R:O'Brien|-1,2345|2025.02.03.|2,5|"}));
  // A second export makes the document anew rather than adding to the first.
  helper.Export(Pdf(), data);
  EXPECT_EQ(report.PreparedPages().PageCount(), 1);
}

TEST_F(ReportHelper, ASecondRegistrationUnderTheSameNameKeepsTheFirstFile)
{
  // A null report object is enough here, since the test only registers names and never exports.
  TReportHelper helper(nullptr);
  helper.Report(QStringLiteral("Szamla"), QStringLiteral("/a.xml")).Report(QStringLiteral("SZAMLA"), QStringLiteral("/b.xml"));
  ASSERT_EQ(helper.Reports().Count(), 1);
  EXPECT_EQ(helper.Reports().GetOrderItem(0).FileName, QStringLiteral("/a.xml"));
}

TEST_F(ReportHelper, WithoutAReportObjectItExportsThroughATemporaryOne)
{
  TReportHelper helper(nullptr);
  helper.Report(QStringLiteral("R"), Template(QStringLiteral("R"), {}));
  // The buffer must be open for writing before the export, which gets it as a ready device.
  QByteArray streamed;
  QBuffer buffer(&streamed);
  buffer.open(QIODevice::WriteOnly);
  bool settingsSeen = false;
  // The handler gets the filter by its base type and runs before the output is written. The cast
  // is valid only because Pdf() makes a TExportPDF.
  helper.Export(Pdf(), buffer, [&](TExportFilter &AFilter) {
    settingsSeen = true;
    static_cast<TExportPDF &>(AFilter).Author = QStringLiteral("Teszt");
  });
  EXPECT_TRUE(settingsSeen);
  EXPECT_TRUE(streamed.startsWith("%PDF"));
  const QString file = Dir.filePath(QStringLiteral("ki.pdf"));
  helper.Export(Pdf(), file);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().startsWith("%PDF"));
}

TEST_F(ReportHelper, NoOutputGivesAnEmptyArrayAndABadTemplateRaises)
{
  TReportHelper helper(nullptr);
  // Starts with content, so the emptiness below shows that the export cleared the array and did
  // not merely leave it alone.
  QByteArray data("régi");
  helper.Variable(QStringLiteral("IN_A"), Variant(1)).Export(Pdf(), data);  // only the common holder
  EXPECT_TRUE(data.isEmpty());

  helper.Report(QStringLiteral("Rossz"), QStringLiteral("/nincs/ilyen.xml"));
  // Registering the missing file raised nothing; the template is read only at export time.
  EXPECT_THROW(helper.Export(Pdf(), data), EReportError);
  // A failed export into a file leaves no file behind.
  const QString file = Dir.filePath(QStringLiteral("rossz.pdf"));
  EXPECT_THROW(helper.Export(Pdf(), file), EReportError);
  EXPECT_FALSE(QFile::exists(file));
}

TEST_F(ReportHelper, ExportsThroughAnyFormatsFilterIntoAWorkbook)
{
  TReportHelper helper(nullptr);
  helper.Report(QStringLiteral("Elso"), Template(QStringLiteral("Elso"), {QStringLiteral("IN_NEV")}))
      .Report(QStringLiteral("Masodik"), Template(QStringLiteral("Masodik"), {}))
      .Variable(QStringLiteral("IN_NEV"), Variant(QStringLiteral("Kovács")));
  const QString file = Dir.filePath(QStringLiteral("lista.xlsx"));
  bool dataOnly = false;
  // Copies the flag out because the filter belongs to the export and is not available after it.
  helper.Export(ExportFilterOf<TExportXLSX>(), file, [&](TExportFilter &AFilter) { dataOnly = AFilter.DataOnly; });
  EXPECT_TRUE(dataOnly); // the workbook filter's own settings reach the handler
  // The workbook (a zip package) holds both reports' texts, the variable's value filled in.
  ASSERT_TRUE(exporttest::ZipEntries(file).contains(QStringLiteral("xl/worksheets/sheet1.xml")));
  // A workbook keeps its cell texts in the shared strings part, so both reports are looked for
  // there and not in the sheet.
  const QString strings = QString::fromUtf8(exporttest::ZipEntry(file, QStringLiteral("xl/sharedStrings.xml")));
  EXPECT_TRUE(strings.contains(QStringLiteral("Elso:Kovács|"))) << strings.toStdString();
  EXPECT_TRUE(strings.contains(QStringLiteral("Masodik:")));
}
