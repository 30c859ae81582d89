/*
 * Keeps the list of existing links and hands trace events to those that want them. Links enter and
 * leave the list in their constructor and destructor, and FListening is recounted under the lock
 * whenever the list or a tracing flag changes. Handlers run with that lock held, so a slow one
 * delays other tracing threads.
 */
#include "zefmonitor.h"

#include <algorithm>

namespace zef {

std::recursive_mutex &TzefMonitor::Lock()
{
  // Recursive because a handler, already under the lock, may switch tracing or destroy a link,
  // which locks again.
  static std::recursive_mutex lock;
  return lock;
}

std::vector<TzefMonitorClientLink *> &TzefMonitor::Links()
{
  static std::vector<TzefMonitorClientLink *> links;
  return links;
}

// Call with the lock held, as it walks the shared list.
void TzefMonitor::Recount()
{
  int n = 0;
  for (const TzefMonitorClientLink *l : Links())
    n += l->Tracing() ? 1 : 0;
  FListening.store(n);
}

void TzefMonitor::Register(TzefMonitorClientLink *ALink)
{
  std::lock_guard<std::recursive_mutex> g(Lock());
  Links().push_back(ALink);
  Recount();
}

void TzefMonitor::Unregister(TzefMonitorClientLink *ALink)
{
  std::lock_guard<std::recursive_mutex> g(Lock());
  auto &links = Links();
  links.erase(std::remove(links.begin(), links.end(), ALink), links.end());
  Recount();
}

void TzefMonitor::Trace(TzefMonitorEventKind AKind, const QString &AClassName, const QString &AObjName,
                        const QString &AMessage)
{
  if (!Listening())
    return;
  std::lock_guard<std::recursive_mutex> g(Lock());
  // A handler may close its own link; walk a copy and skip the ones gone meanwhile.
  const std::vector<TzefMonitorClientLink *> links = Links();
  for (TzefMonitorClientLink *l : links) {
    // Only the pointer is compared here, so a link destroyed by an earlier handler is not
    // dereferenced.
    if (std::find(Links().begin(), Links().end(), l) == Links().end())
      continue;
    if (l->Tracing() && l->HasKind(AKind) && l->OnOutput)
      l->OnOutput(AClassName, AObjName, AMessage);
  }
}

TzefMonitorClientLink::TzefMonitorClientLink() { TzefMonitor::Register(this); }

TzefMonitorClientLink::~TzefMonitorClientLink() { TzefMonitor::Unregister(this); }

void TzefMonitorClientLink::IncludeKind(TzefMonitorEventKind AKind, bool AOn)
{
  // No recount is needed, as FListening depends on tracing alone.
  const TzefMonitorEventKinds bit = MonitorKindBit(AKind);
  if (AOn)
    FEventKinds |= bit;
  else
    FEventKinds &= ~bit;
}

void TzefMonitorClientLink::SetTracing(bool ATracing)
{
  std::lock_guard<std::recursive_mutex> g(TzefMonitor::Lock());
  FTracing = ATracing;
  TzefMonitor::Recount();
}

} // namespace zef
