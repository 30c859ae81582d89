#pragma once

// Posting and closing settings of one business year (UZLETIEVEK.PARAMETERS), and the
// per-year cache through which the program reaches them.

#include "feladasafabont.h"

#include "zef/common/variant.h"

#include <functional>
#include <map>
#include <memory>

#define ORVENA_CFG_CLASS(Name) \
  class Name : public zef::TObject \
  { \
    ZEF_RTTI_CLASS(Name, zef::TObject) \
  public:

ORVENA_CFG_CLASS(TFeladasDev)
  TFeladasDev() = default;
  void Assign(const TFeladasDev &s) { FkvszHUF = s.FkvszHUF; FkvszDEV = s.FkvszDEV; }
  QString FkvszHUF, FkvszDEV;
};

ORVENA_CFG_CLASS(TFeladasPartnerHely)
  TFeladasPartnerHely() : Belfoldi(std::make_unique<TFeladasDev>()), Kulfoldi(std::make_unique<TFeladasDev>()) {}
  void Assign(const TFeladasPartnerHely &s) { Belfoldi->Assign(*s.Belfoldi); Kulfoldi->Assign(*s.Kulfoldi); }
  std::unique_ptr<TFeladasDev> Belfoldi, Kulfoldi;
};

ORVENA_CFG_CLASS(TFeladasPartner)
  TFeladasPartner() : Vevo(std::make_unique<TFeladasPartnerHely>()), Szallito(std::make_unique<TFeladasPartnerHely>()) {}
  void Assign(const TFeladasPartner &s) { Vevo->Assign(*s.Vevo); Szallito->Assign(*s.Szallito); }
  std::unique_ptr<TFeladasPartnerHely> Vevo, Szallito;
};

ORVENA_CFG_CLASS(TFeladasTermekTipus)
  TFeladasTermekTipus() = default;
  void Assign(const TFeladasTermekTipus &s) { FkvszTermek = s.FkvszTermek; FkvszSzolgaltatas = s.FkvszSzolgaltatas; }
  QString FkvszTermek, FkvszSzolgaltatas;
};

ORVENA_CFG_CLASS(TFeladasTermek)
  TFeladasTermek()
      : BelfoldiErtekeites(std::make_unique<TFeladasTermekTipus>()),
        ExportErtekesites(std::make_unique<TFeladasTermekTipus>()), Beszerzes(std::make_unique<TFeladasTermekTipus>())
  {
  }
  void Assign(const TFeladasTermek &s)
  {
    BelfoldiErtekeites->Assign(*s.BelfoldiErtekeites);
    ExportErtekesites->Assign(*s.ExportErtekesites);
    Beszerzes->Assign(*s.Beszerzes);
  }
  std::unique_ptr<TFeladasTermekTipus> BelfoldiErtekeites, ExportErtekesites, Beszerzes;
};

ORVENA_CFG_CLASS(TFeladasAfa)
  TFeladasAfa() = default;
  void Assign(const TFeladasAfa &s) { FkvszErtekesites = s.FkvszErtekesites; FkvszBeszerzes = s.FkvszBeszerzes; }
  QString FkvszErtekesites, FkvszBeszerzes;
};

ORVENA_CFG_CLASS(TFeladasEloleg)
  TFeladasEloleg() = default;
  void Assign(const TFeladasEloleg &s) { FkvszAdott = s.FkvszAdott; FFKvszKapott = s.FFKvszKapott; }
  const QString &FkvszKapott() const { return FFKvszKapott; }
  QString FkvszAdott, FFKvszKapott;
};

ORVENA_CFG_CLASS(TFeladasSpecialis)
  TFeladasSpecialis() : Eloleg(std::make_unique<TFeladasEloleg>()) {}
  // Copies the stored settings (not the journal).
  void Assign(const TFeladasSpecialis &s);
  QString FkvszKompenzacio;
  std::unique_ptr<TFeladasEloleg> Eloleg;
  QString FkvszForditottAFA, KerekitesiVeszteseg, KerekitesiNyereseg, ArfolyamVeszteseg, ArfolyamNyereseg,
      ArfolyamVesztesegNR, ArfolyamNyeresegNR;
  bool AutoArfolyamKulonbozet = false;
  zef::Variant ArfolyamDiffNaploID; // run-time: the year's exchange-difference journal or null
};

ORVENA_CFG_CLASS(TFeladasPenzeszkozok)
  TFeladasPenzeszkozok() = default;
  void Assign(const TFeladasPenzeszkozok &s) { Penztar = s.Penztar; Bank = s.Bank; AutoKPKiegyenlites = s.AutoKPKiegyenlites; }
  QString Penztar, Bank;
  bool AutoKPKiegyenlites = false;
};

class TZarasFksz : public zef::TCollectionItem
{
  ZEF_RTTI_CLASS(TZarasFksz, zef::TCollectionItem)
public:
  TZarasFksz() = default;
  explicit TZarasFksz(zef::TCollection *c) : zef::TCollectionItem(c) {}
  void Assign(const zef::TCollectionItem &ASource) override;
  int ID = 0;
  QString Megnevezes, ForrasFkszTol, ForrasFkszIg, KoztesFksz, CelFksz;
};

class TZarasFkszList : public zef::TzefCollection<TZarasFksz>
{
  ZEF_RTTI_CLASS(TZarasFkszList, zef::TCollection)
};

ORVENA_CFG_CLASS(TZarasConfig)
  TZarasConfig() : FFkszList(std::make_unique<TZarasFkszList>()) {}
  // Empties the list and copies every source range under a new identifier of its own.
  void Assign(const TZarasConfig &s);
  void SetDefaultRanges();
  TZarasFkszList &FkszList() const { return *FFkszList; }
  // Returns the counter and advances it.
  int NextID() { return FNextID++; }
  int PeekNextID() const { return FNextID; }

  std::unique_ptr<TZarasFkszList> FFkszList;
  int FNextID = 0;
  int OsszevezetesNaploID = 0;
  QString EredmenySzamlakFksz;
  int EredmenySzamlakNaploID = 0;
  QString AdozottEredmenyFksz;
  int AdozottEredmenyNaploID = 0;
  QString ZarasFksz;
  int ZarasNaploID = 0;
  QString NyitasFksz;
  int NyitasNaploID = 0;
};

ORVENA_CFG_CLASS(TFeladasPenztargepFizmodFksz)
  TFeladasPenztargepFizmodFksz() { LoadDefaults(); }
  void LoadDefaults();
  void Assign(const TFeladasPenztargepFizmodFksz &s);
  void Overwrite(const TFeladasPenztargepFizmodFksz &s); // each non-empty account
  QString Egyeb, Ajand, Erzsu, Bankkartya, Keszpenz, Gongy, Huseg, Smart, Kupon, Szech;
  static const std::vector<QString TFeladasPenztargepFizmodFksz::*> &Accounts();
};

ORVENA_CFG_CLASS(TFeladasPenztargep)
  TFeladasPenztargep() : FizetesiModFksz(std::make_unique<TFeladasPenztargepFizmodFksz>()) { LoadDefaults(); }
  void LoadDefaults();
  void Assign(const TFeladasPenztargep &s); // not SavePath
  void Load(const QString &AXML);           // an empty text reads nothing
  QString SaveToXml();
  // One cash register's own settings over the year's.
  void Overwrite(const QString &AXML);

  bool FDefaultFeladParamESN = false;
  bool FDefaultFeladParamSZNVBN = false;
  QString FDefaultName;
  int FDefaultSimpleUser = 0;
  QString ArbevetelFksz, PenztarFksz, KerekitesFksz, AFAFksz, VevoFksz;
  std::unique_ptr<TFeladasPenztargepFizmodFksz> FizetesiModFksz;
  QString SavePath;
  int Penztargep_ID = 0; // run-time
};

#undef ORVENA_CFG_CLASS

// Where a business year's settings live: the named statements of the main data module
// in the program, a fake in tests.
class IFeladasConfigStore
{
public:
  virtual ~IFeladasConfigStore() = default;
  // "Konyveles\getfeladasconfig": PARAMETERS of the year's row (null when none).
  virtual zef::Variant ReadParameters(int AUzletievID) = 0;
  // "Konyveles\getarfolyamdiffnaplo": the year's exchange-difference journal or null.
  virtual zef::Variant ReadArfolyamDiffNaplo(int AUzletievID) = 0;
  // "Konyveles\savefeladasconfig" in its own transaction.
  virtual void WriteParameters(int AUzletievID, const QString &AXml) = 0;
};

class TFeladasConfig : public zef::TObject
{
  ZEF_RTTI_CLASS(TFeladasConfig, zef::TObject)
public:
  TFeladasConfig();
  void SetDefaults();
  void Load(int AUzletievID, IFeladasConfigStore &AStore);
  void LoadIf(int AUzletievID, IFeladasConfigStore &AStore);
  void LoadFromValue(const zef::Variant &AParameters); // null or empty: the defaults
  void Save(int AUzletievID, IFeladasConfigStore &AStore);
  QString SaveToXml();
  void Assign(const TFeladasConfig &ASource);

  std::unique_ptr<TFeladasPartner> Partner;
  std::unique_ptr<TFeladasTermek> Termek;
  std::unique_ptr<TFeladasAfa> Afa;
  std::unique_ptr<TFeladasSpecialis> Specialis;
  std::unique_ptr<TFeladasAfabont> Afabontas;
  std::unique_ptr<TFeladasPenzeszkozok> Penzeszkozok;
  std::unique_ptr<TZarasConfig> ZarasConfig;
  std::unique_ptr<TFeladasPenztargep> FPenztargep;
  TFeladasPenztargep &Penztargep() const { return *FPenztargep; }

  int UzletievID = 0; // run-time: the year loaded last (0: none yet)
};

// The settings of every business year asked for, each loaded once. The process keeps
// one cache; a year's entry is dropped when its settings are saved elsewhere.
class TFeladasConfigCache
{
public:
  explicit TFeladasConfigCache(IFeladasConfigStore *AStore = nullptr) : FStore(AStore) {}
  void SetStore(IFeladasConfigStore *AStore);
  bool HasStore() const { return FStore != nullptr; }
  IFeladasConfigStore *Store() const { return FStore; }
  // The year's settings, loaded on first use.
  TFeladasConfig &Get(int AUzletievID);
  bool Contains(int AUzletievID) const { return FYears.count(AUzletievID) != 0; }
  // Saves the year's settings through the store and keeps them cached.
  void Save(int AUzletievID);
  void Invalidate(int AUzletievID) { FYears.erase(AUzletievID); }
  void Clear() { FYears.clear(); }

  static TFeladasConfigCache &Instance();

private:
  IFeladasConfigStore *FStore;
  std::map<int, std::unique_ptr<TFeladasConfig>> FYears;
};

namespace zef {
class TzefDatabaseController;
}

// A database renumbered from the first seed's VAT key ids lists in AFAKULCS_ATSZAMOZAS_EVEK the
// business years whose stored settings may hold breakdowns a user changed on an old id. Each
// listed year's changed breakdowns move to the ids that now stand for those keys and the
// year leaves the list, every year in one transaction. Returns the years done: 0 without the
// list or its rows. The main data module runs it after every connect's schema check.
int RenumberListedAfabontas(zef::TzefDatabaseController &AController);
