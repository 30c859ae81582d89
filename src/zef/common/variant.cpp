/*
 * Holds one dynamic value whose type code, FType, decides which field carries the payload, and
 * converts and compares such values. The accessors switch on that code and read the matching
 * field, so constructors, accessors and comparisons must agree on the pairing. Integer reads
 * funnel through AsInt64 and real ones through AsExtended; AsType picks an accessor by target type
 * and wraps its result in a new variant. Compare sorts both sides into kinds and then uses the
 * same accessors, while IdenticalTo looks at the stored fields without converting. An impossible
 * conversion raises EVariantTypeCastError, a number too large for the integer accessors
 * EVariantOverflowError.
 */
#include "variant.h"

#include "sysutils.h"
#include "zefexception.h"

#include <cmath>
#include <limits>

namespace zef {

// The field set here must be the one the accessors read for that type code. The integer types
// other than varUInt64 share FInt, whatever their width or sign.
Variant::Variant(bool v) : FType(varBoolean) { FBool = v; }
Variant::Variant(int16_t v) : FType(varSmallint) { FInt = v; }
Variant::Variant(int32_t v) : FType(varInteger) { FInt = v; }
Variant::Variant(int64_t v) : FType(varInt64) { FInt = v; }
Variant::Variant(int8_t v) : FType(varShortInt) { FInt = v; }
Variant::Variant(uint8_t v) : FType(varByte) { FInt = v; }
Variant::Variant(uint16_t v) : FType(varWord) { FInt = v; }
Variant::Variant(uint32_t v) : FType(varLongWord) { FInt = v; }
// Kept in FUInt because values above 9223372036854775807 have no int64 form; AsInt64 checks for
// them before casting.
Variant::Variant(uint64_t v) : FType(varUInt64) { FUInt = v; }
Variant::Variant(float v) : FType(varSingle) { FSingle = v; }
Variant::Variant(double v) : FType(varDouble) { FDouble = v; }
// FInt holds the raw currency number, not its whole units, so every read has to go through
// Currency::FromRaw.
Variant::Variant(Currency v) : FType(varCurrency) { FInt = v.Raw(); }
Variant::Variant(TDateTime v) : FType(varDate) { FDouble = v.Value(); }
Variant::Variant(const QString &v) : FType(varUString), FString(v) {}
Variant::Variant(const QByteArray &bytes) : FType(varBytes), FBytes(bytes) {}
Variant::Variant(const QList<Variant> &items)
    : FType(varArray | varVariant), FArray(std::make_shared<QList<Variant>>(items))
{
}

Variant Variant::Null()
{
  Variant v;
  v.FType = varNull;
  return v;
}

// The constructor has already set varUString, so a type code that is not one of the three string
// types leaves the result a varUString.
Variant Variant::FromString(const QString &v, uint16_t type)
{
  Variant r(v);
  if (type == varString || type == varOleStr || type == varUString)
    r.FType = type;
  return r;
}

// Stores the text as given, without checking it. It has to use '.' as decimal separator, since it
// is parsed later with invariant settings and AsString swaps the '.' for the current separator.
Variant Variant::FromFMTBcd(const QString &decimalText)
{
  Variant r;
  r.FType = varFMTBcd;
  r.FString = decimalText;
  return r;
}

Variant Variant::FromSQLTimeStamp(TDateTime v)
{
  Variant r;
  r.FType = varSQLTimeStamp;
  r.FDouble = v.Value();
  return r;
}

// Goes through the constructor of the wanted width, so the cast keeps just the low bits: 300 as
// varByte gives 44. A type code not listed yields a varInt64.
Variant Variant::FromInteger(int64_t v, uint16_t type)
{
  switch (type) {
  case varShortInt: return Variant(static_cast<int8_t>(v));
  case varSmallint: return Variant(static_cast<int16_t>(v));
  case varInteger: return Variant(static_cast<int32_t>(v));
  case varByte: return Variant(static_cast<uint8_t>(v));
  case varWord: return Variant(static_cast<uint16_t>(v));
  case varLongWord: return Variant(static_cast<uint32_t>(v));
  case varUInt64: return Variant(static_cast<uint64_t>(v));
  case varBoolean: return Variant(v != 0);
  default: return Variant(v);
  }
}

// Any type code other than varSingle and varDate yields a varDouble.
Variant Variant::FromDouble(double v, uint16_t type)
{
  if (type == varSingle)
    return Variant(static_cast<float>(v));
  if (type == varDate)
    return Variant(TDateTime(v));
  return Variant(v);
}

QString Variant::TypeName(uint16_t type)
{
  // Indexed by the type code itself, so the order is fixed; "$0F" fills slot 15 to keep the names
  // after it in place.
  static const char *const names[] = {"Empty", "Null", "Smallint", "Integer", "Single", "Double", "Currency",
                                      "Date", "OleStr", "Dispatch", "Error", "Boolean", "Variant", "Unknown",
                                      "Decimal", "$0F", "ShortInt", "Byte", "Word", "LongWord", "Int64",
                                      "UInt64"};
  // The mask strips the array flag, so the call recurses once: varArray | varVariant gives "Array
  // Variant".
  if (type & varArray)
    return QStringLiteral("Array ") + TypeName(type & varTypeMask);
  if (type < sizeof(names) / sizeof(names[0]))
    return QString::fromLatin1(names[type]);
  switch (type) {
  case varString: return QStringLiteral("String");
  case varAny: return QStringLiteral("Any");
  case varUString: return QStringLiteral("UnicodeString");
  case varFMTBcd: return QStringLiteral("FMTBcdVariantType");
  case varSQLTimeStamp: return QStringLiteral("SQLTimeStampVariantType");
  case varSQLTimeStampOffset: return QStringLiteral("SQLTimeStampOffsetVariantType");
  // Four hex digits, padded with zeros; arg() writes them in lower case, hence toUpper: 0x1ab
  // gives "$01AB".
  default: return QStringLiteral("$%1").arg(type, 4, 16, QLatin1Char('0')).toUpper();
  }
}

// Callers end on this call with no return value after it, so it must always throw.
void Variant::raiseCast(uint16_t target) const
{
  ZEF_RAISE(EVariantTypeCastError,
            QStringLiteral("Could not convert variant of type (%1) into type (%2)").arg(TypeName(FType), TypeName(target)));
}

// Gives a shared empty list when there is no array, so callers can loop without testing the type
// first. The reference is good only while the array it points to lives.
const QList<Variant> &Variant::ArrayItems() const
{
  static const QList<Variant> empty;
  return FArray ? *FArray : empty;
}

// Empty and Null both read as an empty string here, unlike in the numeric accessors, where Null
// raises. Numbers and dates come out in the current format settings.
QString Variant::AsString() const
{
  switch (FType) {
  case varEmpty:
  case varNull:
    return QString();
  case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
  case varLongWord: case varInt64:
    return QString::number(FInt);
  case varUInt64:
    return QString::number(FUInt);
  case varBoolean:
    return BoolToStr(FBool);
  case varSingle:
    return FloatToStr(FSingle);
  case varDouble:
    return FloatToStr(FDouble);
  case varCurrency:
    return CurrToStr(Currency::FromRaw(FInt));
  case varDate:
  case varSQLTimeStamp:
  case varSQLTimeStampOffset:
    return DateTimeToStr(TDateTime(FDouble));
  case varOleStr: case varString: case varUString:
    return FString;
  case varFMTBcd: {
    QString s = FString;
    s.replace(u'.', FormatSettings().DecimalSeparator);
    return s;
  }
  case varBytes:
    return QString::fromUtf8(FBytes);
  default:
    raiseCast(varUString);
  }
}

namespace {

// The stored text has '.' as separator whatever the current settings are, so it must be read with
// the invariant ones.
bool fmtBcdToExtended(const QString &text, long double &out)
{
  return TryStrToFloat(text, out, TFormatSettings::Invariant());
}

} // namespace

// Empty counts as 0, but Null has no case of its own and raises through the default branch.
// Fractions are rounded, not cut off.
int64_t Variant::AsInt64() const
{
  switch (FType) {
  case varEmpty:
    return 0;
  case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
  case varLongWord: case varInt64:
    return FInt;
  case varUInt64:
    if (FUInt > uint64_t(std::numeric_limits<int64_t>::max()))
      ZEF_RAISE(EVariantOverflowError, QStringLiteral("Arithmetic overflow converting variant of type (UInt64) into type (Int64)"));
    return static_cast<int64_t>(FUInt);
  case varBoolean:
    return FBool ? -1 : 0;
  case varCurrency: {
    // rounded, a half to even
    const Currency c = Currency::FromRaw(FInt);
    return static_cast<int64_t>(std::nearbyintl(c.ToLongDouble()));
  }
  case varSingle: case varDouble: case varDate: case varSQLTimeStamp: case varFMTBcd: {
    const long double d = AsExtended();
    // Written as a negated range test so that NaN, for which both comparisons are false, raises as
    // well instead of reaching the cast.
    if (!(d < 9.2233720368547758e18L && d >= -9.2233720368547758e18L))
      ZEF_RAISE(EVariantOverflowError, QStringLiteral("Arithmetic overflow converting variant of type (%1) into type (Int64)").arg(TypeName(FType)));
    // With the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives
    // 4.
    return static_cast<int64_t>(std::nearbyintl(d));
  }
  // Whole numbers are tried first, so large ones don't depend on the precision of long double.
  // Other text is read as a float and rounded. Text out of range raises the cast error, not the
  // overflow error used for numeric types.
  case varOleStr: case varString: case varUString: {
    int64_t v;
    if (TryStrToInt64(FString, v))
      return v;
    long double d;
    if (TryStrToFloat(FString, d) && d < 9.2233720368547758e18L && d >= -9.2233720368547758e18L)
      return static_cast<int64_t>(std::nearbyintl(d));
    raiseCast(varInt64);
  }
  default:
    raiseCast(varInt64);
  }
}

// The range is tested after AsInt64 has rounded: 2147483647.4 becomes 2147483647 and fits, while
// 2147483647.5 rounds to the even 2147483648 and raises.
int32_t Variant::AsInteger() const
{
  const int64_t v = AsInt64();
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    ZEF_RAISE(EVariantOverflowError, QStringLiteral("Arithmetic overflow converting variant of type (%1) into type (Integer)").arg(TypeName(FType)));
  return static_cast<int32_t>(v);
}

uint64_t Variant::AsUInt64() const
{
  // Must come before the AsInt64 route, which raises for the upper half of the range. Other types
  // can therefore give at most 9223372036854775807.
  if (FType == varUInt64)
    return FUInt;
  const int64_t v = AsInt64();
  if (v < 0)
    ZEF_RAISE(EVariantOverflowError, QStringLiteral("Arithmetic overflow converting variant of type (%1) into type (UInt64)").arg(TypeName(FType)));
  return static_cast<uint64_t>(v);
}

long double Variant::AsExtended() const
{
  switch (FType) {
  case varEmpty:
    return 0;
  case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
  case varLongWord: case varInt64:
    return static_cast<long double>(FInt);
  case varUInt64:
    return static_cast<long double>(FUInt);
  // True is -1, as in AsInt64, so a Boolean has the same number on either numeric path.
  case varBoolean:
    return FBool ? -1 : 0;
  case varSingle:
    return FSingle;
  case varDouble: case varDate: case varSQLTimeStamp: case varSQLTimeStampOffset:
    return FDouble;
  case varCurrency:
    return Currency::FromRaw(FInt).ToLongDouble();
  case varFMTBcd: {
    long double d;
    if (fmtBcdToExtended(FString, d))
      return d;
    raiseCast(varDouble);
  }
  case varOleStr: case varString: case varUString: {
    long double d;
    if (TryStrToFloat(FString, d))
      return d;
    raiseCast(varDouble);
  }
  default:
    raiseCast(varDouble);
  }
}

// Integers, BCD values and text get their own routes so that they don't pass through floating
// point; the remaining types do, by way of AsExtended, which also raises for Null.
Currency Variant::AsCurrency() const
{
  switch (FType) {
  case varCurrency:
    return Currency::FromRaw(FInt);
  case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
  case varLongWord: case varInt64: case varBoolean:
    return Currency(AsInt64());
  case varFMTBcd:
    if (auto c = Currency::Parse(FString))
      return *c;
    raiseCast(varCurrency);
  case varOleStr: case varString: case varUString: {
    Currency c;
    if (TryStrToCurr(FString, c))
      return c;
    raiseCast(varCurrency);
  }
  default:
    return Currency::FromDouble(AsExtended());
  }
}

TDateTime Variant::AsDateTime() const
{
  switch (FType) {
  case varDate: case varSQLTimeStamp: case varSQLTimeStampOffset:
    return TDateTime(FDouble);
  case varOleStr: case varString: case varUString: {
    TDateTime d;
    if (TryStrToDateTime(FString, d))
      return d;
    raiseCast(varDate);
  }
  // A number becomes the TDateTime value directly, so Empty gives the date-time of value 0.
  default:
    return TDateTime(static_cast<double>(AsExtended()));
  }
}

bool Variant::AsBoolean() const
{
  switch (FType) {
  case varBoolean:
    return FBool;
  case varOleStr: case varString: case varUString: {
    bool b;
    if (TryStrToBool(FString, b))
      return b;
    raiseCast(varBoolean);
  }
  // Caught here so that the error names Boolean as the target; AsExtended would raise too, but
  // name Double. Empty falls through to the default and reads as False.
  case varNull:
    raiseCast(varBoolean);
  default:
    return AsExtended() != 0;
  }
}

// Types other than varBytes give the UTF-8 bytes of their text, not their binary form: the integer
// 12 gives the two characters "12".
QByteArray Variant::AsBytes() const
{
  if (FType == varBytes)
    return FBytes;
  if (FType == varNull || FType == varEmpty)
    return QByteArray();
  return AsString().toUtf8();
}

// The order of the early tests matters. Any value, Null included, can become Empty or Null; Null
// to any other type is then refused before the switch, because AsString and AsBytes would quietly
// turn it into an empty value.
Variant Variant::AsType(uint16_t type) const
{
  if (type == FType)
    return *this;
  if (type == varEmpty)
    return Variant();
  if (type == varNull)
    return Null();
  if (FType == varNull)
    raiseCast(type);
  switch (type) {
  case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
  case varLongWord: case varInt64: {
    const int64_t v = AsInt64();
    return FromInteger(v, type);
  }
  case varUInt64:
    return Variant(AsUInt64());
  case varBoolean:
    return Variant(AsBoolean());
  case varSingle:
    return Variant(static_cast<float>(AsExtended()));
  case varDouble:
    return Variant(static_cast<double>(AsExtended()));
  case varCurrency:
    return Variant(AsCurrency());
  case varDate:
    return Variant(AsDateTime());
  case varOleStr: case varString: case varUString:
    return FromString(AsString(), type);
  // The text must be built with '.' as separator. Currency and ordinal values are written from
  // their exact form, and only the rest goes through floating point.
  case varFMTBcd: {
    if (FType == varCurrency)
      return FromFMTBcd(Currency::FromRaw(FInt).ToString());
    if (IsOrdinal())
      return FromFMTBcd(QString::number(AsInt64()));
    return FromFMTBcd(FloatToStr(AsExtended(), TFormatSettings::Invariant()));
  }
  case varSQLTimeStamp:
    return FromSQLTimeStamp(AsDateTime());
  case varBytes:
    return Variant(AsBytes());
  default:
    raiseCast(type);
  }
}

namespace {

// The groups Compare tells apart. Dates, timestamps and BCD values count as numbers, so they
// compare by value with plain numbers.
enum class Kind { Empty, Null, Number, Text, Other };

Kind kindOf(const Variant &v)
{
  const uint16_t t = v.Type();
  if (t == varEmpty)
    return Kind::Empty;
  if (t == varNull)
    return Kind::Null;
  if (Variant::IsNumericType(t) || t == varDate || t == varFMTBcd || t == varSQLTimeStamp || t == varSQLTimeStampOffset)
    return Kind::Number;
  if (Variant::IsStrType(t))
    return Kind::Text;
  return Kind::Other;
}

// Needs nothing but operator< of the type; when neither side is less, the result is 0.
template <class T>
int cmp3(const T &a, const T &b)
{
  return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

// Gives -1, 0 or 1. Null is tested first, so it sorts below every other value, even one that
// otherwise can't be compared.
int Variant::Compare(const Variant &a, const Variant &b)
{
  const Kind ka = kindOf(a), kb = kindOf(b);
  if (ka == Kind::Null || kb == Kind::Null) {
    if (ka == kb)
      return 0;
    return ka == Kind::Null ? -1 : 1;
  }
  // Byte arrays compare only with each other; any other pairing with this kind raises.
  if (ka == Kind::Other || kb == Kind::Other) {
    if (a.IsBytes() && b.IsBytes())
      return cmp3(a.FBytes, b.FBytes);
    ZEF_RAISE(EVariantTypeCastError, QStringLiteral("Invalid variant operation"));
  }
  if (ka == Kind::Empty && kb == Kind::Empty)
    return 0;
  // Two texts compare as text, so "10" is less than "9", while "10" against the number 9 is
  // compared numerically and is greater. Empty acts as "" here and as 0 against a number.
  if ((ka == Kind::Text || ka == Kind::Empty) && (kb == Kind::Text || kb == Kind::Empty))
    return cmp3(a.AsString(), b.AsString());
  // at least one number: compare numerically; exact for integers and currency
  if (a.IsOrdinal() && b.IsOrdinal() && a.FType != varUInt64 && b.FType != varUInt64)
    return cmp3(a.AsInt64(), b.AsInt64());
  // Leaves varUInt64 to the extended comparison below: AsInt64 in the branch above would raise for
  // its large values, and AsCurrency goes through AsExtended for it anyway.
  if ((a.FType == varCurrency || a.IsOrdinal()) && (b.FType == varCurrency || b.IsOrdinal()) &&
      a.FType != varUInt64 && b.FType != varUInt64)
    return cmp3(a.AsCurrency(), b.AsCurrency());
  // Text that is not a number raises the cast error here, so comparing "abc" with 5 doesn't simply
  // give unequal.
  return cmp3(a.AsExtended(), b.AsExtended());
}

bool Variant::Equal(const Variant &a, const Variant &b)
{
  return Compare(a, b) == 0;
}

// Stricter than Equal about missing values: Empty matches just Empty and Null just Null, whereas
// Equal takes Empty as equal to 0 and to "". Two present values are left to Equal, which raises if
// they can't be compared.
bool Variant::SameValue(const Variant &a, const Variant &b)
{
  if (a.IsEmpty())
    return b.IsEmpty();
  if (a.IsNull())
    return b.IsNull();
  if (b.IsEmpty() || b.IsNull())
    return false;
  return Equal(a, b);
}

// Type and stored value must both match, so an Integer 5 and an Int64 5 differ although Equal
// accepts them. BCD values compare by their text, so "1.0" and "1.00" differ too.
bool Variant::IdenticalTo(const Variant &o) const
{
  if (FType != o.FType)
    return false;
  switch (FType) {
  case varEmpty: case varNull:
    return true;
  case varUInt64:
    return FUInt == o.FUInt;
  case varSingle:
    return FSingle == o.FSingle;
  case varDouble: case varDate: case varSQLTimeStamp: case varSQLTimeStampOffset:
    return FDouble == o.FDouble;
  case varBoolean:
    return FBool == o.FBool;
  case varOleStr: case varString: case varUString: case varFMTBcd:
    return FString == o.FString;
  case varBytes:
    return FBytes == o.FBytes;
  default:
    // Arrays match when they have the same length and identical items in the same order; nested
    // arrays are handled by the recursion.
    if (IsArray()) {
      const auto &x = ArrayItems(), &y = o.ArrayItems();
      if (x.size() != y.size())
        return false;
      for (qsizetype i = 0; i < x.size(); ++i)
        if (!x[i].IdenticalTo(y[i]))
          return false;
      return true;
    }
    // Covers the remaining integer types and currency, whose raw number is in FInt.
    return FInt == o.FInt;
  }
}

} // namespace zef
