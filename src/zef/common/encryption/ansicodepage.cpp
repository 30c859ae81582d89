/*
 * Converts text to and from CP1250 one character at a time, so that a character that cannot be
 * converted does not stop the rest of the string. ASCII and the five undefined byte values bypass
 * iconv in both directions; the rest goes through a descriptor opened once per call. If the
 * descriptor cannot be opened, the loops still run and take their fallback branch.
 */
#include "ansicodepage.h"

#include <cerrno>
#include <iconv.h>

namespace zef::encryption_detail {

namespace {

// One conversion descriptor per call: iconv_t keeps shift state and is not thread-safe.
class Iconv
{
public:
  Iconv(const char *to, const char *from) : FCd(iconv_open(to, from)) {}
  ~Iconv()
  {
    if (Valid())
      iconv_close(FCd);
  }
  Iconv(const Iconv &) = delete;
  Iconv &operator=(const Iconv &) = delete;
  // iconv_open reports failure as -1 cast to iconv_t, not as null, and that value must not reach
  // iconv_close.
  bool Valid() const { return FCd != reinterpret_cast<iconv_t>(-1); }
  iconv_t Get() const { return FCd; }

private:
  iconv_t FCd;
};

// Byte values CP1250 does not define; Windows reads them as U+0081 etc.
bool IsUndefinedCp1250(unsigned v) { return v == 0x81 || v == 0x83 || v == 0x88 || v == 0x90 || v == 0x98; }

} // namespace

QByteArray ToAnsiBytes(const QString &text)
{
  QByteArray out;
  if (text.isEmpty())
    return out;
  Iconv cd("CP1250", "UTF-16LE");
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    if (c < 0x80) {
      out.append(char(c));
      continue;
    }
    if (c <= 0xFF && IsUndefinedCp1250(c)) {
      out.append(char(c));
      continue;
    }
    // A surrogate pair is one character and one '?'.
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
      out.append('?');
      ++i;
      continue;
    }
    // The code unit is split low byte first to match UTF-16LE: U+0141 becomes 41 01.
    char in[2] = {char(c & 0xFF), char(c >> 8)};
    char res[4];
    char *inp = in;
    char *outp = res;
    size_t inLeft = 2;
    size_t outLeft = sizeof(res);
    // Success means exactly one output byte; an unpaired surrogate fails here and also becomes
    // '?'.
    if (cd.Valid() && iconv(cd.Get(), &inp, &inLeft, &outp, &outLeft) != size_t(-1) && outp == res + 1)
      out.append(res[0]);
    else
      out.append('?');
  }
  return out;
}

QString FromAnsiBytes(const QByteArray &bytes)
{
  QString out;
  if (bytes.isEmpty())
    return out;
  Iconv cd("UTF-16LE", "CP1250");
  out.reserve(bytes.size());
  for (const char ch : bytes) {
    const unsigned v = static_cast<unsigned char>(ch);
    if (v < 0x80 || IsUndefinedCp1250(v)) {
      out.append(QChar(char16_t(v)));
      continue;
    }
    char in[1] = {ch};
    unsigned char res[4];
    char *inp = in;
    char *outp = reinterpret_cast<char *>(res);
    size_t inLeft = 1;
    size_t outLeft = sizeof(res);
    if (cd.Valid() && iconv(cd.Get(), &inp, &inLeft, &outp, &outLeft) != size_t(-1) &&
        outp == reinterpret_cast<char *>(res) + 2)
      out.append(QChar(char16_t(res[0] | (res[1] << 8))));
    else
      out.append(QChar(char16_t(v)));
  }
  return out;
}

} // namespace zef::encryption_detail
