#pragma once
// Account natures (the FSZJELLEG columns): 1 customer, 2 supplier, 3 no open items.
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class TFszJelleg
{
public:
  TFszJelleg() = delete;
  using TItem = std::pair<QString, int>;
  static const QStringList &Texts();
  static void LoadItems(std::vector<TItem> &AItems);
  // Empty for a code outside 1 to 3.
  static QString GetDisplayText(int ACode);
  // The first code whose text equals ASearch (case-sensitive) or, with APartial, starts
  // with it ignoring case; -1 when none.
  static int GetIDFromText(const QString &ASearch, bool APartial);
  static QString GetDecodeSQL(const QString &ABeforeText, const QString &AFieldName, const QString &AAfterText);
};
