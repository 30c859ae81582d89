#pragma once

#include <QObject>
#include <cstdint>
#include <functional>

class QTimer;

namespace zef {

// The window-less timer component. A platform timer runs only while Enabled is true,
// Interval is not 0 and OnTimer is set; setting any of the three to a new value throws
// the running timer away and starts a fresh one, so switching Enabled off and on again
// restarts the interval. Ticks call OnTimer in the timer's thread (the user-interface
// thread) and repeat until the timer is disabled.
class TzefTimer : public QObject
{
  Q_OBJECT

public:
  using TNotifyEvent = std::function<void(QObject *Sender)>;

  explicit TzefTimer(QObject *AOwner = nullptr); // Interval 1000 ms, Enabled true
  ~TzefTimer() override;                          // clears OnTimer, disables, stops

  std::uint32_t Interval() const { return FInterval; }
  void SetInterval(std::uint32_t AValue);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue);
  const TNotifyEvent &OnTimer() const { return FOnTimer; }
  // A handler cannot be compared with the one set before: any handler counts as a new
  // value, only setting none when none is set changes nothing.
  void SetOnTimer(TNotifyEvent AValue);

  // Whether a platform timer is running, and the milliseconds to its next tick (-1: none).
  bool IsRunning() const;
  int RemainingTime() const;

private:
  void UpdateTimer();
  void Tick();

  std::uint32_t FInterval = 1000;
  bool FEnabled = true;
  TNotifyEvent FOnTimer;
  QTimer *FTimer; // child: goes with this object
};

} // namespace zef
