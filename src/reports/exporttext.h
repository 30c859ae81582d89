#pragma once

// Plain text: the rebuilt rows with their cells padded to the column widths, a form feed
// between pages.

#include "exportfilter.h"

namespace zef::report {

class TExportText : public TExportFilter
{
  ZEF_RTTI_CLASS(TExportText, TExportFilter)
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
