#include "reportpainter.h"

#include "zef/common/zeftaskmanager.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPen>
#include <QRawFont>
#include <QTextLayout>
#include <QThreadPool>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace zef::report {

namespace {

constexpr qreal Ref = TReportPainter::ReferencePixelsPerMm;

int TextFlags(const TPreparedItem &AItem)
{
  return int(AItem.Alignment) | (AItem.WordWrap ? Qt::TextWordWrap : 0);
}

// Text is laid out for a device of the reference resolution; the measuring image only
// carries that resolution (fonts are sized in its pixels anyway).
const QImage &ReferenceDevice()
{
  static const QImage device = [] {
    QImage img(1, 1, QImage::Format_Mono);
    img.setDotsPerMeterX(qRound(TReportPainter::ReferenceDpi / 0.0254));
    img.setDotsPerMeterY(qRound(TReportPainter::ReferenceDpi / 0.0254));
    return img;
  }();
  return device;
}

QRectF ToRef(const QRectF &AMm) { return QRectF(AMm.x() * Ref, AMm.y() * Ref, AMm.width() * Ref, AMm.height() * Ref); }

// A character as shaped alone: its glyph (none for a character that shows nothing) and
// its advance. Plain when it came from the font itself as one glyph or none.
struct TCharShape
{
  signed char State = 0;  // 0 not shaped yet, 1 plain, -1 not
  bool HasGlyph = false;
  quint32 Glyph = 0;
  qreal Advance = 0;
};

// The characters placed without a layout: printable Latin-1 and Latin Extended-A and -B,
// the scripts of the program's own texts (the soft hyphen, which a layout hides, is not).
constexpr int QuickChars = (0x7F - 0x20) + (0x250 - 0xA0);

int QuickIndex(char16_t AChar)
{
  if (AChar >= 0x20 && AChar < 0x7F)
    return AChar - 0x20;
  if (AChar >= 0xA0 && AChar < 0x250 && AChar != 0xAD)
    return (0x7F - 0x20) + (AChar - 0xA0);
  return -1;
}

// A report uses a handful of fonts for thousands of items, and resolving a font (and its
// metrics) costs far more than comparing two: each thread keeps the reference font and
// metrics of the fonts it met last.
struct TFontEntry
{
  QFont Font;
  QFont Reference;
  QFontMetricsF Metrics;
  // Every metric asked of QFontMetricsF takes the font database's lock, which the threads
  // that shape share.
  qreal Ascent, Descent;
  // The reference font resolved for the reference device once: a layout given the device
  // would resolve a copy of its own (and look its engines up again) for every text.
  QFont Layout;
  // The font's own face at the reference size, as the layouts find it.
  QRawFont Raw;
  // Texts this thread laid out in the font (those QuickShape cannot place): a report
  // repeats captions and fixed parts of footers on every page.
  QHash<QString, TShapedText> Shaped;
  // Fonts met equal to Font (each holds its shared data, which is what tells a copy).
  std::vector<QFont> Copies;
  // The characters of Latin texts shaped one by one and the pairs of them that shape as
  // their two characters apart (no kerning, no ligature): a text of such characters and
  // pairs is placed from these without a layout of its own (see QuickShape).
  std::vector<TCharShape> Chars;
  std::vector<signed char> Pairs;  // 0 not tried yet, 1 apart, -1 joined
  qreal QuickAscent = -1;
  // Runs of characters joined pair by pair (kerned, say), laid out as a whole.
  QHash<QString, TShapedText> Joined;
};

TFontEntry &FontEntry(const QFont &AFont)
{
  thread_local std::vector<std::unique_ptr<TFontEntry>> cache;
  // Items share the font of the template object they came from: a copy is recognised by
  // its shared data, before fonts are compared field by field.
  for (const auto &e : cache)
    for (const QFont &copy : e->Copies)
      if (copy.isCopyOf(AFont))
        return *e;
  // The copies met last come first: a report made again (a template read again) brings
  // fonts of its own, and those of the report before it must not keep them out.
  for (const auto &e : cache)
    if (e->Font == AFont) {
      if (e->Copies.size() >= 8)
        e->Copies.pop_back();
      e->Copies.insert(e->Copies.begin(), AFont);
      return *e;
    }
  if (cache.size() >= 32)
    cache.erase(cache.begin());
  const QFont ref = TReportPainter::ReferenceFont(AFont);
  const QFontMetricsF metrics(ref, &ReferenceDevice());
  const QFont layout(ref, &ReferenceDevice());
  cache.push_back(std::make_unique<TFontEntry>(
      TFontEntry{AFont, ref, metrics, metrics.ascent(), metrics.descent(), layout, QRawFont::fromFont(layout), {}, {AFont}, {}, {}, -1, {}}));
  return *cache.back();
}

// Whether an item's text may be drawn as one line at a point (OneLineOrigin decides whether
// it fits there).
bool OneLineCandidate(const TPreparedItem &AItem)
{
  return !(AItem.Alignment & Qt::AlignJustify) && !AItem.Text.contains(u'\n') && !AItem.Text.contains(u'\r');
}

// Whether such a text may also be shaped ahead: tabs and decorations (underline and the
// like) are left to drawText, which measures them as it draws.
bool ShapeCandidate(const TPreparedItem &AItem)
{
  if (AItem.Kind != TPreparedItemKind::Text || AItem.Text.isEmpty() || (AItem.Alignment & Qt::AlignJustify) ||
      AItem.Font.underline() || AItem.Font.overline() || AItem.Font.strikeOut())
    return false;
  // One look at the characters for line breaks and tabs.
  return std::none_of(AItem.Text.cbegin(), AItem.Text.cend(),
                      [](QChar AChar) { return AChar == u'\n' || AChar == u'\r' || AChar == u'\t'; });
}

// Shapes a text as drawText at a point would: one line, left to right, in the entry's font.
TShapedText LaidOut(const TFontEntry &AFont, const QString &AText)
{
  QTextLayout layout(AText, AFont.Layout);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setFlags(QTextOption::IncludeTrailingSpaces);
  option.setTextDirection(Qt::LeftToRight);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setPosition(QPointF(0, 0));
  layout.endLayout();
  TShapedText out;
  out.Width = line.naturalTextWidth();
  out.Ascent = line.ascent();
  out.Painted = true;
  const QList<QGlyphRun> runs = line.glyphRuns();
  for (const QGlyphRun &run : runs) {
    if (run.rawFont() != AFont.Raw) {
      out.Painted = false;
      break;
    }
    if (runs.size() == 1) {
      out.Glyphs = run.glyphIndexes();
      out.Positions = run.positions();
    } else {
      out.Glyphs += run.glyphIndexes();
      out.Positions += run.positions();
    }
  }
  if (!out.Painted)
    out.Glyphs.clear(), out.Positions.clear();
  return out;
}

// The character AIndex (QuickIndex of AChar) as shaped alone.
const TCharShape &CharShape(TFontEntry &AFont, int AIndex, char16_t AChar)
{
  TCharShape &c = AFont.Chars[size_t(AIndex)];
  if (c.State != 0)
    return c;
  const TShapedText alone = LaidOut(AFont, QString(QChar(AChar)));
  c.State = -1;
  if (!alone.Painted || alone.Glyphs.size() > 1)
    return c;
  if (AFont.QuickAscent < 0)
    AFont.QuickAscent = alone.Ascent;
  if (alone.Ascent != AFont.QuickAscent || (!alone.Glyphs.isEmpty() && alone.Positions[0] != QPointF(0, alone.Ascent)))
    return c;
  c.HasGlyph = !alone.Glyphs.isEmpty();
  c.Glyph = c.HasGlyph ? alone.Glyphs[0] : 0;
  c.Advance = alone.Width;
  c.State = 1;
  return c;
}

// Whether two plain characters shape together as they do apart: their glyphs unchanged
// and the second one's placed at the first one's advance.
bool PairApart(TFontEntry &AFont, int AFirst, char16_t AFirstChar, int ASecond, char16_t ASecondChar)
{
  signed char &pair = AFont.Pairs[size_t(AFirst) * QuickChars + size_t(ASecond)];
  if (pair != 0)
    return pair > 0;
  const TCharShape &a = AFont.Chars[size_t(AFirst)], &b = AFont.Chars[size_t(ASecond)];
  const TShapedText both = LaidOut(AFont, QString(QChar(AFirstChar)) + QChar(ASecondChar));
  QList<quint32> glyphs;
  QList<QPointF> positions;
  if (a.HasGlyph)
    glyphs.append(a.Glyph), positions.append(QPointF(0, AFont.QuickAscent));
  if (b.HasGlyph)
    glyphs.append(b.Glyph), positions.append(QPointF(a.Advance, AFont.QuickAscent));
  const bool apart = both.Painted && both.Glyphs == glyphs && both.Positions == positions &&
                     both.Width == a.Advance + b.Advance && both.Ascent == AFont.QuickAscent;
  pair = apart ? 1 : -1;
  return apart;
}

// Appends the characters AFrom up to ATo of AText, which shape as one run (a single
// character, or characters joined pair by pair), at AX; false when the run is not plain.
bool AppendRun(TFontEntry &AFont, const QString &AText, qsizetype AFrom, qsizetype ATo, int AIndex, qreal &AX,
               TShapedText &AOut)
{
  if (ATo - AFrom == 1) {
    const TCharShape &c = AFont.Chars[size_t(AIndex)];
    if (c.HasGlyph) {
      AOut.Glyphs.append(c.Glyph);
      AOut.Positions.append(QPointF(AX, AFont.QuickAscent));
    }
    AX += c.Advance;
    return true;
  }
  const QString run = AText.mid(AFrom, ATo - AFrom);
  auto found = AFont.Joined.constFind(run);
  if (found == AFont.Joined.constEnd()) {
    if (AFont.Joined.size() >= 2048)
      AFont.Joined.clear();
    found = AFont.Joined.insert(run, LaidOut(AFont, run));
  }
  if (!found->Painted || found->Ascent != AFont.QuickAscent)
    return false;
  AOut.Glyphs += found->Glyphs;
  for (const QPointF &p : found->Positions)
    AOut.Positions.append(QPointF(AX + p.x(), p.y()));
  AX += found->Width;
  return true;
}

// A text of plain characters placed run by run: a character whose pair with the one
// before shapes apart starts a run of its own; one joined to the one before (a kerned pair,
// a ligature) extends that one's run, which is laid out as a whole. The layout of the
// whole text finds the same glyphs and places, as the fonts' kerning and ligatures work
// on neighbours (advances are whole 64ths of a pixel, so their sums are exact), at a
// fraction of the cost. False (AOut undefined) for any other text.
bool QuickShape(TFontEntry &AFont, const QString &AText, TShapedText &AOut)
{
  // Spacing and capitals change what a layout places; such fonts are laid out.
  if (AText.isEmpty() || AFont.Layout.letterSpacing() != 0 || AFont.Layout.wordSpacing() != 0 ||
      AFont.Layout.capitalization() != QFont::MixedCase)
    return false;
  if (AFont.Chars.empty()) {
    AFont.Chars.resize(QuickChars);
    AFont.Pairs.resize(size_t(QuickChars) * QuickChars);
  }
  AOut.Glyphs.clear();
  AOut.Positions.clear();
  AOut.Glyphs.reserve(AText.size());
  AOut.Positions.reserve(AText.size());
  qreal x = 0;
  qsizetype runStart = 0;
  int runIndex = -1, previous = -1;
  char16_t previousChar = 0;
  for (qsizetype i = 0; i < AText.size(); ++i) {
    const char16_t code = AText[i].unicode();
    const int index = QuickIndex(code);
    if (index < 0 || CharShape(AFont, index, code).State < 0)
      return false;
    if (previous >= 0 && PairApart(AFont, previous, previousChar, index, code)) {
      if (!AppendRun(AFont, AText, runStart, i, runIndex, x, AOut))
        return false;
      runStart = i;
      runIndex = index;
    } else if (previous < 0) {
      runIndex = index;
    }
    previous = index;
    previousChar = code;
  }
  if (!AppendRun(AFont, AText, runStart, AText.size(), runIndex, x, AOut))
    return false;
  AOut.Width = x;
  AOut.Ascent = AFont.QuickAscent;
  AOut.Painted = true;
  return true;
}

// Shapes AText into AOut. A text placed from its characters costs less than keeping it:
// only the texts laid out are kept.
void Shape(TFontEntry &AFont, const QString &AText, TShapedText &AOut)
{
  if (QuickShape(AFont, AText, AOut))
    return;
  auto found = AFont.Shaped.constFind(AText);
  if (found == AFont.Shaped.constEnd()) {
    if (AFont.Shaped.size() >= 2048)
      AFont.Shaped.clear();
    found = AFont.Shaped.insert(AText, LaidOut(AFont, AText));
  }
  AOut = *found;
}

// Where a one-line text that fits its box starts (its baseline), placed as drawText with
// the item's flags would place it; nothing when the text needs wrapping, several lines or
// a clip. Such a text is drawn at that point without a clip of its own, which keeps the
// painter's state (and a PDF's content stream) from changing around every item.
std::optional<QPointF> OneLineOrigin(const TPreparedItem &AItem, const TFontEntry &AFont, const QRectF &ABox,
                                     const QRectF &AInner, qreal AWidth)
{
  const qreal width = AWidth;
  const qreal height = AFont.Ascent + AFont.Descent;
  if (width > AInner.width() || AInner.left() < ABox.left() || AInner.top() < ABox.top())
    return std::nullopt;
  qreal x = AInner.left();
  if (AItem.Alignment & Qt::AlignRight)
    x = AInner.right() - width;
  else if (AItem.Alignment & Qt::AlignHCenter)
    x = AInner.left() + (AInner.width() - width) / 2;
  qreal top = AInner.top();
  if (AItem.Alignment & Qt::AlignBottom)
    top = AInner.bottom() - height;
  else if (AItem.Alignment & Qt::AlignVCenter)
    top = AInner.top() + (AInner.height() - height) / 2;
  if (top < ABox.top() || top + height > ABox.bottom() || x + width > ABox.right())
    return std::nullopt;
  return QPointF(x, top + AFont.Ascent);
}

void ShapePage(const TPreparedPage &APage, TShapedPage &AOut)
{
  AOut.Items.resize(APage.Items.size());
  std::vector<char> candidates(APage.Items.size());
  size_t count = 0;
  for (size_t i = 0; i < APage.Items.size(); ++i)
    count += candidates[i] = ShapeCandidate(APage.Items[i]);
  AOut.Texts.reserve(count);  // Items point into it
  std::vector<std::pair<const TFontEntry *, size_t>> fonts;  // their places in AOut.Glyphs
  std::vector<std::vector<char>> marked;                     // by glyph index, for each
  for (size_t i = 0; i < APage.Items.size(); ++i) {
    const TPreparedItem &item = APage.Items[i];
    if (!candidates[i])
      continue;
    TFontEntry &font = FontEntry(item.Font);
    TShapedText &text = AOut.Texts.emplace_back();
    Shape(font, item.Text, text);
    if (!text.Painted) {
      AOut.Texts.pop_back();
      continue;
    }
    TShapedItem &out = AOut.Items[i];
    out.Text = &text;
    // The glyphs noted while they are at hand.
    auto used = std::find_if(fonts.begin(), fonts.end(), [&](const auto &AFont) { return AFont.first == &font; });
    if (used == fonts.end()) {
      used = fonts.insert(fonts.end(), {&font, AOut.Glyphs.size()});
      AOut.Glyphs.push_back({item.Font, {}});
      marked.emplace_back();
    }
    std::vector<char> &marks = marked[used->second];
    for (const quint32 glyph : text.Glyphs) {
      if (marks.size() <= glyph)
        marks.resize(glyph + 1, 0);
      marks[glyph] = 1;
    }
    const QRectF box = ToRef(item.Rect);
    if (const std::optional<QPointF> origin = OneLineOrigin(item, font, box, ToRef(TReportPainter::TextRect(item)),
                                                            text.Width)) {
      out.Fits = true;
      out.Origin = *origin;
    }
  }
  for (size_t f = 0; f < marked.size(); ++f)
    for (size_t g = 0; g < marked[f].size(); ++g)
      if (marked[f][g])
        AOut.Glyphs[f].second.push_back(quint32(g));
}

// A text not shaped ahead, or shaped but too big for its box: one line at its point when
// it fits (measured here unless AShaped, whose shaping found it does not), clipped to its
// box with the item's flags otherwise.
void PaintText(QPainter &APainter, const TPreparedItem &AItem, const TFontEntry &AFont, const QRectF &ABox,
               bool AShaped)
{
  if (!AFont.Reference.isCopyOf(APainter.font()) && APainter.font() != AFont.Reference)
    APainter.setFont(AFont.Reference);
  if (APainter.pen().style() == Qt::NoPen || APainter.pen().color() != AItem.TextColor)
    APainter.setPen(AItem.TextColor);
  const QRectF inner = ToRef(TReportPainter::TextRect(AItem));
  if (!AShaped && OneLineCandidate(AItem))
    if (const std::optional<QPointF> origin =
            OneLineOrigin(AItem, AFont, ABox, inner, AFont.Metrics.horizontalAdvance(AItem.Text))) {
      APainter.drawText(*origin, AItem.Text);
      return;
    }
  APainter.save();
  APainter.setClipRect(ABox);
  APainter.drawText(inner, TextFlags(AItem), AItem.Text);
  APainter.restore();
}

// Shaped texts painted one after another in one font and colour, with nothing painted
// between them, go to the painter as one glyph run: the PDF engine writes every run with
// a state, a colour and a text object of its own, which costs as much as the glyphs of a
// short text (and a fifth of a list's page content).
class TGlyphBatch
{
public:
  explicit TGlyphBatch(QPainter &APainter) : FPainter(APainter) {}

  // AText with its glyphs' positions from AAt.
  void Add(const QRawFont &AFont, const QColor &AColour, const TShapedText &AText, const QPointF &AAt)
  {
    if (FCount > 0 && (FColour != AColour || FFont != AFont))
      Flush();
    if (FCount == 0) {
      FFont = AFont;
      FColour = AColour;
      FFirst = &AText;
      FFirstAt = AAt;
      FCount = 1;
      return;
    }
    if (FCount == 1) {
      FGlyphs = FFirst->Glyphs;
      FPositions.clear();
      Append(FFirst->Positions, FFirstAt);
    }
    FGlyphs += AText.Glyphs;
    Append(AText.Positions, AAt);
    ++FCount;
  }

  void Flush()
  {
    if (FCount == 0)
      return;
    if (FPainter.pen().style() == Qt::NoPen || FPainter.pen().color() != FColour)
      FPainter.setPen(FColour);
    QGlyphRun run;
    run.setRawFont(FFont);
    if (FCount == 1) {
      run.setGlyphIndexes(FFirst->Glyphs);
      run.setPositions(FFirst->Positions);
      FPainter.drawGlyphRun(FFirstAt, run);
    } else {
      run.setGlyphIndexes(FGlyphs);
      run.setPositions(FPositions);
      FPainter.drawGlyphRun(QPointF(0, 0), run);
    }
    FCount = 0;
  }

private:
  void Append(const QList<QPointF> &APositions, const QPointF &AAt)
  {
    for (const QPointF &p : APositions)
      FPositions.append(p + AAt);
  }

  QPainter &FPainter;
  QRawFont FFont;
  QColor FColour;
  const TShapedText *FFirst = nullptr;  // alone, it is painted from its own lists
  QPointF FFirstAt;
  int FCount = 0;
  QList<quint32> FGlyphs;
  QList<QPointF> FPositions;
};

}  // namespace

QFont TReportPainter::ReferenceFont(const QFont &AFont)
{
  QFont f(AFont);
  const qreal points = AFont.pointSizeF() > 0 ? AFont.pointSizeF() : AFont.pixelSize() * 0.75;
  f.setPixelSize(std::max(1, qRound(points * ReferenceDpi / 72.0)));
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setStyleStrategy(QFont::StyleStrategy(QFont::ForceOutline | QFont::PreferQuality));
  return f;
}

qreal TReportPainter::TextHeight(const QFont &AFont, const QString &AText, qreal AWidthMm, bool AWordWrap)
{
  const QFontMetricsF &fm = FontEntry(AFont).Metrics;
  if (AText.isEmpty())
    return fm.height() / Ref;
  const QRectF box(0, 0, std::max(AWidthMm, 0.1) * Ref, 1e7);
  const QRectF need = fm.boundingRect(box, Qt::AlignLeft | Qt::AlignTop | (AWordWrap ? Qt::TextWordWrap : 0), AText);
  return need.height() / Ref;
}

qreal TReportPainter::TextWidth(const QFont &AFont, const QString &AText)
{
  const QFontMetricsF &fm = FontEntry(AFont).Metrics;
  qreal w = 0;
  for (const QString &line : AText.split(u'\n'))
    w = std::max(w, fm.horizontalAdvance(line));
  return w / Ref;
}

QRawFont TReportPainter::ShapedFace(const QFont &AFont)
{
  return FontEntry(AFont).Raw;
}

QRectF TReportPainter::TextRect(const TPreparedItem &AItem)
{
  return AItem.Rect.adjusted(AItem.GapX, AItem.GapY, -AItem.GapX, -AItem.GapY);
}

void TReportPainter::PaintPage(QPainter &APainter, const TPreparedPage &APage, const QRectF &ATarget,
                               const TShapedPage *AShaped)
{
  APainter.save();
  APainter.setRenderHint(QPainter::Antialiasing, true);
  APainter.setRenderHint(QPainter::TextAntialiasing, true);
  APainter.fillRect(ATarget, Qt::white);
  APainter.translate(ATarget.topLeft());
  // Everything below is drawn in reference pixels, as it was measured.
  APainter.scale(ATarget.width() / (APage.PaperSize.width() * Ref), ATarget.height() / (APage.PaperSize.height() * Ref));
  TGlyphBatch batch(APainter);
  for (const TPreparedItem &item : APage.Items) {
    const TShapedItem *shaped = AShaped ? &AShaped->Items[size_t(&item - APage.Items.data())] : nullptr;
    // A text that fits on one line as shaped joins the batch; anything else is painted
    // after the batch's texts, as it comes after them.
    const bool batched = shaped && shaped->Text && shaped->Fits;
    if (!batched || item.FillColor.isValid())
      batch.Flush();
    switch (item.Kind) {
    case TPreparedItemKind::Line: {
      QPen pen(item.FrameColor, item.FrameWidth * Ref);
      pen.setCapStyle(Qt::FlatCap);
      APainter.setPen(pen);
      APainter.drawLine(item.Rect.topLeft() * Ref, item.Rect.bottomRight() * Ref);
      break;
    }
    case TPreparedItemKind::Image: {
      if (item.Image.isNull())
        break;
      const QRectF box = ToRef(item.Rect);
      const QSizeF fit = QSizeF(item.Image.size()).scaled(box.size(), Qt::KeepAspectRatio);
      APainter.drawImage(QRectF(box.topLeft(), fit), item.Image);
      break;
    }
    case TPreparedItemKind::Rect:
    case TPreparedItemKind::Text: {
      const QRectF box = ToRef(item.Rect);
      if (item.FillColor.isValid())
        APainter.fillRect(box, item.FillColor);
      if (item.Kind == TPreparedItemKind::Text && !item.Text.isEmpty()) {
        const TFontEntry &font = FontEntry(item.Font);
        if (batched)
          batch.Add(font.Raw, item.TextColor, *shaped->Text, shaped->Origin - QPointF(0, shaped->Text->Ascent));
        else
          PaintText(APainter, item, font, box, shaped && shaped->Text);
      }
      if (item.FrameSides != fsNone) {
        batch.Flush();
        QPen pen(item.FrameColor, item.FrameWidth * Ref);
        pen.setCapStyle(Qt::SquareCap);
        APainter.setPen(pen);
        if (item.FrameSides & fsLeft)
          APainter.drawLine(box.topLeft(), box.bottomLeft());
        if (item.FrameSides & fsTop)
          APainter.drawLine(box.topLeft(), box.topRight());
        if (item.FrameSides & fsRight)
          APainter.drawLine(box.topRight(), box.bottomRight());
        if (item.FrameSides & fsBottom)
          APainter.drawLine(box.bottomLeft(), box.bottomRight());
      }
      break;
    }
    }
  }
  batch.Flush();
  APainter.restore();
}

struct TPageShaper::TState
{
  const std::vector<TPreparedPage> &Pages;
  std::vector<TShapedPage> Shaped;
  std::mutex Lock;
  std::condition_variable Changed;
  std::vector<char> Done;  // under Lock, as the rest below
  size_t Next = 0;         // the first page nobody has taken
  int Busy = 0;            // pages being shaped
  bool Stopped = false;

  explicit TState(const std::vector<TPreparedPage> &APages)
      : Pages(APages), Shaped(APages.size()), Done(APages.size(), 0)
  {
  }

  // Shapes APage, just taken under ALock (released meanwhile).
  void ShapeTaken(std::unique_lock<std::mutex> &ALock, size_t APage)
  {
    ++Busy;
    ALock.unlock();
    ShapePage(Pages[APage], Shaped[APage]);
    ALock.lock();
    Done[APage] = 1;
    --Busy;
    Changed.notify_all();
  }

  void Work()
  {
    std::unique_lock lock(Lock);
    while (!Stopped && Next < Pages.size())
      ShapeTaken(lock, Next++);
  }
};

TPageShaper::TPageShaper(const std::vector<TPreparedPage> &APages) : F(std::make_shared<TState>(APages))
{
  // The painting thread shapes too, whenever the page it needs is not taken yet. Three
  // workers keep ahead of the painter; more only queue at the font database's lock, which
  // every shaping takes. They run on the background jobs' pool, not Qt's global one, whose
  // threads the user interface's painting waits for.
  QThreadPool &pool = zef::TaskPool();
  const int workers = std::min({pool.maxThreadCount() - 1, int(APages.size()) - 1, 3});
  for (int i = 0; i < workers; ++i)
    // A worker the pool starts late finds the shaper stopped and leaves the pages alone.
    pool.start([state = F] { state->Work(); });
}

TPageShaper::~TPageShaper()
{
  std::unique_lock lock(F->Lock);
  F->Stopped = true;
  F->Changed.wait(lock, [&] { return F->Busy == 0; });
}

const TShapedPage &TPageShaper::Page(size_t AIndex)
{
  std::unique_lock lock(F->Lock);
  while (!F->Done[AIndex]) {
    // The page asked for first; while a worker has it, the next page nobody has taken:
    // the painting thread shapes rather than waits, and a page it shapes ahead is one the
    // workers need not.
    if (F->Next <= AIndex || F->Next < F->Pages.size())
      F->ShapeTaken(lock, F->Next++);
    else
      F->Changed.wait(lock);
  }
  return F->Shaped[AIndex];
}

}  // namespace zef::report
