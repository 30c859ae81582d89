/*
 * Splits an SQL text into typed tokens and moves a cursor over them. SetSQL starts the work:
 * tokenize reads single characters from a TzefStringReader and drives a state machine in which
 * startToken picks the state and completeToken turns the gathered text into a token. FOwned owns
 * the tokens, while FTokenList and the filtered FDisabledList hold plain pointers to them, so a
 * pointer got from Token must not be used after the text changes. Lookup by index goes through the
 * view, which leaves out the disabled types. Positions count from 1.
 */
#include "zefsqltokenizer.h"

#include "sqltextutils.h"
#include "zef/common/zefexception.h"

#include <algorithm>

namespace zef {

namespace {

constexpr char16_t kTab = 9;
constexpr char16_t kLF = 10;
constexpr char16_t kCR = 13;

bool isOperatorChar(char16_t c)
{
  switch (c) {
  case u'%': case u'&': case u'*': case u'+': case u'-': case u'/':
  case u'<': case u'=': case u'>': case u'^': case u'|': case u'~':
    return true;
  default:
    return false;
  }
}

// Characters that end a word or a variable. Digits and $ are not among them, so COL1 and
// RDB$DATABASE each stay one token.
bool isNodeEnding(char16_t c)
{
  if (c == u' ' || c == kTab || c == kLF || c == kCR || isOperatorChar(c))
    return true;
  switch (c) {
  case u'!': case u'"': case u'\'': case u'(': case u')': case u',':
  case u'.': case u':': case u';': case u'[':
    return true;
  default:
    return false;
  }
}

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Decides whether a colon starts a variable: :ID does, while :1 becomes the operator ":" and the
// number 1.
bool isNameStart(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; }

} // namespace

// ---- TzefSQLTokenList ----------------------------------------------------------------

TzefSQLTokenList TzefSQLTokenList::GetRange(int Index, int Count) const
{
  TzefSQLTokenList result;
  if (Count < 1)
    return result;
  // A negative Index is cut off, not shifted: Index -1 with Count 3 gives from 0 and to 2, so at
  // most two tokens.
  const int from = std::max(Index, 0);
  const int to = std::min<qsizetype>(qsizetype(Index) + Count, size());
  for (int i = from; i < to; ++i)
    result.append(at(i));
  return result;
}

TzefSQLTokenList TzefSQLTokenList::GetRangeByIndex(int FromIndex, int ToIndex) const
{
  // Both ends are included, so 2 to 4 asks for three tokens. A ToIndex below FromIndex gives a
  // count under 1 and with it an empty list.
  return GetRange(FromIndex, ToIndex - FromIndex + 1);
}

// ---- TzefStringReader ----------------------------------------------------------------

TzefStringReader::TzefStringReader(QString S) : FData(std::move(S)), FIndex(1)
{
  // FIndex is the 1-based position of the next character; -1 marks the end of the text or a closed
  // reader.
  if (FData.isEmpty())
    FIndex = -1;
}

void TzefStringReader::Close()
{
  FData.clear();
  FIndex = -1;
}

// Leaves the position alone, so the tokenizer can check for the second half of a two-character
// mark before taking it.
int TzefStringReader::Peek()
{
  if (FIndex < 1 || FIndex > FData.size())
    return -1;
  return FData.at(FIndex - 1).unicode();
}

int TzefStringReader::Read()
{
  if (FIndex < 1 || FIndex > FData.size())
    return -1;
  const int c = FData.at(FIndex - 1).unicode();
  ++FIndex;
  // Going to -1 as soon as the last character is taken lets the loops below test FIndex alone.
  if (FIndex > FData.size())
    FIndex = -1;
  return c;
}

int TzefStringReader::Read(std::vector<char16_t> &Buffer, int Index, int Count)
{
  // The whole requested range must fit into the buffer, even when fewer characters are left to
  // read.
  if (Index < 0 || Count < 0 || qsizetype(Buffer.size()) < qsizetype(Index) + Count)
    ZEF_RAISE(EArgumentOutOfRangeException, QStringLiteral("Insufficient buffer for requested data"));
  if (FIndex < 1)
    return -1;
  int copied = 0;
  while (copied < Count && FIndex >= 1) {
    Buffer[size_t(Index + copied)] = char16_t(Read());
    ++copied;
  }
  return copied;
}

int TzefStringReader::ReadBlock(std::vector<char16_t> &Buffer, int Index, int Count)
{
  return Read(Buffer, Index, Count);
}

QString TzefStringReader::ReadLine()
{
  QString line;
  while (FIndex >= 1) {
    const int c = Read();
    if (c == kCR) {
      // CR LF counts as one break. If the LF stayed behind, the next call would return an extra
      // empty line.
      if (Peek() == kLF)
        Read();
      break;
    }
    if (c == kLF)
      break;
    line.append(QChar(char16_t(c)));
  }
  return line;
}

QString TzefStringReader::ReadToEnd()
{
  if (FIndex < 1)
    return QString();
  const QString rest = FData.mid(FIndex - 1);
  FIndex = -1;
  return rest;
}

// ---- TzefSQLTokenizer ----------------------------------------------------------------

TzefSQLTokenizer::TzefSQLTokenizer() = default;
TzefSQLTokenizer::~TzefSQLTokenizer() = default;

void TzefSQLTokenizer::SetSQL(const QString &AValue)
{
  // Token positions refer to this trimmed text, not to AValue. Setting the same text again keeps
  // the tokens and the cursor.
  const QString trimmed = sqltext::TrimBlanks(AValue);
  if (trimmed == FSQL)
    return;
  FSQL = trimmed;
  // An empty text must not keep the tokens of the previous one.
  if (FSQL.isEmpty()) {
    clearTokens();
    FCurrentIndex = 0;
    rebuildView();
  } else {
    tokenize();
  }
}

void TzefSQLTokenizer::SetDisabledTokenTypes(TzefSQLTokenTypes AValue)
{
  if (AValue == FDisabledTokenTypes)
    return;
  // The view is rebuilt before the cursor is limited to the new count. The cursor keeps its
  // number, not its token, so it may stand on a different token afterwards.
  FDisabledTokenTypes = AValue;
  rebuildView();
  FCurrentIndex = std::min(FCurrentIndex, Count());
}

// Refills the filtered list in the order of FTokenList, or drops it when no type is disabled. It
// has to run after a change of the tokens or of the disabled types, because the list does not
// follow them by itself.
void TzefSQLTokenizer::rebuildView()
{
  if (FDisabledTokenTypes.IsEmpty()) {
    FDisabledList.reset();
    return;
  }
  if (!FDisabledList)
    FDisabledList = std::make_unique<TzefSQLTokenList>();
  FDisabledList->clear();
  for (TzefSQLToken *t : FTokenList)
    if (!FDisabledTokenTypes.Contains(t->TokenType()))
      FDisabledList->append(t);
}

// The pointer lists are emptied before FOwned destroys the tokens, so they do not keep pointers to
// dead objects.
void TzefSQLTokenizer::clearTokens()
{
  if (FDisabledList)
    FDisabledList->clear();
  FTokenList.clear();
  FOwned.clear();
}

void TzefSQLTokenizer::SetCurrentIndex(int AIndex)
{
  // Count() itself is allowed: the cursor may stand behind the last token, where CurrentToken
  // gives nullptr.
  FCurrentIndex = std::clamp(AIndex, 0, Count());
}

TzefSQLToken *TzefSQLTokenizer::Token(int AIndex) const
{
  const TzefSQLTokenList &v = view();
  return AIndex >= 0 && AIndex < v.size() ? v.at(AIndex) : nullptr;
}

TzefSQLToken *TzefSQLTokenizer::CurrentToken() const { return Token(FCurrentIndex); }

QString TzefSQLTokenizer::TokenStr() const
{
  const TzefSQLToken *t = CurrentToken();
  return t ? t->Value() : QString();
}

void TzefSQLTokenizer::First() { FCurrentIndex = 0; }
void TzefSQLTokenizer::Last() { FCurrentIndex = std::max(Count() - 1, 0); }
void TzefSQLTokenizer::Next(int AStep) { SetCurrentIndex(FCurrentIndex + AStep); }
void TzefSQLTokenizer::Prev(int AStep) { FCurrentIndex = std::max(FCurrentIndex - AStep, 0); }

bool TzefSQLTokenizer::TokenStrIs(const QString &AValue, bool ACaseInSensitive) const
{
  // Without a current token nothing matches, not even an empty AValue.
  const TzefSQLToken *t = CurrentToken();
  if (!t)
    return false;
  return ACaseInSensitive ? t->Value().toUpper() == AValue.toUpper() : t->Value() == AValue;
}

bool TzefSQLTokenizer::TokenStrIs(const QStringList &AValues, bool ACaseInSensitive) const
{
  return std::any_of(AValues.begin(), AValues.end(),
                     [&](const QString &v) { return TokenStrIs(v, ACaseInSensitive); });
}

// The search begins with the current token itself, so a caller that wants the next occurrence has
// to step on first. A hit leaves the cursor on the token found; otherwise the cursor goes back to
// where it was.
bool TzefSQLTokenizer::FindToken(const QStringList &AFindTokens, bool AForward, bool ACaseInSensitive)
{
  const int saved = FCurrentIndex;
  const int n = Count();
  if (AForward) {
    for (int i = FCurrentIndex; i < n; ++i) {
      FCurrentIndex = i;
      if (TokenStrIs(AFindTokens, ACaseInSensitive))
        return true;
    }
  } else {
    // A cursor behind the last token is brought back to n - 1. For an empty list that is -1, and
    // the loop does not run.
    for (int i = std::min(FCurrentIndex, n - 1); i >= 0; --i) {
      FCurrentIndex = i;
      if (TokenStrIs(AFindTokens, ACaseInSensitive))
        return true;
    }
  }
  FCurrentIndex = saved;
  return false;
}

bool TzefSQLTokenizer::FindToken(const QString &AFindToken, bool AForward, bool ACaseInSensitive)
{
  return FindToken(QStringList{AFindToken}, AForward, ACaseInSensitive);
}

int TzefSQLTokenizer::GetTokenIndex(int APosition, TNearestPos ANearestIfNotExists) const
{
  const TzefSQLTokenList &v = view();
  for (int i = 0; i < v.size(); ++i) {
    const TzefSQLToken *t = v.at(i);
    if (t->BeginPos() <= APosition && APosition <= t->EndPos())
      return i;
    // Tokens stand in text order, so the first one beginning after APosition shows that the
    // position lies in a gap, such as one left by a disabled type. For "a b" with white space
    // disabled, position 2 gives 0 for npLower, 1 for npHigher and -1 for npNone.
    if (t->BeginPos() > APosition) {
      switch (ANearestIfNotExists) {
      case TNearestPos::npLower:
        return std::max(i - 1, 0);
      case TNearestPos::npHigher:
        return i;
      case TNearestPos::npNone:
        return -1;
      }
    }
  }
  // Behind the last token ANearestIfNotExists plays no part: the result is the size of the view,
  // which is not a valid index.
  return int(v.size());
}

// ---- tokenizing ----------------------------------------------------------------------

void TzefSQLTokenizer::addToken(TzefSQLTokenType type, const QString &value, int beginPos)
{
  // The end position is inclusive: a value of three characters at position 5 spans 5 to 7.
  FOwned.push_back(std::make_unique<TzefSQLToken>(type, value, beginPos, beginPos + int(value.size()) - 1));
  FTokenList.append(FOwned.back().get());
}

void TzefSQLTokenizer::startToken(QChar ch)
{
  // The previous token must be finished first, or clearing FBuilder below would lose its text.
  if (FState != State::None)
    ZEF_RAISE(Exception, QStringLiteral("Cannot start a new Token: existing Tokenization Type is not null"));
  const char16_t c = ch.unicode();
  FBuilder.clear();
  FBeginPos = FPosition;
  switch (c) {
  case u' ':
    FState = State::WhiteSpace;
    FBuilder.append(ch);
    return;
  case kCR:
  case kLF:
    FState = State::NewLine;
    return;
  // A tab, parenthesis or comma is a complete token, so it is added at once and FState stays None.
  case kTab:
    addToken(TzefSQLTokenType::sttTAB, QString(ch), FPosition);
    return;
  case u'(':
    addToken(TzefSQLTokenType::sttOpenParens, QStringLiteral("("), FPosition);
    return;
  case u')':
    addToken(TzefSQLTokenType::sttCloseParens, QStringLiteral(")"), FPosition);
    return;
  case u',':
    addToken(TzefSQLTokenType::sttOtherNode, QStringLiteral(","), FPosition);
    return;
  // What a hyphen, slash, colon or period means depends on the next character, so only a state is
  // set here. The character is not put into FBuilder; it is added when the state is resolved.
  case u'-':
    FState = State::HyphenSeen;
    return;
  case u'/':
    FState = State::SlashSeen;
    return;
  case u':':
    FState = State::ColonSeen;
    return;
  case u'.':
    FState = State::PeriodSeen;
    return;
  case u'\'':
    FState = State::String;
    return;
  case u'"':
    FState = State::QuotedString;
    return;
  default:
    break;
  }
  if (isDigit(c))
    FState = State::Number;
  else if (isOperatorChar(c))
    FState = State::Operator;
  else
    FState = State::OtherNode;
  FBuilder.append(ch);
}

void TzefSQLTokenizer::completeToken()
{
  TzefSQLTokenType type = TzefSQLTokenType::sttNone;
  QString value;
  switch (FState) {
  case State::None:
    ZEF_RAISE(Exception, QStringLiteral("Cannot complete Token, as there is no current Tokenization Type"));
  case State::OtherNode: {
    const QString up = FBuilder.toUpper();
    // Upper case serves the comparison only; the value keeps the spelling of the text.
    type = (up == u"AND" || up == u"OR" || up == u"NOT") ? TzefSQLTokenType::sttLogicalOperators
                                                         : TzefSQLTokenType::sttOtherNode;
    value = FBuilder;
    break;
  }
  case State::WhiteSpace:
    type = TzefSQLTokenType::sttWhiteSpace;
    value = FBuilder;
    break;
  case State::Operator:
    type = TzefSQLTokenType::sttOperator;
    value = FBuilder;
    break;
  case State::SingleLineComment:
    type = TzefSQLTokenType::sttSingleLineComment;
    value = QStringLiteral("--") + FBuilder;
    break;
  case State::BlockComment:
    type = TzefSQLTokenType::sttBlockComment;
    value = QStringLiteral("/*") + FBuilder + QStringLiteral("*/");
    break;
  case State::Variable:
    type = TzefSQLTokenType::sttVariable;
    value = FBuilder;
    break;
  case State::NewLine:
    type = TzefSQLTokenType::sttNewLine;
    break;
  case State::Number:
    type = TzefSQLTokenType::sttNumber;
    value = FBuilder;
    break;
  case State::String:
    type = TzefSQLTokenType::sttString;
    value = QLatin1Char('\'') + FBuilder + QLatin1Char('\'');
    break;
  case State::QuotedString:
    type = TzefSQLTokenType::sttQuotedString;
    value = QLatin1Char('"') + FBuilder + QLatin1Char('"');
    break;
  // This state and the next three are completed when the following character did not extend the
  // mark, or when the text ended. In a-b the hyphen becomes an operator this way.
  case State::PeriodSeen:
    type = TzefSQLTokenType::sttPeriod;
    value = QStringLiteral(".");
    break;
  case State::HyphenSeen:
    type = TzefSQLTokenType::sttOperator;
    value = QStringLiteral("-");
    break;
  case State::SlashSeen:
    type = TzefSQLTokenType::sttOperator;
    value = QStringLiteral("/");
    break;
  case State::ColonSeen:
    type = TzefSQLTokenType::sttOperator;
    value = QStringLiteral(":");
    break;
  }
  if (type == TzefSQLTokenType::sttNone)
    ZEF_RAISE(Exception, QStringLiteral("Unrecognized SQL Node Type"));
  addToken(type, value, FBeginPos);
  // startToken raises unless the state is None, so the reset is what allows the next token to
  // begin.
  FState = State::None;
  FBuilder.clear();
}

void TzefSQLTokenizer::tokenize()
{
  clearTokens();
  FCurrentIndex = 0;
  FState = State::None;
  FBuilder.clear();
  FBuilder.reserve(64);
  FPosition = 0;
  TzefStringReader reader(FSQL);

  // For a character that ends the current token and at the same time begins the next one.
  auto restart = [this](QChar ch) {
    completeToken();
    startToken(ch);
  };

  for (int code = reader.Read(); code >= 0; code = reader.Read()) {
    // Raised before the state is examined, so FPosition is the position of ch. Each extra Read
    // below has to raise it too, or later tokens would get wrong positions.
    ++FPosition;
    const QChar ch{char16_t(code)};
    const char16_t c = ch.unicode();
    switch (FState) {
    case State::None:
      startToken(ch);
      break;
    case State::WhiteSpace:
      if (c == u' ')
        FBuilder.append(ch);
      else
        restart(ch);
      break;
    case State::Operator:
      if (isOperatorChar(c))
        FBuilder.append(ch);
      else
        restart(ch);
      break;
    case State::OtherNode:
    case State::Variable:
      if (isNodeEnding(c))
        restart(ch);
      else
        FBuilder.append(ch);
      break;
    case State::Number:
      // The period keeps 1.5 in one token. Exponents are not joined: 1e5 gives the number 1 and
      // the word e5.
      if (isDigit(c) || c == u'.')
        FBuilder.append(ch);
      else
        restart(ch);
      break;
    case State::String:
      // The first matching quote ends the literal, so a doubled one is not joined: 'a''b' gives
      // two neighbouring string tokens.
      if (c == u'\'')
        completeToken();
      else
        FBuilder.append(ch);
      break;
    case State::QuotedString:
      if (c == u'"')
        completeToken();
      else
        FBuilder.append(ch);
      break;
    case State::SingleLineComment:
      FBuilder.append(ch);
      if (c == kCR || c == kLF) {
        // The line break belongs to the comment. An LF after CR is taken here, or it would start a
        // token of its own.
        if (c == kCR && reader.Peek() == kLF) {
          reader.Read();
          ++FPosition;
          FBuilder.append(QChar(kLF));
        }
        completeToken();
      }
      break;
    case State::BlockComment:
      // The slash is consumed together with the star; left unread, it would be taken for the start
      // of another token.
      if (c == u'*' && reader.Peek() == u'/') {
        reader.Read();
        ++FPosition;
        completeToken();
      } else {
        FBuilder.append(ch);
      }
      break;
    case State::HyphenSeen:
      if (c == u'-')
        FState = State::SingleLineComment;
      else
        restart(ch);
      break;
    case State::SlashSeen:
      if (c == u'*')
        FState = State::BlockComment;
      else
        restart(ch);
      break;
    case State::ColonSeen:
      // Only now is the colon known to belong to a name, so it is put in front of the first letter
      // and :ID becomes one variable token.
      if (isNameStart(c)) {
        FState = State::Variable;
        FBuilder = QStringLiteral(":");
        FBuilder.append(ch);
      } else {
        restart(ch);
      }
      break;
    case State::PeriodSeen:
      // A digit after the period makes it a number, so .5 is one token; otherwise the period
      // stands alone.
      if (isDigit(c)) {
        FState = State::Number;
        FBuilder = QStringLiteral(".");
        FBuilder.append(ch);
      } else {
        restart(ch);
      }
      break;
    case State::NewLine:
      if (c == kLF)
        completeToken();
      else
        restart(ch);
      break;
    }
  }
  // An unterminated literal or comment is closed here; its delimiter is added.
  if (FState != State::None)
    completeToken();
  // addToken fills only the full list, so the filtered one is built once, after the last token is
  // in place.
  rebuildView();
}

} // namespace zef
