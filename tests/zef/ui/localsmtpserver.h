#pragma once

#include "support/loopbacklistener.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <mutex>

typedef struct ssl_ctx_st SSL_CTX;

namespace orvena::test {

// A throw-away self-signed certificate for 127.0.0.1 and localhost, made with OpenSSL;
// its PEM is written to a file that a client can trust as its CA.
struct TestCertificate
{
  QByteArray CertificatePem;
  QByteArray KeyPem;
  static TestCertificate Make();
  // Writes the certificate's PEM into AFile (the CA file a client trusts); false on failure.
  bool SaveCertificate(const QString &AFile) const;
};

// A small SMTP server on 127.0.0.1 for the mail sender's tests: it greets, answers EHLO
// (offering STARTTLS when it has a certificate and AUTH PLAIN and LOGIN), upgrades to TLS
// on STARTTLS or from the first byte, checks one user and password, and keeps what it
// received. One session at a time; it stops when destroyed.
class LocalSmtpServer
{
public:
  enum class Mode { Plain, StartTls, ImplicitTls };
  struct Message
  {
    QByteArray MailFrom;
    QList<QByteArray> Recipients;
    QByteArray Data; // as received, dot-stuffing removed, ending with CR LF
  };

  LocalSmtpServer(Mode mode, const TestCertificate *certificate, QByteArray user, QByteArray password);
  ~LocalSmtpServer();

  int Port() const { return FListener->Port(); }
  QList<Message> Messages() const;
  // Whether each login attempt came over TLS, in order.
  QList<bool> LoginsOverTls() const;
  // Every line the client sent, with AUTH payloads masked.
  QList<QByteArray> Commands() const;

private:
  void session(int fd);

  Mode FMode;
  SSL_CTX *FContext = nullptr;
  QByteArray FUser, FPassword;
  mutable std::mutex FMutex;
  QList<Message> FMessages;
  QList<bool> FLogins;
  QList<QByteArray> FCommands;
  std::unique_ptr<LoopbackListener> FListener; // started once the TLS context is ready
};

// One attachment of a received message: the file name (RFC 2047 words decoded) and the
// content (base64 decoded).
struct MailAttachment
{
  QString FileName;
  QByteArray Bytes;
};
// The attachments of a received message: the MIME parts whose headers name a file.
QList<MailAttachment> MailAttachments(const QByteArray &AMessage);

} // namespace orvena::test
