// The formula evaluator: precedence, names and their resolvers, and its documented limits.
#include "zef/common/zefexpression.h"

#include <gtest/gtest.h>

using namespace zef;

TEST(Expr_Evaluate, PrecedenceAndGrouping)
{
  TzefExpression e;
  struct Case { const char *text; double value; };
  const Case cases[] = {
      {"2+3*4", 14},     {"(2+3)*4", 20},   {"2-3-4", -5},      {"2^3^2", 512},  {"2**3", 8},
      {"8/2/2", 2},      {"1.5*2", 3},      {"-5", -5},         {"-3*2", -6},    {"+4", 4},
      {"2*3+4", 10},     {"2+3*4^2", 50},   {"2*(3+4)", 14},    {"((1+2))*3", 9}, {"10-2*3-1", 3},
      {" 1 +\n2 // note", 3}, {"1 { two } + 2", 3}, {"7", 7},   {"1.", 1},       {"3*2^2*2", 24},
  };
  for (const auto &c : cases)
    EXPECT_DOUBLE_EQ(e.Evaluate(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(Expr_Evaluate, DocumentedLimitsAreKept)
{
  TzefExpression e;
  // an exponent literal contributes nothing
  EXPECT_DOUBLE_EQ(e.Evaluate(QStringLiteral("2+1e5")), 2);
  // a sign after an operator or inside parentheses takes the value below it
  EXPECT_THROW(e.Evaluate(QStringLiteral("2*(-3)")), EListError);
  EXPECT_THROW(e.Evaluate(QStringLiteral("2*-3")), EListError);
  EXPECT_DOUBLE_EQ(e.Evaluate(QStringLiteral("5+(-3)")), 2); // the -3 subtracts from the 5 below it
  // other kinds are passed over
  EXPECT_DOUBLE_EQ(e.Evaluate(QStringLiteral("1,2")), 2);
}

TEST(Expr_Evaluate, Failures)
{
  TzefExpression e;
  EXPECT_THROW(e.Evaluate(QString()), EListError);
  EXPECT_THROW(e.Evaluate(QStringLiteral("*3")), EListError);
  EXPECT_THROW(e.Evaluate(QStringLiteral("^2")), EListError);
  EXPECT_THROW(e.Evaluate(QStringLiteral("1/0")), EZeroDivide);
  EXPECT_THROW(e.Evaluate(QStringLiteral("0/0")), EInvalidOp);
  EXPECT_THROW(e.Evaluate(QStringLiteral("(0-8)^0.5")), EInvalidOp);
  EXPECT_THROW(e.Evaluate(QStringLiteral("0^(0-1)")), EZeroDivide);
  EXPECT_THROW(e.Evaluate(QStringLiteral("10^400")), EOverflow);
  EXPECT_THROW(e.Evaluate(QStringLiteral("3000000000+1")), EConvertError);
  EXPECT_THROW(e.Evaluate(QStringLiteral("'open")), EZEFTokenizeStrException);
  try {
    e.Evaluate(QStringLiteral("1+nope"));
    FAIL() << "no error";
  } catch (const EListError &) {
    FAIL() << "wrong error";
  } catch (const Exception &ex) {
    EXPECT_EQ(ex.Message(), QStringLiteral("Unknown keyword \"nope\"!"));
  }
  // values left over from a failed run do not leak into the next one
  EXPECT_DOUBLE_EQ(e.Evaluate(QStringLiteral("4")), 4);
}

TEST(Expr_Names, VariablesAndResolvers)
{
  TzefExpression e;
  TzefExpressionVariable *alfa = e.Variables().Add();
  alfa->Name = QStringLiteral("ALFA");
  alfa->Value = 10;
  EXPECT_DOUBLE_EQ(e.Evaluate(QStringLiteral("alfa*2")), 20);
  e.Variables().SetValue(QStringLiteral("Alfa"), 3);
  EXPECT_DOUBLE_EQ(e.Variables().GetValue(QStringLiteral("ALFA")), 3);
  EXPECT_FALSE(e.Variables().IsVariable(QStringLiteral("beta")));
  try {
    e.Variables().GetValue(QStringLiteral("beta"));
    FAIL() << "no error";
  } catch (const Exception &ex) {
    EXPECT_EQ(ex.Message(), QStringLiteral("Unknown variable or function \"beta\" !"));
  }
  EXPECT_THROW(e.Variables().SetValue(QStringLiteral("beta"), 1), Exception);

  // the variable event comes first, then the variables, then the transform event
  QStringList asked;
  e.OnGetVariableValue = [&](QObject *sender, const QString &name, double &v) {
    EXPECT_EQ(sender, &e);
    asked << QStringLiteral("get:") + name;
    if (name == QStringLiteral("x")) {
      v = 7;
      return true;
    }
    return false;
  };
  e.OnTransformValue = [&](QObject *, const QString &text, double &v) {
    asked << QStringLiteral("tr:") + text;
    if (text == QStringLiteral("12"))
      v = 100;
    if (text == QStringLiteral("row")) {
      v = 1000;
      return true;
    }
    return false;
  };
  EXPECT_DOUBLE_EQ(e.Evaluate(QStringLiteral("12+1")), 101);
  EXPECT_EQ(asked, (QStringList{QStringLiteral("tr:12"), QStringLiteral("tr:1")}));
  asked.clear();
  EXPECT_DOUBLE_EQ(e.Evaluate(QStringLiteral("x+alfa+row")), 1010);
  EXPECT_EQ(asked, (QStringList{QStringLiteral("get:x"), QStringLiteral("get:alfa"), QStringLiteral("get:row"),
                                QStringLiteral("tr:row")}));
  // a balance-sheet style row formula
  e.OnGetVariableValue = nullptr;
  e.OnTransformValue = [](QObject *, const QString &text, double &v) {
    v = text.toInt() * 10;
    return true;
  };
  EXPECT_DOUBLE_EQ(e.Evaluate(QStringLiteral("12+13-(15)")), 100);
}

TEST(Expr_Names, AccentedNamesAreLookedUpByTheirPlainParts)
{
  TzefExpression e;
  TzefExpressionVariable *v = e.Variables().Add();
  v->Name = QStringLiteral("rt");
  v->Value = 2;
  TzefExpressionVariable *k = e.Variables().Add();
  k->Name = QStringLiteral("k");
  k->Value = 5;
  // "Érték": É and é are passed over, the word parts rt and k are pushed; the last wins
  EXPECT_DOUBLE_EQ(e.Evaluate(QStringLiteral("Érték")), 5);
}

// Formulas come from stored rows and from outside: however long a chain of operators or
// however deep a nesting, the evaluator ends in a value or in its own error.
TEST(Expr_Evaluate, LongChainsAndDeepNestingDoNotExhaustTheStack)
{
  const int n = 100000; // ten times what the call stack of a recursive reader takes
  const QString ones = QStringLiteral("1^").repeated(n) + QLatin1Char('1');
  QString nested;
  for (int i = 0; i < n; ++i)
    nested += QStringLiteral("1+(");
  nested += QLatin1Char('1') + QString(n, QLatin1Char(')'));
  struct Case { const char *name; QString text; double value; };
  const Case values[] = {
      {"power chain", ones, 1},
      {"plus run", QLatin1Char('1') + QString(n, QLatin1Char('+')) + QLatin1Char('1'), 2},
      {"minus run", QLatin1Char('1') + QString(n, QLatin1Char('-')) + QLatin1Char('1'), 0},
      {"nested sums", nested, n + 1.0},
      {"parentheses", QString(n, QLatin1Char('(')) + QLatin1Char('7') + QString(n, QLatin1Char(')')), 7},
      {"long flat sum", QStringLiteral("1+").repeated(n) + QLatin1Char('1'), n + 1.0},
  };
  TzefExpression e;
  for (const Case &c : values)
    EXPECT_DOUBLE_EQ(e.Evaluate(c.text), c.value) << c.name;
  // "2^^^…^1": each power lacks its base, as with "2^^1"
  EXPECT_THROW(e.Evaluate(QLatin1Char('2') + QString(n, QLatin1Char('^')) + QLatin1Char('1')), EListError);
  EXPECT_THROW(e.Evaluate(QStringLiteral("2^^1")), EListError);
  EXPECT_THROW(e.Evaluate(QString(n, QLatin1Char('*'))), EListError);
}
