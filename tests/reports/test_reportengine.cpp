// Layout of templates into prepared pages: stretching, groups, page breaks, page numbers,
// composite documents and error collection.
#include "reportfixtures.h"

#include "reports/reportfolder.h"
#include "reports/zefreport.h"

#include "common/appconfig.h"

#include "zef/common/currency.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace zef::report;
using orvena::test::ItemsOf;
using orvena::test::MakeTable;
using orvena::test::PageTexts;
using zef::Currency;
using zef::Variant;

namespace {

// A list report over the data set "Lista" (NEV text, CSOPORT text, OSSZEG money).
QByteArray ListTemplate(const QString &AExtraBands = {}, qreal ARowHeight = 5, qreal APageHeight = 100)
{
  // The markers @H@, @BANDS@ and @R@ are filled in below. The expressions in the memos are written
  // with &lt; and &gt; because the angle brackets around a field name would otherwise be read as
  // XML tags.
  QString xml = QStringLiteral(R"(<report name="LISTA" title="Lista">
  <datasets><dataset name="Lista"/></datasets>
  <page name="P" width="100" height="@H@" left="10" top="10" right="10" bottom="10">
    <band type="PageHeader" name="PH" height="6"><memo name="Fej" left="0" top="0" width="80" height="6">Fejléc [Page]</memo></band>
    @BANDS@
    <band type="PageFooter" name="PF" height="6"><memo name="Lab" left="0" top="0" width="80" height="6">[Page]/[TotalPages]</memo></band>
  </page></report>)");
  const QString rows = QStringLiteral(R"(<band type="MasterData" name="MD" height="@R@" dataset="Lista">
                     <memo name="Nev" left="0" top="0" width="60" height="@R@">[&lt;Lista."NEV"&gt;]</memo></band>)");
  // The bands go in before the row height, since the default rows contain @R@ themselves. In the
  // other order their marker would stay in the template.
  xml.replace(QStringLiteral("@BANDS@"), AExtraBands.isEmpty() ? rows : AExtraBands);
  xml.replace(QStringLiteral("@R@"), QString::number(ARowHeight));
  xml.replace(QStringLiteral("@H@"), QString::number(APageHeight));
  return xml.toUtf8();
}

// Builds numbered rows with amounts of i × 1.2345, FromRaw counting in ten-thousandths. Groups are
// cut by integer division: with a size of 3, rows 1 to 3 are G1, 4 to 6 are G2 and row 7 is G3.
// The default size keeps the small lists here in one group.
std::unique_ptr<zef::TzefMemTable> Rows(int ACount, int AGroupSize = 1000)
{
  std::vector<std::vector<Variant>> rows;
  for (int i = 1; i <= ACount; ++i)
    rows.push_back({Variant(QStringLiteral("Sor %1").arg(i)), Variant(QStringLiteral("G%1").arg((i - 1) / AGroupSize + 1)),
                    Variant(Currency::FromRaw(int64_t(i) * 12345))});
  return MakeTable(QStringLiteral("Lista"), {"NEV", "CSOPORT", "OSSZEG"}, rows);
}

// Holds a report and the table it reads. RegisterDataSet receives a plain pointer, so the table
// must stay alive while the report is prepared. Load swaps the template and the rows together and
// registers the new table under the name the template asks for.
struct ReportEngine : ::testing::Test
{
  TzefReport Report;
  std::unique_ptr<zef::TzefMemTable> Data;
  void Load(const QByteArray &AXml, int ARows, int AGroupSize = 1000)
  {
    Report.Template().LoadFromXml(AXml, QStringLiteral("lista.xml"));
    Data = Rows(ARows, AGroupSize);
    Report.RegisterDataSet(QStringLiteral("Lista"), Data.get());
  }
};

}  // namespace

// 100 mm paper, 10 mm margins, 6 mm header and footer: 68 mm for rows of 5 mm = 13 rows a page.
TEST_F(ReportEngine, BreaksPagesWhereTheNextRowDoesNotFitAndNumbersThem)
{
  Load(ListTemplate(), 30);
  // Connected before the preparation, so that no signal is missed.
  QSignalSpy progress(&Report, &TzefReport::Progress);
  ASSERT_TRUE(Report.PrepareReport());
  const auto &pages = Report.PreparedPages().Pages;
  ASSERT_EQ(pages.size(), 3u);
  // One signal for each page of the result. The separate pass that finds the total page count must
  // not add signals of its own.
  EXPECT_EQ(progress.count(), 3);
  int rows = 0;
  for (size_t p = 0; p < pages.size(); ++p) {
    const QStringList texts = PageTexts(pages[p]);
    // The header is the first item, the footer the last: on every page.
    EXPECT_EQ(texts.front(), QStringLiteral("Fejléc %1").arg(p + 1));
    EXPECT_EQ(texts.back(), QStringLiteral("%1/3").arg(p + 1));
    // Rows have to lie between 16 mm, which is the margin of 10 plus the header of 6, and 84 mm,
    // which is 100 less the lower margin and the footer. The 1e-9 allows for rounding in the sums
    // of heights.
    const auto rowItems = ItemsOf(pages[p], QStringLiteral("Nev"));
    for (const TPreparedItem *it : rowItems) {
      EXPECT_GE(it->Rect.top(), 16 - 1e-9);
      EXPECT_LE(it->Rect.bottom(), 84 + 1e-9) << "row overlaps the page footer";
    }
    rows += int(rowItems.size());
  }
  // Thirteen rows take 65 of the 68 mm and a fourteenth would need 70. Thirty rows thus split into
  // 13, 13 and 4.
  EXPECT_EQ(ItemsOf(pages[0], QStringLiteral("Nev")).size(), 13u);
  EXPECT_EQ(rows, 30);
  const auto footer = ItemsOf(pages[0], QStringLiteral("Lab"));
  ASSERT_EQ(footer.size(), 1u);
  // The footer stands at the bottom of the paper area, not right below the last row, which ends at
  // 81 mm on this page.
  EXPECT_DOUBLE_EQ(footer[0]->Rect.top(), 84);
}

TEST_F(ReportEngine, APageFooterTotalsTheRowsOfItsOwnPage)
{
  QByteArray xml = ListTemplate();
  // The footer memo is exchanged for a sum over the MD band. The replaced text has to match the
  // one in ListTemplate exactly, or the page numbers would stay.
  xml.replace("[Page]/[TotalPages]", "[SUM(&lt;Lista.&quot;OSSZEG&quot;&gt;, MD)]");
  Load(xml, 30);
  ASSERT_TRUE(Report.PrepareReport());
  const auto &pages = Report.PreparedPages().Pages;
  ASSERT_EQ(pages.size(), 3u);
  // Rows 1-13, 14-26 and 27-30 of 1.2345 times their number.
  const QStringList totals{"112,3395", "320,97", "140,733"};
  // The sum starts from zero on each page. The numbers 1 to 13 add up to 91, and 91 × 1.2345 is
  // 112.3395; rows 27 to 30 give 114 × 1.2345 = 140.733. Without a format the text keeps the
  // decimals and drops closing zeros.
  for (size_t p = 0; p < pages.size(); ++p)
    EXPECT_EQ(ItemsOf(pages[p], QStringLiteral("Lab"))[0]->Text, totals[int(p)]) << p;
}

TEST_F(ReportEngine, StretchingMemoGrowsItsBandAndPushesTheNextRowDown)
{
  // The band may grow, and the two memos follow it in different ways: "actual" takes the height
  // its own text needs, "max" takes the height the band ends up with.
  const QString band = R"(<band type="MasterData" name="MD" height="5" dataset="Lista" stretched="1">
      <memo name="Nev" left="0" top="0" width="30" height="5" size="8" stretch="actual">[&lt;Lista."NEV"&gt;]</memo>
      <memo name="Osszeg" left="30" top="0" width="30" height="5" stretch="max">[&lt;Lista."OSSZEG"&gt;]</memo></band>)";
  Report.Template().LoadFromXml(ListTemplate(band), QStringLiteral("lista.xml"));
  Data = MakeTable(QStringLiteral("Lista"), {"NEV", "CSOPORT", "OSSZEG"},
                   {{Variant("Rövid"), Variant("G"), Variant(Currency(1))},
                    {Variant("Egy nagyon hosszú megnevezés, amely biztosan több sorra törik a keskeny mezőben"),
                     Variant("G"), Variant(Currency(2))},
                    {Variant("Utolsó"), Variant("G"), Variant(Currency(3))}});
  Report.RegisterDataSet(QStringLiteral("Lista"), Data.get());
  ASSERT_TRUE(Report.PrepareReport());
  const auto names = ItemsOf(Report.PreparedPages().Pages[0], QStringLiteral("Nev"));
  const auto sums = ItemsOf(Report.PreparedPages().Pages[0], QStringLiteral("Osszeg"));
  ASSERT_EQ(names.size(), 3u);
  // More than twice the designed 5 mm. The exact height depends on the font, so it is not fixed
  // here.
  EXPECT_GT(names[1]->Rect.height(), 10.0) << "the long name needs several lines";
  // The next row starts where the grown one ends; the max-height neighbour follows the band.
  EXPECT_NEAR(names[2]->Rect.top(), names[1]->Rect.bottom(), 1e-9);
  EXPECT_NEAR(sums[1]->Rect.height(), names[1]->Rect.height(), 1e-9);
  // A short text keeps the band's own height.
  EXPECT_NEAR(names[1]->Rect.top() - names[0]->Rect.top(), 5, 1e-9);
}

// The page count that [TotalPages] shows comes from a pass of its own: rows whose texts grow
// their band take more pages than their designed height says, and a band that does not
// stretch keeps its height whatever its text.
TEST_F(ReportEngine, TheTotalPageCountIsThatOfThePagesLaidOut)
{
  // Far wider than the 30 mm memo at size 8, so it needs several lines wherever it is allowed to
  // grow.
  const QString longName = QStringLiteral("Egy nagyon hosszú megnevezés, amely biztosan több sorra törik a keskeny mezőben");
  // Pages of 0 means that the exact number is left open, since it depends on the font; such a case
  // must merely take more than three pages.
  struct TCase
  {
    const char *Name;
    const char *Stretched;
    int Pages;  // with 13 rows of 5 mm a page, 30 rows take 3
  };
  const TCase cases[] = {{"stretching", "1", 0}, {"fixed", "0", 3}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString band = QStringLiteral(R"(<band type="MasterData" name="MD" height="5" dataset="Lista" stretched="%1">
      <memo name="Nev" left="0" top="0" width="30" height="5" size="8" stretch="actual">[&lt;Lista."NEV"&gt;]</memo></band>)")
                             .arg(QString::fromLatin1(c.Stretched));
    // Each case has its own report and table, so the second case starts with nothing left from the
    // first.
    TzefReport report;
    report.Template().LoadFromXml(ListTemplate(band), QStringLiteral("lista.xml"));
    std::vector<std::vector<Variant>> rows;
    // Every third row gets the long name, ten of the thirty. Short and grown rows are mixed, so a
    // count based on the designed height alone would come out too low.
    for (int i = 1; i <= 30; ++i)
      rows.push_back({Variant(i % 3 == 0 ? longName : QStringLiteral("Sor %1").arg(i)), Variant("G"), Variant(Currency(i))});
    auto data = MakeTable(QStringLiteral("Lista"), {"NEV", "CSOPORT", "OSSZEG"}, rows);
    report.RegisterDataSet(QStringLiteral("Lista"), data.get());
    ASSERT_TRUE(report.PrepareReport());
    const auto &pages = report.PreparedPages().Pages;
    if (c.Pages > 0)
      EXPECT_EQ(int(pages.size()), c.Pages);
    else
      EXPECT_GT(pages.size(), 3u) << "the grown rows need more pages than their designed height";
    // The total printed in each footer is compared with the pages really made. The row count shows
    // that the pass for the page total leaves all thirty rows for the layout.
    int rowsShown = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
      EXPECT_EQ(PageTexts(pages[p]).back(), QStringLiteral("%1/%2").arg(p + 1).arg(pages.size()));
      rowsShown += int(ItemsOf(pages[p], QStringLiteral("Nev")).size());
    }
    EXPECT_EQ(rowsShown, 30);
  }
}

// Items keep the raw value of their own row beside the text, for the exports; the engine
// converts each distinct date once, so rows of one date and of others must not mix.
TEST_F(ReportEngine, ItemsKeepTheDateOfTheirOwnRow)
{
  const QString band = R"(<band type="MasterData" name="MD" height="5" dataset="Lista">
      <memo name="Datum" left="0" top="0" width="60" height="5">[&lt;Lista."DATUM"&gt;]</memo></band>)";
  Report.Template().LoadFromXml(ListTemplate(band), QStringLiteral("lista.xml"));
  // The first date comes twice in a row and again after two others. Reusing just the previous
  // conversion, or the wrong stored one, would put a false date on some row.
  const QList<QDate> dates{QDate(2024, 3, 1), QDate(2024, 3, 1), QDate(2024, 12, 31), QDate(1999, 1, 2),
                           QDate(2024, 3, 1), QDate(2024, 12, 31)};
  std::vector<std::vector<Variant>> rows;
  for (const QDate &d : dates)
    rows.push_back({Variant(zef::TDateTime::FromQDate(d))});
  Data = MakeTable(QStringLiteral("Lista"), {"DATUM"}, rows);
  Report.RegisterDataSet(QStringLiteral("Lista"), Data.get());
  ASSERT_TRUE(Report.PrepareReport());
  const auto items = ItemsOf(Report.PreparedPages().Pages[0], QStringLiteral("Datum"));
  // Fatal, because the loop indexes the items by the position of the date.
  ASSERT_EQ(items.size(), size_t(dates.size()));
  for (qsizetype i = 0; i < dates.size(); ++i) {
    SCOPED_TRACE(i);
    // The raw value arrives as a QDateTime at midnight, while the text shows the date alone.
    EXPECT_EQ(items[size_t(i)]->Value.typeId(), QMetaType::QDateTime);
    EXPECT_EQ(items[size_t(i)]->Value.toDateTime(), QDateTime(dates[i], QTime(0, 0)));
    EXPECT_EQ(items[size_t(i)]->Text, dates[i].toString(QStringLiteral("yyyy.MM.dd.")));
  }
}

TEST_F(ReportEngine, GroupFootersTotalTheirGroupAndTheSummaryTheReport)
{
  // The group header starts a new group whenever its condition, the CSOPORT field, changes value.
  // The same SUM over MD stands in the group footer and in the summary, so its range depends on
  // the band that prints it.
  const QString bands = R"(
    <band type="GroupHeader" name="GH" height="5" condition="&lt;Lista.&quot;CSOPORT&quot;&gt;">
      <memo name="Csop" left="0" top="0" width="60" height="5">Csoport [&lt;Lista."CSOPORT"&gt;]</memo></band>
    <band type="MasterData" name="MD" height="5" dataset="Lista">
      <memo name="Nev" left="0" top="0" width="60" height="5">[Line] [&lt;Lista."NEV"&gt;]</memo></band>
    <band type="GroupFooter" name="GF" height="5">
      <memo name="CsopOssz" left="0" top="0" width="60" height="5" format="numeric" formatstr="%2.2n">[&lt;Lista."CSOPORT"&gt;]: [SUM(&lt;Lista."OSSZEG"&gt;, MD)]</memo>
      <memo name="Db" left="60" top="0" width="20" height="5">[COUNT(MD)] db</memo></band>
    <band type="ReportSummary" name="RS" height="5">
      <memo name="Ossz" left="0" top="0" width="60" height="5" format="numeric" formatstr="%2.2n">[SUM(&lt;Lista."OSSZEG"&gt;, MD)]</memo></band>)";
  // On 297 mm paper everything fits on one page, so the expected list is not broken up by a second
  // page header and footer.
  Load(ListTemplate(bands, 5, 297), 7, 3);  // groups G1 (1-3), G2 (4-6), G3 (7)
  ASSERT_TRUE(Report.PrepareReport());
  ASSERT_EQ(Report.PreparedPages().PageCount(), 1);
  // Three things meet in the expected texts: [Line] runs on through the groups, SUM and COUNT
  // start again in each group, and a group footer prints the name of the group it closes. Two
  // decimals are rounded, so 18.5175 shows as 18,52.
  const QStringList texts = PageTexts(Report.PreparedPages().Pages[0]);
  // 1.2345 + 2.4690 + 3.7035 = 7.4070; rows 4-6: 18.5175; row 7: 8.6415; all: 34.566
  const QStringList expected{QStringLiteral("Fejléc 1"), "Csoport G1", "1 Sor 1", "2 Sor 2", "3 Sor 3",
                             "G1: 7,41", "3 db", "Csoport G2", "4 Sor 4", "5 Sor 5", "6 Sor 6",
                             "G2: 18,52", "3 db", "Csoport G3", "7 Sor 7", "G3: 8,64", "1 db",
                             "34,57", "1/1"};
  // The whole list is compared, so an extra, missing or misplaced band fails as well as a wrong
  // total.
  EXPECT_EQ(texts, expected);
  // The summary's raw value stays exact money.
  const auto total = ItemsOf(Report.PreparedPages().Pages[0], QStringLiteral("Ossz"));
  EXPECT_DOUBLE_EQ(total[0]->Value.toDouble(), 34.566);
}

TEST_F(ReportEngine, PreparingTwiceGivesTheSamePagesAndTwoReportsMakeOneDocument)
{
  Load(ListTemplate(), 30);
  ASSERT_TRUE(Report.PrepareReport());
  // A copy of the texts, since the next preparation replaces the pages.
  const QStringList first = PageTexts(Report.PreparedPages().Pages[2]);
  ASSERT_TRUE(Report.PrepareReport());
  EXPECT_EQ(Report.PreparedPages().PageCount(), 3);
  EXPECT_EQ(PageTexts(Report.PreparedPages().Pages[2]), first);

  // A second report appended: its pages follow, numbered on their own.
  TzefReport other;
  auto otherData = Rows(5);
  Report.Template().LoadFromXml(ListTemplate(), QStringLiteral("masik.xml"));
  Report.RegisterDataSet(QStringLiteral("Lista"), otherData.get());
  // False keeps the pages made so far, so the new one is the fourth. The default argument used
  // above starts the document over, which is why the count stayed at 3.
  ASSERT_TRUE(Report.PrepareReport(false));
  ASSERT_EQ(Report.PreparedPages().PageCount(), 4);
  // The third page must still say 3/3: appending does not renumber earlier pages.
  EXPECT_EQ(PageTexts(Report.PreparedPages().Pages[2]), first);
  const QStringList last = PageTexts(Report.PreparedPages().Pages[3]);
  EXPECT_EQ(last.front(), QStringLiteral("Fejléc 1"));
  EXPECT_EQ(last.back(), QStringLiteral("1/1"));
  // The header, five rows and the footer.
  EXPECT_EQ(last.size(), 7);
}

TEST_F(ReportEngine, SilentModeCollectsTheErrorAndKeepsEarlierPages)
{
  Load(ListTemplate(), 3);
  ASSERT_TRUE(Report.PrepareReport());
  // In silent mode an error in the template makes PrepareReport return false and puts the message
  // into Errors, where it would otherwise throw.
  Report.EngineOptions.SilentMode = true;
  // The field does not exist in the table, so the error comes up while a row is laid out and not
  // while the template is loaded.
  const QString bad = R"(<band type="MasterData" name="MD" height="5" dataset="Lista">
      <memo name="Nev" left="0" top="0" width="60" height="5">[&lt;Lista."NINCS_ILYEN"&gt;]</memo></band>)";
  Report.Template().LoadFromXml(ListTemplate(bad), QStringLiteral("rossz.xml"));
  EXPECT_FALSE(Report.PrepareReport(false));
  EXPECT_EQ(Report.PreparedPages().PageCount(), 1) << "a failed preparation adds no pages";
  // The message leads from the memo's name to the field, so the place in the template can be found
  // from the text alone.
  ASSERT_EQ(Report.Errors().size(), 1);
  EXPECT_TRUE(Report.Errors()[0].contains(QStringLiteral("Nev: Ismeretlen mező: Lista.\"NINCS_ILYEN\"")))
      << Report.Errors()[0].toStdString();

  // The same template and the same call, now with the error thrown to the caller.
  Report.EngineOptions.SilentMode = false;
  EXPECT_THROW(Report.PrepareReport(false), EReportError);
}

TEST_F(ReportEngine, NamesTheEngineDoesNotKnowGoToTheReportsHook)
{
  // This band names no data set and still prints, although Lista is empty. CEGNEV gets a value
  // from the hook below, the ITP name does not.
  const QString band = R"(<band type="MasterData" name="MD" height="5">
      <memo name="M" left="0" top="0" width="60" height="5">[CEGNEV] – [ITP:Számla;1]</memo></band>)";
  Load(ListTemplate(band), 0);
  // The hook leaves AValue alone for names it does not know. The name itself is then printed,
  // which is how ITP:Számla;1 ends up on the page.
  Report.OnGetReportValue = [](TzefReport *, const QString &AName, Variant &AValue) {
    if (AName == u"CEGNEV")
      AValue = Variant("Minta Kft.");
  };
  ASSERT_TRUE(Report.PrepareReport());
  EXPECT_TRUE(PageTexts(Report.PreparedPages().Pages[0]).contains(QStringLiteral("Minta Kft. – ITP:Számla;1")));

  // Without a hook the same unknown names are an error, so setting one also decides how strict the
  // report is.
  Report.OnGetReportValue = nullptr;
  EXPECT_THROW(Report.PrepareReport(), EReportError);
}

// No data set is registered here. The error has to come from the preparation and name both the
// report and the data set it lacks.
TEST(ReportEngineDataSets, ATemplateWithoutItsDataSetSaysWhichIsMissing)
{
  TzefReport r;
  r.Template().LoadFromXml(ListTemplate(), QStringLiteral("lista.xml"));
  try {
    r.PrepareReport();
    // Reached when nothing was thrown, so a silent success does not pass the test.
    FAIL();
  } catch (const EReportError &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("LISTA: A(z) Lista adathalmaz nincs megadva a jelentésnek"));
  }
}

TEST(ReportFolder, FindsTheTemplatesBesideTheProgram)
{
  qunsetenv("ORVENA_REPORTS_DIR");
  EXPECT_TRUE(QFile::exists(ReportFile(QStringLiteral("SZAMLA_MINTA")))) << ReportFile("SZAMLA_MINTA").toStdString();
  // The catalogue the manager and the browser read sits in the same folder.
  const TAppconfig &app = TAppconfig::Instance();
  // absolutePath gives the folder without the file name, so the two folders can be compared
  // directly.
  EXPECT_EQ(QFileInfo(app.ReportConfig).absolutePath(), ReportFolder());
  EXPECT_TRUE(QFile::exists(app.ReportConfig)) << app.ReportConfig.toStdString();
}
