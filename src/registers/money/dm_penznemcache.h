#pragma once
// The process-wide currency cache: every currency with the current firm's decimals read
// once into memory, the "current" currency whose fields callers read right after
// selecting it, and the display and edit masks built from its decimals. It is the
// framework's currency-format cache once created.
#include "zef/ui/zefcurrencyformatcache.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace zef {
class TzefDatabaseController;
class TzefDBRefreshManager;
class TzefFiredacQuery;
class TzefSQLCommonParams;
class TzefTransaction;
} // namespace zef

class Tdm_PENZNEMCACHE : public zef::IzefCurrencyFormatCache
{
public:
  // The query follows ACommonParams' CURRENT_CEG_ID; AHub (may be null) delivers the
  // events "PENZNEMEK" and "PENZNEMKEREKITESEK".
  Tdm_PENZNEMCACHE(zef::TzefDatabaseController *AController, zef::TzefSQLCommonParams *ACommonParams,
                   zef::TzefDBRefreshManager *AHub);
  ~Tdm_PENZNEMCACHE() override;
  Tdm_PENZNEMCACHE(const Tdm_PENZNEMCACHE &) = delete;
  Tdm_PENZNEMCACHE &operator=(const Tdm_PENZNEMCACHE &) = delete;

  int Penznem_ID() const { return FPenznem_ID; }
  // 0 is the current firm's currency. An unknown id raises "Pénznem ID (%d) nem
  // található!" (with the value as passed) and leaves the current currency as it was.
  void SetPenznem_ID(int AValue) override;
  QString Devizanem, Megnevezes, Megnevezes_Rovid, Valtoegyseg_Megnevezes;
  int16_t ValtoTizedes = 0, TetelTizedes = 0, Torzstizedes = 0;
  // The account nature the next ledger-decimals computation uses when it is given none.
  int PreData_FszJelleg = 0;

  int GetDecimalPart(zef::TDevDec ADecimal, int AFszJelleg) override;
  int GetDecimalPart(int APENZNEM_ID, zef::TDevDec ADecimal, int AFszJelleg);
  int16_t FokonyvTizedes(int AFszJelleg);
  // Neither changes the current currency.
  int16_t GetFokonyvTizedes(int APenznem_ID, int AFszJelleg);
  int16_t GetValtoTizedes(int APenznem_ID);
  // Never raises: an empty or unknown code gives 1 with AIsHUFDefault, else -1.
  int GetPenznemID(const QString &ADevizanem, bool AIsHUFDefault);
  QString GetDevizanem(int APenznemID) override;

  QString GetDisplayMask(zef::TDevDec ADecimal, int APENZNEM_ID, zef::TDevType ADevType, const QString &ADev) override;
  QString GetDisplayMask(int ADecimal, int APENZNEM_ID, zef::TDevType ADevType, const QString &ADev) override;
  QString GetEditMask(zef::TDevDec ADecimal, int APENZNEM_ID) override;
  QString GetEditMask(int ADecimal, int APENZNEM_ID) override;
  void SetPreDataFszJelleg(int AFszJelleg) override { PreData_FszJelleg = AFszJelleg; }

  // Rows read again and the current id forgotten (after a commit in the register).
  void ReopenDS();
  // Rows read again; the current fields stay until another currency is chosen.
  void OnDataRefresh();

  zef::TzefFiredacQuery &uds_PENZNEM() const { return *Fuds_PENZNEM; }

  // The one instance, made on first use over the main controller and the shell's shared
  // parameters; FreeCache drops it (program end, tests).
  static Tdm_PENZNEMCACHE &GetPenznemCache();
  static void FreeCache();
  // Puts a cache of the caller's making in the instance's place (tests); owned from then.
  static void SetCache(std::unique_ptr<Tdm_PENZNEMCACHE> ACache);

private:
  void EnsureOpen();
  bool LocateRow(int AID);
  static int ResolveID(int AID);
  static int16_t LedgerDecimals(int APenznemID, int16_t AValto, int AFszJelleg, int &APreData);
  [[noreturn]] static void RaiseNotFound(int AID);

  std::unique_ptr<zef::TzefTransaction> Ftr_PENZNEM;
  std::unique_ptr<zef::TzefFiredacQuery> Fuds_PENZNEM;
  zef::TzefDBRefreshManager *FHub = nullptr;
  std::uintptr_t FEventHandles[2] = {0, 0};
  int FPenznem_ID = 0;
};

inline Tdm_PENZNEMCACHE &GetPenznemCache()
{
  return Tdm_PENZNEMCACHE::GetPenznemCache();
}
