// Reshaping of the pages designed for spreadsheet export, and the prepare hook around it.
#include "reportfixtures.h"

#include "reports/excelreshape.h"
#include "reports/reportpreparehook.h"
#include "reports/zefreport.h"

#include <gtest/gtest.h>

using namespace zef::report;
using zef::Variant;

namespace {

// Template positions and sizes are in millimetres, so pixel sizes are written as a count times
// this factor.
constexpr double Px = ExcelPixelMm;

// Page "Excel1" with one master band: a text memo with a hint, a numeric memo 50 px wide
// with a gap of 2 px and format "%2.2f", a date memo of the same size, and a line.
QByteArray ExcelTemplate(const QString &APageName = QStringLiteral("Excel1"), const QString &AFirstHint = "Név",
                         const QString &AExtraBand = {})
{
  // The first memo starts with a top offset, stretching, word wrap and automatic width, all of
  // which the reshaping has to reset; starting from neutral values would prove nothing.
  QString xml = QStringLiteral(R"(<report name="X"><page name="@PAGE@" height="210">
    <band type="MasterData" name="MD" height="8">
      <memo name="MNev" left="0" top="3" width="@W@" height="6" font="DejaVu Sans" size="12" italic="1" hint="@HINT@" stretch="actual" wordwrap="1" autowidth="1">[1]</memo>
      <memo name="MOsszeg" left="20" top="3" width="@W@" height="6" gapx="@G@" format="numeric" formatstr="%2.2f" hint="Összeg">[2]</memo>
      <memo name="MDatum" left="40" top="3" width="@W@" height="6" gapx="@G@" format="datetime" formatstr="yyyy.mm.dd." hint="Dátum">[3]</memo>
      <line name="Vonal" left="0" top="7" width="60" height="0"/>
    </band>@EXTRA@</page></report>)");
  xml.replace(QStringLiteral("@PAGE@"), APageName).replace(QStringLiteral("@HINT@"), AFirstHint);
  // Seventeen significant digits bring a double back unchanged from its text form, so widths do
  // not drift on loading.
  xml.replace(QStringLiteral("@W@"), QString::number(50 * Px, 'g', 17)).replace(QStringLiteral("@G@"), QString::number(2 * Px, 'g', 17));
  // The extra band lands behind the master band on the same page, which gives that page a second
  // band.
  xml.replace(QStringLiteral("@EXTRA@"), AExtraBand);
  return xml.toUtf8();
}

}  // namespace

TEST(ExcelReshape, AQualifyingPageGetsAHeaderRowFromTheHints)
{
  TzefReport r;
  r.Template().LoadFromXml(ExcelTemplate(), QStringLiteral("x.xml"));
  ReshapeExcelPages(r);
  const TReportPage &page = *r.Template().Pages[0];
  // The template asks for 210, so the new height comes from the reshaping.
  EXPECT_EQ(page.PaperHeight, 297);
  // The header row is a new band put in front, which moves the data band from index 0 to 1.
  ASSERT_EQ(page.Bands.size(), 2u);
  const TReportBand &title = *page.Bands[0];
  const TReportBand &data = *page.Bands[1];
  EXPECT_EQ(title.Kind, TBandKind::ReportTitle);
  EXPECT_NEAR(title.Height, 20 * Px, 1e-9);
  EXPECT_NEAR(data.Height, 20 * Px, 1e-9);
  EXPECT_TRUE(data.Stretched);
  ASSERT_EQ(title.Objects.size(), 3u) << "one header memo per data memo; the line gets none";

  const QStringList captions{"Név", "Összeg", "Dátum"};
  // Headers and data memos pair up by index. The line is the fourth object of the data band, so
  // the first three indexes are the memos.
  for (int i = 0; i < 3; ++i) {
    const TReportObject &c = *title.Objects[size_t(i)];
    const TReportObject &m = *data.Objects[size_t(i)];
    SCOPED_TRACE(m.Name.toStdString());
    EXPECT_EQ(c.Text, captions[i]);
    // The caption has moved out of the hint into the header's text, and the hint now holds the
    // header's name as a link between the two.
    EXPECT_EQ(m.Hint, c.Name) << "the data memo's hint names its header";
    EXPECT_TRUE(c.Font.bold());
    EXPECT_EQ(c.Font.pointSizeF(), 10);
    EXPECT_EQ(c.Font.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(m.Font.pointSizeF(), 9);
    EXPECT_EQ(m.Top, 0);
    EXPECT_EQ(m.Align, TObjectAlign::baLeft);
    EXPECT_FALSE(m.AutoWidth);
    EXPECT_FALSE(m.WordWrap);
    EXPECT_EQ(m.StretchMode, TStretchMode::smDontStretch);
    EXPECT_EQ(c.Left, m.Left);
    EXPECT_EQ(c.Width, m.Width);
    EXPECT_EQ(c.HAlign, m.HAlign);
    // The first memo decides the height of the whole header row.
    EXPECT_EQ(c.Height, title.Objects[0]->Height);
    EXPECT_EQ(m.Height, c.Height);
  }
  EXPECT_GT(title.Objects[0]->Height, 0);
  // The names are new to the template.
  EXPECT_NE(title.Name, data.Name);
  EXPECT_NE(title.Objects[0]->Name, title.Objects[1]->Name);

  const TReportObject &amount = *data.Objects[1];
  // Both this memo and the date start at 50 px with a gap of 2 px; the different results, 94 and
  // 82, follow from their formats.
  EXPECT_NEAR(amount.Width, 94 * Px, 1e-9);
  EXPECT_EQ(amount.HAlign, THAlign::haRight);
  // Just the closing letter changes; the rest of "%2.2f" is kept.
  EXPECT_EQ(amount.DisplayFormat.FormatStr, QStringLiteral("%2.2n"));
  EXPECT_NEAR(data.Objects[2]->Width, 82 * Px, 1e-9);
  EXPECT_EQ(data.Objects[2]->HAlign, THAlign::haLeft);
  EXPECT_EQ(data.Objects[3]->Top, 7) << "objects that are not memos stay as they were";

  // The reshaped report still prepares: the header row above the data row.
  ASSERT_TRUE(r.PrepareReport());
  const QStringList texts = orvena::test::PageTexts(r.PreparedPages().Pages[0]);
  // The page's first three texts are the captions, so the header row is printed before any data.
  EXPECT_EQ(texts.mid(0, 3), captions);
}

// The short hint is swapped for one that needs more than the 50 px of its column. The data memo
// has to follow the header's width exactly, or the two would no longer form one spreadsheet
// column.
TEST(ExcelReshape, AHeaderWiderThanItsColumnWidensBoth)
{
  TzefReport r;
  r.Template().LoadFromXml(ExcelTemplate(QStringLiteral("Excel1"), QStringLiteral("Egy igen hosszú oszlopcím")),
                           QStringLiteral("x.xml"));
  ReshapeExcelPages(r);
  const TReportObject &header = *r.Template().Pages[0]->Bands[0]->Objects[0];
  const TReportObject &memo = *r.Template().Pages[0]->Bands[1]->Objects[0];
  EXPECT_GT(header.Width, 50 * Px);
  EXPECT_EQ(memo.Width, header.Width);
}

TEST(ExcelReshape, PagesThatDoNotQualifyStayUnchanged)
{
  struct TCase
  {
    const char *Page;
    const char *Hint;
    const char *Extra;
    double Height;  // paper height afterwards
  };
  // Each row breaks one condition. The last differs from the others: its page name and single band
  // fit, so the paper height still grows to 297, but the empty first hint prevents the header row.
  const TCase cases[] = {
      {"Lista Excel", "Név", "", 210},  // the word further on does not count
      {"excel1", "Név", "", 210},       // case-sensitive
      {"Excel1", "Név", R"(<band type="PageFooter" name="PF" height="5"/>)", 210},  // two bands
      {"Excel1", "", "", 297},          // empty hint: only the paper height
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Page);
    TzefReport r;
    r.Template().LoadFromXml(ExcelTemplate(QString::fromUtf8(c.Page), QString::fromUtf8(c.Hint), QString::fromUtf8(c.Extra)),
                             QStringLiteral("x.xml"));
    // The whole template is saved as XML, so the comparison also catches changes in fields this
    // test does not name.
    const QByteArray before = r.Template().SaveToXml();
    ReshapeExcelPages(r);
    TReportPage &page = *r.Template().Pages[0];
    EXPECT_EQ(page.PaperHeight, c.Height);
    // Takes back the one change that is allowed in the last case; in the others the height is 210
    // already.
    page.PaperHeight = 210;  // everything else is as it was
    EXPECT_EQ(r.Template().SaveToXml(), before);
  }
}

TEST(PrepareReportHook, TheStockValuationRunsOnlyBeforeTheFifoReport)
{
  std::vector<QStringList> runs;
  // Records the three arguments of each run as text. The lambda refers to the local list and is
  // replaced before the test ends.
  StockValuationHook() = [&](const Variant &AType, const Variant &AStore, const Variant &ADate) {
    runs.push_back({AType.AsString(), AStore.AsString(), ADate.AsString()});
  };
  TzefReport r;
  r.Template().LoadFromXml(ExcelTemplate(), QStringLiteral("x.xml"));
  // Values are given as expressions: the quotes belong to the variable's text, and the valuation
  // receives F without them.
  r.SetVariable(QStringLiteral("IN_TYPE"), QStringLiteral("'F'"));
  r.SetVariable(QStringLiteral("IN_RAKTAR_ID"), QStringLiteral("3"));
  r.SetVariable(QStringLiteral("IN_DATUM"), QStringLiteral("'2025.01.31.'"));
  r.OnPrepareReport = PrepareReportHook;
  // Lower case does not match the exact name FIFO, so the valuation is skipped while the reshaping
  // still takes place.
  r.Template().Name = QStringLiteral("fifo");
  ASSERT_TRUE(r.PrepareReport());
  EXPECT_TRUE(runs.empty());
  EXPECT_EQ(r.Template().Pages[0]->Bands.size(), 2u) << "the spreadsheet page is reshaped before preparing";
  r.Template().Name = QStringLiteral("FIFO");
  ASSERT_TRUE(r.PrepareReport());
  ASSERT_EQ(runs.size(), 1u);
  // Type, store and date must arrive in this order.
  EXPECT_EQ(runs[0], (QStringList{"F", "3", "2025.01.31."}));

  // A failed valuation stops the preparation before the reshaping.
  StockValuationHook() = [](const Variant &, const Variant &, const Variant &) {
    ZEF_RAISE(EReportError, QStringLiteral("A készletértékelés nem sikerült"));
  };
  EXPECT_THROW(r.PrepareReport(), EReportError);
  // The first report was already reshaped above, so only a fresh one can show that a failed
  // valuation leaves the template with its single band.
  TzefReport fresh;
  fresh.Template().LoadFromXml(ExcelTemplate(), QStringLiteral("x.xml"));
  fresh.Template().Name = QStringLiteral("FIFO");
  fresh.OnPrepareReport = PrepareReportHook;
  EXPECT_THROW(fresh.PrepareReport(), EReportError);
  EXPECT_EQ(fresh.Template().Pages[0]->Bands.size(), 1u) << "not reshaped after a failed valuation";
  // Without a valuation the FIFO report is refused.
  StockValuationHook() = nullptr;
  // An empty hook counts as an error for FIFO, not as nothing to do.
  EXPECT_THROW(fresh.PrepareReport(), EReportError);
}
