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
  read();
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
// number, a word, a parenthesised group, or an operator with its right operand). Each
// operator reads its right operand in single mode, again while a tighter operator follows,
// and then combines the values. The nested reads are frames of a list on the heap: a
// frame is either a reading loop or an operator waiting for its operand reads.
void TzefExpression::read()
{
  struct Frame
  {
    Step step;
    bool whole = false; // a reading loop: to the end, or one operand
    int depth = 0;      // a reading loop: open parentheses
    bool started = false; // an operator: its first operand read was asked for
  };
  std::vector<Frame> frames{Frame{Step::Read, true}};
  bool returned = false; // the frame above the top one has just ended
  while (!frames.empty()) {
    Frame &f = frames.back();
    if (f.step != Step::Read) {
      returned = false; // what ended was this operator's operand read
      if (!f.started) {
        f.started = true;
        frames.push_back(Frame{Step::Read});
        continue;
      }
      const Step op = f.step;
      if (readsAgain(op, FTokenizer.PeekToken(1))) {
        frames.push_back(Frame{Step::Read});
        continue;
      }
      frames.pop_back();
      apply(op);
      returned = true;
      continue;
    }

    if (returned) { // an operator inside this loop is done: the loop's own test follows it
      returned = false;
      if (!f.whole && f.depth == 0) {
        frames.pop_back();
        returned = true;
        continue;
      }
    }
    if (FTokenizer.GetNextToken() == ttEOF) {
      frames.pop_back();
      returned = true;
      continue;
    }
    const int kind = FTokenizer.TokenType();
    Step op = Step::Read;
    switch (kind) {
    case ttL_PAREN: ++f.depth; break;
    case ttR_PAREN: --f.depth; break;
    case ttPLUS: op = Step::Plus; break;
    case ttMINUS: op = Step::Minus; break;
    case ttASTERISK: op = Step::Times; break;
    case ttSOLIDUS: op = Step::Divide; break;
    case ttPOWER: op = Step::Power; break;
    default: pushOperand(kind, FTokenizer.TokenStr()); break;
    }
    if (op != Step::Read) {
      frames.push_back(Frame{op});
      continue;
    }
    if (!f.whole && f.depth == 0) {
      frames.pop_back();
      returned = true;
    }
  }
}

void TzefExpression::pushOperand(int kind, const QString &text)
{
  switch (kind) {
  case ttU_INT: {
    double v = double(StrToInt(text));
    if (OnTransformValue)
      OnTransformValue(this, text, v); // whatever it left in v counts, its answer does not
    push(v);
    return;
  }
  case ttREAL:
    push(double(StrToFloat(text, TFormatSettings::Invariant())));
    return;
  default:
    break;
  }
  if (!FTokenizer.IsKeyword())
    return; // every other kind (exponent numbers, commas, strings, stray characters) is passed over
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

// Whether the operator reads one more operand before it combines: a tighter operator
// follows. Power reads again after a power, so a chain of powers groups from the right.
bool TzefExpression::readsAgain(Step op, int next) const
{
  switch (op) {
  case Step::Plus:
  case Step::Minus: return next == ttASTERISK || next == ttSOLIDUS || next == ttPOWER;
  default: return next == ttPOWER;
  }
}

void TzefExpression::apply(Step op)
{
  if (op == Step::Plus || op == Step::Minus) {
    const double right = pop();
    const double left = popOrZero();
    push(op == Step::Plus ? left + right : left - right);
    return;
  }
  if (op == Step::Power) {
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
    return;
  }
  const double right = pop();
  const double left = pop();
  if (op == Step::Times) {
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

} // namespace zef
