#pragma once

#include "zeftokenizer.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zef {

// The owner's resolver of a number or name: true when it supplied `AValue`.
using TzefExprValueEvent = std::function<bool(QObject *Sender, const QString &AValueStr, double &AValue)>;

class TzefExpressionVariable
{
public:
  QString Name;
  double Value = 0.0;
};

// The named variables of an expression, in the order they were added.
class TzefExpressionVariables
{
public:
  TzefExpressionVariable *Add();
  int Count() const { return int(FItems.size()); }
  TzefExpressionVariable *Items(int Index) const;
  void Clear() { FItems.clear(); }

  // Names compare without regard to the case of A to Z.
  TzefExpressionVariable *GetVariable(const QString &AName) const;
  bool IsVariable(const QString &AName) const { return GetVariable(AName) != nullptr; }
  double GetValue(const QString &Name) const;      // unknown: "Unknown variable or function ..."
  void SetValue(const QString &Name, double Value); // the variable must exist

private:
  std::vector<std::unique_ptr<TzefExpressionVariable>> FItems;
};

// Evaluates an arithmetic formula (integers, decimals, + - * / and power with "^" or "**",
// parentheses, names) to one number on a stack of doubles fed by the tokenizer.
// Its limits are part of its contract, since stored formulas rely on them: an exponent
// literal such as 1e5 is passed over, and a sign directly after an operator or an
// opening parenthesis takes the value below it as its left operand, so 2*(-3) fails.
// The reading works on a stack of its own rather than the call stack, so however long an
// operator chain or however deep a nesting a formula from outside holds, it ends in a
// value or in the evaluator's own error, never in a crash.
class TzefExpression : public QObject
{
  Q_OBJECT

public:
  explicit TzefExpression(QObject *AOwner = nullptr);
  ~TzefExpression() override;

  double Evaluate(const QString &AData);

  TzefExpressionVariables &Variables() { return FVariables; }
  const TzefExpressionVariables &Variables() const { return FVariables; }
  TzefExprValueEvent OnGetVariableValue;
  TzefExprValueEvent OnTransformValue;

private:
  enum class Step : uint8_t { Read, Plus, Minus, Times, Divide, Power };
  void read();
  bool readsAgain(Step op, int next) const;
  void apply(Step op);
  void pushOperand(int kind, const QString &text);
  double pop();
  double popOrZero();
  void push(double v) { FStack.push_back(v); }

  std::vector<double> FStack;
  TzefTokenizer FTokenizer;
  TzefExpressionVariables FVariables;
};

} // namespace zef
