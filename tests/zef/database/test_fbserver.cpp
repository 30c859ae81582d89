// The shared-use path: a Firebird server on 127.0.0.1 (started by scripts/test).
#include "support/fbtestdatabase.h"
#include "zef/database/zefquery.h"

#include <gtest/gtest.h>

using namespace zef;
using orvena::test::FbTestDatabase;

namespace {

// Base of the tests that need a running server. A skip or a fatal failure in SetUp keeps
// googletest from running the test body, so the bodies can rely on the host variable being set.
class Db_Server : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (!FbTestDatabase::ServerConfigured()) {
      // Where a server is required, its absence is a failure, so such a run cannot pass by
      // skipping these tests.
      if (FbTestDatabase::ServerRequired())
        FAIL() << "ORVENA_TEST_FB_HOST is not set";
      GTEST_SKIP() << "no test server (scripts/test starts one)";
    }
  }
};

TEST_F(Db_Server, TwoWorkstationsShareOneDatabase)
{
  FbTestDatabase db;
  auto first = db.ConnectServer();
  auto second = db.ConnectServer();
  // Checked with ASSERT because both pointers are dereferenced from here on.
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->Connection().ConnectString(),
            QStringLiteral("%1/%2:%3").arg(qEnvironmentVariable("ORVENA_TEST_FB_HOST"),
                                           qEnvironmentVariable("ORVENA_TEST_FB_PORT", QStringLiteral("3060")), db.Path()));
  // Each attachment is one workstation, even from one process and one address.
  EXPECT_EQ(first->GetConnectedUserCount(), 2);
  // The insert runs in an explicit transaction and deNone keeps it open. The second connection
  // therefore counts 0 rows before the commit and 1 after it.
  auto tr = first->CreateTransaction(QStringLiteral("tr_W"));
  first->StartTransaction(tr.get());
  first->ExecSQL(QStringLiteral("insert into T_PARTNEREK (PARTNER_ID, NEV, EGYENLEG) values (:ID, :NEV, :E)"),
                 {QStringLiteral("ID"), QStringLiteral("NEV"), QStringLiteral("E")},
                 {Variant(int32_t(first->GetNextGeneratorValue(QStringLiteral("GEN_T_PARTNER_ID")))),
                  Variant(QStringLiteral("Őrség Kft.")), Variant(*Currency::Parse(u"1234.5678"))},
                 tr.get(), TzefTransactionEnd::deNone);
  const QString count = QStringLiteral("select count(*) as N from T_PARTNEREK");
  EXPECT_EQ(second->ExecSQLResult(count, QStringList{QStringLiteral("N")}).AsInteger(), 0); // not committed yet
  first->CommitTransaction(tr.get(), true);
  EXPECT_EQ(second->ExecSQLResult(count, QStringList{QStringLiteral("N")}).AsInteger(), 1);
  // Reads through the second connection, so the accented name and the four decimals have gone to
  // the server and back.
  TzefQuery q(QStringLiteral("q"), second.get());
  q.SetSQL(QStringLiteral("select * from T_PARTNEREK"));
  q.Open();
  EXPECT_EQ(q.FieldByName(QStringLiteral("NEV")).AsString(), QStringLiteral("Őrség Kft."));
  EXPECT_EQ(q.FieldByName(QStringLiteral("EGYENLEG")).AsCurrency(), *Currency::Parse(u"1234.5678"));
  QStringList users;
  // Without LOGINLOGS rows every attachment is listed by its address.
  users = second->GetConnectedUsers(QStringLiteral("NEV"), true);
  // The list has one entry, although the two attachments counted above are both still open.
  ASSERT_EQ(users.size(), 1);
  EXPECT_TRUE(users[0].endsWith(QStringLiteral("(Ismeretlen)=Ismeretlen"))) << users[0].toStdString();
}

TEST_F(Db_Server, WrongPasswordIsRefused)
{
  FbTestDatabase db;
  TzefFirebirdController c;
  // Server and port are set on the controller; path, user and password go to ConnectDatabase as a
  // flat list of names and values.
  c.SetConnectionParam(QStringLiteral("Server"), qEnvironmentVariable("ORVENA_TEST_FB_HOST"));
  c.SetConnectionParam(QStringLiteral("Port"), qEnvironmentVariable("ORVENA_TEST_FB_PORT", QStringLiteral("3060")));
  // The right password with a quote around it is a different password: nothing is stripped.
  const QString quoted = QStringLiteral("'") + qEnvironmentVariable("ORVENA_TEST_FB_PASSWORD") + QStringLiteral("'");
  EXPECT_THROW(c.ConnectDatabase({QStringLiteral("CONNECT"), db.Path(), QStringLiteral("USER"),
                                  qEnvironmentVariable("ORVENA_TEST_FB_USER"), QStringLiteral("PASSWORD"), quoted}),
               EzefFirebirdException);
  // A refused login must leave the controller without an active connection.
  EXPECT_FALSE(c.IsConnectionActive());
}

} // namespace
