#pragma once

// The framework's nullable value: a T or nothing, with an optional default and a change
// flag. A plain value (copied on assignment). Reflective code relies on the field order:
// FValue first, the set-marker FInitValue second.

#include "rtti.h"

#include <type_traits>

namespace zef {

// Stands for the null literal: converting it to any nullable gives a null nullable.
struct TNullRecord
{
};

namespace nullable_detail {
enum class TKind { Integer, Floating, Boolean, Text, None };

template <class T>
constexpr TKind KindOf()
{
  if constexpr (std::is_same_v<T, bool>)
    return TKind::Boolean;
  else if constexpr (std::is_integral_v<T> || std::is_same_v<T, TColor>)
    return TKind::Integer;
  else if constexpr (std::is_floating_point_v<T> || std::is_same_v<T, Currency> || std::is_base_of_v<TDateTime, T>)
    return TKind::Floating;
  else if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, QByteArray>)
    return TKind::Text;
  else
    return TKind::None;
}

enum class TOp { Add, Sub, Mul, Div };

template <class I>
I integerOp(I a, I b, TOp op)
{
  // Wraps at the type's width: computed in the unsigned type of that width.
  using U = std::make_unsigned_t<I>;
  switch (op) {
  case TOp::Add: return static_cast<I>(static_cast<U>(static_cast<U>(a) + static_cast<U>(b)));
  case TOp::Sub: return static_cast<I>(static_cast<U>(static_cast<U>(a) - static_cast<U>(b)));
  case TOp::Mul: return static_cast<I>(static_cast<U>(static_cast<U>(a) * static_cast<U>(b)));
  case TOp::Div:
    if (b == 0)
      ZEF_RAISE(EDivByZero, QStringLiteral("Division by zero"));
    if constexpr (std::is_signed_v<I>)
      if (b == I(-1))
        return static_cast<I>(static_cast<U>(0) - static_cast<U>(a));
    return static_cast<I>(a / b);
  }
  return a;
}

template <class T>
T floatingOp(const T &a, const T &b, TOp op)
{
  if constexpr (std::is_same_v<T, Currency>) {
    switch (op) {
    case TOp::Add: return a + b;
    case TOp::Sub: return a - b;
    case TOp::Mul: return a * b;
    case TOp::Div: return a / b;
    }
    return a;
  } else if constexpr (std::is_base_of_v<TDateTime, T>) {
    const double x = a.Value(), y = b.Value();
    switch (op) {
    case TOp::Add: return T(x + y);
    case TOp::Sub: return T(x - y);
    case TOp::Mul: return T(x * y);
    case TOp::Div: return T(x / y);
    }
    return a;
  } else {
    switch (op) {
    case TOp::Add: return static_cast<T>(a + b);
    case TOp::Sub: return static_cast<T>(a - b);
    case TOp::Mul: return static_cast<T>(a * b);
    case TOp::Div: return static_cast<T>(a / b);
    }
    return a;
  }
}
} // namespace nullable_detail

template <class T>
class Nullable
{
public:
  Nullable() = default;
  Nullable(const T &aValue) { SetValue(aValue); }                  // op_Implicit from T
  Nullable(const T &aValue, const T &aDefault)
  {
    SetValue(aValue);
    SetDefault(aDefault);
  }
  Nullable(TNullRecord) { ClearValue(); } // op_Implicit from TNullRecord

  static Nullable Create(const T &aValue) { return Nullable(aValue); }
  static Nullable Create(const T &aValue, const T &aDefault) { return Nullable(aValue, aDefault); }

  bool GetIsNull() const { return FInitValue != u"I"; }
  bool GetHasValue() const { return !GetIsNull(); }
  bool IsNull() const { return GetIsNull(); }
  bool HasValue() const { return GetHasValue(); }
  T GetValue() const { return GetHasValue() ? FValue : T{}; }
  void SetValue(const T &aValue)
  {
    if (GetHasValue())
      FModified = true;
    FInitValue = QStringLiteral("I");
    FValue = aValue;
  }
  void ClearValue()
  {
    if (GetHasValue())
      FModified = true;
    FInitValue.clear();
  }
  void SetDefault(const T &aDefault)
  {
    FDefault = aDefault;
    FInitDefault = QStringLiteral("I");
    if (GetIsNull())
      FValue = aDefault;
  }

  // Raw fields, for record fillers and tests.
  const T &RawValue() const { return FValue; }
  const QString &InitValue() const { return FInitValue; }
  const T &Default() const { return FDefault; }
  const QString &InitDefault() const { return FInitDefault; }
  bool Modified() const { return FModified; }

  operator T() const { return GetValue(); }                                // op_Implicit to T
  static T op_Explicit(const Nullable &aValue) { return aValue.GetValue(); } // op_Explicit

  friend bool operator==(const Nullable &aLeft, const Nullable &aRight)
  {
    if (aLeft.GetHasValue() && aRight.GetHasValue())
      return aLeft.FValue == aRight.FValue;
    return aLeft.GetIsNull() && aRight.GetIsNull();
  }
  friend bool operator==(const Nullable &aLeft, const T &aRight) { return aLeft == Nullable(aRight); }

  friend Nullable operator+(const Nullable &a, const Nullable &b) { return Arith(a, b, nullable_detail::TOp::Add); }
  friend Nullable operator-(const Nullable &a, const Nullable &b) { return Arith(a, b, nullable_detail::TOp::Sub); }
  friend Nullable operator*(const Nullable &a, const Nullable &b) { return Arith(a, b, nullable_detail::TOp::Mul); }
  friend Nullable operator/(const Nullable &a, const Nullable &b) { return Arith(a, b, nullable_detail::TOp::Div); }
  friend Nullable operator+(const Nullable &a, const T &b) { return a + Nullable(b); }
  friend Nullable operator-(const Nullable &a, const T &b) { return a - Nullable(b); }
  friend Nullable operator*(const Nullable &a, const T &b) { return a * Nullable(b); }
  friend Nullable operator/(const Nullable &a, const T &b) { return a / Nullable(b); }

  static const TTypeInfo *StaticTypeInfo()
  {
    static const TTypeInfo *info = TStructBuilder<Nullable>::BuildRecord(
        QStringLiteral("Nullable<%1>").arg(TypeInfo<T>()->Name), QStringLiteral("zef.common.valueconverters"),
        [](TStructBuilder<Nullable> &b) {
          b.Field(QStringLiteral("FValue"), &Nullable::FValue);
          b.Field(QStringLiteral("FInitValue"), &Nullable::FInitValue);
          b.Field(QStringLiteral("FDefault"), &Nullable::FDefault);
          b.Field(QStringLiteral("FInitDefault"), &Nullable::FInitDefault);
          b.Field(QStringLiteral("FModified"), &Nullable::FModified);
        });
    return info;
  }

private:
  static Nullable Arith(const Nullable &a, const Nullable &b, nullable_detail::TOp op)
  {
    using namespace nullable_detail;
    if (a.GetIsNull() || b.GetIsNull())
      return Nullable();
    constexpr TKind kind = KindOf<T>();
    if constexpr (kind == TKind::Integer) {
      if constexpr (std::is_same_v<T, TColor>)
        return Nullable(TColor(integerOp<int32_t>(a.FValue.Value, b.FValue.Value, op)));
      else
        return Nullable(integerOp<T>(a.FValue, b.FValue, op));
    } else if constexpr (kind == TKind::Floating) {
      return Nullable(floatingOp<T>(a.FValue, b.FValue, op));
    } else if constexpr (kind == TKind::Boolean) {
      if (op == TOp::Add)
        return Nullable(a.FValue && b.FValue);
      return Nullable();
    } else if constexpr (kind == TKind::Text) {
      if (op == TOp::Add)
        return Nullable(T(a.FValue + b.FValue));
      return Nullable();
    } else {
      return Nullable();
    }
  }

  T FValue{};
  QString FInitValue;
  T FDefault{};
  QString FInitDefault;
  bool FModified = false;
};

// A record type whose name, upper-cased, begins with "NULLABLE".
bool IsNullableTypeInfo(const TTypeInfo *type);
// The type of a nullable's first field (T); none for other types.
const TTypeInfo *GetUnderlyingType(const TTypeInfo *type);
// A record type whose qualified name contains "Nullable" (case-sensitive).
bool IsNullableType(const TTypeInfo *type);

// The content of a nullable held by a dynamic value: a value of the first field's type
// when the marker is not empty, else the empty value. EZEFRttiException for other values.
TValue GetNullableValue(const TValue &value);
bool TryGetNullableValue(const TValue &value, TValue &content);
// Stores the content (platform cast to the first field's type; EInvalidCast when it
// cannot be cast) and sets the marker, or empties the marker for an empty content.
void SetNullableValue(TValue &nullableValue, const TValue &content);

} // namespace zef
