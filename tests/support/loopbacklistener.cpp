/*
 * Accepts loopback connections on a background thread, hands each socket to the handler and closes
 * it afterwards. The destructor raises the stop flag, then waits for the accept loop and the
 * running handlers, so a handler that never returns blocks destruction.
 */
#include "loopbacklistener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace orvena::test {

LoopbackListener::LoopbackListener(std::function<void(int fd)> AHandler, bool AConcurrent)
    : FHandler(std::move(AHandler))
{
  FListen = ::socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  ::setsockopt(FListen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (::bind(FListen, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(FListen, 64) != 0)
    throw std::runtime_error("cannot listen on 127.0.0.1");
  // The bind asked for port 0, so the port the system picked must be read back.
  socklen_t len = sizeof addr;
  ::getsockname(FListen, reinterpret_cast<sockaddr *>(&addr), &len);
  FPort = ntohs(addr.sin_port);
  FThread = std::thread([this, AConcurrent] {
    while (!FStop) {
      pollfd p{FListen, POLLIN, 0};
      // Wakes every 50 ms to recheck FStop; a bare accept would block the join while no client
      // connects.
      if (::poll(&p, 1, 50) <= 0)
        continue;
      const int fd = ::accept(FListen, nullptr, nullptr);
      if (fd < 0)
        continue;
      if (AConcurrent) {
        const std::lock_guard lock(FSessionsLock);
        FSessions.emplace_back([this, fd] {
          FHandler(fd);
          ::close(fd);
        });
      } else {
        FHandler(fd);
        ::close(fd);
      }
    }
  });
}

LoopbackListener::~LoopbackListener()
{
  FStop = true;
  // Joined first: no session can be added after it, so the loop below needs no lock.
  FThread.join();
  for (std::thread &t : FSessions)
    t.join();
  ::close(FListen);
}

} // namespace orvena::test
