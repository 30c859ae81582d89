#pragma once

// Comma-separated values: one line per rebuilt row, the cells by column.

#include "exportfilter.h"

namespace zef::report {

class TExportCSV : public TExportFilter
{
  ZEF_RTTI_CLASS(TExportCSV, TExportFilter)
public:
  TExportCSV();
  QString Description() const override { return QStringLiteral("CSV állomány"); }

  QString Separator = QStringLiteral(";");
  bool UTF8 = true; // UTF-8 with a byte-order mark; off: the ANSI code page (1250)

  QString ToText(const TPreparedReport &AReport) const;

protected:
  void WriteDevice(const TPreparedReport &AReport, QIODevice &ADevice) override;
};

// Writes the text as UTF-8 with a byte-order mark, or in the ANSI code page.
void WriteText(QIODevice &ADevice, const QString &AText, bool AUtf8WithBom);

} // namespace zef::report
