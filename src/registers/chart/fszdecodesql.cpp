/*
 * Builds a SQL expression that decodes a number counted from 0 into its text.
 */
#include "fszdecodesql.h"

QString FszDecodeSQL(const QString &ABeforeText, const QString &AFieldName, const QString &AAfterText,
                     const QStringList &ATexts, int AWidth)
{
  QString s = ABeforeText + QStringLiteral(" cast(left(trim(decode(") + AFieldName;
  for (int i = 0; i < ATexts.size(); ++i) {
    QString quoted = ATexts.at(i);
    // Doubles apostrophes, so a text cannot end its SQL literal early.
    quoted.replace(u'\'', QStringLiteral("''"));
    s += QStringLiteral(", %1, '%2'").arg(i).arg(quoted);
  }
  // One arg call fills both %1 places.
  return s + QStringLiteral(")),%1) as varchar(%1)) ").arg(AWidth) + AAfterText;
}
