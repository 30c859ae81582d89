#pragma once

#include "zefdbcache.h"

// One payment method.
class TFizetesimod : public zef::TObject
{
  ZEF_RTTI_CLASS(TFizetesimod, zef::TObject)

public:
  std::int32_t ID = 0;
  QString Megnevezes;
  QString SzamlaMegnev;
  std::uint32_t Fizhat = 0;
  zef::Variant Kedvezmeny;
  bool Keszpenzes = false;
};

// Payment methods by id.
class TFizmodCache : public zef::TzefDBCache<TFizetesimod>
{
  ZEF_RTTI_CLASS(TFizmodCache, zef::TObject)

public:
  explicit TFizmodCache(zef::TzefDBRefreshManager *AManager = nullptr) : TzefDBCache(StaticTypeInfo(), AManager) {}

  // The payment method, or none; the caller owns it.
  std::unique_ptr<TFizetesimod> Select(std::int32_t AFIZETESIMOD_ID)
  {
    return Where(DefineParam(QStringLiteral("ID"), zef::Variant(AFIZETESIMOD_ID)));
  }
};
