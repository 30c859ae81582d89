#pragma once

#include "zef/common/nullable.h"
#include "zefdbcache.h"

#include <QStringList>
#include <functional>

// One ledger account of the chart of accounts.
class TSzamlatukor : public zef::TObject
{
  ZEF_RTTI_CLASS(TSzamlatukor, zef::TObject)

public:
  std::int32_t ID = 0;
  std::int32_t FirmID = 0;
  std::int32_t BusinessYearID = 0;
  QString FKVSZ;
  std::int32_t Jelleg = 0;
  zef::Nullable<std::int32_t> Tipus;
  zef::Nullable<std::int32_t> Afatipus;
  bool TermekFkvsz = false;
  QString Caption;
  bool ElolegAdott = false;
  bool ElolegKapott = false;

  bool IsKonyvelheto() const { return Jelleg == 1; }
};

// The chart-of-accounts cache: an account by firm, business year and account number.
class TSzamlatukorCache : public zef::TzefDBCache<TSzamlatukor>
{
  ZEF_RTTI_CLASS(TSzamlatukorCache, zef::TObject)

public:
  explicit TSzamlatukorCache(zef::TzefDBRefreshManager *AManager = nullptr)
    : TzefDBCache(StaticTypeInfo(), AManager) {}

  // Where the current firm's id comes from (the firm configuration installs it).
  static void SetCurrentFirmIDSource(std::function<std::int32_t()> ASource);
  static std::int32_t CurrentFirmID();

  // None for an empty account number; the caller owns the result.
  std::unique_ptr<TSzamlatukor> Select(std::int32_t AUzletiEvID, const QString &AFkvsz);

  std::int32_t GetID(std::int32_t AUzletiEVID, const QString &AFKVSZ, bool ARaise = false);
  zef::Nullable<std::int32_t> GetTipus(std::int32_t AUzletiEVID, const QString &AFKVSZ, bool ARaise = false);
  zef::Nullable<std::int32_t> GetAfaTipus(std::int32_t AUzletiEVID, const QString &AFKVSZ, bool ARaise = false);
  QString Caption(std::int32_t AUzletiEVID, const QString &AFKVSZ);
  // 1: no such account; 2: it exists but cannot be posted to (Jelleg 0); 0 otherwise.
  int CheckKonyvelheto(std::int32_t AUzletiEVID, const QString &AFKVSZ);
  bool IsFKVSZExist(std::int32_t AUzletiEVID, const QString &AFKVSZ);
  bool IsTermek(std::int32_t AUzletiEVID, const QString &AFKVSZ);
  bool IsTermek(std::int32_t AUzletiEVID, const QStringList &AFKVSZList);
  bool IsElolegAdott(std::int32_t AUzletiEVID, const QString &AFKVSZ);
  bool IsElolegKapott(std::int32_t AUzletiEVID, const QString &AFKVSZ);

private:
  [[noreturn]] static void RaiseUnknown(const QString &AFKVSZ);
};

// The process's chart-of-accounts cache, made on first use.
TSzamlatukorCache &SzamlatukorCache();
// Frees it (the program's end; tests).
void FreeSzamlatukorCache();

// The account itself or its longest parent account.
class TSzamlatukorSameOrParent : public zef::TObject
{
  ZEF_RTTI_CLASS(TSzamlatukorSameOrParent, zef::TObject)

public:
  std::int32_t ID = 0;
  std::int32_t Ceg_Id = 0;
  std::int32_t UzletiEv_Id = 0;
  QString Fokonyviszamla;
};

class TSzamlatukorSameOrParentCache : public zef::TzefDBCache<TSzamlatukorSameOrParent>
{
  ZEF_RTTI_CLASS(TSzamlatukorSameOrParentCache, zef::TObject)

public:
  explicit TSzamlatukorSameOrParentCache(zef::TzefDBRefreshManager *AManager = nullptr)
    : TzefDBCache(StaticTypeInfo(), AManager) {}

  // The account or its nearest parent in the current firm and that year; none for an
  // empty number or when no prefix of it is an account. The caller owns the result.
  std::unique_ptr<TSzamlatukorSameOrParent> Select(std::int32_t AUzletiEv_Id, const QString &AFokonyviSzamla);
  bool ExistsID(std::int32_t AUzletiEv_Id, const QString &AFokonyviSzamla, std::int32_t &AID);
};

// The process's same-or-parent cache, made on first use.
TSzamlatukorSameOrParentCache &SzamlatukorSameOrParentCache();
void FreeSzamlatukorSameOrParentCache();
