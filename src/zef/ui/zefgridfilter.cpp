#include "zefgridfilter.h"

#include "zef/common/sysutils.h"
#include "zefcontrolpacktexts.h"

#include <QCollator>

namespace zef {

namespace {

bool IsTextType(TzefFieldType t) { return t == TzefFieldType::ftString || t == TzefFieldType::ftMemo; }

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

// The expression and the bound value of a text comparison, upper-cased when asked.
QString TextExpr(const QString &expr, bool upper) { return upper ? QStringLiteral("upper(") + expr + u')' : expr; }

} // namespace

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
    return QString::compare(a.AsString(), b.AsString());
  }
}

QString BuildServerFilter(const TzefGridFilter &filter, const TzefDataSet &dataSet, const TzefPhysicalFieldFunc &physical,
                          QStringList &names, QList<Variant> &values)
{
  if (filter.IsEmpty())
    return QString();
  QStringList parts;
  auto bind = [&](const Variant &v) {
    const QString name = QStringLiteral("ZEFGF_%1").arg(names.size() + 1);
    names << name;
    values << v;
    return u':' + name;
  };
  for (const TzefGridFilterCondition &c : filter.Conditions) {
    const TzefField &field = dataSet.FieldByName(c.FieldName); // only real fields reach SQL
    const QString expr = physical ? physical(field.FieldName()) : field.FieldName();
    const bool text = IsTextType(field.DataType());
    const bool upper = text && filter.CaseInsensitive;
    auto val = [&](const Variant &v) -> QString {
      if (upper) // upper-cased here: the server cannot type "upper(?)"
        return bind(Variant(v.AsString().toUpper()));
      if (field.DataType() == TzefFieldType::ftBoolean && !IsBlank(v))
        return bind(Variant(v.AsBoolean() ? 1 : 0));
      return bind(v);
    };
    const QString e = TextExpr(expr, upper);
    using O = TzefGridFilterOperator;
    switch (c.Operator) {
    case O::foIsNull: parts << expr + QStringLiteral(" is null"); break;
    case O::foIsNotNull: parts << expr + QStringLiteral(" is not null"); break;
    case O::foEqual:
      parts << (IsBlank(c.Value) ? expr + QStringLiteral(" is null") : e + QStringLiteral(" = ") + val(c.Value));
      break;
    case O::foNotEqual:
      parts << (IsBlank(c.Value) ? expr + QStringLiteral(" is not null") : e + QStringLiteral(" <> ") + val(c.Value));
      break;
    case O::foLess: parts << e + QStringLiteral(" < ") + val(c.Value); break;
    case O::foLessEqual: parts << e + QStringLiteral(" <= ") + val(c.Value); break;
    case O::foGreater: parts << e + QStringLiteral(" > ") + val(c.Value); break;
    case O::foGreaterEqual: parts << e + QStringLiteral(" >= ") + val(c.Value); break;
    case O::foBetween: {
      const QString low = val(c.Value); // numbered in order of appearance
      const QString high = val(c.Value2);
      parts << e + QStringLiteral(" between ") + low + QStringLiteral(" and ") + high;
      break;
    }
    case O::foBeginsWith: parts << e + QStringLiteral(" starting with ") + val(c.Value); break;
    case O::foContains: parts << e + QStringLiteral(" containing ") + val(c.Value); break;
    case O::foEndsWith:
      // The wildcard is part of the bound value; "%" and "_" typed by the user are escaped.
      {
        QString s = c.Value.AsString();
        s.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
        parts << e + QStringLiteral(" like ") + val(Variant(u'%' + s)) + QStringLiteral(" escape '\\'");
      }
      break;
    }
  }
  if (parts.size() == 1)
    return parts.first();
  for (QString &p : parts)
    p = u'(' + p + u')';
  return parts.join(QStringLiteral(" and "));
}

bool FilterMatches(const TzefGridFilter &filter, const TzefDataSet &dataSet)
{
  if (filter.IsEmpty())
    return true;
  for (const TzefGridFilterCondition &c : filter.Conditions) {
    const TzefField &f = dataSet.FieldByName(c.FieldName);
    const Variant v = f.Value();
    const bool ci = filter.CaseInsensitive;
    using O = TzefGridFilterOperator;
    bool ok = true;
    switch (c.Operator) {
    case O::foIsNull: ok = IsBlank(v); break;
    case O::foIsNotNull: ok = !IsBlank(v); break;
    case O::foEqual: ok = IsBlank(c.Value) ? IsBlank(v) : (!IsBlank(v) && CompareGridValues(v, c.Value, ci) == 0); break;
    case O::foNotEqual: ok = IsBlank(c.Value) ? !IsBlank(v) : (IsBlank(v) || CompareGridValues(v, c.Value, ci) != 0); break;
    case O::foLess: ok = !IsBlank(v) && CompareGridValues(v, c.Value, ci) < 0; break;
    case O::foLessEqual: ok = !IsBlank(v) && CompareGridValues(v, c.Value, ci) <= 0; break;
    case O::foGreater: ok = !IsBlank(v) && CompareGridValues(v, c.Value, ci) > 0; break;
    case O::foGreaterEqual: ok = !IsBlank(v) && CompareGridValues(v, c.Value, ci) >= 0; break;
    case O::foBetween:
      ok = !IsBlank(v) && CompareGridValues(v, c.Value, ci) >= 0 && CompareGridValues(v, c.Value2, ci) <= 0;
      break;
    case O::foBeginsWith:
      ok = !IsBlank(v) && v.AsString().startsWith(c.Value.AsString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
      break;
    case O::foContains:
      ok = !IsBlank(v) && v.AsString().contains(c.Value.AsString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
      break;
    case O::foEndsWith:
      ok = !IsBlank(v) && v.AsString().endsWith(c.Value.AsString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
      break;
    }
    if (!ok)
      return false;
  }
  return true;
}

bool ParseFilterRowText(const QString &text, const TzefField &field, TzefGridFilterCondition &condition)
{
  using O = TzefGridFilterOperator;
  QString s = text.trimmed();
  condition = TzefGridFilterCondition{};
  condition.FieldName = field.FieldName();
  if (s.compare(QStringLiteral("NULL"), Qt::CaseInsensitive) == 0 || s == QStringLiteral("=NULL")) {
    condition.Operator = O::foIsNull;
    return true;
  }
  if (s.compare(QStringLiteral("<>NULL"), Qt::CaseInsensitive) == 0) {
    condition.Operator = O::foIsNotNull;
    return true;
  }
  const bool text_ = IsTextType(field.DataType());
  O op = text_ ? O::foBeginsWith : O::foEqual;
  static const std::pair<const char *, O> prefixes[] = {
    {"<>", O::foNotEqual}, {"<=", O::foLessEqual}, {">=", O::foGreaterEqual}, {"=", O::foEqual},
    {"<", O::foLess},      {">", O::foGreater},    {"*", O::foContains},
  };
  for (const auto &[p, o] : prefixes) {
    const QString ps = QString::fromLatin1(p);
    if (s.startsWith(ps)) {
      op = o;
      s = s.mid(ps.size()).trimmed();
      break;
    }
  }
  if (s.isEmpty())
    return false;
  condition.Operator = op;
  switch (field.DataType()) {
  case TzefFieldType::ftString:
  case TzefFieldType::ftMemo:
    condition.Value = Variant(s);
    return true;
  case TzefFieldType::ftSmallint:
  case TzefFieldType::ftInteger:
  case TzefFieldType::ftLargeint: {
    bool ok = false;
    const qlonglong n = s.toLongLong(&ok);
    if (!ok)
      return false;
    condition.Value = Variant(int64_t(n));
    return true;
  }
  case TzefFieldType::ftBoolean: {
    const QString u = s.toUpper();
    if (u == QStringLiteral("IGEN") || u == QStringLiteral("1") || u == QStringLiteral("TRUE"))
      condition.Value = Variant(true);
    else if (u == QStringLiteral("NEM") || u == QStringLiteral("0") || u == QStringLiteral("FALSE"))
      condition.Value = Variant(false);
    else
      return false;
    return true;
  }
  case TzefFieldType::ftFloat:
  case TzefFieldType::ftCurrency:
  case TzefFieldType::ftFMTBcd: {
    Currency c;
    QString t = s;
    t.replace(u'.', FormatSettings().DecimalSeparator);
    if (!TryStrToCurr(t, c))
      return false;
    condition.Value = Variant(c);
    return true;
  }
  case TzefFieldType::ftDate:
  case TzefFieldType::ftDateTime:
  case TzefFieldType::ftTime: {
    TDateTime d;
    if (!(field.DataType() == TzefFieldType::ftTime ? TryStrToTime(s, d) : TryStrToDateTime(s, d)) &&
        !TryStrToDate(s, d))
      return false;
    condition.Value = Variant(d);
    return true;
  }
  default:
    return false;
  }
}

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
  using O = TzefGridFilterOperator;
  switch (op) {
  case O::foEqual: return ZefuiText("filter", "equals");
  case O::foNotEqual: return ZefuiText("filter", "does not equal");
  case O::foLess: return ZefuiText("filter", "is less than");
  case O::foLessEqual: return ZefuiText("filter", "is less than or equal to");
  case O::foGreater: return ZefuiText("filter", "is greater than");
  case O::foGreaterEqual: return ZefuiText("filter", "is greater than or equal to");
  case O::foBeginsWith: return ZefuiText("filter", "begins with");
  case O::foContains: return ZefuiText("filter", "contains");
  case O::foEndsWith: return ZefuiText("filter", "ends with");
  case O::foIsNull: return ZefuiText("filter", "is blank");
  case O::foIsNotNull: return ZefuiText("filter", "is not blank");
  case O::foBetween: return ZefuiText("filter", "between");
  }
  return QString();
}

} // namespace zef
