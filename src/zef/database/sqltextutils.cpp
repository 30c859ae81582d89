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

} // namespace zef::sqltext
