/*
 * Keeps the three account nature texts in code order and translates between code and text both
 * ways, in C++ and in SQL.
 */
#include "fszjelleg.h"

#include "fszdecodesql.h"

const QStringList &TFszJelleg::Texts()
{
  static const QStringList texts{
      QStringLiteral("Vevő"),
      QStringLiteral("Szállító"),
      QStringLiteral("Nem folyószámlás")};
  return texts;
}

void TFszJelleg::LoadItems(std::vector<TItem> &AItems)
{
  AItems.clear();
  for (int i = 0; i < Texts().size(); ++i)
    AItems.emplace_back(Texts().at(i), i + 1);
}

QString TFszJelleg::GetDisplayText(int ACode)
{
  return ACode >= 1 && ACode <= Texts().size() ? Texts().at(ACode - 1) : QString();
}

QString TFszJelleg::GetDecodeSQL(const QString &ABeforeText, const QString &AFieldName, const QString &AAfterText)
{
  return FszDecodeSQL(ABeforeText, AFieldName, AAfterText, Texts(), 16);
}

// A single pass in code order, so the lowest matching code wins: "sz" gives 2 with APartial and -1
// without it.
int TFszJelleg::GetIDFromText(const QString &ASearch, bool APartial)
{
  for (int i = 0; i < Texts().size(); ++i) {
    const QString &t = Texts().at(i);
    if (t == ASearch || (APartial && t.startsWith(ASearch, Qt::CaseInsensitive)))
      return i + 1;
  }
  return -1;
}
