/*
 * Scrambles text reversibly and restores it, as bytes, as text or as hex. Each byte is transformed
 * on its own, whatever its position, so equal input gives equal output of the same length. The
 * text functions convert to ANSI bytes, transform them and convert back; the hex functions wrap
 * one more step around that.
 */
#include "passwordscrambler.h"

#include "zef/common/ansicodepage.h"
#include "zef/common/zefexception.h"

namespace zef {

namespace {

// The shift is done in int, so the outer cast must drop the high bits: 0x41 gives 0x410 | 0x04 =
// 0x414, cut to 0x14.
uint8_t SwapNibbles(uint8_t b) { return uint8_t((b << 4) | (b >> 4)); }

// The ANSI hex helpers of the string utilities, kept local until those are shared.
QString AnsiStringToHex(const QString &AText)
{
  return QString::fromLatin1(StringToAnsi(AText).toHex().toUpper());
}

// Accepts both letter cases, although AnsiStringToHex writes upper case; -1 marks any other
// character.
int HexDigit(QChar c)
{
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9')
    return u - '0';
  if (u >= 'A' && u <= 'F')
    return u - 'A' + 10;
  if (u >= 'a' && u <= 'f')
    return u - 'a' + 10;
  return -1;
}

QString AnsiHexToString(const QString &AHex)
{
  QByteArray bytes;
  bytes.reserve(AHex.size() / 2);
  for (qsizetype i = 0; i + 1 < AHex.size(); i += 2) { // a final odd character is ignored
    const int hi = HexDigit(AHex.at(i));
    const int lo = HexDigit(AHex.at(i + 1));
    if (hi < 0 || lo < 0)
      ZEF_RAISE(EConvertError, QStringLiteral("'$%1' is not a valid integer value").arg(AHex.mid(i, 2)));
    bytes.append(char((hi << 4) | lo));
  }
  return AnsiToString(bytes);
}

} // namespace

// Example: 0x41 is swapped to 0x14, and 0x14 ^ 0xA7 = 0xB3.
QByteArray ScrambleBytes(const QByteArray &ABytes)
{
  QByteArray out(ABytes.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < ABytes.size(); ++i)
    out[i] = char(SwapNibbles(uint8_t(ABytes[i])) ^ kScrambleConstant);
  return out;
}

// The steps must run in reverse order: 0xB3 ^ 0xA7 = 0x14, swapped to 0x41. Swapping first would
// give 0x3B ^ 0xA7 = 0x9C.
QByteArray UnscrambleBytes(const QByteArray &ABytes)
{
  QByteArray out(ABytes.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < ABytes.size(); ++i)
    out[i] = char(SwapNibbles(uint8_t(uint8_t(ABytes[i]) ^ kScrambleConstant)));
  return out;
}

QString ScrambleString(const QString &AText)
{
  return AnsiToString(ScrambleBytes(StringToAnsi(AText)));
}

QString UnscrambleString(const QString &AText)
{
  return AnsiToString(UnscrambleBytes(StringToAnsi(AText)));
}

QString ScrambleToHex(const QString &AText) { return AnsiStringToHex(ScrambleString(AText)); }

QString UnscrambleFromHex(const QString &AHexText) { return UnscrambleString(AnsiHexToString(AHexText)); }

} // namespace zef
