// orvena_shared_database: puts the demo database on a Firebird server and gives each
// workstation home its connection profile, for the shared-use smoke run of the real program
// (never installed). The database goes there as a firm moves its own: the demo is made as
// a first run makes it, backed up and restored onto the server through the program's
// backup and restore (TBackupRestore). Each --profiles file gets one profile "Szerver"
// pointing at that database, saved as the profile editor saves it.
//
//   orvena_shared_database --program-dir DIR --host HOST --port PORT --database PATH
//                          [--profiles FILE]...
//
// The server's user and password come from ORVENA_TEST_FB_USER and ORVENA_TEST_FB_PASSWORD
// (never from the command line).

#include "common/databaseconfiguration.h"
#include "shell/backuprestore.h"
#include "shell/demodatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <exception>

namespace {

int Usage()
{
  std::fprintf(stderr, "usage: orvena_shared_database --program-dir DIR --host HOST --port PORT --database PATH "
                       "[--profiles FILE]...\n");
  return 2;
}

void Say(const QString &ALine)
{
  std::fprintf(stderr, "orvena_shared_database: %s\n", qPrintable(ALine));
}

} // namespace

int main(int argc, char *argv[])
{
  QCoreApplication app(argc, argv);
  QString programDir, host, database;
  int port = 0;
  QStringList profileFiles;
  const QStringList args = app.arguments();
  for (qsizetype i = 1; i < args.size(); ++i) {
    if (i + 1 >= args.size())
      return Usage();
    const QString &name = args.at(i);
    const QString &value = args.at(++i);
    if (name == QLatin1String("--program-dir"))
      programDir = value;
    else if (name == QLatin1String("--host"))
      host = value;
    else if (name == QLatin1String("--port"))
      port = value.toInt();
    else if (name == QLatin1String("--database"))
      database = value;
    else if (name == QLatin1String("--profiles"))
      profileFiles << value;
    else
      return Usage();
  }
  const QString user = qEnvironmentVariable("ORVENA_TEST_FB_USER");
  const QString password = qEnvironmentVariable("ORVENA_TEST_FB_PASSWORD");
  if (programDir.isEmpty() || host.isEmpty() || port <= 0 || database.isEmpty())
    return Usage();
  if (user.isEmpty() || password.isEmpty()) {
    Say(QStringLiteral("ORVENA_TEST_FB_USER and ORVENA_TEST_FB_PASSWORD must be set"));
    return 2;
  }

  QString log;
  auto collect = [&log](const QString &ALine) { log += ALine + u'\n'; };
  try {
    QTemporaryDir work;
    if (!work.isValid()) {
      Say(QStringLiteral("no temporary folder"));
      return 1;
    }
    // The demo as a first run makes it, in the embedded engine.
    const QString demo = QDir(work.path()).filePath(QString::fromLatin1(TDemoDatabase::DatabaseFileName));
    QElapsedTimer clock;
    clock.start();
    TDemoDatabase::CreateDatabase(demo, TDemoDatabaseSources::InProgramFolder(programDir));
    Say(QStringLiteral("the demo database is made (%1 ms)").arg(clock.elapsed()));

    TBackupRestore backup;
    backup.Target.DatabaseName = demo;
    backup.Target.User = QStringLiteral("SYSDBA");
    backup.OnLog = collect;
    const QString fbk = QDir(work.path()).filePath(QStringLiteral("demo.fbk"));
    if (!backup.Backup(fbk, false, TBackupZipComment())) {
      Say(QStringLiteral("the backup failed: ") + backup.ErrorText() + u'\n' + log);
      return 1;
    }

    TBackupRestore restore;
    restore.Target.Host = host;
    restore.Target.Port = port;
    restore.Target.DatabaseName = database;
    restore.Target.User = user;
    restore.Target.Password = password;
    restore.OnLog = collect;
    // A server's database is always taken as existing: the run puts a new one there.
    if (!restore.Restore(fbk, QString(), QString(), true)) {
      Say(QStringLiteral("the restore onto the server failed: ") + restore.ErrorText() + u'\n' + log);
      return 1;
    }
    Say(QStringLiteral("the demo database is on %1 (%2 ms)").arg(restore.Target.FullName()).arg(clock.elapsed()));

    for (const QString &file : profileFiles) {
      TDatabaseConfiguration profiles;
      profiles.FileName = file;
      TDatabaseConfigItem *item = profiles.GetDatabaseConfig(profiles.AddConfig());
      item->SetName(QStringLiteral("Szerver"));
      item->SetHost(host);
      item->SetPort(port);
      item->SetDatabaseName(database);
      item->SetUserName(user);
      item->SetPlainPassword(password);
      profiles.LastUsedConfigName = item->Name();
      QDir().mkpath(QFileInfo(file).absolutePath());
      profiles.Save();
      Say(QStringLiteral("the profile \"Szerver\" is in %1").arg(file));
    }
  } catch (const std::exception &e) {
    Say(QString::fromUtf8(e.what()) + u'\n' + log);
    return 1;
  }
  return 0;
}
