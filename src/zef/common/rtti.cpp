/*
 * Describes types at run time and carries values of those types in TValue. A TTypeInfo holds a
 * kind, names and function pointers that copy, read and write raw storage, so the conversion code
 * works without knowing the C++ type. Descriptors are built once, completed, then entered in a
 * mutex-guarded registry where they are found by qualified name; types are compared by descriptor
 * address. Field access goes through TValue as well: reading wraps the member, writing first casts
 * the value to the field's type. TryCast holds the conversion rules and reports failure as false,
 * while Cast and the strict As... readers raise EInvalidCast.
 */
#include "rtti.h"

#include "ansicodepage.h"

#include "sysutils.h"

#include <QHash>
#include <QUuid>
#include <cerrno>
#include <cmath>
#include <iconv.h>
#include <limits>
#include <mutex>

namespace zef {

QString TypeKindName(TTypeKind kind)
{
  // Indexed by the enumerator's number, so the order must follow TTypeKind. A kind inserted in the
  // middle needs its name at the same position, or the later names shift.
  static const char *const names[TypeKindCount] = {
      "tkUnknown", "tkInteger", "tkChar", "tkEnumeration", "tkFloat", "tkString", "tkSet", "tkClass",
      "tkMethod", "tkWChar", "tkLString", "tkWString", "tkVariant", "tkArray", "tkRecord", "tkInterface",
      "tkInt64", "tkDynArray", "tkUString", "tkClassRef", "tkPointer", "tkProcedure"};
  return QString::fromLatin1(names[static_cast<int>(kind)]);
}

// ---- TGUID --------------------------------------------------------------------------

bool TGUID::TryParse(const QString &text, TGUID &result)
{
  // 38 characters are 32 hex digits, 4 hyphens and 2 braces. QUuid would also take text without
  // braces, so they are demanded here.
  const QString t = text.trimmed();
  if (t.size() != 38 || t.front() != u'{' || t.back() != u'}')
    return false;
  // QUuid reports malformed text as the null id, which is also the correct reading of the all-zero
  // GUID. Comparing the text tells the two apart.
  const QUuid u(t);
  if (u.isNull() && t.compare(QStringLiteral("{00000000-0000-0000-0000-000000000000}")) != 0)
    return false;
  // The result is written only after the checks, so a failed parse leaves the caller's value as it
  // was.
  result.D1 = u.data1;
  result.D2 = u.data2;
  result.D3 = u.data3;
  for (int i = 0; i < 8; ++i)
    result.D4[i] = u.data4[i];
  return true;
}

// The raising form of TryParse. MakeInterfaceType uses it, so a malformed interface GUID raises
// while the type is being built, before it is registered.
TGUID TGUID::FromString(const QString &text)
{
  TGUID g;
  if (!TryParse(text, g))
    ZEF_RAISE(EConvertError, QStringLiteral("'%1' is not a valid GUID value").arg(text));
  return g;
}

QString TGUID::ToString() const
{
  const QUuid u(D1, D2, D3, D4[0], D4[1], D4[2], D4[3], D4[4], D4[5], D4[6], D4[7]);
  // QUuid writes lower-case hex digits, hence toUpper. The braces keep the text acceptable to
  // TryParse.
  return u.toString(QUuid::WithBraces).toUpper();
}

// ANSI text goes through the shared code-page conversion (ansicodepage.h).


// ---- Type context -------------------------------------------------------------------

namespace {
// Types keeps the order of registration and ByName serves the lookup. Both change together under
// Lock, and the descriptors they point to are not deleted here.
struct ContextData
{
  std::mutex Lock;
  std::vector<const TTypeInfo *> Types;
  QHash<QString, const TTypeInfo *> ByName;
};
ContextData &context()
{
  // A function-local static is built on first use, so static initialisers in other source files
  // can register types whatever order they run in.
  static ContextData d;
  return d;
}
} // namespace

// The first type registered under a name wins; a later one with the same qualified name is
// ignored. The name becomes the key at this moment, so Name and UnitName must be final before the
// call.
void TRttiContext::Register(const TTypeInfo *type)
{
  auto &c = context();
  std::lock_guard g(c.Lock);
  const QString q = type->QualifiedName();
  if (c.ByName.contains(q))
    return;
  c.ByName.insert(q, type);
  c.Types.push_back(type);
}

std::vector<const TTypeInfo *> TRttiContext::GetTypes()
{
  auto &c = context();
  std::lock_guard g(c.Lock);
  // Returns a copy made under the lock, so the caller can walk it while other threads register
  // types.
  return c.Types;
}

const TTypeInfo *TRttiContext::FindType(const QString &qualifiedName)
{
  auto &c = context();
  std::lock_guard g(c.Lock);
  // The lookup is case-sensitive, unlike FindField and EnumValue; an unknown name gives nullptr.
  return c.ByName.value(qualifiedName, nullptr);
}

// ---- TTypeInfo ----------------------------------------------------------------------

bool TTypeInfo::IsOrdinal() const
{
  // Goes by kind, not by storage: Comp is held in an int64_t but has kind tkFloat, so it is not
  // ordinal.
  switch (Kind) {
  case TTypeKind::tkInteger:
  case TTypeKind::tkChar:
  case TTypeKind::tkEnumeration:
  case TTypeKind::tkWChar:
  case TTypeKind::tkInt64:
    return true;
  default:
    return false;
  }
}

// Character kinds are left out although they have GetText; TryCast admits them separately where a
// single character may become a string.
bool TTypeInfo::IsText() const
{
  return Kind == TTypeKind::tkString || Kind == TTypeKind::tkLString || Kind == TTypeKind::tkWString ||
         Kind == TTypeKind::tkUString;
}

// A type inherits from itself. The comparison is by address, which works because a type has one
// shared descriptor; a null ancestor gives false.
bool TTypeInfo::InheritsFrom(const TTypeInfo *ancestor) const
{
  for (const TTypeInfo *t = this; t; t = t->ClassParent())
    if (t == ancestor)
      return true;
  return false;
}

std::vector<const TRttiField *> TTypeInfo::AllFields() const
{
  std::vector<const TRttiField *> r;
  // Only a class climbs to its parents; a record lists just its own fields. The class's own fields
  // come before inherited ones, and the walk ends at the first type without a Struct.
  for (const TTypeInfo *t = this; t && t->Struct; t = (Kind == TTypeKind::tkClass ? t->ClassParent() : nullptr))
    for (const auto &f : t->Struct->Fields)
      r.push_back(&f);
  return r;
}

const TRttiField *TTypeInfo::FindField(const QString &name) const
{
  // As AllFields starts with the most derived class, a field there hides an inherited one of the
  // same name.
  for (const TRttiField *f : AllFields())
    if (f->Name.compare(name, Qt::CaseInsensitive) == 0)
      return f;
  return nullptr;
}

QString TTypeInfo::EnumName(int64_t ordinal) const
{
  // The list index is the distance from MinValue. An ordinal outside the list, or a type without
  // names, yields the number as text: Boolean gives "True" for 1 and "5" for 5.
  const int64_t i = ordinal - MinValue;
  if (i < 0 || i >= EnumNames.size())
    return QString::number(ordinal);
  return EnumNames.at(int(i));
}

int64_t TTypeInfo::EnumValue(const QString &name) const
{
  for (int i = 0; i < EnumNames.size(); ++i)
    if (EnumNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
      return MinValue + i;
  // -1 cannot be mistaken for a member of an enumeration from MakeEnumTypeInfo, whose ordinals
  // start at 0.
  return -1;
}

// ---- TObject ------------------------------------------------------------------------

const TTypeInfo *TObject::StaticTypeInfo()
{
  // The initialiser runs once, even with several threads calling, so the address stays the same
  // for the run, as InheritsFrom and the equality of TValue require.
  static const TTypeInfo *info = [] {
    auto *t = new TTypeInfo; // lives for the run
    t->Kind = TTypeKind::tkClass;
    t->Name = QStringLiteral("TObject");
    t->UnitName = QStringLiteral("System");
    t->Struct = std::make_shared<TRttiStructure>();
    FillTypeOps<TObject *>(*t);
    // A method entry whose Invoke ignores its arguments and hands the caller a newly created,
    // owned TObject.
    TRttiMethod m;
    m.Invoke = [](const std::vector<TValue> &) { return std::make_unique<TObject>(); };
    t->Struct->Methods.push_back(std::move(m));
    TRttiContext::Register(t);
    return t;
  }();
  return info;
}

// True when the interface itself or one of its parents has the GUID; a null interface gives false.
static bool interfaceIs(const TTypeInfo *intf, const TGUID &guid)
{
  for (const TTypeInfo *i = intf; i; i = i->ParentInterface)
    if (i->Guid == guid)
      return true;
  return false;
}

// Searches the object's class, then its ancestors, and for each listed interface its parents too.
// A class without a Struct is skipped and the climb goes on, whereas AllFields stops there.
bool TObject::SupportsInterface(const TGUID &guid) const
{
  for (const TTypeInfo *t = ClassInfo(); t; t = t->ClassParent())
    if (t->Struct)
      for (const TTypeInfo *i : t->Struct->Interfaces)
        if (interfaceIs(i, guid))
          return true;
  return false;
}

// ---- Fields -------------------------------------------------------------------------

TValue TRttiField::GetValue(const void *instance) const
{
  // Slots other than Value hold an object reference in some wrapped form, so the object is fetched
  // through GetObject. The result carries the object's actual class; FieldType counts only when
  // the reference is null.
  if (Slot != TSlot::Value)
    return TValue::FromObject(GetObject(instance), FieldType);
  // Address takes a non-const pointer, hence the cast; Make only reads from it to build its own
  // copy.
  return TValue::Make(Address(const_cast<void *>(instance)), FieldType);
}

void TRttiField::SetValue(void *instance, const TValue &value) const
{
  // Two things can refuse the assignment: the object may not fit the field's type, or SetReference
  // may reject it. Both raise the same EInvalidCast.
  if (Slot != TSlot::Value) {
    TValue v;
    if (!value.TryCast(FieldType, v) || !SetReference(instance, v.AsObject()))
      ZEF_RAISE(EInvalidCast, QStringLiteral("Invalid class typecast"));
    return;
  }
  // The cast comes before the write, so a value that does not convert raises and leaves the field
  // unchanged.
  const TValue v = value.Cast(FieldType);
  FieldType->Assign(Address(instance), v.GetReferenceToRawData());
}

// ---- Builders -----------------------------------------------------------------------

TRttiField &TStructBuilderBase::AddField(const QString &name)
{
  // The new field goes to the end of the list, and Visibility and Attribute change the last one.
  // They must therefore directly follow the field they are meant for.
  FInfo->Struct->Fields.emplace_back();
  TRttiField &f = FInfo->Struct->Fields.back();
  f.Name = name;
  f.Parent = FInfo;
  return f;
}

TStructBuilderBase &TStructBuilderBase::Visibility(TMemberVisibility v)
{
  // With no field added yet there is nothing to qualify, and the call has no effect.
  if (!FInfo->Struct->Fields.empty())
    FInfo->Struct->Fields.back().Visibility = v;
  return *this;
}

TStructBuilderBase &TStructBuilderBase::Attribute(std::shared_ptr<const TCustomAttribute> a)
{
  if (!FInfo->Struct->Fields.empty())
    FInfo->Struct->Fields.back().Attributes.push_back(std::move(a));
  return *this;
}

// Attaches to the type itself, not to the last field as Attribute does, so its place in the chain
// does not matter.
TStructBuilderBase &TStructBuilderBase::TypeAttribute(std::shared_ptr<const TCustomAttribute> a)
{
  FInfo->Struct->Attributes.push_back(std::move(a));
  return *this;
}

TStructBuilderBase &TStructBuilderBase::Implements(const TTypeInfo *interfaceType)
{
  // This is the list SupportsInterface searches. Parents of the interface need no entry of their
  // own, since interfaceIs follows them.
  FInfo->Struct->Interfaces.push_back(interfaceType);
  return *this;
}

// Each call allocates a new descriptor, while the registry keeps only the first of a name. Callers
// need to hold on to the result, or two values of one enumeration would compare as different
// types.
const TTypeInfo *MakeEnumTypeInfo(const QString &name, const QString &unitName, const QStringList &names,
                                  int64_t (*getOrd)(const void *), void (*setOrd)(void *, int64_t),
                                  void (*fillOps)(TTypeInfo &))
{
  auto *t = new TTypeInfo; // lives for the run
  t->Kind = TTypeKind::tkEnumeration;
  t->Name = name;
  t->UnitName = unitName;
  t->EnumNames = names;
  t->MinValue = 0;
  // Ordinals run from 0 without gaps: three names give the range 0 to 2, and an empty list gives a
  // maximum of -1.
  t->MaxValue = names.size() - 1;
  fillOps(*t);
  // Stored after fillOps, so the given accessors stand whatever that function has set.
  t->GetOrd = getOrd;
  t->SetOrd = setOrd;
  TRttiContext::Register(t);
  return t;
}

const TTypeInfo *MakeSetTypeInfo(const QString &name, const QString &unitName, const TTypeInfo *element,
                                 void (*fillOps)(TTypeInfo &))
{
  auto *t = new TTypeInfo; // lives for the run
  t->Kind = TTypeKind::tkSet;
  t->Name = name;
  t->UnitName = unitName;
  t->ElementType = element;
  // No ordinal accessors are set here, so fillOps has to supply GetOrd: ToString reads a set as a
  // bit mask through AsOrdinal, which raises without it.
  fillOps(*t);
  TRttiContext::Register(t);
  return t;
}

const TTypeInfo *MakeInterfaceType(const QString &name, const QString &unitName, const QString &guid,
                                   const TTypeInfo *parent)
{
  auto *t = new TTypeInfo; // lives for the run
  t->Kind = TTypeKind::tkInterface;
  t->Name = name;
  t->UnitName = unitName;
  t->Guid = TGUID::FromString(guid);
  t->ParentInterface = parent;
  // Interface values are stored as a TInterfaceRef around the object, the layout that
  // FromInterface writes and AsObject reads.
  FillTypeOps<TInterfaceRef>(*t);
  TRttiContext::Register(t);
  return t;
}

// ---- Built-in types -----------------------------------------------------------------

namespace {

// Leaves registration to the caller, which first adds accessors and may change UnitName. Once
// registered, a descriptor is visible to other threads and its name is fixed as the key.
template <class T>
TTypeInfo *builtin(TTypeKind kind, const char *name)
{
  auto *t = new TTypeInfo; // lives for the run
  t->Kind = kind;
  t->Name = QString::fromLatin1(name);
  t->UnitName = QStringLiteral("System");
  FillTypeOps<T>(*t);
  return t;
}

template <class T>
const TTypeInfo *intType(const char *name, TTypeKind kind = TTypeKind::tkInteger)
{
  TTypeInfo *t = builtin<T>(kind, name);
  t->MinValue = int64_t(std::numeric_limits<T>::min());
  // The upper half of the uint64_t range does not fit the int64_t that carries ordinals. MaxValue
  // is capped, and Unsigned64 tells readers to take the bits as unsigned: 18446744073709551615
  // travels as -1 and is cast back in ToString and AsExtended.
  if constexpr (std::is_same_v<T, uint64_t>) {
    t->MaxValue = std::numeric_limits<int64_t>::max();
    t->Unsigned64 = true;
  } else {
    t->MaxValue = int64_t(std::numeric_limits<T>::max());
  }
  t->GetOrd = [](const void *p) -> int64_t { return int64_t(*static_cast<const T *>(p)); };
  // Narrows without a range check and keeps the low bits: 300 written to a Byte is stored as 44.
  t->SetOrd = [](void *p, int64_t v) { *static_cast<T *>(p) = static_cast<T>(v); };
  TRttiContext::Register(t);
  return t;
}

template <class T>
const TTypeInfo *floatType(const char *name, TFloatType ft)
{
  TTypeInfo *t = builtin<T>(TTypeKind::tkFloat, name);
  t->FloatType = ft;
  // Long double is the common carrier between float types. Currency goes through its own
  // conversions, the date types through their double value, and the plain types through a cast.
  if constexpr (std::is_same_v<T, Currency>) {
    t->GetFloat = [](const void *p) -> long double { return static_cast<const Currency *>(p)->ToLongDouble(); };
    t->SetFloat = [](void *p, long double v) { *static_cast<Currency *>(p) = Currency::FromDouble(v); };
  } else if constexpr (std::is_base_of_v<TDateTime, T>) {
    t->GetFloat = [](const void *p) -> long double { return static_cast<const T *>(p)->Value(); };
    t->SetFloat = [](void *p, long double v) { *static_cast<T *>(p) = T(double(v)); };
  } else {
    t->GetFloat = [](const void *p) -> long double { return *static_cast<const T *>(p); };
    t->SetFloat = [](void *p, long double v) { *static_cast<T *>(p) = static_cast<T>(v); };
  }
  TRttiContext::Register(t);
  return t;
}

template <class T>
const TTypeInfo *textType(const char *name, TTypeKind kind)
{
  TTypeInfo *t = builtin<T>(kind, name);
  // Byte strings are converted between the ANSI code page and Unicode on the way in and out; the
  // other text types already hold Unicode and are passed on directly.
  if constexpr (std::is_same_v<T, QByteArray>) {
    t->GetText = [](const void *p) { return AnsiToString(*static_cast<const QByteArray *>(p)); };
    t->SetText = [](void *p, const QString &s) { *static_cast<QByteArray *>(p) = StringToAnsi(s); };
  } else {
    t->GetText = [](const void *p) -> QString { return *static_cast<const T *>(p); };
    t->SetText = [](void *p, const QString &s) { *static_cast<T *>(p) = T(s); };
  }
  TRttiContext::Register(t);
  return t;
}

} // namespace

const TTypeInfo *ZefTypeInfo(bool *)
{
  static const TTypeInfo *info = [] {
    TTypeInfo *t = builtin<bool>(TTypeKind::tkEnumeration, "Boolean");
    t->EnumNames = {QStringLiteral("False"), QStringLiteral("True")};
    t->MinValue = 0;
    t->MaxValue = 1;
    t->GetOrd = [](const void *p) -> int64_t { return *static_cast<const bool *>(p) ? 1 : 0; };
    // Any non-zero ordinal is stored as true, so reading back gives exactly 0 or 1.
    t->SetOrd = [](void *p, int64_t v) { *static_cast<bool *>(p) = v != 0; };
    TRttiContext::Register(t);
    return t;
  }();
  return info;
}

// The pointer parameter only selects the overload and is never read. The two 64-bit types get kind
// tkInt64, the narrower ones tkInteger.
#define ZEF_INT_TYPE(T, Name)                                                               \
  const TTypeInfo *ZefTypeInfo(T *)                                                         \
  {                                                                                         \
    static const TTypeInfo *info = intType<T>(Name, std::is_same_v<T, int64_t> || std::is_same_v<T, uint64_t> ? TTypeKind::tkInt64 : TTypeKind::tkInteger); \
    return info;                                                                            \
  }
ZEF_INT_TYPE(int8_t, "ShortInt")
ZEF_INT_TYPE(int16_t, "SmallInt")
ZEF_INT_TYPE(int32_t, "Integer")
ZEF_INT_TYPE(int64_t, "Int64")
ZEF_INT_TYPE(uint8_t, "Byte")
ZEF_INT_TYPE(uint16_t, "Word")
ZEF_INT_TYPE(uint32_t, "Cardinal")
ZEF_INT_TYPE(uint64_t, "UInt64")
#undef ZEF_INT_TYPE

const TTypeInfo *ZefTypeInfo(TColor *)
{
  static const TTypeInfo *info = [] {
    TTypeInfo *t = builtin<TColor>(TTypeKind::tkInteger, "TColor");
    // Replaces the "System" set by builtin; this has to happen before Register, which uses the
    // name as key.
    t->UnitName = QStringLiteral("zef.common");
    t->MinValue = std::numeric_limits<int32_t>::min();
    t->MaxValue = std::numeric_limits<int32_t>::max();
    t->GetOrd = [](const void *p) -> int64_t { return static_cast<const TColor *>(p)->Value; };
    t->SetOrd = [](void *p, int64_t v) { static_cast<TColor *>(p)->Value = static_cast<int32_t>(v); };
    TRttiContext::Register(t);
    return t;
  }();
  return info;
}

const TTypeInfo *ZefTypeInfo(char *)
{
  static const TTypeInfo *info = [] {
    TTypeInfo *t = builtin<char>(TTypeKind::tkChar, "AnsiChar");
    t->MinValue = 0;
    t->MaxValue = 255;
    // Plain char may be signed; without the cast the byte 0xE9 would read as -23 instead of 233
    // and fall outside the range 0 to 255.
    t->GetOrd = [](const void *p) -> int64_t { return static_cast<unsigned char>(*static_cast<const char *>(p)); };
    t->SetOrd = [](void *p, int64_t v) { *static_cast<char *>(p) = static_cast<char>(v); };
    t->GetText = [](const void *p) { return AnsiToString(QByteArray(1, *static_cast<const char *>(p))); };
    // Keeps the first byte of the converted text; empty text stores the zero character.
    t->SetText = [](void *p, const QString &s) {
      const QByteArray b = StringToAnsi(s);
      *static_cast<char *>(p) = b.isEmpty() ? '\0' : b.at(0);
    };
    TRttiContext::Register(t);
    return t;
  }();
  return info;
}

const TTypeInfo *ZefTypeInfo(QChar *)
{
  static const TTypeInfo *info = [] {
    TTypeInfo *t = builtin<QChar>(TTypeKind::tkWChar, "Char");
    t->MinValue = 0;
    t->MaxValue = 65535;
    t->GetOrd = [](const void *p) -> int64_t { return static_cast<const QChar *>(p)->unicode(); };
    t->SetOrd = [](void *p, int64_t v) { *static_cast<QChar *>(p) = QChar(char16_t(v)); };
    t->GetText = [](const void *p) { return QString(*static_cast<const QChar *>(p)); };
    // Takes the first UTF-16 unit only; empty text stores the null character.
    t->SetText = [](void *p, const QString &s) { *static_cast<QChar *>(p) = s.isEmpty() ? QChar() : s.at(0); };
    TRttiContext::Register(t);
    return t;
  }();
  return info;
}

// The three date types share ftDouble with Double, so FloatType does not tell them apart. ToString
// goes by their names, and the Variant conversions by descriptor address.
#define ZEF_FLOAT_TYPE(T, Name, FT)                                                         \
  const TTypeInfo *ZefTypeInfo(T *)                                                         \
  {                                                                                         \
    static const TTypeInfo *info = floatType<T>(Name, TFloatType::FT);                     \
    return info;                                                                            \
  }
ZEF_FLOAT_TYPE(float, "Single", ftSingle)
ZEF_FLOAT_TYPE(double, "Double", ftDouble)
ZEF_FLOAT_TYPE(long double, "Extended", ftExtended)
ZEF_FLOAT_TYPE(Currency, "Currency", ftCurr)
ZEF_FLOAT_TYPE(TDateTime, "TDateTime", ftDouble)
ZEF_FLOAT_TYPE(TDate, "TDate", ftDouble)
ZEF_FLOAT_TYPE(TTime, "TTime", ftDouble)
#undef ZEF_FLOAT_TYPE

const TTypeInfo *ExtendedTypeInfo() { return TypeInfo<long double>(); }

// Needs a function of its own because the overload for int64_t already stands for Int64.
const TTypeInfo *CompTypeInfo()
{
  // A 64-bit whole number that the run-time treats as a float type.
  static const TTypeInfo *info = [] {
    TTypeInfo *t = builtin<int64_t>(TTypeKind::tkFloat, "Comp");
    t->FloatType = TFloatType::ftComp;
    t->GetFloat = [](const void *p) -> long double { return static_cast<long double>(*static_cast<const int64_t *>(p)); };
    // Rounds by the current rounding mode; under the default one ties go to the even number, so
    // 2.5 is stored as 2 and 3.5 as 4.
    t->SetFloat = [](void *p, long double v) { *static_cast<int64_t *>(p) = static_cast<int64_t>(std::nearbyintl(v)); };
    TRttiContext::Register(t);
    return t;
  }();
  return info;
}

const TTypeInfo *ZefTypeInfo(QString *)
{
  static const TTypeInfo *info = textType<QString>("string", TTypeKind::tkUString);
  return info;
}
const TTypeInfo *ZefTypeInfo(QByteArray *)
{
  static const TTypeInfo *info = textType<QByteArray>("AnsiString", TTypeKind::tkLString);
  return info;
}
const TTypeInfo *ZefTypeInfo(WideString *)
{
  static const TTypeInfo *info = textType<WideString>("WideString", TTypeKind::tkWString);
  return info;
}

const TTypeInfo *ZefTypeInfo(Variant *)
{
  static const TTypeInfo *info = [] {
    TTypeInfo *t = builtin<Variant>(TTypeKind::tkVariant, "Variant");
    // Set after builtin so that two values compare by IdenticalTo, not by whatever FillTypeOps
    // supplied.
    t->Equal = [](const void *a, const void *b) {
      return static_cast<const Variant *>(a)->IdenticalTo(*static_cast<const Variant *>(b));
    };
    t->GetVariant = [](const void *p) { return *static_cast<const Variant *>(p); };
    t->SetVariant = [](void *p, const Variant &v) { *static_cast<Variant *>(p) = v; };
    TRttiContext::Register(t);
    return t;
  }();
  return info;
}

const TTypeInfo *ZefTypeInfo(TGUID *)
{
  static const TTypeInfo *info = TStructBuilder<TGUID>::BuildRecord(
      QStringLiteral("TGUID"), QStringLiteral("System"), [](TStructBuilder<TGUID> &b) {
        b.Field(QStringLiteral("D1"), &TGUID::D1, TMemberVisibility::mvPublic);
        b.Field(QStringLiteral("D2"), &TGUID::D2, TMemberVisibility::mvPublic);
        b.Field(QStringLiteral("D3"), &TGUID::D3, TMemberVisibility::mvPublic);
        b.Field(QStringLiteral("D4"), &TGUID::D4, TMemberVisibility::mvPublic);
      });
  return info;
}

const TTypeInfo *ZefTypeInfo(TMethod *)
{
  static const TTypeInfo *info = [] {
    TTypeInfo *t = builtin<TMethod>(TTypeKind::tkRecord, "TMethod");
    // An empty structure: the record is known by name, but AllFields lists nothing for it.
    t->Struct = std::make_shared<TRttiStructure>();
    TRttiContext::Register(t);
    return t;
  }();
  return info;
}

const TTypeInfo *ZefTypeInfo(TValue *)
{
  static const TTypeInfo *info = [] {
    TTypeInfo *t = builtin<TValue>(TTypeKind::tkRecord, "TValue");
    t->UnitName = QStringLiteral("System.Rtti");
    t->Struct = std::make_shared<TRttiStructure>();
    TRttiContext::Register(t);
    return t;
  }();
  return info;
}

const TTypeInfo *ZefTypeInfo(TClassRef *)
{
  static const TTypeInfo *info = [] {
    TTypeInfo *t = builtin<TClassRef>(TTypeKind::tkClassRef, "TClass");
    TRttiContext::Register(t);
    return t;
  }();
  return info;
}

// The built-in types are known by name from the start.
[[maybe_unused]] static const bool builtinsRegistered = [] {
  // Asking for a descriptor creates and registers it. Without these calls FindType would miss a
  // built-in type until some code happened to use it.
  TypeInfo<bool>(); TypeInfo<int8_t>(); TypeInfo<int16_t>(); TypeInfo<int32_t>(); TypeInfo<int64_t>();
  TypeInfo<uint8_t>(); TypeInfo<uint16_t>(); TypeInfo<uint32_t>(); TypeInfo<uint64_t>(); TypeInfo<char>();
  TypeInfo<QChar>(); TypeInfo<float>(); TypeInfo<double>(); TypeInfo<long double>(); TypeInfo<Currency>();
  TypeInfo<TDateTime>(); TypeInfo<TDate>(); TypeInfo<TTime>(); TypeInfo<QString>(); TypeInfo<QByteArray>();
  TypeInfo<WideString>(); TypeInfo<Variant>(); TypeInfo<TGUID>(); TypeInfo<TColor>(); TypeInfo<TMethod>();
  TypeInfo<TValue>(); TypeInfo<TClassRef>(); TObject::StaticTypeInfo(); CompTypeInfo();
  return true;
}();

// ---- TValue -------------------------------------------------------------------------

TValue TValue::Make(const void *data, const TTypeInfo *type)
{
  TValue v;
  // A null type gives the empty value. Null data makes New build a default value, which the
  // From... methods then fill in.
  if (!type)
    return v;
  v.FType = type;
  // The storage is released by the type's own Delete, since the pointer is untyped. Copies of the
  // TValue share this storage until one asks for write access.
  v.FData = std::shared_ptr<void>(type->New(data), type->Delete);
  return v;
}

TValue TValue::FromObject(TObject *obj, const TTypeInfo *declared)
{
  // The object's actual class wins over the declared type, which only serves a null object. A
  // derived object read from a base-class field thus yields a value of the derived type.
  const TTypeInfo *t = obj ? obj->ClassInfo() : (declared ? declared : TObject::StaticTypeInfo());
  return Make(&obj, t);
}

// The value keeps the interface type it is given. Whether the object supports it is for the caller
// to establish, as TryCast does first.
TValue TValue::FromInterface(TObject *obj, const TTypeInfo *interfaceType)
{
  TInterfaceRef r{obj};
  return Make(&r, interfaceType);
}

// Precondition: the type is not null and has SetOrd. FromFloat and FromText rely in the same way
// on SetFloat and SetText.
TValue TValue::FromOrdinal(const TTypeInfo *type, int64_t ordinal)
{
  TValue v = Make(nullptr, type);
  type->SetOrd(v.GetReferenceToRawData(), ordinal);
  return v;
}

TValue TValue::FromFloat(const TTypeInfo *type, long double value)
{
  TValue v = Make(nullptr, type);
  type->SetFloat(v.GetReferenceToRawData(), value);
  return v;
}

TValue TValue::FromText(const TTypeInfo *type, const QString &text)
{
  TValue v = Make(nullptr, type);
  type->SetText(v.GetReferenceToRawData(), text);
  return v;
}

TValue TValue::FromVariant(const Variant &v)
{
  // Wraps the Variant whole as a tkVariant value; its content is unpacked only when TryCast later
  // asks for another type.
  return Make(&v, zef::TypeInfo<Variant>());
}

void *TValue::GetReferenceToRawData()
{
  // Copy on write: shared storage is cloned before a writable pointer is handed out. After b = a,
  // writing through b's pointer leaves a unchanged. An empty value returns nullptr.
  if (FData && FData.use_count() > 1)
    FData = std::shared_ptr<void>(FType->New(FData.get()), FType->Delete);
  return FData.get();
}

TObject *TValue::AsObject() const
{
  if (Kind() == TTypeKind::tkClass)
    return *static_cast<TObject *const *>(FData.get());
  if (Kind() == TTypeKind::tkInterface)
    return static_cast<const TInterfaceRef *>(FData.get())->Object;
  // Other kinds give nullptr without raising, so a null result may mean a null reference or a
  // value that holds no object.
  return nullptr;
}

int64_t TValue::AsOrdinal() const
{
  if (!FType || !FType->GetOrd)
    ZEF_RAISE(EInvalidCast, QStringLiteral("Invalid class typecast"));
  return FType->GetOrd(FData.get());
}

long double TValue::AsExtended() const
{
  // Includes Comp and the date types. Of the ordinals only the integer kinds are accepted;
  // Boolean, enumerations and characters raise.
  if (FType && FType->Kind == TTypeKind::tkFloat)
    return FType->GetFloat(FData.get());
  if (FType && (FType->Kind == TTypeKind::tkInteger || FType->Kind == TTypeKind::tkInt64)) {
    if (FType->Unsigned64)
      return static_cast<long double>(static_cast<uint64_t>(AsOrdinal()));
    return static_cast<long double>(AsOrdinal());
  }
  ZEF_RAISE(EInvalidCast, QStringLiteral("Invalid class typecast"));
}

QString TValue::AsString() const
{
  // Characters have GetText but are refused here; ToString and a cast to a text type do accept
  // them.
  if (FType && FType->GetText && FType->Kind != TTypeKind::tkChar && FType->Kind != TTypeKind::tkWChar)
    return FType->GetText(FData.get());
  ZEF_RAISE(EInvalidCast, QStringLiteral("Invalid class typecast"));
}

// Bit i stands for the element with ordinal i: bits 5 (binary 101) list elements 0 and 2, and no
// bits give "[]".
static QString setText(const TTypeInfo *set, uint64_t bits)
{
  QStringList names;
  for (int i = 0; i < 64; ++i)
    if ((bits >> i) & 1u)
      names << set->ElementType->EnumName(i);
  return u'[' + names.join(u',') + u']';
}

QString TValue::ToString() const
{
  if (!FType)
    return QStringLiteral("(empty)");
  const void *d = FData.get();
  switch (FType->Kind) {
  case TTypeKind::tkInteger:
  case TTypeKind::tkInt64:
    return FType->Unsigned64 ? QString::number(static_cast<uint64_t>(AsOrdinal())) : QString::number(AsOrdinal());
  case TTypeKind::tkEnumeration:
    return FType->EnumName(AsOrdinal());
  case TTypeKind::tkSet:
    return setText(FType, uint64_t(AsOrdinal()));
  case TTypeKind::tkChar:
  case TTypeKind::tkWChar:
    return FType->GetText(d);
  case TTypeKind::tkFloat: {
    const long double f = FType->GetFloat(d);
    // These three are told apart by name, so their registered names must not change without this
    // code.
    if (FType->Name == u"TDate")
      return DateToStr(TDateTime(double(f)));
    if (FType->Name == u"TTime")
      return TimeToStr(TDateTime(double(f)));
    if (FType->Name == u"TDateTime")
      return DateTimeToStr(TDateTime(double(f)));
    // Formats the stored Currency itself, avoiding the detour through long double.
    if (FType->FloatType == TFloatType::ftCurr)
      return CurrToStr(*static_cast<const Currency *>(d));
    return FloatToStr(f);
  }
  case TTypeKind::tkString:
  case TTypeKind::tkLString:
  case TTypeKind::tkWString:
  case TTypeKind::tkUString:
    return FType->GetText(d);
  case TTypeKind::tkVariant:
    return static_cast<const Variant *>(d)->AsString();
  case TTypeKind::tkClass: {
    TObject *o = AsObject();
    // A null reference shows the same text as a TValue without a type.
    return o ? o->ToString() : QStringLiteral("(empty)");
  }
  // Records, interfaces, class references and the like show only their type name, for example
  // "(TMethod)".
  default:
    return QStringLiteral("(%1)").arg(FType->Name);
  }
}

// Types must match exactly: an Integer 1 and an Int64 1 are unequal, and two empty values are
// equal. A type without Equal compares storage addresses, so only copies still sharing their data
// are equal.
bool operator==(const TValue &a, const TValue &b)
{
  if (a.FType != b.FType)
    return false;
  if (!a.FType)
    return true;
  if (a.FType->Equal)
    return a.FType->Equal(a.FData.get(), b.FData.get());
  return a.FData == b.FData;
}

namespace {

bool isIntKind(TTypeKind k) { return k == TTypeKind::tkInteger || k == TTypeKind::tkInt64; }
bool isCharKind(TTypeKind k) { return k == TTypeKind::tkChar || k == TTypeKind::tkWChar; }

Variant toVariant(const TValue &v, bool &ok)
{
  ok = true;
  // The value must not be empty, since its type is read at once; TryCast handles empty values
  // before it comes here.
  const TTypeInfo *t = v.TypeInfo();
  const void *d = v.GetReferenceToRawData();
  switch (t->Kind) {
  case TTypeKind::tkInteger:
  case TTypeKind::tkInt64:
    // The kind covers several widths, so the descriptor decides which Variant type is made and the
    // width is kept. Integer and other types such as TColor end in the int32_t case.
    if (t == TypeInfo<int8_t>()) return Variant(int8_t(v.AsOrdinal()));
    if (t == TypeInfo<int16_t>()) return Variant(int16_t(v.AsOrdinal()));
    if (t == TypeInfo<uint8_t>()) return Variant(uint8_t(v.AsOrdinal()));
    if (t == TypeInfo<uint16_t>()) return Variant(uint16_t(v.AsOrdinal()));
    if (t == TypeInfo<uint32_t>()) return Variant(uint32_t(v.AsOrdinal()));
    if (t == TypeInfo<uint64_t>()) return Variant(uint64_t(v.AsOrdinal()));
    if (t == TypeInfo<int64_t>()) return Variant(int64_t(v.AsOrdinal()));
    return Variant(int32_t(v.AsOrdinal()));
  case TTypeKind::tkEnumeration:
    if (t == TypeInfo<bool>())
      return Variant(v.AsOrdinal() != 0);
    // Other enumerations go out as their number. The way back is closed: fromVariant accepts only
    // Boolean among enumerations.
    return Variant(int32_t(v.AsOrdinal()));
  case TTypeKind::tkFloat:
    if (t->FloatType == TFloatType::ftCurr)
      return Variant(*static_cast<const Currency *>(d));
    if (t == TypeInfo<TDateTime>() || t == TypeInfo<TDate>() || t == TypeInfo<TTime>())
      return Variant(TDateTime(double(t->GetFloat(d))));
    if (t->FloatType == TFloatType::ftSingle)
      return Variant(float(t->GetFloat(d)));
    // Double, Extended and Comp all arrive here, so anything beyond double precision is lost.
    return Variant(double(t->GetFloat(d)));
  case TTypeKind::tkChar:
  case TTypeKind::tkWChar:
  case TTypeKind::tkString:
  case TTypeKind::tkLString:
  case TTypeKind::tkWString:
  case TTypeKind::tkUString:
    return Variant(t->GetText(d));
  default:
    ok = false;
    return Variant();
  }
}

bool fromVariant(const Variant &v, const TTypeInfo *target, TValue &result)
{
  // An empty Variant becomes the target's default value, whatever its kind, while Null is no value
  // at all and fails the conversion.
  if (v.IsEmpty()) {
    result = TValue::Make(nullptr, target);
    return true;
  }
  if (v.IsNull())
    return false;
  // The Variant readers report unsuitable content by raising. Turning that into false keeps
  // TryCast from raising for it.
  try {
    switch (target->Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64:
      // A large unsigned value is carried as the int64_t with the same bits, which SetOrd turns
      // back into uint64_t.
      result = TValue::FromOrdinal(target, target->Unsigned64 ? int64_t(v.AsUInt64()) : v.AsInt64());
      return true;
    case TTypeKind::tkEnumeration:
      if (target != TypeInfo<bool>())
        return false;
      result = TValue::FromOrdinal(target, v.AsBoolean() ? 1 : 0);
      return true;
    case TTypeKind::tkFloat:
      // The storage is made before the content is read, so after a failure the result may already
      // hold a default value; callers must go by the return value.
      result = TValue::Make(nullptr, target);
      if (target->FloatType == TFloatType::ftCurr)
        *static_cast<Currency *>(result.GetReferenceToRawData()) = v.AsCurrency();
      else if (target == TypeInfo<TDateTime>() || target == TypeInfo<TDate>() || target == TypeInfo<TTime>())
        target->SetFloat(result.GetReferenceToRawData(), v.AsDateTime().Value());
      else
        target->SetFloat(result.GetReferenceToRawData(), v.AsExtended());
      return true;
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString:
      result = TValue::FromText(target, v.AsString());
      return true;
    default:
      return false;
    }
  } catch (const Exception &) {
    return false;
  }
}

} // namespace

bool TValue::TryCast(const TTypeInfo *target, TValue &result) const
{
  if (!target)
    return false;
  // An empty value converts to any type and gives that type's default.
  if (!FType) {
    result = Make(nullptr, target);
    return true;
  }
  if (FType == target) {
    // Shares the storage instead of copying it; GetReferenceToRawData separates the two on a
    // write.
    result = *this;
    return true;
  }
  const TTypeKind sk = FType->Kind;
  const TTypeKind tk = target->Kind;
  const void *d = FData.get();

  if (sk == TTypeKind::tkClass) {
    TObject *obj = AsObject();
    // A null reference fits any class and takes the target as its type. A non-null object must
    // descend from the target, and the result still carries its actual class.
    if (tk == TTypeKind::tkClass && (!obj || obj->InheritsFrom(target))) {
      result = FromObject(obj, target);
      return true;
    }
    if (tk == TTypeKind::tkInterface && (!obj || obj->SupportsInterface(target->Guid))) {
      result = FromInterface(obj, target);
      return true;
    }
    // Ends the search for class values, so an object does not reach the Variant rule below.
    return false;
  }
  if (sk == TTypeKind::tkInterface) {
    TObject *obj = AsObject();
    // The object's class may not list the interface, so the parents of the value's own interface
    // type are accepted too.
    if (tk == TTypeKind::tkInterface && (!obj || obj->SupportsInterface(target->Guid) || interfaceIs(FType, target->Guid))) {
      result = FromInterface(obj, target);
      return true;
    }
    return false;
  }
  if (isIntKind(sk) && isIntKind(tk)) {
    // Converts without a range check: Integer 300 cast to Byte succeeds and gives 44.
    result = FromOrdinal(target, AsOrdinal());
    return true;
  }
  if (isCharKind(sk) && isCharKind(tk)) {
    // Goes through text, not the ordinal, because an AnsiChar number belongs to the code page and
    // a Char number to Unicode.
    result = FromText(target, FType->GetText(d));
    return true;
  }
  if (isIntKind(sk) && tk == TTypeKind::tkFloat) {
    result = FromFloat(target, AsExtended());
    return true;
  }
  if (sk == TTypeKind::tkFloat && tk == TTypeKind::tkFloat) {
    result = Make(nullptr, target);
    // Copying the stored amount directly avoids a round trip through long double for two distinct
    // currency types; the same type has already returned above.
    if (FType->FloatType == TFloatType::ftCurr && target->FloatType == TFloatType::ftCurr)
      target->Assign(result.GetReferenceToRawData(), d);
    else
      target->SetFloat(result.GetReferenceToRawData(), FType->GetFloat(d));
    return true;
  }
  // One way only: a character becomes a string, but a string does not become a character.
  if ((FType->IsText() || isCharKind(sk)) && target->IsText()) {
    result = FromText(target, FType->GetText(d));
    return true;
  }
  if (tk == TTypeKind::tkVariant) {
    bool ok = false;
    const Variant v = toVariant(*this, ok);
    if (!ok)
      return false;
    result = FromVariant(v);
    return true;
  }
  if (sk == TTypeKind::tkVariant)
    return fromVariant(*static_cast<const Variant *>(d), target, result);
  // Float to integer, text to number and enumeration to integer all end here as failures, although
  // a Variant holding such content may convert through fromVariant.
  return false;
}

// The raising form of TryCast; a null target also ends in EInvalidCast.
TValue TValue::Cast(const TTypeInfo *target) const
{
  TValue r;
  if (!TryCast(target, r))
    ZEF_RAISE(EInvalidCast, QStringLiteral("Invalid class typecast"));
  return r;
}

} // namespace zef
