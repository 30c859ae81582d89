/*
 * Writes a text report for unhandled exceptions, std::terminate and five fatal signals. A
 * replacement __cxa_throw records the stack of the throwing thread, and BuildReport joins it with
 * the class and message of the exception. FormatReport makes the text, WriteReport stores it and
 * OnShowReport displays it. Signals take a separate path over buffers that Install fills in
 * advance, because little may be called inside a handler. HandleException has to read the throw
 * stack before its callbacks run, as their own throws would overwrite it.
 */
#include "crashreporter.h"

#include "zef/common/dialogs.h"
#include "zef/common/systemhelpers.h"
#include "zef/common/unhandledexception.h"
#include "zef/common/zefexception.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>
#include <QApplication>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <signal.h>
#include <typeinfo>
#include <unistd.h>

// Declared here rather than through <cxxabi.h>, whose declaration of __cxa_throw this
// file replaces.
namespace __cxxabiv1 {
extern "C" char *__cxa_demangle(const char *, char *, size_t *, int *);
extern "C" std::type_info *__cxa_current_exception_type();
} // namespace __cxxabiv1

namespace {

// Deeper stacks are cut here; the static arrays of the signal path are sized by it too.
constexpr int MaxFrames = 64;

struct TThrowStack
{
  std::array<void *, MaxFrames> Frames{};
  int Count = 0;
};

// One per thread, and each throw overwrites it, so it describes an exception only until the same
// thread throws again, even if that later throw is caught at once.
thread_local TThrowStack LastThrow;

using TCxaThrow = void (*)(void *, void *, void (*)(void *));

} // namespace

// Every throw of the process passes here first: the frames are recorded, then the
// run-time's own routine throws. Recording addresses only keeps a throw cheap.
// The type argument is the thrown type's std::type_info, declared as the compiler does.
extern "C" [[noreturn]] void __cxa_throw(void *AThrown, void *AType, void (*ADestructor)(void *))
{
  // RTLD_NEXT finds the definition after this one, which is the run-time's; an ordinary lookup
  // could return this function and recurse. The search is done once, at the first throw.
  static const TCxaThrow real = reinterpret_cast<TCxaThrow>(dlsym(RTLD_NEXT, "__cxa_throw"));
  LastThrow.Count = backtrace(LastThrow.Frames.data(), MaxFrames);
  real(AThrown, AType, ADestructor);
  // The pointer's type does not say that the call never returns, so the compiler is told here.
  __builtin_unreachable();
}

namespace {

QString Demangle(const char *AName)
{
  int status = 0;
  // The run-time allocates the result with malloc, hence the free below. A name it cannot read is
  // returned as it came.
  char *demangled = __cxxabiv1::__cxa_demangle(AName, nullptr, nullptr, &status);
  if (status != 0 || !demangled)
    return QString::fromLatin1(AName);
  const QString result = QString::fromLatin1(demangled);
  std::free(demangled);
  return result;
}

// Function and source line of each frame from the modules' debug information, through
// addr2line (an argument vector, never a shell); empty entries where it knows nothing.
QStringList SourceLines(void *const *AFrames, int ACount)
{
  // Starts with one empty entry for each frame, so a skipped frame or module does not shift the
  // others.
  QStringList result(ACount);
  // Frames are grouped by module, so addr2line starts once per file and not once per frame.
  // Frames[k] and Offsets[k] belong together and lead each answer back to its place in the result.
  struct TModule { QString Path; QList<int> Frames; QStringList Offsets; };
  QList<TModule> modules;
  for (int i = 0; i < ACount; ++i) {
    Dl_info info{};
    if (!dladdr(AFrames[i], &info) || !info.dli_fname || !info.dli_fbase)
      continue;
    // A return address: the call is the instruction before it.
    const quintptr address = quintptr(AFrames[i]) - (i > 0 ? 1 : 0);
    const QString path = QString::fromLocal8Bit(info.dli_fname);
    auto it = std::find_if(modules.begin(), modules.end(), [&](const TModule &m) { return m.Path == path; });
    if (it == modules.end()) {
      modules.append({path, {}, {}});
      it = modules.end() - 1;
    }
    it->Frames << i;
    // addr2line is given the offset within the module: address 0x7f10001234 with base 0x7f10000000
    // gives 0x1234.
    it->Offsets << QStringLiteral("0x%1").arg(address - quintptr(info.dli_fbase), 0, 16);
  }
  for (const TModule &m : std::as_const(modules)) {
    QProcess tool;
    tool.start(QStringLiteral("addr2line"), QStringList{QStringLiteral("-f"), QStringLiteral("-C"), QStringLiteral("-e"), m.Path} + m.Offsets);
    // A tool that is missing or takes more than 5 seconds leaves the entries of its module empty,
    // and the report goes on.
    if (!tool.waitForFinished(5000)) {
      tool.kill();
      tool.waitForFinished(1000);
      continue;
    }
    const QStringList lines = QString::fromLocal8Bit(tool.readAllStandardOutput()).split(u'\n');
    for (int k = 0; k < m.Frames.size() && 2 * k + 1 < lines.size(); ++k) {
      const QString function = lines[2 * k].trimmed(), where = lines[2 * k + 1].trimmed();
      if (function == u"??" && where.startsWith(u"??"))
        continue;
      result[m.Frames[k]] = where.startsWith(u"??") ? function : function + QStringLiteral(" at ") + where;
    }
  }
  return result;
}

// "binary(mangled+0x12) [0x4005]" with the mangled name made readable, then the function
// and source line the debug information names.
QStringList Symbolise(void *const *AFrames, int ACount)
{
  QStringList lines;
  char **symbols = backtrace_symbols(AFrames, ACount);
  const QStringList sources = SourceLines(AFrames, ACount);
  for (int i = 0; i < ACount; ++i) {
    // backtrace_symbols gives null when it cannot allocate; the bare address is shown then.
    QString line = symbols ? QString::fromLocal8Bit(symbols[i])
                           : QStringLiteral("[0x%1]").arg(quintptr(AFrames[i]), 0, 16);
    const int open = line.indexOf(u'(');
    const int plus = line.indexOf(u'+', open);
    // There must be a name between the bracket and the plus. In a(b+0x1) open is 1 and plus is 3,
    // so b is demangled; in a(+0x1) plus is 2, not above open + 1, and the line stays as it is.
    if (open >= 0 && plus > open + 1) {
      const QByteArray mangled = line.mid(open + 1, plus - open - 1).toLatin1();
      line = line.left(open + 1) + Demangle(mangled.constData()) + line.mid(plus);
    }
    if (!sources.value(i).isEmpty())
      line += QStringLiteral(" — ") + sources.value(i);
    lines << QStringLiteral("#%1 %2").arg(i, 2, 10, QLatin1Char('0')).arg(line);
  }
  // The array and its texts are one block, so a single free releases them; null is allowed.
  std::free(symbols);
  return lines;
}

// ---- fatal signals: only async-signal-safe calls below ----

constexpr std::array<int, 5> FatalSignals{SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// Filled by Install, index for index with FatalSignals, and given back by Uninstall.
std::array<struct sigaction, FatalSignals.size()> PreviousActions{};
// Also serves as a switch: while it is empty, the handler writes no report.
char SignalReportPath[4096] = {0};
// Keeps a second fatal signal, raised while the first is being reported, from starting another
// report over it.
volatile sig_atomic_t InSignal = 0;
// The program file and where it is loaded, found at installation: the handler hands the
// frames inside it to addr2line for their functions and source lines.
char ExecutablePath[4096] = {0};
uintptr_t ExecutableBase = 0;
constexpr const char *Addr2Line = "/usr/bin/addr2line";

// write may take only part of the text, so the loop goes on from where it stopped. An error ends
// it quietly, since a handler has no one to tell.
void WriteText(int AFd, const char *AText)
{
  size_t left = std::strlen(AText);
  while (left > 0) {
    const ssize_t n = ::write(AFd, AText, left);
    if (n <= 0)
      return;
    AText += n;
    left -= size_t(n);
  }
}

const char *SignalName(int ASignal)
{
  switch (ASignal) {
  case SIGSEGV: return "SIGSEGV (érvénytelen memóriacím)";
  case SIGBUS: return "SIGBUS (buszhiba)";
  case SIGILL: return "SIGILL (érvénytelen utasítás)";
  case SIGFPE: return "SIGFPE (aritmetikai hiba)";
  case SIGABRT: return "SIGABRT (a program leállt)";
  default: return "ismeretlen jelzés";
  }
}

// Hex text of AValue into ABuffer ("0x1f"), without allocating.
void HexText(uintptr_t AValue, char *ABuffer)
{
  // Two digits for each byte are the most a pointer needs. They come out lowest first and are
  // copied back in reverse: 0x1f yields f, then 1, and is written as 0x1f. The do loop runs at
  // least once, so 0 becomes 0x0.
  char digits[2 * sizeof(uintptr_t)];
  int n = 0;
  do {
    digits[n++] = "0123456789abcdef"[AValue & 0xf];
    AValue >>= 4;
  } while (AValue && n < int(sizeof(digits)));
  *ABuffer++ = '0';
  *ABuffer++ = 'x';
  while (n > 0)
    *ABuffer++ = digits[--n];
  *ABuffer = 0;
}

// The functions and source lines of the frames in the program file, written by addr2line
// (a child process started with an argument vector; it is stopped after 10 seconds).
void WriteFrameSources(int AFd, void *const *AFrames, int ACount)
{
  // Without the path and base found by Install, or without the tool, the report keeps just the raw
  // frames.
  if (!ExecutablePath[0] || !ExecutableBase || ::access(Addr2Line, X_OK) != 0)
    return;
  // Static, so no heap is needed and the stack of the crashed thread is spared. An entry holds 0x,
  // the digits and the closing zero, which is 19 characters with 8-byte pointers.
  static char offsets[MaxFrames][2 + 2 * sizeof(uintptr_t) + 1];
  // Five fixed arguments, up to 64 offsets and the closing null make 70, which is MaxFrames + 6.
  static char *argv[MaxFrames + 6];
  int argc = 0;
  argv[argc++] = const_cast<char *>("addr2line");
  argv[argc++] = const_cast<char *>("-f");
  argv[argc++] = const_cast<char *>("-C");
  argv[argc++] = const_cast<char *>("-e");
  argv[argc++] = ExecutablePath;
  const int first = argc;
  for (int i = 0; i < ACount && i < MaxFrames; ++i) {
    const uintptr_t address = uintptr_t(AFrames[i]) - (i > 0 ? 1 : 0); // the call, not the return
    // An address below the base would wrap around in the unsigned subtraction.
    if (address < ExecutableBase)
      continue;
    HexText(address - ExecutableBase, offsets[i]);
    argv[argc++] = offsets[i];
  }
  argv[argc] = nullptr;
  if (argc == first)
    return;
  WriteText(AFd, "\nFüggvények és forrássorok (a program keretei):\n");
  const pid_t child = ::fork();
  // The child makes the report file its standard output. The alarm stays armed across execv, so it
  // ends a hanging addr2line. _exit is reached only when execv fails, and it skips the exit
  // handlers inherited from the parent.
  if (child == 0) {
    ::dup2(AFd, STDOUT_FILENO);
    ::alarm(10);
    ::execv(Addr2Line, argv);
    ::_exit(127);
  }
  if (child > 0) {
    int status = 0;
    // An interrupted wait is repeated, so the report is not closed and the process not ended while
    // addr2line is still writing.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

// Writes the report at most once per process, then raises the same signal again under its default
// action, so the parent process still sees a death by that signal.
void FatalSignalHandler(int ASignal)
{
  if (!InSignal && SignalReportPath[0]) {
    InSignal = 1;
    // The name carries the process id, so a file left by an earlier process with the same id is
    // overwritten.
    const int fd = ::open(SignalReportPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
      WriteText(fd, "Orvena hibajelentés\nFajta: jelzés\nJelzés: ");
      WriteText(fd, SignalName(ASignal));
      WriteText(fd, "\n\nHívási verem:\n");
      void *frames[MaxFrames];
      const int count = backtrace(frames, MaxFrames);
      // This variant writes straight to the descriptor and, unlike backtrace_symbols, does not
      // call malloc.
      backtrace_symbols_fd(frames, count, fd);
      WriteFrameSources(fd, frames, count);
      ::close(fd);
    }
    WriteText(STDERR_FILENO, "Orvena: fatal signal, report written to ");
    WriteText(STDERR_FILENO, SignalReportPath);
    WriteText(STDERR_FILENO, "\n");
  }
  // The default action ends the process (with a core dump where enabled).
  ::signal(ASignal, SIG_DFL);
  ::raise(ASignal);
}

std::terminate_handler PreviousTerminate = nullptr;

// Uses the ordinary report path, which allocates, unlike the signal handler. Whatever throws on
// the way is swallowed so that abort is still reached. When terminate was called with no active
// exception, current_exception is null and the report has neither class nor throw stack.
[[noreturn]] void TerminateHandler()
{
  try {
    TCrashReporter &reporter = TCrashReporter::Instance();
    const TCrashReport report = reporter.BuildReport(std::current_exception(), TCrashReport::TKind::Terminate);
    const QString file = reporter.WriteReport(report);
    std::fprintf(stderr, "Orvena: terminated, report written to %s\n", file.toLocal8Bit().constData());
    // A message box needs a running user interface on its own thread.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) &&
        QThread::currentThread() == QCoreApplication::instance()->thread() && reporter.OnShowReport)
      reporter.OnShowReport(report, file);
  } catch (...) {
    // Ending is all that is left.
  }
  // std::abort raises SIGABRT: the report is written already.
  SignalReportPath[0] = 0;
  ::signal(SIGABRT, SIG_DFL);
  std::abort();
}

void AddStack(QString &AText, const QString &ACaption, const QStringList &AStack)
{
  if (AStack.isEmpty())
    return;
  AText += QStringLiteral("\n%1:\n").arg(ACaption);
  for (const QString &line : AStack)
    AText += QStringLiteral("  ") + line + u'\n';
}

} // namespace

TCrashReporter &TCrashReporter::Instance()
{
  static TCrashReporter reporter;
  // The initialiser runs the lambda once, on first use, so later calls of Instance do not
  // overwrite callbacks that the program has set since.
  static const bool defaults = [] {
    reporter.OnShowReport = [](const TCrashReport &AReport, const QString &AFileName) {
      zef::ShowMessageOK(DialogText(AReport, AFileName), zef::TzefDialogKind::dkError);
    };
    reporter.OnCustomData = [](TCrashReportFields &AData) {
      AData << qMakePair(QStringLiteral("State"), Instance().StateText());
    };
    return true;
  }();
  (void)defaults;
  return reporter;
}

// Each part has its own try, so a failing memory query still leaves the OnDbGensInfo text, and the
// other way round.
QString TCrashReporter::StateText() const
{
  QString memory;
  try {
    memory = QStringLiteral("ProcessMemory ") + zef::FormatByteSize(true, zef::GetProcessWorkingSetSize());
  } catch (...) {
    memory.clear();
  }
  QString gens;
  try {
    if (OnDbGensInfo)
      gens = OnDbGensInfo();
  } catch (...) {
    gens.clear();
  }
  return memory + QStringLiteral("\r\n") + gens;
}

QString TCrashReporter::ReportFolder() const
{
  if (!FReportFolder.isEmpty())
    return FReportFolder;
  return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/CrashReports");
}

void TCrashReporter::SetReportFolder(const QString &AFolder)
{
  FReportFolder = AFolder;
  // Once installed, the signal path works from its own copy of the file name, which has to follow
  // the change; before that, Install makes it.
  if (FInstalled)
    PrepareSignalReport();
}

void TCrashReporter::PrepareSignalReport()
{
  // The signal handler may not allocate: its file name is made now.
  const QString folder = ReportFolder();
  QDir().mkpath(folder);
  const QByteArray path = QFile::encodeName(
      folder + QStringLiteral("/orvena_crash_signal_%1.txt").arg(QCoreApplication::applicationPid()));
  // At most 4095 bytes are copied, which leaves room for the closing zero.
  const size_t n = std::min(sizeof(SignalReportPath) - 1, size_t(path.size()));
  std::memcpy(SignalReportPath, path.constData(), n);
  SignalReportPath[n] = 0;
}

void TCrashReporter::Install()
{
  // A second run would save our own handlers as the previous ones, and Uninstall would then put
  // those back.
  if (FInstalled)
    return;
  FInstalled = true;
  // The first backtrace loads the unwinder; a signal handler must not be the first.
  void *warm[2];
  backtrace(warm, 2);
  // The handler only reads its file name, program path and base, so all three are prepared before
  // it is set below.
  PrepareSignalReport();
  if (ExecutablePath[0] == 0) {
    const ssize_t n = ::readlink("/proc/self/exe", ExecutablePath, sizeof(ExecutablePath) - 1);
    // readlink adds no closing zero and gives -1 on failure, which leaves the path empty here.
    ExecutablePath[n > 0 ? n : 0] = 0;
    Dl_info info{};
    // The handler's own address is used to find the module that holds this code, and with it the
    // load base.
    if (dladdr(reinterpret_cast<void *>(&FatalSignalHandler), &info) && info.dli_fbase)
      ExecutableBase = uintptr_t(info.dli_fbase);
  }
  zef::SetUnhandledExceptionHandler([](std::exception_ptr AException) { Instance().HandleException(AException); });
  PreviousTerminate = std::set_terminate(TerminateHandler);
  for (size_t i = 0; i < FatalSignals.size(); ++i) {
    struct sigaction action = {};
    action.sa_handler = FatalSignalHandler;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND restores the default action as the handler is entered, so the same fault inside
    // it ends the process instead of looping.
    action.sa_flags = SA_RESETHAND;
    sigaction(FatalSignals[i], &action, &PreviousActions[i]);
  }
}

void TCrashReporter::Uninstall()
{
  if (!FInstalled)
    return;
  FInstalled = false;
  zef::SetUnhandledExceptionHandler({});
  std::set_terminate(PreviousTerminate);
  for (size_t i = 0; i < FatalSignals.size(); ++i)
    sigaction(FatalSignals[i], &PreviousActions[i], nullptr);
  // The emptied path keeps the handler from writing, should it still be entered.
  SignalReportPath[0] = 0;
}

QStringList TCrashReporter::CurrentStack(int ASkip)
{
  void *frames[MaxFrames];
  const int count = backtrace(frames, MaxFrames);
  // The added 1 drops this function's frame; the ASkip of 1 that BuildReport passes drops its own
  // as well. The minimum keeps the count from going negative on a short stack.
  const int skip = std::min(count, ASkip + 1); // this function itself
  return Symbolise(frames + skip, count - skip);
}

QStringList TCrashReporter::LastThrowStack()
{
  // Frame 0 is the throw hook itself.
  if (LastThrow.Count <= 1)
    return {};
  return Symbolise(LastThrow.Frames.data() + 1, LastThrow.Count - 1);
}

TCrashReport TCrashReporter::BuildReport(std::exception_ptr AException, TCrashReport::TKind AKind)
{
  // Without an exception the recorded throw belongs to some earlier one, so no throw stack is
  // given.
  return BuildReport(AException, AKind, AException ? LastThrowStack() : QStringList());
}

TCrashReport TCrashReporter::BuildReport(std::exception_ptr AException, TCrashReport::TKind AKind,
                                         const QStringList &AThrowStack)
{
  TCrashReport report;
  report.Kind = AKind;
  report.Time = QDateTime::currentDateTime();
  if (AException) {
    try {
      // Rethrowing is the way to reach the type behind an exception_ptr. The handlers go from the
      // one that yields most, with class, message and source line, to the one that yields only a
      // type name.
      std::rethrow_exception(AException);
    } catch (const zef::Exception &e) {
      report.ExceptionClass = QString::fromLatin1(e.ClassName());
      report.Message = e.Message();
      if (e.File()) {
        report.SourceFile = QString::fromLocal8Bit(e.File());
        report.SourceLine = e.Line();
      }
    } catch (const std::exception &e) {
      report.ExceptionClass = Demangle(typeid(e).name());
      report.Message = QString::fromLocal8Bit(e.what());
    } catch (...) {
      // A thrown int, for example, carries no message; its type name is all that can be reported.
      const std::type_info *type = __cxxabiv1::__cxa_current_exception_type();
      report.ExceptionClass = type ? Demangle(type->name()) : QStringLiteral("ismeretlen");
    }
  }
  report.ThrowStack = AThrowStack;
  report.HandlerStack = CurrentStack(1);
  try {
    // One try covers both callbacks: when the first throws, the second is not asked, and the
    // fields filled so far stay.
    if (OnCustomData)
      OnCustomData(report.CustomData);
    if (OnCustomWebFields)
      OnCustomWebFields(report.WebFields);
  } catch (...) {
    // The report matters more than its extras.
  }
  return report;
}

QString TCrashReporter::FormatReport(const TCrashReport &AReport)
{
  QString kind;
  switch (AReport.Kind) {
  case TCrashReport::TKind::Exception: kind = QStringLiteral("kezeletlen kivétel"); break;
  case TCrashReport::TKind::Terminate: kind = QStringLiteral("a program leállt (terminate)"); break;
  case TCrashReport::TKind::Signal: kind = QStringLiteral("jelzés"); break;
  }
  QString text = QStringLiteral("Orvena hibajelentés\n");
  text += QStringLiteral("Fajta: %1\n").arg(kind);
  text += QStringLiteral("Időpont: %1\n").arg(AReport.Time.toString(QStringLiteral("yyyy.MM.dd. HH:mm:ss")));
  text += QStringLiteral("Program: %1 %2\n")
              .arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
  text += QStringLiteral("Számítógép: %1\n").arg(zef::GetComputerName());
  text += QStringLiteral("Felhasználó: %1\n").arg(zef::GetWindowsUserName());
  for (const auto &field : AReport.WebFields)
    text += QStringLiteral("%1: %2\n").arg(field.first, field.second);
  text += QStringLiteral("\nKivétel osztálya: %1\n").arg(AReport.ExceptionClass);
  text += QStringLiteral("Üzenet: %1\n").arg(AReport.Message);
  if (!AReport.SourceFile.isEmpty())
    text += QStringLiteral("Forrás: %1:%2\n").arg(AReport.SourceFile).arg(AReport.SourceLine);
  for (const auto &field : AReport.CustomData)
    text += QStringLiteral("\n%1:\n%2\n").arg(field.first, field.second);
  AddStack(text, QStringLiteral("Hívási verem a kivétel kiváltásakor"), AReport.ThrowStack);
  AddStack(text, QStringLiteral("Hívási verem a hiba kezelésekor"), AReport.HandlerStack);
  return text;
}

QString TCrashReporter::WriteReport(const TCrashReport &AReport)
{
  const QString folder = ReportFolder();
  if (!QDir().mkpath(folder))
    return QString();
  const QString stem = folder + QStringLiteral("/orvena_crash_") +
                       AReport.Time.toString(QStringLiteral("yyyyMMdd_HHmmss"));
  QString name = stem + QStringLiteral(".txt");
  // A second report within the same second gets _2, a third _3. NewOnly below refuses a name that
  // was taken between this test and the opening.
  for (int i = 2; QFile::exists(name); ++i)
    name = stem + QStringLiteral("_%1.txt").arg(i);
  QFile file(name);
  // The report names the user and the computer: only the owner reads it.
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
    return QString();
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  file.write(FormatReport(AReport).toUtf8());
  file.close();
  if (SendScreenShot) {
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
      QWidget *window = app->activeWindow();
      if (window) {
        QString picture = name;
        // The name ends in .txt, four characters, so the picture shares the stem of its report:
        // x_2.txt gives x_2.png.
        picture.replace(picture.size() - 4, 4, QStringLiteral(".png"));
        window->grab().save(picture, "PNG");
      }
    }
  }
  return name;
}

QString TCrashReporter::DialogText(const TCrashReport &AReport, const QString &AFileName)
{
  QString text = QStringLiteral("A programban váratlan hiba történt:\r\n\r\n%1").arg(AReport.Message);
  if (!AFileName.isEmpty())
    text += QStringLiteral("\r\n\r\nA hibajelentés helye: %1").arg(AFileName);
  else
    text += QStringLiteral("\r\n\r\nA hibajelentést nem sikerült elmenteni.");
  return text;
}

QString TCrashReporter::HandleException(std::exception_ptr AException)
{
  if (!AException)
    return QString();
  // A silent cancellation is no crash.
  try {
    std::rethrow_exception(AException);
  } catch (const zef::EAbort &) {
    return QString();
  } catch (...) {
  }
  // Taken before the filter runs, which may throw and catch on its own.
  const QStringList throwStack = LastThrowStack();
  if (OnExceptionNotify) {
    bool handled = false;
    try {
      // True means that the filter has dealt with the exception: no report is written, and the
      // caller gets an empty file name.
      handled = OnExceptionNotify(AException);
    } catch (...) {
      handled = false; // the filter never raises; a broken one still leaves a report
    }
    if (handled)
      return QString();
  }
  const TCrashReport report = BuildReport(AException, TCrashReport::TKind::Exception, throwStack);
  const QString file = WriteReport(report);
  if (OnShowReport) {
    QCoreApplication *app = QCoreApplication::instance();
    // Without an application there is no thread to queue the call to, so it is made directly.
    if (!app || QThread::currentThread() == app->thread()) {
      OnShowReport(report, file);
    } else {
      // Windows live on the user-interface thread only.
      const auto show = OnShowReport;
      // The lambda holds copies, because it runs after this function has returned and OnShowReport
      // may have been changed by then.
      QMetaObject::invokeMethod(app, [show, report, file] { show(report, file); }, Qt::QueuedConnection);
    }
  }
  return file;
}
