// The trace hook of the controller: what a monitor link receives, and nothing while off.
#include "support/fbtestdatabase.h"
#include "zef/database/zefmonitor.h"

#include <gtest/gtest.h>

using namespace zef;
using orvena::test::FbTestDatabase;

namespace {
// Member order matters: the OnOutput lambda fills this by brace initialisation, in the order class
// name, object name, message.
struct TraceRow
{
  QString ClassName, ObjName, Message;
};
} // namespace

TEST(Monitor_Trace, StatementsAndErrorsOfTracingConnectionsOnly)
{
  FbTestDatabase db;
  auto c = db.Connect();
  TzefMonitorClientLink link;
  std::vector<TraceRow> rows;
  link.OnOutput = [&](const QString &cn, const QString &on, const QString &m) { rows.push_back({cn, on, m}); };

  // No listener tracing: a tracing connection reports nothing.
  c->Connection().Tracing = true;
  // The connection has tracing on, but no link does, so nothing may arrive; both switches are
  // needed.
  c->ExecSQL(QStringLiteral("select 1 from RDB$DATABASE"));
  EXPECT_TRUE(rows.empty());
  EXPECT_FALSE(TzefMonitor::Listening());

  link.SetTracing(true);
  EXPECT_TRUE(TzefMonitor::Listening());
  c->ExecSQL(QStringLiteral("update T_PARTNEREK set NEV = :NEV where PARTNER_ID = :ID"),
             {QStringLiteral("NEV"), QStringLiteral("ID")}, {Variant(QStringLiteral("Kft")), Variant(int32_t(5))});
  ASSERT_EQ(rows.size(), 1u) << "default kinds: execute and error only";
  EXPECT_EQ(rows[0].ClassName, QStringLiteral("TzefFirebirdController"));
  EXPECT_EQ(rows[0].ObjName, QStringLiteral("tr_CONTROLLER"));
  EXPECT_TRUE(rows[0].Message.startsWith(QStringLiteral("update T_PARTNEREK")));
  EXPECT_TRUE(rows[0].Message.contains(QStringLiteral("NEV=Kft")));

  rows.clear();
  EXPECT_ANY_THROW(c->ExecSQL(QStringLiteral("select * from NO_SUCH_TABLE")));
  // The failure produces two rows under the default kinds, and the test looks for the table name
  // in the second.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[1].Message.contains(QStringLiteral("NO_SUCH_TABLE"))) << rows[1].Message.toStdString();

  // Prepare and transaction events when asked for; passwords never in the clear.
  rows.clear();
  link.IncludeKind(TzefMonitorEventKind::ekCmdPrepare, true);
  link.IncludeKind(TzefMonitorEventKind::ekConnTransact, true);
  // The value is compared with LOGIN_NAME, so only the parameter's name, PASSWORD_HASH, marks it
  // as a secret. This pins masking to the name of the parameter rather than to the column.
  c->ExecSQL(QStringLiteral("select count(*) from USERS where LOGIN_NAME = :PASSWORD_HASH"),
             {QStringLiteral("PASSWORD_HASH")}, {Variant(QStringLiteral("titok"))});
  QStringList kinds;
  // Keeps the first word of each message: a statement message gives "select", a transaction event
  // gives its own name such as "Commit".
  for (const TraceRow &r : rows)
    kinds << r.Message.section(u' ', 0, 0);
  EXPECT_TRUE(kinds.contains(QStringLiteral("StartTransaction")));
  EXPECT_TRUE(kinds.contains(QStringLiteral("Commit")));
  EXPECT_EQ(kinds.count(QStringLiteral("select")), 2) << "prepare and execute";
  for (const TraceRow &r : rows)
    EXPECT_FALSE(r.Message.contains(QStringLiteral("titok")));

  // Tracing of the connection off: silence again.
  rows.clear();
  // The link still listens with its extra kinds enabled, so the silence that follows can only come
  // from the connection's own switch.
  c->Connection().Tracing = false;
  c->ExecSQL(QStringLiteral("select 2 from RDB$DATABASE"));
  EXPECT_TRUE(rows.empty());
}
