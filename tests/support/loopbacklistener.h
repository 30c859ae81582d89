#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace orvena::test {

// A listening socket on 127.0.0.1 with a port of the system's choice, served on a thread
// of its own until destroyed: one connection at a time, or (concurrent) each connection
// on a thread of its own, so that a slow answer does not hold back the others. Fake
// servers of client tests hand it what to do with each accepted connection (the socket
// is closed afterwards).
class LoopbackListener
{
public:
  explicit LoopbackListener(std::function<void(int fd)> AHandler, bool AConcurrent = false);
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener &) = delete;
  LoopbackListener &operator=(const LoopbackListener &) = delete;
  int Port() const { return FPort; }
  // True once destruction began: long handlers end early.
  bool Stopping() const { return FStop; }

private:
  std::function<void(int)> FHandler;
  int FListen = -1;
  int FPort = 0;
  std::atomic<bool> FStop{false};
  std::thread FThread;
  std::mutex FSessionsLock;
  std::vector<std::thread> FSessions;
};

} // namespace orvena::test
