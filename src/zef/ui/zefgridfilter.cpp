/*
 * Keeps a grid's filter as a tree of groups and conditions and gives that tree five uses: SQL with
 * bound parameters, a test of a dataset's current field values, parsing of typed text, a readable
 * sentence, and JSON files. BuildServerFilter and FilterMatches answer the same question on the
 * server and in memory; both reduce a condition with EffectiveOperator and then PositiveOf, so a
 * new operator or a change in blank handling has to go into both. The operator table feeds the
 * operator list, the texts and the file format alike. A loaded filter is checked for shape only;
 * CheckFilterFields compares its field names with a dataset as a separate step.
 */
#include "zefgridfilter.h"

#include "zef/common/sysutils.h"
#include "zefcontrolpacktexts.h"

#include <QCollator>
#include <algorithm>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

namespace zef {

namespace {

using O = TzefGridFilterOperator;

// One table for the dialog's order, the stored names and the Hungarian texts.
struct OperatorInfo
{
  O Op;
  const char *Name; // in saved filter files
  const char *Text; // the control pack's English id of the Hungarian text
};
// The row order is the order FilterOperators returns, and the middle column is part of the file
// format, so renaming an entry there makes saved filters unreadable. GroupToJson uses the row it
// finds without testing for null, so each operator a condition can carry needs a row here.
constexpr OperatorInfo kOperators[] = {
  {O::foEqual, "equal", "equals"},
  {O::foNotEqual, "notEqual", "does not equal"},
  {O::foLess, "less", "is less than"},
  {O::foLessEqual, "lessEqual", "is less than or equal to"},
  {O::foGreater, "greater", "is greater than"},
  {O::foGreaterEqual, "greaterEqual", "is greater than or equal to"},
  {O::foBetween, "between", "between"},
  {O::foNotBetween, "notBetween", "not between"},
  {O::foInList, "inList", "in"},
  {O::foNotInList, "notInList", "not in"},
  {O::foLike, "like", "like"},
  {O::foNotLike, "notLike", "not like"},
  {O::foBeginsWith, "beginsWith", "begins with"},
  {O::foNotBeginsWith, "notBeginsWith", "does not begin with"},
  {O::foContains, "contains", "contains"},
  {O::foNotContains, "notContains", "does not contain"},
  {O::foEndsWith, "endsWith", "ends with"},
  {O::foNotEndsWith, "notEndsWith", "does not end with"},
  {O::foIsNull, "isBlank", "is blank"},
  {O::foIsNotNull, "isNotBlank", "is not blank"},
  {O::foToday, "today", "is today"},
  {O::foYesterday, "yesterday", "is yesterday"},
  {O::foThisWeek, "thisWeek", "is this week"},
  {O::foLastWeek, "lastWeek", "is last week"},
  {O::foThisMonth, "thisMonth", "is this month"},
  {O::foLastMonth, "lastMonth", "is last month"},
  {O::foThisYear, "thisYear", "is this year"},
  {O::foLastYear, "lastYear", "is last year"},
};

// Linear search; null means the operator has no row, which FilterOperatorText turns into an empty
// text.
const OperatorInfo *InfoOf(O op)
{
  for (const OperatorInfo &i : kOperators)
    if (i.Op == op)
      return &i;
  return nullptr;
}

// The positive operator a negative one denies (the negative is exactly "not positive",
// blanks included), or the operator itself.
O PositiveOf(O op, bool &negated)
{
  // Set first and taken back in the default branch, so a new negative operator needs only its own
  // case line.
  negated = true;
  switch (op) {
  case O::foNotEqual: return O::foEqual;
  case O::foNotBetween: return O::foBetween;
  case O::foNotInList: return O::foInList;
  case O::foNotLike: return O::foLike;
  case O::foNotBeginsWith: return O::foBeginsWith;
  case O::foNotContains: return O::foContains;
  case O::foNotEndsWith: return O::foEndsWith;
  case O::foIsNotNull: return O::foIsNull;
  default: negated = false; return op;
  }
}

// Text fields differ from the rest in three ways: an empty string counts as blank, case can be
// ignored in SQL, and the filter row defaults to "begins with" instead of "equals".
bool IsTextType(TzefFieldType t) { return t == TzefFieldType::ftString || t == TzefFieldType::ftMemo; }

// The Hungarian locale is named outright, so order and equality do not follow the machine's
// settings. Each thread builds its own pair once: a collator is costly to set up, and the case
// setting belongs to the object, hence two of them.
const QCollator &Collator(bool caseInsensitive)
{
  static thread_local QCollator cs = [] {
    QCollator c(QLocale(QLocale::Hungarian, QLocale::Hungary));
    c.setCaseSensitivity(Qt::CaseSensitive);
    return c;
  }();
  static thread_local QCollator ci = [] {
    QCollator c(QLocale(QLocale::Hungarian, QLocale::Hungary));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
  }();
  return caseInsensitive ? ci : cs;
}

bool IsBlank(const Variant &v) { return v.IsNull() || v.IsEmpty(); }
// Blank as the filter's "is blank" reads it: no value, or an empty text.
bool IsBlankCell(const Variant &v, bool text) { return IsBlank(v) || (text && v.AsString().isEmpty()); }

// The column side of a comparison. The bound value is upper-cased under the same flag in
// Condition; changing only one side would make case-insensitive matches fail.
QString TextExpr(const QString &expr, bool upper) { return upper ? QStringLiteral("upper(") + expr + u')' : expr; }

// Equal / not equal with no value compare blanks.
O EffectiveOperator(const TzefGridFilterCondition &c)
{
  // The condition itself is not changed: "equals" with a null value acts and reads as "is blank",
  // but is still saved as "equal" with a null value.
  if (c.Operator == O::foEqual && IsBlank(c.Value))
    return O::foIsNull;
  if (c.Operator == O::foNotEqual && IsBlank(c.Value))
    return O::foIsNotNull;
  return c.Operator;
}

QString EscapeLike(QString s)
{
  // The backslash has to be doubled first, or the backslashes put before % and _ would be doubled
  // as well. Example: 5%_a becomes 5\%\_a.
  s.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
  return s;
}

// A LIKE pattern ("%" any run, "_" one character) as a regular expression.
QRegularExpression LikeRegex(const QString &pattern, bool ci)
{
  // The anchors make the pattern cover the whole value, as LIKE does: a%_ becomes \Aa.*.\z, which
  // accepts "abc" but not "xabc". No escape character is recognised in the pattern, and the SQL
  // for foLike has no escape clause either.
  QString re = QStringLiteral("\\A");
  for (QChar ch : pattern)
    re += ch == u'%' ? QStringLiteral(".*") : ch == u'_' ? QStringLiteral(".") : QRegularExpression::escape(QString(ch));
  re += QStringLiteral("\\z");
  // Without this option "%" would stop at a line break, which matters for memo fields.
  QRegularExpression::PatternOptions o = QRegularExpression::DotMatchesEverythingOption;
  if (ci)
    o |= QRegularExpression::CaseInsensitiveOption;
  return QRegularExpression(re, o);
}

// Firebird takes at most 1500 items in one IN list.
constexpr int kMaxInItems = 1500;

} // namespace

// Built from the table on the first call and then shared, so callers may keep the reference.
const std::vector<TzefGridFilterOperator> &FilterOperators()
{
  static const std::vector<O> ops = [] {
    std::vector<O> v;
    for (const OperatorInfo &i : kOperators)
      v.push_back(i.Op);
    return v;
  }();
  return ops;
}

// Relies on the enum's order: whatever stands between foToday and foLastYear counts as a date
// shortcut, so an operator of another kind must not be inserted there.
bool IsDateShortcut(TzefGridFilterOperator op) { return op >= O::foToday && op <= O::foLastYear; }
bool FilterOperatorTakesNoValue(TzefGridFilterOperator op)
{
  // For these operators the condition's value members are not written to files, not required when
  // reading them back, and not shown in the text.
  return op == O::foIsNull || op == O::foIsNotNull || IsDateShortcut(op);
}
bool FilterOperatorTakesTwoValues(TzefGridFilterOperator op) { return op == O::foBetween || op == O::foNotBetween; }
bool FilterOperatorTakesList(TzefGridFilterOperator op) { return op == O::foInList || op == O::foNotInList; }

void TzefGridFilterGroup::Add(const TzefGridFilterCondition &condition)
{
  TzefGridFilterItem i;
  i.Condition = condition;
  Items.push_back(std::move(i));
}

// The reference returned points into Items. Adding another item to this same group can move the
// elements, so fill the new group before adding its next sibling.
TzefGridFilterGroup &TzefGridFilterGroup::AddGroup(TzefGridFilterJoin join, bool negated)
{
  TzefGridFilterItem i;
  i.IsGroup = true;
  i.Group.Join = join;
  i.Group.Negated = negated;
  Items.push_back(std::move(i));
  return Items.back().Group;
}

// Recursive: a group that holds nothing but empty groups counts as empty too. The SQL builder, the
// local test and the text all skip such groups by this one rule, which keeps their results in
// step.
bool TzefGridFilterGroup::HasConditions() const
{
  return std::any_of(Items.begin(), Items.end(),
                     [](const TzefGridFilterItem &i) { return !i.IsGroup || i.Group.HasConditions(); });
}

// Depth first, in the order the conditions are stored. The pointers lead into this filter and are
// good only while its tree is neither changed nor destroyed.
std::vector<const TzefGridFilterCondition *> TzefGridFilter::AllConditions() const
{
  std::vector<const TzefGridFilterCondition *> out;
  // A std::function and not a plain lambda, because the walk has to call itself by name.
  std::function<void(const TzefGridFilterGroup &)> walk = [&](const TzefGridFilterGroup &g) {
    for (const TzefGridFilterItem &i : g.Items)
      if (i.IsGroup)
        walk(i.Group);
      else
        out.push_back(&i.Condition);
  };
  walk(Root);
  return out;
}

// A replaceable clock shared by the whole program. While it is empty, FilterToday falls back to
// Date(); setting it fixes what "today" means for the SQL and the local test alike.
std::function<TDateTime()> &GridFilterToday()
{
  static std::function<TDateTime()> today;
  return today;
}

// Gives a half-open range: from is included, to is the first moment after it. That way a date-time
// late on the last day still falls inside, with no need for a "23:59:59" end. Both users of the
// range must therefore compare with >= and <.
void DateShortcutRange(TzefGridFilterOperator op, TDateTime today, TDateTime &from, TDateTime &to)
{
  const QDate d = today.ToQDate();
  // The preset is today's range, midnight to midnight; foToday has no case of its own and keeps
  // it.
  QDate a = d, b = d.addDays(1);
  // Example: on a Wednesday dayOfWeek is 3, so two days are taken off; on a Sunday (7) six are,
  // which keeps Sunday in the week that began the Monday before.
  const QDate monday = d.addDays(1 - d.dayOfWeek()); // Qt: Monday is 1
  // Month steps start from the first day, which exists in every month, so addMonths never has to
  // shorten the day. From January, one month back gives December 1 of the year before.
  const QDate first(d.year(), d.month(), 1);
  switch (op) {
  case O::foYesterday: a = d.addDays(-1); b = d; break;
  case O::foThisWeek: a = monday; b = monday.addDays(7); break;
  case O::foLastWeek: a = monday.addDays(-7); b = monday; break;
  case O::foThisMonth: a = first; b = first.addMonths(1); break;
  case O::foLastMonth: a = first.addMonths(-1); b = first; break;
  case O::foThisYear: a = QDate(d.year(), 1, 1); b = QDate(d.year() + 1, 1, 1); break;
  case O::foLastYear: a = QDate(d.year() - 1, 1, 1); b = QDate(d.year(), 1, 1); break;
  default: break; // today
  }
  from = TDateTime::FromQDate(a);
  to = TDateTime::FromQDate(b);
}

namespace {
TDateTime FilterToday() { return GridFilterToday() ? GridFilterToday()() : Date(); }
} // namespace

// Only the sign of the result has a meaning. Blanks come before all other values and equal each
// other; two strings go by Hungarian collation, other pairs by Variant::Compare.
int CompareGridValues(const Variant &a, const Variant &b, bool caseInsensitive)
{
  const bool an = IsBlank(a), bn = IsBlank(b);
  if (an || bn)
    return an == bn ? 0 : (an ? -1 : 1);
  if (a.IsStr() && b.IsStr())
    return Collator(caseInsensitive).compare(a.AsString(), b.AsString());
  try {
    return Variant::Compare(a, b);
  } catch (const Exception &) {
    // Values that Variant::Compare refuses still get a fixed order, by their plain text, so that a
    // comparison does not end the filtering with an exception.
    return QString::compare(a.AsString(), b.AsString());
  }
}

// ---- SQL -------------------------------------------------------------------------------

namespace {

// Writes the SQL from left to right and appends a name and a value for each parameter as it meets
// it, so the two lists stay parallel and in order of appearance. It holds only references: the
// filter, dataset, callback and lists must outlive it, which they do in the single expression that
// uses it.
class ServerFilterBuilder
{
public:
  ServerFilterBuilder(const TzefGridFilter &f, const TzefDataSet &ds, const TzefPhysicalFieldFunc &physical,
                      QStringList &names, QList<Variant> &values)
    : F(f), DS(ds), Physical(physical), Names(names), Values(values)
  {
  }

  // Example: A or (B and C) yields "(A) or ((B) and (C))". The inner call returns "(B) and (C)"
  // and this level adds the brackets around it.
  QString Group(const TzefGridFilterGroup &g)
  {
    QStringList parts;
    for (const TzefGridFilterItem &i : g.Items) {
      // An empty group would leave a pair of brackets with nothing between them, which is not
      // valid SQL.
      if (i.IsGroup && !i.Group.HasConditions())
        continue;
      parts << (i.IsGroup ? Group(i.Group) : Condition(i.Condition));
    }
    QString sql;
    // A lone part needs no brackets here; if this group has siblings, the level above adds them.
    if (parts.size() == 1)
      sql = parts.first();
    else {
      for (QString &p : parts)
        p = u'(' + p + u')';
      sql = parts.join(g.Join == TzefGridFilterJoin::fjOr ? QStringLiteral(" or ") : QStringLiteral(" and "));
    }
    // "is not true" also takes the rows where the group is unknown (a NULL compared),
    // as the local filter does.
    return g.Negated ? u'(' + sql + QStringLiteral(") is not true") : sql;
  }

private:
  QString Bind(const Variant &v)
  {
    // Numbering continues from what the list already holds: with an empty list the first parameter
    // is ZEFGF_1. The name is stored without the colon and returned with it.
    const QString name = QStringLiteral("ZEFGF_%1").arg(Names.size() + 1);
    Names << name;
    Values << v;
    return u':' + name;
  }

  // Builds the positive form of the operator and denies the whole of it at the end, so that
  // negative operators need no SQL of their own. The sole exception is "is not blank", returned
  // early.
  QString Condition(const TzefGridFilterCondition &c)
  {
    const TzefField &field = DS.FieldByName(c.FieldName); // only real fields reach SQL
    // The callback translates a dataset field name into the expression the query knows it by;
    // without a callback the field name itself is used.
    const QString expr = Physical ? Physical(field.FieldName()) : field.FieldName();
    const bool text = IsTextType(field.DataType());
    const bool upper = text && F.CaseInsensitive;
    // Each value takes its form here according to the field, and calling this also assigns the
    // parameter number. So call it once per placeholder, in the order the placeholders stand in
    // the text.
    auto val = [&](const Variant &v) -> QString {
      if (upper) // upper-cased here: the server cannot type "upper(?)"
        return Bind(Variant(v.AsString().toUpper()));
      // Booleans are bound as the integers 1 and 0, the same notation FormatFilterValue writes. A
      // blank is bound unchanged.
      if (field.DataType() == TzefFieldType::ftBoolean && !IsBlank(v))
        return Bind(Variant(v.AsBoolean() ? 1 : 0));
      return Bind(v);
    };
    const QString e = TextExpr(expr, upper);
    bool negated = false;
    const O op = PositiveOf(EffectiveOperator(c), negated);
    // For a NULL text the first test is already false, so the unknown result of the second cannot
    // make the whole unknown, and no "is not true" is needed.
    if (op == O::foIsNull && negated) // two-valued already, in its plain form
      return text ? u'(' + expr + QStringLiteral(" is not null and ") + expr + QStringLiteral(" <> '')")
                  : expr + QStringLiteral(" is not null");
    QString sql;
    switch (op) {
    case O::foIsNull:
      // An empty string counts as blank in a text field, as IsBlankCell has it for the local test.
      sql = text ? u'(' + expr + QStringLiteral(" is null or ") + expr + QStringLiteral(" = '')")
                 : expr + QStringLiteral(" is null");
      break;
    case O::foEqual: sql = e + QStringLiteral(" = ") + val(c.Value); break;
    case O::foLess: sql = e + QStringLiteral(" < ") + val(c.Value); break;
    case O::foLessEqual: sql = e + QStringLiteral(" <= ") + val(c.Value); break;
    case O::foGreater: sql = e + QStringLiteral(" > ") + val(c.Value); break;
    case O::foGreaterEqual: sql = e + QStringLiteral(" >= ") + val(c.Value); break;
    case O::foBetween: {
      const QString low = val(c.Value); // numbered in order of appearance
      const QString high = val(c.Value2);
      sql = e + QStringLiteral(" between ") + low + QStringLiteral(" and ") + high;
      break;
    }
    case O::foInList: {
      // SQL does not allow "in ()". The constant false matches no row, and under "not in" it turns
      // into every row, which is also what the local test gives for an empty list.
      if (c.Values.isEmpty()) {
        sql = QStringLiteral("1 = 0");
        break;
      }
      QStringList lists;
      // Long lists are cut up and joined with "or": 3200 values give three IN lists of 1500, 1500
      // and 200 items.
      for (qsizetype start = 0; start < c.Values.size(); start += kMaxInItems) {
        QStringList items;
        for (qsizetype k = start; k < std::min<qsizetype>(start + kMaxInItems, c.Values.size()); ++k)
          items << val(c.Values[k]);
        lists << e + QStringLiteral(" in (") + items.join(QStringLiteral(", ")) + u')';
      }
      sql = lists.size() == 1 ? lists.first() : u'(' + lists.join(QStringLiteral(" or ")) + u')';
      break;
    }
    case O::foLike: sql = e + QStringLiteral(" like ") + val(c.Value); break;
    // STARTING WITH and CONTAINING take the value literally, so "%" and "_" need no escaping in
    // these two cases.
    case O::foBeginsWith: sql = e + QStringLiteral(" starting with ") + val(c.Value); break;
    case O::foContains: sql = e + QStringLiteral(" containing ") + val(c.Value); break;
    // Example: the typed text 5% is bound as %5\%, which finds values that end in "5%".
    case O::foEndsWith:
      // The wildcard is part of the bound value; "%" and "_" typed by the user are escaped.
      sql = e + QStringLiteral(" like ") + val(Variant(u'%' + EscapeLike(c.Value.AsString()))) +
            QStringLiteral(" escape '\\'");
      break;
    // Everything without a case above lands here, and DateShortcutRange treats an operator it does
    // not know as today. A new operator that is no date shortcut therefore needs its own case,
    // both here and in ConditionMatches.
    default: { // date ranges
      TDateTime from, to;
      DateShortcutRange(op, FilterToday(), from, to);
      // Bound in a statement of its own: C++ does not fix the order in which the operands of one +
      // chain are evaluated, and the lower bound has to take the lower number.
      const QString a = Bind(Variant(from));
      sql = u'(' + expr + QStringLiteral(" >= ") + a + QStringLiteral(" and ") + expr + QStringLiteral(" < ") +
            Bind(Variant(to)) + u')';
      break;
    }
    }
    // A plain "not" would leave NULL rows out, since NOT unknown is still unknown. Example: "does
    // not equal 5" becomes "(x = :ZEFGF_1) is not true" and keeps the rows where x is NULL.
    return negated ? u'(' + sql + QStringLiteral(") is not true") : sql;
  }

  const TzefGridFilter &F;
  const TzefDataSet &DS;
  const TzefPhysicalFieldFunc &Physical;
  QStringList &Names;
  QList<Variant> &Values;
};

// The in-memory twin of ServerFilterBuilder::Condition. It works in two values only, true or
// false, which is why the SQL side goes to the trouble of "is not true".
bool ConditionMatches(const TzefGridFilterCondition &c, const TzefDataSet &dataSet, bool ci)
{
  const TzefField &f = dataSet.FieldByName(c.FieldName);
  const Variant v = f.Value();
  const bool text = IsTextType(f.DataType());
  const Qt::CaseSensitivity cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
  bool negated = false;
  const O op = PositiveOf(EffectiveOperator(c), negated);
  bool ok = false;
  // A cell with no value leaves ok false for each positive test other than "is blank". The
  // negation at the end then accepts it, so a blank amount passes "does not equal 5".
  if (op == O::foIsNull)
    ok = IsBlankCell(v, text);
  else if (!IsBlank(v)) {
    switch (op) {
    case O::foEqual: ok = CompareGridValues(v, c.Value, ci) == 0; break;
    case O::foLess: ok = CompareGridValues(v, c.Value, ci) < 0; break;
    case O::foLessEqual: ok = CompareGridValues(v, c.Value, ci) <= 0; break;
    case O::foGreater: ok = CompareGridValues(v, c.Value, ci) > 0; break;
    case O::foGreaterEqual: ok = CompareGridValues(v, c.Value, ci) >= 0; break;
    case O::foBetween: ok = CompareGridValues(v, c.Value, ci) >= 0 && CompareGridValues(v, c.Value2, ci) <= 0; break;
    case O::foInList:
      // A blank item in the list matches no cell; finding blank cells takes the "is blank"
      // operator.
      ok = std::any_of(c.Values.begin(), c.Values.end(),
                       [&](const Variant &x) { return !IsBlank(x) && CompareGridValues(v, x, ci) == 0; });
      break;
    case O::foLike: ok = LikeRegex(c.Value.AsString(), ci).match(v.AsString()).hasMatch(); break;
    case O::foBeginsWith: ok = v.AsString().startsWith(c.Value.AsString(), cs); break;
    case O::foContains: ok = v.AsString().contains(c.Value.AsString(), cs); break;
    case O::foEndsWith: ok = v.AsString().endsWith(c.Value.AsString(), cs); break;
    default: {
      TDateTime from, to;
      DateShortcutRange(op, FilterToday(), from, to);
      // Half-open like the SQL: a value exactly at the end of the range belongs to the next day.
      ok = CompareGridValues(v, Variant(from), ci) >= 0 && CompareGridValues(v, Variant(to), ci) < 0;
      break;
    }
    }
  }
  return negated ? !ok : ok;
}

bool GroupMatches(const TzefGridFilterGroup &g, const TzefDataSet &dataSet, bool ci)
{
  // Besides naming the join, this is the result that settles the group: one true decides an "or",
  // one false decides an "and". The loop starts from the opposite value and stops at the first
  // item that equals it. Example: an "and" over true, false starts as true and ends false at the
  // second item.
  const bool any = g.Join == TzefGridFilterJoin::fjOr;
  bool result = !any, seen = false;
  for (const TzefGridFilterItem &i : g.Items) {
    if (i.IsGroup && !i.Group.HasConditions())
      continue;
    seen = true;
    const bool ok = i.IsGroup ? GroupMatches(i.Group, dataSet, ci) : ConditionMatches(i.Condition, dataSet, ci);
    if (ok == any) {
      result = any;
      break;
    }
  }
  // With nothing to test the group accepts the row. Without this, an "or" group would keep its
  // starting value and reject it.
  if (!seen)
    result = true;
  return g.Negated ? !result : result;
}

} // namespace

QString BuildServerFilter(const TzefGridFilter &filter, const TzefDataSet &dataSet, const TzefPhysicalFieldFunc &physical,
                          QStringList &names, QList<Variant> &values)
{
  // An empty filter gives an empty string and adds nothing to names or values, so the caller must
  // leave out the condition altogether.
  if (filter.IsEmpty())
    return QString();
  // The text may be a bare "(A) or (B)" with no brackets around the whole; put it in brackets
  // before joining it to other conditions with "and".
  return ServerFilterBuilder(filter, dataSet, physical, names, values).Group(filter.Root);
}

bool FilterMatches(const TzefGridFilter &filter, const TzefDataSet &dataSet)
{
  // An empty filter lets every row through. Otherwise the result is for the values the dataset's
  // fields hold at the time of the call.
  return filter.IsEmpty() || GroupMatches(filter.Root, dataSet, filter.CaseInsensitive);
}

// ---- typed values ------------------------------------------------------------------------

bool ParseFilterValue(const QString &text, const TzefField &field, Variant &value)
{
  // Surrounding spaces do not count. On each false return, value is left as it was, so a caller
  // can keep its earlier value when the input is unusable.
  const QString s = text.trimmed();
  if (s.isEmpty())
    return false;
  switch (field.DataType()) {
  case TzefFieldType::ftString:
  case TzefFieldType::ftMemo:
    value = Variant(s);
    return true;
  case TzefFieldType::ftSmallint:
  case TzefFieldType::ftInteger:
  case TzefFieldType::ftLargeint: {
    bool ok = false;
    // The whole text has to be a number: "12a", "1.5" and "1 000" are refused.
    const qlonglong n = s.toLongLong(&ok);
    if (!ok)
      return false;
    value = Variant(int64_t(n));
    return true;
  }
  case TzefFieldType::ftBoolean: {
    const QString u = s.toUpper();
    // Hungarian yes and no, the digits and the English words are all taken, in upper or lower
    // case.
    if (u == QStringLiteral("IGEN") || u == QStringLiteral("1") || u == QStringLiteral("TRUE"))
      value = Variant(true);
    else if (u == QStringLiteral("NEM") || u == QStringLiteral("0") || u == QStringLiteral("FALSE"))
      value = Variant(false);
    else
      return false;
    return true;
  }
  case TzefFieldType::ftFloat:
  case TzefFieldType::ftCurrency:
  case TzefFieldType::ftFMTBcd: {
    Currency c;
    QString t = s;
    // Lets a period stand for the decimal separator: where that is a comma, both "12.5" and "12,5"
    // give the same value.
    t.replace(u'.', FormatSettings().DecimalSeparator);
    if (!TryStrToCurr(t, c))
      return false;
    value = Variant(c);
    return true;
  }
  case TzefFieldType::ftDate:
  case TzefFieldType::ftDateTime:
  case TzefFieldType::ftTime: {
    TDateTime d;
    // Time fields try a time first, the others a date with time; a plain date is the last resort
    // for all three types.
    if (!(field.DataType() == TzefFieldType::ftTime ? TryStrToTime(s, d) : TryStrToDateTime(s, d)) &&
        !TryStrToDate(s, d))
      return false;
    value = Variant(d);
    return true;
  }
  default:
    return false;
  }
}

// Reads one filter cell as an optional operator prefix and a value: "<=10" in a number column
// gives "is less than or equal to" 10, "abc" in a text column gives "begins with" abc. The
// condition is reset first, so after a false return it holds the field name and operator but no
// parsed value.
bool ParseFilterRowText(const QString &text, const TzefField &field, TzefGridFilterCondition &condition)
{
  QString s = text.trimmed();
  condition = TzefGridFilterCondition{};
  condition.FieldName = field.FieldName();
  // The NULL forms have to be tested before the prefixes; otherwise "<>NULL" would be split and
  // compare a text column with the word NULL.
  if (s.compare(QStringLiteral("NULL"), Qt::CaseInsensitive) == 0 || s == QStringLiteral("=NULL")) {
    condition.Operator = O::foIsNull;
    return true;
  }
  if (s.compare(QStringLiteral("<>NULL"), Qt::CaseInsensitive) == 0) {
    condition.Operator = O::foIsNotNull;
    return true;
  }
  O op = IsTextType(field.DataType()) ? O::foBeginsWith : O::foEqual;
  // The first match wins, so the two-character prefixes must stay ahead of the one-character ones.
  // With "<" in front, "<=10" would leave "=10" as the value.
  static const std::pair<const char *, O> prefixes[] = {
    {"<>", O::foNotEqual}, {"<=", O::foLessEqual}, {">=", O::foGreaterEqual}, {"=", O::foEqual},
    {"<", O::foLess},      {">", O::foGreater},    {"*", O::foContains},
  };
  for (const auto &[p, o] : prefixes) {
    const QString ps = QString::fromLatin1(p);
    if (s.startsWith(ps)) {
      op = o;
      s = s.mid(ps.size());
      break;
    }
  }
  condition.Operator = op;
  // A prefix with nothing after it, such as ">", fails here because the remaining text is empty.
  return ParseFilterValue(s, field, condition.Value);
}

// Dates and times come back within single quotes, text without them, and decimals with a period
// whatever the locale. Blank values give the word NULL for every type.
QString FormatFilterValue(const Variant &value, TzefFieldType type, bool caseInsensitive)
{
  if (IsBlank(value))
    return QStringLiteral("NULL");
  switch (type) {
  case TzefFieldType::ftString:
  case TzefFieldType::ftMemo:
    return caseInsensitive ? value.AsString().toUpper() : value.AsString();
  case TzefFieldType::ftBoolean:
    return value.AsBoolean() ? QStringLiteral("1") : QStringLiteral("0");
  case TzefFieldType::ftFloat:
  case TzefFieldType::ftCurrency:
  case TzefFieldType::ftFMTBcd:
    return value.AsCurrency().ToString(u'.');
  case TzefFieldType::ftDate:
    // In these format strings "mm" is the month and "nn" the minute; they must not be swapped.
    return u'\'' + FormatDateTime(QStringLiteral("yyyy-mm-dd"), value.AsDateTime()) + u'\'';
  case TzefFieldType::ftTime:
    return u'\'' + FormatDateTime(QStringLiteral("hh:nn:ss"), value.AsDateTime()) + u'\'';
  case TzefFieldType::ftDateTime:
    return u'\'' + FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), value.AsDateTime()) + u'\'';
  default:
    return value.AsString();
  }
}

QString FilterOperatorText(TzefGridFilterOperator op)
{
  const OperatorInfo *i = InfoOf(op);
  return i ? ZefuiText("filter", i->Text) : QString();
}

// ---- the text under the grid -------------------------------------------------------------

namespace {

// Words one condition for the user, going through EffectiveOperator so that "equals" with no value
// reads as "is blank", which is how it works. Without the callbacks it shows the field name and
// the value's own text.
QString ConditionText(const TzefGridFilterCondition &c, const TzefFilterCaptionFunc &caption,
                      const TzefFilterValueTextFunc &format)
{
  auto value = [&](const Variant &v) {
    const QString t = format ? format(c.FieldName, v) : v.AsString();
    // The quotes depend on the type of the stored value, not on the formatted text: a number that
    // the callback turns into words stays unquoted.
    return v.IsStr() ? u'"' + t + u'"' : t;
  };
  const O op = EffectiveOperator(c);
  QString s = (caption ? caption(c.FieldName) : c.FieldName) + u' ' + FilterOperatorText(op);
  if (FilterOperatorTakesList(op)) {
    QStringList items;
    for (const Variant &v : c.Values)
      items << value(v);
    s += QStringLiteral(" (") + items.join(QStringLiteral(", ")) + u')';
  } else if (!FilterOperatorTakesNoValue(op)) {
    s += u' ' + value(c.Value);
    if (FilterOperatorTakesTwoValues(op))
      s += u' ' + ZefuiText("filter", "and") + u' ' + value(c.Value2);
  }
  return s;
}

// Skips empty groups just as the SQL builder does, so the sentence describes what is really
// filtered.
QString GroupText(const TzefGridFilterGroup &g, const TzefFilterCaptionFunc &caption,
                  const TzefFilterValueTextFunc &format)
{
  std::vector<const TzefGridFilterItem *> items;
  for (const TzefGridFilterItem &i : g.Items)
    if (!i.IsGroup || i.Group.HasConditions())
      items.push_back(&i);
  // Counted after the empty groups are dropped: a single condition stays bare, as A, while two get
  // brackets, as (A) and (B).
  const bool several = items.size() > 1;
  QStringList parts;
  for (const TzefGridFilterItem *i : items) {
    if (!i->IsGroup) {
      const QString t = ConditionText(i->Condition, caption, format);
      parts << (several ? u'(' + t + u')' : t);
    } else if (i->Group.Negated) {
      parts << GroupText(i->Group, caption, format); // "nem (…)" brackets itself
    } else {
      const QString t = GroupText(i->Group, caption, format);
      parts << (several ? u'(' + t + u')' : t);
    }
  }
  const QString joined =
    parts.join(u' ' + ZefuiText("filter", g.Join == TzefGridFilterJoin::fjOr ? "or" : "and") + u' ');
  return g.Negated ? ZefuiText("filter", "not") + QStringLiteral(" (") + joined + u')' : joined;
}

} // namespace

QString FilterText(const TzefGridFilter &filter, const TzefFilterCaptionFunc &caption,
                   const TzefFilterValueTextFunc &format)
{
  if (filter.IsEmpty())
    return ZefuiText("filter", "<Filter is Empty>");
  return GroupText(filter.Root, caption, format);
}

// ---- saved filter files ------------------------------------------------------------------

namespace {

// FilterFromJson accepts exactly this number. Raising it shuts out existing files unless the
// reader is taught to accept the old number too.
constexpr int kFileVersion = 1;
constexpr int kMaxDepth = 32; // deeper nesting is no filter anyone builds by hand

// Being noreturn, it can end a function that has to return a value, as in ValueFromJson.
// LoadFilterFromFile catches this exception type to add the file name to the message.
[[noreturn]] void Malformed(const QString &why)
{
  ZEF_RAISE(EzefGridFilterException, QStringLiteral("A szűrő nem olvasható: %1").arg(why));
}

// Stores each value with a type tag so that it comes back as the same kind of value. Integers and
// decimals are written as strings, because many JSON readers turn numbers into doubles, which are
// exact only up to 2^53.
QJsonValue ValueToJson(const Variant &v)
{
  if (IsBlank(v))
    return QJsonValue::Null;
  QJsonObject o;
  const uint16_t t = v.Type();
  // Tested ahead of the ordinals so that a boolean keeps its own tag in any case.
  if (t == varBoolean) {
    o[QStringLiteral("type")] = QStringLiteral("boolean");
    o[QStringLiteral("value")] = v.AsBoolean();
  } else if (v.IsOrdinal()) {
    o[QStringLiteral("type")] = QStringLiteral("integer");
    o[QStringLiteral("value")] = QString::number(v.AsInt64());
  } else if (v.IsFloat() || t == varFMTBcd) {
    o[QStringLiteral("type")] = QStringLiteral("decimal");
    // Floats go through Currency as well: they are stored with its precision and are read back as
    // Currency values.
    o[QStringLiteral("value")] = v.AsCurrency().ToString(u'.');
  } else if (t == varDate || t == varSQLTimeStamp) {
    o[QStringLiteral("type")] = QStringLiteral("datetime");
    o[QStringLiteral("value")] = v.AsDateTime().ToQDateTime().toString(Qt::ISODateWithMs);
  } else {
    o[QStringLiteral("type")] = QStringLiteral("text");
    o[QStringLiteral("value")] = v.AsString();
  }
  return o;
}

Variant ValueFromJson(const QJsonValue &j)
{
  // Null is a legal value and means blank; whether the key may be missing is for GroupFromJson to
  // decide.
  if (j.isNull() || j.isUndefined())
    return Variant::Null();
  if (!j.isObject())
    Malformed(QStringLiteral("hibás érték"));
  const QJsonObject o = j.toObject();
  const QString type = o.value(QStringLiteral("type")).toString();
  const QJsonValue value = o.value(QStringLiteral("value"));
  if (type == QStringLiteral("boolean") && value.isBool())
    return Variant(value.toBool());
  // From here on each type carries its value as a string; only a boolean is stored as a JSON value
  // of its own kind.
  if (!value.isString())
    Malformed(QStringLiteral("hibás érték"));
  const QString s = value.toString();
  if (type == QStringLiteral("text"))
    return Variant(s);
  if (type == QStringLiteral("integer")) {
    bool ok = false;
    const qlonglong n = s.toLongLong(&ok);
    if (ok)
      return Variant(int64_t(n));
  } else if (type == QStringLiteral("decimal")) {
    if (const auto c = Currency::Parse(s, u'.'))
      return Variant(*c);
  } else if (type == QStringLiteral("datetime")) {
    const QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (dt.isValid())
      return Variant(TDateTime::FromQDateTime(dt));
  }
  // Reached by an unknown type tag as well as by a text that does not convert to the type named.
  Malformed(QStringLiteral("hibás érték: „%1”").arg(s));
}

// Writes the tree as it stands, empty groups included, so that a saved filter opens with the same
// structure.
QJsonObject GroupToJson(const TzefGridFilterGroup &g)
{
  QJsonArray items;
  for (const TzefGridFilterItem &i : g.Items) {
    QJsonObject o;
    if (i.IsGroup)
      o[QStringLiteral("group")] = GroupToJson(i.Group);
    else {
      const TzefGridFilterCondition &c = i.Condition;
      o[QStringLiteral("field")] = c.FieldName;
      // The name is stored and not the enum's number, so the enum can be reordered without harming
      // saved files.
      o[QStringLiteral("operator")] = QString::fromLatin1(InfoOf(c.Operator)->Name);
      if (FilterOperatorTakesList(c.Operator)) {
        QJsonArray values;
        for (const Variant &v : c.Values)
          values << ValueToJson(v);
        o[QStringLiteral("values")] = values;
      } else if (!FilterOperatorTakesNoValue(c.Operator)) {
        o[QStringLiteral("value")] = ValueToJson(c.Value);
        if (FilterOperatorTakesTwoValues(c.Operator))
          o[QStringLiteral("value2")] = ValueToJson(c.Value2);
      }
    }
    items << o;
  }
  QJsonObject o;
  o[QStringLiteral("join")] = g.Join == TzefGridFilterJoin::fjOr ? QStringLiteral("or") : QStringLiteral("and");
  o[QStringLiteral("not")] = g.Negated;
  o[QStringLiteral("items")] = items;
  return o;
}

TzefGridFilterGroup GroupFromJson(const QJsonValue &j, int depth)
{
  // The root is depth 0, so 32 levels below it are accepted and the 33rd is refused. This also
  // bounds the recursion on a damaged file.
  if (depth > kMaxDepth)
    Malformed(QStringLiteral("túl mélyen egymásba ágyazott csoportok"));
  if (!j.isObject())
    Malformed(QStringLiteral("hiányzó csoport"));
  const QJsonObject o = j.toObject();
  TzefGridFilterGroup g;
  const QString join = o.value(QStringLiteral("join")).toString();
  if (join == QStringLiteral("or"))
    g.Join = TzefGridFilterJoin::fjOr;
  else if (join != QStringLiteral("and"))
    Malformed(QStringLiteral("ismeretlen kapcsolat: „%1”").arg(join));
  // A missing "not" counts as false, but one of the wrong type is refused: guessing there could
  // turn the meaning of the group round.
  const QJsonValue negated = o.value(QStringLiteral("not"));
  if (!negated.isUndefined() && !negated.isBool())
    Malformed(QStringLiteral("hibás tagadás"));
  g.Negated = negated.toBool();
  if (!o.value(QStringLiteral("items")).isArray())
    Malformed(QStringLiteral("hiányzó feltétellista"));
  for (const QJsonValue &iv : o.value(QStringLiteral("items")).toArray()) {
    if (!iv.isObject())
      Malformed(QStringLiteral("hibás feltétel"));
    const QJsonObject io = iv.toObject();
    // The "group" key alone decides what an item is; beside it, "field" and "operator" are not
    // looked at.
    if (io.contains(QStringLiteral("group"))) {
      TzefGridFilterItem item;
      item.IsGroup = true;
      item.Group = GroupFromJson(io.value(QStringLiteral("group")), depth + 1);
      g.Items.push_back(std::move(item));
      continue;
    }
    TzefGridFilterCondition c;
    c.FieldName = io.value(QStringLiteral("field")).toString();
    if (c.FieldName.isEmpty())
      Malformed(QStringLiteral("hiányzó mezőnév"));
    const QString opName = io.value(QStringLiteral("operator")).toString();
    const OperatorInfo *info = nullptr;
    for (const OperatorInfo &i : kOperators)
      if (opName == QLatin1String(i.Name))
        info = &i;
    if (!info)
      Malformed(QStringLiteral("ismeretlen művelet: „%1”").arg(opName));
    c.Operator = info->Op;
    if (FilterOperatorTakesList(c.Operator)) {
      if (!io.value(QStringLiteral("values")).isArray())
        Malformed(QStringLiteral("hiányzó értéklista"));
      for (const QJsonValue &v : io.value(QStringLiteral("values")).toArray())
        c.Values << ValueFromJson(v);
    } else if (!FilterOperatorTakesNoValue(c.Operator)) {
      // The key has to be there even if it holds null. Null is how GroupToJson writes a blank
      // value, while a missing key means that the file is damaged.
      if (!io.contains(QStringLiteral("value")) ||
          (FilterOperatorTakesTwoValues(c.Operator) && !io.contains(QStringLiteral("value2"))))
        Malformed(QStringLiteral("hiányzó érték"));
      c.Value = ValueFromJson(io.value(QStringLiteral("value")));
      if (FilterOperatorTakesTwoValues(c.Operator))
        c.Value2 = ValueFromJson(io.value(QStringLiteral("value2")));
    }
    g.Add(c);
  }
  return g;
}

} // namespace

QByteArray FilterToJson(const TzefGridFilter &filter)
{
  QJsonObject o;
  // This key both marks the file as a filter and carries its version.
  o[QStringLiteral("orvenaFilter")] = kFileVersion;
  o[QStringLiteral("caseInsensitive")] = filter.CaseInsensitive;
  o[QStringLiteral("active")] = filter.Active;
  o[QStringLiteral("root")] = GroupToJson(filter.Root);
  return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

TzefGridFilter FilterFromJson(const QByteArray &json)
{
  QJsonParseError err{};
  const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
  if (err.error != QJsonParseError::NoError || !doc.isObject())
    Malformed(QStringLiteral("nem szűrőfájl"));
  const QJsonObject o = doc.object();
  const QJsonValue version = o.value(QStringLiteral("orvenaFilter"));
  // Some other valid JSON document lacks this number and is reported as no filter file, not as an
  // unknown version.
  if (!version.isDouble())
    Malformed(QStringLiteral("nem szűrőfájl"));
  if (version.toInt() != kFileVersion)
    Malformed(QStringLiteral("ismeretlen változat (%1)").arg(version.toInt()));
  TzefGridFilter f;
  // Both flags count as true when they are missing or are not booleans.
  f.CaseInsensitive = o.value(QStringLiteral("caseInsensitive")).toBool(true);
  f.Active = o.value(QStringLiteral("active")).toBool(true);
  f.Root = GroupFromJson(o.value(QStringLiteral("root")), 0);
  return f;
}

void SaveFilterToFile(const TzefGridFilter &filter, const QString &fileName)
{
  QSaveFile f(fileName);
  // QSaveFile writes to a temporary file and replaces the target only in commit, so a failure at
  // any of the three steps leaves an existing filter file as it was.
  if (!f.open(QIODevice::WriteOnly) || f.write(FilterToJson(filter)) < 0 || !f.commit())
    ZEF_RAISE(EzefGridFilterException, QStringLiteral("A szűrő nem menthető a(z) „%1” fájlba.").arg(fileName));
}

TzefGridFilter LoadFilterFromFile(const QString &fileName)
{
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly))
    ZEF_RAISE(EzefGridFilterException, QStringLiteral("A(z) „%1” szűrőfájl nem nyitható meg.").arg(fileName));
  // Only errors about the content are caught and raised again with the file name; other exceptions
  // pass through unchanged.
  try {
    return FilterFromJson(f.readAll());
  } catch (const EzefGridFilterException &e) {
    ZEF_RAISE(EzefGridFilterException, QStringLiteral("A(z) „%1” fájl hibás. %2").arg(fileName, e.Message()));
  }
}

// Raises at the first condition whose field the dataset lacks. Run it on a loaded filter before
// using it, since a file may have been saved from another list and both the SQL builder and the
// local test look their fields up by name.
void CheckFilterFields(const TzefGridFilter &filter, const TzefDataSet &dataSet)
{
  for (const TzefGridFilterCondition *c : filter.AllConditions())
    if (!dataSet.FindField(c->FieldName))
      ZEF_RAISE(EzefGridFilterException,
                QStringLiteral("A szűrő ebben a listában nem létező mezőre hivatkozik: „%1”.").arg(c->FieldName));
}

} // namespace zef
