#pragma once
// One print of an invoice as the report manager takes it: the reports with their copies,
// the report variables in order, the caption, the mode and the printer.
#include "reports/defaultreportfunctions.h"
#include "zef/common/variant.h"

#include <QList>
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
