#pragma once

#include "zef/common/nullable.h"
#include "zefdbcache.h"

// One journal.
class TNaplo : public zef::TObject
{
  ZEF_RTTI_CLASS(TNaplo, zef::TObject)

public:
  std::int32_t NaploID = 0;
  std::int32_t BusinessYearID = 0;
  std::int16_t NaploTipus = 0;
  zef::Nullable<std::int32_t> CurrencyID;
  zef::Nullable<std::int32_t> FSZJelleg;
  zef::Nullable<std::int32_t> CustomerID;
  zef::Nullable<QString> Fkvsz;
  QString Megnevezes;
};

// Journals by id.
class TNaploCache : public zef::TzefDBCache<TNaplo>
{
  ZEF_RTTI_CLASS(TNaploCache, zef::TObject)

public:
  explicit TNaploCache(zef::TzefDBRefreshManager *AManager = nullptr) : TzefDBCache(StaticTypeInfo(), AManager) {}
};

// Journals by name within a business year.
class TNaploCacheMegnev : public zef::TzefDBCache<TNaplo>
{
  ZEF_RTTI_CLASS(TNaploCacheMegnev, zef::TObject)

public:
  explicit TNaploCacheMegnev(zef::TzefDBRefreshManager *AManager = nullptr) : TzefDBCache(StaticTypeInfo(), AManager) {}
};
