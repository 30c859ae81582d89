/*
 * Turns the named parameters of an SQL text into positional markers in one scan from left to
 * right. ParseSQLParams first asks IsPSQLDefinition whether the text must stay as it is, then
 * checks for EXECUTE BLOCK, where only the header is scanned. The loop copies literals, comments
 * and words in one piece and moves its index past them, so a colon inside them is not examined.
 */
#include "zefsqlparams.h"

#include <QRegularExpression>

namespace zef {

namespace {

bool IsIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
bool IsIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

} // namespace

bool IsPSQLDefinition(const QString &sql)
{
  // Leading blanks and comments are skipped, so a CREATE below a comment is still recognised; a
  // line comment counts only when a line feed ends it.
  static const QRegularExpression re(
    QStringLiteral("^\\s*(?:(?:/\\*.*?\\*/|--[^\\n]*\\n)\\s*)*(?:create\\s+or\\s+alter|create|alter|recreate)\\s+"
                   "(?:procedure|trigger|function|package)\\b"),
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  return re.match(sql).hasMatch();
}

TzefParsedSQL ParseSQLParams(const QString &sql)
{
  TzefParsedSQL out;
  if (IsPSQLDefinition(sql)) {
    out.Sql = sql;
    return out;
  }
  // Comments may stand before the block, as before a definition.
  static const QRegularExpression blockRe(
    QStringLiteral("^\\s*(?:(?:/\\*.*?\\*/|--[^\\n]*\\n)\\s*)*execute\\s+block\\b"),
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  const bool block = blockRe.match(sql).hasMatch();
  out.Sql.reserve(sql.size());
  const qsizetype n = sql.size();
  // Number of open parentheses. An AS inside them, as in cast(1 as integer), must not be taken for
  // the start of the body.
  int depth = 0;
  qsizetype i = 0;
  while (i < n) {
    const QChar c = sql[i];
    if (c == u'\'' || c == u'"') {
      // Literal or quoted identifier; a doubled quote stays inside.
      qsizetype j = i + 1;
      while (j < n) {
        if (sql[j] == c) {
          if (j + 1 < n && sql[j + 1] == c) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      // Without a closing quote j stops at n, and the limit keeps the copy inside the text.
      out.Sql += QStringView(sql).mid(i, std::min(j + 1, n) - i);
      i = j + 1;
      continue;
    }
    if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
      qsizetype j = sql.indexOf(u'\n', i);
      if (j < 0)
        j = n;
      out.Sql += QStringView(sql).mid(i, j - i);
      i = j;
      continue;
    }
    if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
      qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
      j = j < 0 ? n : j + 2;
      out.Sql += QStringView(sql).mid(i, j - i);
      i = j;
      continue;
    }
    if (c == u'(')
      ++depth;
    else if (c == u')')
      --depth;
    if (block && depth == 0 && (c == u'a' || c == u'A') && i + 1 < n && (sql[i + 1] == u's' || sql[i + 1] == u'S') &&
        (i == 0 || !IsIdentChar(sql[i - 1])) && (i + 2 >= n || !IsIdentChar(sql[i + 2]))) {
      // The PSQL body starts: the rest is copied as it is.
      out.Sql += QStringView(sql).mid(i);
      return out;
    }
    // A colon right after an identifier character is no marker, so a:b stays unchanged.
    if (c == u':' && i + 1 < n && IsIdentStart(sql[i + 1]) && (i == 0 || !IsIdentChar(sql[i - 1]))) {
      qsizetype j = i + 1;
      while (j < n && IsIdentChar(sql[j]))
        ++j;
      // For ":ID = 1" i is 0 and j stops at 3, so the name is "ID" without its colon.
      out.Names << sql.mid(i + 1, j - i - 1);
      out.Sql += u'?';
      i = j;
      continue;
    }
    if (IsIdentChar(c)) {
      // Copy a whole word, so "AS" inside a name never ends the header.
      qsizetype j = i;
      while (j < n && IsIdentChar(sql[j]))
        ++j;
      out.Sql += QStringView(sql).mid(i, j - i);
      i = j;
      continue;
    }
    out.Sql += c;
    ++i;
  }
  return out;
}

} // namespace zef
