#include "sqltextutils.h"

#include "zefsqltokenizer.h"

namespace zef::sqltext {

namespace {
bool isBlank(QChar c)
{
  const char16_t u = c.unicode();
  return u == 8 || u == 10 || u == 13 || u == 32;
}
} // namespace

QString TrimBlanks(const QString &s)
{
  qsizetype b = 0;
  qsizetype e = s.size();
  while (b < e && isBlank(s.at(b)))
    ++b;
  while (e > b && isBlank(s.at(e - 1)))
    --e;
  if (b == 0 && e == s.size())
    return s;
  return s.mid(b, e - b);
}

QString CloseLineComment(const QString &fragment)
{
  TzefSQLTokenizer tz;
  tz.SetSQL(fragment);
  if (tz.TokenList().isEmpty())
    return fragment;
  const TzefSQLToken *last = tz.TokenList().last();
  if (last->TokenType() == TzefSQLTokenType::sttSingleLineComment && !last->Value().endsWith(u'\n') &&
      !last->Value().endsWith(u'\r'))
    return fragment + QStringLiteral("\r\n");
  return fragment;
}

} // namespace zef::sqltext
