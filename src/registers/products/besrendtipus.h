#pragma once
// The kinds of classification codes: 0 "VTSZ/NK" (customs tariff, goods), 1 "SZJ"
// (services), 2 "TESZOR" (activities, both).
#include <QString>

class QComboBox;

class TBesrendTipus
{
public:
  // The kind's text; any other value as its number.
  static QString GetDisplayText(int AID);
  // The three texts as the choices of a combo box, with 0, 1, 2 as their data.
  static void LoadItems(QComboBox *ACombo);
  // The column expression TIPUSNEV (10 characters) of the kind column AColumn.
  static QString DecodeSQL(const QString &AColumn);
};
