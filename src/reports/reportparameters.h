#pragma once

// The process-wide store of report parameter values: a report opened again in the same
// run shows the values the user last left, and a reset goes back to the defaults.
// Key: "<REPORT>.<PARAMETER>", both upper-cased.

#include "zef/common/variant.h"

#include <QHash>
#include <QString>

namespace zef::report {

struct TReportParamValues
{
  Variant DefaultValue;  // the row's value right after its default was set
  Variant CurrentValue;  // the value it had when the user last left the report
};

class TReportParameters
{
public:
  static QString Key(const QString &AReportName, const QString &AParamName);
  bool Contains(const QString &AKey) const { return FValues.contains(AKey); }
  const TReportParamValues *Find(const QString &AKey) const;
  void Set(const QString &AKey, const TReportParamValues &AValues) { FValues.insert(AKey, AValues); }
  void Clear() { FValues.clear(); }
  int Count() const { return int(FValues.size()); }

private:
  QHash<QString, TReportParamValues> FValues;
};

// The one store of the program run.
TReportParameters &ReportParameters();

}  // namespace zef::report
