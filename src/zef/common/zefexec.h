#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

namespace zef {

// Process-creation options kept by name; on this system only the priority classes and
// the detached start have an effect (the others are accepted and ignored).
enum class TExecCreationFlag : uint8_t {
  ecfDebugProcess, ecfDebugOnlyThisProcess, ecfSuspended, ecfDetachedProcess, ecfNewConsole,
  ecfNormalPriorityClass, ecfIdlePriorityCLass, ecfHighPriorityClass, ecfRealtimePriorityClass,
  ecfNewProcessGroup, ecfUnicodeEnvironment, ecfSeparateWOWVDM, ecfSeparateSharedWOWVND, ecfForceDOS,
  ecfNelowNormalPriorityClass, ecfAboveNormalPriorityClass, ecfDefaultErrorMode, ecfNoWindow,
  ecfProfileUser, ecfProfileKernel, ecfProfileServer
};

class TExecCreationFlags
{
public:
  TExecCreationFlags() = default;
  TExecCreationFlags(std::initializer_list<TExecCreationFlag> flags);
  bool Contains(TExecCreationFlag f) const { return (FBits >> unsigned(f)) & 1u; }
  TExecCreationFlags &Include(TExecCreationFlag f);
  TExecCreationFlags &Exclude(TExecCreationFlag f);
  bool IsEmpty() const { return FBits == 0; }
  // The stored process-creation bit values (bits 0-15, then 26-30).
  uint32_t ToSystemFlags() const;
  // The empty set stands for {normal priority, new process group}.
  static TExecCreationFlags Default();

private:
  uint32_t FBits = 0;
};

using TCaptureCallback = std::function<void(const QString &)>;

// Starting other programs. Programs get an argument list, never a shell command line:
// a command-line text is split into arguments by the usual quoting rules and passed on
// without a shell, so nothing in it is interpreted.
class TzefExec
{
public:
  static bool ExecuteProcess(uint32_t &AExitCode, const QString &AProgramName, const QString &ACommandLine,
                             const QString &ADirectory, bool AWaitForEnd,
                             TExecCreationFlags ACreationFlags = {},
                             const QStringList *AEnvirontment = nullptr);
  static bool ExecuteProcess(uint32_t &AExitCode, const QString &AProgramName, const QStringList &AArguments,
                             const QString &ADirectory, bool AWaitForEnd,
                             TExecCreationFlags ACreationFlags = {},
                             const QStringList *AEnvirontment = nullptr);

  // Runs and waits, handing each complete output line (stdout and stderr) to ACallback.
  static bool ExecuteAndCaptureProcess(uint32_t &AExitCode, const QString &AProgramName,
                                       const QString &ACommandLine, const QString &ADirectory,
                                       const TCaptureCallback &ACallback,
                                       TExecCreationFlags ACreationFlags = {},
                                       const QStringList *AEnvirontment = nullptr);
  // AStopRequested, when given, is asked while the program runs; once it answers true the
  // program is asked to end (SIGTERM) and its output is still read; only a program that
  // has not ended AStopGraceMs later is killed. The exit code of a stopped run is -1.
  // A program is not killed outright because it may hold locks shared with other
  // processes: the database engine in the backup tool keeps mutexes in the lock folder's
  // shared memory, and one killed while holding them leaves every later Firebird process
  // of the machine (the server too) waiting for them for good. On SIGTERM it shuts its
  // engine down and releases them.
  static constexpr int DefaultStopGraceMs = 10000;
  static bool ExecuteAndCaptureProcess(uint32_t &AExitCode, const QString &AProgramName,
                                       const QStringList &AArguments, const QString &ADirectory,
                                       const TCaptureCallback &ACallback,
                                       TExecCreationFlags ACreationFlags = {},
                                       const QStringList *AEnvirontment = nullptr,
                                       const std::function<bool()> &AStopRequested = {},
                                       int AStopGraceMs = DefaultStopGraceMs);

  // Elevated start has no meaning here: the user is told so and the result is false.
  static bool ExecuteAsAdmin(const QString &AFileName, bool AWaitForEnd, const QString &AParameters,
                             void *AHandle = nullptr);
  static QString AdminNotAvailableText();

  // The program the desktop associates with the file's type (full path), empty when none.
  static QString GetFileExecutable(const QString &AFileName);

  // The program that opens a document with its associated program ("SHELL.OPEN").
  // xdg-open by default; settable so that a deployment or a test can choose another.
  static QString &DocumentOpener();

  // Where the elevated-start notice goes; by default the message dialog of the framework.
  static std::function<void(const QString &)> &NoticeHandler();

  // Splits a command line into arguments ("a b" "c" -> [a b, c]) without a shell.
  static QStringList SplitCommandLine(const QString &ACommandLine);

  // Joins pending output and a new chunk into complete lines; what follows the last line
  // feed is kept in APending for the next chunk.
  static QStringList SplitCapturedLines(QString &APending, const QString &AChunk);
};

} // namespace zef
