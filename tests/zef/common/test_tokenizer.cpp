// The general scanner: kinds, texts and offsets of tokens, the cursor and its errors.
#include "zef/common/ansicodepage.h"
#include "zef/common/zeftokenizer.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zef;

namespace {

// Kind and text are enough for the expected lists below; offsets are checked apart from this,
// through GetToken().
struct Tok { int kind; QString text; };

// Copies the tokens of one Tokenize() call into plain pairs. A tokenizer given in use is scanned
// with the settings made on it beforehand; without one, a fresh tokenizer with its defaults does
// the work.
QList<Tok> scan(const QString &text, std::initializer_list<int> disabled = {}, TzefTokenizer *use = nullptr)
{
  TzefTokenizer own;
  TzefTokenizer &t = use ? *use : own;
  t.Tokenize(text, disabled);
  QList<Tok> out;
  for (const TzefToken &tok : t.Tokens())
    out.append({tok.TokenType, tok.Value});
  return out;
}

// Kinds named in disabled are missing from the result, so expected must leave them out too, while
// the closing ttEOF has to be listed.
void expectTokens(const QString &text, const QList<Tok> &expected, std::initializer_list<int> disabled = {})
{
  const QList<Tok> got = scan(text, disabled);
  // ASSERT_EQ leaves this helper when the sizes differ, so the loop below cannot index past the
  // shorter list. The calling test goes on with its next text.
  ASSERT_EQ(got.size(), expected.size()) << text.toStdString();
  for (qsizetype i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].kind, expected[i].kind) << text.toStdString() << " token " << i;
    EXPECT_EQ(got[i].text, expected[i].text) << text.toStdString() << " token " << i;
  }
}

const QString E; // the EOF token's empty text

} // namespace

TEST(Tokenizer_Scan, NumbersWordsAndOperators)
{
  expectTokens(QStringLiteral("12.50*(a+b)"),
               {{ttREAL, "12.50"}, {ttASTERISK, "*"}, {ttL_PAREN, "("}, {ttWORD, "a"}, {ttPLUS, "+"},
                {ttWORD, "b"}, {ttR_PAREN, ")"}, {ttEOF, E}},
               {ttSP});
  expectTokens(QStringLiteral("1e5"), {{ttSCI_REAL, "1e5"}, {ttEOF, E}});
  // The exponent letter comes back in lower case, so Value can differ from the source text. A sign
  // ends the number, which leaves 1e, - and 5 as three tokens.
  expectTokens(QStringLiteral("1E-5"), {{ttSCI_REAL, "1e"}, {ttMINUS, "-"}, {ttU_INT, "5"}, {ttEOF, E}});
  expectTokens(QStringLiteral("2.5E1.5"), {{ttSCI_REAL, "2.5e1.5"}, {ttEOF, E}});
  // A point after digits joins the number even when no digit follows, but a number has to start
  // with a digit: .5 on the next line is a period and an integer.
  expectTokens(QStringLiteral("1."), {{ttREAL, "1."}, {ttEOF, E}});
  expectTokens(QStringLiteral(".5"), {{ttPERIOD, "."}, {ttU_INT, "5"}, {ttEOF, E}});
  // words hold A-Z, a-z, digits and "_" only: accented letters stand alone
  expectTokens(QStringLiteral("Érték"),
               {{ttINVALID_CHAR, "É"}, {ttWORD, "rt"}, {ttINVALID_CHAR, "é"}, {ttWORD, "k"}, {ttEOF, E}});
  expectTokens(QStringLiteral("_a1 x"), {{ttWORD, "_a1"}, {ttSP, " "}, {ttWORD, "x"}, {ttEOF, E}});
  // Two-character operators are taken as pairs from left to right. ** and ^ share ttPOWER, so just
  // their Value tells them apart.
  expectTokens(QStringLiteral("**^<=>=<>..||"),
               {{ttPOWER, "**"}, {ttPOWER, "^"}, {ttLE_OR_EQ, "<="}, {ttGR_OR_EQ, ">="}, {ttNOT_EQ, "<>"},
                {ttDOUBLE_PERIOD, ".."}, {ttCONCAT, "||"}, {ttEOF, E}});
  // <>= shows the order of matching: <> is taken first and leaves a lone =, not < followed by >=.
  // Characters without a kind of their own become ttINVALID_CHAR tokens, and the scan goes on
  // after them.
  expectTokens(QStringLiteral("<>=,%&:;?|[]!#$\\"),
               {{ttNOT_EQ, "<>"}, {ttEQ, "="}, {ttCOMMA, ","}, {ttPERCENT, "%"}, {ttAMPERSAND, "&"},
                {ttCOLON, ":"}, {ttSEMICOLON, ";"}, {ttQ_MARK, "?"}, {ttVERT_BAR, "|"}, {ttL_BRACKET, "["},
                {ttR_BRACKET, "]"}, {ttINVALID_CHAR, "!"}, {ttINVALID_CHAR, "#"}, {ttINVALID_CHAR, "$"},
                {ttINVALID_CHAR, "\\"}, {ttEOF, E}});
  // The emoji is two UTF-16 units but has to come back as one token; a split would leave two half
  // characters and one token more.
  expectTokens(QStringLiteral("😀1"), {{ttINVALID_CHAR, "😀"}, {ttU_INT, "1"}, {ttEOF, E}});
  // Tab and control characters join the run of blanks, so three characters give a single ttSP.
  expectTokens(QStringLiteral(" \t\x01x"), {{ttSP, " \t\x01"}, {ttWORD, "x"}, {ttEOF, E}});
}

TEST(Tokenizer_Scan, LineBreaksQuotesAndComments)
{
  // Two different break characters next to each other form one break, two equal ones do not: \r\n,
  // \n\r, \r, \r. Six characters make four tokens.
  expectTokens(QStringLiteral("\r\n\n\r\r\r"), {{ttNL, "\r\n"}, {ttNL, "\n\r"}, {ttNL, "\r"}, {ttNL, "\r"}, {ttEOF, E}});
  // Values keep their quotes, and a semicolon inside them is plain text. A doubled double quote
  // does not stand for one quote here: it closes "c" and opens "d".
  expectTokens(QStringLiteral("'a;b' \"c\"\"d\""),
               {{ttSTR, "'a;b'"}, {ttSP, " "}, {ttQ_IDEN, "\"c\""}, {ttQ_IDEN, "\"d\""}, {ttEOF, E}});
  // The prefix counts only directly before the apostrophe and in either case, as b'01' shows. The
  // n at the end has no quote after it and stays a word.
  expectTokens(QStringLiteral("N'x' X'0F' b'01' n"),
               {{ttNSTR, "N'x'"}, {ttHEX_STR, "X'0F'"}, {ttBIT_STR, "b'01'"}, {ttWORD, "n"}, {ttEOF, E}},
               {ttSP});
  // A line comment stops before the break, which becomes a token of its own; a block comment takes
  // the breaks inside it along.
  expectTokens(QStringLiteral("a // x ő y\nb { x\n } c"),
               {{ttWORD, "a"}, {ttLINE_COMMENT, "// x ő y"}, {ttNL, "\n"}, {ttWORD, "b"},
                {ttBLOCK_COMMENT, "{ x\n }"}, {ttWORD, "c"}, {ttEOF, E}},
               {ttSP});
  // disabled kinds leave the list, offsets still count every character
  TzefTokenizer t;
  // The blanks are at 0-1, ab at 2-3, a blank at 4, the comment at 5-8 and the break at 9, so 12
  // starts at 10 and EOF stands at 12, the length of the text.
  t.Tokenize(QStringLiteral("  ab // c\n12"), {ttSP, ttLINE_COMMENT, ttNL});
  ASSERT_EQ(t.Count(), 3);
  EXPECT_EQ(t.GetToken(0).BeginPos, 2);
  EXPECT_EQ(t.GetToken(1).BeginPos, 10);
  EXPECT_EQ(t.GetToken(2).BeginPos, 12);
  EXPECT_EQ(t.GetToken(2).TokenType, ttEOF);
}

TEST(Tokenizer_Scan, SettingsChangeQuotesAndComments)
{
  TzefTokenizer t;
  t.SetEnabledStringLiteral(false);
  // The six tokens are quote, x, blank, N, quote and EOF. With literals off the apostrophe is a
  // token by itself and the N before it is not a prefix.
  const QList<Tok> noLiterals = scan(QStringLiteral("'x N'"), {}, &t);
  ASSERT_EQ(noLiterals.size(), 6);
  EXPECT_EQ(noLiterals[0].kind, ttSQUOTE);
  EXPECT_EQ(noLiterals[3].kind, ttWORD); // no prefixed literal without string literals
  EXPECT_EQ(noLiterals[4].kind, ttSQUOTE);

  TzefTokenizer sql;
  sql.SetLineComment(QStringLiteral("--"));
  sql.SetBlockCommentBegin(QStringLiteral("/*"));
  sql.SetBlockCommentEnd(QStringLiteral("*/"));
  const QList<Tok> s = scan(QStringLiteral("a--b\n/*{c}*/{"), {}, &sql);
  ASSERT_EQ(s.size(), 6);
  EXPECT_EQ(s[1].kind, ttLINE_COMMENT);
  EXPECT_EQ(s[1].text, QStringLiteral("--b"));
  EXPECT_EQ(s[3].kind, ttBLOCK_COMMENT);
  EXPECT_EQ(s[3].text, QStringLiteral("/*{c}*/"));
  EXPECT_EQ(s[4].kind, ttINVALID_CHAR);

  TzefTokenizer none;
  // An empty mark switches that kind of comment off, so the two slashes and the brace come out
  // singly, and EOF makes four.
  none.SetLineComment(QString());
  none.SetBlockCommentBegin(QString());
  EXPECT_EQ(scan(QStringLiteral("//{"), {}, &none).size(), 4);
}

TEST(Tokenizer_Errors, UnterminatedTextsAndKeywordRange)
{
  TzefTokenizer t;
  try {
    t.Tokenize(QStringLiteral("a 'open"));
    FAIL() << "no error";
  } catch (const EZEFTokenizeStrException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Extract string end error!"));
  }
  // These are the word and the blank. No ttEOF is added after an error, so a loop waiting for one
  // must not run over such a list.
  EXPECT_EQ(t.Count(), 2); // the tokens before the error stay
  EXPECT_THROW(t.Tokenize(QStringLiteral("\"open")), EZEFTokenizeStrException);
  EXPECT_THROW(t.Tokenize(QStringLiteral("N'open")), EZEFTokenizeStrException);
  try {
    t.Tokenize(QStringLiteral("{ x"));
    FAIL() << "no error";
  } catch (const EZEFTokenCommentError &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Undelimited comment!"));
  }
  // With literals off an apostrophe is complete in itself, so nothing can be left open.
  t.SetEnabledStringLiteral(false);
  EXPECT_NO_THROW(t.Tokenize(QStringLiteral("'open")));

  try {
    // Keyword ids share the integer with the built-in token kinds, hence the fixed range. 98 and
    // 4095 are the first values outside it on either side.
    t.AddKeyword(98, QStringLiteral("SELECT"));
    FAIL() << "no error";
  } catch (const EZEFTokenizeRangeError &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Keyword SELECT is out of range 99 - 4094!"));
  }
  EXPECT_THROW(t.AddKeyword(4095, QStringLiteral("X")), EZEFTokenizeRangeError);
  // Keywords are compared without regard to case: SELECT under another id counts as a duplicate,
  // and Select in the text is found as 120. The id itself becomes the TokenType.
  t.AddKeyword(120, QStringLiteral("select"));
  EXPECT_THROW(t.AddKeyword(121, QStringLiteral("SELECT")), EListError);
  t.Tokenize(QStringLiteral("Select other"), {ttSP});
  EXPECT_EQ(t.GetToken(0).TokenType, 120);
  EXPECT_EQ(t.GetToken(1).TokenType, ttWORD);
}

TEST(Tokenizer_Cursor, WalkPeekFindAndRanges)
{
  TzefTokenizer t;
  // An empty text still yields its ttEOF token. The cursor starts before the first token, the
  // first step reaches EOF, and a further step stays there at index 0.
  t.Tokenize(QString());
  EXPECT_EQ(t.Count(), 1);
  EXPECT_EQ(t.TokenType(), ttNONE);
  EXPECT_EQ(t.GetNextToken(), ttEOF);
  EXPECT_EQ(t.GetNextToken(), ttEOF);
  EXPECT_EQ(t.TokenIndex(), 0);

  // A new Tokenize() puts the cursor back to -1. Each token here is one character long, so index
  // and offset are the same number: a 0, + 1, b 2, * 3, ( 4, c 5, ) 6, EOF 7.
  t.Tokenize(QStringLiteral("a+b*(c)"));
  EXPECT_EQ(t.TokenType(), ttNONE);
  EXPECT_EQ(t.TokenIndex(), -1);
  EXPECT_EQ(t.TokenPos(), -1);
  EXPECT_EQ(t.GetPrevToken(), ttNONE);
  EXPECT_EQ(t.GetNextToken(), ttWORD);
  // A plain ttWORD counts as a keyword here, though none was added to this tokenizer.
  EXPECT_TRUE(t.IsKeyword());
  // PeekToken() counts from the cursor without moving it and answers ttEOF past the end, where
  // GetToken() with an absolute index raises EListError.
  EXPECT_EQ(t.PeekToken(1), ttPLUS);
  EXPECT_EQ(t.PeekToken(100), ttEOF);
  EXPECT_EQ(t.TokenIndex(), 0);
  EXPECT_TRUE(t.TokenIs({ttPLUS, ttWORD}));
  EXPECT_TRUE(t.FindToken(ttL_PAREN));
  EXPECT_EQ(t.TokenPos(), 4);
  // With false the search reaches a token that lies before the cursor: from 4 back to 1.
  EXPECT_TRUE(t.FindToken(ttPLUS, false));
  EXPECT_EQ(t.TokenIndex(), 1);
  // A failed search does not return to where it began; it leaves the cursor at the end.
  EXPECT_FALSE(t.FindToken(ttSEMICOLON));
  EXPECT_TRUE(t.Eof());
  // Large indexes are cut to Count(), one past the EOF token. Type and text can still be read
  // there, as ttEOF and an empty text.
  t.SetTokenIndex(1000);
  EXPECT_EQ(t.TokenIndex(), t.Count());
  EXPECT_EQ(t.TokenType(), ttEOF);
  EXPECT_EQ(t.TokenStr(), QString());
  t.SetTokenIndex(-1);
  EXPECT_TRUE(t.FindTokenStr(QStringLiteral("c")));
  EXPECT_EQ(t.TokenIndex(), 5);
  EXPECT_FALSE(t.FindTokenStr(QStringLiteral("zz")));
  // Sets the cursor afresh, so that the step below does not depend on where the failed search left
  // it: 2 + 2 = 4, the opening parenthesis.
  t.SetTokenIndex(2);
  t.Skip(2);
  EXPECT_EQ(t.TokenType(), ttL_PAREN);
  EXPECT_THROW(t.GetToken(99), EListError);

  // GetRange() takes a start and a count, GetRangeByIndex() the first and last index, both
  // included. From 1 the two agree at 3: +, b and *.
  const TzefTokenList part = t.Tokens().GetRange(1, 3);
  ASSERT_EQ(part.size(), 3);
  EXPECT_EQ(part[0].Value, QStringLiteral("+"));
  EXPECT_EQ(t.Tokens().GetRangeByIndex(1, 3), part);
  EXPECT_TRUE(t.Tokens().GetRange(0, 0).isEmpty());

  // positions to indexes; gaps of left-out blanks belong to the token before
  TzefTokenizer g;
  g.Tokenize(QStringLiteral("  ab  cd"), {ttSP});
  // Put on a known token first, so that the last check can show that the position queries do not
  // move the cursor.
  g.SetTokenIndex(1);
  EXPECT_EQ(g.GetTokenIndexFromPosition(3), 0);
  // ab covers 2-3 and cd starts at 6, so 4 and 5 fall into the gap. Before the first token there
  // is none to fall back on: the answer is -1 unless npHigher asks for the next one.
  EXPECT_EQ(g.GetTokenIndexFromPosition(5), 0);
  EXPECT_EQ(g.GetTokenIndexFromPosition(6), 1);
  EXPECT_EQ(g.GetTokenIndexFromPosition(0), -1);
  EXPECT_EQ(g.GetTokenIndexFromPosition(0, true, TNearestPos::npHigher), 0);
  EXPECT_EQ(g.GetTokenIndexFromPosition(0, true, TNearestPos::npLower), -1);
  EXPECT_EQ(g.TokenIndex(), 1);
}

TEST(Tokenizer_Cursor, DisplayForms)
{
  TzefTokenizer t;
  t.Tokenize(QStringLiteral("x 12 1.5 'a' \"q\" N'n' ; // c"));
  EXPECT_EQ(t.TokenID(), QStringLiteral("<NONE>"));
  // Words stand in braces, numbers and literals in parentheses, other kinds under their names.
  // Blanks are left out of the text although they are in the list, and building it walks the
  // cursor to the last token.
  EXPECT_EQ(t.GetTokenIDSequence(),
            QStringLiteral("{x}.(12).(1.5).(\"'a'\").<Q_IDEN>\"\"q\"\".(\"N'n'\").<SEMICOLON>.<LINE_COMMENT>\"// c\"<EOF>"));
  EXPECT_EQ(t.TokenIndex(), t.Count() - 1);
}

TEST(Tokenizer_Sources, StreamsAndFilesByEncoding)
{
  TzefTokenizer t;
  QByteArray utf8("\xEF\xBB\xBF" "\xC5\x91 a");
  QBuffer buf(&utf8);
  ASSERT_TRUE(buf.open(QIODevice::ReadOnly));
  // Leaves the stream inside the three-byte mark. The tokens still come from the very start, so
  // the stream's position on entry does not matter.
  buf.seek(2);
  t.Tokenize(buf, {ttSP});
  ASSERT_EQ(t.Count(), 3);
  EXPECT_EQ(t.GetToken(0).Value, QStringLiteral("ő"));
  EXPECT_EQ(t.GetToken(1).BeginPos, 2); // the mark is no character of the text

  QTemporaryDir dir;
  const QString f = dir.filePath(QStringLiteral("t.txt"));
  QFile out(f);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(StringToAnsi(QStringLiteral("'tűz' ñ")));
  out.close();
  // With no encoding named the bytes are read in the ANSI code page, the one StringToAnsi() wrote
  // them in.
  t.TokenizeFromFile(f);
  EXPECT_EQ(t.GetToken(0).Value, QStringLiteral("'tűz'"));
  // WriteOnly empties the file on opening, so none of the ANSI bytes remain in front of the UTF-8
  // ones.
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(QStringLiteral("'tűz' ñ").toUtf8());
  out.close();
  t.TokenizeFromFile(f, "UTF-8", {ttSP});
  // characters outside the ANSI code page survive
  EXPECT_EQ(t.GetToken(1).Value, QStringLiteral("ñ"));
  EXPECT_THROW(t.TokenizeFromFile(dir.filePath(QStringLiteral("none.txt"))), EInOutError);
}

TEST(Tokenizer_Reader, FindExtractAndSeek)
{
  TzefTokenStreamReader r(QStringLiteral("abc;def\"gh"));
  EXPECT_EQ(r.Find(QStringLiteral("def")), 4);
  EXPECT_EQ(r.Find(QStringLiteral("zz")), -1);
  EXPECT_EQ(r.Position(), 0);
  // Reads while the characters belong to the set and stops on the semicolon at 3. ExtractToStr()
  // then goes on from there and leaves the quote it looked for unread.
  EXPECT_EQ(r.ExtractString(TSysCharSet::Range(u'a', u'z')), QStringLiteral("abc"));
  EXPECT_EQ(r.ExtractToStr(QStringLiteral("\"")), QStringLiteral(";def"));
  r.SetPosition(1);
  QString s;
  EXPECT_EQ(r.PeekString(s, 2), 2);
  EXPECT_EQ(s, QStringLiteral("bc"));
  EXPECT_EQ(r.Position(), 1);
  // The result is the number of characters really passed: ten in the text, one before the cursor,
  // so 9 of the 100 asked for.
  EXPECT_EQ(r.Skip(100), 9);
  EXPECT_TRUE(r.EndOfStream());
  r.SetPosition(0);
  // The opening quote is not expected: reading runs from the cursor to the next quote and stops in
  // front of it. The caller takes the quotes itself, as Read() does below.
  EXPECT_EQ(r.ExtractQuotedString(u'"'), QStringLiteral("abc;def"));
  EXPECT_EQ(r.Peek(), '"');
  r.Read();
  // Only gh is left, with no closing quote. The error comes after the rest has been read, so the
  // reader stands at the end.
  EXPECT_THROW(r.ExtractQuotedString(u'"'), EZEFTokenizeStrException);
  EXPECT_TRUE(r.EndOfStream());
}

TEST(Tokenizer_Reader, PeekBufferCopiesWhatIsLeftAndStaysPut)
{
  struct Case { int position; int count; QString copied; };
  const Case cases[] = {
      {0, 3, QStringLiteral("abc")},
      {4, 10, QStringLiteral("ef")}, // fewer left than asked
      {6, 2, QString()},             // at the end
      {2, 0, QString()},
      {2, -1, QString()},
  };
  TzefTokenStreamReader r(QStringLiteral("abcdef"));
  for (const Case &c : cases) {
    // Packs both inputs into one number for the failure message: position 4 and count 10 show as
    // 410.
    SCOPED_TRACE(c.position * 100 + c.count);
    r.SetPosition(c.position);
    // Longer than the largest count asked for, so buffer[n] stays inside the array. The # does not
    // occur in the text, so a character written too far would show.
    QChar buffer[12];
    std::fill(std::begin(buffer), std::end(buffer), QChar(u'#'));
    const int n = r.PeekBuffer(buffer, c.count);
    EXPECT_EQ(QString(buffer, n), c.copied);
    EXPECT_EQ(buffer[n], QChar(u'#')); // nothing written past what was read
    EXPECT_EQ(r.Position(), c.position);
  }
  // A peek and the read after it see the same characters.
  r.SetPosition(1);
  QChar buffer[2];
  ASSERT_EQ(r.PeekBuffer(buffer, 2), 2);
  QString read;
  r.ReadString(read, 2);
  EXPECT_EQ(QString(buffer, 2), read);
}
