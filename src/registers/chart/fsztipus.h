#pragma once
// Account types of the chart of accounts (SZAMLATUKROK.TIPUS), codes 1 to 8.
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class TFszTipus
{
public:
  TFszTipus() = delete;
  using TItem = std::pair<QString, int>; // description, value
  static const QStringList &Texts();     // in code order
  static void LoadItems(std::vector<TItem> &AItems);
  // The text of a code 1 to 8; empty outside.
  static QString GetDisplayLabel(int AIndex);
  static QString GetDecodeSQL(const QString &ABeforeText, const QString &AFieldName, const QString &AAfterText);
};
