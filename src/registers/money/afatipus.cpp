/*
 * Both the texts and the pick list come from one lookup, so a new type needs its case in the
 * switch and its code in the loop that fills the list.
 */
#include "afatipus.h"

QString TAFATipus::GetDisplayText(int AValue)
{
  switch (AValue) {
  case 1: return QStringLiteral("Normál");
  case 2: return QStringLiteral("EU-n kívül");
  case 3: return QStringLiteral("EU");
  case 4: return QStringLiteral("Fordított adózás");
  case 5: return QStringLiteral("Határozott");
  case 6: return QStringLiteral("Import");
  case 20: return QStringLiteral("Kiegyenlítés");
  default: return QString();
  }
}

void TAFATipus::LoadItems(std::vector<TItem> &AItems)
{
  AItems.clear();
  for (int v : {1, 2, 3, 4, 5, 6, 20})
    AItems.emplace_back(GetDisplayText(v), v);
}
