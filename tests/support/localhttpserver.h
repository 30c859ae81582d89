#pragma once

#include "loopbacklistener.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace orvena::test {

// A small HTTP/1.1 server on 127.0.0.1 for client tests. Each path maps to a canned
// response; unknown paths answer 404. It serves one connection at a time and stops
// when destroyed.
class LocalHttpServer
{
public:
  struct Response
  {
    int status = 200;
    QByteArray reason = "OK";
    QByteArray body;
    QByteArray requiredAuthorization; // when set, other requests get 401
    int delayMs = 0;                  // the answer waits this long (a slow server)
  };

  LocalHttpServer();
  ~LocalHttpServer();

  void Serve(const QByteArray &path, Response response);
  int Port() const { return FListener.Port(); }
  QString Url(const QByteArray &path) const;
  // The request lines seen so far ("GET /x HTTP/1.1"), in order.
  QList<QByteArray> Requests() const;
  // The bodies of the requests seen so far (as long as their Content-Length), in order.
  QList<QByteArray> Bodies() const;

private:
  mutable std::mutex FMutex;
  std::map<QByteArray, Response> FRoutes;
  QList<QByteArray> FRequests;
  QList<QByteArray> FBodies;
  void handle(int fd);
  LoopbackListener FListener; // last: stops serving before the routes go
};

} // namespace orvena::test
