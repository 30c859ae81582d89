#pragma once

// Run-time type information for the framework's reflective services (value conversion,
// the object serializer, the object factory, record caches). C++ keeps no such data, so
// every type that takes part describes itself once through a registration table: its
// kind and stored name, its fields (name as stored, declared type, visibility, markers,
// access), its parent class and its constructors. The built-in value types are described
// here; classes, records, enumerations and sets register with the macros at the end.

#include "ansicodepage.h"
#include "currency.h"
#include "datetime.h"
#include "variant.h"
#include "zefexception.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

namespace zef {

class TObject;
class TValue;
struct TTypeInfo;

// The kinds in the order that indexes the conversion table.
enum class TTypeKind : uint8_t {
  tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod,
  tkWChar, tkLString, tkWString, tkVariant, tkArray, tkRecord, tkInterface, tkInt64,
  tkDynArray, tkUString, tkClassRef, tkPointer, tkProcedure
};
constexpr int TypeKindCount = 22;
QString TypeKindName(TTypeKind kind);

enum class TFloatType : uint8_t { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };
enum class TMemberVisibility : uint8_t { mvPrivate, mvProtected, mvPublic, mvPublished };

// 16-byte globally unique identifier, text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
struct TGUID
{
  uint32_t D1 = 0;
  uint16_t D2 = 0;
  uint16_t D3 = 0;
  std::array<uint8_t, 8> D4{};

  static bool TryParse(const QString &text, TGUID &result);
  static TGUID FromString(const QString &text); // EConvertError for a malformed text
  QString ToString() const;
  bool IsEmpty() const { return *this == TGUID(); }
  friend bool operator==(const TGUID &, const TGUID &) = default;
};

// A colour value: 0x00BBGGRR, or a system colour (high byte 0xFF), clNone, clDefault.
struct TColor
{
  int32_t Value = 0;
  constexpr TColor() = default;
  constexpr TColor(int32_t v) : Value(v) {}
  constexpr operator int32_t() const { return Value; }
};

// Wide (16-bit, separately managed) text: the same characters as a string, but a type of
// its own so that reflective code sees tkWString.
class WideString : public QString
{
public:
  using QString::QString;
  WideString() = default;
  WideString(const QString &s) : QString(s) {}
};

using AnsiString = QByteArray; // 8-bit text in the ANSI code page (1250)
using AnsiChar = char;

// A method pointer as the run-time keeps it (code and data).
struct TMethod
{
  void *Code = nullptr;
  void *Data = nullptr;
  friend bool operator==(const TMethod &, const TMethod &) = default;
};

// A class reference (the value of a tkClassRef type).
struct TClassRef
{
  const TTypeInfo *Class = nullptr;
  friend bool operator==(const TClassRef &, const TClassRef &) = default;
};

// A set over an enumeration of at most 64 members (bit n = ordinal n).
template <class E>
class TSet
{
public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> items)
  {
    for (E e : items)
      Include(e);
  }
  static constexpr TSet FromBits(uint64_t bits)
  {
    TSet s;
    s.FBits = bits;
    return s;
  }
  constexpr uint64_t Bits() const { return FBits; }
  constexpr bool Contains(E e) const { return (FBits >> static_cast<int>(e)) & 1u; }
  constexpr void Include(E e) { FBits |= uint64_t(1) << static_cast<int>(e); }
  constexpr void Exclude(E e) { FBits &= ~(uint64_t(1) << static_cast<int>(e)); }
  constexpr bool IsEmpty() const { return FBits == 0; }
  friend constexpr bool operator==(TSet, TSet) = default;

private:
  uint64_t FBits = 0;
};

// Base of every attribute (marker) that a type or field carries.
class TCustomAttribute
{
public:
  virtual ~TCustomAttribute() = default;
};
using TAttributeList = std::vector<std::shared_ptr<const TCustomAttribute>>;

// Attributes of the list that are of class A or derive from it, in declaration order.
template <class A>
std::vector<const A *> AttributesOf(const TAttributeList &list)
{
  std::vector<const A *> r;
  for (const auto &a : list)
    if (auto p = dynamic_cast<const A *>(a.get()))
      r.push_back(p);
  return r;
}

// One field of a class or record.
struct TRttiField
{
  // How the field holds its content: a plain value, a non-owning object reference
  // (T*), or an owned object (std::unique_ptr<T>).
  enum class TSlot : uint8_t { Value, ObjectReference, OwnedObject };

  QString Name;                         // as stored ("FWidth")
  const TTypeInfo *FieldType = nullptr; // declared type
  const TTypeInfo *Parent = nullptr;    // declaring class or record
  TMemberVisibility Visibility = TMemberVisibility::mvPrivate;
  TAttributeList Attributes;
  TSlot Slot = TSlot::Value;

  std::function<void *(void *instance)> Address;               // Value slots
  std::function<TObject *(const void *instance)> GetObject;     // object slots
  std::function<bool(void *instance, TObject *obj)> SetReference; // ObjectReference
  std::function<bool(void *instance, std::unique_ptr<TObject> &obj)> Adopt; // OwnedObject

  // The field's value (objects as class values). For a class the instance is the
  // TObject, for a record the record's data.
  TValue GetValue(const void *instance) const;
  // Stores the value, cast to the field type with the platform cast (EInvalidCast).
  // An owned object slot accepts only the instance it already holds or nil.
  void SetValue(void *instance, const TValue &value) const;
};

// A constructor (the only methods the reflective services call).
struct TRttiMethod
{
  QString Name = QStringLiteral("Create");
  bool IsConstructor = true;
  std::vector<const TTypeInfo *> Parameters;
  std::function<std::unique_ptr<TObject>(const std::vector<TValue> &args)> Invoke;
  int ParameterCount() const { return int(Parameters.size()); }
};

// Members of a class or record type.
struct TRttiStructure
{
  const TTypeInfo *Parent = nullptr; // parent class (classes only)
  std::vector<TRttiField> Fields;    // own fields in declaration order
  std::vector<TRttiMethod> Methods;  // constructors in declaration order
  TAttributeList Attributes;
  std::vector<const TTypeInfo *> Interfaces; // implemented interfaces
  bool IsAbstract = false;
};

// The type descriptor ("type information").
struct TTypeInfo
{
  TTypeKind Kind = TTypeKind::tkUnknown;
  QString Name;     // as stored ("Integer", "string", "TWindowState")
  QString UnitName; // "System", "zef.ui.base"
  QString QualifiedName() const { return UnitName.isEmpty() ? Name : UnitName + u'.' + Name; }

  // Data of a value of this type, on the heap (owned by a TValue).
  void *(*New)(const void *copyFrom) = nullptr; // copy, or the zero value for nullptr
  void (*Delete)(void *data) = nullptr;
  void (*Assign)(void *dst, const void *src) = nullptr;
  bool (*Equal)(const void *a, const void *b) = nullptr;

  // Ordinal kinds (integers, characters, enumerations, sets as bit masks).
  int64_t MinValue = 0;
  int64_t MaxValue = 0;
  bool Unsigned64 = false; // UInt64: the full unsigned range
  int64_t (*GetOrd)(const void *) = nullptr;
  void (*SetOrd)(void *, int64_t) = nullptr;
  QStringList EnumNames;                 // enumeration members by ordinal - MinValue
  const TTypeInfo *ElementType = nullptr; // set: its enumeration; arrays: the element

  // Floating kinds.
  TFloatType FloatType = TFloatType::ftDouble;
  long double (*GetFloat)(const void *) = nullptr;
  void (*SetFloat)(void *, long double) = nullptr;

  // Text kinds (and characters).
  QString (*GetText)(const void *) = nullptr;
  void (*SetText)(void *, const QString &) = nullptr;

  // Variants.
  Variant (*GetVariant)(const void *) = nullptr;
  void (*SetVariant)(void *, const Variant &) = nullptr;

  // Arrays: fixed count, or a dynamic length.
  int ElementCount = 0;
  size_t (*Length)(const void *) = nullptr;
  void (*SetLength)(void *, size_t) = nullptr;
  void *(*Element)(void *, size_t) = nullptr;
  const void *(*Storage)(const void *) = nullptr; // identity of a dynamic array's storage

  // Classes and records.
  std::shared_ptr<TRttiStructure> Struct;
  bool IsCollection = false;

  // Interfaces.
  TGUID Guid;
  const TTypeInfo *ParentInterface = nullptr;

  bool IsOrdinal() const;
  bool IsText() const;
  // Class kind: this class is the given one or derives from it.
  bool InheritsFrom(const TTypeInfo *ancestor) const;
  const TTypeInfo *ClassParent() const { return Struct ? Struct->Parent : nullptr; }
  // Fields of a record, or of a class from its own up to the root's.
  std::vector<const TRttiField *> AllFields() const;
  const TRttiField *FindField(const QString &name) const;
  // Enumeration: the member's name, or the ordinal -1 for an unknown name.
  QString EnumName(int64_t ordinal) const;
  int64_t EnumValue(const QString &name) const; // case-insensitive, -1 when none
};

// Root of every reflected class.
class TObject
{
public:
  TObject() = default;
  TObject(const TObject &) = delete;
  TObject &operator=(const TObject &) = delete;
  virtual ~TObject() = default;

  static const TTypeInfo *StaticTypeInfo();
  virtual const TTypeInfo *ClassInfo() const { return StaticTypeInfo(); }
  QString ClassName() const { return ClassInfo()->Name; }
  bool InheritsFrom(const TTypeInfo *cls) const { return ClassInfo()->InheritsFrom(cls); }
  // The object's own text form (its class name unless overridden).
  virtual QString ToString() const { return ClassName(); }
  // True when the object's class (or an ancestor) implements the interface.
  virtual bool SupportsInterface(const TGUID &guid) const;
};

// An interface reference as the reflective services carry it: every interface of the
// program is implemented by an object, which is what is kept.
struct TInterfaceRef
{
  TObject *Object = nullptr;
  friend bool operator==(const TInterfaceRef &, const TInterfaceRef &) = default;
};

// The process-wide type context: every registered type, by qualified name.
class TRttiContext
{
public:
  static void Register(const TTypeInfo *type);
  static std::vector<const TTypeInfo *> GetTypes();
  static const TTypeInfo *FindType(const QString &qualifiedName);
};

// ---- Type information of a C++ type -------------------------------------------------

const TTypeInfo *ZefTypeInfo(bool *);
const TTypeInfo *ZefTypeInfo(int8_t *);
const TTypeInfo *ZefTypeInfo(int16_t *);
const TTypeInfo *ZefTypeInfo(int32_t *);
const TTypeInfo *ZefTypeInfo(int64_t *);
const TTypeInfo *ZefTypeInfo(uint8_t *);
const TTypeInfo *ZefTypeInfo(uint16_t *);
const TTypeInfo *ZefTypeInfo(uint32_t *);
const TTypeInfo *ZefTypeInfo(uint64_t *);
const TTypeInfo *ZefTypeInfo(char *);
const TTypeInfo *ZefTypeInfo(QChar *);
const TTypeInfo *ZefTypeInfo(float *);
const TTypeInfo *ZefTypeInfo(double *);
const TTypeInfo *ZefTypeInfo(long double *);
const TTypeInfo *ZefTypeInfo(Currency *);
const TTypeInfo *ZefTypeInfo(TDateTime *);
const TTypeInfo *ZefTypeInfo(TDate *);
const TTypeInfo *ZefTypeInfo(TTime *);
const TTypeInfo *ZefTypeInfo(QString *);
const TTypeInfo *ZefTypeInfo(QByteArray *);
const TTypeInfo *ZefTypeInfo(WideString *);
const TTypeInfo *ZefTypeInfo(Variant *);
const TTypeInfo *ZefTypeInfo(TGUID *);
const TTypeInfo *ZefTypeInfo(TColor *);
const TTypeInfo *ZefTypeInfo(TMethod *);
const TTypeInfo *ZefTypeInfo(TValue *);
const TTypeInfo *ZefTypeInfo(TClassRef *);
template <class T> const TTypeInfo *ZefTypeInfo(std::vector<T> *);
template <class T, size_t N> const TTypeInfo *ZefTypeInfo(std::array<T, N> *);

// Extra names for descriptors that share a C++ type.
const TTypeInfo *ExtendedTypeInfo(); // long double
const TTypeInfo *CompTypeInfo();     // 64-bit integer kept as a float type

template <class T>
const TTypeInfo *TypeInfo()
{
  using U = std::remove_cv_t<T>;
  if constexpr (requires { U::StaticTypeInfo(); })
    return U::StaticTypeInfo();
  else
    return ZefTypeInfo(static_cast<U *>(nullptr));
}

template <class T>
void FillTypeOps(TTypeInfo &t)
{
  // The data is owned by the TValue that asked for it (it calls Delete).
  t.New = [](const void *src) -> void * {
    return src ? new T(*static_cast<const T *>(src)) : new T{};
  };
  t.Delete = [](void *p) { delete static_cast<T *>(p); };
  t.Assign = [](void *d, const void *s) { *static_cast<T *>(d) = *static_cast<const T *>(s); };
  if constexpr (std::equality_comparable<T>)
    t.Equal = [](const void *a, const void *b) { return *static_cast<const T *>(a) == *static_cast<const T *>(b); };
}

// ---- The dynamic value --------------------------------------------------------------

// A type descriptor plus data; the empty value has no type.
class TValue
{
public:
  TValue() = default;

  static TValue Empty() { return TValue(); }
  // A value of the type made from raw data (copied); nullptr data gives the zero value.
  static TValue Make(const void *data, const TTypeInfo *type);
  template <class T>
  static TValue From(const T &v)
  {
    if constexpr (std::is_pointer_v<T> && std::is_base_of_v<TObject, std::remove_pointer_t<T>>)
      return FromObject(v, zef::TypeInfo<std::remove_pointer_t<T>>());
    else
      return Make(&v, zef::TypeInfo<T>());
  }
  // An object value: typed by the object's own class, or by the declared class for nil.
  static TValue FromObject(TObject *obj, const TTypeInfo *declared = nullptr);
  static TValue FromInterface(TObject *obj, const TTypeInfo *interfaceType);
  static TValue FromOrdinal(const TTypeInfo *type, int64_t ordinal);
  static TValue FromFloat(const TTypeInfo *type, long double value);
  static TValue FromText(const TTypeInfo *type, const QString &text);
  static TValue FromVariant(const Variant &v); // a value of type Variant

  bool IsEmpty() const { return FType == nullptr; }
  const TTypeInfo *TypeInfo() const { return FType; }
  TTypeKind Kind() const { return FType ? FType->Kind : TTypeKind::tkUnknown; }
  QString TypeName() const { return FType ? FType->Name : QString(); }
  const void *GetReferenceToRawData() const { return FData.get(); }
  void *GetReferenceToRawData(); // detaches a shared copy first

  bool IsObject() const { return Kind() == TTypeKind::tkClass; }
  TObject *AsObject() const;          // nil for non-objects
  int64_t AsOrdinal() const;          // ordinal kinds; EInvalidCast otherwise
  long double AsExtended() const;     // floating and ordinal kinds
  QString AsString() const;           // text kinds; EInvalidCast otherwise
  // The platform's text form (integers in decimal, members by name, floats program-wide).
  QString ToString() const;

  // The platform cast: empty to the zero value, identical types, integers between
  // widths (low-order bits kept), integers to floats, floats between float types, text
  // between text types, characters to text, objects to their classes, interfaces and
  // objects to supported interfaces, simple values to Variant and back.
  bool TryCast(const TTypeInfo *target, TValue &result) const;
  TValue Cast(const TTypeInfo *target) const; // EInvalidCast "Invalid class typecast"

  template <class T>
  bool TryAsType(T &out) const
  {
    TValue r;
    if constexpr (std::is_pointer_v<T> && std::is_base_of_v<TObject, std::remove_pointer_t<T>>) {
      if (!TryCast(zef::TypeInfo<std::remove_pointer_t<T>>(), r))
        return false;
      out = dynamic_cast<T>(r.AsObject());
      return true;
    } else {
      if (!TryCast(zef::TypeInfo<T>(), r))
        return false;
      out = *static_cast<const T *>(r.GetReferenceToRawData());
      return true;
    }
  }
  template <class T>
  T AsType() const
  {
    T out{};
    if (!TryAsType(out))
      ZEF_RAISE(EInvalidCast, QStringLiteral("Invalid class typecast"));
    return out;
  }

  // Same type and equal data (types without an equality compare by identity).
  friend bool operator==(const TValue &a, const TValue &b);

private:
  const TTypeInfo *FType = nullptr;
  std::shared_ptr<void> FData;
};

// ---- Builders for classes, records, enumerations and sets ---------------------------

class TStructBuilderBase
{
public:
  explicit TStructBuilderBase(TTypeInfo *info) : FInfo(info) {}
  TTypeInfo *Info() const { return FInfo; }

  // Fluent settings of the field added last.
  TStructBuilderBase &Visibility(TMemberVisibility v);
  TStructBuilderBase &Attribute(std::shared_ptr<const TCustomAttribute> a);
  template <class A, class... Args>
  TStructBuilderBase &Attr(Args &&...args)
  {
    return Attribute(std::make_shared<const A>(std::forward<Args>(args)...));
  }
  // An attribute of the type itself.
  TStructBuilderBase &TypeAttribute(std::shared_ptr<const TCustomAttribute> a);
  TStructBuilderBase &Implements(const TTypeInfo *interfaceType);

protected:
  TRttiField &AddField(const QString &name);
  TTypeInfo *FInfo;
};

template <class C>
class TStructBuilder : public TStructBuilderBase
{
public:
  using TStructBuilderBase::TStructBuilderBase;
  static constexpr bool IsClass = std::is_base_of_v<TObject, C>;

  static C *Self(void *instance)
  {
    if constexpr (IsClass)
      return static_cast<C *>(static_cast<TObject *>(instance));
    else
      return static_cast<C *>(instance);
  }
  static const C *Self(const void *instance) { return Self(const_cast<void *>(instance)); }

  // A field by member pointer. Object fields are T* (a reference the class does not
  // own) or std::unique_ptr<T> (owned); every other type is a value.
  template <class F>
  TStructBuilder &Field(const QString &name, F C::*member, TMemberVisibility vis = TMemberVisibility::mvPrivate)
  {
    TRttiField &f = AddField(name);
    f.Visibility = vis;
    if constexpr (std::is_pointer_v<F> && std::is_base_of_v<TObject, std::remove_pointer_t<F>>) {
      using T = std::remove_pointer_t<F>;
      f.FieldType = TypeInfo<T>();
      f.Slot = TRttiField::TSlot::ObjectReference;
      f.GetObject = [member](const void *inst) -> TObject * { return Self(inst)->*member; };
      f.SetReference = [member](void *inst, TObject *obj) {
        T *t = obj ? dynamic_cast<T *>(obj) : nullptr;
        if (obj && !t)
          return false;
        Self(inst)->*member = t;
        return true;
      };
    } else if constexpr (requires { typename F::element_type; requires std::is_same_v<F, std::unique_ptr<typename F::element_type>>; }) {
      using T = typename F::element_type;
      static_assert(std::is_base_of_v<TObject, T>, "owned fields hold reflected objects");
      f.FieldType = TypeInfo<T>();
      f.Slot = TRttiField::TSlot::OwnedObject;
      f.GetObject = [member](const void *inst) -> TObject * { return (Self(inst)->*member).get(); };
      f.SetReference = [member](void *inst, TObject *obj) {
        // An owned slot cannot share: only its own instance or nil are accepted.
        auto &slot = Self(inst)->*member;
        if (obj == slot.get())
          return true;
        if (!obj) {
          slot.reset();
          return true;
        }
        return false;
      };
      f.Adopt = [member](void *inst, std::unique_ptr<TObject> &obj) {
        T *t = obj ? dynamic_cast<T *>(obj.get()) : nullptr;
        if (obj && !t)
          return false;
        obj.release();
        (Self(inst)->*member).reset(t);
        return true;
      };
    } else {
      f.FieldType = TypeInfo<F>();
      f.Address = [member](void *inst) -> void * { return &(Self(inst)->*member); };
    }
    return *this;
  }

  // A constructor with the given parameter types (in addition to the parameterless one
  // that every default-constructible class gets first).
  template <class... Args>
  TStructBuilder &Constructor()
  {
    TRttiMethod m;
    m.Parameters = {TypeInfo<Args>()...};
    m.Invoke = [](const std::vector<TValue> &args) -> std::unique_ptr<TObject> {
      return InvokeWith<Args...>(args, std::index_sequence_for<Args...>());
    };
    FInfo->Struct->Methods.push_back(std::move(m));
    return *this;
  }

  using Builder = void (*)(TStructBuilder<C> &);

  // The class's descriptor, built on first use. The shell exists before the fields are
  // added, so a class may hold fields of its own type (a child node, a back reference).
  static const TTypeInfo *ClassInfoOnce(const char *name, const char *unitName, const TTypeInfo *(*parent)(), Builder fill)
  {
    static_assert(IsClass, "a class derives from TObject");
    static std::recursive_mutex lock;
    static TTypeInfo *t = nullptr;
    std::lock_guard g(lock);
    if (t)
      return t;
    t = NewType(TTypeKind::tkClass, QString::fromLatin1(name), QString::fromLatin1(unitName));
    FillTypeOps<TObject *>(*t);
    t->Struct->Parent = parent();
    if (t->Struct->Parent)
      t->IsCollection = t->Struct->Parent->IsCollection;
    t->Struct->IsAbstract = std::is_abstract_v<C>;
    if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>) {
      TRttiMethod m;
      m.Invoke = [](const std::vector<TValue> &) -> std::unique_ptr<TObject> { return std::make_unique<C>(); };
      t->Struct->Methods.push_back(std::move(m));
    }
    TStructBuilder<C> b(t);
    fill(b);
    TRttiContext::Register(t);
    return t;
  }

  static const TTypeInfo *RecordInfoOnce(const QString &name, const QString &unitName, Builder fill)
  {
    static std::recursive_mutex lock;
    static TTypeInfo *t = nullptr;
    std::lock_guard g(lock);
    if (t)
      return t;
    t = NewType(TTypeKind::tkRecord, name, unitName);
    FillTypeOps<C>(*t);
    TStructBuilder<C> b(t);
    fill(b);
    TRttiContext::Register(t);
    return t;
  }
  static const TTypeInfo *BuildRecord(const QString &name, const QString &unitName, Builder fill)
  {
    return RecordInfoOnce(name, unitName, fill);
  }

private:
  static TTypeInfo *NewType(TTypeKind kind, const QString &name, const QString &unitName)
  {
    // Type descriptors live for the whole run, as the platform's do.
    static std::vector<std::unique_ptr<TTypeInfo>> keep;
    keep.push_back(std::make_unique<TTypeInfo>());
    TTypeInfo *t = keep.back().get();
    t->Kind = kind;
    t->Name = name;
    t->UnitName = unitName;
    t->Struct = std::make_shared<TRttiStructure>();
    return t;
  }

  template <class... Args, size_t... I>
  static std::unique_ptr<TObject> InvokeWith(const std::vector<TValue> &args, std::index_sequence<I...>)
  {
    if constexpr (std::is_constructible_v<C, Args...>)
      return std::make_unique<C>(args[I].template AsType<Args>()...);
    else
      return nullptr;
  }
};

// Enumerations: a type whose members carry the given names (ordinal = position).
const TTypeInfo *MakeEnumTypeInfo(const QString &name, const QString &unitName, const QStringList &names,
                                  int64_t (*getOrd)(const void *), void (*setOrd)(void *, int64_t),
                                  void (*fillOps)(TTypeInfo &));
template <class E>
const TTypeInfo *MakeEnumType(const char *name, const char *unitName, std::initializer_list<const char *> names)
{
  QStringList list;
  for (const char *n : names)
    list << QString::fromLatin1(n);
  return MakeEnumTypeInfo(
      QString::fromLatin1(name), QString::fromLatin1(unitName), list,
      [](const void *p) -> int64_t { return int64_t(static_cast<std::underlying_type_t<E>>(*static_cast<const E *>(p))); },
      [](void *p, int64_t v) { *static_cast<E *>(p) = static_cast<E>(v); }, &FillTypeOps<E>);
}

const TTypeInfo *MakeSetTypeInfo(const QString &name, const QString &unitName, const TTypeInfo *element,
                                 void (*fillOps)(TTypeInfo &));
template <class E>
const TTypeInfo *MakeSetType(const char *name, const char *unitName)
{
  return MakeSetTypeInfo(QString::fromLatin1(name), QString::fromLatin1(unitName), TypeInfo<E>(), [](TTypeInfo &t) {
    FillTypeOps<TSet<E>>(t);
    t.GetOrd = [](const void *p) -> int64_t { return int64_t(static_cast<const TSet<E> *>(p)->Bits()); };
    t.SetOrd = [](void *p, int64_t v) { *static_cast<TSet<E> *>(p) = TSet<E>::FromBits(uint64_t(v)); };
  });
}

// Interfaces: a named type with a GUID and an optional parent interface.
const TTypeInfo *MakeInterfaceType(const QString &name, const QString &unitName, const QString &guid,
                                   const TTypeInfo *parent);

template <class T>
const TTypeInfo *ZefTypeInfo(std::vector<T> *)
{
  static const TTypeInfo *info = [] {
    auto *t = new TTypeInfo; // lives for the run
    t->Kind = TTypeKind::tkDynArray;
    t->ElementType = TypeInfo<T>();
    t->Name = QStringLiteral("TArray<%1>").arg(t->ElementType->Name);
    t->UnitName = QStringLiteral("System");
    FillTypeOps<std::vector<T>>(*t);
    t->Length = [](const void *p) { return static_cast<const std::vector<T> *>(p)->size(); };
    t->SetLength = [](void *p, size_t n) { static_cast<std::vector<T> *>(p)->resize(n); };
    t->Element = [](void *p, size_t i) -> void * { return &(*static_cast<std::vector<T> *>(p))[i]; };
    t->Storage = [](const void *p) -> const void * { return static_cast<const std::vector<T> *>(p)->data(); };
    return t;
  }();
  return info;
}

template <class T, size_t N>
const TTypeInfo *ZefTypeInfo(std::array<T, N> *)
{
  static const TTypeInfo *info = [] {
    auto *t = new TTypeInfo; // lives for the run
    t->Kind = TTypeKind::tkArray;
    t->ElementType = TypeInfo<T>();
    t->ElementCount = int(N);
    t->Name = QStringLiteral("array[0..%1] of %2").arg(int(N) - 1).arg(t->ElementType->Name);
    FillTypeOps<std::array<T, N>>(*t);
    t->Length = [](const void *) { return N; };
    t->Element = [](void *p, size_t i) -> void * { return &(*static_cast<std::array<T, N> *>(p))[i]; };
    return t;
  }();
  return info;
}

} // namespace zef

// ---- Registration macros ------------------------------------------------------------
//
// In the class (derived from zef::TObject or another reflected class):
//     ZEF_RTTI_CLASS(TzefuiModuleParameters, zef::TObject)
// In its source file:
//     ZEF_RTTI_DEFINE_CLASS(TzefuiModuleParameters, "zef.ui.base")
//     {
//       b.Field("FLoaded", &Self::FLoaded);
//       b.Field("FWidth", &Self::FWidth).Attr<zef::ElementAttribute>("Width");
//     }
// Fields are listed in declaration order. Records use ZEF_RTTI_RECORD and
// ZEF_RTTI_DEFINE_RECORD the same way.

#define ZEF_RTTI_CLASS(Class, ParentClass)                                                  \
public:                                                                                     \
  using inherited = ParentClass;                                                            \
  using Self = Class;                                                                       \
  static const ::zef::TTypeInfo *StaticTypeInfo();                                          \
  const ::zef::TTypeInfo *ClassInfo() const override { return StaticTypeInfo(); }           \
                                                                                            \
private:                                                                                    \
  static void ZefRegisterRtti(::zef::TStructBuilder<Class> &b);

#define ZEF_RTTI_RECORD(Record)                                                             \
public:                                                                                     \
  using Self = Record;                                                                      \
  static const ::zef::TTypeInfo *StaticTypeInfo();                                          \
  static void ZefRegisterRtti(::zef::TStructBuilder<Record> &b);

#define ZEF_RTTI_DEFINE_CLASS(Class, UnitName)                                              \
  const ::zef::TTypeInfo *Class::StaticTypeInfo()                                           \
  {                                                                                         \
    return ::zef::TStructBuilder<Class>::ClassInfoOnce(                                     \
        #Class, UnitName, [] { return ::zef::TypeInfo<Class::inherited>(); }, &Class::ZefRegisterRtti); \
  }                                                                                         \
  [[maybe_unused]] static const bool zefRttiRegistered_##Class = (Class::StaticTypeInfo(), true); \
  void Class::ZefRegisterRtti([[maybe_unused]] ::zef::TStructBuilder<Class> &b)

#define ZEF_RTTI_DEFINE_RECORD(Record, UnitName)                                            \
  const ::zef::TTypeInfo *Record::StaticTypeInfo()                                          \
  {                                                                                         \
    return ::zef::TStructBuilder<Record>::RecordInfoOnce(                                   \
        QStringLiteral(#Record), QStringLiteral(UnitName), &Record::ZefRegisterRtti);       \
  }                                                                                         \
  [[maybe_unused]] static const bool zefRttiRegistered_##Record = (Record::StaticTypeInfo(), true); \
  void Record::ZefRegisterRtti([[maybe_unused]] ::zef::TStructBuilder<Record> &b)

// Enumerations: ZEF_DECLARE_ENUM(TWindowState) after the enum in its header (same
// namespace); ZEF_DEFINE_ENUM(TWindowState, "zef.ui", "wsNormal", ...) in a source file.
#define ZEF_DECLARE_ENUM(Enum) const ::zef::TTypeInfo *ZefTypeInfo(Enum *);
#define ZEF_DEFINE_ENUM(Enum, UnitName, ...)                                                \
  const ::zef::TTypeInfo *ZefTypeInfo(Enum *)                                               \
  {                                                                                         \
    static const ::zef::TTypeInfo *info = ::zef::MakeEnumType<Enum>(#Enum, UnitName, {__VA_ARGS__}); \
    return info;                                                                            \
  }                                                                                         \
  [[maybe_unused]] static const bool zefRttiRegistered_##Enum = (ZefTypeInfo(static_cast<Enum *>(nullptr)), true);

// Sets: ZEF_DECLARE_SET(TFontStyles, TFontStyle) in the header after the enumeration;
// ZEF_DEFINE_SET(TFontStyles, TFontStyle, "unit") in a source file.
#define ZEF_DECLARE_SET(SetName, Enum)                                                      \
  using SetName = ::zef::TSet<Enum>;                                                        \
  const ::zef::TTypeInfo *ZefTypeInfo(::zef::TSet<Enum> *);
#define ZEF_DEFINE_SET(SetName, Enum, UnitName)                                             \
  const ::zef::TTypeInfo *ZefTypeInfo(::zef::TSet<Enum> *)                                  \
  {                                                                                         \
    static const ::zef::TTypeInfo *info = ::zef::MakeSetType<Enum>(#SetName, UnitName);     \
    return info;                                                                            \
  }                                                                                         \
  [[maybe_unused]] static const bool zefRttiRegistered_##SetName = (ZefTypeInfo(static_cast<::zef::TSet<Enum> *>(nullptr)), true);

// Interfaces: ZEF_DECLARE_INTERFACE(IzefStoredObject) beside the interface class;
// ZEF_DEFINE_INTERFACE(IzefStoredObject, "unit", "{GUID}", parentTypeInfoOrNullptr).
#define ZEF_DECLARE_INTERFACE(Intf) const ::zef::TTypeInfo *ZefTypeInfo(Intf *);
#define ZEF_DEFINE_INTERFACE(Intf, UnitName, Guid, Parent)                                  \
  const ::zef::TTypeInfo *ZefTypeInfo(Intf *)                                               \
  {                                                                                         \
    static const ::zef::TTypeInfo *info = ::zef::MakeInterfaceType(QStringLiteral(#Intf), QStringLiteral(UnitName), QStringLiteral(Guid), Parent); \
    return info;                                                                            \
  }                                                                                         \
  [[maybe_unused]] static const bool zefRttiRegistered_##Intf = (ZefTypeInfo(static_cast<Intf *>(nullptr)), true);
