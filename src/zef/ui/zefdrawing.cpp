/*
 * Paints gradients, computes colours, measures and draws text, and helps with focus and font
 * scaling. ReadableTextColor rests on ContrastRatio, which compares luminances. The HTML text is
 * handled in one pass over its characters: DrawHTMLText builds a THtmlDrawer, whose Run gathers
 * text and tags, Flush places the text, and ApplyTag and ApplyAttribute change font and colour in
 * between. Measuring and drawing share that pass, so both give the same layout.
 */
#include "zefdrawing.h"

#include "zef/common/sysutils.h"
#include "zef/common/zefexception.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zef {

namespace {

struct TChannels
{
  int64_t R, G, B;
};

// Channel values of "part i of n" between two colours; the division truncates toward zero.
QColor partOf(const TChannels &AStart, const TChannels &ADiff, int64_t AI, int64_t AN)
{
  // GradientFillRect passes 0 parts when half of a one-pixel height or width is 0; the start
  // colour then stands alone.
  if (AN == 0)
    return QColor(int(AStart.R), int(AStart.G), int(AStart.B));
  return QColor(int(AStart.R + AI * ADiff.R / AN), int(AStart.G + AI * ADiff.G / AN),
                int(AStart.B + AI * ADiff.B / AN));
}

// Rectangle from edges, the right and bottom edge exclusive.
QRect fromEdges(int ALeft, int ATop, int ARight, int ABottom)
{
  return QRect(ALeft, ATop, ARight - ALeft, ABottom - ATop);
}

int roundAway(double v)
{
  return int(std::round(v));
}

int clampChannel(long v)
{
  // Ratios outside 0 to 1 or percentages outside 0 to 100 can leave the range, and QColor becomes
  // invalid with such a channel.
  return v < 0 ? 0 : (v > 255 ? 255 : int(v));
}

} // namespace

void GradientFillRect(QPainter &APainter, const QRect &ARect, const QColor &AStartColor, int AStyle,
                      const QColor &AEndColor)
{
  if (AStyle < 0 || AStyle > 5 || ARect.isEmpty())
    return;
  const TChannels start{AStartColor.red(), AStartColor.green(), AStartColor.blue()};
  const TChannels diff{AEndColor.red() - start.R, AEndColor.green() - start.G, AEndColor.blue() - start.B};
  const int left = ARect.left(), top = ARect.top();
  const int right = left + ARect.width(), bottom = top + ARect.height();
  const int64_t w = ARect.width(), h = ARect.height();

  APainter.save();
  // Intersecting keeps the caller's own clip and cuts what styles 2 and 3 paint beyond ARect.
  APainter.setClipRect(ARect, Qt::IntersectClip);
  APainter.setPen(Qt::NoPen);
  switch (AStyle) {
  case 0:
    // Each band ends where the next begins, so rounding leaves no gaps: with w = 100 band 1 is
    // empty (0 to 0) and band 2 covers pixel 0. Colours divide by 255, so the last band has
    // exactly the end colour.
    for (int64_t i = 0; i < 256; ++i)
      APainter.fillRect(fromEdges(int(left + i * w / 256), top, int(left + (i + 1) * w / 256), bottom),
                        partOf(start, diff, i, 255));
    break;
  case 1:
    for (int64_t i = 0; i < 256; ++i)
      APainter.fillRect(fromEdges(left, int(top + i * h / 256), right, int(top + (i + 1) * h / 256)),
                        partOf(start, diff, i, 255));
    break;
  case 2: {
    APainter.setRenderHint(QPainter::Antialiasing, false);
    // The first ellipse reaches a third beyond ARect to take in the corners, the next ones shrink
    // over it to the centre: with w = 300 the left edge runs from left - 100 (i = 0) to left + 150
    // (i = 50).
    const int64_t gx = w / 3, gy = h / 3;
    for (int64_t i = 0; i <= 50; ++i) {
      const int64_t dx = i * (w + 2 * (w / 3)) / 100;
      const int64_t dy = i * (h + 2 * (h / 3)) / 100;
      APainter.setBrush(partOf(start, diff, i, 50));
      APainter.drawEllipse(fromEdges(int(left - gx + dx), int(top - gy + dy), int(right + gx - dx),
                                     int(bottom + gy - dy)));
    }
    break;
  }
  case 3: {
    const double sx = (double(w) / 2) / 255, sy = (double(h) / 2) / 255;
    // Must run from the outside in, as each rectangle paints over the middle of the one before.
    for (int i = 0; i < 256; ++i) {
      const double step = i + 1;
      APainter.fillRect(fromEdges(int(left + step * sx), int(top + step * sy), int(right + 2 - step * sx),
                                  int(bottom + 2 - step * sy)),
                        partOf(start, diff, i, 255));
    }
    break;
  }
  case 4: {
    const int64_t half = h / 2;
    // Rows are painted in pairs from both edges to the middle. With h = 5 both hit row 2 at i = 2;
    // with h = 4 rows 1 and 2 are painted again at i = 2 and keep the end colour.
    for (int64_t i = 0; i <= half; ++i) {
      const QColor c = partOf(start, diff, i, half);
      APainter.fillRect(QRect(left, int(top + i), int(w), 1), c);
      APainter.fillRect(QRect(left, int(bottom - 1 - i), int(w), 1), c);
    }
    break;
  }
  case 5: {
    const int64_t half = w / 2;
    for (int64_t i = 0; i <= half; ++i) {
      const QColor c = partOf(start, diff, i, half);
      APainter.fillRect(QRect(int(left + i), top, 1, int(h)), c);
      APainter.fillRect(QRect(int(right - 1 - i), top, 1, int(h)), c);
    }
    break;
  }
  }
  APainter.restore();
}

// The result is opaque, as no alpha is passed on. Ratio 0.5 between 10 and 15 gives 12.5 and so
// 12; ratios outside 0 to 1 extrapolate and are clamped.
QColor BlendColors(const QColor &AColor1, const QColor &AColor2, double ARatio)
{
  // nearbyint follows the default rounding mode: halves to even
  auto mix = [ARatio](int a, int b) { return clampChannel(long(std::nearbyint((1 - ARatio) * a + ARatio * b))); };
  return QColor(mix(AColor1.red(), AColor2.red()), mix(AColor1.green(), AColor2.green()),
                mix(AColor1.blue(), AColor2.blue()));
}

namespace {
// Undoes the sRGB curve per channel, then adds the weighted channels: 0 for black, 1 for white.
double RelativeLuminance(const QColor &AColor)
{
  auto linear = [](int AChannel) {
    const double c = AChannel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  const QColor rgb = AColor.toRgb();
  return 0.2126 * linear(rgb.red()) + 0.7152 * linear(rgb.green()) + 0.0722 * linear(rgb.blue());
}

double WorstContrast(const QColor &AText, const QList<QColor> &ABackgrounds)
{
  // The highest possible ratio is a neutral start. An empty list keeps it, so ReadableTextColor
  // then returns the wanted colour for any minimum up to 21.
  double worst = 21;
  for (const QColor &background : ABackgrounds)
    worst = std::min(worst, ContrastRatio(AText, background));
  return worst;
}
} // namespace

double ContrastRatio(const QColor &AColor1, const QColor &AColor2)
{
  const double l1 = RelativeLuminance(AColor1);
  const double l2 = RelativeLuminance(AColor2);
  return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

QColor ReadableTextColor(const QColor &AWanted, const QList<QColor> &ABackgrounds, double AMinRatio)
{
  if (WorstContrast(AWanted, ABackgrounds) >= AMinRatio)
    return AWanted;
  const QColor black(Qt::black);
  const QColor white(Qt::white);
  // A tie goes to black. The result can still miss AMinRatio: against a black and a white
  // background together, both candidates score 1.
  return WorstContrast(black, ABackgrounds) >= WorstContrast(white, ABackgrounds) ? black : white;
}

QColor DarkenColor(const QColor &AColor, int APercent)
{
  // The part taken off is rounded, not the result: 25 darkened by 50 percent loses 13 (from 12.5)
  // and becomes 12.
  auto f = [APercent](int c) { return clampChannel(c - roundAway(c * APercent / 100.0)); };
  return QColor(f(AColor.red()), f(AColor.green()), f(AColor.blue()));
}

QColor LightenColor(const QColor &AColor, int APercent)
{
  auto f = [APercent](int c) { return clampChannel(c + roundAway((255 - c) * APercent / 100.0)); };
  return QColor(f(AColor.red()), f(AColor.green()), f(AColor.blue()));
}

QSize TextExtent(const QFont &AFont, const QString &AText)
{
  const QFontMetrics fm(AFont);
  return QSize(fm.horizontalAdvance(AText), fm.height());
}

QSize TextExtent(const QPainter &APainter, const QString &AText)
{
  return TextExtent(APainter.font(), AText);
}

int TextWidth(const QPainter &APainter, const QString &AText)
{
  return TextExtent(APainter, AText).width();
}

int TextHeight(const QPainter &APainter, const QString &AText)
{
  return TextExtent(APainter, AText).height();
}

void ImageListToPicture(QLabel *AImage, const QList<QIcon> &AImageList, int AIndex, const QSize &ASize)
{
  if (!AImage)
    return;
  if (AIndex < 0 || AIndex >= AImageList.size()) {
    AImage->setPixmap(QPixmap());
    return;
  }
  QImage img(ASize, QImage::Format_ARGB32);
  // A new QImage has undefined pixels, and the icon may leave some unpainted.
  img.fill(Qt::transparent);
  {
    QPainter p(&img);
    AImageList.at(AIndex).paint(&p, QRect(QPoint(0, 0), ASize));
  }
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  QPixmap pm;
  pm.loadFromData(png, "PNG");
  AImage->setPixmap(pm);
}

// Names are first turned into the # form, so one hexadecimal reader serves both: red becomes
// #FF0000. The word transparent counts as white.
QColor HtmlColorToColor(const QString &AText)
{
  QString text = AText;
  const QString lower = text.toLower();
  // The HTML colour keywords of the X11 set; grey shades are spelled "gray" except "lightgrey".
  static const QStringList notInTable = {
      QStringLiteral("grey"),          QStringLiteral("darkgrey"),       QStringLiteral("dimgrey"),
      QStringLiteral("lightgray"),     QStringLiteral("slategrey"),      QStringLiteral("lightslategrey"),
      QStringLiteral("darkslategrey"), QStringLiteral("rebeccapurple")};
  if (lower == QLatin1String("transparent")) {
    text = QStringLiteral("#FFFFFF");
  } else if (!lower.isEmpty() && !lower.startsWith(u'#') && !notInTable.contains(lower) &&
             QColor::isValidColorName(lower)) {
    bool letters = true;
    for (QChar c : lower)
      letters = letters && c >= u'a' && c <= u'z';
    if (letters)
      text = QColor::fromString(lower).name(QColor::HexRgb).toUpper();
  }
  // the first character (the #) is dropped and the rest read as a hexadecimal number
  bool ok = false;
  // A name kept out of the table arrives here unchanged: grey loses its g, "rey" is no hexadecimal
  // number, and the result is an invalid colour.
  const qulonglong v = text.mid(1).toULongLong(&ok, 16);
  if (text.size() < 2 || !ok)
    return QColor();
  // Only the low 24 bits count: #FF112233 gives 17, 34, 51.
  const uint32_t rgb = uint32_t(v) & 0xFFFFFFu;
  return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

namespace {

QString stripQuotes(QString s)
{
  if (s.startsWith(u'"'))
    s.remove(0, 1);
  if (s.endsWith(u'"'))
    s.chop(1);
  return s;
}

struct TStyle
{
  QFont Font;
  QColor Color;
};

// Serves a single Run, as position, tag state and style stack are not reset. X and Y are painter
// coordinates, while LinkLeft, LinkTop and Point are relative to R. The painter's font is changed
// on the way and left for DrawHTMLText to restore.
class THtmlDrawer
{
public:
  THtmlDrawer(QPainter &APainter, const QRect &ARect, THtmlInfo &AInfo, bool ADraw, const QPoint &AOffset,
              const QPoint &APoint)
      : P(APainter), R(ARect), Info(AInfo), Draw(ADraw), Offset(AOffset), Point(APoint)
  {
    X = R.left() + Offset.x();
    Y = R.top() + Offset.y();
    Color = P.pen().color();
  }

  void Run(const QString &AText)
  {
    Info.Size.setWidth(0);
    for (QChar ch : AText) {
      if (!InTag) {
        if (ch == u'<' && !InQuotes) {
          // The text so far must be placed in the old font and colour, and X must stand at its end
          // before a link's rectangle is taken.
          Flush();
          TagName.clear();
          InTag = true;
          Part = TPart::Tag;
          TagApplied = false;
          continue;
        }
        Pending += ch;
        continue;
      }
      if (!InQuotes && ch == u'>') {
        ApplyPart();
        // X now marks the end of the link text, so the rectangle spans from the opening tag to
        // here. LastValue is the attribute value read last before this tag.
        if (!Draw && TagName.compare(QLatin1String("a"), Qt::CaseInsensitive) == 0 && Closing) {
          const QRect link = fromEdges(LinkLeft, LinkTop, X - R.left(), Y + LineHeight - R.top());
          if (link.contains(Point))
            Info.TagValue = stripQuotes(LastValue);
        }
        AttrName.clear();
        AttrValue.clear();
        Closing = false;
        InTag = false;
        continue;
      }
      // In a font tag with color=red size=12 the first blank applies the tag and saves the old
      // style, the second applies the colour, and the closing bracket applies the size.
      if (!InQuotes && ch == u' ') {
        ApplyPart();
        AttrName.clear();
        AttrValue.clear();
        Part = TPart::Attr;
        continue;
      }
      if (!InQuotes && ch == u'=') {
        AttrValue.clear();
        Part = TPart::Value;
        HaveValue = true;
        continue;
      }
      // An unquoted slash marks the tag as closing and is not kept, so an address with slashes
      // needs quotes.
      if (!InQuotes && ch == u'/') {
        Closing = true;
        continue;
      }
      // The quote itself is kept in the part, hence stripQuotes later. Between quotes, blanks,
      // equals signs, slashes and brackets are plain characters.
      if (ch == u'"')
        InQuotes = !InQuotes;
      switch (Part) {
      case TPart::Tag: TagName += ch; break;
      case TPart::Attr: AttrName += ch; break;
      case TPart::Value: AttrValue += ch; break;
      }
    }
    Flush();
    // every text has the font's height, so the pending text and the last tag name measure alike
    Info.Size.setHeight(QFontMetrics(P.font()).height() + Y - R.top());
  }

private:
  enum class TPart { Tag, Attr, Value };

  void Flush()
  {
    const QFontMetrics fm(P.font());
    const int w = fm.horizontalAdvance(Pending);
    if (Draw && !Pending.isEmpty()) {
      P.save();
      P.setPen(Color.isValid() ? Color : P.pen().color());
      P.setBrush(Qt::NoBrush);
      P.drawText(QPoint(X, Y + fm.ascent()), Pending);
      P.restore();
    }
    X += w;
    if (X > Info.Size.width())
      Info.Size.setWidth(X);
    // Grows only, also across line breaks. Run flushes before each tag even with nothing pending,
    // so a leading br already moves down a full line.
    if (fm.height() > LineHeight)
      LineHeight = fm.height();
    Pending.clear();
  }

  // The tag (on a blank or '>' with no attribute value read) or the attribute just read.
  void ApplyPart()
  {
    if (HaveValue) {
      ApplyAttribute();
      HaveValue = false;
      return;
    }
    if (Part == TPart::Tag && !TagApplied) {
      TagApplied = true;
      ApplyTag();
    }
  }

  void ApplyTag()
  {
    const QString tag = TagName.toLower();
    if (tag == QLatin1String("br")) {
      Y += LineHeight;
      X = R.left() + Offset.x();
      return;
    }
    // Names are not compared: a closing tag takes back the style saved last, and one too many is
    // ignored.
    if (Closing) {
      if (!Stack.empty()) {
        P.setFont(Stack.back().Font);
        Color = Stack.back().Color;
        Stack.pop_back();
      }
      return;
    }
    // Saved for unknown tags too, so that their closing tags pop their own entry. Font attributes
    // come after this and are undone with it.
    Stack.push_back({P.font(), Color});
    QFont f = P.font();
    if (tag == QLatin1String("a")) {
      f.setUnderline(true);
      Color = QColor(0, 0, 255);
      LinkLeft = X - R.left();
      LinkTop = Y - R.top();
    } else if (tag == QLatin1String("b")) {
      f.setBold(true);
    } else if (tag == QLatin1String("i")) {
      f.setItalic(true);
    } else if (tag == QLatin1String("u")) {
      f.setUnderline(true);
    }
    P.setFont(f);
  }

  void ApplyAttribute()
  {
    LastValue = AttrValue;
    if (TagName.compare(QLatin1String("font"), Qt::CaseInsensitive) != 0 || Closing)
      return;
    const QString name = AttrName.toLower();
    const QString value = stripQuotes(AttrValue);
    QFont f = P.font();
    if (name == QLatin1String("color")) {
      // An unreadable colour makes Color invalid, and Flush then uses the painter's pen colour.
      Color = HtmlColorToColor(value);
    } else if (name == QLatin1String("name")) {
      f.setFamily(value);
    } else if (name == QLatin1String("size")) {
      f.setPointSize(StrToInt(value));
    }
    P.setFont(f);
  }

  QPainter &P;
  const QRect R;
  THtmlInfo &Info;
  const bool Draw;
  const QPoint Offset, Point;
  int X = 0, Y = 0, LineHeight = 0;
  int LinkLeft = 0, LinkTop = 0;
  QColor Color;
  bool InTag = false, InQuotes = false, Closing = false, HaveValue = false, TagApplied = false;
  TPart Part = TPart::Tag;
  QString Pending, TagName, AttrName, AttrValue, LastValue;
  std::vector<TStyle> Stack;
};

} // namespace

// Only font and brush need restoring here, because Flush keeps its pen change between save and
// restore. Measuring changes the font as well.
void DrawHTMLText(QPainter &APainter, const QRect &ARect, const QString &AText, THtmlInfo &AInfo, bool ADraw,
                  const QPoint &AOffset, const QPoint &APoint)
{
  AInfo.TagValue.clear();
  // the caller's font and brush come back afterwards, also when a bad size value raises
  const QFont savedFont = APainter.font();
  const QBrush savedBrush = APainter.brush();
  APainter.setBrush(Qt::NoBrush);
  THtmlDrawer drawer(APainter, ARect, AInfo, ADraw, AOffset, APoint);
  try {
    drawer.Run(AText);
  } catch (...) {
    APainter.setFont(savedFont);
    APainter.setBrush(savedBrush);
    throw;
  }
  APainter.setFont(savedFont);
  APainter.setBrush(savedBrush);
}

Qt::KeyboardModifiers GetCurrentShiftState()
{
  // Queries the present state, not that of the last event; the mask drops Meta and the keypad
  // flag.
  return QGuiApplication::queryKeyboardModifiers() &
         (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
}

namespace {

bool takesTabFocus(const QWidget *w)
{
  return w && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(w->window()) &&
         !w->isWindow();
}

void moveFocus(QWidget *AWindow, bool ANext)
{
  if (!AWindow)
    return;
  QWidget *start = AWindow->focusWidget();
  if (!start)
    start = AWindow;
  QWidget *w = start;
  // The focus chain is a ring, so the search ends back at the start, which is tested last and gets
  // the focus again if nothing else qualifies. isAncestorOf leaves out AWindow itself and controls
  // outside it.
  do {
    w = ANext ? w->nextInFocusChain() : w->previousInFocusChain();
    if (takesTabFocus(w) && AWindow->isAncestorOf(w)) {
      w->setFocus(ANext ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return;
    }
  } while (w && w != start);
}

} // namespace

void FocusNextControl(QWidget *AWindow)
{
  moveFocus(AWindow, true);
}

void FocusPreviousControl(QWidget *AWindow)
{
  moveFocus(AWindow, false);
}

QFont FontForPPI(const QFont &ADesignFont, int APPI)
{
  QFont f = ADesignFont;
  // Qt returns -1 for whichever size the font does not use. At 144, 9 points become 13.5 and 12
  // pixels 18; pixel sizes are truncated, so 11 at 120 gives 13.
  if (f.pointSizeF() > 0)
    f.setPointSizeF(ADesignFont.pointSizeF() * APPI / 96.0);
  else if (f.pixelSize() > 0)
    f.setPixelSize(qMax(1, ADesignFont.pixelSize() * APPI / 96));
  return f;
}

} // namespace zef
