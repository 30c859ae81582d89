// The crash reporter: what a report file carries for an exception nobody handled, what
// the exception filter keeps out, and the reports of std::terminate and a fatal signal.
#include "shell/crashreporter.h"

#include "zef/common/unhandledexception.h"
#include "zef/common/zefexception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace zef;

namespace {

// RaiseDeepInside fills this just before it throws, and the first test reads it back to build the
// file and line it expects after "Forrás:".
int RaisingLine = 0;

// Kept out of line so that it has a stack frame of its own; the first test looks for its name in
// the throw's stack.
[[gnu::noinline]] void RaiseDeepInside()
{
  // The sum is right only while the raise stands on the very next line. A line put between the two
  // would make the test expect the wrong source line.
  RaisingLine = __LINE__ + 1;
  ZEF_RAISE(EZEFException, QStringLiteral("Nem várt állapot a könyvelésben"));
}

QString ReadAll(const QString &AFileName)
{
  // Opened without the Text flag, so a "\r\n" inside a report reaches the checks as it was
  // written. A file that can't be opened gives an empty string, in which no expected line is
  // found.
  QFile f(AFileName);
  if (!f.open(QIODevice::ReadOnly))
    return QString();
  return QString::fromUtf8(f.readAll());
}

// The reporter is one shared instance, so the fixture points it at a folder of its own, swaps the
// hooks for recording ones and puts them back afterwards. Tests that need another hook set it in
// their body, after SetUp.
class Shell_CrashReporter : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(dir.isValid());
    TCrashReporter &r = TCrashReporter::Instance();
    r.SetReportFolder(dir.path());
    savedCustomData = r.OnCustomData;
    savedShow = r.OnShowReport;
    // The value has a line break inside. The first test expects it under its "State:" heading with
    // the break untouched, while the one-line E-mail field stays beside its name.
    r.OnCustomData = [](TCrashReportFields &AData) {
      AData << qMakePair(QStringLiteral("State"), QStringLiteral("ProcessMemory 12,5 MB\r\n2026.12.15 10:00; C:3"));
    };
    r.OnCustomWebFields = [](TCrashReportFields &AFields) {
      AFields << qMakePair(QStringLiteral("E-mail"), QStringLiteral("User: KOVACS"));
    };
    // Records the path and the dialog's text in place of showing anything. The lambda holds this
    // fixture's address, so it must not stay in the shared instance once the test is over.
    r.OnShowReport = [this](const TCrashReport &AReport, const QString &AFile) {
      shown << AFile;
      shownText = TCrashReporter::DialogText(AReport, AFile);
    };
    r.OnExceptionNotify = nullptr;
    r.Install();
  }
  void TearDown() override
  {
    TCrashReporter &r = TCrashReporter::Instance();
    r.Uninstall();
    r.OnCustomData = savedCustomData;
    r.OnShowReport = savedShow;
    // Tests hang lambdas on these hooks that refer to their own locals; emptying them here keeps a
    // later test from calling into a finished one.
    r.OnCustomWebFields = nullptr;
    r.OnExceptionNotify = nullptr;
  }
  // Gives bare file names, to be joined with dir before reading. The pattern also takes in signal
  // reports, so an unexpected one would upset the counts.
  QStringList reports() const { return QDir(dir.path()).entryList({QStringLiteral("orvena_crash_*.txt")}); }

  std::function<void(TCrashReportFields &)> savedCustomData;
  std::function<void(const TCrashReport &, const QString &)> savedShow;
  QTemporaryDir dir;
  QStringList shown;
  QString shownText;
};

} // namespace

TEST_F(Shell_CrashReporter, AnUnhandledExceptionLeavesAReportWithItsSourceAndStack)
{
  try {
    RaiseDeepInside();
  } catch (...) {
    // What the event loop's guard does with an exception that left a handler.
    HandleUnhandledException(std::current_exception());
  }
  ASSERT_EQ(reports().size(), 1);
  ASSERT_EQ(shown.size(), 1);
  const QString file = dir.filePath(reports().first());
  // Canonical paths are compared because a temporary folder may be reached through a symbolic
  // link, and then the two spellings differ for the same file.
  EXPECT_EQ(QFileInfo(shown.first()).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
  // The mask leaves only the read and write bits of group and others, and none may remain: mode
  // 0600 passes, 0644 would leave two read bits and fail.
  EXPECT_EQ(QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());
  const QString text = ReadAll(file);
  EXPECT_TRUE(text.contains(QStringLiteral("Kivétel osztálya: EZEFException\n"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Üzenet: Nem várt állapot a könyvelésben\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("Forrás: %1:%2\n").arg(QStringLiteral(__FILE__)).arg(RaisingLine)));
  EXPECT_TRUE(text.contains(QStringLiteral("E-mail: User: KOVACS\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("State:\nProcessMemory 12,5 MB\r\n2026.12.15 10:00; C:3\n")));
  // Both stacks are there, the throw's one first, with their frames numbered.
  const int throwAt = text.indexOf(QStringLiteral("Hívási verem a kivétel kiváltásakor:\n  #00 "));
  const int handlerAt = text.indexOf(QStringLiteral("Hívási verem a hiba kezelésekor:\n  #00 "));
  // A missing heading gives -1. With throwAt at 0 or more, the next check also proves that the
  // handler's stack is there, since -1 can't be greater.
  EXPECT_GE(throwAt, 0);
  EXPECT_GT(handlerAt, throwAt);
  EXPECT_TRUE(text.contains(QStringLiteral("#01 ")));
  // The throw's stack names the function that raised and its source line.
  const QString throwStack = text.mid(throwAt, handlerAt - throwAt);
  EXPECT_TRUE(throwStack.contains(QStringLiteral("RaiseDeepInside")) &&
              throwStack.contains(QStringLiteral("test_crashreporter.cpp:")))
      << throwStack.toStdString();
  // The dialog parts its lines with "\r\n", unlike the report's own lines, and quotes the path
  // just as the hook received it.
  EXPECT_EQ(shownText, QStringLiteral("A programban váratlan hiba történt:\r\n\r\nNem várt állapot a könyvelésben"
                                      "\r\n\r\nA hibajelentés helye: %1")
                           .arg(shown.first()));
}

TEST_F(Shell_CrashReporter, FilteredExceptionsAndCancellationsLeaveNoReport)
{
  QStringList filtered;
  // Returning true keeps the exception out of the reports. The text is noted first, so filtered
  // shows which exceptions got as far as the filter.
  TCrashReporter::Instance().OnExceptionNotify = [&](std::exception_ptr AException) {
    const QString text = DescribeException(AException);
    filtered << text;
    return text.contains(QStringLiteral("EORVENAException"));
  };
  // Throws and catches in one place, then hands the exception over as the first test does.
  auto hand = [](auto &&raise) {
    try {
      raise();
    } catch (...) {
      HandleUnhandledException(std::current_exception());
    }
  };
  hand([] { ZEF_RAISE(EORVENAException, QStringLiteral("A partner neve kötelező!")); });
  hand([] { ZEF_RAISE(EAbort, QStringLiteral("")); });
  EXPECT_TRUE(reports().isEmpty());
  EXPECT_TRUE(shown.isEmpty());
  EXPECT_EQ(filtered.size(), 1) << "a cancellation never reaches the filter";

  // What the filter lets pass is reported, a foreign exception with its own class name.
  hand([] { throw std::out_of_range("vector index"); });
  ASSERT_EQ(reports().size(), 1);
  const QString text = ReadAll(dir.filePath(reports().first()));
  EXPECT_TRUE(text.contains(QStringLiteral("Kivétel osztálya: std::out_of_range\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("Üzenet: vector index\n")));
  // A plain throw records no source place as ZEF_RAISE does, so the line must be left out
  // altogether.
  EXPECT_FALSE(text.contains(QStringLiteral("Forrás:")));
}

TEST(Shell_CrashReporterState, TheStateCarriesTheMemoryAndTheDatabaseSummary)
{
  // No fixture here, because its OnCustomData adds a fixed State text of its own.
  TCrashReporter &r = TCrashReporter::Instance();
  r.OnDbGensInfo = [] { return QStringLiteral("2026.12.15 10:00; C:3; E:0"); };
  TCrashReport report = r.BuildReport(nullptr, TCrashReport::TKind::Exception);
  // Emptied before the first ASSERT, which would leave the test at once and the hook in the shared
  // instance.
  r.OnDbGensInfo = nullptr;
  ASSERT_EQ(report.CustomData.size(), 1);
  EXPECT_EQ(report.CustomData.first().first, QStringLiteral("State"));
  const QString state = report.CustomData.first().second;
  EXPECT_TRUE(state.startsWith(QStringLiteral("ProcessMemory "))) << state.toStdString();
  // The B ends the memory figure's unit, so the database summary has to start on the line right
  // after it.
  EXPECT_TRUE(state.contains(QStringLiteral("B\r\n2026.12.15 10:00; C:3; E:0"))) << state.toStdString();
  EXPECT_TRUE(state.endsWith(QStringLiteral("\r\n2026.12.15 10:00; C:3; E:0")));
}

TEST_F(Shell_CrashReporter, TwoReportsInOneSecondKeepBothFiles)
{
  TCrashReport report;
  // Both reports carry this same moment, so the second can't get a file of its own from the time
  // alone. Reading both back shows that the first was not overwritten.
  report.Time = QDateTime::currentDateTime();
  report.Message = QStringLiteral("egy");
  const QString first = TCrashReporter::Instance().WriteReport(report);
  report.Message = QStringLiteral("kettő");
  const QString second = TCrashReporter::Instance().WriteReport(report);
  EXPECT_NE(first, second);
  EXPECT_TRUE(ReadAll(first).contains(QStringLiteral("Üzenet: egy\n")));
  EXPECT_TRUE(ReadAll(second).contains(QStringLiteral("Üzenet: kettő\n")));
}

namespace {

// The death tests' child runs the test again from the start: a folder both can name.
QString SharedFolder(bool AInChild)
{
  // The parent's own id and the child's parent id are the same number: if the test runs as process
  // 4711, both sides name orvena-crashtest-4711.
  return QDir::tempPath() + QStringLiteral("/orvena-crashtest-%1").arg(AInChild ? getppid() : getpid());
}

// Out of line for its own frame, which the signal report has to name.
[[gnu::noinline]] void CrashWithSignal()
{
  std::raise(SIGSEGV);
}

void ThrowThroughNoexcept() noexcept
{
  // Nothing catches this: std::terminate ends the program.
  ZEF_RAISE(EZEFException, QStringLiteral("Kezeletlen hiba a háttérben"));
}

} // namespace

TEST(Shell_CrashReporterFatal, AFatalSignalAndTerminateEachWriteAReport)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const QString folder = SharedFolder(false);
  // Each child runs this line too, but with its own process id in the name, so the second child
  // doesn't delete the first one's report.
  QDir(folder).removeRecursively();
  // Called only inside the death statements, so the handlers are installed in the children and the
  // test process keeps its own.
  auto childSetup = [] {
    TCrashReporter &r = TCrashReporter::Instance();
    r.SetReportFolder(SharedFolder(true));
    r.OnShowReport = nullptr;
    r.Install();
  };

  // Both children run before any check: a threadsafe child runs the test from its start
  // and must reach its own statement.
  EXPECT_DEATH(
      {
        childSetup();
        CrashWithSignal();
      },
      "fatal signal");
  // The pattern is matched against what the child wrote to its standard error, so the reporter has
  // to say there that the report was written.
  EXPECT_DEATH(
      {
        childSetup();
        ThrowThroughNoexcept();
      },
      "terminated, report written");

  // std::terminate ends in abort, which raises SIGABRT. Had that been reported as well, a second
  // signal file would turn up here.
  QStringList files = QDir(folder).entryList({QStringLiteral("orvena_crash_signal_*.txt")});
  ASSERT_EQ(files.size(), 1) << "the abort after terminate is no second report";
  QString text = ReadAll(folder + u'/' + files.first());
  EXPECT_TRUE(text.startsWith(QStringLiteral("Orvena hibajelentés\nFajta: jelzés\nJelzés: SIGSEGV"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Hívási verem:\n")));
  // The title, kind, signal and stack heading account for four line breaks; more than five means
  // that further lines follow them.
  EXPECT_GT(text.count(u'\n'), 5) << "the frames follow";
  // The frames in the program file are named by function and source line.
  EXPECT_TRUE(text.contains(QStringLiteral("Függvények és forrássorok"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("CrashWithSignal"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("test_crashreporter.cpp:"))) << text.toStdString();

  // The 2 after the prefix leaves out the signal report, whose name goes on with a letter.
  files = QDir(folder).entryList({QStringLiteral("orvena_crash_2*.txt")});
  ASSERT_EQ(files.size(), 1);
  text = ReadAll(folder + u'/' + files.first());
  EXPECT_TRUE(text.contains(QStringLiteral("Fajta: a program leállt (terminate)\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("Üzenet: Kezeletlen hiba a háttérben\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("Forrás: %1:").arg(QStringLiteral(__FILE__))));
  QDir(folder).removeRecursively();
}

TEST_F(Shell_CrashReporter, AnExceptionOfAWorkerThreadIsReportedOnTheInterfaceThread)
{
  QThread *shownOn = nullptr;
  // Replaces the fixture's hook for this test. When it runs on the interface thread, as expected,
  // shownOn is written and read by one thread and needs no lock.
  TCrashReporter::Instance().OnShowReport = [&](const TCrashReport &, const QString &) {
    shownOn = QThread::currentThread();
  };
  std::unique_ptr<QThread> worker(QThread::create([] {
    try {
      ZEF_RAISE(EZEFException, QStringLiteral("Háttérhiba"));
    } catch (...) {
      HandleUnhandledException(std::current_exception());
    }
  }));
  worker->start();
  // This thread handles no events while it waits, so a report file found right afterwards was
  // written without the interface thread's help.
  ASSERT_TRUE(worker->wait(5000));
  EXPECT_EQ(reports().size(), 1) << "the file is written at once";
  QDeadlineTimer deadline(5000);
  // Showing the report needs the event loop to turn. The loop stops as soon as the hook has run,
  // or after five seconds, when shownOn is still null and the last check fails.
  while (!shownOn && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(shownOn, qApp->thread());
}
