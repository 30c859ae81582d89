#pragma once

#include <QString>
#include <QtGlobal>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace zef {

enum class TzefOperation { opBackup, opCreate, opReplace, opReCreate };
enum class TzefDBRestoreMode { rmNotDefined, rmRead_Write, rmRead_Only };
enum class TzefDBPageSize { psDefault, ps1024, ps2048, ps4096, ps8192, ps16384 };

// Switches of a backup.
class TzefBackupOptions
{
public:
  bool Convert = false;
  bool Expand = false;
  bool Garbage = false;
  bool Ignore = false;
  bool Limbo = false;
  bool NonTransportable = false;
  bool Transportable = true;
  std::int32_t Factor = -1; // -1: none

  QStringList Arguments() const;
  QString Switches() const;
};

// Switches of a restore (create, replace, re-create).
class TzefRestoreOptions
{
public:
  bool Buffers = false;
  bool Inactive = false;
  bool Kill = false;
  bool NoValidity = false;
  bool OneAtATime = false;
  bool UseAllSpace = false;
  QString Fix_FSS_Data;
  QString Fix_FSS_MetaData;
  TzefDBRestoreMode Mode = TzefDBRestoreMode::rmNotDefined;
  TzefDBPageSize PageSize = TzefDBPageSize::psDefault;

  QStringList Arguments() const;
  QString Switches() const;
};

// Runs the server's backup tool (gbak) as a child process, following its verbose output
// as progress steps.
//
// The tool gets an argument list, never a shell line. The password never goes on the
// command line, where every user of the machine could read it: it travels to the tool in
// its environment (ISC_PASSWORD, with ISC_USER), or the tool reads it from
// FetchPasswordFile. A run fails when an error line comes or when the tool ends with an
// exit code other than 0, even if it printed no error line.
class TzefFirebirdGBak
{
public:
  using TInitOperationEvent = std::function<void(TzefFirebirdGBak *Sender, int AMaxState)>;
  using TOperationEvent =
      std::function<void(TzefFirebirdGBak *Sender, int AState, const QString &AMessage, int APercent)>;
  using TLogEvent = std::function<void(TzefFirebirdGBak *Sender, const QString &ALine)>;
  using TNotifyEvent = std::function<void(TzefFirebirdGBak *Sender)>;

  TzefOperation Operation = TzefOperation::opBackup;
  TzefBackupOptions BackupOptions;
  TzefRestoreOptions RestoreOptions;
  QString Database;        // the database: a file path or "host/port:path"
  QString BackupFileName;
  QString GbakFileName = QStringLiteral("gbak"); // found on the search path when it has no folder
  QString User;
  QString Password;
  QString FetchPasswordFile;
  QString ServiceHost;
  QString OutputFilename;
  bool Suppress = false;
  bool MetaData = false;
  bool NoDBTriggers = false;
  bool Role = false;
  bool Verbose = true;

  TInitOperationEvent OnInitOperation;
  TOperationEvent OnOperation;
  TLogEvent OnLog;
  TNotifyEvent OnError;
  // Asked while the tool runs; true stops it (the run then fails, Stopped() tells why).
  // The tool is asked to end and killed only when it has not ended within
  // TzefExec::DefaultStopGraceMs: killed outright, its engine could leave the shared lock
  // folder's mutexes held and every later Firebird process waiting for them.
  std::function<bool()> StopRequested;

  bool IsBackup() const { return Operation == TzefOperation::opBackup; }

  // The tool's arguments, without the program name. No password among them.
  QStringList Arguments() const;
  // The same as one text, for display and logs.
  QString Switches() const;
  // The environment the tool runs with: the process's own, plus ISC_USER, ISC_PASSWORD
  // and ISC_MSGS where they apply.
  QStringList Environment() const;

  // Runs the tool and waits; true when it ran, printed no error line and ended with 0.
  bool Execute();
  // Whether ALine marks a step of the operation (0 to AMaxState); sets AStateIndex.
  bool IsNewState(const QString &ALine, int &AStateIndex, int AMaxState) const;

  // Results of the last run: the tool's exit code, and the reason of a failure (the first
  // error line, or a text naming the exit code or the start failure); empty after success.
  std::uint32_t ExitCode() const { return FExitCode; }
  const QString &ErrorText() const { return FErrorText; }
  bool Stopped() const { return FStopped; }

  static int MaxStateFor(TzefOperation AOperation) { return AOperation == TzefOperation::opBackup ? 23 : 16; }

  // The size a backup's last verbose line reports ("closing file, committing, and
  // finishing. N bytes written", from the tool and from the service alike); -1 for any
  // other line. The tool prints it once it has written the end record and closed the file.
  static qint64 BackupBytesWritten(const QString &ALine);

private:
  std::uint32_t FExitCode = 0;
  QString FErrorText;
  bool FStopped = false;
};

} // namespace zef
