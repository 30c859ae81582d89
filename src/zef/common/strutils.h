#pragma once

#include "datetime.h"

#include <QByteArray>
#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>
#include <bitset>
#include <cstdint>
#include <initializer_list>

namespace zef {

// A set of 8-bit character codes; a character above 255 is never a member.
class TSysCharSet
{
public:
  TSysCharSet() = default;
  TSysCharSet(std::initializer_list<char16_t> chars);
  static TSysCharSet FromString(QStringView chars);
  static TSysCharSet Range(char16_t first, char16_t last);

  bool Contains(QChar c) const { return c.unicode() < 256 && FBits.test(c.unicode()); }
  TSysCharSet &Include(char16_t c);
  TSysCharSet operator+(const TSysCharSet &other) const;

private:
  std::bitset<256> FBits;
};

enum class TReplaceFlag { rfReplaceAll = 0x1, rfIgnoreCase = 0x2 };
Q_DECLARE_FLAGS(TReplaceFlags, TReplaceFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TReplaceFlags)

// Trimming and removing
QString TrimBlanks(const QString &text); // #8, LF, CR and blank; a tab stays
QString TrimLeftChars(const QString &text, const TSysCharSet &chars, int maxCount = 0);
QString TrimRightChars(const QString &text, const TSysCharSet &chars, int maxCount = 0);
QString TrimChars(const QString &text, const TSysCharSet &chars, int maxCount = 0);
QString TrimLineBreaks(const QString &text);
QString TrimQuotes(const QString &text);
QString RemoveLineBreaks(const QString &text);
QString RemoveQuotes(const QString &text);
QString RemoveChar(const QString &text, QChar c);
QString CollapseSpaces(const QString &text);
QString ReplaceChars(const QString &text, const QList<QChar> &chars, TReplaceFlags flags, QChar newChar);
QString FilterChars(const QString &text, const TSysCharSet &chars, bool include);

// Counting and searching
int CountChar(const QString &text, QChar c, bool collapse = false);
int CountCharsInSet(const QString &text, const TSysCharSet &chars);
bool ContainsCharInSet(const QString &text, const TSysCharSet &chars);
bool ContainsCharNotInSet(const QString &text, const TSysCharSet &chars);
// 0-based; -1 when none.
int FindFirstOf(const QString &text, const QList<QChar> &chars, int startIndex, int count, bool skipQuoted = false);
// 1-based positions; 0 when none.
int PosOfAny(const QStringList &subs, const QString &text, int offset = 1);
int LastPos(const QString &sub, const QString &text);
int LastPosOfAny(const QStringList &subs, const QString &text);

// Fields and parts
QString GetToken(const QString &text, QChar separator, int fieldNo, bool toEnd = false);
QString GetTokenFromEnd(const QString &text, QChar separator, int distance);
QStringList SplitByChars(const QString &text, const QList<QChar> &delimiters, bool skipQuoted = false);
QString JoinIntegers(const QList<int64_t> &values, QChar separator);
void SetStringsItems(const QStringList &items, QStringList &list);

// Case, padding and dates
QString ProperCase(const QString &text, bool firstWordOnly = false);
QString PadLeft(const QString &text, QChar padChar, int length);
QString DaysTimeToStr(TDateTime value);
QString HungarianArticle(const QString &word, bool capitalise = false);
bool IsHungarianVowel(QChar c);

// Hexadecimal (ANSI bytes, upper-case digits)
QString StringToHex(const QString &text);
QString HexToString(const QString &hex); // EConvertError on a non-hexadecimal pair

// File names and files. Invalid in file names are the control characters and
// " * / : < > ? \ | -- the Windows set, since files travel between systems.
bool IsValidFileNameChar(QChar c);
QString ValidFileName(const QString &text, QChar replacement);
bool ReplaceInvalidFileNameChars(QString &text, QChar replacement);
// Pairs (from, to); an odd last element is the default replacement (else: delete).
QString ReplaceFileNameChars(const QString &text, const QList<QChar> &pairs);
QString LoadFileToString(const QString &fileName);
void SaveBytesToFile(const QString &fileName, const QByteArray &bytes, bool append = false);
void SaveStringToFile(const QString &fileName, const QString &text, bool append = false);
bool ForceDirectoriesUNC(const QString &path);
int64_t GetFileSize64(const QString &fileName);

// SQL: an integer column turned into its label text, cut to `width`.
QString BuildDecodeSQL(const QString &prefix, const QString &columnExpr, const QString &alias, int width,
                       const QStringList &texts);

} // namespace zef
