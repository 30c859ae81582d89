#include "feladassql.h"

#include <QStringList>
#include <algorithm>

int TFeladasParam::MessageBytes() const
{
  // Every parameter carries a null indicator besides its value.
  static const QLatin1String varchar("varchar(");
  if (SQLType.startsWith(varchar) && SQLType.endsWith(u')') && SQLType.size() > varchar.size() + 1) {
    const QStringView digits = QStringView(SQLType).mid(varchar.size(), SQLType.size() - varchar.size() - 1);
    if (std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
      return digits.toInt() * 4 + 2 + 2;
  }
  if (SQLType == QLatin1String("smallint"))
    return 2 + 2;
  if (SQLType == QLatin1String("integer") || SQLType == QLatin1String("date"))
    return 4 + 2;
  return 8 + 2; // double precision, bigint, blob id
}

TFeladasSQL MakeFeladasInsert(const QString &ATable, const QStringList &AColumns, const QStringList &ALiterals,
                              std::vector<TFeladasParam> AParams, const QString &ALead)
{
  TFeladasSQL s;
  const QString head = ALead + QStringLiteral("insert into ") + ATable + QStringLiteral(" (") +
                       AColumns.join(QStringLiteral(", ")) + QStringLiteral(") values (");
  s.Text = head + ALiterals.join(QStringLiteral(", ")) + QStringLiteral(");");
  QStringList marks;
  for (TFeladasParam &p : AParams) {
    // A null needs no parameter: it stays in the statement as the word null, which
    // keeps blocks of wide rows short.
    if (p.SQLType.isEmpty()) {
      marks << QStringLiteral("null");
      continue;
    }
    marks << QStringLiteral("?");
    s.Params.push_back(std::move(p));
  }
  s.Bound = head.trimmed() + marks.join(QStringLiteral(", ")) + QStringLiteral(");");
  return s;
}
