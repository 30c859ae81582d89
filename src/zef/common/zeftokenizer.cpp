/*
 * Cuts a whole text into tokens and lets callers walk the result with a cursor. The Tokenize
 * variants obtain decoded text and pass it to run, which creates a reader, calls scan until the
 * end of the text and stores the tokens that are not disabled. The reader lives only during run;
 * cursor, search and lookup methods work on the stored list alone. Keywords, comment markers and
 * the string literal switch act during scanning, so they must be set before tokenizing.
 */
#include "zeftokenizer.h"

#include "ansicodepage.h"

#include <QFile>
#include <algorithm>

namespace zef {

// Kinds missing from the table, such as ttWORD and the keywords, give an empty string, and
// tokenIDOf relies on that to choose another notation for them.
QString TokenKindName(int kind)
{
  static const QHash<int, QString> names = {
      {ttNONE, QStringLiteral("NONE")},
      {ttEOF, QStringLiteral("EOF")},
      {ttINVALID_CHAR, QStringLiteral("INVALID_CHAR")},
      {ttSP, QStringLiteral("SP")},
      {ttNL, QStringLiteral("NL")},
      {ttIDEN, QStringLiteral("IDEN")},
      {ttU_INT, QStringLiteral("U_INT")},
      {ttREAL, QStringLiteral("REAL")},
      {ttSTR, QStringLiteral("STR")},
      {ttQ_IDEN, QStringLiteral("Q_IDEN")},
      {ttSCI_REAL, QStringLiteral("SCI_REAL")},
      {ttNSTR, QStringLiteral("NSTR")},
      {ttHEX_STR, QStringLiteral("HEX_STR")},
      {ttBIT_STR, QStringLiteral("BIT_STR")},
      {ttLINE_COMMENT, QStringLiteral("LINE_COMMENT")},
      {ttBLOCK_COMMENT, QStringLiteral("BLOCK_COMMENT")},
      {ttLOCAL_IDEN, QStringLiteral("LOCAL_IDEN")},
      {ttL_PAREN, QStringLiteral("L_PAREN")},
      {ttR_PAREN, QStringLiteral("R_PAREN")},
      {ttPLUS, QStringLiteral("PLUS")},
      {ttMINUS, QStringLiteral("MINUS")},
      {ttASTERISK, QStringLiteral("ASTERISK")},
      {ttSOLIDUS, QStringLiteral("SOLIDUS")},
      {ttPOWER, QStringLiteral("POWER")},
      {ttLE, QStringLiteral("LE")},
      {ttGR, QStringLiteral("GR")},
      {ttLE_OR_EQ, QStringLiteral("LE_OR_EQ")},
      {ttGR_OR_EQ, QStringLiteral("GR_OR_EQ")},
      {ttEQ, QStringLiteral("EQ")},
      {ttNOT_EQ, QStringLiteral("NOT_EQ")},
      {ttCOMMA, QStringLiteral("COMMA")},
      {ttPERCENT, QStringLiteral("PERCENT")},
      {ttAMPERSAND, QStringLiteral("AMPERSAND")},
      {ttPERIOD, QStringLiteral("PERIOD")},
      {ttDOUBLE_PERIOD, QStringLiteral("DOUBLE_PERIOD")},
      {ttCOLON, QStringLiteral("COLON")},
      {ttSEMICOLON, QStringLiteral("SEMICOLON")},
      {ttQ_MARK, QStringLiteral("Q_MARK")},
      {ttVERT_BAR, QStringLiteral("VERT_BAR")},
      {ttCONCAT, QStringLiteral("CONCAT")},
      {ttL_BRACKET, QStringLiteral("L_BRACKET")},
      {ttR_BRACKET, QStringLiteral("R_BRACKET")},
      {ttSQUOTE, QStringLiteral("SQUOTE")},
  };
  return names.value(kind);
}

// ---- token list -------------------------------------------------------------------

TzefTokenList TzefTokenList::GetRange(int Index, int Count) const
{
  TzefTokenList r;
  // Tested before the range, so a count below 1 gives an empty list even with a bad index.
  if (Count < 1)
    return r;
  // The sum is widened to qsizetype because Index + Count could overflow an int.
  if (Index < 0 || qsizetype(Index) + Count > size())
    ZEF_RAISE(EListError, QStringLiteral("Argument out of range"));
  for (int i = Index; i < Index + Count; ++i)
    r.append(at(i));
  return r;
}

TzefTokenList TzefTokenList::GetRangeByIndex(int FromIndex, int ToIndex) const
{
  // Both ends are included: 2 to 4 becomes GetRange(2, 3), and a ToIndex below FromIndex gives an
  // empty list.
  return GetRange(FromIndex, ToIndex - FromIndex + 1);
}

// ---- reader -----------------------------------------------------------------------

void TzefTokenStreamReader::SetPosition(int value)
{
  // The text size itself is a valid position and means end of stream. Keeping the position within
  // 0 to size is what lets the other methods compute the remaining length without going negative.
  FPosition = std::clamp(value, 0, int(FText.size()));
}

// The offset counts from the next unread character, so 0 equals Peek() and a negative value looks
// back at text already read.
int TzefTokenStreamReader::Peek(int offset) const
{
  const qsizetype p = qsizetype(FPosition) + offset;
  return (p < 0 || p >= FText.size()) ? -1 : FText[p].unicode();
}

int TzefTokenStreamReader::Read()
{
  if (EndOfStream())
    return -1;
  return FText[FPosition++].unicode();
}

int TzefTokenStreamReader::PeekBuffer(QChar *ABuffer, int Count) const
{
  // Only what is left can be copied, and no terminator is written after it.
  const int n = std::clamp(Count, 0, int(FText.size()) - FPosition);
  if (n > 0)
    std::copy_n(FText.constData() + FPosition, n, ABuffer);
  return n;
}

int TzefTokenStreamReader::PeekString(QString &ADataString, int Count) const
{
  // mid takes a negative length as "to the end", so a negative Count is raised to 0 first. Near
  // the end the result is simply shorter.
  ADataString = FText.mid(FPosition, std::max(Count, 0));
  return int(ADataString.size());
}

int TzefTokenStreamReader::ReadString(QString &ADataString, int Count)
{
  const int n = PeekString(ADataString, Count);
  FPosition += n;
  return n;
}

int TzefTokenStreamReader::Skip(int ACounter)
{
  // Moves forward only: a negative counter skips nothing, and one that is too large stops at the
  // end.
  const int n = std::clamp(ACounter, 0, int(FText.size()) - FPosition);
  FPosition += n;
  return n;
}

int TzefTokenStreamReader::Find(const QString &AData) const
{
  // indexOf would report an empty search text as found at once, so it is ruled out here.
  if (AData.isEmpty())
    return -1;
  const qsizetype p = FText.indexOf(AData, FPosition);
  // The distance is relative to the position, so it can go straight to ReadString as a count, as
  // ExtractToStr and the block comment branch of scan do.
  return p < 0 ? -1 : int(p - FPosition);
}

int TzefTokenStreamReader::Find(const QList<QChar> &AData) const
{
  return Find(QString(AData.constData(), AData.size()));
}

QString TzefTokenStreamReader::ExtractToStr(const QString &AEndStr)
{
  const int d = Find(AEndStr);
  QString s;
  // The end text stays unread. If it is missing or empty, the rest is taken: the full size is more
  // than enough, and ReadString stops at the end.
  ReadString(s, d < 0 ? int(FText.size()) : d);
  return s;
}

QString TzefTokenStreamReader::ExtractString(const TSysCharSet &ACharArray)
{
  const int start = FPosition;
  while (!EndOfStream() && ACharArray.Contains(FText[FPosition]))
    ++FPosition;
  return FText.mid(start, FPosition - start);
}

// The opening quote must already be read, otherwise it is found at once and the result is empty.
// Doubled quotes get no special treatment: 'it''s' scans as the two adjacent tokens 'it' and 's'.
QString TzefTokenStreamReader::ExtractQuotedString(QChar AQuoteCh)
{
  const qsizetype p = FText.indexOf(AQuoteCh, FPosition);
  if (p < 0) {
    FPosition = int(FText.size());
    ZEF_RAISE(EZEFTokenizeStrException, QStringLiteral("Extract string end error!"));
  }
  const QString s = FText.mid(FPosition, p - FPosition);
  FPosition = int(p);
  return s;
}

void TzefTokenStreamReader::Close()
{
  FText.clear();
  FPosition = 0;
}

// ---- tokenizer --------------------------------------------------------------------

TzefTokenizer::TzefTokenizer() = default;
TzefTokenizer::~TzefTokenizer() = default;

void TzefTokenizer::Tokenize(const QString &AText, std::initializer_list<int> ADisabled)
{
  run(AText, ADisabled);
}

void TzefTokenizer::Tokenize(QIODevice &AStream, std::initializer_list<int> ADisabled)
{
  // A seekable device is rewound, so its whole content is read wherever its position stood; a
  // sequential one gives what is still to come.
  if (!AStream.isSequential())
    AStream.seek(0);
  run(DecodeWithByteOrderMark(AStream.readAll()), ADisabled);
}

void TzefTokenizer::TokenizeFromFile(const QString &AFileName, const QByteArray &AEncoding,
                                     std::initializer_list<int> ADisabled)
{
  QFile f(AFileName);
  if (!f.open(QIODevice::ReadOnly))
    ZEF_RAISE(EInOutError, QStringLiteral("Cannot open file \"%1\". %2").arg(AFileName, f.errorString()));
  QByteArray bytes = f.readAll();
  if (AEncoding.isEmpty()) {
    run(DecodeWithByteOrderMark(bytes), ADisabled);
    return;
  }
  // With a named encoding the byte-order mark is cut here, so that it does not reach DecodeText as
  // part of the content. Upper-casing lets utf-8 match as well.
  const QByteArray enc = AEncoding.toUpper();
  if ((enc == "UTF-8" || enc == "UTF8") && bytes.startsWith("\xEF\xBB\xBF"))
    bytes.remove(0, 3);
  else if (enc == "UTF-16LE" && bytes.startsWith("\xFF\xFE"))
    bytes.remove(0, 2);
  else if (enc == "UTF-16BE" && bytes.startsWith("\xFE\xFF"))
    bytes.remove(0, 2);
  run(DecodeText(bytes, enc.constData()), ADisabled);
}

void TzefTokenizer::run(const QString &text, std::initializer_list<int> disabled)
{
  FTokenList.clear();
  FTokenIndex = -1;
  FDiabledTokens = 0;
  for (int k : disabled)
    if (k >= 0 && k <= 31 && k != ttEOF)
      FDiabledTokens |= 1u << k;
  FReader = std::make_unique<TzefTokenStreamReader>(text);
  // Frees the reader on every way out, also when scan raises on an unclosed quote or comment. In
  // that case the list keeps the tokens read so far.
  struct ReaderReset
  {
    std::unique_ptr<TzefTokenStreamReader> &r;
    ~ReaderReset() { r.reset(); }
  } reset{FReader};
  for (;;) {
    const TzefToken t = scan();
    // The kind is compared first because shifting a 32-bit value by 32 or more is undefined.
    const bool dropped = t.TokenType <= 31 && (FDiabledTokens & (1u << t.TokenType)) != 0;
    if (!dropped)
      FTokenList.append(t);
    if (t.TokenType == ttEOF)
      break;
  }
}

// Looks without consuming. Near the end the peeked text is shorter than the marker, so the
// comparison fails.
bool TzefTokenizer::startsWithMarker(const QString &marker) const
{
  QString s;
  FReader->PeekString(s, int(marker.size()));
  return s.compare(marker, Qt::CaseInsensitive) == 0;
}

namespace {

bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Tabs and other control characters count as space, but LF and CR do not, since they form ttNL.
// The test for c >= 0 rejects the -1 of Peek, which ends the loops at the end of the text.
bool isSpaceClass(int c) { return c >= 0 && c <= 32 && c != 10 && c != 13; }

} // namespace

// Reads exactly one token from the reader's position. The order of the tests matters: comment
// markers are checked before single characters, or // would come out as two ttSOLIDUS. Each token
// records the position where it began, and its value is as long as the text consumed.
TzefToken TzefTokenizer::scan()
{
  TzefTokenStreamReader &r = *FReader;
  const int pos = r.Position();
  auto tok = [pos](int kind, const QString &text) { return TzefToken::Create(kind, text, pos); };
  if (r.EndOfStream())
    return tok(ttEOF, QString());
  const int c = r.Peek();

  auto readDigits = [&r] {
    QString s;
    while (isDigit(r.Peek()))
      s += QChar(r.Read());
    return s;
  };

  // Starts as ttU_INT and is raised to ttREAL by a period and to ttSCI_REAL by an exponent letter,
  // which is stored in lower case: 1.5E3 gives 1.5e3. Digits may be missing after the period, so
  // 1. is a ttREAL. A leading sign is a token of its own.
  if (isDigit(c)) {
    QString text = readDigits();
    int kind = ttU_INT;
    if (r.Peek() == '.') {
      r.Read();
      text += u'.' + readDigits();
      kind = ttREAL;
    }
    if (r.Peek() == 'E' || r.Peek() == 'e') {
      r.Read();
      QString exp = readDigits();
      if (r.Peek() == '.') {
        r.Read();
        exp += u'.' + readDigits();
      }
      text += u'e' + exp;
      kind = ttSCI_REAL;
    }
    return tok(kind, text);
  }

  if (isLetter(c) || c == '_') {
    const int u = QChar(c).toUpper().unicode();
    // The quote must follow the letter directly: x'1F' is one ttHEX_STR, while x '1F' is a word, a
    // space and a ttSTR. The value keeps the letter as written.
    if (FEnabledStringLiteral && (u == 'B' || u == 'N' || u == 'X') && r.Peek(1) == '\'') {
      // A prefixed literal runs from its letter through the closing quote.
      QString text(QChar(r.Read()));
      r.Read();
      const QString body = r.ExtractQuotedString(u'\'');
      // ExtractQuotedString stops in front of the closing quote, so it has to be consumed
      // separately here and in the other quoted branches.
      r.Read();
      text += u'\'' + body + u'\'';
      return tok(u == 'B' ? ttBIT_STR : (u == 'N' ? ttNSTR : ttHEX_STR), text);
    }
    QString word;
    while (isLetter(r.Peek()) || isDigit(r.Peek()) || r.Peek() == '_')
      word += QChar(r.Read());
    int kind = ttWORD;
    // The lookup ignores case, but the token keeps the word as spelled in the text.
    if (FKeyWords)
      kind = FKeyWords->value(word.toUpper(), ttWORD);
    return tok(kind, word);
  }

  // The line break is left unread and becomes a ttNL token of its own.
  if (!FLineComment.isEmpty() && startsWithMarker(FLineComment)) {
    QString text;
    r.ReadString(text, int(FLineComment.size()));
    // The comment runs to the line break, whatever letters it holds.
    while (!r.EndOfStream() && r.Peek() != 10 && r.Peek() != 13)
      text += QChar(r.Read());
    return tok(ttLINE_COMMENT, text);
  }

  if (!FBlockCommentBegin.isEmpty() && startsWithMarker(FBlockCommentBegin)) {
    QString begin;
    r.ReadString(begin, int(FBlockCommentBegin.size()));
    // The search starts behind the opening marker and takes the first closing one, so comments do
    // not nest: {a{b}c} ends after b}. An empty closing marker counts as undelimited.
    const int d = FBlockCommentEnd.isEmpty() ? -1 : r.Find(FBlockCommentEnd);
    if (d < 0)
      ZEF_RAISE(EZEFTokenCommentError, QStringLiteral("Undelimited comment!"));
    QString body, end;
    r.ReadString(body, d);
    r.ReadString(end, int(FBlockCommentEnd.size()));
    return tok(ttBLOCK_COMMENT, begin + body + end);
  }

  // From here on the first character is consumed, and r.Peek() shows the one after it.
  r.Read();
  const QChar ch(c);
  if (isSpaceClass(c)) {
    QString text(ch);
    while (isSpaceClass(r.Peek()))
      text += QChar(r.Read());
    return tok(ttSP, text);
  }
  if (c == 10 || c == 13) {
    QString text(ch);
    // CR LF or LF CR is one line break, while two equal characters in a row are two breaks.
    const int other = c == 10 ? 13 : 10;
    if (r.Peek() == other)
      text += QChar(r.Read());
    return tok(ttNL, text);
  }
  // Double quotes are handled whether or not string literals are enabled. Everything up to the
  // next one, line breaks included, belongs to the token.
  if (c == '"') {
    const QString body = r.ExtractQuotedString(u'"');
    r.Read();
    return tok(ttQ_IDEN, u'"' + body + u'"');
  }
  if (c == '\'') {
    if (!FEnabledStringLiteral)
      return tok(ttSQUOTE, QStringLiteral("'"));
    const QString body = r.ExtractQuotedString(u'\'');
    r.Read();
    return tok(ttSTR, u'\'' + body + u'\'');
  }
  auto two = [&](int kind, QChar second) {
    r.Read();
    return tok(kind, QString(ch) + second);
  };
  // At the end of the text n is -1, which matches no second character, so the single-character
  // kind is returned.
  const int n = r.Peek();
  switch (c) {
  case '(': return tok(ttL_PAREN, ch);
  case ')': return tok(ttR_PAREN, ch);
  case '+': return tok(ttPLUS, ch);
  case '-': return tok(ttMINUS, ch);
  case '*': return n == '*' ? two(ttPOWER, u'*') : tok(ttASTERISK, ch);
  case '/': return tok(ttSOLIDUS, ch);
  case '^': return tok(ttPOWER, ch);
  case '<':
    if (n == '=')
      return two(ttLE_OR_EQ, u'=');
    if (n == '>')
      return two(ttNOT_EQ, u'>');
    return tok(ttLE, ch);
  case '>': return n == '=' ? two(ttGR_OR_EQ, u'=') : tok(ttGR, ch);
  case '=': return tok(ttEQ, ch);
  case ',': return tok(ttCOMMA, ch);
  case '%': return tok(ttPERCENT, ch);
  case '&': return tok(ttAMPERSAND, ch);
  case '.': return n == '.' ? two(ttDOUBLE_PERIOD, u'.') : tok(ttPERIOD, ch);
  case ':': return tok(ttCOLON, ch);
  case ';': return tok(ttSEMICOLON, ch);
  case '?': return tok(ttQ_MARK, ch);
  case '|': return n == '|' ? two(ttCONCAT, u'|') : tok(ttVERT_BAR, ch);
  case '[': return tok(ttL_BRACKET, ch);
  case ']': return tok(ttR_BRACKET, ch);
  default:
    // a character beyond the basic plane stays one token, not two halves
    if (ch.isHighSurrogate() && QChar::isLowSurrogate(char16_t(std::max(n, 0))))
      return two(ttINVALID_CHAR, QChar(char16_t(n)));
    return tok(ttINVALID_CHAR, ch);
  }
}

void TzefTokenizer::AddKeyword(int AKeyWordID, const QString &AKeyWord)
{
  if (AKeyWordID < ttKEYWORD_FIRST || AKeyWordID > ttKEYWORD_LAST)
    ZEF_RAISE(EZEFTokenizeRangeError, QStringLiteral("Keyword %1 is out of range %2 - %3!")
                                          .arg(AKeyWord).arg(ttKEYWORD_FIRST).arg(ttKEYWORD_LAST));
  if (!FKeyWords)
    FKeyWords = std::make_unique<QHash<QString, int>>();
  // Words are stored in upper case, as scan looks them up, so Select and SELECT are duplicates.
  // Several words may share one ID.
  const QString key = AKeyWord.toUpper();
  if (FKeyWords->contains(key))
    ZEF_RAISE(EListError, QStringLiteral("Duplicates not allowed"));
  FKeyWords->insert(key, AKeyWordID);
}

bool TzefTokenizer::IsKeyword() const
{
  const int k = TokenType();
  return k >= 98 && k <= 4095;
}

void TzefTokenizer::SetTokenIndex(int value)
{
  // Count() is allowed and lies just past the last token, where TokenType gives ttEOF. Negative
  // values are kept and read as ttNONE.
  if (value > Count())
    value = Count();
  FTokenIndex = value;
}

int TzefTokenizer::TokenType() const
{
  if (FTokenIndex < 0)
    return ttNONE;
  if (FTokenIndex >= Count())
    return ttEOF;
  return FTokenList[FTokenIndex].TokenType;
}

QString TzefTokenizer::TokenStr() const
{
  if (FTokenIndex < 0 || FTokenIndex >= Count())
    return {};
  return FTokenList[FTokenIndex].Value;
}

int TzefTokenizer::TokenPos() const
{
  if (FTokenIndex < 0 || FTokenIndex >= Count())
    return -1;
  return FTokenList[FTokenIndex].BeginPos;
}

// Builds a compact notation of a token. With default settings, SELECT 1 gives {SELECT}.(1)<EOF>
// when the parts are joined by GetTokenIDSequence.
QString TzefTokenizer::tokenIDOf(int kind, const QString &text) const
{
  switch (kind) {
  case ttSP: return QStringLiteral(".");
  case ttIDEN:
  case ttLOCAL_IDEN: return u'[' + text + u']';
  case ttU_INT:
  case ttREAL:
  case ttSCI_REAL: return u'(' + text + u')';
  case ttSTR:
  case ttNSTR: return QStringLiteral("(\"") + text + QStringLiteral("\")");
  default: break;
  }
  QString s;
  const QString name = TokenKindName(kind);
  if (!name.isEmpty())
    s = u'<' + name + u'>';
  else if (kind >= 98 && kind <= 4095)
    s = u'{' + text + u'}';
  else
    s = QStringLiteral("<#") + QString::number(kind) + u'>';
  // The text of these kinds varies, so it follows the name; the value still carries its own quotes
  // or comment markers.
  if (kind == ttQ_IDEN || kind == ttHEX_STR || kind == ttBIT_STR || kind == ttLINE_COMMENT ||
      kind == ttBLOCK_COMMENT)
    s += u'"' + text + u'"';
  return s;
}

QString TzefTokenizer::TokenID() const
{
  return tokenIDOf(TokenType(), TokenStr());
}

// Starts after the cursor and leaves it on the last token, so a second call returns an empty
// string until the cursor is set back.
QString TzefTokenizer::GetTokenIDSequence()
{
  QString s;
  while (FTokenIndex < Count() - 1) {
    GetNextToken();
    s += TokenID();
  }
  return s;
}

int TzefTokenizer::GetNextToken()
{
  if (FTokenList.isEmpty())
    return ttNONE;
  // The cursor stays on the last token, so calling this again at the end is harmless and keeps
  // returning ttEOF.
  if (FTokenIndex >= Count() - 1)
    return ttEOF;
  ++FTokenIndex;
  return TokenType();
}

int TzefTokenizer::GetPrevToken()
{
  // On the first token ttNONE is returned and the cursor stays there, so TokenType still gives
  // that first token.
  if (FTokenList.isEmpty() || FTokenIndex <= 0)
    return ttNONE;
  --FTokenIndex;
  return TokenType();
}

int TzefTokenizer::PeekToken(int AOffset) const
{
  const int i = FTokenIndex + AOffset;
  if (i < 0)
    return ttNONE;
  if (i >= Count())
    return ttEOF;
  return FTokenList[i].TokenType;
}

bool TzefTokenizer::TokenIs(std::initializer_list<int> ATokenIDS) const
{
  const int k = TokenType();
  for (int id : ATokenIDS)
    if (id == k)
      return true;
  return false;
}

// The search begins next to the cursor, so the current token is not tested. After a failure the
// cursor rests on the last token when searching forward, or on the first when searching backward.
bool TzefTokenizer::FindToken(int ATokenID, bool AForward)
{
  if (AForward) {
    while (FTokenIndex < Count() - 1) {
      GetNextToken();
      if (TokenType() == ATokenID)
        return true;
    }
    return false;
  }
  while (FTokenIndex > 0) {
    GetPrevToken();
    if (TokenType() == ATokenID)
      return true;
  }
  return false;
}

bool TzefTokenizer::FindTokenStr(const QString &ATokenStr, bool AForward)
{
  if (AForward) {
    while (FTokenIndex < Count() - 1) {
      GetNextToken();
      // The comparison is exact, including case and any quotes that are part of the value.
      if (TokenStr() == ATokenStr)
        break;
    }
    // If nothing matched, the loop has run on to the EOF token, and that is how a failure is told
    // from a match.
    return !Eof();
  }
  while (FTokenIndex > 0) {
    GetPrevToken();
    if (TokenStr() == ATokenStr)
      return true;
  }
  return false;
}

// The reference points into the token list, so it must not be used after the next Tokenize call,
// which replaces the list.
const TzefToken &TzefTokenizer::GetToken(int Index) const
{
  if (Index < 0 || Index >= Count())
    ZEF_RAISE(EListError, QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FTokenList[Index];
}

int TzefTokenizer::GetTokenIndexFromPosition(int APosition, bool ANearestIfNotExists, TNearestPos ANearest)
{
  // Pure lookup over the list; the cursor is never moved.
  for (int i = 0; i < Count(); ++i) {
    const TzefToken &t = FTokenList[i];
    // Reached only for a position before the first token, for example when a disabled space opens
    // the text. npHigher then gives 0, and npLower gives -1.
    if (APosition < t.BeginPos) {
      if (!ANearestIfNotExists)
        return -1;
      switch (ANearest) {
      case TNearestPos::npLower: return i - 1;
      case TNearestPos::npHigher: return i;
      case TNearestPos::npNone: return -1;
      }
    }
    // A token reaches up to the start of the next one, so text of left-out tokens counts to the
    // token before it: in "ab cd" without ttSP, position 2 belongs to ab. The last token gets one
    // extra position, so the empty EOF token is found at the text's length.
    const int next = i + 1 < Count() ? FTokenList[i + 1].BeginPos : t.BeginPos + int(t.Value.size()) + 1;
    if (APosition < next)
      return i;
  }
  return -1;
}

} // namespace zef
