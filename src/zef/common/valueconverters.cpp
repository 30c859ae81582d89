/*
 * Converts run-time typed values between types by looking up a small converter for the source and
 * target. The default converter asks the factory, whose four dictionaries are searched from the
 * exact type pair down to the pair of kinds, and falls back to the value's own cast when no entry
 * fits. The built-in converters are registered once, before the first lookup, and the nullable
 * ones call the default converter again for their content. Date, float-pattern and colour text
 * routines further down serve the converters that need them.
 */
#include "valueconverters.h"

#include <QDate>
#include <cmath>
#include <map>
#include <mutex>

namespace zef {

// The unnamed pointer only picks the overload. The static initialiser builds and registers the
// record description once, so later calls return the same address and the type can be compared by
// pointer.
const TTypeInfo *ZefTypeInfo(TFormatSettings *)
{
  static const TTypeInfo *info = [] {
    auto *t = new TTypeInfo; // lives for the run
    t->Kind = TTypeKind::tkRecord;
    t->Name = QStringLiteral("TFormatSettings");
    t->UnitName = QStringLiteral("System.SysUtils");
    t->Struct = std::make_shared<TRttiStructure>();
    FillTypeOps<TFormatSettings>(*t);
    TRttiContext::Register(t);
    return t;
  }();
  return info;
}

TTypeKinds TextKinds()
{
  return {TTypeKind::tkString, TTypeKind::tkLString, TTypeKind::tkWString, TTypeKind::tkUString};
}
TTypeKinds IntegerKinds() { return {TTypeKind::tkInteger, TTypeKind::tkInt64}; }

static TTypeKinds operator+(TTypeKinds a, const TTypeKinds &b)
{
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

[[noreturn]] static void raiseArgumentOutOfRange(const QString &argumentName)
{
  ZEF_RAISE(EArgumentOutOfRangeException,
            QStringLiteral("Specified argument was out of the range of valid values: %1").arg(argumentName));
}

// ---- TValueConverter ----------------------------------------------------------------

TValue TValueConverter::Convert(const TValue &value, const TTypeInfo *target)
{
  return ConvertCore(value, target, TValue());
}

TValue TValueConverter::Convert(const TValue &value, const TTypeInfo *target, const TValue &parameter)
{
  return ConvertCore(value, target, parameter);
}

bool TValueConverter::TryConvert(const TValue &value, const TTypeInfo *target, TValue &result)
{
  return TryConvert(value, target, result, TValue());
}

bool TValueConverter::TryConvert(const TValue &value, const TTypeInfo *target, TValue &result, const TValue &parameter)
{
  // Converters report failure by raising, so this wrapper turns anything derived from
  // std::exception into false and an empty result. What result held before is lost on failure;
  // other exception types pass through.
  try {
    result = ConvertCore(value, target, parameter);
    return true;
  } catch (const std::exception &) {
    result = TValue();
    return false;
  }
}

void TValueConverter::RaiseTrying(const TValue &value, const TTypeInfo *target)
{
  ZEF_RAISE(EConvertError, QStringLiteral("Trying to convert %1 to %2").arg(value.TypeName(), target ? target->Name : QString()));
}

namespace {

// Ends with nullptr, which isExactInteger uses as its stop mark. Types are compared by address, so
// a type that merely shares an integer kind but is not one of these eight is refused by the
// converters that ask.
const TTypeInfo *const *exactIntegerTargets()
{
  static const TTypeInfo *const list[] = {TypeInfo<int32_t>(), TypeInfo<uint32_t>(), TypeInfo<int64_t>(),
                                          TypeInfo<uint64_t>(), TypeInfo<int16_t>(), TypeInfo<uint16_t>(),
                                          TypeInfo<int8_t>(),  TypeInfo<uint8_t>(),  nullptr};
  return list;
}
bool isExactInteger(const TTypeInfo *t)
{
  for (auto p = exactIntegerTargets(); *p; ++p)
    if (*p == t)
      return true;
  return false;
}

// The flag separates a missing pattern from an empty one: an empty text parameter still sets has,
// and the caller then formats with that empty pattern rather than with the default text form.
QString paramText(const TValue &parameter, bool &has)
{
  has = parameter.TypeInfo() && parameter.TypeInfo()->IsText();
  return has ? parameter.AsString() : QString();
}

// The returned pointer refers to data held by parameter and must not be used after that is gone. A
// parameter of another type gives nullptr, and the caller then takes the global settings.
const TFormatSettings *paramSettings(const TValue &parameter)
{
  if (parameter.TypeInfo() == TypeInfo<TFormatSettings>())
    return static_cast<const TFormatSettings *>(parameter.GetReferenceToRawData());
  return nullptr;
}

long double floatOf(const TValue &v) { return v.AsExtended(); }
TDateTime dateOf(const TValue &v) { return TDateTime(double(v.AsExtended())); }

// Declares a converter class and then opens the definition of its ConvertCore, so the braces
// written after each use are the method body. The arguments are marked maybe_unused because many
// bodies need just one or two of them.
#define ZEF_CONVERTER(Name)                                                                 \
  class Name : public TValueConverter                                                       \
  {                                                                                         \
  protected:                                                                                \
    TValue ConvertCore(const TValue &value, const TTypeInfo *target, const TValue &parameter) override; \
  };                                                                                        \
  TValue Name::ConvertCore([[maybe_unused]] const TValue &value, [[maybe_unused]] const TTypeInfo *target, \
                           [[maybe_unused]] const TValue &parameter)

ZEF_CONVERTER(TIntegerToStringConverter)
{
  return TValue::FromText(target, QString::number(static_cast<int32_t>(value.AsOrdinal())));
}

ZEF_CONVERTER(TStringToIntegerConverter)
{
  const QString s = value.AsString();
  if (target == TypeInfo<int32_t>())
    return TValue::FromOrdinal(target, StrToInt(s));
  // Unsigned 32-bit text goes through the 64-bit parser because values such as 3000000000 do not
  // fit int32_t.
  if (target == TypeInfo<uint32_t>() || target == TypeInfo<int64_t>() || target == TypeInfo<uint64_t>())
    return TValue::FromOrdinal(target, StrToInt64(s));
  if (target == TypeInfo<int16_t>() || target == TypeInfo<uint16_t>() || target == TypeInfo<int8_t>() ||
      target == TypeInfo<uint8_t>())
    return TValue::FromOrdinal(target, StrToInt(s));
  RaiseTrying(value, target);
}

ZEF_CONVERTER(TIntegerToBooleanConverter) { return TValue::FromOrdinal(target, value.AsOrdinal() != 0 ? 1 : 0); }

ZEF_CONVERTER(TBooleanToIntegerConverter)
{
  if (!isExactInteger(target))
    RaiseTrying(value, target);
  return TValue::FromOrdinal(target, value.AsOrdinal() != 0 ? 1 : 0);
}

ZEF_CONVERTER(TBooleanToStringConverter) { return TValue::FromText(target, BoolToStr(value.AsOrdinal() != 0)); }

ZEF_CONVERTER(TStringToBooleanConverter)
{
  bool b = false;
  if (!TryStrToBool(value.AsString(), b))
    ZEF_RAISE(EConvertError, QStringLiteral("'%1' is not a valid boolean value").arg(value.AsString()));
  return TValue::FromOrdinal(target, b ? 1 : 0);
}

ZEF_CONVERTER(TNullableToTypeConverter)
{
  TValue content;
  // A nullable without content gives a target value made from no data instead of raising. Content
  // already of the target type is returned directly; otherwise it goes through the default
  // converter, which looks up the plain type, and parameter is passed on so that a pattern still
  // applies.
  if (!TryGetNullableValue(value, content) || content.IsEmpty())
    return TValue::Make(nullptr, target);
  if (content.TypeInfo() == target)
    return content;
  return TValueConverter::Default().Convert(content, target, parameter);
}

ZEF_CONVERTER(TTypeToNullableConverter)
{
  if (!IsNullableTypeInfo(target))
    RaiseTrying(value, target);
  const TTypeInfo *underlying = GetUnderlyingType(target);
  TValue content = value;
  // Content whose type name differs from the underlying type is converted first. A failed
  // conversion does not raise: the content becomes empty and is stored as such, so callers cannot
  // tell bad input from missing input.
  if (!value.IsEmpty() && value.TypeName() != underlying->Name) {
    TValue converted;
    if (!TValueConverter::Default().TryConvert(value, underlying, converted, parameter))
      converted = TValue();
    content = converted;
  }
  TValue result = TValue::Make(nullptr, target);
  SetNullableValue(result, content);
  return result;
}

ZEF_CONVERTER(TEnumToIntegerConverter) { return TValue::FromOrdinal(target, value.AsOrdinal()); }

ZEF_CONVERTER(TIntegerToEnumConverter)
{
  const int32_t v = static_cast<int32_t>(value.AsOrdinal());
  if (v < target->MinValue || v > target->MaxValue)
    raiseArgumentOutOfRange(QStringLiteral("value"));
  return TValue::FromOrdinal(target, v);
}

ZEF_CONVERTER(TEnumToStringConverter) { return TValue::FromText(target, value.TypeInfo()->EnumName(value.AsOrdinal())); }

ZEF_CONVERTER(TStringToEnumConverter)
{
  const int64_t ord = target->EnumValue(value.AsString().trimmed());
  if (ord < 0)
    ZEF_RAISE(EConvertError, QStringLiteral("Invalid enumeration value: %1").arg(value.AsString()));
  return TValue::FromOrdinal(target, ord);
}

ZEF_CONVERTER(TSetToStringConverter) { return TValue::FromText(target, value.ToString()); }

ZEF_CONVERTER(TStringToSetConverter)
{
  QString s = value.AsString().trimmed();
  if (s.startsWith(u'['))
    s.remove(0, 1);
  if (s.endsWith(u']'))
    s.chop(1);
  uint64_t bits = 0;
  for (const QString &part : s.split(u',', Qt::SkipEmptyParts)) {
    const int64_t ord = target->ElementType->EnumValue(part.trimmed());
    // Each element sets the bit of its ordinal: ordinals 0 and 2 give 1 | 4 = 5. Ordinals above 63
    // must be refused because the set is collected in 64 bits and a longer shift would be
    // undefined.
    if (ord < 0 || ord > 63)
      ZEF_RAISE(EConvertError, QStringLiteral("Invalid property element: %1").arg(part.trimmed()));
    bits |= uint64_t(1) << ord;
  }
  return TValue::FromOrdinal(target, int64_t(bits));
}

ZEF_CONVERTER(TFloatToStringConverter)
{
  bool has = false;
  const QString pattern = paramText(parameter, has);
  return TValue::FromText(target, has ? FormatFloat(pattern, floatOf(value)) : FloatToStr(floatOf(value)));
}

ZEF_CONVERTER(TFloatToIntegerConverter)
{
  const long double f = floatOf(value);
  // Only whole numbers pass: 3.0 becomes 3, while 2.5 raises. NaN is refused too, since it never
  // equals itself.
  if (f != std::truncl(f) || !isExactInteger(target))
    RaiseTrying(value, target);
  // Values from 2^63 upwards do not fit int64_t, so for a 64-bit unsigned target the number is
  // first cast to uint64_t and only its bit pattern travels as int64_t.
  if (target->Unsigned64)
    return TValue::FromOrdinal(target, int64_t(uint64_t(f)));
  return TValue::FromOrdinal(target, int64_t(f));
}

ZEF_CONVERTER(TStringToFloatConverter)
{
  if (target->Kind != TTypeKind::tkFloat || target->FloatType == TFloatType::ftComp ||
      target->FloatType == TFloatType::ftCurr)
    RaiseTrying(value, target);
  return TValue::FromFloat(target, StrToFloat(value.AsString()));
}

ZEF_CONVERTER(TColorToStringConverter) { return TValue::FromText(target, ColorToString(TColor(int32_t(value.AsOrdinal())))); }

ZEF_CONVERTER(TStringToColorConverter)
{
  TColor c;
  if (!TryStringToColor(value.AsString(), c))
    ZEF_RAISE(EConvertError, QStringLiteral("'%1' is not a valid integer value").arg(value.AsString()));
  return TValue::FromOrdinal(target, c.Value);
}

ZEF_CONVERTER(TCurrencyToStringConverter)
{
  bool has = false;
  const QString pattern = paramText(parameter, has);
  const Currency c = value.AsType<Currency>();
  return TValue::FromText(target, has ? FormatFloat(pattern, c.ToLongDouble()) : CurrToStr(c));
}

ZEF_CONVERTER(TStringToCurrencyConverter)
{
  const Currency c = StrToCurr(value.AsString());
  return TValue::Make(&c, target);
}

ZEF_CONVERTER(TStringToDateTimeConverter)
{
  bool has = false;
  const QString pattern = paramText(parameter, has);
  const TDateTime dt = has ? StrToDateTimeByFormat(value.AsString(), pattern) : StrToDateTime(value.AsString());
  return TValue::FromFloat(target, dt.Value());
}

ZEF_CONVERTER(TDateTimeToStringConverter)
{
  bool has = false;
  const QString pattern = paramText(parameter, has);
  return TValue::FromText(target, has ? FormatDateTime(pattern, dateOf(value)) : DateTimeToStr(dateOf(value)));
}

ZEF_CONVERTER(TDateToStringConverter)
{
  const TFormatSettings *fs = paramSettings(parameter);
  return TValue::FromText(target, fs ? DateToStr(dateOf(value), *fs) : DateToStr(dateOf(value)));
}

ZEF_CONVERTER(TStringToDateConverter)
{
  const TFormatSettings *fs = paramSettings(parameter);
  TDateTime d;
  if (!TryStrToDate(value.AsString(), d, fs ? *fs : FormatSettings()))
    ZEF_RAISE(EConvertError, QStringLiteral("'%1' is not a valid date").arg(value.AsString()));
  return TValue::FromFloat(target, d.Value());
}

ZEF_CONVERTER(TTimeToStringConverter)
{
  const TFormatSettings *fs = paramSettings(parameter);
  return TValue::FromText(target, fs ? TimeToStr(dateOf(value), *fs) : TimeToStr(dateOf(value)));
}

ZEF_CONVERTER(TStringToTimeConverter)
{
  const TFormatSettings *fs = paramSettings(parameter);
  TDateTime d;
  if (!TryStrToTime(value.AsString(), d, fs ? *fs : FormatSettings()))
    ZEF_RAISE(EConvertError, QStringLiteral("'%1' is not a valid time").arg(value.AsString()));
  return TValue::FromFloat(target, d.Value());
}

ZEF_CONVERTER(TStringToGUIDConverter)
{
  const TGUID g = TGUID::FromString(value.AsString());
  return TValue::Make(&g, target);
}

ZEF_CONVERTER(TGUIDToStringConverter)
{
  return TValue::From(static_cast<const TGUID *>(value.GetReferenceToRawData())->ToString());
}

ZEF_CONVERTER(TObjectToStringConverter)
{
  TObject *o = value.AsObject();
  return TValue::FromText(target, o ? o->ToString() : QString());
}

ZEF_CONVERTER(TObjectToInterfaceConverter)
{
  TObject *o = value.AsObject();
  // A null object raises here, unlike in the interface-to-interface converter below, which answers
  // a null or unsupporting source with a null interface.
  if (!o || !o->SupportsInterface(target->Guid))
    RaiseTrying(value, target);
  return TValue::FromInterface(o, target);
}

ZEF_CONVERTER(TInterfaceToObjectConverter) { return TValue::FromObject(value.AsObject(), TObject::StaticTypeInfo()); }

ZEF_CONVERTER(TInterfaceToInterfaceConverter)
{
  TObject *o = value.AsObject();
  return TValue::FromInterface(o && o->SupportsInterface(target->Guid) ? o : nullptr, target);
}

ZEF_CONVERTER(TObjectToClassConverter)
{
  TObject *o = value.AsObject();
  const TClassRef r{o ? o->ClassInfo() : nullptr};
  return TValue::Make(&r, target);
}

ZEF_CONVERTER(TStringToWStringConverter) { return TValue::FromText(target, value.AsString()); }
ZEF_CONVERTER(TWStringToStringConverter) { return TValue::FromText(target, value.AsString()); }

#undef ZEF_CONVERTER

// ---- The default converter ----------------------------------------------------------

class TDefaultConverter : public IValueConverter
{
public:
  TValue Convert(const TValue &value, const TTypeInfo *target) override { return Convert(value, target, TValue()); }
  TValue Convert(const TValue &value, const TTypeInfo *target, const TValue &parameter) override
  {
    // The order matters: empty values do not reach a converter, a registered converter beats the
    // built-in cast, and an object asked for as a variant is refused explicitly before Cast is
    // tried.
    if (value.IsEmpty())
      return TValue::Make(nullptr, target);
    if (IValueConverterPtr c = TValueConverterFactory::FindConverter(value.TypeInfo(), target))
      return c->Convert(value, target, parameter);
    if (value.Kind() == TTypeKind::tkClass && target && target->Kind == TTypeKind::tkVariant)
      ZEF_RAISE(Exception, QStringLiteral("Could not convert value: %1 to %2.").arg(value.TypeName(), target->Name));
    return value.Cast(target);
  }
  bool TryConvert(const TValue &value, const TTypeInfo *target, TValue &result) override
  {
    return TryConvert(value, target, result, TValue());
  }
  bool TryConvert(const TValue &value, const TTypeInfo *target, TValue &result, const TValue &parameter) override
  {
    if (value.IsEmpty()) {
      result = TValue::Make(nullptr, target);
      return true;
    }
    IValueConverterPtr c = TValueConverterFactory::FindConverter(value.TypeInfo(), target);
    if (c && c->TryConvert(value, target, result, parameter))
      return true;
    // A converter that fails does not end the attempt, as TryCast gets a second try at the value;
    // Convert instead lets the converter's exception out. Text meant for a float is excluded from
    // that second try, so number text the converter rejected stays a failure.
    if (value.TypeInfo()->IsText() && target && target->Kind == TTypeKind::tkFloat)
      return false;
    return value.TryCast(target, result);
  }
};

// ---- The factory --------------------------------------------------------------------

struct Dictionary
{
  std::mutex Lock;
  std::map<std::pair<uintptr_t, uintptr_t>, IValueConverterPtr> Map;

  void Set(uintptr_t a, uintptr_t b, IValueConverterPtr c)
  {
    std::lock_guard g(Lock);
    Map[{a, b}] = std::move(c);
  }
  IValueConverterPtr Get(uintptr_t a, uintptr_t b)
  {
    std::lock_guard g(Lock);
    auto it = Map.find({a, b});
    return it == Map.end() ? nullptr : it->second;
  }
};

struct Factory
{
  // Separate maps per key form are needed because kind numbers and type addresses share the same
  // integer key type and must not be mixed. Each name gives the form of the source, then of the
  // target.
  Dictionary TypeType, TypeKind, KindType, KindKind;
};

uintptr_t key(const TTypeInfo *t) { return reinterpret_cast<uintptr_t>(t); }
uintptr_t key(TTypeKind k) { return static_cast<uintptr_t>(k); }

Factory &factory();
void ensureRegistered();

} // namespace

void TValueConverterFactory::RegisterInstance(const TTypeKinds &sources, const TTypeInfo *target, IValueConverterPtr c)
{
  // Each kind gets a copy of the same pointer, so one converter object can serve many pairs and
  // calls, and converters must keep no state between calls.
  for (TTypeKind k : sources)
    factory().KindType.Set(key(k), key(target), c);
}

void TValueConverterFactory::RegisterInstance(const TTypeInfo *source, const TTypeKinds &targets, IValueConverterPtr c)
{
  for (TTypeKind k : targets)
    factory().TypeKind.Set(key(source), key(k), c);
}

void TValueConverterFactory::RegisterInstance(const TTypeInfo *source, const TTypeInfo *target, IValueConverterPtr c)
{
  factory().TypeType.Set(key(source), key(target), std::move(c));
}

void TValueConverterFactory::RegisterInstance(const TTypeKinds &sources, const TTypeKinds &targets, IValueConverterPtr c)
{
  for (TTypeKind s : sources)
    for (TTypeKind t : targets)
      factory().KindKind.Set(key(s), key(t), c);
}

IValueConverterPtr TValueConverterFactory::FindConverter(const TTypeInfo *source, const TTypeInfo *target)
{
  if (!source || !target)
    return nullptr;
  ensureRegistered();
  Factory &f = factory();
  // Exact matches win over general ones. A TDate converted to text finds TDateToStringConverter
  // through its own type and the target's kind, before the kind pairs for plain numbers are asked.
  if (auto c = f.TypeType.Get(key(source), key(target)))
    return c;
  if (auto c = f.TypeKind.Get(key(source), key(target->Kind)))
    return c;
  if (auto c = f.KindType.Get(key(source->Kind), key(target)))
    return c;
  {
    // Cache a kind-to-kind hit under the exact pair: lock order kind-kind, then type-type.
    std::lock_guard g(f.KindKind.Lock);
    auto it = f.KindKind.Map.find({key(source->Kind), key(target->Kind)});
    if (it != f.KindKind.Map.end()) {
      IValueConverterPtr c = it->second;
      std::lock_guard g1(f.TypeType.Lock);
      // Unlike Set, try_emplace keeps an exact registration that another thread made since the
      // first lookup. Later lookups of this pair end at the TypeType dictionary.
      f.TypeType.Map.try_emplace({key(source), key(target)}, c);
      return c;
    }
  }
  // Registrations for an ancestor class also apply to derived classes, nearest ancestor first, but
  // only for the exact target type. The walk is reached only when no kind pair fits.
  if (source->Kind == TTypeKind::tkClass)
    for (const TTypeInfo *a = source->ClassParent(); a; a = a->ClassParent())
      if (auto c = f.TypeType.Get(key(a), key(target)))
        return c;
  return nullptr;
}

IValueConverter &TValueConverter::Default()
{
  static TDefaultConverter instance;
  return instance;
}

namespace {

// Built on first use rather than at namespace scope, because registrations may come from static
// initialisers of other units that run earlier than this one's.
Factory &factory()
{
  static Factory *f = [] {
    static Factory storage;
    return &storage;
  }();
  return *f;
}

template <class C, class S, class T>
void reg(const S &s, const T &t)
{
  TValueConverterFactory::Register<C>(s, t);
}

template <class C>
void regEach(const TTypeKinds &sources, std::initializer_list<const TTypeInfo *> targets)
{
  for (const TTypeInfo *t : targets)
    reg<C>(sources, t);
}

template <class C>
void regFrom(std::initializer_list<const TTypeInfo *> sources, const TTypeKinds &targets)
{
  for (const TTypeInfo *s : sources)
    reg<C>(s, targets);
}

void registerConverters()
{
  using K = TTypeKind;
  // The order of the calls below does not decide which converter is found; FindConverter's search
  // order does. It matters just where two calls name the same pair, since the later entry replaces
  // the earlier one.
  const TTypeKinds text = TextKinds(), ints = IntegerKinds();
  const TTypeInfo *boolT = TypeInfo<bool>();

  // Into nullables.
  const TTypeKinds numSrc = TTypeKinds{K::tkInteger, K::tkEnumeration, K::tkFloat} + text + TTypeKinds{K::tkInt64};
  regEach<TTypeToNullableConverter>(numSrc, {Nullable<int32_t>::StaticTypeInfo(), Nullable<int16_t>::StaticTypeInfo(),
                                             Nullable<int8_t>::StaticTypeInfo(), Nullable<uint32_t>::StaticTypeInfo(),
                                             Nullable<int64_t>::StaticTypeInfo(), Nullable<uint64_t>::StaticTypeInfo(),
                                             Nullable<uint16_t>::StaticTypeInfo(), Nullable<uint8_t>::StaticTypeInfo()});
  regEach<TTypeToNullableConverter>(numSrc + TTypeKinds{K::tkClass},
                                    {Nullable<QString>::StaticTypeInfo(), Nullable<QByteArray>::StaticTypeInfo(),
                                     Nullable<WideString>::StaticTypeInfo()});
  regEach<TTypeToNullableConverter>(TTypeKinds{K::tkInteger} + text + TTypeKinds{K::tkInt64},
                                    {Nullable<bool>::StaticTypeInfo()});
  regEach<TTypeToNullableConverter>(TTypeKinds{K::tkInteger, K::tkFloat} + text + TTypeKinds{K::tkInt64},
                                    {Nullable<long double>::StaticTypeInfo(), Nullable<double>::StaticTypeInfo(),
                                     Nullable<float>::StaticTypeInfo()});
  reg<TTypeToNullableConverter>(TypeInfo<TColor>(), Nullable<TColor>::StaticTypeInfo());
  reg<TTypeToNullableConverter>(boolT, Nullable<bool>::StaticTypeInfo());
  regEach<TTypeToNullableConverter>(text, {Nullable<TGUID>::StaticTypeInfo(), Nullable<Currency>::StaticTypeInfo(),
                                           Nullable<TColor>::StaticTypeInfo(), Nullable<TDateTime>::StaticTypeInfo(),
                                           Nullable<TDate>::StaticTypeInfo(), Nullable<TTime>::StaticTypeInfo()});

  // Out of nullables.
  regFrom<TNullableToTypeConverter>(
      {Nullable<int32_t>::StaticTypeInfo(), Nullable<int16_t>::StaticTypeInfo(), Nullable<int8_t>::StaticTypeInfo(),
       Nullable<uint32_t>::StaticTypeInfo(), Nullable<int64_t>::StaticTypeInfo(), Nullable<uint64_t>::StaticTypeInfo(),
       Nullable<uint16_t>::StaticTypeInfo(), Nullable<uint8_t>::StaticTypeInfo(), Nullable<QString>::StaticTypeInfo(),
       Nullable<QByteArray>::StaticTypeInfo(), Nullable<WideString>::StaticTypeInfo(), Nullable<float>::StaticTypeInfo(),
       Nullable<double>::StaticTypeInfo(), Nullable<long double>::StaticTypeInfo()},
      TTypeKinds{K::tkInteger, K::tkFloat} + text + TTypeKinds{K::tkInt64});
  reg<TNullableToTypeConverter>(Nullable<bool>::StaticTypeInfo(), boolT);
  reg<TNullableToTypeConverter>(Nullable<bool>::StaticTypeInfo(), ints);
  reg<TNullableToTypeConverter>(Nullable<bool>::StaticTypeInfo(), text);
  reg<TNullableToTypeConverter>(Nullable<TColor>::StaticTypeInfo(), ints);
  reg<TNullableToTypeConverter>(Nullable<TColor>::StaticTypeInfo(), text);
  reg<TNullableToTypeConverter>(Nullable<TDateTime>::StaticTypeInfo(), TypeInfo<TDate>());
  reg<TNullableToTypeConverter>(Nullable<TDateTime>::StaticTypeInfo(), TypeInfo<TDateTime>());
  reg<TNullableToTypeConverter>(Nullable<TDateTime>::StaticTypeInfo(), text);
  regFrom<TNullableToTypeConverter>({Nullable<TDate>::StaticTypeInfo(), Nullable<TTime>::StaticTypeInfo(),
                                     Nullable<TGUID>::StaticTypeInfo()},
                                    text);

  reg<TIntegerToBooleanConverter>(ints, boolT);
  reg<TIntegerToEnumConverter>(ints, TTypeKinds{K::tkEnumeration});
  reg<TIntegerToStringConverter>(ints, text);
  reg<TFloatToStringConverter>(TTypeKinds{K::tkFloat}, text);
  reg<TFloatToIntegerConverter>(TTypeKinds{K::tkFloat}, ints);
  reg<TColorToStringConverter>(TypeInfo<TColor>(), text);
  reg<TCurrencyToStringConverter>(TypeInfo<Currency>(), text);
  reg<TDateTimeToStringConverter>(TypeInfo<TDateTime>(), text);
  reg<TDateToStringConverter>(TypeInfo<TDate>(), text);
  reg<TTimeToStringConverter>(TypeInfo<TTime>(), text);
  reg<TBooleanToStringConverter>(boolT, text);
  reg<TGUIDToStringConverter>(TypeInfo<TGUID>(), text);
  reg<TBooleanToIntegerConverter>(boolT, TTypeKinds{K::tkInteger});
  reg<TEnumToStringConverter>(TTypeKinds{K::tkEnumeration}, text);
  reg<TEnumToIntegerConverter>(TTypeKinds{K::tkEnumeration}, ints);
  reg<TSetToStringConverter>(TTypeKinds{K::tkSet}, text);
  reg<TObjectToStringConverter>(TTypeKinds{K::tkClass}, text);
  reg<TObjectToInterfaceConverter>(TTypeKinds{K::tkClass}, TTypeKinds{K::tkInterface});
  reg<TObjectToClassConverter>(TTypeKinds{K::tkClass}, TTypeKinds{K::tkClassRef});
  reg<TStringToBooleanConverter>(text, boolT);
  // Text with an exact target type goes to the kind-to-type dictionary, so a TDate or Currency
  // target gets its own parser before the general text-to-float entry further down is considered.
  reg<TStringToColorConverter>(text, TypeInfo<TColor>());
  reg<TStringToCurrencyConverter>(text, TypeInfo<Currency>());
  reg<TStringToDateTimeConverter>(text, TypeInfo<TDateTime>());
  reg<TStringToDateConverter>(text, TypeInfo<TDate>());
  reg<TStringToTimeConverter>(text, TypeInfo<TTime>());
  reg<TStringToGUIDConverter>(text, TypeInfo<TGUID>());
  reg<TStringToIntegerConverter>(text, ints);
  reg<TStringToFloatConverter>(text, TTypeKinds{K::tkFloat});
  reg<TStringToEnumConverter>(text, TTypeKinds{K::tkEnumeration});
  reg<TStringToSetConverter>(text, TTypeKinds{K::tkSet});
  // Wide strings are paired with the other text kinds in both directions. Pairs within the other
  // three kinds have no entry here, and the default converter falls back to Cast for them.
  reg<TStringToWStringConverter>(TTypeKinds{K::tkString, K::tkLString, K::tkUString}, TTypeKinds{K::tkWString});
  reg<TWStringToStringConverter>(TTypeKinds{K::tkWString}, TTypeKinds{K::tkString, K::tkLString, K::tkUString});
  reg<TInterfaceToInterfaceConverter>(TTypeKinds{K::tkInterface}, TTypeKinds{K::tkInterface});
  reg<TInterfaceToObjectConverter>(TTypeKinds{K::tkInterface}, TTypeKinds{K::tkClass});
}

// Must not be reached from registerConverters: entering the initialiser of done again while it
// runs is undefined. RegisterInstance goes straight to factory() and so does not come back here.
void ensureRegistered()
{
  // Made once, before the first lookup, whichever unit asks first.
  static const bool done = (registerConverters(), true);
  (void)done;
}

// Runs the registration while this unit's statics are initialised; a lookup that comes earlier
// still triggers it through the local static in ensureRegistered.
[[maybe_unused]] const bool convertersRegistered = (ensureRegistered(), true);

} // namespace

// ---- Date-time by format ------------------------------------------------------------

bool TryStrToDateTimeByFormat(const QString &text, const QString &format, TDateTime &value)
{
  // Matching is purely by position: a token's place in the format says where its digits stand in
  // the text, so both must have the same length once the text is trimmed. Other characters such as
  // separators are not compared. Upper-casing makes "yyyy" and "YYYY" equal.
  const QString t = text.trimmed();
  const QString f = format.toUpper();
  if (t.size() != f.size())
    return false;
  bool ok = true;
  // Reads the digits under one token, or gives def when the format lacks it. A character other
  // than an ASCII digit clears ok, which is checked once after the parts are read.
  auto part = [&](const QString &token, int def) {
    const int pos = f.indexOf(token);
    if (pos < 0)
      return def;
    const QString s = t.mid(pos, token.size());
    for (QChar c : s)
      if (!c.isDigit() || c.unicode() > 127)
        ok = false;
    return ok ? s.toInt() : def;
  };
  int year = part(QStringLiteral("YYYY"), 0);
  // A format without a four-digit year falls to the two-digit one, which is placed in the current
  // century: "24" read in the 2000s becomes 24 + 2000 = 2024. With no year token at all the
  // default 1899 stays, as it is not below the limit.
  if (year == 0) {
    year = part(QStringLiteral("YY"), 1899);
    if (year < 1899)
      year += (QDate::currentDate().year() / 100) * 100;
  }
  // MM is the month even next to hours; minutes are NN. The defaults 1899, 12 and 30 form
  // 1899-12-30, the day TDateTime counts as zero, so a format with only time tokens yields the
  // bare time of day.
  const int month = part(QStringLiteral("MM"), 12);
  const int day = part(QStringLiteral("DD"), 30);
  const int hour = part(QStringLiteral("HH"), 0);
  const int minute = part(QStringLiteral("NN"), 0);
  const int second = part(QStringLiteral("SS"), 0);
  const int msec = part(QStringLiteral("ZZZ"), 0);
  if (!ok)
    return false;
  TDateTime d, tm;
  if (!TryEncodeDate(year, month, day, d) || !TryEncodeTime(hour, minute, second, msec, tm))
    return false;
  // Before day zero the time counts away from zero, so it is subtracted: day -1 at 06:00 becomes
  // -1 - 0.25 = -1.25, not -0.75.
  value = TDateTime(d.Value() >= 0 ? d.Value() + tm.Value() : d.Value() - tm.Value());
  return true;
}

TDateTime StrToDateTimeByFormat(const QString &text, const QString &format)
{
  TDateTime v;
  if (!TryStrToDateTimeByFormat(text, format, v))
    ZEF_RAISE(EConvertError, QStringLiteral("\"%1\" is not a valid date and time.").arg(text));
  return v;
}

// ---- Float patterns -----------------------------------------------------------------

QString FormatFloat(const QString &pattern, long double value, const TFormatSettings &fs)
{
  // A pattern holds up to three sections, for positive, negative and zero values. A missing or
  // empty section falls back to the first: with "0;;none" the value 0 gives "none", while -5 uses
  // the first section and becomes "-5".
  QString section = pattern.section(u';', 0, 0);
  if (value < 0 && pattern.count(u';') >= 1 && !pattern.section(u';', 1, 1).isEmpty())
    section = pattern.section(u';', 1, 1);
  else if (value == 0 && pattern.count(u';') >= 2 && !pattern.section(u';', 2, 2).isEmpty())
    section = pattern.section(u';', 2, 2);
  // Set when a section with a text other than the first is in use; it supplies its own sign, so no
  // minus is added later.
  const bool negativeSection = section != pattern.section(u';', 0, 0);

  // firstDigit and lastDigit bracket the placeholder run that the number replaces; the text around
  // it is kept. minInt and minFrac are the digits shown at least, maxFrac the most decimals:
  // "0.0#" gives 1, 1 and 2.
  int firstDigit = -1, lastDigit = -1, dot = -1, minInt = 0, minFrac = 0, maxFrac = 0;
  bool thousands = false;
  for (int i = 0; i < section.size(); ++i) {
    const QChar c = section.at(i);
    if (c == u'0' || c == u'#') {
      if (firstDigit < 0)
        firstDigit = i;
      lastDigit = i;
      if (dot < 0) {
        if (c == u'0')
          ++minInt;
      } else {
        ++maxFrac;
        // A 0 after # placeholders forces those decimals too: "0.#0" needs two, because minFrac
        // takes the position, not a count of zeros.
        if (c == u'0')
          minFrac = maxFrac;
      }
    } else if (c == u'.' && dot < 0) {
      dot = i;
      if (firstDigit < 0)
        firstDigit = i;
      lastDigit = std::max(lastDigit, i);
    } else if (c == u',' && dot < 0 && firstDigit >= 0) {
      thousands = true;
      lastDigit = i;
    }
  }
  if (firstDigit < 0)
    return section;

  const long double a = std::fabs(value);
  // Rounds to the most decimals the pattern allows. QString::number writes a point regardless of
  // locale, which the splits below rely on.
  QString digits = QString::number(double(a), 'f', maxFrac);
  QString intPart = digits.section(u'.', 0, 0);
  QString frac = digits.section(u'.', 1, 1);
  // Drops optional trailing zeros: 1.5 with "0.0##" is first "1.500" and keeps the decimal "5".
  while (frac.size() > minFrac && frac.endsWith(u'0'))
    frac.chop(1);
  if (intPart == u"0" && minInt == 0)
    intPart.clear();
  while (intPart.size() < minInt)
    intPart.prepend(u'0');
  // Works from the right so that the remaining insert positions stay valid: 1234567 gets a
  // separator at 4, then at 1, giving 1 234 567.
  if (thousands && fs.ThousandSeparator != QChar())
    for (int i = intPart.size() - 3; i > 0; i -= 3)
      intPart.insert(i, fs.ThousandSeparator);
  QString number = intPart;
  if (!frac.isEmpty())
    number += fs.DecimalSeparator + frac;
  const bool isZero = intPart.isEmpty() || (intPart.count(u'0') == intPart.size() && frac.count(u'0') == frac.size());
  // A value that rounds to zero gets no minus: -0.004 with "0.00" shows as plain zero with two
  // decimals.
  if (value < 0 && !negativeSection && !isZero)
    number.prepend(u'-');
  return section.left(firstDigit) + number + section.mid(lastDigit + 1);
}

// ---- Colours ------------------------------------------------------------------------

namespace {
struct ColorName
{
  int32_t Value;
  const char *Name;
};
// Serves both directions, so a value or name should occur once; the first match wins. Red is the
// lowest byte, as clRed 0x0000FF and clBlue 0xFF0000 show. The entries with 0xFF in the top byte
// are negative as int32_t, hence the casts.
const ColorName colorNames[] = {
    {0x000000, "clBlack"},   {0x000080, "clMaroon"},  {0x008000, "clGreen"},      {0x008080, "clOlive"},
    {0x800000, "clNavy"},    {0x800080, "clPurple"},  {0x808000, "clTeal"},       {0x808080, "clGray"},
    {0xC0C0C0, "clSilver"},  {0x0000FF, "clRed"},     {0x00FF00, "clLime"},       {0x00FFFF, "clYellow"},
    {0xFF0000, "clBlue"},    {0xFF00FF, "clFuchsia"}, {0xFFFF00, "clAqua"},       {0xFFFFFF, "clWhite"},
    {0xC0DCC0, "clMoneyGreen"}, {0xF0CAA6, "clSkyBlue"}, {0xF0FBFF, "clCream"},   {0xA4A0A0, "clMedGray"},
    {0x1FFFFFFF, "clNone"},  {0x20000000, "clDefault"},
    {int32_t(0xFF000000), "clScrollBar"},   {int32_t(0xFF000001), "clBackground"},
    {int32_t(0xFF000002), "clActiveCaption"}, {int32_t(0xFF000003), "clInactiveCaption"},
    {int32_t(0xFF000004), "clMenu"},        {int32_t(0xFF000005), "clWindow"},
    {int32_t(0xFF000006), "clWindowFrame"}, {int32_t(0xFF000007), "clMenuText"},
    {int32_t(0xFF000008), "clWindowText"},  {int32_t(0xFF000009), "clCaptionText"},
    {int32_t(0xFF00000A), "clActiveBorder"}, {int32_t(0xFF00000B), "clInactiveBorder"},
    {int32_t(0xFF00000C), "clAppWorkSpace"}, {int32_t(0xFF00000D), "clHighlight"},
    {int32_t(0xFF00000E), "clHighlightText"}, {int32_t(0xFF00000F), "clBtnFace"},
    {int32_t(0xFF000010), "clBtnShadow"},   {int32_t(0xFF000011), "clGrayText"},
    {int32_t(0xFF000012), "clBtnText"},     {int32_t(0xFF000013), "clInactiveCaptionText"},
    {int32_t(0xFF000014), "clBtnHighlight"}, {int32_t(0xFF000015), "cl3DDkShadow"},
    {int32_t(0xFF000016), "cl3DLight"},     {int32_t(0xFF000017), "clInfoText"},
    {int32_t(0xFF000018), "clInfoBk"},
};
} // namespace

QString ColorToString(TColor color)
{
  for (const auto &c : colorNames)
    if (c.Value == color.Value)
      return QString::fromLatin1(c.Name);
  // Unnamed colours are written as eight hex digits, so 0x123456 becomes "$00123456". The cast to
  // uint32_t keeps negative values from getting a minus sign, and TryStringToColor reads this form
  // back.
  return QStringLiteral("$%1").arg(uint32_t(color.Value), 8, 16, QChar(u'0')).toUpper();
}

bool TryStringToColor(const QString &text, TColor &color)
{
  const QString t = text.trimmed();
  for (const auto &c : colorNames)
    if (t.compare(QLatin1String(c.Name), Qt::CaseInsensitive) == 0) {
      color = TColor(c.Value);
      return true;
    }
  int64_t v = 0;
  // The number may be signed or unsigned 32-bit: "$FF00000F" reads as 4278190095, passes, and the
  // cast below folds it to -16777201, the stored value of clBtnFace.
  if (!TryStrToInt64(t, v) || v < INT32_MIN || v > UINT32_MAX)
    return false;
  color = TColor(static_cast<int32_t>(v));
  return true;
}

} // namespace zef
