#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace zef {

// Kinds of SQL tokens. The ordinals matter: a set of them is a 16-bit mask by ordinal.
enum class TzefSQLTokenType : uint8_t {
  sttNone = 0,
  sttWhiteSpace = 1,
  sttOpenParens = 2,
  sttCloseParens = 3,
  sttOperator = 4,
  sttSingleLineComment = 5,
  sttBlockComment = 6,
  sttVariable = 7,
  sttOtherNode = 8,
  sttPeriod = 9,
  sttNewLine = 10,
  sttTAB = 11,
  sttNumber = 12,
  sttString = 13,
  sttQuotedString = 14,
  sttLogicalOperators = 15,
};

// A set of token kinds, stored as the 16-bit mask of their ordinals.
class TzefSQLTokenTypes
{
public:
  constexpr TzefSQLTokenTypes() = default;
  constexpr TzefSQLTokenTypes(std::initializer_list<TzefSQLTokenType> types)
  {
    for (TzefSQLTokenType t : types)
      FMask = uint16_t(FMask | bit(t));
  }
  static constexpr TzefSQLTokenTypes FromMask(uint16_t mask)
  {
    TzefSQLTokenTypes s;
    s.FMask = mask;
    return s;
  }

  constexpr bool Contains(TzefSQLTokenType t) const { return (FMask & bit(t)) != 0; }
  constexpr bool IsEmpty() const { return FMask == 0; }
  constexpr uint16_t Mask() const { return FMask; }
  constexpr void Include(TzefSQLTokenType t) { FMask = uint16_t(FMask | bit(t)); }
  constexpr void Exclude(TzefSQLTokenType t) { FMask = uint16_t(FMask & ~bit(t)); }
  friend constexpr bool operator==(TzefSQLTokenTypes a, TzefSQLTokenTypes b) { return a.FMask == b.FMask; }

private:
  static constexpr uint16_t bit(TzefSQLTokenType t) { return uint16_t(1u << unsigned(t)); }
  uint16_t FMask = 0;
};

// One token: its kind, its text and its 1-based inclusive span in the tokenized text.
class TzefSQLToken
{
public:
  TzefSQLToken(TzefSQLTokenType ASQLTokennType, QString AValue, int ABeginPos, int AEndPos)
    : FTokenType(ASQLTokennType), FValue(std::move(AValue)), FBeginPos(ABeginPos), FEndPos(AEndPos)
  {
  }

  TzefSQLTokenType TokenType() const { return FTokenType; }
  const QString &Value() const { return FValue; }
  int BeginPos() const { return FBeginPos; }
  // BeginPos + length of Value - 1; a line break (empty value) ends before it begins.
  int EndPos() const { return FEndPos; }

private:
  TzefSQLTokenType FTokenType;
  QString FValue;
  int FBeginPos;
  int FEndPos;
};

// A list of token references; the tokens belong to the tokenizer that made them.
class TzefSQLTokenList : public QList<TzefSQLToken *>
{
public:
  using QList<TzefSQLToken *>::QList;

  // The tokens Index .. Index+Count-1 (empty when Count < 1), clipped to the list.
  TzefSQLTokenList GetRange(int Index, int Count) const;
  TzefSQLTokenList GetRangeByIndex(int FromIndex, int ToIndex) const;
};

// A character reader over one string. Index is 1-based; -1 once exhausted or closed.
class TzefStringReader
{
public:
  explicit TzefStringReader(QString S);
  virtual ~TzefStringReader() = default;

  virtual void Close();
  virtual int Peek();
  virtual int Read();
  // Copies up to Count characters into Buffer from element Index on; -1 when already at
  // the end. EArgumentOutOfRangeException when the buffer is too short.
  virtual int Read(std::vector<char16_t> &Buffer, int Index, int Count);
  virtual int ReadBlock(std::vector<char16_t> &Buffer, int Index, int Count);
  virtual QString ReadLine();
  virtual QString ReadToEnd();

  int Position() const { return FIndex; }

private:
  QString FData;
  int FIndex = -1;
};

enum class TNearestPos { npNone, npLower, npHigher };

// Cuts an SQL text into typed tokens and offers a cursor over them that can skip
// chosen kinds. Every text yields a token list; nothing is rejected.
class TzefSQLTokenizer
{
public:
  TzefSQLTokenizer();
  ~TzefSQLTokenizer();
  TzefSQLTokenizer(const TzefSQLTokenizer &) = delete;
  TzefSQLTokenizer &operator=(const TzefSQLTokenizer &) = delete;

  const QString &SQL() const { return FSQL; }
  void SetSQL(const QString &AValue);

  // Every token of the text, skipped kinds included.
  const TzefSQLTokenList &TokenList() const { return FTokenList; }

  TzefSQLTokenTypes DisabledTokenTypes() const { return FDisabledTokenTypes; }
  void SetDisabledTokenTypes(TzefSQLTokenTypes AValue);

  // Navigation works on the current view: the tokens whose kind is not disabled.
  int Count() const { return int(view().size()); }
  int CurrentIndex() const { return FCurrentIndex; }
  void SetCurrentIndex(int AIndex);
  TzefSQLToken *CurrentToken() const;
  QString TokenStr() const;
  bool Eof() const { return FCurrentIndex >= Count(); }
  // The token at AIndex of the current view, nullptr outside it.
  TzefSQLToken *Token(int AIndex) const;

  void First();
  void Last();
  void Next(int AStep = 1);
  void Prev(int AStep = 1);

  bool TokenStrIs(const QString &AValue, bool ACaseInSensitive = true) const;
  bool TokenStrIs(const QStringList &AValues, bool ACaseInSensitive = true) const;

  bool FindToken(const QStringList &AFindTokens, bool AForward = true, bool ACaseInSensitive = true);
  bool FindToken(const QString &AFindToken, bool AForward = true, bool ACaseInSensitive = true);

  // Index in the current view of the token covering the 1-based character position.
  int GetTokenIndex(int APosition, TNearestPos ANearestIfNotExists = TNearestPos::npNone) const;

private:
  enum class State {
    None,
    WhiteSpace,
    Operator,
    OtherNode,
    Variable,
    Number,
    String,
    QuotedString,
    SingleLineComment,
    BlockComment,
    HyphenSeen,
    SlashSeen,
    ColonSeen,
    PeriodSeen,
    NewLine,
  };

  const TzefSQLTokenList &view() const { return FDisabledList ? *FDisabledList : FTokenList; }
  void tokenize();
  void clearTokens();
  void rebuildView();
  void startToken(QChar c);
  void completeToken();
  void addToken(TzefSQLTokenType type, const QString &value, int beginPos);

  QString FSQL;
  TzefSQLTokenList FTokenList;
  std::vector<std::unique_ptr<TzefSQLToken>> FOwned;
  std::unique_ptr<TzefSQLTokenList> FDisabledList;
  int FCurrentIndex = 0;
  TzefSQLTokenTypes FDisabledTokenTypes;
  int FPosition = 0;
  int FBeginPos = 0;

  State FState = State::None;
  QString FBuilder;
};

} // namespace zef
