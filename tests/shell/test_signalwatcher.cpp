// The end signals reach the event loop through the watcher, in the test process and in
// the real program.
#include "shell/signalwatcher.h"

#include "shell/programentry.h"
#include "support/fbtestdatabase.h"

#include <QApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>

namespace {

constexpr int kSignalLoopGaveUp = 99;

int RunLoop()
{
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(kSignalLoopGaveUp); });
  guard.start(10000);
  return QApplication::exec();
}

} // namespace

TEST(Shell_SignalWatcher, EachEndSignalIsHandledInTheEventLoopAndTheOldHandlerComesBack)
{
  for (const int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    struct sigaction before = {};
    ::sigaction(sig, nullptr, &before);
    QList<int> received;
    {
      TSignalWatcher watcher({SIGTERM, SIGINT}, [&](int ASignal) {
        received << ASignal;
        QCoreApplication::exit(0);
      });
      QTimer::singleShot(0, [sig] { ::raise(sig); });
      EXPECT_EQ(RunLoop(), 0);
      // One process has one watcher.
      EXPECT_ANY_THROW(TSignalWatcher({SIGTERM}, [](int) {}));
    }
    EXPECT_EQ(received, QList<int>{sig});
    struct sigaction after = {};
    ::sigaction(sig, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
  }
}

TEST(Shell_SignalWatcher, AHandlerTakenOverByALibraryIsReclaimed)
{
  int received = 0;
  TSignalWatcher watcher({SIGTERM}, [&](int) {
    ++received;
    QCoreApplication::exit(0);
  });
  // As the database client does when it starts.
  ::signal(SIGTERM, SIG_IGN);
  watcher.Reinstall();
  QTimer::singleShot(0, [] { ::raise(SIGTERM); });
  EXPECT_EQ(RunLoop(), 0);
  EXPECT_EQ(received, 1);
}

TEST(Shell_SignalWatcher, SigtermAtTheLoginEndsTheRealProgramNormallyAndItSavesItsSettings)
{
  const QString exe = QFileInfo(orvena::test::FbTestDatabase::SchemaFile()).absolutePath() + QStringLiteral("/orvena");
  ASSERT_TRUE(QFileInfo(exe).isExecutable()) << exe.toStdString();
  QTemporaryDir home;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
    env.remove(QString::fromLatin1(name));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("HOME"), home.path()); // a first run: the demo database, then the login
  QProcess program;
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::MergedChannels);
  // Blocked while the program starts, so it can be sent at once: the program's watcher
  // takes it when it is ready, however long the first run's demo database takes.
  sigset_t term, previous;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &term, &previous);
  program.start(exe, {});
  const bool started = program.waitForStarted(10000);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  ASSERT_TRUE(started);
  ASSERT_EQ(::kill(pid_t(program.processId()), SIGTERM), 0);
  ASSERT_TRUE(program.waitForFinished(90000)) << program.readAll().toStdString();
  const QString output = QString::fromLocal8Bit(program.readAll());
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.toStdString();
  EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
  // The settings were saved at the end; no crash report was written.
  QStringList saved, reports;
  QDirIterator it(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString f = it.next();
    if (f.endsWith(QStringLiteral("/orvena.appcfg")))
      saved << f;
    if (f.contains(QStringLiteral("crash"), Qt::CaseInsensitive))
      reports << f;
  }
  EXPECT_EQ(saved.size(), 1) << output.toStdString();
  EXPECT_TRUE(reports.isEmpty()) << reports.join(u' ').toStdString();
}
