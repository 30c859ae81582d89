/*
 * Creates objects of classes known only through their type info by invoking a registered
 * constructor. Without arguments, a mutex-guarded map remembers the parameterless constructor
 * found for a class; with arguments, the constructors are tried in list order until one accepts
 * them. Both ways end in an ENotSupportedException when nothing fits.
 */
#include "type.h"

#include "rttihelper.h"

#include <atomic>
#include <map>
#include <mutex>

namespace zef {

namespace {
struct ConstructorMap
{
  std::mutex Lock;
  std::map<const TTypeInfo *, const TRttiMethod *> Map;
  std::atomic<int> Lookups{0};
};
ConstructorMap &constructors()
{
  static ConstructorMap m;
  return m;
}

[[noreturn]] void raiseNoConstructor(const TTypeInfo *cls)
{
  ZEF_RAISE(ENotSupportedException, QStringLiteral("No constructor with matching signature found for type: %1").arg(cls->Name));
}
} // namespace

int TType::ConstructorLookups() { return constructors().Lookups.load(); }

std::unique_ptr<TObject> TType::CreateInstance(const TTypeInfo *AClass)
{
  if (!AClass || AClass->Kind != TTypeKind::tkClass)
    ZEF_RAISE(EAssertionFailed, QStringLiteral("Assertion failure: a class is required"));
  ConstructorMap &m = constructors();
  const TRttiMethod *ctor = nullptr;
  {
    std::lock_guard g(m.Lock);
    auto it = m.Map.find(AClass);
    if (it != m.Map.end()) {
      ctor = it->second;
    } else {
      // Only a successful search is stored, so a class without such a constructor is searched and
      // counted again on the next call.
      ++m.Lookups;
      if (TryGetDefaultConstructor(AClass, ctor))
        m.Map.emplace(AClass, ctor);
    }
  }
  if (!ctor || AClass->Struct->IsAbstract)
    raiseNoConstructor(AClass);
  return ctor->Invoke({});
}

std::unique_ptr<TObject> TType::CreateInstance(const TTypeInfo *AClass, const std::vector<TValue> &AArgs)
{
  if (AArgs.empty())
    return CreateInstance(AClass);
  if (!AClass || AClass->Kind != TTypeKind::tkClass)
    ZEF_RAISE(EAssertionFailed, QStringLiteral("Assertion failure: a class is required"));
  for (const TRttiMethod &m : AClass->Struct->Methods) {
    if (!m.IsConstructor || m.ParameterCount() != int(AArgs.size()))
      continue;
    std::vector<TValue> converted(AArgs.size());
    bool ok = true;
    for (size_t i = 0; ok && i < AArgs.size(); ++i)
      ok = TryConvertValue(AArgs[i], m.Parameters[i], converted[i]);
    if (!ok)
      continue;
    // An Invoke that returns no object moves on to the next constructor instead of failing.
    if (auto obj = m.Invoke(converted))
      return obj;
  }
  raiseNoConstructor(AClass);
}

} // namespace zef
