/*
 * Pins the exact text that four rewrites of the select parser must give, down to line breaks and
 * parentheses. Each row holds a statement, the arguments and the expected result; applyRewrite
 * picks the parser method from the row's Op, converts the literals to QString and returns the
 * parser's answer for a test to compare with Expected. The texts are fixed literals and nothing is
 * changed at run time, so rows can be run in any order.
 */
#pragma once

// Rewrites of the select parser as a table of SQL in -> SQL out. The cases marked
// Preparable use only Firebird's system tables, so a database test can prepare every
// Expected text against any attached database to prove the rewrite is valid SQL.

#include "zef/database/zefselectparser.h"

#include <QString>
#include <ostream>

namespace orvena::test {

// Chooses the parser method and, with it, which arguments are read: Arg2 matters only for
// SetOrderByAndWhere. A new value needs its own branch in applyRewrite, or its rows get a null
// string as their answer.
enum class SqlRewriteOp { AddWhere, SetWhere, SetOrderBy, SetOrderByAndWhere };

// A plain aggregate that the table fills by position, so a field added or moved here shifts the
// meaning of every row. The pointers refer to string literals, which live as long as the program,
// so nothing is owned or freed.
struct SqlRewriteCase
{
  // Begins with the name of the row's Op and uses only letters, digits and underscores, which also
  // makes it fit for a GoogleTest parameter name.
  const char *Name;
  SqlRewriteOp Op;
  // The statement before the rewrite. Several rows hide a keyword where it must not count: in a
  // quoted text, a comment, a sub-select, a derived table, a common table expression or an earlier
  // part of a union. Others use words that only look like a clause or a join, such as left( ) as a
  // function or "is distinct from". Line breaks are written as \r\n, as in the expected texts.
  const char16_t *SQL;
  // An empty or blank text is a case of its own: SetWhere and SetOrderBy then remove the whole
  // clause, keyword included, while AddWhere leaves the statement as it was. A condition may end
  // in a line comment; the closing parenthesis then has to go on a new line, or the comment would
  // swallow it.
  const char16_t *Arg;  // the condition, or the order for SetOrderBy/SetOrderByAndWhere
  // Null in the rows of the other operations, which do not read it. The order comes first and the
  // condition second, although the where clause precedes order by in the result.
  const char16_t *Arg2; // the condition of SetOrderByAndWhere
  // Added clauses start on a new line, while the white space in front of the clause that follows
  // is kept. So " order by 1" on the same line becomes "\r\nwhere ... order by 1", and "\r\n
  // order by 1" keeps both its line break and its indent.
  const char16_t *Expected;
  // False in two rows: the one that selects from SZAMLAK, which is not a system table, and the one
  // that locks rows of a system table. A row added with true must get by with system tables alone,
  // in its argument as well.
  bool Preparable;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SqlRewriteCase. Without it a failing case would be shown as the raw bytes of the struct.
inline void PrintTo(const SqlRewriteCase &c, std::ostream *os) { *os << c.Name; }

// The firm condition every list query gets; its value travels as a parameter only.
#define ORVENA_FIRM_COND u"R.RDB$RELATION_ID = :CURRENT_CEG_ID"
// A macro and not a constant, because the rows join it to neighbouring literals at compile time:
// ORVENA_SEL u" rows 5" is one single text. The alias R has to stay, since ORVENA_FIRM_COND refers
// to it. Both macros are undefined after the table so that they do not reach the files that
// include this header.
#define ORVENA_SEL u"select R.RDB$RELATION_NAME, R.RDB$SYSTEM_FLAG from RDB$RELATIONS R"

// An existing condition and the added one each get parentheses, because AND binds tighter than OR:
// "A = 1 OR B = 2 and CEG_ID = :X" would let rows with A = 1 through for every firm. From "where A
// = 1 OR B = 2" the result is therefore "where (A = 1 OR B = 2)\r\nand (CEG_ID = :X)". Without a
// where clause the condition goes in bare, in front of group by, having, plan, order by, rows or
// for update. In a union only the last select receives it.
inline const SqlRewriteCase kSqlRewriteCases[] = {
  // An OR in the base statement must not escape the firm condition.
  {"AddWhere_OrStaysInsideItsParentheses", SqlRewriteOp::AddWhere,
   u"SELECT * FROM SZAMLAK\r\nWHERE A = 1 OR B = 2", u"CEG_ID = :CURRENT_CEG_ID", nullptr,
   u"SELECT * FROM SZAMLAK\r\nWHERE (A = 1 OR B = 2)\r\nand (CEG_ID = :CURRENT_CEG_ID)", false},
  {"AddWhere_OrInTheNewConditionStaysInside", SqlRewriteOp::AddWhere,
   ORVENA_SEL u"\r\nwhere R.RDB$SYSTEM_FLAG = 0", u"R.RDB$RELATION_ID = :A or R.RDB$RELATION_ID = :B", nullptr,
   ORVENA_SEL u"\r\nwhere (R.RDB$SYSTEM_FLAG = 0)\r\nand (R.RDB$RELATION_ID = :A or R.RDB$RELATION_ID = :B)", true},
  {"AddWhere_OrOnSystemTable", SqlRewriteOp::AddWhere,
   ORVENA_SEL u"\r\nwhere R.RDB$SYSTEM_FLAG = 1 or R.RDB$RELATION_ID = 2\r\norder by 1", ORVENA_FIRM_COND, nullptr,
   ORVENA_SEL u"\r\nwhere (R.RDB$SYSTEM_FLAG = 1 or R.RDB$RELATION_ID = 2)\r\nand (" ORVENA_FIRM_COND
              u")\r\norder by 1",
   true},
  {"AddWhere_NoWhereAppends", SqlRewriteOp::AddWhere, ORVENA_SEL, ORVENA_FIRM_COND, nullptr,
   ORVENA_SEL u"\r\nwhere " ORVENA_FIRM_COND, true},
  {"AddWhere_BeforeOrderByOnItsOwnLine", SqlRewriteOp::AddWhere, ORVENA_SEL u"\r\norder by 1", ORVENA_FIRM_COND,
   nullptr, ORVENA_SEL u"\r\nwhere " ORVENA_FIRM_COND u"\r\norder by 1", true},
  {"AddWhere_BeforeOrderByOnTheSameLine", SqlRewriteOp::AddWhere, ORVENA_SEL u" order by 1", ORVENA_FIRM_COND,
   nullptr, ORVENA_SEL u"\r\nwhere " ORVENA_FIRM_COND u" order by 1", true},
  {"AddWhere_BeforeIndentedOrderBy", SqlRewriteOp::AddWhere, ORVENA_SEL u"\r\n  order by 1", ORVENA_FIRM_COND,
   nullptr, ORVENA_SEL u"\r\nwhere " ORVENA_FIRM_COND u"\r\n  order by 1", true},
  {"AddWhere_BeforeGroupBy", SqlRewriteOp::AddWhere,
   u"select R.RDB$SYSTEM_FLAG, count(*) from RDB$RELATIONS R group by R.RDB$SYSTEM_FLAG", ORVENA_FIRM_COND, nullptr,
   u"select R.RDB$SYSTEM_FLAG, count(*) from RDB$RELATIONS R\r\nwhere " ORVENA_FIRM_COND
   u" group by R.RDB$SYSTEM_FLAG",
   true},
  {"AddWhere_BeforeGroupByHavingOrderBy", SqlRewriteOp::AddWhere,
   u"select R.RDB$SYSTEM_FLAG, count(*) from RDB$RELATIONS R\r\ngroup by R.RDB$SYSTEM_FLAG\r\n"
   u"having count(*) > 1\r\norder by 2",
   ORVENA_FIRM_COND, nullptr,
   u"select R.RDB$SYSTEM_FLAG, count(*) from RDB$RELATIONS R\r\nwhere " ORVENA_FIRM_COND
   u"\r\ngroup by R.RDB$SYSTEM_FLAG\r\nhaving count(*) > 1\r\norder by 2",
   true},
  {"AddWhere_BeforeHavingWithoutGroup", SqlRewriteOp::AddWhere,
   u"select count(*) from RDB$RELATIONS R having count(*) > 0", ORVENA_FIRM_COND, nullptr,
   u"select count(*) from RDB$RELATIONS R\r\nwhere " ORVENA_FIRM_COND u" having count(*) > 0", true},
  {"AddWhere_ExistingWhereBeforeGroupBy", SqlRewriteOp::AddWhere,
   u"select R.RDB$SYSTEM_FLAG, count(*) from RDB$RELATIONS R where R.RDB$SYSTEM_FLAG = 0 group by 1",
   ORVENA_FIRM_COND, nullptr,
   u"select R.RDB$SYSTEM_FLAG, count(*) from RDB$RELATIONS R where (R.RDB$SYSTEM_FLAG = 0)\r\nand ("
   ORVENA_FIRM_COND u") group by 1",
   true},
  {"AddWhere_BeforePlan", SqlRewriteOp::AddWhere, ORVENA_SEL u" plan (R natural)", ORVENA_FIRM_COND, nullptr,
   ORVENA_SEL u"\r\nwhere " ORVENA_FIRM_COND u" plan (R natural)", true},
  {"AddWhere_BeforeRows", SqlRewriteOp::AddWhere, ORVENA_SEL u" rows 5", ORVENA_FIRM_COND, nullptr,
   ORVENA_SEL u"\r\nwhere " ORVENA_FIRM_COND u" rows 5", true},
  {"AddWhere_LastPartOfUnion", SqlRewriteOp::AddWhere,
   u"select RDB$RELATION_NAME from RDB$RELATIONS\r\nunion all\r\n"
   u"select RDB$FIELD_NAME from RDB$RELATION_FIELDS R\r\norder by 1",
   u"R.RDB$FIELD_POSITION = :POS", nullptr,
   u"select RDB$RELATION_NAME from RDB$RELATIONS\r\nunion all\r\n"
   u"select RDB$FIELD_NAME from RDB$RELATION_FIELDS R\r\nwhere R.RDB$FIELD_POSITION = :POS\r\norder by 1",
   true},
  {"AddWhere_UnionWhereOfAnEarlierPartIsNotTheLastPartsWhere", SqlRewriteOp::AddWhere,
   u"select RDB$RELATION_NAME from RDB$RELATIONS where RDB$SYSTEM_FLAG = 0\r\nunion\r\n"
   u"select RDB$FIELD_NAME from RDB$RELATION_FIELDS R",
   u"R.RDB$FIELD_POSITION = :POS", nullptr,
   u"select RDB$RELATION_NAME from RDB$RELATIONS where RDB$SYSTEM_FLAG = 0\r\nunion\r\n"
   u"select RDB$FIELD_NAME from RDB$RELATION_FIELDS R\r\nwhere R.RDB$FIELD_POSITION = :POS",
   true},
  {"AddWhere_UnionWhereOfTheLastPart", SqlRewriteOp::AddWhere,
   u"select RDB$RELATION_NAME from RDB$RELATIONS\r\nunion\r\n"
   u"select RDB$FIELD_NAME from RDB$RELATION_FIELDS R where R.RDB$FIELD_POSITION = 0 or R.RDB$FIELD_POSITION = 1",
   u"R.RDB$FIELD_POSITION = :POS", nullptr,
   u"select RDB$RELATION_NAME from RDB$RELATIONS\r\nunion\r\n"
   u"select RDB$FIELD_NAME from RDB$RELATION_FIELDS R where (R.RDB$FIELD_POSITION = 0 or R.RDB$FIELD_POSITION = 1)"
   u"\r\nand (R.RDB$FIELD_POSITION = :POS)",
   true},
  {"AddWhere_BlankConditionChangesNothing", SqlRewriteOp::AddWhere, ORVENA_SEL u" order by 1", u"  \r\n", nullptr,
   ORVENA_SEL u" order by 1", true},
  {"SetWhere_BlankRemovesTheWhere", SqlRewriteOp::SetWhere, ORVENA_SEL u" where R.RDB$SYSTEM_FLAG = 1 order by 1",
   u"  ", nullptr, ORVENA_SEL u" order by 1", true},
  {"AddWhere_SubSelectWhereIsNotTheStatements", SqlRewriteOp::AddWhere,
   u"select R.RDB$RELATION_NAME, (select count(*) from RDB$RELATION_FIELDS F where F.RDB$RELATION_NAME = "
   u"R.RDB$RELATION_NAME) as N from RDB$RELATIONS R",
   ORVENA_FIRM_COND, nullptr,
   u"select R.RDB$RELATION_NAME, (select count(*) from RDB$RELATION_FIELDS F where F.RDB$RELATION_NAME = "
   u"R.RDB$RELATION_NAME) as N from RDB$RELATIONS R\r\nwhere " ORVENA_FIRM_COND,
   true},
  {"AddWhere_DerivedTableWhereIsNotTheStatements", SqlRewriteOp::AddWhere,
   u"select D.N from (select RDB$RELATION_NAME as N from RDB$RELATIONS where RDB$SYSTEM_FLAG = 0) D\r\norder by 1",
   u"D.N = :NAME", nullptr,
   u"select D.N from (select RDB$RELATION_NAME as N from RDB$RELATIONS where RDB$SYSTEM_FLAG = 0) D\r\n"
   u"where D.N = :NAME\r\norder by 1",
   true},
  {"AddWhere_LeftFunctionIsNotAJoin", SqlRewriteOp::AddWhere,
   ORVENA_SEL u" where left(R.RDB$RELATION_NAME, 4) = 'RDB$' order by 1", ORVENA_FIRM_COND, nullptr,
   ORVENA_SEL u" where (left(R.RDB$RELATION_NAME, 4) = 'RDB$')\r\nand (" ORVENA_FIRM_COND u") order by 1", true},
  {"AddWhere_DistinctFromIsAComparison", SqlRewriteOp::AddWhere,
   ORVENA_SEL u" where R.RDB$SYSTEM_FLAG is distinct from 1", ORVENA_FIRM_COND, nullptr,
   ORVENA_SEL u" where (R.RDB$SYSTEM_FLAG is distinct from 1)\r\nand (" ORVENA_FIRM_COND u")", true},
  {"AddWhere_StartingWithIsAnOperator", SqlRewriteOp::AddWhere,
   ORVENA_SEL u" where R.RDB$RELATION_NAME starting with 'RDB$' order by 1", ORVENA_FIRM_COND, nullptr,
   ORVENA_SEL u" where (R.RDB$RELATION_NAME starting with 'RDB$')\r\nand (" ORVENA_FIRM_COND u") order by 1", true},
  {"AddWhere_BeforeForUpdateWithLock", SqlRewriteOp::AddWhere, ORVENA_SEL u"\r\nfor update with lock",
   ORVENA_FIRM_COND, nullptr, ORVENA_SEL u"\r\nwhere " ORVENA_FIRM_COND u"\r\nfor update with lock",
   false}, // valid syntax, but system tables cannot be locked
  {"AddWhere_CommonTableExpression", SqlRewriteOp::AddWhere,
   u"with C as (select RDB$RELATION_NAME as N from RDB$RELATIONS where RDB$SYSTEM_FLAG = 0)\r\n"
   u"select C.N from C\r\norder by 1",
   u"C.N starting with :PREFIX", nullptr,
   u"with C as (select RDB$RELATION_NAME as N from RDB$RELATIONS where RDB$SYSTEM_FLAG = 0)\r\n"
   u"select C.N from C\r\nwhere C.N starting with :PREFIX\r\norder by 1",
   true},
  {"SetOrderBy_InFrontOfForUpdate", SqlRewriteOp::SetOrderBy, ORVENA_SEL u" for update", u"1", nullptr,
   ORVENA_SEL u"\r\norder by 1 for update", true},
  {"AddWhere_CommentAfterTheBodyStaysAfterIt", SqlRewriteOp::AddWhere,
   ORVENA_SEL u"\r\nwhere R.RDB$SYSTEM_FLAG = 0 -- user tables\r\norder by 1", ORVENA_FIRM_COND, nullptr,
   ORVENA_SEL u"\r\nwhere (R.RDB$SYSTEM_FLAG = 0)\r\nand (" ORVENA_FIRM_COND u") -- user tables\r\norder by 1", true},
  {"AddWhere_CommentEndingTheTextStaysOutside", SqlRewriteOp::AddWhere,
   ORVENA_SEL u" where R.RDB$SYSTEM_FLAG = 0 -- user tables", ORVENA_FIRM_COND, nullptr,
   ORVENA_SEL u" where (R.RDB$SYSTEM_FLAG = 0)\r\nand (" ORVENA_FIRM_COND u") -- user tables", true},
  {"AddWhere_ConditionEndingInALineComment", SqlRewriteOp::AddWhere,
   ORVENA_SEL u"\r\nwhere R.RDB$SYSTEM_FLAG = 0\r\norder by 1", ORVENA_FIRM_COND u" -- firm", nullptr,
   ORVENA_SEL u"\r\nwhere (R.RDB$SYSTEM_FLAG = 0)\r\nand (" ORVENA_FIRM_COND u" -- firm\r\n)\r\norder by 1", true},
  {"AddWhere_KeywordsInLiteralsAndCommentsAreText", SqlRewriteOp::AddWhere,
   u"select 'x where y order by z' as T /* where */ from RDB$DATABASE D", u"D.RDB$RELATION_ID = :ID", nullptr,
   u"select 'x where y order by z' as T /* where */ from RDB$DATABASE D\r\nwhere D.RDB$RELATION_ID = :ID", true},
  {"AddWhere_JoinedStatement", SqlRewriteOp::AddWhere,
   u"select R.RDB$RELATION_NAME, F.RDB$FIELD_NAME from RDB$RELATIONS R\r\n"
   u"left join RDB$RELATION_FIELDS F on F.RDB$RELATION_NAME = R.RDB$RELATION_NAME\r\n"
   u"where F.RDB$FIELD_POSITION = 0 or F.RDB$FIELD_POSITION is null",
   ORVENA_FIRM_COND, nullptr,
   u"select R.RDB$RELATION_NAME, F.RDB$FIELD_NAME from RDB$RELATIONS R\r\n"
   u"left join RDB$RELATION_FIELDS F on F.RDB$RELATION_NAME = R.RDB$RELATION_NAME\r\n"
   u"where (F.RDB$FIELD_POSITION = 0 or F.RDB$FIELD_POSITION is null)\r\nand (" ORVENA_FIRM_COND u")",
   true},
  {"AddWhere_TwiceNestsBothConditions", SqlRewriteOp::AddWhere,
   ORVENA_SEL u"\r\nwhere (R.RDB$SYSTEM_FLAG = 0)\r\nand (" ORVENA_FIRM_COND u")", u"R.RDB$RELATION_ID > :MIN_ID",
   nullptr,
   ORVENA_SEL u"\r\nwhere ((R.RDB$SYSTEM_FLAG = 0)\r\nand (" ORVENA_FIRM_COND u"))\r\nand (R.RDB$RELATION_ID > :MIN_ID)",
   true},

  {"SetWhere_ReplacesTheBody", SqlRewriteOp::SetWhere,
   ORVENA_SEL u"\r\nwhere R.RDB$SYSTEM_FLAG = 1\r\norder by 1", ORVENA_FIRM_COND, nullptr,
   ORVENA_SEL u"\r\nwhere " ORVENA_FIRM_COND u"\r\norder by 1", true},
  {"SetWhere_EmptyRemovesKeywordAndBody", SqlRewriteOp::SetWhere,
   ORVENA_SEL u"\r\nwhere R.RDB$SYSTEM_FLAG = 1\r\norder by 1", u"", nullptr, ORVENA_SEL u"\r\norder by 1", true},
  {"SetWhere_EmptyRemovesTrailingWhere", SqlRewriteOp::SetWhere, ORVENA_SEL u" where R.RDB$SYSTEM_FLAG = 1", u"",
   nullptr, ORVENA_SEL, true},
  {"SetWhere_EmptyWithoutWhereChangesNothing", SqlRewriteOp::SetWhere, ORVENA_SEL u"\r\norder by 1", u"", nullptr,
   ORVENA_SEL u"\r\norder by 1", true},

  {"SetOrderBy_ReplacesTheBody", SqlRewriteOp::SetOrderBy, ORVENA_SEL u"\r\norder by 1", u"2 desc, 1", nullptr,
   ORVENA_SEL u"\r\norder by 2 desc, 1", true},
  {"SetOrderBy_EmptyRemovesTheClause", SqlRewriteOp::SetOrderBy, ORVENA_SEL u"\r\norder by 1", u"", nullptr,
   ORVENA_SEL, true},
  {"SetOrderBy_AppendsWhenMissing", SqlRewriteOp::SetOrderBy, ORVENA_SEL u"\r\nwhere R.RDB$SYSTEM_FLAG = 0",
   u"R.RDB$RELATION_NAME", nullptr, ORVENA_SEL u"\r\nwhere R.RDB$SYSTEM_FLAG = 0\r\norder by R.RDB$RELATION_NAME",
   true},
  {"SetOrderBy_ReplacesInFrontOfRows", SqlRewriteOp::SetOrderBy, ORVENA_SEL u"\r\norder by 1\r\nrows 5", u"2",
   nullptr, ORVENA_SEL u"\r\norder by 2\r\nrows 5", true},
  {"SetOrderBy_InsertsInFrontOfRows", SqlRewriteOp::SetOrderBy, ORVENA_SEL u" rows 5", u"2", nullptr,
   ORVENA_SEL u"\r\norder by 2 rows 5", true},
  {"SetOrderBy_EmptyInFrontOfRowsKeepsRows", SqlRewriteOp::SetOrderBy, ORVENA_SEL u" order by 1 rows 5", u"",
   nullptr, ORVENA_SEL u" rows 5", true},

  {"SetOrderByAndWhere_Both", SqlRewriteOp::SetOrderByAndWhere, ORVENA_SEL, u"1", ORVENA_FIRM_COND,
   ORVENA_SEL u"\r\nwhere " ORVENA_FIRM_COND u"\r\norder by 1", true},
};

#undef ORVENA_SEL
#undef ORVENA_FIRM_COND

// Null becomes a null QString, so the unused Arg2 of a row could be converted without harm.
// fromUtf16 reads up to the terminating zero and copies the text.
inline QString u(const char16_t *s) { return s ? QString::fromUtf16(s) : QString(); }

// The parser's answer to one case of the table.
inline QString applyRewrite(const SqlRewriteCase &c)
{
  using zef::TZefSelectParser;
  // There is no default branch, so a compiler that checks switches over enums can report an
  // operation that was added without a branch here.
  switch (c.Op) {
  // The condition is joined to an existing where clause, so the old restriction stays in force.
  case SqlRewriteOp::AddWhere: return TZefSelectParser::AddWhere(u(c.SQL), u(c.Arg));
  // Here the old condition is dropped: "where R.RDB$SYSTEM_FLAG = 1" with the firm condition as
  // Arg leaves the firm condition alone, without parentheses.
  case SqlRewriteOp::SetWhere: return TZefSelectParser::SetWhere(u(c.SQL), u(c.Arg));
  // Replaces the order or inserts one, in front of rows or for update where the statement has
  // them: " rows 5" with the order 2 becomes "\r\norder by 2 rows 5".
  case SqlRewriteOp::SetOrderBy: return TZefSelectParser::SetOrderBy(u(c.SQL), u(c.Arg));
  // Both arguments are texts, so swapping them would compile and put the condition into the order
  // by clause.
  case SqlRewriteOp::SetOrderByAndWhere: return TZefSelectParser::SetOrderByAndWhere(u(c.SQL), u(c.Arg), u(c.Arg2));
  }
  // Reached only when Op holds none of the four values. No row expects an empty text, so such a
  // case fails its comparison instead of passing unnoticed.
  return QString();
}

} // namespace orvena::test
