/*
 * Starts external programs, waits for them or passes on their output line by line, and finds the
 * program associated with a file. The command-line overloads split their text and call the
 * argument-list overloads, which do the work. There prepare and applyPriority must run before the
 * start, as their settings apply only to a process not yet started. A true result says that the
 * program started; how it ended is in AExitCode.
 */
#include "zefexec.h"

#include "dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

#include <sys/resource.h>

namespace zef {

TExecCreationFlags::TExecCreationFlags(std::initializer_list<TExecCreationFlag> flags)
{
  for (auto f : flags)
    Include(f);
}

TExecCreationFlags &TExecCreationFlags::Include(TExecCreationFlag f)
{
  FBits |= 1u << unsigned(f);
  return *this;
}

TExecCreationFlags &TExecCreationFlags::Exclude(TExecCreationFlag f)
{
  FBits &= ~(1u << unsigned(f));
  return *this;
}

uint32_t TExecCreationFlags::ToSystemFlags() const
{
  uint32_t out = 0;
  for (unsigned i = 0; i < 21; ++i) {
    if (!((FBits >> i) & 1u))
      continue;
    // Bits 0 to 15 keep their place and bits 16 to 20 move up by ten, so flag 17 becomes bit 27.
    out |= i < 16 ? (1u << i) : (1u << (26 + (i - 16)));
  }
  return out;
}

TExecCreationFlags TExecCreationFlags::Default()
{
  return {TExecCreationFlag::ecfNormalPriorityClass, TExecCreationFlag::ecfNewProcessGroup};
}

// The reference lets a caller assign another opener, which later SHELL.OPEN calls then use.
QString &TzefExec::DocumentOpener()
{
  static QString opener = QStringLiteral("xdg-open");
  return opener;
}

std::function<void(const QString &)> &TzefExec::NoticeHandler()
{
  static std::function<void(const QString &)> handler = [](const QString &AText) {
    ShowMessageOK(AText, TzefDialogKind::dkInformation);
  };
  return handler;
}

QStringList TzefExec::SplitCommandLine(const QString &ACommandLine)
{
  return QProcess::splitCommand(ACommandLine);
}

// Joins the unfinished line of the previous chunk with the new one and returns only complete
// lines. With "ab" pending, the chunk "c\r\nde" returns "abc" and leaves "de" pending, so the
// caller must pass the same APending for a whole stream.
QStringList TzefExec::SplitCapturedLines(QString &APending, const QString &AChunk)
{
  QString text = APending + AChunk;
  QStringList lines = text.split(u'\n');
  if (text.endsWith(u'\n')) {
    // After a final line feed, split yields an empty last element that is not a line.
    lines.removeLast();
    APending.clear();
  } else {
    APending = lines.takeLast();
  }
  // Only complete lines lose their carriage return; one that ends a chunk waits in APending until
  // its line feed arrives.
  for (QString &l : lines)
    if (l.endsWith(u'\r'))
      l.chop(1);
  return lines;
}

namespace {

void prepare(QProcess &p, const QString &program, const QStringList &args, const QString &dir,
             const QStringList *env)
{
  p.setProgram(program);
  p.setArguments(args);
  const QString d = dir.trimmed();
  if (!d.isEmpty())
    p.setWorkingDirectory(d);
  // A given list replaces the whole environment; without one the child inherits the program's.
  if (env)
    p.setEnvironment(*env);
}

int niceFor(TExecCreationFlags f)
{
  using F = TExecCreationFlag;
  // The idle class is tested first and wins when both flags are set; 19 is the weakest priority.
  if (f.Contains(F::ecfIdlePriorityCLass))
    return 19;
  if (f.Contains(F::ecfNelowNormalPriorityClass))
    return 10;
  return 0; // raising the priority needs rights the program does not ask for
}

void applyPriority(QProcess &p, TExecCreationFlags f)
{
  const int nice = niceFor(f);
  if (nice == 0)
    return;
  // The modifier runs in the child before the new program is loaded, so process 0 means the child
  // and the caller keeps its own priority.
  p.setChildProcessModifier([nice] { setpriority(PRIO_PROCESS, 0, nice); });
}

} // namespace

bool TzefExec::ExecuteProcess(uint32_t &AExitCode, const QString &AProgramName, const QString &ACommandLine,
                              const QString &ADirectory, bool AWaitForEnd, TExecCreationFlags ACreationFlags,
                              const QStringList *AEnvirontment)
{
  return ExecuteProcess(AExitCode, AProgramName, SplitCommandLine(ACommandLine.trimmed()), ADirectory,
                        AWaitForEnd, ACreationFlags, AEnvirontment);
}

bool TzefExec::ExecuteProcess(uint32_t &AExitCode, const QString &AProgramName, const QStringList &AArguments,
                              const QString &ADirectory, bool AWaitForEnd, TExecCreationFlags ACreationFlags,
                              const QStringList *AEnvirontment)
{
  AExitCode = 0;
  QString program = AProgramName.trimmed();
  QStringList args = AArguments;
  if (program.compare(QStringLiteral("SHELL.OPEN"), Qt::CaseInsensitive) == 0) {
    // the arguments name a document: it opens with the program associated with its type
    program = DocumentOpener();
  }
  if (program.isEmpty()) {
    if (args.isEmpty())
      return false;
    // Without a program name the first argument takes its place: {"ls", "-l"} runs "ls" with
    // {"-l"}.
    program = args.takeFirst();
  }
  if (ACreationFlags.IsEmpty())
    ACreationFlags = TExecCreationFlags::Default();

  // Without waiting there is no exit code to report, so AExitCode stays 0.
  if (!AWaitForEnd) {
    QProcess p;
    prepare(p, program, args, ADirectory, AEnvirontment);
    applyPriority(p, ACreationFlags);
    return p.startDetached();
  }
  QProcess p;
  prepare(p, program, args, ADirectory, AEnvirontment);
  applyPriority(p, ACreationFlags);
  p.setProcessChannelMode(QProcess::ForwardedChannels);
  p.start();
  // Here -1 means no time limit; false comes back when the program cannot be started.
  if (!p.waitForStarted(-1))
    return false;
  p.waitForFinished(-1);
  // A crash has no usable exit code and is reported as 4294967295, the unsigned form of -1.
  AExitCode = p.exitStatus() == QProcess::NormalExit ? uint32_t(p.exitCode()) : uint32_t(-1);
  return true;
}

bool TzefExec::ExecuteAndCaptureProcess(uint32_t &AExitCode, const QString &AProgramName,
                                        const QString &ACommandLine, const QString &ADirectory,
                                        const TCaptureCallback &ACallback, TExecCreationFlags ACreationFlags,
                                        const QStringList *AEnvirontment)
{
  QStringList args = SplitCommandLine(ACommandLine);
  QString program = AProgramName.trimmed();
  if (program.isEmpty() && !args.isEmpty())
    program = args.takeFirst();
  return ExecuteAndCaptureProcess(AExitCode, program, args, ADirectory, ACallback, ACreationFlags,
                                  AEnvirontment);
}

bool TzefExec::ExecuteAndCaptureProcess(uint32_t &AExitCode, const QString &AProgramName,
                                        const QStringList &AArguments, const QString &ADirectory,
                                        const TCaptureCallback &ACallback, TExecCreationFlags ACreationFlags,
                                        const QStringList *AEnvirontment, const std::function<bool()> &AStopRequested,
                                        int AStopGraceMs)
{
  AExitCode = 0;
  if (ACreationFlags.IsEmpty())
    ACreationFlags = TExecCreationFlags::Default();
  ACreationFlags.Exclude(TExecCreationFlag::ecfNewProcessGroup);

  QProcess p;
  prepare(p, AProgramName.trimmed(), AArguments, ADirectory, AEnvirontment);
  applyPriority(p, ACreationFlags);
  // Standard error joins standard output, so the callback gets both as one stream of lines.
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QIODevice::ReadWrite);
  if (!p.waitForStarted(-1))
    return false;
  // Closing its input gives a child that reads it an end of file instead of an endless wait.
  p.closeWriteChannel();

  QString pending;
  auto drain = [&] {
    // Output is read even without a callback, so that it does not pile up in the buffer.
    const QByteArray chunk = p.readAll();
    if (chunk.isEmpty() || !ACallback)
      return;
    // tools print in the locale's encoding, which is UTF-8 here
    for (const QString &line : SplitCapturedLines(pending, QString::fromLocal8Bit(chunk)))
      ACallback(line);
  };
  // waitForFinished answers false once the process is no longer running (it may end
  // while events are processed), so the state decides when the loop is over.
  bool stopped = false;
  QElapsedTimer sinceStop;
  while (p.state() != QProcess::NotRunning) {
    // Waiting in slices of 100 ms lets the loop handle events, deliver lines and ask for a stop
    // while the child runs. Callbacks therefore run on the calling thread, and event handlers may
    // run in between.
    p.waitForFinished(100);
    QCoreApplication::processEvents();
    drain();
    // Stopping has two stages: terminate asks the child to end, and if it still runs after
    // AStopGraceMs, kill forces it. Once a stop is accepted, AStopRequested is not asked again.
    if (!stopped && AStopRequested && AStopRequested()) {
      stopped = true;
      sinceStop.start();
      p.terminate();
    } else if (stopped && sinceStop.elapsed() >= AStopGraceMs && p.state() != QProcess::NotRunning) {
      p.kill();
      p.waitForFinished(-1);
    }
  }
  // Collects what arrived between the last pass and the end of the process.
  drain();
  // A last line without a line feed is still output: hand it over rather than lose it.
  if (ACallback && !pending.isEmpty())
    ACallback(pending);
  // A stopped run reports 4294967295 even if the child ended normally after the request, yet the
  // result is still true.
  AExitCode = !stopped && p.exitStatus() == QProcess::NormalExit ? uint32_t(p.exitCode()) : uint32_t(-1);
  return true;
}

QString TzefExec::AdminNotAvailableText()
{
  return QStringLiteral("Program rendszergazdai jogokkal történő indítása ezen a rendszeren nem érhető el.");
}

bool TzefExec::ExecuteAsAdmin(const QString &AFileName, bool AWaitForEnd, const QString &AParameters, void *AHandle)
{
  (void)AFileName;
  (void)AWaitForEnd;
  (void)AParameters;
  (void)AHandle;
  // Nothing is started: the user is told so through the handler, if one is set, and the caller
  // gets false.
  if (NoticeHandler())
    NoticeHandler()(AdminNotAvailableText());
  return false;
}

// Goes from the file's MIME type to the desktop entry xdg-mime names for it, then to that entry's
// command. A step that finds nothing ends the search with an empty string.
QString TzefExec::GetFileExecutable(const QString &AFileName)
{
  const QString mime = QMimeDatabase().mimeTypeForFile(AFileName).name();
  QProcess q;
  q.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mime});
  if (!q.waitForFinished(5000) || q.exitCode() != 0)
    return QString();
  const QString desktop = QString::fromLocal8Bit(q.readAllStandardOutput()).trimmed();
  if (desktop.isEmpty())
    return QString();
  const QString file =
      QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktop);
  QFile f(file);
  if (file.isEmpty() || !f.open(QIODevice::ReadOnly | QIODevice::Text))
    return QString();
  QTextStream in(&f);
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.startsWith(QStringLiteral("Exec="))) {
      // The first Exec line decides, and only its first word counts: "Exec=viewer %U" looks up
      // "viewer" on the search path and drops the placeholder.
      const QStringList parts = QProcess::splitCommand(line.mid(5));
      if (parts.isEmpty())
        return QString();
      return QStandardPaths::findExecutable(parts.first());
    }
  }
  return QString();
}

} // namespace zef
