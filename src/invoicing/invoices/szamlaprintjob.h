#pragma once
// One print of an invoice as the report manager takes it: the reports with their copies,
// the report variables in order, the caption, the mode and the printer.
#include "reports/defaultreportfunctions.h"
#include "zef/common/variant.h"

#include <QList>
#include <QString>
#include <utility>
#include <QStringList>
#include <cstdint>
#include <vector>

struct TSzamlaPrintJob
{
  QStringList Reports;
  std::vector<int16_t> Pld;
  QStringList Variables;
  QList<zef::Variant> Values;
  QString Caption;
  zef::report::TReportMode Mode = zef::report::TReportMode::rmPrint;
  QString Printer;
  bool ShowDialog = false;

  zef::Variant Value(const QString &AVariable) const
  {
    const int i = Variables.indexOf(AVariable);
    return i < 0 ? zef::Variant::Null() : Values.value(i);
  }
};

// The report variables of an invoice print, in order (IN_SZAMLA_ID … IN_TETELMARGIN_BOTTOM):
// the installation's invoice settings and the firm's margins with the invoice's key, copies,
// marks and the locale ids of its two languages (empty text for none).
QList<std::pair<QString, zef::Variant>> SzamlaPrintVariables(int ASZAMLA_ID, int APld, bool AOriginal, bool AHiteles,
                                                            const zef::Variant &ALanguage1, const zef::Variant &ALanguage2);
