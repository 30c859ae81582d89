/*
 * Turns one call's arguments into a configured mail sender and sends a single message through it.
 * SendReportMail gets the sender from a replaceable process-wide factory, sets port, security,
 * recipients, body and attachments on it, and sends last. Failures derived from the two caught
 * exception types come back as false with a text.
 */
#include "reportmailsender.h"

#include "zef/common/systemhelpers.h"
#include "zef/common/zefexception.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace zef::report {

TReportMailSenderFactory &ReportMailSenderFactory()
{
  // Returned by reference, so assigning to it changes the sender of every later message.
  static TReportMailSenderFactory factory = [](const QString &AHost, const QString &AUser, const QString &APassword) {
    return ::zef::CreateEmailSender(AHost, AUser, APassword);
  };
  return factory;
}

QString ReportMailAttachmentPath(const QString &AEntry)
{
  const qsizetype eq = AEntry.indexOf(u'=');
  // The first "=" ends the path: "a.pdf=Invoice" gives "a.pdf". An entry that starts with "=" has
  // no path before it and is returned whole.
  return eq > 0 ? AEntry.left(eq) : AEntry;
}

::zef::TzefEmailSecurityMode ReportMailSecurityMode(int APort, bool AUseTLS)
{
  if (!AUseTLS)
    return ::zef::TzefEmailSecurityMode::esmNone;
  // Port 465 speaks TLS from the first byte; the submission port 587 and port 25 start
  // plain and switch with STARTTLS (servers there refuse a TLS greeting).
  return APort == 465 ? ::zef::TzefEmailSecurityMode::esmSSL_TLS : ::zef::TzefEmailSecurityMode::esmStartTLS;
}

// SendReportMail does not consult this; its caller decides and passes AUseTLS.
bool ReportMailUsesTLS(int APort) { return APort == 25 || APort == 465 || APort == 587; }

bool SendReportMail(const QString &AHost, int APort, const QString &AUserName, int ATimeOutSeconds,
                    bool /*AReadReceipt*/, bool AUseTLS, QString &AErrorText, const QStringList &AAttachments,
                    const QString &AText, const QString &ASubject, const QString &ARecipients,
                    const QString &AFromAddress, const QString &APassword)
{
  AErrorText.clear();
  try {
    // Inside the try, so a factory that throws is also reported through AErrorText.
    std::shared_ptr<::zef::IzefEmailSender> sender = ReportMailSenderFactory()(AHost, AUserName, APassword);
    // Checked before the cast to unsigned, which would turn -1 into 4294967295.
    if (APort < 1 || APort > 65535) {
      AErrorText = QStringLiteral("Érvénytelen SMTP port: %1").arg(APort);
      return false;
    }
    sender->SetPort(uint32_t(APort));
    // Seconds become milliseconds, 30 giving 30000; a negative value counts as 0.
    sender->SetTimeout(uint32_t(qMax(0, ATimeOutSeconds)) * 1000u);
    sender->SetSecurityMode(ReportMailSecurityMode(APort, AUseTLS));
    if (AUseTLS)
      sender->SetSSLVersion(::zef::TzefSSLVersion::sslvTLSv1_2);
    // The address list may separate its entries with commas, semicolons or line breaks.
    QStringList recipients;
    // Blank parts are dropped, so "a; b,,c" is handed on as "a;b;c".
    for (const QString &part : ARecipients.split(QRegularExpression(QStringLiteral("[,;\\r\\n]")), Qt::SkipEmptyParts))
      if (!part.trimmed().isEmpty())
        recipients << part.trimmed();
    sender->AddRecipients(recipients.join(u';'));
    sender->SetSubject(ASubject);
    sender->SetFromAddress(AFromAddress);
    sender->SetBody(AText, ::zef::TzefEmailBodyStyle::ebsPlain);
    sender->SetCharSet(::zef::CodePageToCharsetName(::zef::GetAnsiCodePage()));
    for (const QString &entry : AAttachments) {
      const QString path = ReportMailAttachmentPath(entry);
      if (QFileInfo(path).isFile())
        sender->AddAttachment(path);
    }
    // A refused sending does not throw here: Send itself fills AErrorText and returns false.
    return sender->Send(AErrorText);
  } catch (const ::zef::Exception &e) {
    AErrorText = e.Message();
  } catch (const std::exception &e) {
    AErrorText = QString::fromLocal8Bit(e.what());
  }
  return false;
}

} // namespace zef::report
