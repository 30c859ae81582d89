/*
 * Writes a report's prepared pages as PDF, with the filter's non-empty title, author, subject and
 * creator replacing the report's own.
 */
#include "reportexportfilter.h"

#include "zefreport.h"

namespace zef::report {

void TReportPdfExportFilter::Export(TzefReport &AReport, QIODevice &ADevice)
{
  if (AReport.PreparedPages().IsEmpty())
    return;
  const TPreparedReport &src = AReport.PreparedPages();
  TPreparedReportInfo info = src.Info;
  auto over = [](QString &AField, const QString &AValue) {
    if (!AValue.isEmpty())
      AField = AValue;
  };
  over(info.Title, Title);
  over(info.Author, Author);
  over(info.Subject, Subject);
  over(info.Creator, Creator);
  // The pages are painted from the report itself; only the information differs.
  const TPreparedReportInfo saved = src.Info;
  // src refers to this same object, so saved must be copied before this assignment; both the
  // normal and the throwing exit put it back.
  AReport.PreparedPages().Info = info;
  try {
    TReportPdfWriter::Write(AReport.PreparedPages(), Options, ADevice);
  } catch (...) {
    AReport.PreparedPages().Info = saved;
    throw;
  }
  AReport.PreparedPages().Info = saved;
}

}  // namespace zef::report
