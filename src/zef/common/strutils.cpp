/*
 * Text helpers built in layers: a 256-entry character set drives trimming, filtering and counting,
 * and the splitter is a loop around the quote-aware character search. Functions take their text by
 * const reference and return a new string, except the file-name replacement that edits its
 * argument. Positions come in two styles: FindFirstOf counts from 0 and gives -1 for no match,
 * while the Pos functions count from 1 and give 0. File contents and hexadecimal text pass through
 * the ANSI conversion, so they work on bytes of that code page. File functions raise EInOutError
 * when a file cannot be opened.
 */
#include "strutils.h"

#include "ansicodepage.h"
#include "sysutils.h"
#include "zefexception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

namespace zef {

// ---- character sets ---------------------------------------------------------------

TSysCharSet::TSysCharSet(std::initializer_list<char16_t> chars)
{
  for (char16_t c : chars)
    Include(c);
}

TSysCharSet TSysCharSet::FromString(QStringView chars)
{
  TSysCharSet s;
  for (QChar c : chars)
    s.Include(c.unicode());
  return s;
}

TSysCharSet TSysCharSet::Range(char16_t first, char16_t last)
{
  TSysCharSet s;
  // The second bound ends the loop at the last code a set can hold; a first above last gives an
  // empty set.
  for (unsigned c = first; c <= last && c < 256; ++c)
    s.Include(char16_t(c));
  return s;
}

TSysCharSet &TSysCharSet::Include(char16_t c)
{
  // Codes from 256 up are dropped without an error, so a letter such as ő (code 337) never becomes
  // a member.
  if (c < 256)
    FBits.set(c);
  return *this;
}

TSysCharSet TSysCharSet::operator+(const TSysCharSet &other) const
{
  TSysCharSet s;
  s.FBits = FBits | other.FBits;
  return s;
}

// ---- trimming and removing --------------------------------------------------------

QString TrimBlanks(const QString &text)
{
  // Backspace, line feed, carriage return and space. A tab (9) is not among them and stays in the
  // text.
  static const TSysCharSet blanks{8, 10, 13, 32};
  return TrimChars(text, blanks, 0);
}

QString TrimLeftChars(const QString &text, const TSysCharSet &chars, int maxCount)
{
  qsizetype i = 0;
  // A maxCount of zero or less means no limit.
  while (i < text.size() && chars.Contains(text[i]) && (maxCount <= 0 || i < maxCount))
    ++i;
  return text.mid(i);
}

QString TrimRightChars(const QString &text, const TSysCharSet &chars, int maxCount)
{
  qsizetype n = text.size();
  int removed = 0;
  while (n > 0 && chars.Contains(text[n - 1]) && (maxCount <= 0 || removed < maxCount)) {
    --n;
    ++removed;
  }
  return text.left(n);
}

QString TrimChars(const QString &text, const TSysCharSet &chars, int maxCount)
{
  // The limit holds for each end separately: "xxaxx" with x in the set and maxCount 1 gives "xax".
  return TrimRightChars(TrimLeftChars(text, chars, maxCount), chars, maxCount);
}

QString TrimLineBreaks(const QString &text)
{
  return TrimChars(text, TSysCharSet{10, 13}, 0);
}

QString TrimQuotes(const QString &text)
{
  return TrimChars(text, TSysCharSet{u'"', u'\''}, 0);
}

QString RemoveLineBreaks(const QString &text)
{
  QString s = text;
  // Carriage returns go first and leave nothing behind, so a CR LF pair ends up as one blank
  // instead of two.
  s.remove(QChar(13));
  s.replace(QChar(8), QChar(u' '));
  s.replace(QChar(10), QChar(u' '));
  return s;
}

QString RemoveQuotes(const QString &text)
{
  QString s = text;
  s.remove(u'"');
  s.remove(u'\'');
  return s;
}

QString RemoveChar(const QString &text, QChar c)
{
  QString s = text;
  s.remove(c);
  return s;
}

QString CollapseSpaces(const QString &text)
{
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    // Compares with the output and not the input, so a run of any length shrinks to its first
    // blank. Tabs and line breaks are kept.
    if (c == u' ' && !out.isEmpty() && out.back() == u' ')
      continue;
    out += c;
  }
  return out;
}

QString ReplaceChars(const QString &text, const QList<QChar> &chars, TReplaceFlags flags, QChar newChar)
{
  const Qt::CaseSensitivity cs = flags.testFlag(TReplaceFlag::rfIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
  QString s = text;
  // Without rfReplaceAll the first occurrence of each listed character is replaced, not just one
  // in the whole text: "abab" with a and b listed and _ as the new character gives "__ab".
  for (QChar c : chars) {
    if (flags.testFlag(TReplaceFlag::rfReplaceAll)) {
      s.replace(c, newChar, cs);
    } else {
      const qsizetype p = s.indexOf(c, 0, cs);
      if (p >= 0)
        s[p] = newChar;
    }
  }
  return s;
}

QString FilterChars(const QString &text, const TSysCharSet &chars, bool include)
{
  QString out;
  for (QChar c : text)
    if (chars.Contains(c) == include)
      out += c;
  return out;
}

// ---- counting and searching -------------------------------------------------------

int CountChar(const QString &text, QChar c, bool collapse)
{
  // With collapse a run of neighbouring hits counts once: the commas of "a,,b,c" give 2, or 3
  // without it.
  int n = 0;
  bool prev = false;
  for (QChar x : text) {
    const bool hit = x == c;
    if (hit && !(collapse && prev))
      ++n;
    prev = hit;
  }
  return n;
}

int CountCharsInSet(const QString &text, const TSysCharSet &chars)
{
  int n = 0;
  for (QChar c : text)
    n += chars.Contains(c) ? 1 : 0;
  return n;
}

bool ContainsCharInSet(const QString &text, const TSysCharSet &chars)
{
  const QString t = TrimBlanks(text);
  for (QChar c : t)
    if (chars.Contains(c))
      return true;
  return false;
}

bool ContainsCharNotInSet(const QString &text, const TSysCharSet &chars)
{
  // Blanks at the ends are trimmed so they don't count as foreign characters: " 12 " passes
  // against a set of digits. Empty text gives false.
  const QString t = TrimBlanks(text);
  for (QChar c : t)
    if (!chars.Contains(c))
      return true;
  return false;
}

int FindFirstOf(const QString &text, const QList<QChar> &chars, int startIndex, int count, bool skipQuoted)
{
  if (startIndex < 0)
    startIndex = 0;
  // The sum is made in qsizetype so that a large start plus a large count can't overflow an int. A
  // negative count searches nothing.
  const qsizetype end = std::min<qsizetype>(text.size(), qsizetype(startIndex) + std::max(count, 0));
  bool quoted = false;
  for (qsizetype i = startIndex; i < end; ++i) {
    const QChar c = text[i];
    // A quote only flips the state and is never itself a match here, even when it is listed in
    // chars. An unclosed quote hides the rest of the range. The state starts as unquoted at
    // startIndex, so callers must start outside quotes.
    if (skipQuoted && c == u'"') {
      quoted = !quoted;
      continue;
    }
    if (!quoted && chars.contains(c))
      return int(i);
  }
  return -1;
}

int PosOfAny(const QStringList &subs, const QString &text, int offset)
{
  if (offset < 1)
    return 0;
  // The order of subs decides, not the place in the text: looking for "b" then "a" in "ab" returns
  // 2. Empty entries are skipped because indexOf would find them at once.
  for (const QString &s : subs) {
    if (s.isEmpty())
      continue;
    const qsizetype p = text.indexOf(s, offset - 1);
    if (p >= 0)
      return int(p + 1);
  }
  return 0;
}

int LastPos(const QString &sub, const QString &text)
{
  // lastIndexOf would report an empty string as found, so it is ruled out first.
  if (sub.isEmpty())
    return 0;
  const qsizetype p = text.lastIndexOf(sub);
  return p < 0 ? 0 : int(p + 1);
}

int LastPosOfAny(const QStringList &subs, const QString &text)
{
  for (const QString &s : subs) {
    const int p = LastPos(s, text);
    if (p > 0)
      return p;
  }
  return 0;
}

// ---- fields and parts -------------------------------------------------------------

namespace {

QString dropLeading(const QString &text, QChar sep)
{
  qsizetype i = 0;
  while (i < text.size() && text[i] == sep)
    ++i;
  return text.mid(i);
}

} // namespace

QString GetToken(const QString &text, QChar separator, int fieldNo, bool toEnd)
{
  // Leading separators are dropped but inner ones still delimit empty fields: in ",,a,,b" field 1
  // is "a", field 2 is empty and field 3 is "b". A field number past the last gives an empty
  // string.
  const QString t = dropLeading(text, separator);
  if (fieldNo < 1)
    fieldNo = 1;
  qsizetype start = 0;
  for (int f = 1; f < fieldNo; ++f) {
    const qsizetype p = t.indexOf(separator, start);
    if (p < 0)
      return {};
    start = p + 1;
  }
  if (toEnd)
    return t.mid(start);
  const qsizetype p = t.indexOf(separator, start);
  return p < 0 ? t.mid(start) : t.mid(start, p - start);
}

QString GetTokenFromEnd(const QString &text, QChar separator, int distance)
{
  const QString t = dropLeading(text, separator);
  const int c = int(t.count(separator));
  // A distance beyond the first field is empty (it must not fall back to field 1).
  if (distance < 0 || c < distance)
    return {};
  // Distance 0 is the last field. "a,b,c" has two separators, so distance 1 asks for field 2 - 1 +
  // 1 = 2, which is "b".
  return GetToken(t, separator, c - distance + 1, false);
}

// Cuts at each delimiter that FindFirstOf reports and drops empty parts, so "a,,b," gives "a" and
// "b". Quotes stay in the parts. Each new search starts just after an unquoted delimiter, which is
// what lets FindFirstOf begin in the unquoted state.
QStringList SplitByChars(const QString &text, const QList<QChar> &delimiters, bool skipQuoted)
{
  QStringList parts;
  parts.reserve(32);
  int start = 0;
  const int n = int(text.size());
  while (start <= n) {
    const int p = FindFirstOf(text, delimiters, start, n - start, skipQuoted);
    if (p < 0) {
      if (start < n)
        parts << text.mid(start);
      break;
    }
    if (p > start)
      parts << text.mid(start, p - start);
    start = p + 1;
  }
  return parts;
}

QString JoinIntegers(const QList<int64_t> &values, QChar separator)
{
  QString s;
  for (qsizetype i = 0; i < values.size(); ++i) {
    if (i > 0)
      s += separator;
    s += QString::number(values[i]);
  }
  return s;
}

void SetStringsItems(const QStringList &items, QStringList &list)
{
  list.clear();
  list.append(items);
}

// ---- case, padding, dates ---------------------------------------------------------

QString ProperCase(const QString &text, bool firstWordOnly)
{
  // Everything is lowered first, so "NAGY BÉLA" becomes "Nagy Béla". A word starts at the
  // beginning or after a space; a letter after a hyphen stays small.
  QString s = text.toLower();
  if (s.trimmed().isEmpty())
    return s;
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] == u' ')
      continue;
    if (i == 0 || s[i - 1] == u' ') {
      // Upper-cased as a string, not as a QChar, since some letters grow: ß becomes SS.
      s.replace(i, 1, s.mid(i, 1).toUpper());
      if (firstWordOnly)
        break;
    }
  }
  return s;
}

QString PadLeft(const QString &text, QChar padChar, int length)
{
  // The result has exactly length characters when length isn't negative, so longer text loses its
  // end: "12345" at length 3 gives "123".
  if (text.size() > length)
    return text.left(length);
  return text.rightJustified(length, padChar);
}

QString DaysTimeToStr(TDateTime value)
{
  QString s;
  // The whole part of the value is the number of days: 1.5 puts "1 nap " before the time. Values
  // below one day get no prefix.
  const double days = std::trunc(value.Value());
  if (days > 0)
    s = QStringLiteral("%1 nap ").arg(qint64(days));
  return s + TimeToStr(value);
}

bool IsHungarianVowel(QChar c)
{
  static const QString vowels = QStringLiteral("aáeéiíoóöőuúüű");
  return vowels.contains(c.toLower());
}

QString HungarianArticle(const QString &word, bool capitalise)
{
  const QString w = word.trimmed();
  if (w.isEmpty())
    return {};
  // The first letter decides: "alma" gives "az", "kutya" gives "a".
  QString a = IsHungarianVowel(w[0]) ? QStringLiteral("az") : QStringLiteral("a");
  if (capitalise)
    a[0] = a[0].toUpper();
  return a;
}

// ---- hexadecimal ------------------------------------------------------------------

QString StringToHex(const QString &text)
{
  return QString::fromLatin1(StringToAnsi(text).toHex().toUpper());
}

QString HexToString(const QString &hex)
{
  QByteArray bytes;
  bytes.reserve(hex.size() / 2);
  auto digit = [](QChar c) -> int {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
      return u - '0';
    if (u >= 'a' && u <= 'f')
      return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
      return u - 'A' + 10;
    return -1;
  };
  // Takes digits in pairs, so "41" gives 4 * 16 + 1 = 65, the letter A. The bound leaves out a
  // last digit that has no partner.
  for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
    const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0)
      ZEF_RAISE(EConvertError, QStringLiteral("'%1' is not a valid integer value").arg(hex.mid(i, 2)));
    bytes.append(char(hi * 16 + lo));
  }
  return AnsiToString(bytes);
}

// ---- file names and files ---------------------------------------------------------

namespace {
constexpr int MaxFileNameLength = 260;
}

bool IsValidFileNameChar(QChar c)
{
  const char16_t u = c.unicode();
  if (u < 32)
    return false;
  switch (u) {
  case u'"': case u'*': case u'/': case u':': case u'<': case u'>': case u'?': case u'\\': case u'|':
    return false;
  default:
    return true;
  }
}

QString ValidFileName(const QString &text, QChar replacement)
{
  // Replacement comes before the cut, so the length limit applies to the finished name.
  QString s = text;
  ReplaceInvalidFileNameChars(s, replacement);
  return s.left(MaxFileNameLength);
}

bool ReplaceInvalidFileNameChars(QString &text, QChar replacement)
{
  // A replacement that is itself forbidden can't be put in; the bad characters are then deleted.
  const bool replace = IsValidFileNameChar(replacement);
  QString out;
  out.reserve(text.size());
  bool replaced = false;
  for (QChar c : text) {
    if (IsValidFileNameChar(c)) {
      out += c;
    } else if (replace) {
      out += replacement;
      replaced = true;
    }
  }
  text = out;
  // The result has two meanings. With a usable replacement it tells whether anything was replaced;
  // otherwise it tells whether any text is left after deleting.
  return replace ? replaced : !out.isEmpty();
}

QString ReplaceFileNameChars(const QString &text, const QList<QChar> &pairs)
{
  // The list holds from-to pairs, and an odd last entry is the default for forbidden characters
  // without a pair. With ':', '-', '_' the text "a:b?" becomes "a-b_".
  const bool hasDefault = pairs.size() % 2 == 1;
  // A default that is itself invalid would put invalid characters back: it deletes instead.
  const bool defaultUsable = hasDefault && IsValidFileNameChar(pairs.back());
  const QChar def = defaultUsable ? pairs.back() : QChar();
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    bool mapped = false;
    // Pairs are tried before the validity test, so they can also change characters that are
    // allowed. The first matching pair wins, and the bound keeps the default out of the search.
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2) {
      if (pairs[i] != c)
        continue;
      const QChar to = pairs[i + 1];
      if (IsValidFileNameChar(to))
        out += to;
      else if (defaultUsable)
        out += def;
      mapped = true;
      break;
    }
    if (mapped)
      continue;
    if (IsValidFileNameChar(c))
      out += c;
    else if (defaultUsable)
      out += def;
  }
  return out.left(MaxFileNameLength);
}

QString LoadFileToString(const QString &fileName)
{
  QFile f(fileName);
  // A missing file reads as empty text, while one that exists but can't be opened raises.
  if (!f.exists())
    return {};
  if (!f.open(QIODevice::ReadOnly))
    ZEF_RAISE(EInOutError, QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, f.errorString()));
  return AnsiToString(f.readAll());
}

void SaveBytesToFile(const QString &fileName, const QByteArray &bytes, bool append)
{
  QFile f(fileName);
  const QIODevice::OpenMode mode = (append && f.exists()) ? (QIODevice::WriteOnly | QIODevice::Append)
                                                          : (QIODevice::WriteOnly | QIODevice::Truncate);
  if (!f.open(mode))
    ZEF_RAISE(EInOutError, QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, f.errorString()));
  if (f.write(bytes) != bytes.size())
    ZEF_RAISE(EInOutError, QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, f.errorString()));
}

void SaveStringToFile(const QString &fileName, const QString &text, bool append)
{
  SaveBytesToFile(fileName, StringToAnsi(text), append);
}

// Creates the path one level at a time, since mkdir makes a single directory and needs its parent.
// On failure the levels already made remain.
bool ForceDirectoriesUNC(const QString &path)
{
  if (path.isEmpty())
    return false;
  QString current;
  qsizetype i = 0;
  if (path.startsWith(QStringLiteral("//")) || path.startsWith(QStringLiteral("\\\\"))) {
    // a network path: the two leading separators and the server name are one component
    const qsizetype p = path.indexOf(QRegularExpression(QStringLiteral("[/\\\\]")), 2);
    current = p < 0 ? path : path.left(p);
    i = p < 0 ? path.size() : p;
    if (!QFileInfo::exists(current) && !QDir().mkdir(current))
      return false;
  } else if (path.startsWith(u'/')) {
    current = QStringLiteral("/");
    i = 1;
  }
  while (i < path.size()) {
    // Skips repeated and trailing slashes, so "a//b/" makes a and then a/b.
    while (i < path.size() && path[i] == u'/')
      ++i;
    if (i >= path.size())
      break;
    qsizetype end = path.indexOf(u'/', i);
    if (end < 0)
      end = path.size();
    // A relative path starts with an empty current and must not gain a leading slash, which would
    // move it to the root.
    if (!current.isEmpty() && !current.endsWith(u'/'))
      current += u'/';
    current += path.mid(i, end - i);
    i = end;
    const QFileInfo fi(current);
    if (fi.isDir())
      continue;
    // A plain file standing where a directory is needed fails at once.
    if (fi.exists() || !QDir().mkdir(current))
      return false;
  }
  return true;
}

int64_t GetFileSize64(const QString &fileName)
{
  QFile f(fileName);
  if (!f.exists())
    return 0;
  // The file is opened just to be measured, so one that can't be read raises instead of giving a
  // size; a missing one gives 0.
  if (!f.open(QIODevice::ReadOnly))
    ZEF_RAISE(EInOutError, QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, f.errorString()));
  return f.size();
}

// ---- SQL --------------------------------------------------------------------------

QString BuildDecodeSQL(const QString &prefix, const QString &columnExpr, const QString &alias, int width,
                       const QStringList &texts)
{
  // Turns a numeric code into its text by list position. Column st, alias n, width 10 and the
  // texts no and yes give: cast(left(trim(decode(st, 0, 'no', 1, 'yes')),10) as varchar(10)) n.
  // The prefix, column expression and alias go in unchanged, so they must already be valid SQL.
  QString s = prefix + QStringLiteral(" cast(left(trim(decode(") + columnExpr;
  for (qsizetype i = 0; i < texts.size(); ++i) {
    QString quoted = texts[i];
    // Doubling keeps an apostrophe inside the SQL literal instead of ending it.
    quoted.replace(QStringLiteral("'"), QStringLiteral("''"));
    s += QStringLiteral(", ") + QString::number(i) + QStringLiteral(", '") + quoted + u'\'';
  }
  s += QStringLiteral(")),") + QString::number(width) + QStringLiteral(") as varchar(") + QString::number(width) +
       QStringLiteral(")) ") + alias;
  return s;
}

} // namespace zef
