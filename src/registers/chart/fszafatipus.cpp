/*
 * Holds the four VAT type texts in code order and derives the choice list, the label and the SQL
 * decoding from that one list.
 */
#include "fszafatipus.h"

#include "fszdecodesql.h"

const QStringList &TFszAFATipus::Texts()
{
  static const QStringList texts{
      QStringLiteral("Fizetendő ÁFA alap"),
      QStringLiteral("Előzetesen felsz. ÁFA alap"),
      QStringLiteral("Fizetendő ÁFA"),
      QStringLiteral("Előzetesen felsz. ÁFA")};
  return texts;
}

void TFszAFATipus::LoadItems(std::vector<TItem> &AItems)
{
  AItems.clear();
  // The code is the position plus one, so reordering the texts would change the meaning of stored
  // codes.
  for (int i = 0; i < Texts().size(); ++i)
    AItems.emplace_back(Texts().at(i), i + 1);
}

QString TFszAFATipus::GetDisplayLabel(int AIndex)
{
  return AIndex >= 1 && AIndex <= Texts().size() ? Texts().at(AIndex - 1) : QString();
}

QString TFszAFATipus::GetDecodeSQL(const QString &ABeforeText, const QString &AFieldName, const QString &AAfterText)
{
  return FszDecodeSQL(ABeforeText, AFieldName, AAfterText, Texts(), 30);
}
