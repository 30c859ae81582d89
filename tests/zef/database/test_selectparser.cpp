/*
 * Checks how select statements are taken apart and put back together. Table-driven rewrites go
 * through applyRewrite and are judged twice: against the expected text, and by reading the written
 * clause back. Other tests load a statement with SetSQL or call the static getters, then compare
 * field names, physical expressions, main table and clause positions. The common rule is that
 * words inside sub-selects, literals and comments do not count as clauses of the statement. A
 * final sweep glues fragments into odd statements and requires the rewrites to keep the new text.
 */
#include "sqlrewritecases.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefselectparser.h"

#include <gtest/gtest.h>

using namespace zef;
using orvena::test::SqlRewriteCase;
using orvena::test::SqlRewriteOp;
using orvena::test::applyRewrite;
using orvena::test::u;

namespace {

// Shows each CRLF as a visible mark, so a line-break difference can be seen in a failure message.
// The argument is taken by value because replace edits the string in place.
std::string visible(QString s) { return s.replace(QStringLiteral("\r\n"), QStringLiteral("⏎")).toStdString(); }

} // namespace

class SelectParser_Rewrite : public ::testing::TestWithParam<SqlRewriteCase>
{
};

TEST_P(SelectParser_Rewrite, GivesTheExpectedText)
{
  const SqlRewriteCase &c = GetParam();
  EXPECT_EQ(visible(applyRewrite(c)), visible(u(c.Expected)));
}

TEST_P(SelectParser_Rewrite, ResultParsesBackToTheWrittenClauses)
{
  // The rewritten text must read back as the clause just written: the rewrite cannot have
  // glued the new text to its neighbours.
  const SqlRewriteCase &c = GetParam();
  const QString out = applyRewrite(c);
  switch (c.Op) {
  case SqlRewriteOp::SetWhere:
    // GetWhere returns the body without outer blanks, so the argument is trimmed before the
    // comparison.
    EXPECT_EQ(TZefSelectParser::GetWhere(out), u(c.Arg).trimmed());
    break;
  case SqlRewriteOp::SetOrderBy:
    EXPECT_EQ(TZefSelectParser::GetOrderBy(out), u(c.Arg));
    break;
  case SqlRewriteOp::SetOrderByAndWhere:
    EXPECT_EQ(TZefSelectParser::GetOrderBy(out), u(c.Arg));
    EXPECT_EQ(TZefSelectParser::GetWhere(out), u(c.Arg2));
    break;
  case SqlRewriteOp::AddWhere:
    // The old condition is still there, so the new one is looked for inside the clause rather than
    // compared with it. Only the part before the first " --" is used: "A = 1 -- x" is searched as
    // "A = 1", because a trailing comment need not be read back.
    EXPECT_TRUE(TZefSelectParser::GetWhere(out).contains(QString(u(c.Arg)).section(QStringLiteral(" --"), 0, 0).trimmed()));
    EXPECT_EQ(TZefSelectParser::GetOrderBy(out), TZefSelectParser::GetOrderBy(u(c.SQL)));
    break;
  }
}

// The case name becomes part of the test name, so googletest needs it unique and made of ASCII
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, SelectParser_Rewrite, ::testing::ValuesIn(orvena::test::kSqlRewriteCases),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(SelectParser_Rewrite, EmptyConditionReturnsTheTextUntouched)
{
  const QString sql = QStringLiteral("  select * from T  ");
  EXPECT_EQ(TZefSelectParser::AddWhere(sql, QString()), sql);
}

TEST(SelectParser_Rewrite, FragmentsThatWouldLeaveTheirClauseAreRefused)
{
  // The OR matters: an added condition must apply to both sides of it. The first fragment below
  // has as many closing as opening parentheses, so a plain count would accept it; only the depth
  // falling below zero at its first ")" gives it away.
  const QString sql = QStringLiteral("select * from T where A = 1 or B = 2");
  const char16_t *bad[] = {
    u"1 = 1) or (1 = 1",            // closes the parentheses around the old condition
    u"X = 1)",                      // unbalanced
    u"(X = 1",                      // unbalanced
    u"X = 'abc",                    // unterminated literal
    u"X = 1 /* open",               // unterminated comment
    u"X = 1; delete from T",        // a second statement
    u"X = 1 order by 2",            // a clause of its own
    u"X = 1 union select * from U", // a clause of its own
  };
  for (const char16_t *b : bad) {
    EXPECT_THROW(TZefSelectParser::AddWhere(sql, u(b)), EZEFException) << visible(u(b));
    EXPECT_THROW(TZefSelectParser::SetWhere(sql, u(b)), EZEFException) << visible(u(b));
  }
  EXPECT_THROW(TZefSelectParser::SetOrderBy(sql, u(u"1; drop table T")), EZEFException);

  // Sub-selects, function calls and comparisons that merely look like keywords are fine.
  const char16_t *good[] = {
    u"X in (select Y from U where U.Z = :Z)",
    u"left(N, 2) = :P and right(N, 1) = :Q",
    u"X is not distinct from :X",
    u"N starting with :P or N containing :Q",
    u"N like 'a;b' and M = 'where'",
  };
  // Here left( and right( are functions and not joins, "distinct from" starts no FROM clause, and
  // the semicolon and the word where in the last fragment sit inside literals.
  for (const char16_t *g : good)
    EXPECT_NO_THROW(TZefSelectParser::AddWhere(sql, u(g))) << visible(u(g));
}

TEST(SelectParser_Fields, NamesAndPhysicalExpressions)
{
  TZefSelectParser p;
  p.SetSQL(QStringLiteral("SELECT T.ID, NAME, COUNT(*) as N, X + 1 FROM T"));
  EXPECT_EQ(p.FieldNames(), (QStringList{"ID", "NAME", "N", ""}));
  // X + 1 has no name, so it holds an empty place in FieldNames but is not counted as physical. Of
  // four columns three remain, with indexes 0 to 2, and index 3 throws.
  EXPECT_EQ(p.GetPhysicalFieldCount(), 3);
  EXPECT_EQ(p.GetPhysicalFieldExpr("ID"), "T.ID");
  EXPECT_EQ(p.GetPhysicalFieldExpr("NAME"), "NAME");
  EXPECT_EQ(p.GetPhysicalFieldExpr("N"), "COUNT(*)");
  QString name, expr;
  p.GetPhysicalFieldInfo(2, name, expr);
  EXPECT_EQ(name, "N");
  EXPECT_EQ(expr, "COUNT(*)");
  EXPECT_THROW(p.GetPhysicalFieldInfo(3, name, expr), EArgumentOutOfRangeException);
}

TEST(SelectParser_Fields, ListShapes)
{
  struct Case
  {
    const char *sql;
    QStringList names;
  };
  // A star adds no entry at all, while an expression without a recognised name adds an empty one,
  // so "max(T.B) B2", which lacks AS, gives an empty string. AS is accepted in any letter case. In
  // a union the columns of both selects are listed one after the other.
  const Case cases[] = {
    {"select A as X, B AS Y, C As Z from T", {"X", "Y", "Z"}},
    {"SELECT *, A.* FROM T", {}},
    {"SELECT DISTINCT A FROM T", {""}},
    {"select coalesce(T.A, 0) as A, max(T.B) B2 from T", {"A", ""}},
    {"select (select max(Z) from U where U.K = T.K) as MX, K from T", {"MX", "K"}},
    {"select left(N, 2) as L, N from T", {"L", "N"}},
    {"select A from T union select B from U", {"A", "B"}},
    {"select A", {"A"}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TZefSelectParser::GetFieldNames(QString::fromUtf8(c.sql)), c.names) << c.sql;

  TZefSelectParser p;
  p.SetSQL(QStringLiteral("select X +(1) as A, MAX(T.X) as B, T.X as C from T"));
  EXPECT_EQ(p.GetPhysicalFieldExpr("A"), "X +(1)");
  EXPECT_EQ(p.GetPhysicalFieldExpr("B"), "MAX(T.X)");
  EXPECT_EQ(p.GetPhysicalFieldExpr("C"), "T.X");
}

TEST(SelectParser_Fields, MainTableAndAlias)
{
  struct Case
  {
    const char *sql;
    const char *table;
    const char *alias;
  };
  // A derived table has no name and is reported as "()" with its own alias. With a join or a comma
  // list the first table is the main one, but in a union the last select decides, so T2 and B win
  // over T1 and A.
  const Case cases[] = {
    {"select * from T1 A inner join T2 B on A.K = B.K", "T1", "A"},
    {"select * from PARTNEREK P left join CIMEK C on C.P = P.ID where P.ID = 1", "PARTNEREK", "P"},
    {"select * from T as X", "T", "X"},
    {"select * from T", "T", ""},
    {"select * from T1 A, T2 B", "T1", "A"},
    {"select * from (select * from U) D where D.X = 1", "()", "D"},
    {"select * from T1 A union select * from T2 B", "T2", "B"},
  };
  for (const Case &c : cases) {
    TZefSelectParser p;
    p.SetSQL(QString::fromUtf8(c.sql));
    EXPECT_EQ(p.MainTableName(), c.table) << c.sql;
    EXPECT_EQ(p.MainAlias(), c.alias) << c.sql;
  }

  TZefSelectParser p;
  p.SetSQL(QStringLiteral("select A.CODE as C2, B.NAME from T1 A inner join T2 B on A.K = B.K"));
  // CODE is not an output name, since the list renames it to C2, yet it still resolves to A.CODE.
  // The qualified B.CODE, and OTHER further down, which the list does not contain, come back
  // unchanged.
  EXPECT_EQ(p.GetPhysicalFieldExpr("CODE"), "A.CODE");
  EXPECT_EQ(p.GetPhysicalFieldExpr("B.CODE"), "B.CODE");
  EXPECT_EQ(p.GetPhysicalFieldExpr("C2"), "A.CODE");
  p.SetSQL(QStringLiteral("select CODE from T"));
  EXPECT_EQ(p.GetPhysicalFieldExpr("OTHER"), "OTHER");
}

TEST(SelectParser_Clauses, ReadsWhereAndOrder)
{
  struct Case
  {
    const char *sql;
    const char *where;
    const char *order;
  };
  // Line breaks inside a body are kept, while outer blanks and a trailing comment are cut. GROUP
  // BY ends the WHERE body, ROWS ends the ORDER BY body, and a statement that is not a select
  // gives two empty strings instead of an exception.
  const Case cases[] = {
    {"select * from T where A = 1 order by B", "A = 1", "B"},
    {"select * from T\r\nwhere A = 1\r\n  and B = 2\r\ngroup by C\r\norder by C desc", "A = 1\r\n  and B = 2",
     "C desc"},
    {"select * from T where A in (select X from U where Y = 1 order by 1)", "A in (select X from U where Y = 1 order by 1)",
     ""},
    {"select * from T where A = 1 -- trailing\r\n", "A = 1", ""},
    {"select * from T order by 1 rows 10", "", "1"},
    {"update T set A = 1", "", ""},
    {"", "", ""},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(TZefSelectParser::GetWhere(QString::fromUtf8(c.sql)), c.where) << c.sql;
    EXPECT_EQ(TZefSelectParser::GetOrderBy(QString::fromUtf8(c.sql)), c.order) << c.sql;
  }
}

TEST(SelectParser_Clauses, OnlyTheStatementsOwnClausesCount)
{
  // Clause words inside a sub-select, a derived table, a common table expression, a string
  // or a comment belong to no clause of the statement itself.
  struct Case
  {
    const char *sql;
    bool unionAt0;
    const char *where;
    const char *order;
  };
  const Case cases[] = {
    {"select * from T where A in (select X from U union select Y from V) order by A", false,
     "A in (select X from U union select Y from V)", "A"},
    {"select D.* from (select X from U union all select Y from V) D order by D.X", false, "", "D.X"},
    {"with C as (select 1 X from U union select 2 from V) select * from C where X > 0 order by X", false, "X > 0", "X"},
    {"select (select first 1 U.X from U where U.K = T.K order by U.X desc) as UX, T.* from T order by T.K", false, "",
     "T.K"},
    {"select 'union' as W, A from T where B = 'x union y' order by A", false, "B = 'x union y'", "A"},
    {"select A /* union select B */ from T -- union select C\r\nwhere A = 1", false, "A = 1", ""},
    {"select A from T where exists (select 1 from U left join V on V.K = U.K where U.K = T.K group by U.K) "
     "order by A",
     false, "exists (select 1 from U left join V on V.K = U.K where U.K = T.K group by U.K)", "A"},
    {"select A from T where A = 1 union select B from U where B = 2 order by 1", true, "B = 2", "1"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.sql);
    TZefSelectParser p;
    p.SetSQL(QString::fromUtf8(c.sql));
    EXPECT_EQ(p.ClausePosition(TZefSelectParser::ckUnion).Present(), c.unionAt0);
    EXPECT_FALSE(p.ClausePosition(TZefSelectParser::ckGroup).Present());
    EXPECT_FALSE(p.ClausePosition(TZefSelectParser::ckJoin).Present());
    // For the top-level union the clauses are those of its last select: "B = 2" is expected, not
    // "A = 1".
    EXPECT_EQ(p.ClauseWhere(), QString::fromUtf8(c.where));
    EXPECT_EQ(p.ClauseOrder(), QString::fromUtf8(c.order));
  }
}

TEST(SelectParser_Fields, ColumnsThatOnlyAStarBringsIn)
{
  // A column the SELECT list names nowhere comes from its one star; with two stars, a bare
  // star over a join, a union or a name of its own the source is not known.
  struct Case
  {
    const char *sql;
    const char *name;
    const char *expr;
  };
  // An empty result means the source is unknown. KELTE becomes S.KELTE when the star is S.* or
  // when a bare star has a single table with alias S; without an alias the bare name is returned.
  // NEV gives an empty result because the list names P.NEV itself.
  const Case cases[] = {
    {"select S.*, P.NEV from SZAMLAK S left join PARTNEREK P on P.ID = S.PID order by S.KELTE", "KELTE", "S.KELTE"},
    {"select * from SZAMLAK S order by KELTE", "KELTE", "S.KELTE"},
    {"select * from SZAMLAK order by KELTE", "KELTE", "KELTE"},
    {"select S.*, P.NEV from SZAMLAK S left join PARTNEREK P on P.ID = S.PID", "NEV", ""},
    {"select S.*, P.* from SZAMLAK S join PARTNEREK P on P.ID = S.PID", "KELTE", ""},
    {"select * from SZAMLAK S join PARTNEREK P on P.ID = S.PID", "KELTE", ""},
    {"select * from SZAMLAK S, PARTNEREK P", "KELTE", ""},
    {"select S.* from SZAMLAK S union select S.* from SZAMLAK S", "KELTE", ""},
    {"select S.ID from SZAMLAK S", "KELTE", ""},
  };
  for (const Case &c : cases) {
    TZefSelectParser p;
    p.SetSQL(QString::fromUtf8(c.sql));
    EXPECT_EQ(p.StarColumnExpr(QString::fromUtf8(c.name)), QString::fromUtf8(c.expr)) << c.sql;
  }
}

TEST(SelectParser_Clauses, PositionsCoverKeywordAndBody)
{
  TZefSelectParser p;
  const QString sql = QStringLiteral("select A from T where X = 1 order by A");
  p.SetSQL(sql);
  // Positions count from 1, hence the minus one for mid(). Start and Length cover the keyword and
  // the blanks up to the next clause, while the body is trimmed: here Start is 17 with Length 12,
  // and BodyStart is 23 with BodyLength 5.
  const auto &w = p.ClausePosition(TZefSelectParser::ckWhere);
  EXPECT_EQ(sql.mid(w.Start - 1, w.Length), "where X = 1 ");
  EXPECT_EQ(sql.mid(w.BodyStart - 1, w.BodyLength), "X = 1");
  const auto &o = p.ClausePosition(TZefSelectParser::ckOrder);
  EXPECT_EQ(sql.mid(o.Start - 1, o.Length), "order by A");
  EXPECT_EQ(sql.mid(o.BodyStart - 1, o.BodyLength), "A");
  EXPECT_FALSE(p.ClausePosition(TZefSelectParser::ckGroup).Present());
}

TEST(SelectParser_Clauses, WritingTheSameClauseKeepsTheText)
{
  TZefSelectParser p;
  const QString sql = QStringLiteral("select A from T  where X = 1   order by A");
  p.SetSQL(sql);
  p.SetClauseWhere(QStringLiteral("X = 1"));
  p.SetClauseOrder(QStringLiteral("A"));
  // Writing back an equal body must not tidy the text: the two blanks before where and the three
  // before order stay.
  EXPECT_EQ(p.SQL(), sql);
}

TEST(SelectParser_Clauses, EmptyWhereBodyGetsTheCondition)
{
  // The text ends right after the keyword, so the setter has to supply the separating blank
  // itself.
  EXPECT_EQ(TZefSelectParser::SetWhere(QStringLiteral("select A from T where"), QStringLiteral("X = :X")),
            QStringLiteral("select A from T where X = :X"));
}

TEST(SelectParser_Robust, OddTextsNeverBreakTheRewrites)
{
  // Pieces of statements glued in every order of three: whatever the parser makes of
  // them, a condition it accepts ends up in the text and reads back from it.
  const QStringList pieces = {"select", "A", ",", "from", "T", "where", "X = 1", "order", "by",
                              "(", ")", "group by", "union", "--c\r\n", "/* c */", "'q'", "\r\n",
                              "rows 1", "left join U on 1 = 1", "having", "distinct", "for update"};
  const QString cond = QStringLiteral("K = :K");
  int checked = 0;
  for (const QString &a : pieces)
    for (const QString &b : pieces)
      for (const QString &c : pieces) {
        // An exception from any call in this loop fails the test. The "--c" piece carries its own
        // line break, so the pieces after it are still live SQL.
        const QString sql = a + u' ' + b + u' ' + c;
        TZefSelectParser p;
        p.SetSQL(sql);
        (void)p.FieldNames();
        (void)p.ClauseOrder();
        const QString added = TZefSelectParser::AddWhere(sql, cond);
        ASSERT_TRUE(added.contains(cond)) << visible(sql);
        const QString replaced = TZefSelectParser::SetWhere(sql, cond);
        ASSERT_TRUE(replaced.contains(cond)) << visible(sql);
        (void)TZefSelectParser::SetWhere(sql, QString());
        const QString ordered = TZefSelectParser::SetOrderBy(sql, QStringLiteral("K"));
        // No piece contains a capital K, so finding one proves it came from the rewrite.
        ASSERT_TRUE(ordered.contains(QStringLiteral("K"))) << visible(sql);
        (void)TZefSelectParser::SetOrderBy(sql, QString());
        ++checked;
      }
  EXPECT_EQ(checked, pieces.size() * pieces.size() * pieces.size());
}
