/*
 * Keeps the eight account type texts, whose order defines the codes 1 to 8, and serves them as
 * choices, labels and SQL.
 */
#include "fsztipus.h"

#include "fszdecodesql.h"

const QStringList &TFszTipus::Texts()
{
  static const QStringList texts{
      QStringLiteral("Vevő"),
      QStringLiteral("Szállító"),
      QStringLiteral("Bank"),
      QStringLiteral("Pénztár"),
      QStringLiteral("Kerekítési nyereség"),
      QStringLiteral("Kerekítési veszteség"),
      QStringLiteral("Árfolyam nyereség"),
      QStringLiteral("Árfolyam veszteség")};
  return texts;
}

void TFszTipus::LoadItems(std::vector<TItem> &AItems)
{
  AItems.clear();
  for (int i = 0; i < Texts().size(); ++i)
    AItems.emplace_back(Texts().at(i), i + 1);
}

QString TFszTipus::GetDisplayLabel(int AIndex)
{
  // Codes start at 1 and the list at 0: code 3 reads position 2, "Bank", while 0 or 9 gives an
  // empty string.
  return AIndex >= 1 && AIndex <= Texts().size() ? Texts().at(AIndex - 1) : QString();
}

QString TFszTipus::GetDecodeSQL(const QString &ABeforeText, const QString &AFieldName, const QString &AAfterText)
{
  return FszDecodeSQL(ABeforeText, AFieldName, AAfterText, Texts(), 20);
}
