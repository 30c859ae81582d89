#pragma once

#include "strutils.h"
#include "zefexception.h"

#include <QHash>
#include <QIODevice>
#include <QList>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <memory>

namespace zef {

// Token kinds. Kinds 17 to 31 have no name and are never produced; 99 to 4094 are words
// and keywords.
constexpr int ttNONE = 0;
constexpr int ttEOF = 1;
constexpr int ttINVALID_CHAR = 2;
constexpr int ttSP = 3;
constexpr int ttNL = 4;
constexpr int ttIDEN = 5;
constexpr int ttU_INT = 6;
constexpr int ttREAL = 7;
constexpr int ttSTR = 8;
constexpr int ttQ_IDEN = 9;
constexpr int ttSCI_REAL = 10;
constexpr int ttNSTR = 11;
constexpr int ttHEX_STR = 12;
constexpr int ttBIT_STR = 13;
constexpr int ttLINE_COMMENT = 14;
constexpr int ttBLOCK_COMMENT = 15;
constexpr int ttLOCAL_IDEN = 16;
constexpr int ttL_PAREN = 32;
constexpr int ttR_PAREN = 33;
constexpr int ttPLUS = 34;
constexpr int ttMINUS = 35;
constexpr int ttASTERISK = 36;
constexpr int ttSOLIDUS = 37;
constexpr int ttPOWER = 38;
constexpr int ttLE = 39;
constexpr int ttGR = 40;
constexpr int ttLE_OR_EQ = 41;
constexpr int ttGR_OR_EQ = 42;
constexpr int ttEQ = 43;
constexpr int ttNOT_EQ = 44;
constexpr int ttCOMMA = 45;
constexpr int ttPERCENT = 46;
constexpr int ttAMPERSAND = 47;
constexpr int ttPERIOD = 48;
constexpr int ttDOUBLE_PERIOD = 49;
constexpr int ttCOLON = 50;
constexpr int ttSEMICOLON = 51;
constexpr int ttQ_MARK = 52;
constexpr int ttVERT_BAR = 53;
constexpr int ttCONCAT = 54;
constexpr int ttL_BRACKET = 55;
constexpr int ttR_BRACKET = 56;
constexpr int ttSQUOTE = 57;
constexpr int ttWORD = 99;          // a word that is not a registered keyword
constexpr int ttKEYWORD_FIRST = 99;
constexpr int ttKEYWORD_LAST = 4094;

// The display name of a kind ("EOF", "U_INT", ...); empty for kinds without a name.
QString TokenKindName(int kind);

ZEF_DECLARE_EXCEPTION(EZefTokenizerException, Exception)
ZEF_DECLARE_EXCEPTION(EZEFTokenizeStrException, EZefTokenizerException)
ZEF_DECLARE_EXCEPTION(EZEFTokenizeRangeError, EZefTokenizerException)
ZEF_DECLARE_EXCEPTION(EZEFTokenCommentError, EZefTokenizerException)

struct TzefToken
{
  int TokenType = ttNONE;
  QString Value;
  int BeginPos = 0; // characters before the token; the first character is at 0

  static TzefToken Create(int ATokenType, const QString &AValue, int ABeginPos)
  {
    return TzefToken{ATokenType, AValue, ABeginPos};
  }
  friend bool operator==(const TzefToken &, const TzefToken &) = default;
};

class TzefTokenList : public QList<TzefToken>
{
public:
  using QList<TzefToken>::QList;
  // Copies of `Count` records from `Index`; Count below 1 gives an empty list.
  TzefTokenList GetRange(int Index, int Count) const;
  TzefTokenList GetRangeByIndex(int FromIndex, int ToIndex) const;
};

// Reads a decoded text with a character counter. The whole text is held in memory, so
// every position is a character offset and seeking is exact.
class TzefTokenStreamReader
{
public:
  explicit TzefTokenStreamReader(QString text) : FText(std::move(text)) {}

  int Position() const { return FPosition; }
  void SetPosition(int value);
  bool EndOfStream() const { return FPosition >= FText.size(); }
  // The next character (or -1 at the end), without and with consuming it.
  int Peek() const { return EndOfStream() ? -1 : FText[FPosition].unicode(); }
  int Peek(int offset) const;
  int Read();

  // Up to Count characters into ABuffer (room for Count), the position unchanged; the
  // number copied.
  int PeekBuffer(QChar *ABuffer, int Count) const;
  int PeekString(QString &ADataString, int Count) const;
  int ReadString(QString &ADataString, int Count);
  int Skip(int ACounter);
  // Distance from the position to the first occurrence, -1 when none.
  int Find(const QString &AData) const;
  int Find(const QList<QChar> &AData) const;
  QString ExtractToStr(const QString &AEndStr);
  QString ExtractString(const TSysCharSet &ACharArray);
  // Up to (not including) the next AQuoteCh, which stays unread; when there is none the
  // rest is consumed and EZEFTokenizeStrException is raised.
  QString ExtractQuotedString(QChar AQuoteCh);
  void Close();

private:
  QString FText;
  int FPosition = 0;
};

enum class TNearestPos { npNone, npLower, npHigher };

// The framework's general-purpose scanner: reads a whole text into tokens, then lets the
// caller walk them with a cursor.
class TzefTokenizer
{
public:
  TzefTokenizer();
  ~TzefTokenizer();
  TzefTokenizer(const TzefTokenizer &) = delete;
  TzefTokenizer &operator=(const TzefTokenizer &) = delete;

  // Each replaces the token list and puts the cursor at -1. Kinds 0..31 in `ADisabled`
  // are left out of the list; EOF is always kept, the cursor relies on it.
  void Tokenize(const QString &AText, std::initializer_list<int> ADisabled = {});
  void Tokenize(QIODevice &AStream, std::initializer_list<int> ADisabled = {});
  // `AEncoding`: an iconv charset name; empty finds it from a byte-order mark (else ANSI).
  void TokenizeFromFile(const QString &AFileName, const QByteArray &AEncoding = {},
                        std::initializer_list<int> ADisabled = {});

  void AddKeyword(int AKeyWordID, const QString &AKeyWord);
  bool IsKeyword() const;

  int Count() const { return int(FTokenList.size()); }
  int TokenIndex() const { return FTokenIndex; }
  void SetTokenIndex(int value);
  int TokenType() const;
  bool Eof() const { return TokenType() == ttEOF; }
  QString TokenStr() const;
  int TokenPos() const;
  QString TokenID() const;
  QString GetTokenIDSequence();

  int GetNextToken();
  int GetPrevToken();
  int PeekToken(int AOffset) const;
  void Skip(int AOffset) { SetTokenIndex(FTokenIndex + AOffset); }
  bool TokenIs(int ATokenID) const { return TokenType() == ATokenID; }
  bool TokenIs(std::initializer_list<int> ATokenIDS) const;
  bool FindToken(int ATokenID, bool AForward = true);
  bool FindTokenStr(const QString &ATokenStr, bool AForward = true);
  const TzefToken &GetToken(int Index) const; // EListError for a bad index
  int GetTokenIndexFromPosition(int APosition, bool ANearestIfNotExists = false,
                                TNearestPos ANearest = TNearestPos::npNone);
  const TzefTokenList &Tokens() const { return FTokenList; }

  QString LineComment() const { return FLineComment; }
  void SetLineComment(const QString &v) { FLineComment = v; }
  QString BlockCommentBegin() const { return FBlockCommentBegin; }
  void SetBlockCommentBegin(const QString &v) { FBlockCommentBegin = v; }
  QString BlockCommentEnd() const { return FBlockCommentEnd; }
  void SetBlockCommentEnd(const QString &v) { FBlockCommentEnd = v; }
  bool EnabledStringLiteral() const { return FEnabledStringLiteral; }
  void SetEnabledStringLiteral(bool v) { FEnabledStringLiteral = v; }

private:
  void run(const QString &text, std::initializer_list<int> disabled);
  TzefToken scan();
  bool startsWithMarker(const QString &marker) const;
  QString tokenIDOf(int kind, const QString &text) const;

  std::unique_ptr<QHash<QString, int>> FKeyWords;
  std::unique_ptr<TzefTokenStreamReader> FReader;
  TzefTokenList FTokenList;
  int FTokenIndex = -1;
  uint32_t FDiabledTokens = 0;
  QString FLineComment = QStringLiteral("//");
  QString FBlockCommentBegin = QStringLiteral("{");
  QString FBlockCommentEnd = QStringLiteral("}");
  bool FEnabledStringLiteral = true;
};

} // namespace zef
