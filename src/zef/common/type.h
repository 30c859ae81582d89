#pragma once

// The object factory: creates an object of a class known only at run time through the
// class's registered constructors.

#include "rtti.h"

#include <memory>
#include <vector>

namespace zef {

class TType
{
public:
  static const TTypeInfo *GetType(const TTypeInfo *ATypeInfo) { return ATypeInfo; }
  template <class C>
  static const TTypeInfo *GetType() { return TypeInfo<C>(); }

  // With the class's parameterless constructor (looked up once per class).
  // EAssertionFailed for a missing class; ENotSupportedException when there is none.
  static std::unique_ptr<TObject> CreateInstance(const TTypeInfo *AClass);
  // With the first constructor whose parameters the arguments convert to, by position.
  static std::unique_ptr<TObject> CreateInstance(const TTypeInfo *AClass, const std::vector<TValue> &AArgs);

  template <class C>
  static std::unique_ptr<C> CreateInstance()
  {
    std::unique_ptr<TObject> o = CreateInstance(TypeInfo<C>());
    return std::unique_ptr<C>(static_cast<C *>(o.release()));
  }

  // How many times a parameterless constructor was searched (the map's misses).
  static int ConstructorLookups();
};

} // namespace zef
