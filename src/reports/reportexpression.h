#pragma once

// The expression language of report templates (reports/README.md): parsed once into a
// tree, evaluated many times against a context that supplies fields, names, functions and
// aggregate totals. Money stays fixed-point; Null and Empty count as 0 in arithmetic and
// as "" in texts, so a missing field does not stop a report.

#include "zef/common/variant.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace zef::report {

struct TReportExprNode;

// What an expression reads from the report being prepared.
class IReportExpressionContext
{
public:
  virtual ~IReportExpressionContext() = default;
  // A bare name or the content of <...> that is not a field (variables, Page, ITP: ...).
  virtual Variant NameValue(const QString &AName) = 0;
  virtual Variant FieldValue(const QString &ADataSet, const QString &AField) = 0;
  // A function that is not one of the language's own (AName upper-cased).
  virtual Variant CallFunction(const QString &AName, const QList<Variant> &AArgs) = 0;
  // The running total of an aggregate call (SUM, COUNT, MIN, MAX, AVG) by its node.
  virtual Variant AggregateValue(const TReportExprNode &ANode) = 0;
};

struct TReportExprNode
{
  enum class TKind { Const, Name, Field, Unary, Binary, Call, Aggregate };
  TKind Kind = TKind::Const;
  Variant Value;     // Const
  QString Name;      // Name; Field: data set; Call/Aggregate: upper-cased function; Unary/Binary: operator
  QString Field;     // Field
  QString BandName;  // Aggregate: the data band whose rows are totalled
  std::vector<std::unique_ptr<TReportExprNode>> Args;
};

class TReportExpression
{
public:
  // EReportError "Hibás kifejezés: <text> (<reason>)" when it does not read.
  explicit TReportExpression(const QString &AText);
  ~TReportExpression();

  const QString &Text() const { return FText; }
  Variant Evaluate(IReportExpressionContext &AContext) const;
  static Variant Evaluate(const TReportExprNode &ANode, IReportExpressionContext &AContext);
  // The aggregate calls inside, in reading order (their inner expression is Args[0]).
  std::vector<const TReportExprNode *> Aggregates() const;
  // Whether a bare name (compared upper-cased) is used anywhere.
  bool UsesName(const QString &AName) const;

  // Arithmetic and comparison of the language, exposed for the aggregates.
  static Variant Add(const Variant &A, const Variant &B);
  static Variant Arith(const QString &AOp, const Variant &A, const Variant &B);
  static int Compare(const Variant &A, const Variant &B);
  static bool Truth(const Variant &A);
  // Delphi-like "%[w][.p](d|f|n|g|m|s)" (n, m group thousands), or a FormatFloat picture.
  static QString FormatNumber(const QString &AFormat, const Variant &AValue);

private:
  QString FText;
  std::unique_ptr<TReportExprNode> FRoot;
};

}  // namespace zef::report
