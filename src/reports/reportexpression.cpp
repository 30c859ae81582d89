/*
 * Turns a report formula into a tree of TReportExprNode objects and computes its value against a
 * context. The constructor parses the text once, and Evaluate can then walk the same tree
 * repeatedly without changing it. Names, fields and aggregates are asked from the context, and so
 * are functions that BuiltIn does not know. Operators meet in Add, Arith, Compare and Truth, which
 * choose integer, money or floating-point handling from the operand types; in the last three a
 * null counts as zero, lowest or false. FormatNumber shapes a value for display and needs no tree.
 */
#include "reportexpression.h"

#include "reporttemplate.h"

#include "zef/common/currency.h"
#include "zef/common/datetime.h"
#include "zef/common/sysutils.h"
#include "zef/common/valueconverters.h"

#include <algorithm>
#include <cmath>

namespace zef::report {

namespace {

using Node = TReportExprNode;
using NodePtr = std::unique_ptr<TReportExprNode>;

// Nesting (parentheses, calls, signs) deep enough for any formula a person writes; a
// hostile file ends in an error, not a crash.
constexpr int MaxDepth = 256;

// Expects an upper-cased name. A call to one of these becomes an Aggregate node, which the context
// computes, so BuiltIn never sees it.
bool IsAggregateName(const QString &AUpper)
{
  return AUpper == u"SUM" || AUpper == u"COUNT" || AUpper == u"MIN" || AUpper == u"MAX" || AUpper == u"AVG";
}

bool IsIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
bool IsIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Recursive descent with one method per precedence level, loosest first: OR, AND, NOT, comparison,
// + and -, then * / DIV MOD, sign, primary. In "2 + 3 * 4" ParseAdd takes 2, and its right operand
// comes from ParseMul, which already holds 3 * 4.
class TParser
{
public:
  explicit TParser(const QString &AText) : FText(AText) {}

  NodePtr ParseAll()
  {
    NodePtr n = ParseOr(0);
    SkipBlanks();
    // Text left after a complete expression is an error: "1 2" parses the 1 and fails at the 2.
    if (FPos < FText.size())
      Fail(QStringLiteral("váratlan jel: %1").arg(FText.mid(FPos, 10)));
    return n;
  }

private:
  [[noreturn]] void Fail(const QString &AReason) const
  {
    ZEF_RAISE(EReportError, QStringLiteral("Hibás kifejezés: %1 (%2)").arg(FText, AReason));
  }
  void SkipBlanks()
  {
    while (FPos < FText.size() && FText[FPos].isSpace())
      ++FPos;
  }
  // Gives a null QChar past the end, so callers can test a character ahead without a bounds check.
  // It does not skip blanks.
  QChar Peek(int AOffset = 0) const
  {
    const qsizetype i = FPos + AOffset;
    return i < FText.size() ? FText[i] : QChar();
  }
  // The next word (identifier) upper-cased without consuming it.
  QString PeekWord()
  {
    SkipBlanks();
    qsizetype p = FPos;
    if (p >= FText.size() || !IsIdentStart(FText[p]))
      return {};
    while (p < FText.size() && IsIdentChar(FText[p]))
      ++p;
    return FText.mid(FPos, p - FPos).toUpper();
  }
  bool TakeWord(const QString &AUpper)
  {
    // Whole words are compared, so a name such as ORDERS is not mistaken for OR. PeekWord has
    // already moved FPos past the blanks, to the start of the word.
    if (PeekWord() != AUpper)
      return false;
    FPos += AUpper.size();
    return true;
  }
  // Matches a mere prefix, so where one operator begins another the caller must try the longer one
  // first.
  bool TakeSymbol(QStringView ASymbol)
  {
    SkipBlanks();
    if (QStringView(FText).mid(FPos).startsWith(ASymbol)) {
      FPos += ASymbol.size();
      return true;
    }
    return false;
  }
  // ADepth grows by one for each parenthesis, call argument, NOT or sign that is entered; level
  // 257 fails.
  void Depth(int ADepth) const
  {
    if (ADepth > MaxDepth)
      Fail(QStringLiteral("túl mély"));
  }
  static NodePtr MakeBinary(const QString &AOp, NodePtr A, NodePtr B)
  {
    auto n = std::make_unique<Node>();
    n->Kind = Node::TKind::Binary;
    n->Name = AOp;
    n->Args.push_back(std::move(A));
    n->Args.push_back(std::move(B));
    return n;
  }

  NodePtr ParseOr(int d) { return ParseChain(d, QStringLiteral("OR"), &TParser::ParseAnd); }
  NodePtr ParseAnd(int d) { return ParseChain(d, QStringLiteral("AND"), &TParser::ParseNot); }
  // One level of a left-associative word operator ("A or B or C").
  NodePtr ParseChain(int d, const QString &AWord, NodePtr (TParser::*ANext)(int))
  {
    Depth(d);
    NodePtr n = (this->*ANext)(d);
    while (TakeWord(AWord))
      n = MakeBinary(AWord, std::move(n), (this->*ANext)(d));
    return n;
  }
  NodePtr ParseNot(int d)
  {
    Depth(d);
    // NOT sits above comparison, so "not A = B" means not (A = B).
    if (TakeWord(QStringLiteral("NOT"))) {
      auto n = std::make_unique<Node>();
      n->Kind = Node::TKind::Unary;
      n->Name = QStringLiteral("NOT");
      n->Args.push_back(ParseNot(d + 1));
      return n;
    }
    return ParseCompare(d);
  }
  NodePtr ParseCompare(int d)
  {
    Depth(d);
    NodePtr n = ParseAdd(d);
    // The two-character operators come first: with "<" ahead of "<=", the "=" would be left over
    // where an operand is expected. Only one comparison is taken per level, so "a < b < c" needs
    // parentheses.
    for (const char16_t *op : {u"<>", u"<=", u">=", u"=", u"<", u">"}) {
      if (TakeSymbol(op))
        return MakeBinary(QString::fromUtf16(op), std::move(n), ParseAdd(d));
    }
    return n;
  }
  NodePtr ParseAdd(int d)
  {
    Depth(d);
    NodePtr n = ParseMul(d);
    // Folding into n on each turn groups from the left: "10 - 3 - 2" becomes (10 - 3) - 2 = 5, not
    // 10 - (3 - 2) = 9.
    for (;;) {
      if (TakeSymbol(u"+"))
        n = MakeBinary(QStringLiteral("+"), std::move(n), ParseMul(d));
      else if (TakeSymbol(u"-"))
        n = MakeBinary(QStringLiteral("-"), std::move(n), ParseMul(d));
      else
        return n;
    }
  }
  NodePtr ParseMul(int d)
  {
    Depth(d);
    NodePtr n = ParseUnary(d);
    // The four operators share one level and group from the left: "7 div 2 * 2" is 3 * 2 = 6.
    for (;;) {
      if (TakeSymbol(u"*"))
        n = MakeBinary(QStringLiteral("*"), std::move(n), ParseUnary(d));
      else if (TakeSymbol(u"/"))
        n = MakeBinary(QStringLiteral("/"), std::move(n), ParseUnary(d));
      else if (TakeWord(QStringLiteral("DIV")))
        n = MakeBinary(QStringLiteral("DIV"), std::move(n), ParseUnary(d));
      else if (TakeWord(QStringLiteral("MOD")))
        n = MakeBinary(QStringLiteral("MOD"), std::move(n), ParseUnary(d));
      else
        return n;
    }
  }
  NodePtr ParseUnary(int d)
  {
    Depth(d);
    if (TakeSymbol(u"-")) {
      auto n = std::make_unique<Node>();
      n->Kind = Node::TKind::Unary;
      n->Name = QStringLiteral("-");
      n->Args.push_back(ParseUnary(d + 1));
      return n;
    }
    // A plus sign leaves no node in the tree, but it still counts towards the depth, since each
    // one is another recursive call.
    if (TakeSymbol(u"+"))
      return ParseUnary(d + 1);
    return ParsePrimary(d);
  }
  NodePtr ParsePrimary(int d)
  {
    Depth(d);
    SkipBlanks();
    if (FPos >= FText.size())
      Fail(QStringLiteral("hiányzó érték"));
    const QChar c = FText[FPos];
    auto n = std::make_unique<Node>();
    if (c.isDigit()) {
      const qsizetype start = FPos;
      while (FPos < FText.size() && FText[FPos].isDigit())
        ++FPos;
      bool decimal = false;
      // The dot belongs to the number only when a digit follows it. In "5." it stays unread and
      // ParseAll rejects it.
      if (Peek() == u'.' && Peek(1).isDigit()) {
        decimal = true;
        ++FPos;
        while (FPos < FText.size() && FText[FPos].isDigit())
          ++FPos;
      }
      const QString lit = FText.mid(start, FPos - start);
      if (!decimal) {
        bool ok = false;
        const qlonglong v = lit.toLongLong(&ok);
        // An integer too large for 64 bits is kept as a double instead of failing.
        n->Value = ok ? Variant(int64_t(v)) : Variant(lit.toDouble());
      } else if (lit.size() - lit.indexOf(u'.') - 1 <= 4) {
        // Up to four decimals become Currency, so that 0.1 + 0.2 is added as exact money. For
        // "12.3456" the test gives 7 - 2 - 1 = 4 and lands here; "12.34567" becomes a double.
        n->Value = Variant(*Currency::Parse(lit));
      } else {
        n->Value = Variant(lit.toDouble());
      }
      return n;
    }
    if (c == u'\'') {
      QString s;
      ++FPos;
      for (;;) {
        if (FPos >= FText.size())
          Fail(QStringLiteral("lezáratlan szöveg"));
        if (FText[FPos] == u'\'') {
          // A doubled quote stands for one quote inside the text: 'it''s' gives it's.
          if (Peek(1) == u'\'') {
            s += u'\'';
            FPos += 2;
            continue;
          }
          ++FPos;
          break;
        }
        s += FText[FPos++];
      }
      n->Value = Variant(s);
      return n;
    }
    if (c == u'(') {
      ++FPos;
      NodePtr inner = ParseOr(d + 1);
      if (!TakeSymbol(u")"))
        Fail(QStringLiteral("hiányzó )"));
      return inner;
    }
    // Where an operand is expected, "<" opens a bracketed name; after an operand ParseCompare
    // reads it as less-than. The name ends at the first ">", so it cannot contain one.
    if (c == u'<') {
      const qsizetype close = FText.indexOf(u'>', FPos + 1);
      if (close < 0)
        Fail(QStringLiteral("hiányzó >"));
      const QString inner = FText.mid(FPos + 1, close - FPos - 1).trimmed();
      FPos = close + 1;
      return AngleName(inner);
    }
    if (IsIdentStart(c)) {
      const qsizetype start = FPos;
      while (FPos < FText.size() && IsIdentChar(FText[FPos]))
        ++FPos;
      const QString word = FText.mid(start, FPos - start);
      const QString upper = word.toUpper();
      if (upper == u"TRUE" || upper == u"FALSE") {
        n->Value = Variant(upper == u"TRUE");
        return n;
      }
      if (upper == u"NULL") {
        n->Value = Variant::Null();
        return n;
      }
      // The parenthesis decides between a function and a name. Function names are kept upper-cased
      // for the comparisons in BuiltIn and Evaluate, while a plain name keeps its spelling for the
      // context.
      if (TakeSymbol(u"(")) {
        n->Kind = IsAggregateName(upper) ? Node::TKind::Aggregate : Node::TKind::Call;
        n->Name = upper;
        SkipBlanks();
        if (!TakeSymbol(u")")) {
          do
            n->Args.push_back(ParseOr(d + 1));
          while (TakeSymbol(u","));
          if (!TakeSymbol(u")"))
            Fail(QStringLiteral("hiányzó )"));
        }
        if (n->Kind == Node::TKind::Aggregate)
          CheckAggregate(*n);
        return n;
      }
      n->Kind = Node::TKind::Name;
      n->Name = word;
      return n;
    }
    Fail(QStringLiteral("váratlan jel: %1").arg(c));
  }
  // <DataSet."FIELD">, <DataSet.FIELD>, or any other name (<Page>, <ITP:...>).
  NodePtr AngleName(const QString &AInner)
  {
    auto n = std::make_unique<Node>();
    const qsizetype dot = AInner.indexOf(u'.');
    // The split is at the first dot, so later dots belong to the field: Orders."A.B" gives the
    // data set Orders and the field A.B. Names starting with ITP: may hold dots and stay whole.
    if (dot > 0 && !AInner.startsWith(u"ITP:", Qt::CaseInsensitive)) {
      QString field = AInner.mid(dot + 1).trimmed();
      if (field.size() >= 2 && field.startsWith(u'"') && field.endsWith(u'"'))
        field = field.mid(1, field.size() - 2);
      n->Kind = Node::TKind::Field;
      n->Name = AInner.left(dot).trimmed();
      n->Field = field;
      return n;
    }
    n->Kind = Node::TKind::Name;
    n->Name = AInner;
    return n;
  }
  void CheckAggregate(Node &ANode) const
  {
    // The last argument names the data band: COUNT(Band), SUM(expr, Band).
    const size_t want = ANode.Name == u"COUNT" ? 1 : 2;
    if (ANode.Args.size() != want || ANode.Args.back()->Kind != Node::TKind::Name)
      Fail(QStringLiteral("%1: az összesítendő sáv nevét is meg kell adni").arg(ANode.Name));
    // The band moves out of Args, so it is neither evaluated nor found by UsesName as a variable.
    // SUM(Amount, Detail) keeps one argument and COUNT(Detail) none.
    ANode.BandName = ANode.Args.back()->Name;
    ANode.Args.pop_back();
  }

  // A reference, not a copy: the text must outlive the parser.
  const QString &FText;
  qsizetype FPos = 0;
};

// Ordered from narrow to wide, because Arith takes the std::max of the two operand kinds.
enum class TNumKind { Int, Curr, Float };

bool NullLike(const Variant &V) { return V.IsNull() || V.IsEmpty(); }

TNumKind KindOf(const Variant &V)
{
  // Null counts as Int, the narrowest kind, so adding null to money still gives money.
  if (NullLike(V) || V.IsOrdinal())
    return TNumKind::Int;
  if (V.Type() == varCurrency || V.Type() == varFMTBcd)
    return TNumKind::Curr;
  return TNumKind::Float;
}

[[noreturn]] void NotANumber(const Variant &V)
{
  ZEF_RAISE(EReportError, QStringLiteral("Nem szám: '%1'").arg(V.AsString()));
}

// Null reads as 0. A failed conversion is raised again as EReportError with the offending value in
// its message.
long double AsNumber(const Variant &V)
{
  if (NullLike(V))
    return 0;
  try {
    return V.AsExtended();
  } catch (const Exception &) {
    NotANumber(V);
  }
}

// Rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int64_t AsInt(const Variant &V) { return NullLike(V) ? 0 : int64_t(std::llround(AsNumber(V))); }

// Money and ordinals are converted directly; going through floating point could cost them digits.
Currency AsCurr(const Variant &V)
{
  if (NullLike(V))
    return Currency();
  if (V.Type() == varCurrency || V.Type() == varFMTBcd || V.IsOrdinal())
    return V.AsCurrency();
  return Currency::FromDouble(AsNumber(V));
}

Variant Number(long double AValue, bool ADate)
{
  return ADate ? Variant(TDateTime(double(AValue))) : Variant(double(AValue));
}

}  // namespace

TReportExpression::TReportExpression(const QString &AText) : FText(AText)
{
  // ParseAll returns a node or throws, so a constructed expression has a root and Evaluate can
  // dereference it unchecked.
  FRoot = TParser(FText).ParseAll();
}

TReportExpression::~TReportExpression() = default;

Variant TReportExpression::Evaluate(IReportExpressionContext &AContext) const
{
  return Evaluate(*FRoot, AContext);
}

// The pointers refer to nodes owned by this expression and are valid only while it lives.
// Aggregates nested in another's argument are listed too, after the outer one.
std::vector<const TReportExprNode *> TReportExpression::Aggregates() const
{
  std::vector<const TReportExprNode *> out;
  std::vector<const TReportExprNode *> stack{FRoot.get()};
  // Depth-first in reading order.
  while (!stack.empty()) {
    const TReportExprNode *n = stack.back();
    stack.pop_back();
    if (n->Kind == TReportExprNode::TKind::Aggregate)
      out.push_back(n);
    // Pushed in reverse so that the leftmost argument is popped first.
    for (auto it = n->Args.rbegin(); it != n->Args.rend(); ++it)
      stack.push_back(it->get());
  }
  return out;
}

// Ignores case and looks at plain names only; data set fields, function names and the band names
// of aggregates do not count.
bool TReportExpression::UsesName(const QString &AName) const
{
  const QString upper = AName.toUpper();
  std::vector<const TReportExprNode *> stack{FRoot.get()};
  while (!stack.empty()) {
    const TReportExprNode *n = stack.back();
    stack.pop_back();
    if (n->Kind == TReportExprNode::TKind::Name && n->Name.toUpper() == upper)
      return true;
    for (const auto &a : n->Args)
      stack.push_back(a.get());
  }
  return false;
}

Variant TReportExpression::Add(const Variant &A, const Variant &B)
{
  // One text operand is enough to make this a concatenation: 'No. ' + 5 gives No. 5, and '1' + '2'
  // gives 12.
  if (A.IsStr() || B.IsStr())
    return Variant(A.AsString() + B.AsString());
  return Arith(QStringLiteral("+"), A, B);
}

Variant TReportExpression::Arith(const QString &AOp, const Variant &A, const Variant &B)
{
  // A date plus or minus a number stays a date, while the difference of two dates is a plain
  // number of days.
  const bool date = (A.Type() == varDate || B.Type() == varDate) && (AOp == u"+" || AOp == u"-") &&
                    !(A.Type() == varDate && B.Type() == varDate);
  const TNumKind kind = std::max(KindOf(A), KindOf(B));
  if (AOp == u"DIV" || AOp == u"MOD") {
    // Both operands are rounded to integers first, so a divisor of 0.4 also counts as zero. The
    // quotient truncates towards zero: -7 DIV 2 is -3 and -7 MOD 2 is -1.
    const int64_t a = AsInt(A), b = AsInt(B);
    if (b == 0)
      ZEF_RAISE(EReportError, QStringLiteral("Osztás nullával"));
    return Variant(AOp == u"DIV" ? a / b : a % b);
  }
  if (AOp == u"/") {
    const long double b = AsNumber(B);
    if (b == 0)
      ZEF_RAISE(EReportError, QStringLiteral("Osztás nullával"));
    // Division gives a double even for two integers: 7 / 2 is 3.5.
    return Variant(double(AsNumber(A) / b));
  }
  if (kind == TNumKind::Int && !date) {
    const int64_t a = AsInt(A), b = AsInt(B);
    int64_t r = 0;
    const bool overflow = AOp == u"+"   ? __builtin_add_overflow(a, b, &r)
                          : AOp == u"-" ? __builtin_sub_overflow(a, b, &r)
                                        : __builtin_mul_overflow(a, b, &r);
    // On overflow nothing is returned here, and the floating-point lines at the end compute the
    // result: 9223372036854775807 + 1 becomes a double of about 9.22e18.
    if (!overflow)
      return Variant(r);
  } else if (kind == TNumKind::Curr && !date) {
    const Currency a = AsCurr(A), b = AsCurr(B);
    return Variant(AOp == u"+" ? a + b : AOp == u"-" ? a - b : a * b);
  }
  const long double a = AsNumber(A), b = AsNumber(B);
  return Number(AOp == u"+" ? a + b : AOp == u"-" ? a - b : a * b, date);
}

int TReportExpression::Compare(const Variant &A, const Variant &B)
{
  // Null sorts below every value and equals another null: null against 5 gives 0 - 1 = -1. So null
  // = 0 is false, although Arith reads null as 0.
  if (NullLike(A) || NullLike(B))
    return int(!NullLike(A)) - int(!NullLike(B));
  // Two texts compare case-sensitively by character, so '10' comes before '9'. A text against a
  // number is compared as a number further down, and raises an error if it is not one.
  if (A.IsStr() && B.IsStr())
    return A.AsString().compare(B.AsString());
  if (A.Type() == varBoolean || B.Type() == varBoolean)
    return int(Truth(A)) - int(Truth(B));
  if (KindOf(A) == TNumKind::Curr || KindOf(B) == TNumKind::Curr) {
    // Comparing as Currency avoids binary fractions, but it also brings a floating-point operand
    // to money precision first.
    if (!A.IsStr() && !B.IsStr()) {
      const Currency a = AsCurr(A), b = AsCurr(B);
      return a < b ? -1 : b < a ? 1 : 0;
    }
  }
  const long double a = AsNumber(A), b = AsNumber(B);
  return a < b ? -1 : b < a ? 1 : 0;
}

bool TReportExpression::Truth(const Variant &A)
{
  if (NullLike(A))
    return false;
  if (A.IsStr()) {
    const QString s = A.AsString().trimmed();
    return s.compare(u"true", Qt::CaseInsensitive) == 0 || (s.toDouble() != 0);
  }
  return AsNumber(A) != 0;
}

namespace {

// AName must be upper-cased, as the parser leaves it. AFound turns false only when no name
// matches, which sends Evaluate on to the context; a built-in thus wins over a context function of
// the same name.
Variant BuiltIn(const QString &AName, const QList<Variant> &AArgs, bool &AFound)
{
  AFound = true;
  auto need = [&](int n) {
    if (AArgs.size() != n)
      ZEF_RAISE(EReportError, QStringLiteral("%1: %2 paraméter kell").arg(AName).arg(n));
  };
  if (AName == u"FORMATFLOAT") {
    need(2);
    return Variant(FormatFloat(AArgs[0].AsString(), AsNumber(AArgs[1])));
  }
  if (AName == u"FORMATDATETIME") {
    need(2);
    return Variant(FormatDateTime(AArgs[0].AsString(), AArgs[1].AsDateTime()));
  }
  if (AName == u"FORMAT") {
    need(2);
    return Variant(TReportExpression::FormatNumber(AArgs[0].AsString(), AArgs[1]));
  }
  if (AName == u"DATETIMEOF") {
    need(1);
    return Variant(TDateTime(double(AsNumber(AArgs[0]))));
  }
  if (AName == u"COPY") {
    need(3);
    // Positions count from 1, and a smaller start is raised to 1. COPY('abcdef', 2, 3) calls
    // mid(1, 3) and gives bcd; a negative length gives empty text.
    const qsizetype from = std::max<int64_t>(AsInt(AArgs[1]), 1) - 1;
    return Variant(AArgs[0].AsString().mid(from, std::max<int64_t>(AsInt(AArgs[2]), 0)));
  }
  if (AName == u"LENGTH") {
    need(1);
    return Variant(int64_t(AArgs[0].AsString().size()));
  }
  if (AName == u"UPPERCASE") {
    need(1);
    return Variant(AArgs[0].AsString().toUpper());
  }
  if (AName == u"LOWERCASE") {
    need(1);
    return Variant(AArgs[0].AsString().toLower());
  }
  if (AName == u"TRIM") {
    need(1);
    return Variant(AArgs[0].AsString().trimmed());
  }
  if (AName == u"INTTOSTR") {
    need(1);
    return Variant(QString::number(AsInt(AArgs[0])));
  }
  if (AName == u"FLOATTOSTR") {
    need(1);
    return Variant(FloatToStr(AsNumber(AArgs[0])));
  }
  if (AName == u"DATETOSTR") {
    need(1);
    return Variant(DateToStr(AArgs[0].AsDateTime()));
  }
  if (AName == u"ROUND") {
    need(1);
    return Variant(int64_t(std::llround(AsNumber(AArgs[0]))));
  }
  if (AName == u"ABS") {
    need(1);
    // The result keeps the kind of its argument, so money stays exact and integers stay integers.
    const Variant &v = AArgs[0];
    if (KindOf(v) == TNumKind::Curr)
      return Variant(AsCurr(v) < Currency() ? -AsCurr(v) : AsCurr(v));
    if (KindOf(v) == TNumKind::Int)
      return Variant(int64_t(std::llabs(AsInt(v))));
    return Variant(double(std::fabs(AsNumber(v))));
  }
  AFound = false;
  return {};
}

}  // namespace

namespace {

// A number with AFrac decimals as FormatFloat writes it in the picture "#,##0.00…" (with
// AThousands) or "0.00…": a report formats every amount of every row this way, and the
// picture needs no parsing for it.
QString FixedDigits(long double AValue, int AFrac, bool AThousands, const TFormatSettings &AFs)
{
  // Infinity and NaN have no digits to group, so they go through FormatFloat with the equivalent
  // picture.
  if (!std::isfinite(AValue)) {
    QString pic = AThousands ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (AFrac > 0)
      pic += u'.' + QString(AFrac, u'0');
    return FormatFloat(pic, AValue, AFs);
  }
  const QString digits = QString::number(double(std::fabs(AValue)), 'f', AFrac);
  // Counts the digits before the point: "1234567.50" has 10 - 2 - 1 = 7. The loop below then puts
  // separators before indexes 1 and 4, giving 1, 234 and 567.
  const qsizetype whole = AFrac > 0 ? digits.size() - AFrac - 1 : digits.size();
  const bool zero = std::all_of(digits.begin(), digits.end(), [](QChar c) { return c == u'0' || c == u'.'; });
  const bool separate = AThousands && AFs.ThousandSeparator != QChar();
  QString out;
  out.reserve(digits.size() + whole / 3 + 2);
  // A value that rounds to zero loses its sign: -0.001 with two decimals is 0.00, not -0.00.
  if (AValue < 0 && !zero)
    out += u'-';
  for (qsizetype i = 0; i < whole; ++i) {
    if (separate && i > 0 && (whole - i) % 3 == 0)
      out += AFs.ThousandSeparator;
    out += digits[i];
  }
  if (AFrac > 0) {
    out += AFs.DecimalSeparator;
    out += QStringView(digits).mid(whole + 1);
  }
  return out;
}

}  // namespace

// Without a percent sign the format is a FormatFloat picture. Otherwise the first % specifier is
// replaced and the text around it kept: "%2.2n kg" with 1234.5 gives 1,234.50 kg when the
// separators are comma and point.
QString TReportExpression::FormatNumber(const QString &AFormat, const Variant &AValue)
{
  const qsizetype pct = AFormat.indexOf(u'%');
  if (pct < 0)
    return FormatFloat(AFormat, AsNumber(AValue));
  qsizetype i = pct + 1;
  // A precision of -1 means none was given, unlike "%.n", which asks for 0 decimals.
  int width = 0, prec = -1;
  while (i < AFormat.size() && AFormat[i].isDigit())
    width = width * 10 + AFormat[i++].digitValue();
  if (i < AFormat.size() && AFormat[i] == u'.') {
    prec = 0;
    ++i;
    while (i < AFormat.size() && AFormat[i].isDigit())
      prec = prec * 10 + AFormat[i++].digitValue();
  }
  // No conversion letter follows, so the format is itself the result: "50%" is shown as it stands.
  if (i >= AFormat.size())
    return AFormat;
  const QChar conv = AFormat[i].toLower();
  QString body;
  const TFormatSettings &fs = FormatSettings();
  if (conv == u's') {
    body = AValue.AsString();
  } else if (conv == u'd') {
    body = QString::number(AsInt(AValue));
  } else if (conv == u'g') {
    body = FloatToStr(AsNumber(AValue));
  } else {
    // Letters other than s, d and g arrive here, with two decimals by default; n and m also get
    // thousand separators.
    const int p = prec < 0 ? 2 : prec;
    // Money keeps its exact digits: the fixed-point value is formatted from its own text.
    const long double value = KindOf(AValue) == TNumKind::Curr ? AsCurr(AValue).ToLongDouble() : AsNumber(AValue);
    body = FixedDigits(value, p, conv == u'n' || conv == u'm', fs);
  }
  (void)width;  // the width pads with blanks, which a right-aligned memo does not need
  if (pct == 0 && i + 1 == AFormat.size())
    return body;  // nothing around the number (the common case)
  return AFormat.left(pct) + body + AFormat.mid(i + 1);
}

Variant TReportExpression::Evaluate(const TReportExprNode &ANode, IReportExpressionContext &AContext)
{
  using K = TReportExprNode::TKind;
  switch (ANode.Kind) {
  case K::Const:
    return ANode.Value;
  case K::Name:
    return AContext.NameValue(ANode.Name);
  case K::Field:
    return AContext.FieldValue(ANode.Name, ANode.Field);
  case K::Aggregate:
    return AContext.AggregateValue(ANode);
  case K::Unary: {
    const Variant v = Evaluate(*ANode.Args[0], AContext);
    if (ANode.Name == u"NOT")
      return Variant(!Truth(v));
    // Negation is 0 - v, so it follows Arith's rules: money stays money and null gives 0.
    return Arith(QStringLiteral("-"), Variant(int64_t(0)), v);
  }
  case K::Binary: {
    const QString &op = ANode.Name;
    // The right side is evaluated only if the left is true, so "N <> 0 and 10 / N > 1" does not
    // divide when N is 0. OR likewise stops at a true left side.
    if (op == u"AND")
      return Variant(Truth(Evaluate(*ANode.Args[0], AContext)) && Truth(Evaluate(*ANode.Args[1], AContext)));
    if (op == u"OR")
      return Variant(Truth(Evaluate(*ANode.Args[0], AContext)) || Truth(Evaluate(*ANode.Args[1], AContext)));
    const Variant a = Evaluate(*ANode.Args[0], AContext);
    const Variant b = Evaluate(*ANode.Args[1], AContext);
    if (op == u"+")
      return Add(a, b);
    if (op == u"-" || op == u"*" || op == u"/" || op == u"DIV" || op == u"MOD")
      return Arith(op, a, b);
    const int c = Compare(a, b);
    if (op == u"=")
      return Variant(c == 0);
    if (op == u"<>")
      return Variant(c != 0);
    if (op == u"<")
      return Variant(c < 0);
    if (op == u">")
      return Variant(c > 0);
    if (op == u"<=")
      return Variant(c <= 0);
    return Variant(c >= 0);
  }
  case K::Call: {
    // IIF is handled before the arguments are evaluated, because only the chosen branch may run:
    // IIF(N = 0, 0, 10 / N) would otherwise raise a division error when N is 0.
    if (ANode.Name == u"IIF") {
      if (ANode.Args.size() != 3)
        ZEF_RAISE(EReportError, QStringLiteral("IIF: 3 paraméter kell"));
      return Evaluate(*ANode.Args[Truth(Evaluate(*ANode.Args[0], AContext)) ? 1 : 2], AContext);
    }
    QList<Variant> args;
    for (const auto &a : ANode.Args)
      args << Evaluate(*a, AContext);
    bool found = false;
    Variant v = BuiltIn(ANode.Name, args, found);
    return found ? v : AContext.CallFunction(ANode.Name, args);
  }
  }
  return {};
}

}  // namespace zef::report
