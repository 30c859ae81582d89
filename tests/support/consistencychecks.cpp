/*
 * Runs SQL files as checks in which a returned row means a broken rule, and collects the outcome
 * as a list of failures. The file names found in the folder become check names, each name leads
 * back to its file, and the rows its select returns are turned into text. Unreadable files and
 * failing statements join the same list, so an empty result also means that each requested check
 * ran.
 */
#include "support/consistencychecks.h"

#include "support/testsupport.h"

#include "zef/database/zefdataset.h"

#include <QDir>
#include <QFile>

namespace orvena::test {

QString ConsistencyDir()
{
  const QString dir = qEnvironmentVariable("ORVENA_CONSISTENCY_DIR");
  return dir.isEmpty() ? sourceDir() + QStringLiteral("/db/consistency") : dir;
}

QStringList ConsistencyCheckNames(const QString &ADir)
{
  QStringList names;
  const QStringList files = QDir(ADir).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
  for (const QString &f : files)
    names << f.chopped(4);
  return names;
}

namespace {

QString DescribeRow(zef::TzefDataSet &ARows)
{
  QStringList parts;
  const QStringList names = ARows.FieldNames();
  for (const QString &n : names)
    parts << n + u'=' + ARows.FieldValues(n).AsString();
  return parts.join(QStringLiteral(", "));
}

} // namespace

std::vector<TConsistencyFailure> RunConsistencyChecks(zef::TzefDatabaseController &AController,
                                                      const QStringList &AChecks, const QString &ADir,
                                                      int AMaxRowsPerCheck)
{
  std::vector<TConsistencyFailure> failures;
  // A folder without .sql files leaves this list empty too, and the result is then empty although
  // nothing ran.
  const QStringList checks = AChecks.isEmpty() ? ConsistencyCheckNames(ADir) : AChecks;
  for (const QString &check : checks) {
    QFile f(ADir + u'/' + check + QStringLiteral(".sql"));
    if (!f.open(QIODevice::ReadOnly)) {
      failures.push_back({check, QStringLiteral("the check's file cannot be read")});
      continue;
    }
    QString sql = QString::fromUtf8(f.readAll()).trimmed();
    // Only semicolons at the very end go, so "select 1;;" is run as "select 1".
    while (sql.endsWith(u';'))
      sql.chop(1);
    try {
      zef::TzefDataSetPtr rows = AController.ExecSQLResult(sql);
      int n = 0;
      for (rows->First(); !rows->Eof() && n < AMaxRowsPerCheck; rows->Next(), ++n)
        failures.push_back({check, DescribeRow(*rows)});
    } catch (const std::exception &e) {
      // The error ends this check alone: rows already gathered from it stay in the list and the
      // loop goes on.
      failures.push_back({check, QStringLiteral("the check failed to run: ") + QString::fromUtf8(e.what())});
    }
  }
  return failures;
}

QString DescribeConsistencyFailures(const std::vector<TConsistencyFailure> &AFailures)
{
  QStringList lines;
  for (const TConsistencyFailure &f : AFailures)
    lines << f.Check + QStringLiteral(": ") + f.Row;
  return lines.join(u'\n');
}

} // namespace orvena::test
