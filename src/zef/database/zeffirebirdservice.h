#pragma once

// A backup through the client library's service manager, run by the engine in this
// process. The embedded engine holds a database it has open for its own process alone,
// so the backup tool started as a child process is refused that file; the service runs
// inside the same engine and may read it while the program stays connected.

#include <QString>
#include <functional>

namespace zef {

class TzefFirebirdService
{
public:
  // Host empty: the embedded engine of this process; else "host/port" (port 0 left out).
  QString Host;
  int Port = 0;
  QString User;
  QString Password;

  // Each line of the verbose output.
  std::function<void(const QString &ALine)> OnLog;
  // Asked between output lines; true makes the run fail once the service has ended (the
  // engine cannot cancel it, and it must not go on writing after the caller cleaned up).
  std::function<bool()> StopRequested;

  // Backs ADatabase up into ABackupFile (transportable, verbose); true when the service
  // ended without an error. ErrorText() tells why it failed.
  bool Backup(const QString &ADatabase, const QString &ABackupFile);

  const QString &ErrorText() const { return FErrorText; }
  bool Stopped() const { return FStopped; }

private:
  QString FErrorText;
  bool FStopped = false;
};

} // namespace zef
