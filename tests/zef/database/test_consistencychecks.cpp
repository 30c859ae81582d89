// The books' checks: a check's offending rows come back named by the check, a check that
// cannot run is a failure, and every shipped check runs on a new database and finds it right.
#include "support/consistencychecks.h"
#include "support/fbtestdatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using orvena::test::FbTestDatabase;

namespace {

// The file's base name serves as the check's name. The assertion returns from this helper only, so
// after a failed open the calling test is marked failed but carries on.
void WriteCheck(const QString &ADir, const char *AName, const char *ASql)
{
  QFile f(ADir + u'/' + QString::fromLatin1(AName) + QStringLiteral(".sql"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(ASql);
}

TEST(ConsistencyChecks, ReportTheRowsThatBreakACheckAndTheChecksThatCannotRun)
{
  FbTestDatabase db;
  auto c = db.Connect();
  // Both rows have a name, so names_present finds nothing, and only the second row has an amount
  // below zero.
  c->ExecSQL(QStringLiteral("insert into BENCH (ID, NEV, OSSZEG) values (1, 'a', 10)"));
  c->ExecSQL(QStringLiteral("insert into BENCH (ID, NEV, OSSZEG) values (2, 'b', -5)"));
  QTemporaryDir dir;
  WriteCheck(dir.path(), "amounts_not_negative", "-- no amount below zero\nselect ID, OSSZEG from BENCH where OSSZEG < 0;\n");
  WriteCheck(dir.path(), "names_present", "select ID from BENCH where NEV is null");
  WriteCheck(dir.path(), "broken", "select NO_SUCH_COLUMN from BENCH");

  // Names come back in alphabetical order, not in the order of writing, and the listing includes a
  // check whose SQL cannot run.
  EXPECT_EQ(orvena::test::ConsistencyCheckNames(dir.path()),
            (QStringList{QStringLiteral("amounts_not_negative"), QStringLiteral("broken"), QStringLiteral("names_present")}));
  const auto failures = orvena::test::RunConsistencyChecks(*c, {}, dir.path());
  // The failing check does not stop the run; names_present holds and adds no entry.
  ASSERT_EQ(failures.size(), 2u) << orvena::test::DescribeConsistencyFailures(failures).toStdString();
  EXPECT_EQ(failures[0].Check, QStringLiteral("amounts_not_negative"));
  EXPECT_EQ(failures[0].Row, QStringLiteral("ID=2, OSSZEG=-5"));
  EXPECT_EQ(failures[1].Check, QStringLiteral("broken"));
  EXPECT_TRUE(failures[1].Row.startsWith(QStringLiteral("the check failed to run")));

  // A list of names limits the run to those checks, and a name without a file is reported instead
  // of being skipped.
  const auto named = orvena::test::RunConsistencyChecks(*c, {QStringLiteral("names_present"), QStringLiteral("missing")}, dir.path());
  ASSERT_EQ(named.size(), 1u);
  EXPECT_EQ(named[0].Check, QStringLiteral("missing"));
}

TEST(ConsistencyChecks, EveryShippedCheckRunsAndFindsANewDatabaseRight)
{
  FbTestDatabase db;
  auto c = db.Connect();
  // Names and directory are left to their defaults, which stand for the shipped checks.
  const auto failures = orvena::test::RunConsistencyChecks(*c);
  EXPECT_TRUE(failures.empty()) << orvena::test::DescribeConsistencyFailures(failures).toStdString();
}

} // namespace
