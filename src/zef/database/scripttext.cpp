/*
 * Converts script text between code page 1250 and QString, and supplies the trimming, field and
 * version routines. Both conversion directions share one iconv loop, and CompareVersions parses
 * both texts before comparing them part by part. Nothing is kept between calls.
 */
#include "scripttext.h"

#include "zef/common/sysutils.h"
#include "zef/common/zefexception.h"

#include <QStringList>
#include <cerrno>
#include <iconv.h>
#include <memory>

namespace zef::scripttext {

namespace {

QByteArray convert(const char *to, const char *from, const QByteArray &in)
{
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1))
    ZEF_RAISE(EZEFException, QStringLiteral("Code page conversion %1 -> %2 is not available")
                                 .arg(QString::fromLatin1(from), QString::fromLatin1(to)));
  // Closes the descriptor on every way out, including the raise inside the loop.
  std::unique_ptr<void, int (*)(iconv_t)> guard(cd, iconv_close);
  QByteArray out;
  out.resize(in.size() * 4 + 16);
  char *inPtr = const_cast<char *>(in.constData());
  size_t inLeft = static_cast<size_t>(in.size());
  char *outPtr = out.data();
  size_t outLeft = static_cast<size_t>(out.size());
  while (inLeft > 0) {
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
      if (errno == E2BIG) {
        // iconv has already moved both pointers past what it converted. Resizing may move the
        // buffer, so the write position is kept as an offset and the loop goes on from there.
        const qsizetype used = outPtr - out.data();
        out.resize(out.size() * 2);
        outPtr = out.data() + used;
        outLeft = static_cast<size_t>(out.size() - used);
        continue;
      }
      // The position counts bytes of the input, which is UTF-16 when encoding: a bad character at
      // index 3 is reported at byte 6.
      ZEF_RAISE(EZEFException,
                QStringLiteral("Text cannot be converted to %1 at byte %2")
                    .arg(QString::fromLatin1(to))
                    .arg(static_cast<qlonglong>(in.size() - static_cast<qsizetype>(inLeft))));
    }
  }
  out.resize(outPtr - out.data());
  return out;
}

bool isLineBreak(QChar c) { return c == u'\r' || c == u'\n'; }

} // namespace

QString AnsiToString(const QByteArray &bytes)
{
  // Naming the byte order keeps a byte order mark out of the result. The cast below relies on a
  // little-endian host.
  const QByteArray utf16 = convert("UTF-16LE", "CP1250", bytes);
  return QString::fromUtf16(reinterpret_cast<const char16_t *>(utf16.constData()), utf16.size() / 2);
}

QByteArray StringToAnsi(const QString &text)
{
  const QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
  return convert("CP1250", "UTF-16LE", utf16);
}

QString TrimLineBreaks(const QString &text)
{
  qsizetype b = 0, e = text.size();
  while (b < e && isLineBreak(text[b]))
    ++b;
  while (e > b && isLineBreak(text[e - 1]))
    --e;
  return text.mid(b, e - b);
}

QString RemoveLineBreaks(const QString &text)
{
  QString s = text;
  // With CR deleted and LF replaced, a CR LF pair leaves one blank, not two.
  s.remove(u'\r');
  s.replace(QChar(8), u' ');
  s.replace(u'\n', u' ');
  return s;
}

QString RemoveQuotes(const QString &text)
{
  QString s = text;
  s.remove(u'"');
  s.remove(u'\'');
  return s;
}

QString TrimBlanks(const QString &text)
{
  qsizetype b = 0, e = text.size();
  // Tabs, line breaks and other control characters count as blanks too.
  while (b < e && text[b].unicode() <= u' ')
    ++b;
  while (e > b && text[e - 1].unicode() <= u' ')
    --e;
  return text.mid(b, e - b);
}

QString GetToken(const QString &text, QChar separator, int index, bool toEnd)
{
  // Only leading separators are skipped; later ones delimit empty fields. For ",,a,,b" split at
  // commas, field 1 is "a", field 2 is empty and field 3 is "b"; field 2 with toEnd gives ",b".
  qsizetype p = 0;
  while (p < text.size() && text[p] == separator)
    ++p;
  // An index below 1 means the first field.
  if (index < 1)
    index = 1;
  for (int field = 1; field < index; ++field) {
    const qsizetype next = text.indexOf(separator, p);
    if (next < 0)
      return QString();
    p = next + 1;
  }
  if (p > text.size())
    return QString();
  if (toEnd)
    return text.mid(p);
  const qsizetype end = text.indexOf(separator, p);
  return end < 0 ? text.mid(p) : text.mid(p, end - p);
}

Version ParseVersion(const QString &text)
{
  Version v{0, 0, 0, 0};
  const QStringList parts = text.split(u'.');
  if (parts.size() > 4)
    ZEF_RAISE(EZEFException, QStringLiteral("Too many version tag!"));
  // The cast keeps the low 16 bits, so 65537 is stored as 1.
  for (qsizetype i = 0; i < parts.size(); ++i)
    v[static_cast<size_t>(i)] = static_cast<uint16_t>(StrToInt(parts[i]));
  return v;
}

int CompareVersion(const Version &a, const Version &b)
{
  // The first differing part decides, compared as a number: 1.10 against 1.9 gives 1.
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] > b[i])
      return 1;
    if (a[i] < b[i])
      return 2;
  }
  return 0;
}

int CompareVersions(const QString &a, const QString &b)
{
  return CompareVersion(ParseVersion(a), ParseVersion(b));
}

QString VersionToString(const Version &v)
{
  return QStringLiteral("%1.%2.%3.%4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]);
}

} // namespace zef::scripttext
