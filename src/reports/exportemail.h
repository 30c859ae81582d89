#pragma once

// E-mail export: the report is exported with the attached format into a temporary
// folder and the file handed to the send hook with the message's settings. The dialog
// and the sending itself are hooks (OnShowDialog of the base, OnSendMail) that the mail
// delivery fills in.

#include "common/fastreportconfig.h"
#include "exportfilter.h"

#include <QStringList>

namespace zef::report {

class TExportEMAIL : public TExportFilter
{
  ZEF_RTTI_CLASS(TExportEMAIL, TExportFilter)
public:
  TExportEMAIL();
  QString Description() const override { return QStringLiteral("E-mail"); }

  QString Address; // recipients, one a line (carriage returns between them)
  QString Subject;
  QString SmtpHost;
  int SmtpPort = 25;
  int TimeOut = 60; // seconds
  QString Login;
  QString Password; // in the clear while the export runs; stored encoded
  QString FromMail;
  QString FromName;
  QString FromCompany;
  QStringList Signature;
  QStringList Lines; // the message text
  bool ShowExportDialog = true;
  bool UseIniFile = false;
  bool ConfurmReading = false;
  TMailTransport UseMAPI = TMailTransport::SMTP;
  int MAPISendFlag = 0;

  // The format the report is attached in (not owned); none: no attachment.
  TExportFilter *ExportFilter = nullptr;

  // Sends the message with the attachments (file paths); returns an error text, empty
  // when it went.
  std::function<QString(TExportEMAIL &ASender, const QStringList &AAttachments)> OnSendMail;

protected:
  void WriteFile(const TPreparedReport &AReport, const QString &AFileName) override;
  void WriteDevice(const TPreparedReport &AReport, QIODevice &ADevice) override;
};

} // namespace zef::report
