#pragma once

#include "loopbacklistener.h"
#include "testcertificateauthority.h"

#include <QByteArray>
#include <QList>
#include <atomic>
#include <functional>
#include <memory>

typedef struct ssl_ctx_st SSL_CTX;

namespace orvena::test {

// An HTTPS/1.1 server on 127.0.0.1 for client tests, with a certificate of a test
// authority. Every request goes to the handler, whose reply is sent with
// "Connection: close"; a reply can instead reset the connection or keep the client
// waiting until it gives up. One connection at a time, or each on its own thread when
// concurrent; it stops when destroyed.
class LocalHttpsServer
{
public:
  struct Request
  {
    QByteArray Method;
    QByteArray Path;
    QList<QByteArray> Headers; // "Name: value"
    QByteArray Body;
  };
  struct Reply
  {
    enum class Action { Answer, ResetConnection, NeverAnswer };
    int Status = 200;
    QByteArray Body;
    QByteArray ContentType = "application/xml;charset=UTF-8";
    Action What = Action::Answer;
  };
  using Handler = std::function<Reply(const Request &)>;

  LocalHttpsServer(const TestCertificateAuthority &ACertificates, Handler AHandler, bool AConcurrent = false);
  ~LocalHttpsServer();
  LocalHttpsServer(const LocalHttpsServer &) = delete;
  LocalHttpsServer &operator=(const LocalHttpsServer &) = delete;

  int Port() const { return FListener->Port(); }
  // "https://127.0.0.1:<port>" followed by APath.
  QString Url(const QByteArray &APath) const;

private:
  void session(int AFd);
  SSL_CTX *FContext = nullptr;
  Handler FHandler;
  std::atomic<bool> FStopping{false};
  std::unique_ptr<LoopbackListener> FListener; // started once the TLS context is ready
};

} // namespace orvena::test
