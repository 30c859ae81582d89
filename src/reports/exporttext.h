#pragma once

// Plain text: the rebuilt rows with their cells padded to the column widths, a form feed
// between pages.

#include "reportexportfilter.h"

namespace zef::report {

class TExportText : public TReportExportFilter
{
  ZEF_RTTI_CLASS(TExportText, TReportExportFilter)
public:
  TExportText();
  QString Description() const override { return QStringLiteral("Szöveges állomány"); }

  bool UTF8 = true;
  bool PageBreaks = true;

  QString ToText(const TPreparedReport &AReport) const;

protected:
  void WriteDevice(const TPreparedReport &AReport, QIODevice &ADevice) override;
};

} // namespace zef::report
