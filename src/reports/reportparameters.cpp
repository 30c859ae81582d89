/*
 * Holds the process's one table of report values and builds its case-blind keys.
 */
#include "reportparameters.h"

namespace zef::report {

QString TReportParameters::Key(const QString &AReportName, const QString &AParamName)
{
  return AReportName.toUpper() + QLatin1Char('.') + AParamName.toUpper();
}

const TReportParamValues *TReportParameters::Find(const QString &AKey) const
{
  const auto it = FValues.constFind(AKey);
  // Points into the hash, so the next Set or Clear may invalidate it.
  return it == FValues.constEnd() ? nullptr : &it.value();
}

TReportParameters &ReportParameters()
{
  static TReportParameters store;
  return store;
}

}  // namespace zef::report
