/*
 * Splits and mends fragments of SQL text so that they can be joined into larger statements: the
 * tokenizer finds a trailing line comment, and a count of open brackets finds the commas that
 * separate items.
 */
#include "sqltextutils.h"

#include "zefsqltokenizer.h"

namespace zef::sqltext {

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

// Commas split only at depth 0: "a, f(b, c)" gives the two items "a" and "f(b, c)".
QStringList SplitTopLevelCommas(const QString &text)
{
  QStringList items;
  int depth = 0, start = 0;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == u'(')
      ++depth;
    else if (text[i] == u')')
      --depth;
    else if (text[i] == u',' && depth == 0) {
      items << text.mid(start, i - start).trimmed();
      start = i + 1;
    }
  }
  items << text.mid(start).trimmed();
  return items;
}

} // namespace zef::sqltext
