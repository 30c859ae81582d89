/*
 * Builds a configuration object from run-time type data, using the first registered constructor
 * without parameters.
 */
#include "customconfig.h"

ZEF_RTTI_DEFINE_CLASS(TCustomConfig, "common.config")
{
}

std::unique_ptr<TCustomConfig> TCustomConfig::CreateConfig(const zef::TTypeInfo *AClass)
{
  if (!AClass || !AClass->InheritsFrom(StaticTypeInfo()) || !AClass->Struct)
    return nullptr;
  for (const zef::TRttiMethod &m : AClass->Struct->Methods) {
    if (m.IsConstructor && m.ParameterCount() == 0) {
      std::unique_ptr<zef::TObject> obj = m.Invoke({});
      auto *cfg = dynamic_cast<TCustomConfig *>(obj.get());
      if (!cfg)
        return nullptr;
      // Ownership moves only after the cast succeeds; on a failed cast obj still deletes the
      // instance.
      obj.release();
      return std::unique_ptr<TCustomConfig>(cfg);
    }
  }
  return nullptr;
}
