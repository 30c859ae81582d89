#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>

typedef struct ssl_ctx_st SSL_CTX;

namespace orvena::test {

// A throw-away self-signed certificate for 127.0.0.1 and localhost, made with OpenSSL;
// its PEM is written to a file that a client can trust as its CA.
struct TestCertificate
{
  QByteArray CertificatePem;
  QByteArray KeyPem;
  static TestCertificate Make();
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

  int Port() const { return FPort; }
  QList<Message> Messages() const;
  // Whether each login attempt came over TLS, in order.
  QList<bool> LoginsOverTls() const;
  // Every line the client sent, with AUTH payloads masked.
  QList<QByteArray> Commands() const;

private:
  void run();
  void session(int fd);

  Mode FMode;
  SSL_CTX *FContext = nullptr;
  QByteArray FUser, FPassword;
  int FListen = -1;
  int FPort = 0;
  std::atomic<bool> FStop{false};
  std::thread FThread;
  mutable std::mutex FMutex;
  QList<Message> FMessages;
  QList<bool> FLogins;
  QList<QByteArray> FCommands;
};

} // namespace orvena::test
