#pragma once
// The depreciation calculator: one asset under one law (corporate-tax law 0, accounting
// law 1), its parameters and the ordered items of its history and plan. It knows nothing
// of the database; the asset data module fills a list, runs one operation and saves what
// changed (the record state of every item tells what).
//
// Amounts are fixed-point values of the asset's book currency. The per-day shares of the
// depreciation formulas are summed in extended precision and the sum is rounded once to
// the currency's decimals, halves away from zero, by the program's rounding routine.
#include "zef/common/currency.h"

#include <QDate>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

enum TRecState : uint8_t { rsOriginal, rsInsert, rsUpdate, rsDelete };
enum TecsModszer : uint8_t { ecmNincs, ecmAzonnali, ecmLinearis, ecmDegressziv, ecmProgressziv, ecmEgyedi };
enum TecsGyakorisag : uint8_t { ecgNincs, ecgAzonnali, ecgEv, ecgFelEv, ecgNegyedEv, ecgHavi, ecgNapi };
enum TecsTipus : uint8_t { ecpEv, ecpDatum, ecpOsszeg, ecpSzazalek, ecpGepora };
enum TecsCalcType : uint8_t { eccByOsszeg, eccBySzazalek, eccByGepora };
// Stored ordinals: the ids of BEFESZK_TRANZAKCIO.
enum TecsTranzakcioTech : uint8_t {
  ecrEmpty,
  ecrAktivalas,
  ecrAthozatal,
  ecrTervSzerint,
  ecrTervenFelul,
  ecrTervenFelulVissza,
  ecrErtHely,
  ecrErtHelyVissza,
  ecrKivezetes,
  ecrSelejtez,
  ecrMegsemmisul,
  ecrMaradvanyValt,
  ecrFelujitas,
  ecrRaaktival,
  ecrEcsKulcsValt,
  ecrBruttoEcs,
  ecrEcsKivezetes
};
using TecsTranzakcio = TecsTranzakcioTech; // ecrAktivalas..ecrEcsKivezetes
enum TecsKonyvelve : uint8_t { eckNincs, eckAthozott, eckKonyvelt };

// Law codes.
constexpr int ecsTorvenyTAO = 0;
constexpr int ecsTorvenySZT = 1;

// Movement direction of each kind (+1/-1), filled by the data module from
// BEFESZK_TRANZAKCIO.MOZGAS_IRANY before any list is used. Index 0 is unused.
std::array<int, 17> &EcsMozgasIrany();

bool IsTervKind(TecsTranzakcio AKind);     // carried-over or planned depreciation
bool IsDisposalKind(TecsTranzakcio AKind); // derecognition, scrapping, destruction

// Date functions of the calculator (whole days).
QDate IncMonthEOM(int N, const QDate &D);
int YearsToDays(long double Y, const QDate &D);
long double DaysToYears(int N, const QDate &D);

class TEcsLista;

class TEcsTetel
{
public:
  explicit TEcsTetel(TEcsLista *AOwner);

  int Index() const { return FIndex; }
  TEcsLista *Owner() const { return FOwner; }

  int ID = 0;
  int MuveletID = -1;
  QDate Datum;
  TecsTranzakcio MuveletTranzakcio = ecrTervSzerint;
  TecsTranzakcio Tranzakcio = ecrTervSzerint;
  QDate IdoszakKezdet;
  int MozgasIrany = 0;
  zef::Currency BruttoOsszegValt, BruttoOsszegHalm;
  zef::Currency EcsOsszegValt, EcsOsszegHalm;
  zef::Currency EhOsszegValt, EhOsszegHalm;
  zef::Currency MaradvanyValt;
  zef::Currency SzazalekValt;
  int BasePenznemID = 1;
  TecsKonyvelve Konyvelve = eckNincs;
  bool FutamidoModosit = false;
  bool ExplicitTetel = false;
  zef::Currency MaradvanyErtek;
  zef::Currency TervOsszeg, TervSzazalek, TervGepora;
  TRecState RecState = rsOriginal;

  // The depreciable base of the item: the asset's value less the item's residual value.
  zef::Currency CelOsszeg() const;
  // Sets the new residual value from this item on.
  void ModifyMaradvanyErtek(zef::Currency AMaradvanyValt);

private:
  friend class TEcsLista;
  TEcsLista *FOwner;
  int FIndex = -1;
};

class TEcsLista
{
public:
  explicit TEcsLista(bool AOwnsObjects = true);
  TEcsLista(const TEcsLista &) = delete;
  TEcsLista &operator=(const TEcsLista &) = delete;

  // Asset and parameters.
  int NapokSzama = 0;
  int UniqueID = 0;
  int EszkozID = -1;
  zef::Currency EszkozOsszeg;
  zef::Currency EszkozGepora;
  QDate EszkozAktivalva;
  int EszkozPenznemID = 1;
  int Torveny = ecsTorvenyTAO;
  TecsModszer Modszer = ecmLinearis;
  TecsGyakorisag Gyakorisag = ecgEv;
  QDate KezdetiDatum = QDate::currentDate();
  zef::Currency AthozottEcsOsszeg;
  QDate AthozottEcsDatum;
  TecsTipus LeirasTipus = ecpEv;
  zef::Currency EcsEvek = 1;
  QDate EcsVegeDatum;
  zef::Currency EcsOsszegPerEv, EcsSzazalekPerEv, EcsGeporaPerEv;
  int FejlTartID = 0;
  zef::Currency FejlTartOsszeg;
  zef::Currency MaradvanyErtek;
  bool IgazitasGyakorisagVegre = false;
  int RoundDigits = 2;

  zef::Currency CelOsszeg() const { return FCelOsszeg; }
  QDate Items_DateMin();
  TecsTranzakcio Items_DateMin_Tranzakcio();
  QDate Items_DateMax() const { return EcsVegeDatum; }

  int Count() const { return int(FItems.size()); }
  TEcsTetel *Items(int AIndex) const { return FItems.at(size_t(AIndex)).get(); }
  TEcsTetel *operator[](int AIndex) const { return Items(AIndex); }
  void Clear();
  void Add(std::unique_ptr<TEcsTetel> AValue);
  void Insert(int AIndex, std::unique_ptr<TEcsTetel> AValue);
  void Delete(int AIndex);
  int NextUniqueID() { return --UniqueID; }

  void Prepare();
  TEcsTetel *FindByID(int AID) const;
  void GenerateTerv();
  TEcsTetel *RecalcTervBy(int AID, TecsCalcType ACalcType);
  TEcsTetel *AddTervTetel(int AID, TecsTranzakcio ATranzakcio, const QDate &ADatum, const QDate &AKezdet,
                          zef::Currency AOsszeg, zef::Currency ASzazalek, zef::Currency AGepora);
  TEcsTetel *AddTetel(int AID, int AMuveletID, TecsTranzakcio AMuveletTranzakcio, TecsTranzakcio ATranzakcio,
                      const QDate &ADatum, const QDate &AKezdet, int AMozgasIrany, zef::Currency ABruttoOsszegValt,
                      zef::Currency ABruttoOsszegHalm, zef::Currency AEcsOsszegValt, zef::Currency AEcsOsszegHalm,
                      zef::Currency AEhOsszegValt, zef::Currency AEhOsszegHalm, zef::Currency AMaradvanyValt,
                      zef::Currency ASzazalekValt, int ABasePenznemID, bool AFutamidoModosit,
                      TecsKonyvelve AKonyvelve, bool AExplicitTetel, zef::Currency &AMaradvanyErtek);
  // Records one transaction on the loaded history (asset transactions).
  void NewTranzakcio(TecsTranzakcio ATranzakcio, const QDate &ANewDate, zef::Currency AErtek,
                     bool AFutamidoModosit);

  // Steps that the transactions share with the plan (public for the data module's tests).
  void CheckParams() const;
  void CheckTranzakcio(TecsTranzakcio ATranzakcio, zef::Currency AErtek) const;
  void CheckNegativ() const;
  void RecalcHalm(const TEcsTetel *AFrom = nullptr);
  void BalanceTervTetel(TEcsTetel *AItem = nullptr);
  void CalcTervBy(TEcsTetel *AItem, TecsCalcType ACalcType) const;

private:
  void Notify(); // clears the cache of the last fixed item
  void GetDateRange(TecsTranzakcio ATranzakcio, QDate &AMin, QDate &AMax);
  TEcsTetel *AddTranzakcioTetel(TecsTranzakcio AMuveletTranzakcio, TecsTranzakcio ATranzakcio, QDate ADatum,
                                bool AExplicitTetel);
  void SetIdoszakKezdet(TEcsTetel *AItem);
  void GenerateIdoszakok(TecsTranzakcio AMuveletTranzakcio, const QDate &AFrom, const QDate &ATo);
  QDate AlignToPeriodEnd(const QDate &APrev, const QDate &ANext) const;
  void CalcTerv(bool AGeneration);
  void CheckDatumFolytonossag() const;
  void ApplyFutamidoModosit(TEcsTetel *AItem, bool AChanged);
  zef::Currency Round(long double AValue) const;
  TEcsTetel *LastNotDeleted() const;

  std::vector<std::unique_ptr<TEcsTetel>> FItems;
  bool FOwnsObjects;
  QDate FItems_DateMin;
  TecsTranzakcio FItems_DateMin_Tranzakcio = ecrEmpty;
  bool FItems_DateMinKnown = false;
  zef::Currency FCelOsszeg;
};
