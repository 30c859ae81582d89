#pragma once
// The books' invariants: every file of db/consistency is one check, a select that returns
// the rows breaking it (none when the books are right). Tests run them after each
// sequence; orvena_consistency runs them against any database.
#include "zef/database/zefdatabasecontroller.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace orvena::test {

struct TConsistencyFailure
{
  QString Check; // the file's name without ".sql"
  QString Row;   // the offending row as "COLUMN=value, …", or the error the check met
};

// The folder of the checks: ORVENA_CONSISTENCY_DIR, else db/consistency of the checkout.
QString ConsistencyDir();
// The names of the checks in the folder, in name order.
QStringList ConsistencyCheckNames(const QString &ADir = ConsistencyDir());
// Runs the named checks (every check when none is named) in one read-only transaction
// and gives each row that breaks one, at most AMaxRowsPerCheck per check. A check that
// cannot run (a missing file, an SQL error) is a failure too.
std::vector<TConsistencyFailure> RunConsistencyChecks(zef::TzefDatabaseController &AController,
                                                      const QStringList &AChecks = {},
                                                      const QString &ADir = ConsistencyDir(),
                                                      int AMaxRowsPerCheck = 20);
// One line per failure, for a test's message; empty when there is none.
QString DescribeConsistencyFailures(const std::vector<TConsistencyFailure> &AFailures);

} // namespace orvena::test
