#pragma once

// Names of enumeration values for messages, taken from the type's registered run-time
// information (ZEF_DEFINE_ENUM), so a message names the member as the type declares it.

#include "rtti.h"

#include <type_traits>

namespace zef {

class TzefEnum
{
public:
  // The member name of AValue; EZEFInvalidEnumArgumentException "Invalid enum argument: %s"
  // with the ordinal when the value is outside the type's members. Only enumerations with
  // run-time information are accepted (a compile-time check).
  template <class T>
    requires std::is_enum_v<T>
  static QString GetName(T AValue)
  {
    return NameOf(TypeInfo<T>(), int64_t(static_cast<std::underlying_type_t<T>>(AValue)));
  }

  // Raises EZEFInvalidEnumArgumentException naming AValue: its member name when it has one.
  template <class T>
    requires std::is_enum_v<T>
  [[noreturn]] static void RaiseInvalidArgument(T AValue)
  {
    RaiseInvalid(GetName(AValue));
  }

private:
  static QString NameOf(const TTypeInfo *AType, int64_t AOrdinal);
  [[noreturn]] static void RaiseInvalid(const QString &AName);
};

} // namespace zef
