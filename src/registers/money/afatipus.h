#pragma once
// The VAT types of ledger accounts and lines (AFATIPUS) and their texts.
#include <QString>
#include <utility>
#include <vector>

class TAFATipus
{
public:
  TAFATipus() = delete;
  // 1 to 6 and 20; any other value gives an empty text.
  static QString GetDisplayText(int AValue);
  // The image-combo items: description and value, types 1 to 6 in order, then 20.
  using TItem = std::pair<QString, int>;
  static void LoadItems(std::vector<TItem> &AItems);
};
