// orvena_consistency: runs the books' checks (db/consistency) against a database file
// and prints each row that breaks one, so a maintainer can check any database.
//
//   orvena_consistency [--dir FOLDER] [--server HOST[:PORT]] DATABASE [CHECK]...
//
// Without CHECK every check of the folder runs (the folder: --dir, else
// ORVENA_CONSISTENCY_DIR, else db/consistency of the checkout). A database file opens
// through the embedded engine as SYSDBA; with --server the user and password come from
// ORVENA_FB_USER and ORVENA_FB_PASSWORD (never from the command line). Each check's name,
// rows and time go to standard output. Exit code 0: every check returned no row; 1: some
// check failed; 2: bad arguments or no connection.

#include "support/consistencychecks.h"

#include "zef/database/zeffirebirdcontroller.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <exception>

namespace {

int Usage()
{
  std::fprintf(stderr, "usage: orvena_consistency [--dir FOLDER] [--server HOST[:PORT]] DATABASE [CHECK]...\n");
  return 2;
}

} // namespace

int main(int argc, char *argv[])
{
  QCoreApplication app(argc, argv);
  QString dir = orvena::test::ConsistencyDir(), server, database;
  QStringList checks;
  const QStringList args = app.arguments();
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString &a = args.at(i);
    if (a == QLatin1String("--dir") || a == QLatin1String("--server")) {
      if (i + 1 >= args.size())
        return Usage();
      (a == QLatin1String("--dir") ? dir : server) = args.at(++i);
    } else if (a.startsWith(QLatin1String("--"))) {
      return Usage();
    } else if (database.isEmpty()) {
      database = a;
    } else {
      checks << a;
    }
  }
  if (database.isEmpty())
    return Usage();
  if (checks.isEmpty())
    checks = orvena::test::ConsistencyCheckNames(dir);
  if (checks.isEmpty()) {
    std::fprintf(stderr, "orvena_consistency: no check in %s\n", qPrintable(dir));
    return 2;
  }

  zef::TzefFirebirdController c;
  try {
    if (server.isEmpty()) {
      if (!QFileInfo::exists(database)) {
        std::fprintf(stderr, "orvena_consistency: no database file %s\n", qPrintable(database));
        return 2;
      }
      c.ConnectDatabase({QStringLiteral("CONNECT"), database, QStringLiteral("USER"), QStringLiteral("SYSDBA")});
    } else {
      const QStringList hp = server.split(u':');
      c.SetConnectionParam(QStringLiteral("Server"), hp.at(0));
      c.SetConnectionParam(QStringLiteral("Port"), hp.size() > 1 ? hp.at(1) : QStringLiteral("3060"));
      c.ConnectDatabase({QStringLiteral("CONNECT"), database, QStringLiteral("USER"),
                         qEnvironmentVariable("ORVENA_FB_USER"), QStringLiteral("PASSWORD"),
                         qEnvironmentVariable("ORVENA_FB_PASSWORD")});
    }
  } catch (const std::exception &e) {
    std::fprintf(stderr, "orvena_consistency: cannot connect to %s: %s\n", qPrintable(database), e.what());
    return 2;
  }

  int failed = 0;
  for (const QString &check : checks) {
    QElapsedTimer t;
    t.start();
    const auto failures = orvena::test::RunConsistencyChecks(c, {check}, dir, 1000000);
    std::printf("%s: %s (%lld ms)\n", qPrintable(check),
                failures.empty() ? "rendben" : qPrintable(QStringLiteral("%1 hibás sor").arg(failures.size())),
                static_cast<long long>(t.elapsed()));
    for (const auto &f : failures)
      std::printf("  %s\n", qPrintable(f.Row));
    if (!failures.empty())
      ++failed;
  }
  std::fflush(stdout);
  return failed ? 1 : 0;
}
