#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace zef {

// Kinds of trace events of the data-access layer, in their stored order.
enum class TzefMonitorEventKind {
  ekLiveCycle, ekError, ekConnConnect, ekConnTransact, ekConnService, ekCmdPrepare,
  ekCmdExecute, ekCmdDataIn, ekCmdDataOut, ekAdaptUpdate, ekVendor, ekComponent
};
constexpr int MonitorEventKindCount = 12;

using TzefMonitorEventKinds = uint32_t; // bit i = kind i
constexpr TzefMonitorEventKinds MonitorKindBit(TzefMonitorEventKind k) { return 1u << unsigned(k); }

using TzefMonitorOutputEvent =
  std::function<void(const QString &AClassName, const QString &AObjName, const QString &AMessage)>;

class TzefMonitorClientLink;

// The process-wide trace hub: connections whose tracing is on report here, and every
// tracing client link that holds the event kind receives the text. Checking whether
// anyone listens is one atomic load, so a connection pays nothing while no monitor is open.
class TzefMonitor
{
public:
  static bool Listening() { return FListening.load(std::memory_order_relaxed) > 0; }
  // Called in the thread that ran the statement; the links' handlers run in it too.
  static void Trace(TzefMonitorEventKind AKind, const QString &AClassName, const QString &AObjName,
                    const QString &AMessage);

private:
  friend class TzefMonitorClientLink;
  static void Register(TzefMonitorClientLink *ALink);
  static void Unregister(TzefMonitorClientLink *ALink);
  static void Recount();
  static std::recursive_mutex &Lock();
  static std::vector<TzefMonitorClientLink *> &Links();
  static inline std::atomic<int> FListening{0};
};

// A receiver of the trace: the event kinds it wants, whether it traces now, and its handler.
class TzefMonitorClientLink
{
public:
  TzefMonitorClientLink();
  ~TzefMonitorClientLink();
  TzefMonitorClientLink(const TzefMonitorClientLink &) = delete;
  TzefMonitorClientLink &operator=(const TzefMonitorClientLink &) = delete;

  TzefMonitorEventKinds EventKinds() const { return FEventKinds.load(); }
  void SetEventKinds(TzefMonitorEventKinds AKinds) { FEventKinds = AKinds; }
  bool HasKind(TzefMonitorEventKind AKind) const { return (EventKinds() & MonitorKindBit(AKind)) != 0; }
  void IncludeKind(TzefMonitorEventKind AKind, bool AOn);
  bool Tracing() const { return FTracing.load(); }
  void SetTracing(bool ATracing);
  TzefMonitorOutputEvent OnOutput;

private:
  friend class TzefMonitor;
  std::atomic<TzefMonitorEventKinds> FEventKinds{MonitorKindBit(TzefMonitorEventKind::ekError) |
                                                  MonitorKindBit(TzefMonitorEventKind::ekCmdExecute)};
  std::atomic<bool> FTracing{false};
};

} // namespace zef
