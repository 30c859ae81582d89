#pragma once

// An export of prepared pages into a byte stream (PDF here; the spreadsheet, text, HTML
// and image exports derive from it too). The report helper and the preview's export
// entries drive exports through this interface.

#include "reportpdfwriter.h"

#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>

namespace zef::report {

class TzefReport;

class TReportExportFilter
{
public:
  virtual ~TReportExportFilter() = default;
  virtual QString DefaultExt() const = 0;  // with its dot: ".pdf"
  // Writes the report's prepared pages; writes nothing for a report without pages.
  virtual void Export(TzefReport &AReport, QIODevice &ADevice) = 0;
};

// The PDF export: the report's document information unless set here, and its protection.
class TReportPdfExportFilter : public TReportExportFilter
{
public:
  QString DefaultExt() const override { return QStringLiteral(".pdf"); }
  void Export(TzefReport &AReport, QIODevice &ADevice) override;

  QString Title, Author, Subject, Creator;  // empty: the report's own
  TPdfExportOptions Options;
};

using TReportExportFilterFactory = std::function<std::unique_ptr<TReportExportFilter>()>;

}  // namespace zef::report
