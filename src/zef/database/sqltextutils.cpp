#include "sqltextutils.h"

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

} // namespace zef::sqltext
