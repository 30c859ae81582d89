/*
 * Replaces the file-writing step of the base export: instead of creating the named file, it lets
 * the attached filter write into a temporary folder and passes the path to OnSendMail. The base's
 * Export still runs its events and questions around this. Failures, including an error text from
 * the hook, leave as EReportExportError.
 */
#include "exportemail.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace zef::report {

// Password, Signature and Lines are not published here, so copying settings by published name does
// not carry them.
ZEF_RTTI_DEFINE_CLASS(TExportEMAIL, "zef.report.export")
{
  constexpr auto p = ::zef::TMemberVisibility::mvPublished;
  b.Field("Address", &Self::Address, p);
  b.Field("Subject", &Self::Subject, p);
  b.Field("SmtpHost", &Self::SmtpHost, p);
  b.Field("SmtpPort", &Self::SmtpPort, p);
  b.Field("TimeOut", &Self::TimeOut, p);
  b.Field("Login", &Self::Login, p);
  b.Field("FromMail", &Self::FromMail, p);
  b.Field("FromName", &Self::FromName, p);
  b.Field("FromCompany", &Self::FromCompany, p);
  b.Field("ShowExportDialog", &Self::ShowExportDialog, p);
  b.Field("UseIniFile", &Self::UseIniFile, p);
  b.Field("ConfurmReading", &Self::ConfurmReading, p);
  b.Field("UseMAPI", &Self::UseMAPI, p);
  b.Field("MAPISendFlag", &Self::MAPISendFlag, p);
}

TExportEMAIL::TExportEMAIL()
{
  DefaultExt = QStringLiteral(".eml");
}

void TExportEMAIL::WriteFile(const TPreparedReport &AReport, const QString &AFileName)
{
  // Tested first, so that no attachment is produced when nothing can send it.
  if (!OnSendMail)
    ZEF_RAISE(EReportExportError, QStringLiteral("Az e-mail küldése ezen a gépen még nem érhető el."));
  // The folder and the attachment are deleted when this function returns or throws, so the hook
  // must be done with the files before it returns.
  QTemporaryDir dir;
  if (!dir.isValid())
    ZEF_RAISE(EReportExportError, QStringLiteral("Az ideiglenes mappa nem hozható létre."));
  QStringList attachments;
  // Without a format the hook still runs, with an empty attachment list. With one,
  // "invoice.v2.eml" and ".pdf" give "invoice.v2.pdf", as only the last extension is cut off.
  if (ExportFilter) {
    // The attachment keeps the name the export was given, with the format's extension.
    const QString name = QFileInfo(AFileName).completeBaseName() + ExportFilter->DefaultExt;
    const QString file = dir.filePath(name);
    // The attachment is written with the user's settings of its format.
    ExportFilter->Preview = Preview;
    ExportFilter->Report = Report;
    // ExportToFile raises no events, so this one is called by hand, after Preview and Report are
    // set for its handler to read.
    if (ExportFilter->OnBeforeExport)
      ExportFilter->OnBeforeExport(*ExportFilter);
    ExportFilter->ExportToFile(AReport, file);
    attachments << file;
  }
  const QString error = OnSendMail(*this, attachments);
  if (!error.isEmpty())
    ZEF_RAISE(EReportExportError, error);
}

// Reached through ExportToDevice; the base requires an implementation, but a message to be sent
// has no byte form here.
void TExportEMAIL::WriteDevice(const TPreparedReport &, QIODevice &)
{
  ZEF_RAISE(EReportExportError, QStringLiteral("Az e-mail exportálás nem írható adatfolyamba."));
}

} // namespace zef::report
