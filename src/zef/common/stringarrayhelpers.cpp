/*
 * Plain front-to-back loops over string lists, where the search that returns a bare position
 * relies on the one that also reports success.
 */
#include "stringarrayhelpers.h"

namespace zef {

QString JoinStrings(const QStringList &AItems, const QString &ASeparator, bool AQuote)
{
  QString result;
  for (qsizetype i = 0; i < AItems.size(); ++i) {
    if (i > 0)
      result += ASeparator;
    if (AQuote) {
      QString item = AItems[i];
      // Inner quotes are doubled before the outer pair goes on, so a"b comes out as "a""b".
      item.replace(u'"', QStringLiteral("\"\""));
      result += u'"' + item + u'"';
    } else {
      result += AItems[i];
    }
  }
  return result;
}

bool StringArrayIndexOf(const QStringList &AItems, const QString &AValue, int &AIndex)
{
  for (qsizetype i = 0; i < AItems.size(); ++i) {
    if (AItems[i] == AValue) {
      AIndex = int(i);
      return true;
    }
  }
  AIndex = -1;
  return false;
}

int IndexOfString(const QStringList &AItems, const QString &AValue)
{
  // Needs no start value: StringArrayIndexOf sets it on both outcomes, to -1 when nothing matches.
  int index;
  StringArrayIndexOf(AItems, AValue, index);
  return index;
}

void DeleteArrayItem(QStringList &AItems, int AIndex)
{
  if (AIndex >= 0 && AIndex < AItems.size())
    AItems.removeAt(AIndex);
}

} // namespace zef
