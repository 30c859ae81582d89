#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace orvena::test {

// A listening socket on 127.0.0.1 with a port of the system's choice, served on a thread
// of its own one connection at a time until destroyed. Fake servers of client tests
// hand it what to do with each accepted connection (the socket is closed afterwards).
class LoopbackListener
{
public:
  explicit LoopbackListener(std::function<void(int fd)> AHandler);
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
};

} // namespace orvena::test
