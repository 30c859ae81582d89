/*
 * Serves HTTPS on the loopback address and leaves the content of each answer to a handler
 * function. The constructor loads certificate and key into one TLS context and only then starts
 * the listener, which calls session for each connection. A session does the handshake, reads one
 * request, calls the handler and then answers, resets the connection or stays silent, as the reply
 * says. FStopping lets silent sessions end when the server is destroyed.
 */
#include "localhttpsserver.h"

#include <csignal>
#include <poll.h>
#include <sys/socket.h>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <stdexcept>

namespace orvena::test {

namespace {

QByteArray httpsReason(int AStatus)
{
  switch (AStatus) {
  case 200:
    return "OK";
  case 400:
    return "Bad Request";
  case 401:
    return "Unauthorized";
  case 404:
    return "Not Found";
  case 500:
    return "Internal Server Error";
  case 504:
    return "Gateway Timeout";
  default:
    return "Status";
  }
}

// Reads the request head and as much body as Content-Length says.
bool httpsReadRequest(SSL *ASsl, LocalHttpsServer::Request &ARequest)
{
  QByteArray data;
  char buf[4096];
  qsizetype headEnd = -1;
  qsizetype length = 0;
  for (;;) {
    // The head is parsed once, when its end first shows up in the data; later rounds only wait for
    // the body.
    if (headEnd < 0) {
      headEnd = data.indexOf("\r\n\r\n");
      if (headEnd >= 0) {
        const QList<QByteArray> lines = data.left(headEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        ARequest.Method = first.value(0);
        ARequest.Path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
          const QByteArray line = lines[i].trimmed();
          ARequest.Headers.append(line);
          if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
        }
      }
    }
    // With the head ending at 100 and a Content-Length of 20, the request is complete at 124
    // bytes; the 4 are the blank-line mark.
    if (headEnd >= 0 && data.size() >= headEnd + 4 + length) {
      ARequest.Body = data.mid(headEnd + 4, length);
      return true;
    }
    const int n = SSL_read(ASsl, buf, sizeof buf);
    if (n <= 0)
      return false;
    data.append(buf, n);
  }
}

} // namespace

LocalHttpsServer::LocalHttpsServer(const TestCertificateAuthority &ACertificates, Handler AHandler, bool AConcurrent)
    : FHandler(std::move(AHandler))
{
  FContext = SSL_CTX_new(TLS_server_method());
  // The memory BIO reads the caller's bytes in place, so they must stay alive until BIO_free.
  BIO *c = BIO_new_mem_buf(ACertificates.ServerCertificatePem.constData(), int(ACertificates.ServerCertificatePem.size()));
  X509 *cert = PEM_read_bio_X509(c, nullptr, nullptr, nullptr);
  BIO_free(c);
  BIO *k = BIO_new_mem_buf(ACertificates.ServerKeyPem.constData(), int(ACertificates.ServerKeyPem.size()));
  EVP_PKEY *key = PEM_read_bio_PrivateKey(k, nullptr, nullptr, nullptr);
  BIO_free(k);
  // The certificate goes in first, because OpenSSL then refuses a private key that doesn't belong
  // to it.
  const bool ok = cert && key && SSL_CTX_use_certificate(FContext, cert) == 1 &&
                  SSL_CTX_use_PrivateKey(FContext, key) == 1;
  // The context holds references of its own, so these are released on success and on failure; both
  // calls accept null.
  X509_free(cert);
  EVP_PKEY_free(key);
  if (!ok)
    throw std::runtime_error("the test server certificate cannot be used");
  // A client that gives up while an answer is written must not end the test process.
  ::signal(SIGPIPE, SIG_IGN);
  FListener = std::make_unique<LoopbackListener>([this](int fd) { session(fd); }, AConcurrent);
}

LocalHttpsServer::~LocalHttpsServer()
{
  // Set before the listener goes, so that a session in NeverAnswer leaves its loop within about 50
  // ms. The context is freed last because sessions use it.
  FStopping = true;
  FListener.reset();
  SSL_CTX_free(FContext);
}

QString LocalHttpsServer::Url(const QByteArray &APath) const
{
  return QStringLiteral("https://127.0.0.1:%1").arg(Port()) + QString::fromUtf8(APath);
}

// With a concurrent listener several sessions call FHandler at the same time, so the handler has
// to do its own locking.
void LocalHttpsServer::session(int AFd)
{
  SSL *ssl = SSL_new(FContext);
  SSL_set_fd(ssl, AFd);
  Request request;
  if (SSL_accept(ssl) != 1 || !httpsReadRequest(ssl, request)) {
    // A client that refused our certificate, or went away.
    ERR_clear_error();
    SSL_free(ssl);
    return;
  }
  const Reply reply = FHandler(request);
  switch (reply.What) {
  case Reply::Action::ResetConnection: {
    // Closing with a zero linger time sends a reset instead of an orderly end.
    linger l{1, 0};
    ::setsockopt(AFd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    // SSL_free leaves the socket open, since SSL_set_fd doesn't hand over ownership. The linger
    // setting takes effect when the descriptor is closed.
    SSL_free(ssl);
    return;
  }
  case Reply::Action::NeverAnswer: {
    // Until the client gives up (it closes, and the socket reads as ended) or the
    // server stops.
    for (;;) {
      pollfd p{AFd, POLLIN, 0};
      const int ready = ::poll(&p, 1, 50);
      if (FStopping)
        break;
      if (ready > 0) {
        // Peeking leaves the bytes in place for SSL_read, which needs whole TLS records; a result
        // of 0 means that the client has closed.
        char b;
        if (::recv(AFd, &b, 1, MSG_PEEK | MSG_DONTWAIT) <= 0)
          break;
        // Data that still comes is read and dropped, or poll would report the socket as ready in
        // every round.
        char buf[1024];
        if (SSL_read(ssl, buf, sizeof buf) <= 0)
          break;
      }
    }
    // OpenSSL queues errors per thread; one left here could be taken for the failure of a later
    // connection.
    ERR_clear_error();
    SSL_free(ssl);
    return;
  }
  case Reply::Action::Answer:
    break;
  }
  QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.Status) + ' ' + httpsReason(reply.Status) + "\r\n";
  out += "Content-Type: " + reply.ContentType + "\r\n";
  out += "Content-Length: " + QByteArray::number(reply.Body.size()) + "\r\nConnection: close\r\n\r\n";
  out += reply.Body;
  SSL_write(ssl, out.constData(), int(out.size()));
  // Sends the TLS closing message, by which the client can tell a complete answer from a cut one.
  SSL_shutdown(ssl);
  SSL_free(ssl);
}

} // namespace orvena::test
