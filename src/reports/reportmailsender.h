#pragma once

// Sending one report e-mail over SMTP through the program's mail sender: the message
// text as plain text in the program's ANSI character set, the attachments as files
// under their own names. With TLS on, port 465 speaks TLS from the first byte and every
// other port (587, 25) upgrades with STARTTLS, which the server must offer.

#include "zef/ui/zefemailsender.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace zef::report {

// Sends the message. An attachment entry "path=value" names its file by the part before
// "="; files that do not exist are skipped. True when the message went; otherwise false
// and the sender's Hungarian error in AErrorText. The read-receipt flag asks nothing
// of the server.
bool SendReportMail(const QString &AHost, int APort, const QString &AUserName, int ATimeOutSeconds,
                    bool AReadReceipt, bool AUseTLS, QString &AErrorText, const QStringList &AAttachments,
                    const QString &AText, const QString &ASubject, const QString &ARecipients,
                    const QString &AFromAddress, const QString &APassword);

// Makes the sender SendReportMail uses (host, user, password); by default the program's
// SMTP sender. A workstation whose server has its own certificate authority (and the
// tests) put one in that trusts it.
using TReportMailSenderFactory =
    std::function<std::shared_ptr<::zef::IzefEmailSender>(const QString &, const QString &, const QString &)>;
TReportMailSenderFactory &ReportMailSenderFactory();

// The security mode of a sending: none without TLS; with it, implicit TLS on 465 and
// STARTTLS on any other port.
::zef::TzefEmailSecurityMode ReportMailSecurityMode(int APort, bool AUseTLS);
// Whether the report e-mail turns TLS on for a port: 25, 465 and 587.
bool ReportMailUsesTLS(int APort);

// The file path of an attachment entry.
QString ReportMailAttachmentPath(const QString &AEntry);

} // namespace zef::report
