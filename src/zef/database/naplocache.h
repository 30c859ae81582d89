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

  // The journal, or none; the caller owns it.
  std::unique_ptr<TNaplo> Select(std::int32_t ANaploID)
  {
    return Where(DefineParam(QStringLiteral("NaploID"), zef::Variant(ANaploID)));
  }
  // The journal type; an unknown journal raises "Ez a napló (ID: %d) NEM létezik!".
  std::int32_t NaploTipus(std::int32_t ANaploID);
  // The journal's own account and currency; Null when it has none (or is unknown).
  zef::Variant Fkvsz(std::int32_t ANaploID);
  zef::Variant PenznemID(std::int32_t ANaploID);
};

// Journals by name within a business year.
class TNaploCacheMegnev : public zef::TzefDBCache<TNaplo>
{
  ZEF_RTTI_CLASS(TNaploCacheMegnev, zef::TObject)

public:
  explicit TNaploCacheMegnev(zef::TzefDBRefreshManager *AManager = nullptr) : TzefDBCache(StaticTypeInfo(), AManager) {}

  // The journal of that name in the business year, or none; the caller owns it.
  std::unique_ptr<TNaplo> Select(const zef::Variant &ANaploMegnev, std::int32_t AUzletiEvID)
  {
    auto params = DefineParam(QStringLiteral("Megnevezes"), ANaploMegnev);
    params->DefineParam(QStringLiteral("BusinessYearID"), zef::Variant(AUzletiEvID));
    return Where(std::move(params));
  }
};
