#pragma once

#include "zef/common/variant.h"
#include "zef/database/zefdataset.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace zef {

// The comparisons of the grid's filter row and filter dialog.
enum class TzefGridFilterOperator {
  foEqual, foNotEqual, foLess, foLessEqual, foGreater, foGreaterEqual,
  foBeginsWith, foContains, foEndsWith, foIsNull, foIsNotNull, foBetween
};

// One condition: a column's field, an operator and its value(s). A value is always a
// value, never SQL: the server filter binds it as a parameter.
struct TzefGridFilterCondition
{
  QString FieldName;
  TzefGridFilterOperator Operator = TzefGridFilterOperator::foEqual;
  Variant Value;
  Variant Value2; // upper bound of foBetween
};

// A filter of conditions joined with AND (as the filter row gives them; the filter dialog
// gives the same form). CaseInsensitive compares texts upper-cased.
struct TzefGridFilter
{
  std::vector<TzefGridFilterCondition> Conditions;
  bool CaseInsensitive = true;
  bool Active = true;
  bool IsEmpty() const { return !Active || Conditions.empty(); }
};

// The physical SQL expression of a result field (the select parser's, or a handler's).
using TzefPhysicalFieldFunc = std::function<QString(const QString &AFieldName)>;

// Builds the WHERE condition of a filter with ":ZEFGF_n" parameters; the values go to
// names/values. Field names must be fields of the data set (the expression comes from
// `physical`, never from the typed text). Empty filter: empty text.
QString BuildServerFilter(const TzefGridFilter &filter, const TzefDataSet &dataSet, const TzefPhysicalFieldFunc &physical,
                          QStringList &names, QList<Variant> &values);

// True when the data set's row at viewIndex... (the active/probe row) passes the filter.
bool FilterMatches(const TzefGridFilter &filter, const TzefDataSet &dataSet);

// Reads a filter-row text: an optional leading operator ("=", "<>", "<", "<=", ">", ">=",
// "*" for contains, "NULL" / "<>NULL" for empty / not empty), then the value converted to
// the field's type. A text without operator compares "begins with" for texts and
// "equal" for other types. False when the value does not fit the type.
bool ParseFilterRowText(const QString &text, const TzefField &field, TzefGridFilterCondition &condition);

// The value as the filter shows it in SQL form (for hints and the saved layout): texts
// upper-cased when case-insensitive, Booleans 0/1, decimals with ".", dates quoted.
QString FormatFilterValue(const Variant &value, TzefFieldType type, bool caseInsensitive);

// Hungarian text of an operator (the filter dialog's list).
QString FilterOperatorText(TzefGridFilterOperator op);

// Comparison of two cell values for sorting, grouping and filtering (Hungarian collation
// for texts, nulls first).
int CompareGridValues(const Variant &a, const Variant &b, bool caseInsensitive);

} // namespace zef
