#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

namespace zef {

enum class TzefEmailSecurityMode { esmNone, esmStartTLS, esmSSL_TLS };
enum class TzefEmailBodyStyle { ebsPlain, ebsRtf, ebsHtml };
// The lowest TLS version accepted; the highest both sides know is negotiated.
enum class TzefSSLVersion { sslvTLSv1, sslvTLSv1_1, sslvTLSv1_2, sslvTLSv1_3 };

struct TzefEmailAttachment
{
  QString Name;                   // the file's path, or the name shown for data
  QIODevice *DataStream = nullptr; // none for a file
  bool InternalStream = false;    // the sender made the stream and frees it
};

// The one way the program sends e-mail: configure a server, build one message and send
// it in one chain of calls, or test the server's login. Errors never raise: the
// operations return false with a Hungarian error text.
class IzefEmailSender
{
public:
  virtual ~IzefEmailSender() = default;
  virtual IzefEmailSender &SetPort(uint32_t APort) = 0;
  virtual IzefEmailSender &SetSecurityMode(TzefEmailSecurityMode AMode) = 0;
  virtual IzefEmailSender &SetSSLVersion(TzefSSLVersion AVersion) = 0;
  virtual IzefEmailSender &SetTimeout(uint32_t ATimeout) = 0;
  virtual IzefEmailSender &SetFromAddress(const QString &AText) = 0;
  virtual IzefEmailSender &SetFromName(const QString &AText) = 0;
  virtual IzefEmailSender &AddRecipients(const QString &AText) = 0;
  virtual IzefEmailSender &AddCC(const QString &AText) = 0;
  virtual IzefEmailSender &AddBCC(const QString &AText) = 0;
  virtual IzefEmailSender &SetSubject(const QString &AText) = 0;
  virtual IzefEmailSender &SetBody(const QString &AText, TzefEmailBodyStyle AStyle) = 0;
  virtual IzefEmailSender &SetCharSet(const QString &AText) = 0;
  virtual IzefEmailSender &AddAttachment(const QString &AFileName) = 0;
  virtual IzefEmailSender &AddAttachment(const QString &AName, QIODevice *AStream) = 0;
  virtual IzefEmailSender &AddAttachment(const QString &AName, const QByteArray &ABytes) = 0;
  virtual IzefEmailSender &ClearAttachments() = 0;
  virtual IzefEmailSender &Clear() = 0;
  virtual IzefEmailSender &ClearMessage() = 0;
  // Trusted roots in a PEM file instead of the system's (a server with its own CA).
  virtual IzefEmailSender &SetCAInfo(const QString &AFileName) = 0;
  // Lets the login go over an unencrypted connection; only for a server set up so on
  // purpose.
  virtual IzefEmailSender &SetAllowPlainTextLogin(bool AAllow) = 0;
  virtual bool TestConnection(QString &ErrorMessage) = 0;
  virtual bool Send(QString &ErrorMessage) = 0;
};

// The SMTP sender over libcurl: certificates verified against the trusted roots and the
// host name in both TLS modes; the password is never written to any log.
class TzefEmailSender : public IzefEmailSender
{
public:
  TzefEmailSender(const QString &ASmtpServer, const QString &AUserName, const QString &APassword);
  ~TzefEmailSender() override;

  IzefEmailSender &SetPort(uint32_t APort) override { Port = APort; return *this; }
  IzefEmailSender &SetSecurityMode(TzefEmailSecurityMode AMode) override { SecurityMode = AMode; return *this; }
  IzefEmailSender &SetSSLVersion(TzefSSLVersion AVersion) override { SSLVersion = AVersion; return *this; }
  IzefEmailSender &SetTimeout(uint32_t ATimeout) override { Timeout = ATimeout; return *this; }
  IzefEmailSender &SetFromAddress(const QString &AText) override { FromAddress = AText; return *this; }
  IzefEmailSender &SetFromName(const QString &AText) override { FromName = AText; return *this; }
  IzefEmailSender &AddRecipients(const QString &AText) override { AddAddresses(Recipients, AText); return *this; }
  IzefEmailSender &AddCC(const QString &AText) override { AddAddresses(CCAddresses, AText); return *this; }
  IzefEmailSender &AddBCC(const QString &AText) override { AddAddresses(BCCAddresses, AText); return *this; }
  IzefEmailSender &SetSubject(const QString &AText) override { Subject = AText; return *this; }
  IzefEmailSender &SetBody(const QString &AText, TzefEmailBodyStyle AStyle) override;
  IzefEmailSender &SetCharSet(const QString &AText) override { CharSet = AText; return *this; }
  IzefEmailSender &AddAttachment(const QString &AFileName) override;
  IzefEmailSender &AddAttachment(const QString &AName, QIODevice *AStream) override;
  IzefEmailSender &AddAttachment(const QString &AName, const QByteArray &ABytes) override;
  IzefEmailSender &ClearAttachments() override;
  IzefEmailSender &Clear() override;
  IzefEmailSender &ClearMessage() override;
  IzefEmailSender &SetCAInfo(const QString &AFileName) override { CAInfo = AFileName; return *this; }
  IzefEmailSender &SetAllowPlainTextLogin(bool AAllow) override { AllowPlainTextLogin = AAllow; return *this; }
  bool TestConnection(QString &ErrorMessage) override;
  bool Send(QString &ErrorMessage) override;

  // The port connected to: Port, or the security mode's default (25, 587, 465).
  uint32_t EffectivePort() const;
  // The message as handed to the server (headers and MIME body) is built by libcurl; the
  // header lines are ours.
  QStringList MessageHeaders() const;

  QString StmpServer;
  QString UserName;
  QString Password;
  uint32_t Port = 0;
  TzefEmailSecurityMode SecurityMode = TzefEmailSecurityMode::esmNone;
  uint32_t Timeout = 0; // ms; 0 = the fixed 20 s connect and reply time-outs
  QString FromName;
  QString FromAddress;
  QStringList Recipients, CCAddresses, BCCAddresses;
  std::vector<TzefEmailAttachment> Attachments;
  QString Subject;
  QString Body;
  TzefEmailBodyStyle BodyStyle = TzefEmailBodyStyle::ebsPlain;
  TzefSSLVersion SSLVersion = TzefSSLVersion::sslvTLSv1;
  QString CharSet;
  QString CAInfo;
  bool AllowPlainTextLogin = false;

private:
  static void AddAddresses(QStringList &AList, const QString &AText);
  bool Run(bool ASend, QString &ErrorMessage);
};

std::shared_ptr<IzefEmailSender> CreateEmailSender(const QString &ASmtpServer, const QString &AUserName,
                                                   const QString &APassword);

// A header text as RFC 2047 encoded words (UTF-8, base64) when it is not plain ASCII,
// folded so that no encoded word is longer than 75 characters.
QByteArray EncodeMailHeaderText(const QString &AText);

} // namespace zef
