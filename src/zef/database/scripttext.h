#pragma once

// Small text and version routines the script parser and the schema upgrade share: the
// ANSI code page (1250) of script texts and of the upgrade file, the word and trimming
// rules of the command-line tool style, and four-part version comparison.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace zef::scripttext {

// Script bytes in code page 1250 to text and back (glibc iconv). Encoding raises
// EZEFException when a character has no 1250 form, so nothing is lost silently.
QString AnsiToString(const QByteArray &bytes);
QByteArray StringToAnsi(const QString &text);

QString TrimLineBreaks(const QString &text);   // CR and LF off both ends
QString RemoveLineBreaks(const QString &text); // CR deleted, #8 and LF become blanks
QString RemoveQuotes(const QString &text);     // every " and ' deleted
QString TrimBlanks(const QString &text);       // characters up to the blank off both ends
// Field AIndex (from 1) of the text split at every ASeparator after leading ones are
// dropped; empty when there are fewer fields. AToEnd gives the rest of the text from it.
QString GetToken(const QString &text, QChar separator, int index, bool toEnd = false);

// A version of up to four dot-separated numbers; missing parts are 0, each part keeps
// its low 16 bits. Malformed texts raise (EConvertError, or EZEFException for more
// than four parts).
using Version = std::array<uint16_t, 4>;
Version ParseVersion(const QString &text);
// 0 equal, 1 when a is greater, 2 when a is smaller.
int CompareVersion(const Version &a, const Version &b);
int CompareVersions(const QString &a, const QString &b);
QString VersionToString(const Version &v); // always four parts

} // namespace zef::scripttext
