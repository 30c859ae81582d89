// Every rewrite of the select parser gives SQL the server accepts: each preparable result
// of the rewrite table is prepared on a real database, and the WHERE / ORDER BY rewrites
// also run through the standard query, which opens them.
#include "sqlrewritecases.h"
#include "support/fbtestdatabase.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/database/zefselectparser.h"
#include "zef/database/zefsqlparams.h"

#include <firebird/Interface.h>
#include <gtest/gtest.h>

using namespace zef;
using orvena::test::FbTestDatabase;
using orvena::test::SqlRewriteCase;
using orvena::test::SqlRewriteOp;
using orvena::test::applyRewrite;
using orvena::test::u;

namespace {

// Prepares the text on the controller's own attachment (the ":NAME" markers become "?"
// as the controller binds them); the server's message, or empty when it prepared.
QString prepareError(TzefFirebirdController &c, const QString &sql)
{
  using namespace Firebird;
  IMaster *master = fb_get_master_interface();
  ThrowStatusWrapper st(master->getStatus());
  auto *tr = dynamic_cast<TzefFBTransaction *>(c.DefaultTransaction());
  const bool started = c.StartTransaction(tr);
  QString error;
  try {
    const QByteArray utf8 = ParseSQLParams(sql).Sql.toUtf8();
    IStatement *stmt = c.Connection().Attachment()->prepare(&st, tr->Handle(), unsigned(utf8.size()), utf8.constData(),
                                                            3, IStatement::PREPARE_PREFETCH_METADATA);
    stmt->free(&st);
  } catch (const FbException &e) {
    char buf[2048];
    master->getUtilInterface()->formatStatus(buf, sizeof buf, e.getStatus());
    error = QString::fromUtf8(buf);
    if (error.isEmpty())
      error = QStringLiteral("prepare failed");
  }
  if (started)
    c.RollbackTransaction(tr, true);
  st.dispose();
  return error;
}

class Db_SqlRewritePrepare : public ::testing::Test
{
protected:
  FbTestDatabase db;
  std::unique_ptr<TzefFirebirdController> c = db.Connect();
};

TEST_F(Db_SqlRewritePrepare, TheCheckSeesABrokenText)
{
  // The helper must fail where the server refuses, or the table below proves nothing.
  EXPECT_TRUE(prepareError(*c, QStringLiteral("select R.RDB$RELATION_NAME from RDB$RELATIONS R")).isEmpty());
  EXPECT_FALSE(prepareError(*c, QStringLiteral("select R.RDB$RELATION_NAME from RDB$RELATIONS R\r\nwhere order by 1"))
                 .isEmpty());
}

TEST_F(Db_SqlRewritePrepare, EveryPreparableRewritePrepares)
{
  int prepared = 0;
  for (const SqlRewriteCase &k : orvena::test::kSqlRewriteCases) {
    if (!k.Preparable)
      continue;
    SCOPED_TRACE(k.Name);
    const QString out = applyRewrite(k);
    ASSERT_EQ(out, u(k.Expected));
    EXPECT_EQ(prepareError(*c, out), QString()) << out.toStdString();
    ++prepared;
  }
  EXPECT_GT(prepared, 20);
}

TEST_F(Db_SqlRewritePrepare, TheQueryRunsTheSameRewritesAndOpens)
{
  int opened = 0;
  for (const SqlRewriteCase &k : orvena::test::kSqlRewriteCases) {
    // The query's own parts: the common WHERE part (AddWhere) and its ORDER BY list. An
    // empty order cannot clear one through the query (an empty list reads as the text's).
    const bool viaWhere = k.Op == SqlRewriteOp::AddWhere;
    const bool viaOrder = k.Op == SqlRewriteOp::SetOrderBy && !u(k.Arg).isEmpty();
    if (!k.Preparable || !(viaWhere || viaOrder))
      continue;
    SCOPED_TRACE(k.Name);
    TzefFiredacQuery q(QStringLiteral("q_REWRITE"), c.get());
    q.SetSQL(u(k.SQL));
    if (viaWhere)
      q.SetCommonWhere(u(k.Arg));
    else
      q.SetOrderSQL(u(k.Arg));
    EXPECT_EQ(q.SQL(), u(k.Expected));
    EXPECT_EQ(q.BaseSQL(), u(k.SQL));
    EXPECT_NO_THROW(q.Open()) << q.SQL().toStdString();
    q.Close();
    ++opened;
  }
  EXPECT_GT(opened, 10);
}

} // namespace
