/*
 * Answers HTTP requests on the loopback address with responses that a test has set up by path. The
 * listener passes each socket to handle, which reads one request, records it, looks up the path
 * and writes the answer. FMutex guards the routes and both records, because tests use them while
 * the listener serves; it is not held during reading, waiting or sending.
 */
#include "localhttpserver.h"

#include <poll.h>
#include <sys/socket.h>

namespace orvena::test {

LocalHttpServer::LocalHttpServer() : FListener([this](int fd) { handle(fd); })
{
}

LocalHttpServer::~LocalHttpServer() = default;

// The path must match the request target exactly, query string included. A second call for the
// same path replaces the response.
void LocalHttpServer::Serve(const QByteArray &path, Response response)
{
  std::lock_guard lock(FMutex);
  FRoutes[path] = std::move(response);
}

QString LocalHttpServer::Url(const QByteArray &path) const
{
  return QStringLiteral("http://127.0.0.1:%1%2").arg(Port()).arg(QString::fromLatin1(path));
}

QList<QByteArray> LocalHttpServer::Requests() const
{
  std::lock_guard lock(FMutex);
  return FRequests;
}

QList<QByteArray> LocalHttpServer::Bodies() const
{
  std::lock_guard lock(FMutex);
  return FBodies;
}

namespace {

// Appends what the client sends next; false once it is silent for 2 s or gone.
bool ReceiveMore(int fd, QByteArray &AInto)
{
  pollfd p{fd, POLLIN, 0};
  // The 2 seconds start again with every call, so a slow client is kept as long as it sends
  // something in between.
  if (::poll(&p, 1, 2000) <= 0)
    return false;
  char buf[4096];
  const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
  if (n <= 0)
    return false;
  AInto.append(buf, n);
  return true;
}

} // namespace

void LocalHttpServer::handle(int fd)
{
  { // one request per connection
    QByteArray request;
    // The blank line can arrive split over two reads, so the whole buffer is searched each time.
    while (!request.contains("\r\n\r\n"))
      if (!ReceiveMore(fd, request))
        return;
    const QByteArray head = request.left(request.indexOf("\r\n\r\n"));
    const QList<QByteArray> lines = head.split('\n');
    // The value calls give empty arrays for missing parts, so a malformed request line ends as a
    // 404 and not as an index error.
    const QByteArray requestLine = lines.value(0).trimmed();
    const QList<QByteArray> parts = requestLine.split(' ');
    const QByteArray method = parts.value(0);
    const QByteArray path = parts.value(1);
    QByteArray authorization;
    qsizetype contentLength = 0;
    for (const QByteArray &l : lines) {
      if (l.toLower().startsWith("authorization:"))
        authorization = l.mid(14).trimmed();
      if (l.toLower().startsWith("content-length:"))
        contentLength = l.mid(15).trimmed().toLongLong();
    }
    // The body, so a client that posts is answered only after it has sent everything.
    QByteArray body = request.mid(request.indexOf("\r\n\r\n") + 4);
    // The read that completed the head may have brought part of the body; only the rest is
    // awaited. Without Content-Length nothing is.
    while (body.size() < contentLength)
      if (!ReceiveMore(fd, body))
        return;
    Response r;
    {
      std::lock_guard lock(FMutex);
      // Both lists grow under one lock, so equal positions belong to the same request.
      FRequests.append(requestLine);
      FBodies.append(body.left(contentLength));
      auto it = FRoutes.find(path);
      if (it == FRoutes.end()) {
        r.status = 404;
        r.reason = "Not Found";
        r.body = "missing";
      } else {
        r = it->second;
      }
    }
    if (!r.requiredAuthorization.isEmpty() && authorization != r.requiredAuthorization) {
      r.status = 401;
      r.reason = "Unauthorized";
      r.body = "denied";
    }
    // A slow answer: waited out in slices, so the server still stops promptly.
    for (int waited = 0; waited < r.delayMs && !FListener.Stopping(); waited += 20) {
      // With no descriptors, poll is just a 20 ms sleep. A delay of 50 takes three slices, 60 ms.
      pollfd none{-1, 0, 0};
      ::poll(&none, 0, 20);
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + " " + r.reason + "\r\n" +
                     "Content-Length: " + QByteArray::number(r.body.size()) + "\r\nConnection: close\r\n\r\n";
    // HEAD gets the Content-Length of the body without the body itself.
    if (method != "HEAD")
      out += r.body;
    for (qsizetype off = 0; off < out.size();) {
      // send may take only part of the data, hence the offset; MSG_NOSIGNAL turns a vanished
      // client into an error return instead of SIGPIPE.
      const ssize_t n = ::send(fd, out.constData() + off, size_t(out.size() - off), MSG_NOSIGNAL);
      if (n <= 0)
        return;
      off += n;
    }
  }
}

} // namespace orvena::test
