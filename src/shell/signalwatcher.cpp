/*
 * Carries signals from the asynchronous handler to ordinary code over a socket pair. Handler
 * writes one byte to the end published in gWriteEnd, the notifier sees the other end become
 * readable, and Readable passes each byte to the callback. Setup and teardown run in opposite
 * orders, so the handler never meets a half-made or closed pair.
 */
#include "signalwatcher.h"

#include "zef/common/zefexception.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The write end for the handler; -1 while no watcher lives.
volatile sig_atomic_t gWriteEnd = -1;

} // namespace

TSignalWatcher::TSignalWatcher(std::initializer_list<int> ASignals, std::function<void(int)> AOnSignal,
                               QObject *AParent)
  : QObject(AParent), FOnSignal(std::move(AOnSignal))
{
  if (gWriteEnd != -1)
    ZEF_RAISE(EORVENAException, QStringLiteral("Csak egy jelzésfigyelő lehet a programon belül!"));
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, FPipe) != 0)
    ZEF_RAISE(EORVENAException, QStringLiteral("A jelzésfigyelő nem hozható létre (errno %1)!").arg(errno));
  // A full pipe must never block the handler: a lost byte only merges two signals.
  ::fcntl(FPipe[0], F_SETFL, ::fcntl(FPipe[0], F_GETFL) | O_NONBLOCK);
  ::fcntl(FPipe[1], F_SETFL, ::fcntl(FPipe[1], F_GETFL) | O_NONBLOCK);
  FNotifier = std::make_unique<QSocketNotifier>(FPipe[0], QSocketNotifier::Read);
  connect(FNotifier.get(), &QSocketNotifier::activated, this, [this] { Readable(); });
  // Published before the first handler is installed, so a signal arriving during the loop below
  // already has somewhere to go.
  gWriteEnd = FPipe[1];
  sigset_t wanted;
  sigemptyset(&wanted);
  for (int sig : ASignals) {
    struct sigaction previous = {};
    Install(sig, &previous);
    FPrevious.emplace_back(sig, previous);
    sigaddset(&wanted, sig);
  }
  // A signal blocked by whoever started the program (or sent before this point) is
  // delivered from here on.
  pthread_sigmask(SIG_UNBLOCK, &wanted, nullptr);
}

void TSignalWatcher::Install(int ASignal, struct sigaction *APrevious)
{
  struct sigaction action = {};
  action.sa_handler = &TSignalWatcher::Handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(ASignal, &action, APrevious);
}

// Passes null for the old action, so FPrevious keeps the handlers found at construction and the
// destructor restores those, not the library's.
void TSignalWatcher::Reinstall()
{
  for (const auto &entry : FPrevious)
    Install(entry.first, nullptr);
}

TSignalWatcher::~TSignalWatcher()
{
  // The old handlers return before the descriptors are closed; otherwise a late signal could write
  // into a closed or reused descriptor.
  for (const auto &[sig, previous] : FPrevious)
    ::sigaction(sig, &previous, nullptr);
  gWriteEnd = -1;
  FNotifier.reset();
  ::close(FPipe[0]);
  ::close(FPipe[1]);
}

void TSignalWatcher::Handler(int ASignal)
{
  // The write may change errno, which the interrupted code could be about to read.
  const int saved = errno;
  const int fd = gWriteEnd;
  if (fd != -1) {
    const unsigned char byte = static_cast<unsigned char>(ASignal);
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
  }
  errno = saved;
}

void TSignalWatcher::Readable()
{
  unsigned char bytes[16];
  // Reads until the non-blocking socket is empty: 20 waiting bytes come as 16, then 4, and the
  // next read returns -1 and ends the loop.
  for (;;) {
    const ssize_t n = ::read(FPipe[0], bytes, sizeof bytes);
    if (n <= 0)
      break;
    for (ssize_t i = 0; i < n; ++i)
      if (FOnSignal)
        FOnSignal(int(bytes[i]));
  }
}
