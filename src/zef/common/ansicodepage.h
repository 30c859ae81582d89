#pragma once

#include <QByteArray>
#include <QString>

namespace zef {

// The system's ANSI code page. Database text, legacy byte files, the scrambler and the
// hexadecimal helpers all speak it, whatever the workstation's own locale is.
constexpr int AnsiCodePage = 1250;
inline constexpr const char *AnsiCharset = "CP1250";

// Text to bytes of a charset known to iconv ("CP1250", "ISO-8859-2", "UTF-8", ...).
// Characters the charset cannot hold become "?", as the code page's substitute.
QByteArray EncodeText(const QString &text, const char *charset);
// Bytes of a charset to text; bytes that do not decode become U+FFFD (in CP1250 the five
// unassigned bytes keep their code as a C1 control character, as Windows reads them).
QString DecodeText(const QByteArray &bytes, const char *charset);

QByteArray StringToAnsi(const QString &text);
QString AnsiToString(const QByteArray &bytes);
// The text as the code page keeps it: AnsiToString(StringToAnsi(text)) without converting
// anything when every character is one the code page holds (then the text itself comes
// back, shared).
QString ThroughAnsi(const QString &text);

// Decodes bytes whose charset is told by a byte-order mark (UTF-8, UTF-16 LE or BE; the
// mark itself is dropped); without a mark they are decoded as `fallbackCharset`.
QString DecodeWithByteOrderMark(const QByteArray &bytes, const char *fallbackCharset = AnsiCharset);

} // namespace zef
