#pragma once

// Turns the end signals (SIGTERM, SIGINT) into a call in the event loop. The handler
// itself only writes the signal's number into a pipe (the one thing a signal handler may
// safely do); a socket notifier on the other end wakes the loop, which then ends the
// program as its own close would, with open transactions rolled back.

#include <QObject>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include <signal.h>

class QSocketNotifier;

class TSignalWatcher : public QObject
{
  Q_OBJECT
public:
  // Catches the signals while it lives (one watcher per process); AOnSignal runs in the
  // event loop of the thread that made the watcher, once per signal received.
  TSignalWatcher(std::initializer_list<int> ASignals, std::function<void(int ASignal)> AOnSignal,
                 QObject *AParent = nullptr);
  ~TSignalWatcher() override; // the previous handlers come back

  // Puts the handlers back: a library that installs its own for these signals when it
  // starts (the database client does) must not take them over.
  void Reinstall();

  TSignalWatcher(const TSignalWatcher &) = delete;
  TSignalWatcher &operator=(const TSignalWatcher &) = delete;

private:
  static void Handler(int ASignal);
  void Readable();

  void Install(int ASignal, struct sigaction *APrevious);

  std::function<void(int)> FOnSignal;
  int FPipe[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> FNotifier;
  std::vector<std::pair<int, struct sigaction>> FPrevious;
};
