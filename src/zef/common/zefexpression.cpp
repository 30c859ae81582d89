#include "zefexpression.h"

#include "sysutils.h"

#include <cmath>

namespace zef {

namespace {

bool sameAsciiText(const QString &a, const QString &b)
{
  if (a.size() != b.size())
    return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    char16_t x = a[i].unicode(), y = b[i].unicode();
    if (x >= 'a' && x <= 'z')
      x = char16_t(x - 32);
    if (y >= 'a' && y <= 'z')
      y = char16_t(y - 32);
    if (x != y)
      return false;
  }
  return true;
}

} // namespace

// ---- variables --------------------------------------------------------------------

TzefExpressionVariable *TzefExpressionVariables::Add()
{
  FItems.push_back(std::make_unique<TzefExpressionVariable>());
  return FItems.back().get();
}

TzefExpressionVariable *TzefExpressionVariables::Items(int Index) const
{
  if (Index < 0 || Index >= Count())
    ZEF_RAISE(EListError, QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FItems[size_t(Index)].get();
}

TzefExpressionVariable *TzefExpressionVariables::GetVariable(const QString &AName) const
{
  for (const auto &v : FItems)
    if (sameAsciiText(v->Name, AName))
      return v.get();
  return nullptr;
}

double TzefExpressionVariables::GetValue(const QString &Name) const
{
  const TzefExpressionVariable *v = GetVariable(Name);
  if (!v)
    ZEF_RAISE(Exception, QStringLiteral("Unknown variable or function \"%1\" !").arg(Name));
  return v->Value;
}

void TzefExpressionVariables::SetValue(const QString &Name, double Value)
{
  TzefExpressionVariable *v = GetVariable(Name);
  if (!v)
    ZEF_RAISE(Exception, QStringLiteral("Unknown variable or function \"%1\" !").arg(Name));
  v->Value = Value;
}

// ---- evaluator --------------------------------------------------------------------

TzefExpression::TzefExpression(QObject *AOwner) : QObject(AOwner)
{
}

TzefExpression::~TzefExpression() = default;

double TzefExpression::Evaluate(const QString &AData)
{
  FStack.clear();
  FTokenizer.Tokenize(AData, {ttSP, ttNL, ttLINE_COMMENT, ttBLOCK_COMMENT});
  read(true);
  return pop();
}

double TzefExpression::pop()
{
  if (FStack.empty())
    ZEF_RAISE(EListError, QStringLiteral("Unbalanced stack or queue operation"));
  const double v = FStack.back();
  FStack.pop_back();
  return v;
}

double TzefExpression::popOrZero()
{
  return FStack.empty() ? 0.0 : pop();
}

// One reading loop in two modes: whole reads to the end; single reads one operand (a
// number, a word, a parenthesised group, or an operator with its right operand).
void TzefExpression::read(bool whole)
{
  int depth = 0;
  do {
    if (FTokenizer.GetNextToken() == ttEOF)
      return;
    const int kind = FTokenizer.TokenType();
    const QString text = FTokenizer.TokenStr();
    switch (kind) {
    case ttU_INT: {
      double v = double(StrToInt(text));
      if (OnTransformValue)
        OnTransformValue(this, text, v); // whatever it left in v counts, its answer does not
      push(v);
      break;
    }
    case ttREAL:
      push(double(StrToFloat(text, TFormatSettings::Invariant())));
      break;
    case ttL_PAREN:
      ++depth;
      break;
    case ttR_PAREN:
      --depth;
      break;
    case ttPLUS:
      doPlusMinus(true);
      break;
    case ttMINUS:
      doPlusMinus(false);
      break;
    case ttASTERISK:
      doTimesDivide(true);
      break;
    case ttSOLIDUS:
      doTimesDivide(false);
      break;
    case ttPOWER:
      doPower();
      break;
    default:
      if (FTokenizer.IsKeyword()) {
        double v = 0.0;
        if (OnGetVariableValue && OnGetVariableValue(this, text, v)) {
        } else if (FVariables.IsVariable(text)) {
          v = FVariables.GetValue(text);
        } else if (OnTransformValue && OnTransformValue(this, text, v)) {
        } else {
          ZEF_RAISE(Exception, QStringLiteral("Unknown keyword \"%1\"!").arg(text));
        }
        push(v);
      }
      // every other kind (exponent numbers, commas, strings, stray characters) is passed over
      break;
    }
  } while (whole || depth != 0);
}

void TzefExpression::doPlusMinus(bool plus)
{
  readOperand();
  for (int next = FTokenizer.PeekToken(1); next == ttASTERISK || next == ttSOLIDUS || next == ttPOWER;
       next = FTokenizer.PeekToken(1))
    readOperand();
  const double right = pop();
  const double left = popOrZero();
  push(plus ? left + right : left - right);
}

void TzefExpression::doTimesDivide(bool times)
{
  readOperand();
  while (FTokenizer.PeekToken(1) == ttPOWER)
    readOperand();
  const double right = pop();
  const double left = pop();
  if (times) {
    const double r = left * right;
    if (std::isinf(r))
      ZEF_RAISE(EOverflow, QStringLiteral("Floating point overflow"));
    push(r);
    return;
  }
  if (right == 0.0) {
    if (left == 0.0 || std::isnan(left))
      ZEF_RAISE(EInvalidOp, QStringLiteral("Invalid floating point operation"));
    ZEF_RAISE(EZeroDivide, QStringLiteral("Floating point division by zero"));
  }
  const double r = left / right;
  if (std::isinf(r))
    ZEF_RAISE(EOverflow, QStringLiteral("Floating point overflow"));
  push(r);
}

void TzefExpression::doPower()
{
  readOperand();
  while (FTokenizer.PeekToken(1) == ttPOWER)
    readOperand();
  const double exponent = pop();
  const double base = pop();
  if (base == 0.0 && exponent < 0.0)
    ZEF_RAISE(EZeroDivide, QStringLiteral("Floating point division by zero"));
  const double r = std::pow(base, exponent);
  if (std::isnan(r))
    ZEF_RAISE(EInvalidOp, QStringLiteral("Invalid floating point operation"));
  if (std::isinf(r))
    ZEF_RAISE(EOverflow, QStringLiteral("Floating point overflow"));
  push(r);
}

} // namespace zef
