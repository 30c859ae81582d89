#pragma once

// Base of the configuration records handled through a class reference (the database
// profiles, the online-invoice sender settings).

#include "zef/common/rtti.h"

#include <memory>

class TCustomConfig : public zef::TObject
{
  ZEF_RTTI_CLASS(TCustomConfig, zef::TObject)
public:
  TCustomConfig() = default;
  // Copies the stored settings of another configuration of the same class.
  virtual void Assign(const TCustomConfig &ASourceConfig) = 0;
  virtual void Save() {}
  virtual void Load() {}

  // A new instance of the class of AClass (a TCustomConfig descendant) through its
  // registered constructor; nullptr for an abstract or foreign class.
  static std::unique_ptr<TCustomConfig> CreateConfig(const zef::TTypeInfo *AClass);
  template <class T>
  static std::unique_ptr<T> CreateConfig()
  {
    return std::unique_ptr<T>(static_cast<T *>(CreateConfig(T::StaticTypeInfo()).release()));
  }
};

// The settings files are XML in this encoding.
inline const char *kConfigEncoding = "iso-8859-2";
