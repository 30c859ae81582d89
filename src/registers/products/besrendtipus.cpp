/*
 * Gives the texts of the kinds 0 to 2 to screens and queries from one table, so both show the same
 * words.
 */
#include "besrendtipus.h"

#include <QComboBox>

namespace {
const char *const kTexts[] = {"VTSZ/NK", "SZJ", "TESZOR"};
}

QString TBesrendTipus::GetDisplayText(int AID)
{
  return AID >= 0 && AID <= 2 ? QString::fromLatin1(kTexts[AID]) : QString::number(AID);
}

void TBesrendTipus::LoadItems(QComboBox *ACombo)
{
  ACombo->clear();
  for (int i = 0; i <= 2; ++i)
    ACombo->addItem(GetDisplayText(i), i);
}

QString TBesrendTipus::DecodeSQL(const QString &AColumn)
{
  // Other values reach the final cast and appear as numbers, 7 as "7", just as in GetDisplayText.
  return QStringLiteral("cast(left(trim(decode(%1, 0, '%2', 1, '%3', 2, '%4', cast(%1 as varchar(10)))), 10) as varchar(10)) "
                        "as TIPUSNEV")
      .arg(AColumn, GetDisplayText(0), GetDisplayText(1), GetDisplayText(2));
}
