/*
 * Writes report pages as PDF operators, to replace the contents in a file that QPdfWriter wrote.
 * Take accepts pages that hold just opaque boxes, lines and shaped one-line texts, and marks their
 * glyphs. PaintGlyphs paints the marked glyphs on an extra last page, which makes QPdfWriter embed
 * the fonts. Prepare foresees the glyph codes and packs the pages in background threads. Objects
 * reads the finished file, checks the forecast, rewrites the pages if it failed and returns the
 * new object bodies. The last Take must come before PaintGlyphs and Prepare.
 */
#include "reportpdfpages.h"

#include "zef/common/zeftaskmanager.h"

#include <QGlyphRun>
#include <QThreadPool>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>

namespace zef::report {

namespace {

constexpr qreal PxPerMm = TReportPainter::ReferencePixelsPerMm;

// Content writes no transparency, so an alpha of 254 already rules a colour out.
bool Opaque(const QColor &AColour) { return AColour.isValid() && AColour.alpha() == 255; }

// ---- Reading QPdfWriter's file --------------------------------------------------------

// The objects of a file as QPdfWriter writes it: one cross-reference table, every object
// "N 0 obj" at the offset it gives, dictionaries on lines of their own.
class TQtFile
{
public:
  explicit TQtFile(const QByteArray &ARaw) : FRaw(ARaw) {}

  // Works from the end of the file: the offset after startxref leads to the table, and the trailer
  // behind the table names the root. False when the table is laid out differently, as a
  // cross-reference stream would be.
  bool Load()
  {
    const qsizetype startXref = FRaw.lastIndexOf("startxref");
    if (startXref < 0)
      return false;
    qsizetype at = startXref + 9;
    const std::optional<qint64> xref = Number(at);
    if (!xref || *xref <= 0 || *xref >= FRaw.size() || FRaw.mid(*xref, 5) != "xref\n")
      return false;
    at = *xref + 5;
    const std::optional<qint64> first = Number(at), count = Number(at);
    if (!first || *first != 0 || !count || *count <= 0)
      return false;
    while (at < FRaw.size() && (FRaw[at] == ' ' || FRaw[at] == '\r' || FRaw[at] == '\n'))
      ++at;
    // An entry is exactly 20 bytes, so entry 3 starts 60 bytes in. Number reads 15 digits at most,
    // which keeps this product within 64 bits.
    if (at + *count * 20 > FRaw.size())
      return false;
    FOffsets.resize(size_t(*count));
    for (qint64 i = 0; i < *count; ++i) {
      qsizetype p = at + i * 20;
      const std::optional<qint64> offset = Number(p);
      FOffsets[size_t(i)] = offset ? *offset : -1;
    }
    const qsizetype trailer = FRaw.indexOf("trailer", at + *count * 20);
    if (trailer < 0)
      return false;
    const std::optional<int> root = RefOf(QByteArrayView(FRaw).sliced(trailer, startXref - trailer), "/Root");
    if (!root)
      return false;
    FRoot = *root;
    return true;
  }

  int Root() const { return FRoot; }

  // The text of object AObject after "N 0 obj" up to "endobj" (for a stream, up to its data).
  QByteArrayView Object(int AObject) const
  {
    if (AObject <= 0 || size_t(AObject) >= FOffsets.size() || FOffsets[size_t(AObject)] < 0)
      return {};
    const qsizetype at = FOffsets[size_t(AObject)];
    const QByteArray head = QByteArray::number(AObject) + " 0 obj";
    if (FRaw.mid(at, head.size()) != head)
      return {};
    const qsizetype from = at + head.size();
    const qsizetype stream = FRaw.indexOf("stream\n", from);
    qsizetype end = FRaw.indexOf("endobj", from);
    // For an object without a stream the search finds a later object's stream, beyond this endobj,
    // so only an earlier hit cuts the text.
    if (stream >= 0 && stream < end)
      end = stream;
    return end < 0 ? QByteArrayView() : QByteArrayView(FRaw).sliced(from, end - from);
  }

  // A stream's data, inflated when compressed; nothing when it cannot be read.
  std::optional<QByteArray> Stream(int AObject) const
  {
    const QByteArrayView dict = Object(AObject);
    if (dict.isEmpty() || !dict.endsWith(">>\n"))
      return std::nullopt;
    const qsizetype data = FRaw.indexOf("stream\n", FOffsets[size_t(AObject)]) + 7;
    std::optional<qint64> length;
    // Only a length in an object of its own ("/Length 12 0 R") is read; a number written directly
    // leaves length empty and the stream is refused.
    if (const std::optional<int> ref = RefOf(dict, "/Length")) {
      QByteArrayView object = Object(*ref);
      qsizetype at = 0;
      length = Number(object, at);
    }
    if (!length || *length < 0 || data + *length > FRaw.size())
      return std::nullopt;
    const QByteArrayView bytes = QByteArrayView(FRaw).sliced(data, *length);
    if (!dict.contains("/FlateDecode"))
      return bytes.toByteArray();
    return Inflate(bytes);
  }

  // "/Key N 0 R" in AText.
  static std::optional<int> RefOf(QByteArrayView AText, QByteArrayView AKey)
  {
    qsizetype at = AText.indexOf(AKey);
    while (at >= 0) {
      qsizetype p = at + AKey.size();
      // A blank must follow the key, so "/F1" does not match inside "/F12".
      if (p < AText.size() && (AText[p] == ' ' || AText[p] == '\n')) {
        const std::optional<qint64> n = Number(AText, p), g = Number(AText, p);
        while (p < AText.size() && AText[p] == ' ')
          ++p;
        if (n && g && *g == 0 && p < AText.size() && AText[p] == 'R')
          return int(*n);
        return std::nullopt;
      }
      at = AText.indexOf(AKey, at + 1);
    }
    return std::nullopt;
  }

  // A non-negative integer at AAt after blanks, AAt moved past it.
  static std::optional<qint64> Number(QByteArrayView AText, qsizetype &AAt)
  {
    while (AAt < AText.size() && (AText[AAt] == ' ' || AText[AAt] == '\n' || AText[AAt] == '\r'))
      ++AAt;
    qint64 value = 0;
    const qsizetype from = AAt;
    // Fifteen digits cannot overflow 64 bits; of a longer run the rest stays for the next call.
    while (AAt < AText.size() && AText[AAt] >= '0' && AText[AAt] <= '9' && AAt - from < 15)
      value = value * 10 + (AText[AAt++] - '0');
    if (AAt == from)
      return std::nullopt;
    return value;
  }

  // Returns data only for a complete zlib stream; one that breaks off gives nothing, although part
  // of it was inflated.
  static std::optional<QByteArray> Inflate(QByteArrayView AData)
  {
    QByteArray out;
    out.resize(std::max<qsizetype>(4096, AData.size() * 4));
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
      return std::nullopt;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(AData.data()));
    z.avail_in = uInt(AData.size());
    int status = Z_OK;
    while (status == Z_OK) {
      if (z.total_out == uLong(out.size()))
        out.resize(out.size() * 2);
      // Taken anew in each round, since the resize above may have moved the buffer.
      z.next_out = reinterpret_cast<Bytef *>(out.data() + z.total_out);
      z.avail_out = uInt(out.size() - qsizetype(z.total_out));
      status = inflate(&z, Z_NO_FLUSH);
      if (status == Z_BUF_ERROR && z.avail_out > 0)
        break;
    }
    const uLong total = z.total_out;
    inflateEnd(&z);
    if (status != Z_STREAM_END)
      return std::nullopt;
    out.truncate(qsizetype(total));
    return out;
  }

private:
  std::optional<qint64> Number(qsizetype &AAt) const { return Number(QByteArrayView(FRaw), AAt); }

  // Held by reference, and Object returns views into it, so the array must outlive both and stay
  // unchanged.
  const QByteArray &FRaw;
  std::vector<qint64> FOffsets;
  int FRoot = 0;
};

// Packs into a zlib stream, as /FlateDecode expects. An empty result means failure, since even
// empty input packs to a few bytes; Objects then gives up.
QByteArray Deflate(const QByteArray &AData)
{
  QByteArray out;
  uLongf size = compressBound(uLong(AData.size()));
  out.resize(qsizetype(size));
  if (compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(AData.constData()),
                uLong(AData.size()), Z_BEST_SPEED) != Z_OK)
    return {};
  out.truncate(qsizetype(size));
  return out;
}

// Jobs 0 … ACount - 1 run by those threads of the background jobs' pool that are free
// now, while the caller does something else; Join does the rest in the caller's thread
// and returns when all are done.
class TBackground
{
public:
  // To be called once per object: Next is not reset, so a second batch would start at an index
  // already used up. AWork is called from several threads at once.
  template <typename TWork>
  void Start(size_t ACount, TWork AWork)
  {
    FState->Count = ACount;
    FState->Work = std::move(AWork);
    QThreadPool &pool = zef::TaskPool();
    for (int i = 0; i < 3 && size_t(i) < ACount; ++i) {
      {
        // Counted before the thread starts, or Join could see zero while a helper is about to
        // begin.
        std::lock_guard guard(FState->Lock);
        ++FState->Running;
      }
      // With no idle thread tryStart queues nothing, so the count is taken back and Join does the
      // work. The lambda shares the state, which thus outlives the last helper.
      if (!pool.tryStart([state = FState] { state->Run(); })) {
        std::lock_guard guard(FState->Lock);
        --FState->Running;
        break;
      }
    }
  }
  void Join()
  {
    if (!FState->Work)
      return;
    {
      std::lock_guard guard(FState->Lock);
      // The caller counts as a worker too, because Run takes one off at its end.
      ++FState->Running;
    }
    FState->Run();
    std::unique_lock guard(FState->Lock);
    FState->Finished.wait(guard, [&] { return FState->Running == 0; });
  }
  // Jobs that nobody took yet are run here, so what the work refers to must still exist.
  ~TBackground() { Join(); }

private:
  struct TState
  {
    std::function<void(size_t)> Work;
    size_t Count = 0;
    std::atomic<size_t> Next{0};
    std::mutex Lock;
    std::condition_variable Finished;
    int Running = 0;  // under Lock

    void Run()
    {
      // The atomic increment gives each index to exactly one thread; a thread stops at its first
      // index past the end.
      for (size_t i; (i = Next++) < Count;)
        Work(i);
      std::lock_guard guard(Lock);
      if (--Running == 0)
        Finished.notify_all();
    }
  };
  std::shared_ptr<TState> FState = std::make_shared<TState>();
};

// The codes and widths of the faces as QPdfWriter wrote them, read from the text of the
// glyphs' page (AContent, painted by PaintGlyphs: one text object per face, one code per
// glyph in the order painted) and from the fonts in its resources.
struct TGlyphText
{
  QByteArray Name;
  std::vector<int> Codes;
};

// Parses the text objects of AContent; nothing if any holds more than a font, the plain
// upright text matrix and one shown code for each glyph.
std::optional<std::vector<TGlyphText>> GlyphTexts(const QByteArray &AContent)
{
  std::vector<TGlyphText> out;
  qsizetype at = 0;
  while ((at = AContent.indexOf("BT\n", at)) >= 0) {
    const qsizetype end = AContent.indexOf("ET\n", at);
    if (end < 0)
      return std::nullopt;
    const QList<QByteArray> lines = AContent.mid(at + 3, end - at - 3).split('\n');
    at = end + 3;
    TGlyphText text;
    for (const QByteArray &line : lines) {
      if (line.isEmpty())
        continue;
      if (text.Name.isEmpty()) {
        // "/F7 150 Tf 1 0 0 -1 0 0 Tm"
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() != 10 || !parts[0].startsWith("/F") || parts[2] != "Tf" ||
            line.mid(line.indexOf("Tf") + 3) != "1 0 0 -1 0 0 Tm")
          return std::nullopt;
        text.Name = parts[0].mid(1);
        continue;
      }
      // "12.5 0 Td <0003> Tj"
      const qsizetype open = line.indexOf(" Td <");
      // 13 is " Td <" (5), four hex digits and "> Tj" (4), so a string of two codes is refused.
      if (open < 0 || !line.endsWith("> Tj") || line.size() - open != 13)
        return std::nullopt;
      bool ok = false;
      const int code = line.mid(open + 5, 4).toInt(&ok, 16);
      if (!ok)
        return std::nullopt;
      text.Codes.push_back(code);
    }
    if (text.Name.isEmpty())
      return std::nullopt;
    out.push_back(std::move(text));
  }
  return out;
}

// The widths of a Type0 font's descendant ("/W [0 [600 682] 12 20 343]", "/DW 500").
bool FontWidths(const TQtFile &AFile, int AFont, TPdfPageWriter::TFaceCodes &AOut)
{
  const QByteArrayView type0 = AFile.Object(AFont);
  const qsizetype descendants = type0.indexOf("/DescendantFonts");
  if (descendants < 0)
    return false;
  qsizetype at = type0.indexOf('[', descendants) + 1;
  const std::optional<qint64> cid = at > 0 ? TQtFile::Number(type0, at) : std::nullopt;
  if (!cid)
    return false;
  const QByteArrayView font = AFile.Object(int(*cid));
  if (!font.contains("/CIDFontType2") || !font.contains("/CIDToGIDMap /Identity"))
    return false;
  if (const qsizetype dw = font.indexOf("/DW "); dw >= 0) {
    qsizetype p = dw + 4;
    const std::optional<qint64> w = TQtFile::Number(font, p);
    if (!w)
      return false;
    AOut.DefaultWidth = int(*w);
  }
  const qsizetype w = font.indexOf("/W [");
  if (w < 0)
    return true;
  qsizetype p = w + 4;
  auto blanks = [&] {
    while (p < font.size() && (font[p] == ' ' || font[p] == '\n' || font[p] == '\r'))
      ++p;
  };
  auto set = [&](qint64 ACode, qint64 AWidth) {
    if (ACode < 0 || ACode > 0xFFFF)
      return false;
    // Codes skipped on the way get -1, which tells them from a real width of 0.
    if (AOut.Widths.size() <= size_t(ACode))
      AOut.Widths.resize(size_t(ACode) + 1, -1);
    AOut.Widths[size_t(ACode)] = int(AWidth);
    return true;
  };
  // Two forms may alternate: a first code with a bracketed list of widths, or a first and last
  // code with one width for all. A fractional width is refused, as Number stops at the point.
  for (;;) {
    blanks();
    if (p >= font.size())
      return false;
    if (font[p] == ']')
      break;
    const std::optional<qint64> start = TQtFile::Number(font, p);
    if (!start)
      return false;
    blanks();
    if (p < font.size() && font[p] == '[') {
      ++p;
      for (qint64 code = *start;; ++code) {
        blanks();
        if (p < font.size() && font[p] == ']') {
          ++p;
          break;
        }
        const std::optional<qint64> width = TQtFile::Number(font, p);
        if (!width || !set(code, *width))
          return false;
      }
    } else {
      const std::optional<qint64> last = TQtFile::Number(font, p), width = TQtFile::Number(font, p);
      // Checked before the loop, which ignores what set returns.
      if (!last || !width || *last < *start || *last > 0xFFFF)
        return false;
      for (qint64 code = *start; code <= *last; ++code)
        set(code, *width);
    }
  }
  // For the example above with /DW 500, codes 0 and 1 get 600 and 682, codes 2 to 11 get 500 and
  // codes 12 to 20 get 343.
  for (int &width : AOut.Widths)
    if (width < 0)
      width = AOut.DefaultWidth;
  return true;
}

// ---- Writing a page's content ---------------------------------------------------------

// Appends operators and numbers as PDF wants them (fixed point, no exponent, no trailing
// zeros) to a buffer grown by doubling.
class TOps
{
public:
  explicit TOps(qsizetype AReserve) { FOut.resize(std::max<qsizetype>(AReserve, 256)); }

  TOps &operator<<(const char *AText) { return Put(AText, qsizetype(std::strlen(AText))); }
  TOps &operator<<(char AChar)
  {
    *Room(1) = AChar;
    ++FSize;
    return *this;
  }
  TOps &Put(const char *AData, qsizetype ASize)
  {
    std::memcpy(Room(ASize), AData, size_t(ASize));
    FSize += ASize;
    return *this;
  }
  // In millionths.
  TOps &Fixed(std::int64_t AUnits)
  {
    char *const start = Room(32);
    char *p = start;
    if (AUnits < 0) {
      *p++ = '-';
      AUnits = -AUnits;
    }
    p = std::to_chars(p, start + 24, AUnits / 1000000).ptr;
    // For 12500000 the whole part gives "12" and the rest ".500000", cut to "12.5". The cut ends
    // in time because the fraction is not 0.
    if (int frac = int(AUnits % 1000000); frac != 0) {
      *p++ = '.';
      for (int digit = 100000; digit > 0; digit /= 10) {
        *p++ = char('0' + frac / digit);
        frac %= digit;
      }
      while (p[-1] == '0')
        --p;
    }
    FSize += p - start;
    return *this;
  }
  // Leaves a blank behind for the next operand; Fixed and Int do not.
  TOps &Num(qreal AValue) { return Fixed(Units(AValue)) << ' '; }
  TOps &Int(int AValue)
  {
    char *const start = Room(16);
    FSize += std::to_chars(start, start + 16, AValue).ptr - start;
    return *this;
  }
  TOps &Colour(const QColor &AColour) { return Num(AColour.redF()).Num(AColour.greenF()).Num(AColour.blueF()); }
  // A two-byte code in a literal string: bytes as they are, but for those a string must
  // escape (a bare carriage return would read as a line feed).
  TOps &Code(int ACode)
  {
    // Room for both bytes escaped. The high byte goes first: code 0x0128 becomes 01 5C 28 (hex),
    // as 28 is an opening parenthesis.
    char *p = Room(4);
    for (const char byte : {char(ACode >> 8), char(ACode & 0xFF)}) {
      if (byte == '(' || byte == ')' || byte == '\\') {
        *p++ = '\\';
        *p++ = byte;
      } else if (byte == '\r') {
        *p++ = '\\';
        *p++ = 'r';
      } else {
        *p++ = byte;
      }
    }
    FSize = p - FOut.data();
    return *this;
  }
  QByteArray Take()
  {
    FOut.truncate(FSize);
    return std::move(FOut);
  }

  // Rounded to four decimals, which is closer than any device tells apart.
  static std::int64_t Units(qreal AValue) { return std::llround(AValue * 10000) * 100; }
  // A glyph's place as the PDF engine keeps it: in 64ths of a pixel, cut towards zero
  // (QFixed), which a decimal of six places holds exactly.
  static std::int64_t GlyphUnits(qreal AValue) { return std::int64_t(int(AValue * 64)) * 15625; }

private:
  // The pointer holds until the next call, which may move the buffer; the caller adds to FSize
  // what it really wrote.
  char *Room(qsizetype ASize)
  {
    if (FSize + ASize > FOut.size())
      FOut.resize(std::max(FOut.size() * 2, FSize + ASize));
    return FOut.data() + FSize;
  }

  // Its size is the room at hand, not the length of the content: only the first FSize bytes count.
  QByteArray FOut;
  qsizetype FSize = 0;
};

// A big-endian number of a font table.
int TableNumber(const QByteArray &ATable, int AAt)
{
  // Too short a table gives -1, which a 16-bit value read here can never be.
  if (AAt + 2 > ATable.size())
    return -1;
  return (uchar(ATable[AAt]) << 8) | uchar(ATable[AAt + 1]);
}

// The width QPdfWriter gives a glyph of AAdvance font units in a font of AUnitsPerEm (its
// fixed-point arithmetic: the scale to thousandths rounded, then the product twice).
int PdfWidth(int AAdvance, int AUnitsPerEm)
{
  // Example: 1229 units of 2048 give a scale of 2000 and a product of 38406 in 64ths, which rounds
  // to 600.
  const std::int64_t scale = ((std::int64_t(64000) << 6) + AUnitsPerEm / 2) / AUnitsPerEm;
  const std::int64_t product = (std::int64_t(AAdvance) * scale + 32) >> 6;
  return int(((product + 32) & -64) >> 6);
}

// The page's own start: QPdfWriter's graphics state and colour space, and its matrix from
// the reference pixels (y down) to points (y up) on a page AHeight points high.
QByteArray PageHead(qreal AHeight)
{
  // For a page 842 points high this ends in "0.06 0 0 -0.06 0 842 cm", 0.06 being 72 / 1200.
  TOps ops(128);
  const qreal scale = 72.0 / TReportPainter::ReferenceDpi;
  ops << "/GSa gs /CSp cs /CSp CS\n";
  ops.Num(scale) << "0 0 ";
  ops.Num(-scale) << "0 ";
  ops.Num(AHeight) << "cm\n";
  return ops.Take();
}

// Whether QPdfWriter's content of an empty page starts as PageHead(AHeight) does.
bool HeadAsExpected(const QByteArray &AContent, qreal AHeight)
{
  static const QByteArray start = "/GSa gs /CSp cs /CSp CS\n";
  const qsizetype cm = AContent.indexOf(" cm\n");
  if (!AContent.startsWith(start) || cm < 0)
    return false;
  const QList<QByteArray> numbers = AContent.mid(start.size(), cm - start.size()).split(' ');
  const qreal scale = 72.0 / TReportPainter::ReferenceDpi;
  const qreal expected[] = {scale, 0, 0, -scale, 0, AHeight};
  if (numbers.size() != 6)
    return false;
  for (int i = 0; i < 6; ++i) {
    bool ok = false;
    if (std::abs(numbers[i].toDouble(&ok) - expected[i]) > 1e-6 || !ok)
      return false;
  }
  return true;
}

}  // namespace

struct TPdfPageWriter::TJobs : TBackground
{
};

TPdfPageWriter::TPdfPageWriter() : FJobs(std::make_unique<TJobs>()) {}

// Defined here, where TJobs is complete. Destroying FJobs joins the jobs, which read the pages and
// faces, so those members must still be alive then.
TPdfPageWriter::~TPdfPageWriter() = default;

// Takes page AIndex of the file if Content can write the whole of it, else returns false and
// records no page. Pages must come in ascending order, as Objects uses the last one as the highest
// index. Both pages are kept by pointer and must live until Objects is done.
bool TPdfPageWriter::Take(size_t AIndex, const TPreparedPage &APage, const TShapedPage &AShaped, qreal AHeight)
{
  if (AShaped.Items.size() != APage.Items.size())
    return false;
  std::vector<int> faces(APage.Items.size(), -1);
  for (size_t i = 0; i < APage.Items.size(); ++i) {
    const TPreparedItem &item = APage.Items[i];
    const bool frames = item.Kind == TPreparedItemKind::Line || item.FrameSides != fsNone;
    // Content writes nothing for an image, so only an image without a picture may pass.
    if (item.Kind == TPreparedItemKind::Image) {
      if (!item.Image.isNull())
        return false;
      continue;
    }
    // Written as a negation so that NaN is refused along with zero and negative widths.
    if (frames && (!Opaque(item.FrameColor) || !(item.FrameWidth > 0)))
      return false;
    if (item.Kind == TPreparedItemKind::Line)
      continue;
    if (item.FillColor.isValid() && !Opaque(item.FillColor))
      return false;
    if (item.Kind != TPreparedItemKind::Text || item.Text.isEmpty())
      continue;
    const TShapedItem &shaped = AShaped.Items[i];
    if (!shaped.Text || !shaped.Fits || !Opaque(item.TextColor))
      return false;
    faces[i] = FaceOf(item.Font);
  }
  // Marked only after the last item passed, so a refused page adds no glyphs. It may have added
  // faces, which can stay without glyphs.
  for (const auto &[font, glyphs] : AShaped.Glyphs) {
    std::vector<char> &used = FFaces[size_t(FaceOf(font))].Used;
    // The indexes come in ascending order, so the last one sets the size.
    if (!glyphs.empty() && used.size() <= glyphs.back())
      used.resize(glyphs.back() + 1, 0);
    for (const quint32 glyph : glyphs)
      used[glyph] = 1;
  }
  FPages.push_back({AIndex, &APage, &AShaped, std::move(faces), AHeight});
  return true;
}

// Returns the index in FFaces of the face AFont is painted in, adding it if new. FFonts is a cache
// that saves making the raw font for each item.
int TPdfPageWriter::FaceOf(const QFont &AFont)
{
  // Items share the fonts of the template objects they came from.
  auto known = std::find_if(FFonts.begin(), FFonts.end(), [&](const auto &AKnown) { return AKnown.first.isCopyOf(AFont); });
  if (known == FFonts.end()) {
    const QRawFont raw = TReportPainter::ShapedFace(AFont);
    int face = 0;
    while (size_t(face) < FFaces.size() && FFaces[size_t(face)].Raw != raw)
      ++face;
    if (size_t(face) == FFaces.size())
      FFaces.push_back({raw, raw.pixelSize(), {}});
    // The font entered first goes. Its face stays in FFaces and is found again by the search
    // above, so numbers already handed out hold.
    if (FFonts.size() >= 32)
      FFonts.erase(FFonts.begin());
    known = FFonts.insert(FFonts.end(), {AFont, face});
  }
  return known->second;
}

// Must paint alone on the page after the last report page, where Objects looks for it. Each face
// with glyphs becomes one run, in the order of FFaces and with glyphs ascending; that order is
// what links the codes in the file to the glyphs.
void TPdfPageWriter::PaintGlyphs(QPainter &APainter) const
{
  APainter.save();
  APainter.setPen(Qt::black);
  for (const TFace &face : FFaces) {
    QList<quint32> glyphs;
    QList<QPointF> positions;
    for (size_t g = 0; g < face.Used.size(); ++g)
      if (face.Used[g]) {
        // Forty glyphs a row, 200 pixels apart: number 45, counted from 0, stands at (1000, 1200).
        // This must precede the append below, as it uses the current length.
        positions.append(QPointF(qreal(glyphs.size() % 40) * 200, 1000 + qreal(glyphs.size() / 40) * 200));
        glyphs.append(quint32(g));
      }
    if (glyphs.isEmpty())
      continue;
    QGlyphRun run;
    run.setRawFont(face.Raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    APainter.drawGlyphRun(QPointF(0, 0), run);
  }
  APainter.restore();
}

// Writes one page after AHead. Colours, line width, cap and font are remembered in locals and
// written only when they change, and neighbouring texts share a text object. It only reads the
// members, so several threads may run it at once.
QByteArray TPdfPageWriter::Content(const TPage &APage, const std::vector<TFaceCodes> &AFaces,
                                   const QByteArray &AHead) const
{
  const TPreparedPage &page = *APage.Page;
  TOps ops(AHead.size() + qsizetype(page.Items.size()) * 80);
  ops.Put(AHead.constData(), AHead.size());
  ops << "q\n2 j\n1 1 1 rg\n0 0 ";
  ops.Num(page.PaperSize.width() * PxPerMm).Num(page.PaperSize.height() * PxPerMm) << "re\nf\n";
  // The fill matches the "1 1 1 rg" just written, while stroke, width and cap begin with values no
  // item has, so the first line sets all three.
  QColor fill = Qt::white, stroke;
  qreal strokeWidth = -1;
  int cap = -1;
  bool inText = false, fresh = false;
  int face = -1;
  // Where the text line starts (the last Tm or Td), in ten-thousandths.
  std::int64_t lineX = 0, lineY = 0;

  // Paths may not be drawn inside a text object, so each fill and each line closes it first.
  auto endText = [&] {
    if (inText)
      ops << "ET\n";
    inText = false;
  };
  auto setFill = [&](const QColor &AColour) {
    if (AColour.rgb() != fill.rgb()) {
      fill = AColour;
      ops.Colour(AColour) << "rg\n";
    }
  };
  auto setStroke = [&](const QColor &AColour, qreal AWidth, int ACap) {
    // An invalid colour reads as black, so without the validity test a first black line would
    // write no colour.
    if (AColour.rgb() != stroke.rgb() || !stroke.isValid()) {
      stroke = AColour;
      ops.Colour(AColour) << "RG\n";
    }
    if (AWidth != strokeWidth) {
      strokeWidth = AWidth;
      ops.Num(AWidth) << "w\n";
    }
    if (ACap != cap) {
      cap = ACap;
      ops.Int(ACap) << " J\n";
    }
  };
  auto line = [&](const QPointF &AFrom, const QPointF &ATo) {
    ops.Num(AFrom.x()).Num(AFrom.y()) << "m ";
    ops.Num(ATo.x()).Num(ATo.y()) << "l\nS\n";
  };

  for (size_t i = 0; i < page.Items.size(); ++i) {
    const TPreparedItem &item = page.Items[i];
    if (item.Kind == TPreparedItemKind::Line) {
      endText();
      setStroke(item.FrameColor, item.FrameWidth * PxPerMm, 0);
      line(item.Rect.topLeft() * PxPerMm, item.Rect.bottomRight() * PxPerMm);
      continue;
    }
    if (item.Kind == TPreparedItemKind::Image)
      continue;
    const QRectF box(item.Rect.x() * PxPerMm, item.Rect.y() * PxPerMm, item.Rect.width() * PxPerMm, item.Rect.height() * PxPerMm);
    if (item.FillColor.isValid()) {
      endText();
      setFill(item.FillColor);
      ops.Num(box.x()).Num(box.y()).Num(box.width()).Num(box.height()) << "re\nf\n";
    }
    // Take sets a face only for texts that are shaped and fit, so shaped.Text is not null here.
    if (APage.Faces[i] >= 0) {
      const TShapedItem &shaped = APage.Shaped->Items[i];
      const TShapedText &text = *shaped.Text;
      const TFaceCodes &codes = AFaces[size_t(APage.Faces[i])];
      const qreal size = FFaces[size_t(APage.Faces[i])].Size;
      if (!inText) {
        ops << "BT\n";
        inText = true;
        fresh = true;
        face = -1;
      }
      if (face != APage.Faces[i]) {
        face = APage.Faces[i];
        ops << '/' << codes.Name.constData() << ' ';
        ops.Num(size) << "Tf\n";
      }
      setFill(item.TextColor);
      // Origin lies on the baseline, while Positions count from the top of the line.
      const QPointF at = shaped.Origin - QPointF(0, text.Ascent);
      bool open = false;  // a TJ array is open
      // The pen's place along the line after the glyphs shown, in user units.
      qreal pen = 0;
      for (qsizetype g = 0; g < text.Glyphs.size(); ++g) {
        const QPointF p = at + text.Positions[g];
        // In millionths: 10.3 pixels are cut to 659 / 64 and give 10296875, written 10.296875.
        const std::int64_t x = TOps::GlyphUnits(p.x()), y = TOps::GlyphUnits(p.y());
        if (!open || y != lineY) {
          if (open)
            ops << ")] TJ\n";
          // A fresh text object places the glyph by its matrix, a move from the line's
          // start does after that.
          if (fresh) {
            ops << "1 0 0 -1 ";
            ops.Fixed(x) << ' ';
            ops.Fixed(y) << " Tm\n";
            fresh = false;
          } else {
            // Td counts in the text's own axes, with y upwards: going from 1000 down the page to
            // 1200 takes -200.
            ops.Fixed(x - lineX) << ' ';
            ops.Fixed(lineY - y) << " Td\n";
          }
          lineX = x;
          lineY = y;
          pen = qreal(x) / 1000000;
          ops << "[(";
          open = true;
        } else {
          // The correction from where the widths put the glyph, in whole thousandths of
          // the em: a glyph lands within half of one (a two-hundredth of a point in a
          // ten-point text), and what it leaves is made up at the next glyph.
          const long adjust = std::lround((pen - qreal(x) / 1000000) * 1000 / size);
          // TJ subtracts its number: with size 500, the pen at 1300 and the glyph due at 1310, -20
          // is written and the pen moves on by 10.
          if (adjust != 0) {
            ops << ')';
            ops.Int(int(adjust)) << '(';
            pen -= qreal(adjust) * size / 1000;
          }
        }
        const quint32 glyph = text.Glyphs[g];
        const int code = glyph < codes.Codes.size() ? std::max(codes.Codes[glyph], 0) : 0;
        ops.Code(code);
        const int width = size_t(code) < codes.Widths.size() ? codes.Widths[size_t(code)] : codes.DefaultWidth;
        // These must be the widths in the embedded font, or the corrections would drift: 600 at
        // size 500 moves the pen by 300.
        pen += qreal(width) * size / 1000;
      }
      if (open)
        ops << ")] TJ\n";
    }
    if (item.FrameSides != fsNone) {
      endText();
      // Cap 2 carries each side half its width past its ends, which closes the corners.
      setStroke(item.FrameColor, item.FrameWidth * PxPerMm, 2);
      if (item.FrameSides & fsLeft)
        line(box.topLeft(), box.bottomLeft());
      if (item.FrameSides & fsTop)
        line(box.topLeft(), box.topRight());
      if (item.FrameSides & fsRight)
        line(box.topRight(), box.bottomRight());
      if (item.FrameSides & fsBottom)
        line(box.bottomLeft(), box.bottomRight());
    }
  }
  endText();
  ops << "Q\n";
  return ops.Take();
}

// Foretells the codes and widths QPdfWriter will use, so that pages can be packed before its file
// is read. No Take may follow: a new glyph could change the codes, and FPages must not move under
// the threads. After an early return FPacked stays empty and Objects writes the pages itself.
void TPdfPageWriter::Prepare()
{
  // QPdfWriter numbers a font file's glyphs in the order it meets them, after glyph 0; on
  // the glyphs' page alone they are met face by face in the order of their indexes.
  struct TGroup
  {
    // Tells font files apart; two sizes of one file are two faces but share the group and its
    // codes.
    QByteArray Key;
    std::vector<int> Codes;   // by glyph index, -1 for none yet
    std::vector<int> Widths;  // by code
    int Next = 1;
  };
  std::vector<TGroup> groups;
  std::vector<TFaceCodes> predicted(FFaces.size());
  std::vector<size_t> groupOf(FFaces.size());
  for (size_t k = 0; k < FFaces.size(); ++k) {
    const TFace &face = FFaces[k];
    const QByteArray key = face.Raw.familyName().toUtf8() + '\0' + face.Raw.styleName().toUtf8() + '\0' +
                           face.Raw.fontTable("head");
    auto group = std::find_if(groups.begin(), groups.end(), [&](const TGroup &AGroup) { return AGroup.Key == key; });
    if (group == groups.end())
      group = groups.insert(groups.end(), TGroup{key, {}, {}, 1});
    groupOf[k] = size_t(group - groups.begin());
    const QByteArray hhea = face.Raw.fontTable("hhea"), hmtx = face.Raw.fontTable("hmtx");
    // Offset 34 of hhea holds the number of four-byte entries in hmtx, each starting with an
    // advance.
    const int metrics = TableNumber(hhea, 34), unitsPerEm = int(face.Raw.unitsPerEm());
    if (metrics <= 0 || hmtx.size() < metrics * 4 || unitsPerEm <= 0)
      return;
    auto width = [&](size_t AGlyph) {
      // Glyphs beyond the last entry share its advance: with 3 entries, glyph 10 reads at offset
      // 8.
      return PdfWidth(TableNumber(hmtx, int(std::min(AGlyph, size_t(metrics - 1))) * 4), unitsPerEm);
    };
    if (group->Codes.size() < face.Used.size())
      group->Codes.resize(face.Used.size(), -1);
    if (group->Widths.empty())
      group->Widths.push_back(width(0));
    if (!group->Codes.empty())
      group->Codes[0] = 0;
    predicted[k].Codes.assign(face.Used.size(), -1);
    for (size_t g = 0; g < face.Used.size(); ++g) {
      if (!face.Used[g])
        continue;
      // Example: face 0 uses glyphs 5 and 9, face 1 of the same file 5 and 7; glyphs 5, 9 and 7
      // then get codes 1, 2 and 3.
      if (group->Codes[g] < 0) {
        group->Codes[g] = group->Next++;
        group->Widths.push_back(width(g));
      }
      predicted[k].Codes[g] = group->Codes[g];
    }
  }
  // A second pass, because later faces of a group add to its widths. The names must match those
  // Objects gives.
  for (size_t k = 0; k < FFaces.size(); ++k) {
    predicted[k].Name = "R" + QByteArray::number(k);
    predicted[k].Widths = groups[groupOf[k]].Widths;
  }
  FPredicted = std::move(predicted);
  // One slot for each page, made before the threads start, so each job writes its own without a
  // lock.
  FPacked.assign(FPages.size(), {});
  FJobs->Start(FPages.size(), [this](size_t APage) {
    FPacked[APage] = Deflate(Content(FPages[APage], FPredicted, PageHead(FPages[APage].Height)));
  });
}

// Gives the new bodies, by object number, of the taken pages' contents and resources and of the
// page tree. Returns nothing as soon as the file differs from what is expected. FPacked may be
// moved out on the way, so call it once.
std::optional<TPdfPageWriter::TObjects> TPdfPageWriter::Objects(const QByteArray &ARaw)
{
  TQtFile file(ARaw);
  if (FPages.empty() || !file.Load())
    return std::nullopt;
  const std::optional<int> pagesRoot = TQtFile::RefOf(file.Object(file.Root()), "/Pages");
  if (!pagesRoot)
    return std::nullopt;
  const QByteArrayView tree = file.Object(*pagesRoot);
  const qsizetype kidsAt = tree.indexOf("/Kids");
  const qsizetype kidsOpen = tree.indexOf('[', kidsAt), kidsClose = tree.indexOf(']', kidsOpen);
  if (kidsAt < 0 || kidsOpen < 0 || kidsClose < 0)
    return std::nullopt;
  std::vector<int> kids;
  for (qsizetype p = kidsOpen + 1;;) {
    const std::optional<qint64> n = TQtFile::Number(tree, p), g = TQtFile::Number(tree, p);
    if (!n)
      break;
    while (p < tree.size() && tree[p] == ' ')
      ++p;
    if (!g || *g != 0 || p >= tree.size() || tree[p] != 'R')
      return std::nullopt;
    ++p;
    kids.push_back(int(*n));
  }
  // The glyphs' page is the last kid, so a highest index of 4 needs at least 6 kids.
  if (kids.size() < 2 || FPages.back().Index + 2 > kids.size())
    return std::nullopt;

  // The glyphs' page: the codes QPdfWriter gave each face's glyphs, and its fonts.
  const QByteArrayView glyphPage = file.Object(kids.back());
  const std::optional<int> glyphContent = TQtFile::RefOf(glyphPage, "/Contents");
  const std::optional<int> glyphResources = TQtFile::RefOf(glyphPage, "/Resources");
  if (!glyphContent || !glyphResources)
    return std::nullopt;
  const std::optional<QByteArray> content = file.Stream(*glyphContent);
  const std::optional<std::vector<TGlyphText>> texts = content ? GlyphTexts(*content) : std::nullopt;
  if (!texts)
    return std::nullopt;
  const QByteArrayView resources = file.Object(*glyphResources);
  std::vector<TFaceCodes> faces;
  QByteArray fontEntries;
  size_t text = 0;
  for (const TFace &face : FFaces) {
    TFaceCodes codes;
    codes.Codes.assign(face.Used.size(), -1);
    // A face added by a refused page may have no glyphs. PaintGlyphs made no text object for it,
    // so none is consumed here.
    bool any = false;
    for (size_t g = 0; g < face.Used.size(); ++g)
      any |= face.Used[g] != 0;
    if (any) {
      if (text >= texts->size())
        return std::nullopt;
      const TGlyphText &glyphs = (*texts)[text++];
      size_t k = 0;
      for (size_t g = 0; g < face.Used.size(); ++g)
        if (face.Used[g]) {
          if (k >= glyphs.Codes.size())
            return std::nullopt;
          codes.Codes[g] = glyphs.Codes[k++];
        }
      // Codes and glyphs are paired by order alone, so one too many or too few makes the pairing
      // worthless.
      if (k != glyphs.Codes.size())
        return std::nullopt;
      // Counts faces without glyphs as well, which keeps the names equal to those of Prepare.
      codes.Name = "R" + QByteArray::number(faces.size());
      const std::optional<int> font = TQtFile::RefOf(resources, '/' + glyphs.Name);
      if (!font || !FontWidths(file, *font, codes))
        return std::nullopt;
      fontEntries += '/' + codes.Name + ' ' + QByteArray::number(*font) + " 0 R\n";
    }
    faces.push_back(std::move(codes));
  }
  if (text != texts->size())
    return std::nullopt;

  // The pages written ahead hold if QPdfWriter gave the codes and widths foreseen and
  // started the pages as expected; else they are written again, each after QPdfWriter's
  // own content of its empty page (the page's matrix, its balanced state), by the
  // background jobs' threads beside this one.
  bool foreseen = FPacked.size() == FPages.size() && FPredicted.size() == faces.size();
  for (size_t k = 0; foreseen && k < faces.size(); ++k) {
    const TFaceCodes &actual = faces[k], &expected = FPredicted[k];
    for (size_t g = 0; foreseen && g < FFaces[k].Used.size(); ++g) {
      if (!FFaces[k].Used[g])
        continue;
      // A wrong code would show another glyph and a wrong width would shift those after it, so one
      // difference discards the whole forecast.
      const int code = actual.Codes[g];
      const int width = size_t(code) < actual.Widths.size() ? actual.Widths[size_t(code)] : actual.DefaultWidth;
      foreseen = code == expected.Codes[g] && size_t(code) < expected.Widths.size() &&
                 expected.Widths[size_t(code)] == width;
    }
  }
  struct TJob
  {
    const TPage *Page;
    int Contents, Resources;
    QByteArray Head, Packed;
  };
  std::vector<TJob> jobs;
  jobs.reserve(FPages.size());
  for (const TPage &page : FPages) {
    const QByteArrayView object = file.Object(kids[page.Index]);
    const std::optional<int> contents = TQtFile::RefOf(object, "/Contents");
    const std::optional<int> resourcesOf = TQtFile::RefOf(object, "/Resources");
    std::optional<QByteArray> head = contents ? file.Stream(*contents) : std::nullopt;
    if (!resourcesOf || !head)
      return std::nullopt;
    // The pages written ahead begin with PageHead instead of this content, so the two must agree
    // on each page.
    foreseen = foreseen && HeadAsExpected(*head, page.Height);
    jobs.push_back({&page, *contents, *resourcesOf, std::move(*head), {}});
  }
  // Needed in both cases: the jobs write FPacked until they end, and this thread does those left
  // over.
  FJobs->Join();
  if (foreseen) {
    for (size_t i = 0; i < jobs.size(); ++i)
      jobs[i].Packed = std::move(FPacked[i]);
  } else {
    // A new object, since FJobs is used up. Each job touches its own entry of jobs, whose size no
    // longer changes.
    TBackground again;
    again.Start(jobs.size(), [&](size_t AJob) {
      TJob &job = jobs[AJob];
      job.Packed = Deflate(Content(*job.Page, faces, job.Head));
    });
    again.Join();
  }
  TObjects out;
  for (TJob &job : jobs) {
    if (job.Packed.isEmpty())
      return std::nullopt;
    // The length is given directly and counts the packed bytes only, without the line break before
    // endstream.
    out.emplace_back(job.Contents, "\n<<\n/Length " + QByteArray::number(job.Packed.size()) +
                                       "\n/Filter /FlateDecode\n>>\nstream\n" + job.Packed + "\nendstream\n");
    QByteArray pageResources = file.Object(job.Resources).toByteArray();
    const qsizetype fonts = pageResources.indexOf("/Font <<\n");
    if (fonts < 0)
      return std::nullopt;
    // The 9 skips "/Font <<" and its line break. The added names begin with R, apart from
    // QPdfWriter's, which begin with F.
    pageResources.insert(fonts + 9, fontEntries);
    out.emplace_back(job.Resources, std::move(pageResources));
  }
  // The page tree without the glyphs' page.
  QByteArray pagesTree = tree.toByteArray();
  // The leading line break keeps 57 from matching the end of 157.
  const QByteArray last = '\n' + QByteArray::number(kids.back()) + " 0 R\n";
  const qsizetype lastAt = pagesTree.lastIndexOf(last, kidsClose);
  if (lastAt < kidsOpen)
    return std::nullopt;
  // Leaves that line break in place, as it ends the entry before.
  pagesTree.remove(lastAt + 1, last.size() - 1);
  const qsizetype countAt = pagesTree.indexOf("/Count ");
  if (countAt < 0)
    return std::nullopt;
  qsizetype countEnd = countAt + 7;
  const std::optional<qint64> count = TQtFile::Number(QByteArrayView(pagesTree), countEnd);
  // A count that differs from the number of kids means a nested tree, which is refused.
  if (!count || *count != qint64(kids.size()))
    return std::nullopt;
  pagesTree.replace(countAt, countEnd - countAt, "/Count " + QByteArray::number(*count - 1));
  out.emplace_back(*pagesRoot, std::move(pagesTree));
  return out;
}

}  // namespace zef::report
