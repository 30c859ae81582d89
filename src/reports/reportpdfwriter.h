#pragma once

// Writes prepared pages as PDF: painted through QPdfWriter with the page painter (pages of
// the common items get contents of TPdfPageWriter's own, reportpdfpages.h), then the
// document information QPdfWriter cannot set (author, subject) is appended as an
// incremental update; when a password is given, libqpdf encrypts with the chosen
// permissions instead.

#include "preparedreport.h"
#include "reporttemplate.h"

#include <QIODevice>
#include <QString>

namespace zef::report {

// PDF settings beyond the document information (which comes from TPreparedReport::Info).
struct TPdfExportOptions
{
  QString OwnerPassword;
  QString UserPassword;
  // Permissions kept when a password is set (all four by default).
  bool AllowPrint = true, AllowModify = true, AllowCopy = true, AllowAnnotate = true;
};

class TReportPdfWriter
{
public:
  // EReportError when the PDF cannot be made or written.
  static void Write(const TPreparedReport &AReport, const TPdfExportOptions &AOptions, QIODevice &ADevice);
  static void Write(const TPreparedReport &AReport, const TPdfExportOptions &AOptions, const QString &AFileName);
  static QByteArray ToBytes(const TPreparedReport &AReport, const TPdfExportOptions &AOptions);
  // With document information other than the report's own.
  static QByteArray ToBytes(const TPreparedReport &AReport, const TPreparedReportInfo &AInfo,
                            const TPdfExportOptions &AOptions);
};

}  // namespace zef::report
