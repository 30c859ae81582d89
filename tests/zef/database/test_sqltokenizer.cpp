/*
 * Checks how SQL text is cut into typed tokens and how a cursor walks over them. The table tests
 * render the full token list, with kinds and positions, as one string and compare it with the
 * expected text. The cursor tests work on a filtered view of the same list, in which disabled
 * kinds are skipped and indexes count only the visible tokens. Positions are counted from 1 with
 * the end included, after outer blanks have been trimmed. The last test covers the string reader
 * by itself.
 */
#include "zef/database/zefsqltokenizer.h"
#include "zef/common/zefexception.h"

#include <gtest/gtest.h>

using namespace zef;
using TT = TzefSQLTokenType;

namespace {

// The switch has no default, so a compiler with enum warnings on can point out a new kind that
// lacks a name here; "?" is left for values outside the enum.
const char *kindName(TT t)
{
  switch (t) {
  case TT::sttNone: return "None";
  case TT::sttWhiteSpace: return "WS";
  case TT::sttOpenParens: return "Open";
  case TT::sttCloseParens: return "Close";
  case TT::sttOperator: return "Op";
  case TT::sttSingleLineComment: return "LineCmt";
  case TT::sttBlockComment: return "BlockCmt";
  case TT::sttVariable: return "Var";
  case TT::sttOtherNode: return "Node";
  case TT::sttPeriod: return "Period";
  case TT::sttNewLine: return "NL";
  case TT::sttTAB: return "Tab";
  case TT::sttNumber: return "Num";
  case TT::sttString: return "Str";
  case TT::sttQuotedString: return "QStr";
  case TT::sttLogicalOperators: return "Logic";
  }
  return "?";
}

// Renders a token list as "Kind[value]@begin-end ..." with CR, LF and TAB made visible.
std::string render(const TzefSQLTokenList &list)
{
  std::string out;
  for (const TzefSQLToken *t : list) {
    QString v = t->Value();
    v.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n")).replace(u'\t', QStringLiteral("\\t"));
    if (!out.empty())
      out += ' ';
    out += std::string(kindName(t->TokenType())) + "[" + v.toStdString() + "]@" + std::to_string(t->BeginPos()) +
           "-" + std::to_string(t->EndPos());
  }
  return out;
}

// Renders while the tokenizer is still alive and returns plain text, because the list holds
// pointers to tokens.
std::string tokens(const QString &sql)
{
  TzefSQLTokenizer tz;
  tz.SetSQL(sql);
  return render(tz.TokenList());
}

// One table row. The expected text must match the output of render exactly, including the single
// blanks between tokens.
struct TokCase
{
  const char *name;
  const char16_t *sql;
  const char *expected;
};

// GoogleTest finds this by argument lookup and prints the case name in place of the raw bytes of
// the struct.
void PrintTo(const TokCase &c, std::ostream *os) { *os << c.name; }

// Some spans are not obvious. A doubled quote ends one string and starts the next, so 'it''s'
// gives 1-4 and 5-7. An unclosed literal gets its delimiter added, so the three characters 'ab end
// at 4. A line break has an empty value, so its end is one below its begin: in A, CR, LF, B it
// reads 2-1, yet B stands at 4. CR LF and LF LF count as one break, CR CR as two.
const TokCase kCases[] = {
  {"slash", u"A/B", "Node[A]@1-1 Op[/]@2-2 Node[B]@3-3"},
  {"hyphen", u"A-B", "Node[A]@1-1 Op[-]@2-2 Node[B]@3-3"},
  {"comma", u"A,B", "Node[A]@1-1 Node[,]@2-2 Node[B]@3-3"},
  {"line_comment_crlf", u"--x\r\nB", "LineCmt[--x\\r\\n]@1-5 Node[B]@6-6"},
  {"line_comment_lf", u"--x\nB", "LineCmt[--x\\n]@1-4 Node[B]@5-5"},
  {"line_comment_at_end", u"A --x", "Node[A]@1-1 WS[ ]@2-2 LineCmt[--x]@3-5"},
  {"block_comment", u"/*c*/X", "BlockCmt[/*c*/]@1-5 Node[X]@6-6"},
  {"block_comment_unclosed", u"A /*c", "Node[A]@1-1 WS[ ]@2-2 BlockCmt[/*c*/]@3-7"},
  {"doubled_quote", u"'it''s'", "Str['it']@1-4 Str['s']@5-7"},
  {"unclosed_string", u"'ab", "Str['ab']@1-4"},
  {"quoted_identifier", u"\"Név\".X", "QStr[\"Név\"]@1-5 Period[.]@6-6 Node[X]@7-7"},
  {"point_digit", u".5", "Num[.5]@1-2"},
  {"period_between_names", u"T.X", "Node[T]@1-1 Period[.]@2-2 Node[X]@3-3"},
  {"number_with_points", u"1.2.3", "Num[1.2.3]@1-5"},
  {"variable", u":NAME_1", "Var[:NAME_1]@1-7"},
  {"variable_in_condition", u"A=:P", "Node[A]@1-1 Op[=]@2-2 Var[:P]@3-4"},
  {"colon_equals", u":=", "Op[:]@1-1 Op[=]@2-2"},
  {"trailing_colon", u"A :", "Node[A]@1-1 WS[ ]@2-2 Op[:]@3-3"},
  {"operator_run", u"A<>=B", "Node[A]@1-1 Op[<>=]@2-4 Node[B]@5-5"},
  {"logical_words", u"and Or NOT ANDY",
   "Logic[and]@1-3 WS[ ]@4-4 Logic[Or]@5-6 WS[ ]@7-7 Logic[NOT]@8-10 WS[ ]@11-11 Node[ANDY]@12-15"},
  {"tabs_and_blanks", u"A\t\tB   C", "Node[A]@1-1 Tab[\\t]@2-2 Tab[\\t]@3-3 Node[B]@4-4 WS[   ]@5-7 Node[C]@8-8"},
  {"crlf_one_break", u"A\r\nB", "Node[A]@1-1 NL[]@2-1 Node[B]@4-4"},
  {"lflf_one_break", u"A\n\nB", "Node[A]@1-1 NL[]@2-1 Node[B]@4-4"},
  {"crcr_two_breaks", u"A\r\rB", "Node[A]@1-1 NL[]@2-1 NL[]@3-2 Node[B]@4-4"},
  {"parens", u"COUNT(*)", "Node[COUNT]@1-5 Open[(]@6-6 Op[*]@7-7 Close[)]@8-8"},
  {"word_keeps_dollar_and_bracket", u"RDB$X] ;", "Node[RDB$X]]@1-6 WS[ ]@7-7 Node[;]@8-8"},
  {"trimmed_text_positions", u"  \r\n A", "Node[A]@1-1"},
  {"tab_is_not_trimmed", u"\b\tA \r\n", "Tab[\\t]@1-1 Node[A]@2-2"},
};

} // namespace

class SqlTokenizer_Tokens : public ::testing::TestWithParam<TokCase>
{
};

TEST_P(SqlTokenizer_Tokens, ProducesTypedTokensWithPositions)
{
  const TokCase &c = GetParam();
  EXPECT_EQ(tokens(QString::fromUtf16(c.sql)), c.expected);
}

// The case name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, SqlTokenizer_Tokens, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SqlTokenizer_Tokens, EveryTokenValueMatchesItsSpanInTheText)
{
  // Positions are what the parser rewrites by: each token (except line breaks, which
  // have no value, and unclosed literals, whose closing delimiter was added) must be the
  // exact slice of the text it claims.
  const QString sql = QStringLiteral("select T.A, 'x''y' as \"Q\" /* c */ from T -- z\r\n"
                                     "where T.B >= :P_1 and\tC <> .5 order by 1");
  TzefSQLTokenizer tz;
  tz.SetSQL(sql);
  // Guards against a nearly empty list, with which the loop below would pass without checking
  // much.
  ASSERT_GT(tz.TokenList().size(), 20);
  for (const TzefSQLToken *t : tz.TokenList()) {
    if (t->TokenType() == TT::sttNewLine)
      continue;
    // Turns the inclusive span counted from 1 into the start and length that mid expects: the
    // first T, at 8-8, becomes mid(7, 1). This works on the original string only because it has no
    // outer blanks to trim.
    EXPECT_EQ(sql.mid(t->BeginPos() - 1, t->EndPos() - t->BeginPos() + 1), t->Value());
  }
}

class SqlTokenizer_Cursor : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // With the kinds below disabled, the view is SELECT, A, FROM, T at indexes 0 to 3, and index 4
    // is the end position.
    tz.SetSQL(QStringLiteral("SELECT   A /* c */ FROM\r\n\tT -- tail"));
    tz.SetDisabledTokenTypes({TT::sttWhiteSpace, TT::sttSingleLineComment, TT::sttBlockComment, TT::sttNewLine,
                              TT::sttTAB});
  }
  TzefSQLTokenizer tz;
};

TEST_F(SqlTokenizer_Cursor, FilteredViewSkipsDisabledKinds)
{
  ASSERT_EQ(tz.Count(), 4);
  QStringList seen;
  for (tz.First(); !tz.Eof(); tz.Next())
    seen << tz.TokenStr();
  EXPECT_EQ(seen, (QStringList{"SELECT", "A", "FROM", "T"}));
  EXPECT_EQ(tz.CurrentToken(), nullptr);
  EXPECT_EQ(tz.TokenStr(), QString());
  // The full list is untouched by the view.
  EXPECT_GT(tz.TokenList().size(), 4);

  tz.SetDisabledTokenTypes({});
  EXPECT_EQ(tz.Count(), tz.TokenList().size());
}

TEST_F(SqlTokenizer_Cursor, MovesAreClamped)
{
  tz.First();
  tz.Prev();
  EXPECT_EQ(tz.CurrentIndex(), 0);
  // The index stops at Count, which is 4: one past the last token, where Eof is true.
  tz.Next(10);
  EXPECT_EQ(tz.CurrentIndex(), 4);
  EXPECT_TRUE(tz.Eof());
  tz.Last();
  EXPECT_EQ(tz.TokenStr(), QStringLiteral("T"));
  tz.SetCurrentIndex(-5);
  EXPECT_EQ(tz.CurrentIndex(), 0);
}

TEST_F(SqlTokenizer_Cursor, FindTokenForwardBackwardAndRestore)
{
  tz.First();
  EXPECT_TRUE(tz.FindToken(QStringLiteral("from")));
  EXPECT_EQ(tz.CurrentIndex(), 2);
  // The flags are direction, then ignoring case. The failed search leaves the cursor on index 2
  // instead of running it to the end.
  EXPECT_FALSE(tz.FindToken(QStringLiteral("from"), true, false)); // exact case: FROM only
  EXPECT_EQ(tz.CurrentIndex(), 2);
  EXPECT_TRUE(tz.FindToken(QStringLiteral("FROM"), true, false));   // inclusive of the current token
  tz.Last();
  // Any word of the list may match; searching backward from T passes FROM and A before it reaches
  // SELECT at 0.
  EXPECT_TRUE(tz.FindToken(QStringList{"x", "select"}, false));
  EXPECT_EQ(tz.CurrentIndex(), 0);
  tz.Last();
  EXPECT_FALSE(tz.FindToken(QStringLiteral("WHERE"), false));
  EXPECT_EQ(tz.CurrentIndex(), 3);
  EXPECT_TRUE(tz.TokenStrIs(QStringList{"a", "t"}));
  EXPECT_FALSE(tz.TokenStrIs(QStringLiteral("t"), false));
}

TEST_F(SqlTokenizer_Cursor, TokenIndexOfPositions)
{
  // Text: "SELECT   A /* c */ FROM\r\n\tT -- tail"; A is at 10, the comment at 12-18, FROM at 20.
  EXPECT_EQ(tz.GetTokenIndex(1), 0);
  EXPECT_EQ(tz.GetTokenIndex(6), 0);
  EXPECT_EQ(tz.GetTokenIndex(10), 1);
  // Position 8 lies in the blanks between SELECT and A, which the view hides, so only a nearest
  // mode finds a neighbour.
  EXPECT_EQ(tz.GetTokenIndex(8, TNearestPos::npNone), -1);
  EXPECT_EQ(tz.GetTokenIndex(8, TNearestPos::npLower), 0);
  // Position 15 is inside the hidden comment: the next visible token is FROM, the previous one is
  // A.
  EXPECT_EQ(tz.GetTokenIndex(15, TNearestPos::npHigher), 2);
  EXPECT_EQ(tz.GetTokenIndex(15, TNearestPos::npLower), 1);
  // Past the end of the text the result is Count, not -1, even with npNone.
  EXPECT_EQ(tz.GetTokenIndex(200, TNearestPos::npNone), 4);
}

TEST(SqlTokenizer_Tokens, ResettingTheTextReplacesTheTokens)
{
  TzefSQLTokenizer tz;
  tz.SetSQL(QStringLiteral("A B"));
  ASSERT_EQ(tz.TokenList().size(), 3);
  // Blanks alone are trimmed to an empty text, so the old tokens must go and the cursor must be at
  // its end at once.
  tz.SetSQL(QStringLiteral("  "));
  EXPECT_EQ(tz.SQL(), QString());
  EXPECT_TRUE(tz.TokenList().isEmpty());
  EXPECT_TRUE(tz.Eof());
}

TEST(SqlTokenizer_Tokens, GetRangeCopiesReferences)
{
  TzefSQLTokenizer tz;
  tz.SetSQL(QStringLiteral("A,B,C"));
  // Both indexes are inclusive, so 1 to 3 gives three of the five tokens, and they keep their
  // positions in the full text.
  const TzefSQLTokenList r = tz.TokenList().GetRangeByIndex(1, 3);
  EXPECT_EQ(render(r), "Node[,]@2-2 Node[B]@3-3 Node[,]@4-4");
  EXPECT_TRUE(tz.TokenList().GetRange(2, 0).isEmpty());
  // A range that runs past the end is cut: from index 3 only the second comma and C remain.
  EXPECT_EQ(tz.TokenList().GetRange(3, 10).size(), 2);
}

TEST(SqlTokenizer_Reader, ReadsCharactersLinesAndBlocks)
{
  TzefStringReader r(QStringLiteral("ab\r\ncd\nef"));
  EXPECT_EQ(r.Peek(), u'a');
  EXPECT_EQ(r.Read(), u'a');
  // ReadLine continues after the character already read, and drops the line break, whether CR LF
  // or a lone LF.
  EXPECT_EQ(r.ReadLine(), QStringLiteral("b"));
  EXPECT_EQ(r.ReadLine(), QStringLiteral("cd"));
  std::vector<char16_t> buf(4, u'_');
  // Writes from buffer index 1 and returns the number actually read, so the last cell keeps its
  // underscore.
  EXPECT_EQ(r.Read(buf, 1, 3), 2); // only "ef" is left
  EXPECT_EQ(buf, (std::vector<char16_t>{u'_', u'e', u'f', u'_'}));
  EXPECT_EQ(r.Position(), -1);
  EXPECT_EQ(r.Read(), -1);
  EXPECT_EQ(r.Read(buf, 0, 1), -1);
  EXPECT_EQ(r.ReadLine(), QString());
  // Start 2 plus count 3 exceeds the buffer of 4; the bounds are checked even though the reader is
  // already exhausted.
  EXPECT_THROW(r.Read(buf, 2, 3), EArgumentOutOfRangeException);

  TzefStringReader r2(QStringLiteral("xyz"));
  r2.Read();
  EXPECT_EQ(r2.ReadToEnd(), QStringLiteral("yz"));
  EXPECT_EQ(r2.ReadToEnd(), QString());
  TzefStringReader r3(QStringLiteral("q"));
  // Closing a reader with unread text makes it behave as exhausted.
  r3.Close();
  EXPECT_EQ(r3.Peek(), -1);
}
