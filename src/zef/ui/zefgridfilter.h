#pragma once

#include "zef/common/zefexception.h"
#include "zef/common/variant.h"
#include "zef/database/zefdataset.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace zef {

ZEF_DECLARE_EXCEPTION(EzefGridFilterException, Exception)

// The comparisons of the grid's filter row and filter dialog. New ones are appended, so
// the ordinals of the older ones keep their meaning.
enum class TzefGridFilterOperator {
  foEqual, foNotEqual, foLess, foLessEqual, foGreater, foGreaterEqual,
  foBeginsWith, foContains, foEndsWith, foIsNull, foIsNotNull, foBetween,
  foNotBetween, foInList, foNotInList, foLike, foNotLike,
  foNotBeginsWith, foNotContains, foNotEndsWith,
  // Date ranges relative to the day the filter runs (Hungarian weeks start on Monday).
  foToday, foYesterday, foThisWeek, foLastWeek, foThisMonth, foLastMonth, foThisYear, foLastYear,
};

// The Hungarian list separator: between the items of an in-list typed in the filter
// dialog and between the fields of a CSV export ("," is the decimal comma here).
inline constexpr char16_t KGridListSeparator = u';';

// Every operator in the order the filter dialog lists them.
const std::vector<TzefGridFilterOperator> &FilterOperators();
// Operators that take no value (blank tests, date ranges), two (between) or a list (in).
bool FilterOperatorTakesNoValue(TzefGridFilterOperator op);
bool FilterOperatorTakesTwoValues(TzefGridFilterOperator op);
bool FilterOperatorTakesList(TzefGridFilterOperator op);
bool IsDateShortcut(TzefGridFilterOperator op);

// One condition: a column's field, an operator and its value(s). A value is always a
// value, never SQL: the server filter binds it as a parameter.
struct TzefGridFilterCondition
{
  QString FieldName;
  TzefGridFilterOperator Operator = TzefGridFilterOperator::foEqual;
  Variant Value;
  Variant Value2;        // upper bound of between / not between
  QList<Variant> Values; // items of in / not in
};

struct TzefGridFilterItem;

enum class TzefGridFilterJoin { fjAnd, fjOr };

// A group of conditions and sub-groups joined with AND or OR, negated as a whole when
// Negated is set. Groups without any condition inside are ignored.
struct TzefGridFilterGroup
{
  TzefGridFilterJoin Join = TzefGridFilterJoin::fjAnd;
  bool Negated = false;
  std::vector<TzefGridFilterItem> Items;

  void Add(const TzefGridFilterCondition &condition);
  TzefGridFilterGroup &AddGroup(TzefGridFilterJoin join, bool negated = false);
  bool HasConditions() const;
};

// A condition or a sub-group.
struct TzefGridFilterItem
{
  bool IsGroup = false;
  TzefGridFilterCondition Condition;
  TzefGridFilterGroup Group;
};

// The grid's filter: a tree under Root (the filter row adds its conditions there with
// AND). CaseInsensitive compares texts upper-cased.
struct TzefGridFilter
{
  TzefGridFilterGroup Root;
  bool CaseInsensitive = true;
  bool Active = true;
  bool IsEmpty() const { return !Active || !Root.HasConditions(); }
  // Every condition of the tree, depth first.
  std::vector<const TzefGridFilterCondition *> AllConditions() const;
};

// The physical SQL expression of a result field (the select parser's, or a handler's).
using TzefPhysicalFieldFunc = std::function<QString(const QString &AFieldName)>;

// Builds the WHERE condition of a filter with ":ZEFGF_n" parameters; the values go to
// names/values (an in-list binds one parameter per item). Field names must be fields of
// the data set (the expression comes from `physical`, never from the typed text). Empty
// filter: empty text. Rows the local filter would take are exactly the rows this
// condition selects: NULL never leaves a condition unknown, so NOT works as it reads.
QString BuildServerFilter(const TzefGridFilter &filter, const TzefDataSet &dataSet, const TzefPhysicalFieldFunc &physical,
                          QStringList &names, QList<Variant> &values);

// True when the data set's current row passes the filter.
bool FilterMatches(const TzefGridFilter &filter, const TzefDataSet &dataSet);

// The day the date ranges count from (tests set a fixed day; unset: today).
std::function<TDateTime()> &GridFilterToday();
// The half-open range [from, to) of a date shortcut for a given day.
void DateShortcutRange(TzefGridFilterOperator op, TDateTime today, TDateTime &from, TDateTime &to);

// Reads a filter-row text: an optional leading operator ("=", "<>", "<", "<=", ">", ">=",
// "*" for contains, "NULL" / "<>NULL" for empty / not empty), then the value converted to
// the field's type. A text without operator compares "begins with" for texts and
// "equal" for other types. False when the value does not fit the type.
bool ParseFilterRowText(const QString &text, const TzefField &field, TzefGridFilterCondition &condition);
// One value typed for a field (no operator prefix); false when it does not fit the type.
bool ParseFilterValue(const QString &text, const TzefField &field, Variant &value);

// The value as the filter shows it in SQL form (for hints and the saved layout): texts
// upper-cased when case-insensitive, Booleans 0/1, decimals with ".", dates quoted.
QString FormatFilterValue(const Variant &value, TzefFieldType type, bool caseInsensitive);

// Hungarian text of an operator (the filter dialog's list).
QString FilterOperatorText(TzefGridFilterOperator op);

// The Hungarian text of a filter as shown under the grid, e.g.
// (Név tartalmazza "Kft") vagy nem (Összeg között 100 és 200).
// caption and format give a field's column caption and display text of a value.
using TzefFilterCaptionFunc = std::function<QString(const QString &AFieldName)>;
using TzefFilterValueTextFunc = std::function<QString(const QString &AFieldName, const Variant &AValue)>;
QString FilterText(const TzefGridFilter &filter, const TzefFilterCaptionFunc &caption,
                   const TzefFilterValueTextFunc &format);

// Saved filter files ("*.flt"): our own JSON. Reading refuses a malformed file with a
// Hungarian EzefGridFilterException and returns nothing half-read.
QByteArray FilterToJson(const TzefGridFilter &filter);
TzefGridFilter FilterFromJson(const QByteArray &json);
void SaveFilterToFile(const TzefGridFilter &filter, const QString &fileName);
TzefGridFilter LoadFilterFromFile(const QString &fileName);
// Raises EzefGridFilterException (Hungarian) when a condition names a field the data set
// does not have.
void CheckFilterFields(const TzefGridFilter &filter, const TzefDataSet &dataSet);

// Comparison of two cell values for sorting, grouping and filtering (Hungarian collation
// for texts, nulls first).
int CompareGridValues(const Variant &a, const Variant &b, bool caseInsensitive);

} // namespace zef
