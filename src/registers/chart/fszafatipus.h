#pragma once
// VAT types of ledger accounts (SZAMLATUKROK.AFATIPUS), codes 1 to 4.
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class TFszAFATipus
{
public:
  TFszAFATipus() = delete;
  using TItem = std::pair<QString, int>;
  static const QStringList &Texts();
  static void LoadItems(std::vector<TItem> &AItems);
  // The text of a code 1 to 4; empty outside.
  static QString GetDisplayLabel(int AIndex);
  static QString GetDecodeSQL(const QString &ABeforeText, const QString &AFieldName, const QString &AAfterText);
};
