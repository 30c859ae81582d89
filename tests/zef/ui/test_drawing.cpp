/*
 * Checks the drawing helpers in three groups: colour arithmetic, gradient fills and the small HTML
 * text painter. The colour cases compare returned values directly. The gradient cases paint on a
 * white off-screen image, end the painter so that the drawing is finished, and then read single
 * pixels inside and outside the rectangle. The HTML cases compare the size and link reported in
 * THtmlInfo with measurements from the same painter font, so the expected numbers follow whatever
 * font the machine supplies.
 */
#include "zef/ui/zefdrawing.h"
#include "zef/common/zefexception.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace zef;

namespace {

// Image stands before P because members are constructed in that order and destroyed in reverse:
// the painter needs the image for its whole life.
struct TCanvas
{
  TCanvas(int w = 400, int h = 200) : Image(w, h, QImage::Format_RGB32), P(&Image)
  {
    Image.fill(Qt::white);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(12);
    P.setFont(f);
    P.setPen(Qt::black);
  }
  QImage Image;
  QPainter P;
};

bool rgbIs(const QColor &c, int r, int g, int b)
{
  return c.red() == r && c.green() == g && c.blue() == b;
}

} // namespace

// Lightening moves each channel the given percentage of the way to 255: black by 53 gives 255 *
// 0.53 = 135.15, so 135. Darkening takes the percentage off: 200 by 10 gives 180.
TEST(Drawing_Colors, DarkenLightenAndBlendRoundAsStated)
{
  EXPECT_TRUE(rgbIs(LightenColor(Qt::black, 53), 135, 135, 135));
  EXPECT_TRUE(rgbIs(DarkenColor(Qt::white, 50), 127, 127, 127)); // 127.5 rounds up to 128, 255-128
  EXPECT_TRUE(rgbIs(DarkenColor(QColor(200, 100, 0), 10), 180, 90, 0));
  EXPECT_TRUE(rgbIs(LightenColor(QColor(255, 0, 100), 100), 255, 255, 255));
  // (1-0.5)*1 + 0.5*2 = 1.5 -> 2 (even); (1-0.5)*0+0.5*5 = 2.5 -> 2 (even)
  EXPECT_TRUE(rgbIs(BlendColors(QColor(1, 0, 10), QColor(2, 5, 20), 0.5), 2, 2, 15));
  EXPECT_TRUE(rgbIs(BlendColors(QColor(10, 20, 30), QColor(200, 200, 200), 0), 10, 20, 30));
}

TEST(Drawing_Colors, HtmlColourNamesAndNumbers)
{
  EXPECT_TRUE(rgbIs(HtmlColorToColor(QStringLiteral("#FF0000")), 255, 0, 0));
  EXPECT_TRUE(rgbIs(HtmlColorToColor(QStringLiteral("red")), 255, 0, 0));
  EXPECT_TRUE(rgbIs(HtmlColorToColor(QStringLiteral("RED")), 255, 0, 0));
  EXPECT_TRUE(rgbIs(HtmlColorToColor(QStringLiteral("transparent")), 255, 255, 255));
  EXPECT_TRUE(rgbIs(HtmlColorToColor(QStringLiteral("lightgrey")), 211, 211, 211));
  EXPECT_TRUE(rgbIs(HtmlColorToColor(QStringLiteral("#0000ff")), 0, 0, 255));
  EXPECT_FALSE(HtmlColorToColor(QStringLiteral("nosuchcolour")).isValid());
  EXPECT_FALSE(HtmlColorToColor(QStringLiteral("lightgray")).isValid()); // not in the table
}

// The ratio is (lighter + 0.05) / (darker + 0.05) over relative luminance: white and black give
// 1.05 / 0.05 = 21, equal colours give 1.
TEST(Drawing_Colors, ContrastRatioAndTheReadableTextColour)
{
  const struct
  {
    QColor a, b;
    double ratio;
  } ratios[] = {{Qt::black, Qt::white, 21.0},
                {Qt::white, Qt::black, 21.0}, // the order does not matter
                {QColor(90, 90, 90), QColor(90, 90, 90), 1.0},
                {QColor(118, 118, 118), Qt::white, 4.54}, // the lightest grey that passes on white
                {Qt::white, QColor(225, 225, 225), 1.31}};
  for (const auto &c : ratios)
    EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01) << c.a.name().toStdString() << " " << c.b.name().toStdString();

  const struct
  {
    QColor wanted;
    QList<QColor> backgrounds;
    QColor expected;
  } texts[] = {
    {Qt::white, {QColor(0, 60, 130), QColor(0, 30, 80)}, Qt::white},  // readable: kept
    {Qt::white, {QColor(240, 240, 240), QColor(160, 160, 160)}, Qt::black}, // white on light grey
    {Qt::black, {QColor(45, 45, 48), QColor(30, 30, 30)}, Qt::white},  // black on a dark skin
    // Readable on one end of a gradient but not on the other: the worst end decides.
    {Qt::white, {QColor(20, 20, 20), QColor(250, 250, 250)}, Qt::black},
  };
  // In the last row white reaches about 1.04 against 250 and black about 1.14 against 20, so black
  // has the better worst case although neither contrast is high.
  for (const auto &c : texts)
    EXPECT_EQ(ReadableTextColor(c.wanted, c.backgrounds), c.expected) << c.backgrounds.first().name().toStdString();
}

TEST(Drawing_Gradient, VerticalRunsFromStartToEndAndStaysInside)
{
  // With 256 rows and a red range of 0 to 255 each row adds one step, so row 128 must hold exactly
  // 128.
  TCanvas c(100, 256);
  GradientFillRect(c.P, QRect(10, 0, 50, 256), QColor(0, 0, 0), 1, QColor(255, 0, 0));
  c.P.end();
  EXPECT_TRUE(rgbIs(c.Image.pixelColor(20, 0), 0, 0, 0));
  EXPECT_TRUE(rgbIs(c.Image.pixelColor(20, 255), 255, 0, 0));
  EXPECT_TRUE(rgbIs(c.Image.pixelColor(20, 128), 128, 0, 0));
  EXPECT_TRUE(rgbIs(c.Image.pixelColor(5, 128), 255, 255, 255));  // left of the rectangle
  EXPECT_TRUE(rgbIs(c.Image.pixelColor(60, 128), 255, 255, 255)); // right edge is exclusive
}

TEST(Drawing_Gradient, EveryStyleFillsOnlyItsRectangleAndBadStylesNothing)
{
  // The rectangle covers 20 to 79 in both directions: 50 lies in it, 10 and 85 lie outside on
  // opposite sides. An unknown style must leave even the centre white.
  struct TCase { int Style; bool Draws; };
  for (const TCase tc : {TCase{0, true}, {1, true}, {2, true}, {3, true}, {4, true}, {5, true}, {6, false},
                         {-1, false}}) {
    TCanvas c(120, 120);
    GradientFillRect(c.P, QRect(20, 20, 60, 60), QColor(0, 0, 255), tc.Style, QColor(0, 255, 0));
    c.P.end();
    EXPECT_EQ(!rgbIs(c.Image.pixelColor(50, 50), 255, 255, 255), tc.Draws) << tc.Style;
    EXPECT_TRUE(rgbIs(c.Image.pixelColor(10, 10), 255, 255, 255)) << tc.Style;
    EXPECT_TRUE(rgbIs(c.Image.pixelColor(85, 85), 255, 255, 255)) << tc.Style;
  }
}

TEST(Drawing_Gradient, MirroredStylesHaveTheStartAtBothEdgesAndTolerateOneLine)
{
  TCanvas c(100, 100);
  // Style 4 runs to the end colour at half height and back: 200 spread over 50 rows makes 4 per
  // row, so row 1 holds 4, row 50 holds 200 and row 99 is black again.
  GradientFillRect(c.P, QRect(0, 0, 100, 100), QColor(0, 0, 0), 4, QColor(200, 200, 200));
  GradientFillRect(c.P, QRect(0, 0, 100, 1), QColor(0, 0, 0), 4, QColor(200, 200, 200)); // half height 0
  c.P.end();
  EXPECT_TRUE(rgbIs(c.Image.pixelColor(50, 99), 0, 0, 0));
  EXPECT_TRUE(rgbIs(c.Image.pixelColor(50, 50), 200, 200, 200));
  EXPECT_TRUE(rgbIs(c.Image.pixelColor(50, 1), 4, 4, 4));
}

TEST(Drawing_Html, PlainAndBoldOnOneLine)
{
  TCanvas c;
  THtmlInfo info;
  const QRect r(10, 20, 300, 100);
  DrawHTMLText(c.P, r, QStringLiteral("plain<b>bold</b>"), info, true);
  QFont bold = c.P.font();
  bold.setBold(true);
  // Size.width() is the right edge of the text, with the rectangle's left edge of 10 included,
  // while Size.height() counts just the line and leaves out the top of 20.
  const int expectedRight = 10 + QFontMetrics(c.P.font()).horizontalAdvance(QStringLiteral("plain")) +
                            QFontMetrics(bold).horizontalAdvance(QStringLiteral("bold"));
  EXPECT_EQ(info.Size.width(), expectedRight);
  EXPECT_EQ(info.Size.height(), QFontMetrics(c.P.font()).height());
  EXPECT_FALSE(c.P.font().bold()); // the caller's font comes back
  c.P.end();
  bool inked = false;
  for (int x = 10; x < expectedRight && !inked; ++x)
    for (int y = 20; y < 40 && !inked; ++y)
      inked = c.Image.pixelColor(x, y) != Qt::white;
  EXPECT_TRUE(inked);
}

TEST(Drawing_Html, LineBreakMovesDownByTheTallestHeight)
{
  TCanvas c;
  THtmlInfo small, big;
  const QRect r(0, 0, 300, 200);
  DrawHTMLText(c.P, r, QStringLiteral("a<br>b"), small, false);
  EXPECT_EQ(small.Size.height(), 2 * QFontMetrics(c.P.font()).height());
  DrawHTMLText(c.P, r, QStringLiteral("<font size=\"30\">A</font>x<br>b"), big, false);
  QFont f = c.P.font();
  f.setPointSize(30);
  EXPECT_EQ(big.Size.height(), QFontMetrics(f).height() + QFontMetrics(c.P.font()).height());
}

TEST(Drawing_Html, LinkUnderThePointIsReportedWithoutQuotes)
{
  TCanvas c;
  const QRect r(5, 5, 300, 100);
  const QString text = QStringLiteral("see <a href=\"http://x.hu/\">here</a> now");
  const int start = QFontMetrics(c.P.font()).horizontalAdvance(QStringLiteral("see "));
  THtmlInfo inside, outside, before;
  // The last point is the one tested for a link. As a canvas position its y of 4 would lie above
  // the rectangle's top of 5, yet the link has to be found.
  DrawHTMLText(c.P, r, text, inside, false, QPoint(), QPoint(start + 3, 4));
  EXPECT_EQ(inside.TagValue, QStringLiteral("http://x.hu/"));
  DrawHTMLText(c.P, r, text, outside, false, QPoint(), QPoint(start + 3, 60));
  EXPECT_TRUE(outside.TagValue.isEmpty());
  DrawHTMLText(c.P, r, text, before, false, QPoint(), QPoint(2, 4));
  EXPECT_TRUE(before.TagValue.isEmpty());
}

TEST(Drawing_Html, UnknownTagsStayBalancedAndBadSizeRaises)
{
  TCanvas c;
  THtmlInfo info;
  const QRect r(0, 0, 300, 100);
  // The unknown x tag has to take its own place in the nesting. If its closing tag undid the bold
  // instead, b would be measured in the normal font and the width would differ.
  DrawHTMLText(c.P, r, QStringLiteral("<b><x>a</x>b</b>c"), info, false);
  QFont bold = c.P.font();
  bold.setBold(true);
  const QFontMetrics fm(c.P.font()), bm(bold);
  EXPECT_EQ(info.Size.width(), bm.horizontalAdvance(QStringLiteral("a")) + bm.horizontalAdvance(QStringLiteral("b")) +
                                   fm.horizontalAdvance(QStringLiteral("c")));
  // The failed conversion leaves through an exception, and the painter must still get its own font
  // back.
  EXPECT_THROW(DrawHTMLText(c.P, r, QStringLiteral("<font size=\"big\">x</font>"), info, false), EConvertError);
  EXPECT_FALSE(c.P.font().bold());
}
