/*
 * Answers reflection questions for the rest of the program: which type has this GUID or name,
 * which typed value a variant holds, and how a value becomes one of another type. The centre is
 * TryConvertValue, which looks up a step by source and target kind in a table built once, then
 * falls back to nullable handling and finally to the default TValueConverter. The steps share one
 * signature and report failure by returning false, so a failed step merely hands the value to the
 * next stage. TryGetInterface and SetFloatValue serve both those steps and outside callers.
 */
#include "rttihelper.h"

#include "sysutils.h"
#include "valueconverters.h"

#include <array>
#include <cmath>

namespace zef {

// Scans the registered types in their own order. The kind is tested before the GUID so that only
// interface types can match, and AType is null whenever the result is false.
bool TzefRTTI::FindType(const TGUID &AGuid, const TTypeInfo *&AType)
{
  for (const TTypeInfo *t : TRttiContext::GetTypes())
    if (t->Kind == TTypeKind::tkInterface && t->Guid == AGuid) {
      AType = t;
      return true;
    }
  AType = nullptr;
  return false;
}

bool TzefRTTI::FindType(const QString &AName, const TTypeInfo *&AType)
{
  AType = TRttiContext::FindType(AName);
  // The short-name scan runs only after the exact lookup has failed, so a precise name is never
  // overridden by a looser match. If several types share a short name, the first in GetTypes order
  // wins.
  if (!AType)
    for (const TTypeInfo *t : TRttiContext::GetTypes())
      if (t->Name.compare(AName, Qt::CaseInsensitive) == 0) {
        AType = t;
        break;
      }
  return AType != nullptr;
}

TValue TzefRTTI::ValueFromVariant(const Variant &AValue)
{
  // Each case picks the C++ type that the resulting TValue will carry, because later conversions
  // are chosen by that type. An unassigned variant gives an empty TValue, while Null goes through
  // FromVariant, so the two take separate paths.
  switch (AValue.Type()) {
  case varEmpty: return TValue();
  case varNull: return TValue::FromVariant(AValue);
  case varSQLTimeStamp:
  case varSQLTimeStampOffset: return TValue::From(AValue.AsDateTime());
  case varFMTBcd: {
    // A decimal without a fraction becomes a 64-bit integer and anything else a double: the text
    // 42 gives int64 42, while 42.5 fails the integer parse and gives 42.5.
    int64_t whole = 0;
    if (TryStrToInt64(AValue.FMTBcdText().trimmed(), whole))
      return TValue::From(whole);
    return TValue::From(AValue.AsDouble());
  }
  case varSmallint: return TValue::From(int16_t(AValue.AsInteger()));
  case varInteger: return TValue::From(AValue.AsInteger());
  case varShortInt: return TValue::From(int8_t(AValue.AsInteger()));
  case varByte: return TValue::From(uint8_t(AValue.AsInteger()));
  case varWord: return TValue::From(uint16_t(AValue.AsInteger()));
  // Read as 64 bits first, because an unsigned 32-bit value such as 4000000000 lies above the
  // signed 32-bit maximum of 2147483647.
  case varLongWord: return TValue::From(uint32_t(AValue.AsInt64()));
  case varInt64: return TValue::From(AValue.AsInt64());
  case varUInt64: return TValue::From(AValue.AsUInt64());
  case varSingle:
  case varDouble: return TValue::From(AValue.AsDouble());
  case varCurrency: return TValue::From(AValue.AsCurrency());
  case varDate: return TValue::From(AValue.AsDateTime());
  case varBoolean: return TValue::From(AValue.AsBoolean());
  case varOleStr:
  case varString:
  case varUString: return TValue::From(AValue.AsString());
  default: return TValue::FromVariant(AValue);
  }
}

// ---- The conversion table -----------------------------------------------------------

namespace {

using Step = bool (*)(const TValue &, const TTypeInfo *, TValue &);

// Stands in for each pair of kinds without a conversion, so the table holds no null pointer and
// its entries can be called without a test.
bool failConversion(const TValue &, const TTypeInfo *, TValue &) { return false; }
bool castConversion(const TValue &v, const TTypeInfo *t, TValue &r) { return v.TryCast(t, r); }

// Ordinals travel as int64_t, so an unsigned 64-bit value of 2^63 or more shows up negative.
// 18446744073709551615 arrives as -1 and is accepted by an unsigned 64-bit target but refused by a
// signed one, whereas a true -1 is refused by the unsigned target. Other targets check their own
// range: with limits 0 to 255, 300 fails.
bool ordinalToOrdinal(const TValue &v, const TTypeInfo *t, TValue &r)
{
  const int64_t ord = v.AsOrdinal();
  const bool sourceUnsignedHigh = v.TypeInfo()->Unsigned64 && ord < 0;
  if (t->Unsigned64) {
    if (ord < 0 && !sourceUnsignedHigh)
      return false;
  } else if (sourceUnsignedHigh || ord < t->MinValue || ord > t->MaxValue) {
    return false;
  }
  r = TValue::FromOrdinal(t, ord);
  return true;
}

bool ordinalToFloat(const TValue &v, const TTypeInfo *t, TValue &r)
{
  const int64_t ord = v.AsOrdinal();
  // The unsigned reinterpretation has to come before the widening, otherwise a large unsigned
  // 64-bit source would turn into a negative float.
  r = SetFloatValue(t, v.TypeInfo()->Unsigned64 ? static_cast<long double>(static_cast<uint64_t>(ord))
                                                : static_cast<long double>(ord));
  return true;
}

bool anyToText(const TValue &v, const TTypeInfo *t, TValue &r)
{
  r = TValue::FromText(t, v.ToString());
  return true;
}

// Only whole numbers pass: 3.0 gives 3, while 3.5 fails instead of being rounded. NaN fails too,
// since it differs from itself. Positive values for an unsigned 64-bit target are cast through
// uint64_t, because 2^63 and above do not fit int64_t.
bool floatToOrdinal(const TValue &v, const TTypeInfo *t, TValue &r)
{
  const long double f = v.AsExtended();
  if (f != std::truncl(f))
    return false;
  r = TValue::FromOrdinal(t, t->Unsigned64 && f > 0 ? int64_t(uint64_t(f)) : int64_t(f));
  return true;
}

bool floatToText(const TValue &v, const TTypeInfo *t, TValue &r)
{
  r = TValue::FromText(t, v.ToString()); // dates, times and date-times by their own forms
  return true;
}

bool objectToBoolean(const TValue &v, const TTypeInfo *t, TValue &r)
{
  // The table registers this step for every enumeration target, so the exact type must be checked
  // here. For bool the result says whether the object pointer is non-null.
  if (t != TypeInfo<bool>())
    return false;
  r = TValue::FromOrdinal(t, v.AsObject() ? 1 : 0);
  return true;
}

bool recordToMethod(const TValue &v, const TTypeInfo *t, TValue &r)
{
  // Of all record types only TMethod itself qualifies, because its raw bytes are then taken as a
  // value of the target method type.
  if (v.TypeInfo() != TypeInfo<TMethod>())
    return false;
  r = TValue::Make(v.GetReferenceToRawData(), t);
  return true;
}

bool interfaceToObject(const TValue &v, const TTypeInfo *t, TValue &r)
{
  // The object behind the interface is first wrapped as a plain TObject, which leaves it to
  // TryCast to decide whether it fits the target class.
  return TValue::FromObject(v.AsObject(), TObject::StaticTypeInfo()).TryCast(t, r);
}

bool toInterface(const TValue &v, const TTypeInfo *t, TValue &r)
{
  if (TryGetInterface(v, t, r))
    return true;
  // TryGetInterface leaves its output alone on failure, so the result is cleared here.
  r = TValue();
  return false;
}

bool textToOrdinal(const TValue &v, const TTypeInfo *t, TValue &r)
{
  int64_t n = 0;
  if (!TryStrToInt64(v.AsString(), n))
    return false;
  r = TValue::FromOrdinal(t, n);
  return true;
}

bool textToEnumeration(const TValue &v, const TTypeInfo *t, TValue &r)
{
  // A text that names no member fails the step (the member lookup gives -1).
  const int64_t ord = t->EnumValue(v.AsString());
  if (ord < 0)
    return false;
  r = TValue::FromOrdinal(t, ord);
  return true;
}

bool textToFloat(const TValue &v, const TTypeInfo *t, TValue &r)
{
  const QString s = v.AsString();
  TDateTime d;
  // Dates, times and date-times have the same kind as ordinary floats, so they must be told apart
  // by exact type before the numeric parse.
  if (t == TypeInfo<TDateTime>()) {
    if (!TryStrToDateTime(s, d))
      return false;
    r = TValue::FromFloat(t, d.Value());
    return true;
  }
  if (t == TypeInfo<TDate>()) {
    if (!TryStrToDate(s, d))
      return false;
    r = TValue::FromFloat(t, d.Value());
    return true;
  }
  if (t == TypeInfo<TTime>()) {
    if (!TryStrToTime(s, d))
      return false;
    r = TValue::FromFloat(t, d.Value());
    return true;
  }
  long double f = 0;
  if (!TryStrToFloat(s, f))
    return false;
  r = SetFloatValue(t, f);
  return true;
}

using Table = std::array<std::array<Step, TypeKindCount>, TypeKindCount>;

const Table &conversionTable()
{
  static const Table table = [] {
    Table t;
    // Filled before any pair is registered, so pairs not listed below fail cleanly.
    for (auto &row : t)
      row.fill(&failConversion);
    using K = TTypeKind;
    // The first index is the source kind and the second the target kind. TryConvertValue must
    // index in the same order.
    auto set = [&t](K s, K d, Step step) { t[size_t(s)][size_t(d)] = step; };
    const K ordTargets[] = {K::tkInteger, K::tkChar, K::tkEnumeration, K::tkInt64};
    // tkWChar is a source here but not a target, as it is missing from ordTargets. Conversions to
    // it fall through to the later stages of TryConvertValue.
    for (K s : {K::tkInteger, K::tkChar, K::tkWChar, K::tkEnumeration, K::tkInt64}) {
      for (K d : ordTargets)
        set(s, d, &ordinalToOrdinal);
      set(s, K::tkFloat, &ordinalToFloat);
    }
    set(K::tkInteger, K::tkString, &anyToText);
    set(K::tkInteger, K::tkUString, &anyToText);
    set(K::tkEnumeration, K::tkUString, &anyToText);
    set(K::tkInt64, K::tkUString, &anyToText);
    set(K::tkFloat, K::tkInteger, &floatToOrdinal);
    set(K::tkFloat, K::tkInt64, &floatToOrdinal);
    set(K::tkFloat, K::tkUString, &floatToText);
    set(K::tkClass, K::tkEnumeration, &objectToBoolean);
    set(K::tkClass, K::tkClass, &castConversion);
    set(K::tkRecord, K::tkMethod, &recordToMethod);
    set(K::tkInterface, K::tkClass, &interfaceToObject);
    set(K::tkInterface, K::tkInterface, &toInterface);
    set(K::tkUString, K::tkInteger, &textToOrdinal);
    set(K::tkUString, K::tkInt64, &textToOrdinal);
    set(K::tkUString, K::tkEnumeration, &textToEnumeration);
    set(K::tkUString, K::tkFloat, &textToFloat);
    return t;
  }();
  return table;
}

} // namespace

// Tries the cheapest answers first and stops at the first success: empty value, missing target,
// identical type, table step, nullable source, nullable target, then the default converter. A
// stage that fails may already have written to result, so callers should use it only when true is
// returned.
bool TryConvertValue(const TValue &value, const TTypeInfo *target, TValue &result)
{
  if (value.IsEmpty() && target) {
    result = TValue::Make(nullptr, target);
    return true;
  }
  // With no target there is nothing to convert to, and the answer is an empty value that still
  // counts as success.
  if (value.IsEmpty() || !target) {
    result = TValue();
    return true;
  }
  if (value.TypeInfo() == target) {
    result = value;
    return true;
  }
  const Step step = conversionTable()[size_t(value.Kind())][size_t(target->Kind)];
  if (step(value, target, result))
    return true;

  // A nullable source is opened and its content cast directly, without going back through the
  // table.
  TValue content;
  if (TryGetNullableValue(value, content) && content.TryCast(target, result))
    return true;

  // For a nullable target the value is converted to the underlying type first and then wrapped.
  // The text 5 for a nullable integer becomes the integer 5 through textToOrdinal, and
  // SetNullableValue stores it in a freshly made nullable.
  if (IsNullableTypeInfo(target)) {
    TValue inner;
    if (TryConvertValue(value, GetUnderlyingType(target), inner)) {
      result = TValue::Make(nullptr, target);
      SetNullableValue(result, inner);
      return true;
    }
  }

  if (value.Kind() != TTypeKind::tkUnknown) {
    // A TValue held inside another TValue is unwrapped and the conversion starts again with the
    // inner one, so an empty inner value gets the default of the target.
    if (value.TypeInfo() == TypeInfo<TValue>())
      return TryConvertValue(*static_cast<const TValue *>(value.GetReferenceToRawData()), target, result);
    return TValueConverter::Default().TryConvert(value, target, result);
  }

  switch (target->Kind) {
  case TTypeKind::tkInteger:
  case TTypeKind::tkChar:
  case TTypeKind::tkEnumeration:
  case TTypeKind::tkWChar:
  case TTypeKind::tkInt64:
    result = TValue::FromOrdinal(target, 0);
    return true;
  case TTypeKind::tkFloat:
    result = SetFloatValue(target, 0);
    return true;
  case TTypeKind::tkUString:
    result = TValue::FromText(target, QString());
    return true;
  default:
    return TValueConverter::Default().TryConvert(value, target, result);
  }
}

// Takes the first constructor without parameters. The returned pointer refers into the type's own
// method list, so the caller does not own it, and it is null on failure.
bool TryGetDefaultConstructor(const TTypeInfo *type, const TRttiMethod *&method)
{
  method = nullptr;
  if (!type || !type->Struct)
    return false;
  for (const TRttiMethod &m : type->Struct->Methods)
    if (m.IsConstructor && m.ParameterCount() == 0) {
      method = &m;
      return true;
    }
  return false;
}

// Accepts only class and interface values. A class instance is asked by GUID whether it supports
// the interface, while an interface value is judged by its declared type alone. On failure intf is
// left as it was.
bool TryGetInterface(const TValue &value, const TTypeInfo *interfaceType, TValue &intf)
{
  const TTypeKind k = value.Kind();
  if ((k != TTypeKind::tkClass && k != TTypeKind::tkInterface) || !interfaceType ||
      interfaceType->Kind != TTypeKind::tkInterface)
    return false;
  if (value.TypeInfo() == interfaceType) {
    intf = value;
    return true;
  }
  TObject *obj = value.AsObject();
  if (k == TTypeKind::tkClass) {
    if (!obj || !obj->SupportsInterface(interfaceType->Guid))
      return false;
    intf = TValue::FromInterface(obj, interfaceType);
    return true;
  }
  // Climbs the ancestors of the declared interface, so a value can be widened to a parent
  // interface but not switched to an unrelated one that the object also implements.
  for (const TTypeInfo *i = value.TypeInfo(); i; i = i->ParentInterface)
    if (i == interfaceType) {
      intf = TValue::FromInterface(obj, interfaceType);
      return true;
    }
  return false;
}

TValue SetFloatValue(const TTypeInfo *floatType, long double value)
{
  return TValue::FromFloat(floatType, value);
}

// Either type may be null: a missing source is shown as <unknown> and a missing target as blank
// text.
void RaiseConvertError(const TTypeInfo *source, const TTypeInfo *target)
{
  ZEF_RAISE(EConvertError, QStringLiteral("%1 cannot be converted to %2")
                               .arg(source ? source->Name : QStringLiteral("<unknown>"), target ? target->Name : QString()));
}

// These tests compare the exact type, so a TDateTime value counts as neither a date nor a time.
bool IsBooleanValue(const TValue &value) { return value.TypeInfo() == TypeInfo<bool>(); }
bool IsDateValue(const TValue &value) { return value.TypeInfo() == TypeInfo<TDate>(); }
bool IsDateTimeValue(const TValue &value) { return value.TypeInfo() == TypeInfo<TDateTime>(); }
bool IsTimeValue(const TValue &value) { return value.TypeInfo() == TypeInfo<TTime>(); }

// Judged by kind alone, so characters, enumerations including bool, and dates and times, which are
// floats, all count as numeric.
bool IsNumericValue(const TValue &value)
{
  switch (value.Kind()) {
  case TTypeKind::tkInteger:
  case TTypeKind::tkChar:
  case TTypeKind::tkEnumeration:
  case TTypeKind::tkFloat:
  case TTypeKind::tkWChar:
  case TTypeKind::tkInt64:
    return true;
  default:
    return false;
  }
}

// These accessors rely on AsType and do not consult the conversion table. Use TryConvertValue when
// the value may hold another kind, such as text.
TDate ValueToDate(const TValue &value) { return value.AsType<TDate>(); }
TDateTime ValueToDateTime(const TValue &value) { return value.AsType<TDateTime>(); }
TTime ValueToTime(const TValue &value) { return value.AsType<TTime>(); }
double ValueToDouble(const TValue &value) { return value.AsType<double>(); }
long double ValueToExtended(const TValue &value) { return value.AsType<long double>(); }
float ValueToSingle(const TValue &value) { return value.AsType<float>(); }

// The static parameter type becomes the type of the value, so a TDate stays recognisable to
// IsDateValue instead of becoming a plain number.
TValue DateToValue(TDate date) { return TValue::From(date); }
TValue TimeToValue(TTime time) { return TValue::From(time); }
TValue StringToValue(const QString &text) { return TValue::From(text); }

} // namespace zef
