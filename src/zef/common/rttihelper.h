#pragma once

// Reflection services over the shared type context: type lookup, the generic value
// conversion TryConvertValue, attribute lookups and small dynamic-value functions.

#include "nullable.h"
#include "rtti.h"
#include "variant.h"

namespace zef {

class TzefRTTI
{
public:
  // The first interface type whose GUID equals AGuid.
  static bool FindType(const TGUID &AGuid, const TTypeInfo *&AType);
  // By qualified name, else the first type whose short name matches without regard to case.
  static bool FindType(const QString &AName, const TTypeInfo *&AType);
  // Descriptors and type objects are one and the same here.
  static const TTypeInfo *GetType(const TTypeInfo *ATypeInfo) { return ATypeInfo; }
  static TValue ValueFromVariant(const Variant &AValue);

  template <class A>
  static std::vector<const A *> GetAttributes(const TRttiField *member) { return AttributesOf<A>(member->Attributes); }
  template <class A>
  static std::vector<const A *> GetAttributes(const TTypeInfo *member)
  {
    return member->Struct ? AttributesOf<A>(member->Struct->Attributes) : std::vector<const A *>();
  }
  template <class A, class M>
  static const A *GetAttribute(const M *member)
  {
    const auto list = GetAttributes<A>(member);
    return list.empty() ? nullptr : list.front();
  }
  template <class A, class M>
  static bool HasAttribute(const M *member) { return GetAttribute<A>(member) != nullptr; }
  template <class A, class M>
  static bool TryGetAttribute(const M *member, const A *&attribute)
  {
    attribute = GetAttribute<A>(member);
    return attribute != nullptr;
  }
};

bool TryConvertValue(const TValue &value, const TTypeInfo *target, TValue &result);

// Attributes of the field that are instances of the class or of a descendant (the test
// is the class's own dynamic check, passed in as a predicate).
template <class A>
std::vector<const A *> GetAttributesOfType(const TRttiField *member) { return AttributesOf<A>(member->Attributes); }

bool TryGetDefaultConstructor(const TTypeInfo *type, const TRttiMethod *&method);
inline int GetParameterCount(const TRttiMethod *method) { return method->ParameterCount(); }
bool TryGetInterface(const TValue &value, const TTypeInfo *interfaceType, TValue &intf);
TValue SetFloatValue(const TTypeInfo *floatType, long double value);
[[noreturn]] void RaiseConvertError(const TTypeInfo *source, const TTypeInfo *target);

bool IsBooleanValue(const TValue &value);
bool IsDateValue(const TValue &value);
bool IsDateTimeValue(const TValue &value);
bool IsTimeValue(const TValue &value);
bool IsNumericValue(const TValue &value);

TDate ValueToDate(const TValue &value);
TDateTime ValueToDateTime(const TValue &value);
TTime ValueToTime(const TValue &value);
double ValueToDouble(const TValue &value);
long double ValueToExtended(const TValue &value);
float ValueToSingle(const TValue &value);

TValue DateToValue(TDate date);
TValue TimeToValue(TTime time);
TValue StringToValue(const QString &text);
inline TValue MakeValue(const void *raw, const TTypeInfo *type) { return TValue::Make(raw, type); }

} // namespace zef
