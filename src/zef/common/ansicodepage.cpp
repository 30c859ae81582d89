/*
 * Converts between UTF-16 text and the bytes of a named charset through iconv, replacing what
 * cannot be converted instead of failing. EncodeText and DecodeText share one pattern: iconv runs
 * until it finishes or stops, a full buffer is doubled, a bad character or byte is substituted by
 * hand, and iconv resumes after it. Code page 1250 has its own branch in both, for its five
 * unassigned bytes. The ANSI helpers and the byte-order-mark decoder are built on these two
 * functions.
 */
#include "ansicodepage.h"

#include "zefexception.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <vector>

namespace zef {

namespace {

class IconvHandle
{
public:
  // When the constructor raises, the destructor does not run, so iconv_close never gets the
  // invalid handle.
  IconvHandle(const char *to, const char *from) : FHandle(iconv_open(to, from))
  {
    if (FHandle == reinterpret_cast<iconv_t>(-1))
      ZEF_RAISE(EConvertError, QStringLiteral("Unknown character set: %1 -> %2")
                                   .arg(QString::fromLatin1(from), QString::fromLatin1(to)));
  }
  ~IconvHandle() { iconv_close(FHandle); }
  IconvHandle(const IconvHandle &) = delete;
  IconvHandle &operator=(const IconvHandle &) = delete;
  iconv_t get() const { return FHandle; }

private:
  iconv_t FHandle;
};

bool isAnsi(const char *charset)
{
  return qstricmp(charset, "CP1250") == 0 || qstricmp(charset, "WINDOWS-1250") == 0;
}

} // namespace

QByteArray EncodeText(const QString &text, const char *charset)
{
  // Empty text returns before the charset is looked up, so an unknown name raises nothing here.
  if (text.isEmpty())
    return {};
  IconvHandle cd(charset, "UTF-16LE");
  const bool ansi = isAnsi(charset);
  const char *in = reinterpret_cast<const char *>(text.utf16());
  size_t inLeft = size_t(text.size()) * 2;
  QByteArray out;
  // Starts with four output bytes per UTF-16 unit plus 16; grow covers whatever needs more.
  out.resize(qsizetype(inLeft) * 2 + 16);
  char *outPtr = out.data();
  size_t outLeft = size_t(out.size());
  auto grow = [&] {
    const qsizetype used = outPtr - out.data();
    // Resizing may move the buffer, so the write position is kept as an offset and the pointer is
    // rebuilt from it.
    out.resize(out.size() * 2);
    outPtr = out.data() + used;
    outLeft = size_t(out.size() - used);
  };
  while (inLeft > 0) {
    char *inPtr = const_cast<char *>(in);
    // iconv advances the pointers and counts even when it stops early, so what was converted
    // before the stop is kept and the next call goes on from there.
    const size_t r = iconv(cd.get(), &inPtr, &inLeft, &outPtr, &outLeft);
    in = inPtr;
    if (r != size_t(-1))
      break;
    if (errno == E2BIG) {
      grow();
      continue;
    }
    // EILSEQ or EINVAL: a character the charset lacks (or a lone surrogate) -> "?";
    // the C1 characters that stand for the five unassigned bytes of code page 1250 go
    // back to those bytes, so every byte survives a round trip through text.
    const char16_t ch = inLeft >= 2 ? char16_t(uchar(in[0]) | (uchar(in[1]) << 8)) : 0;
    if (ansi && (ch == 0x81 || ch == 0x83 || ch == 0x88 || ch == 0x90 || ch == 0x98)) {
      in += 2;
      inLeft -= 2;
      if (outLeft < 1)
        grow();
      *outPtr++ = char(ch);
      --outLeft;
      continue;
    }
    // A valid surrogate pair is skipped whole, 4 bytes for one "?"; a single unit skips 2.
    // Skipping only half a pair would leave a lone surrogate and give a second "?".
    size_t skip = 2;
    if (inLeft >= 4) {
      const char16_t hi = char16_t(uchar(in[0]) | (uchar(in[1]) << 8));
      const char16_t lo = char16_t(uchar(in[2]) | (uchar(in[3]) << 8));
      if (QChar::isHighSurrogate(hi) && QChar::isLowSurrogate(lo))
        skip = 4;
    }
    skip = std::min(skip, inLeft);
    in += skip;
    inLeft -= skip;
    if (outLeft < 1)
      grow();
    *outPtr++ = '?';
    --outLeft;
  }
  out.resize(outPtr - out.data());
  return out;
}

QString DecodeText(const QByteArray &bytes, const char *charset)
{
  if (bytes.isEmpty())
    return {};
  IconvHandle cd("UTF-16LE", charset);
  const bool ansi = isAnsi(charset);
  const char *in = bytes.constData();
  size_t inLeft = size_t(bytes.size());
  QString out;
  // Counted in UTF-16 units, one per input byte plus 8, while outLeft counts bytes and is
  // therefore twice that.
  out.resize(bytes.size() + 8);
  char *outPtr = reinterpret_cast<char *>(out.data());
  size_t outLeft = size_t(out.size()) * 2;
  auto used = [&] { return qsizetype((outPtr - reinterpret_cast<char *>(out.data())) / 2); };
  auto grow = [&] {
    const qsizetype u = used();
    out.resize(out.size() * 2);
    outPtr = reinterpret_cast<char *>(out.data()) + u * 2;
    outLeft = size_t(out.size() - u) * 2;
  };
  auto put = [&](char16_t c) {
    if (outLeft < 2)
      grow();
    std::memcpy(outPtr, &c, 2);
    outPtr += 2;
    outLeft -= 2;
  };
  while (inLeft > 0) {
    char *inPtr = const_cast<char *>(in);
    const size_t r = iconv(cd.get(), &inPtr, &inLeft, &outPtr, &outLeft);
    in = inPtr;
    if (r != size_t(-1))
      break;
    if (errno == E2BIG) {
      grow();
      continue;
    }
    // In code page 1250 the unassigned byte 0x81 becomes U+0081. In other charsets the byte
    // becomes U+FFFD, and decoding resumes at the very next byte, so a broken sequence can give
    // several of them.
    put(ansi ? char16_t(uchar(*in)) : char16_t(0xFFFD));
    ++in;
    --inLeft;
  }
  out.resize(used());
  return out;
}

QByteArray StringToAnsi(const QString &text)
{
  return EncodeText(text, AnsiCharset);
}

QString AnsiToString(const QByteArray &bytes)
{
  return DecodeText(bytes, AnsiCharset);
}

QString ThroughAnsi(const QString &text)
{
  // The characters the code page holds: ASCII and what its upper 128 bytes decode to
  // (the five unassigned bytes as their C1 controls, which go back to those bytes).
  static const std::vector<bool> held = [] {
    // Indexed by UTF-16 unit, hence 65536 entries, and filled once on the first call.
    std::vector<bool> h(0x10000, false);
    for (int c = 0; c < 0x80; ++c)
      h[size_t(c)] = true;
    for (int b = 0x80; b < 0x100; ++b) {
      const QString d = AnsiToString(QByteArray(1, char(b)));
      if (d.size() == 1)
        h[d.front().unicode()] = true;
    }
    return h;
  }();
  const qsizetype n = text.size();
  const char16_t *u = reinterpret_cast<const char16_t *>(text.constData());
  qsizetype i = 0;
  // For "a", U+20AC, U+4E2D the scan stops at index 2, since the euro sign is in the code page;
  // the first two are copied as they are and "?" follows.
  while (i < n && held[u[i]])
    ++i;
  if (i == n)
    return text;
  // As the conversion does it: anything else is "?", a surrogate pair one "?".
  QString out;
  out.reserve(n);
  out.append(QStringView(u, i));
  for (; i < n; ++i) {
    if (held[u[i]]) {
      out.append(QChar(u[i]));
      continue;
    }
    if (QChar::isHighSurrogate(u[i]) && i + 1 < n && QChar::isLowSurrogate(u[i + 1]))
      ++i;
    out.append(u'?');
  }
  return out;
}

QString DecodeWithByteOrderMark(const QByteArray &bytes, const char *fallbackCharset)
{
  // The three marks begin with different bytes, so the order of these tests does not matter.
  if (bytes.startsWith("\xEF\xBB\xBF"))
    return DecodeText(bytes.mid(3), "UTF-8");
  if (bytes.startsWith("\xFF\xFE"))
    return DecodeText(bytes.mid(2), "UTF-16LE");
  if (bytes.startsWith("\xFE\xFF"))
    return DecodeText(bytes.mid(2), "UTF-16BE");
  return DecodeText(bytes, fallbackCharset);
}

} // namespace zef
