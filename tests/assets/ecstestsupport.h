#pragma once
// Helpers of the calculator tests: the movement directions as the seed of the transaction
// kinds holds them, parameter sets, and a stored history made from a generated plan the
// way the database turns a saved plan into operations (the activation, then every plan
// row as a posted-or-not item with its cumulative values).
#include "assets/calcecs.h"
#include "assets/dm_befeszkeszkoz.h"

#include <gtest/gtest.h>

#include <memory>

namespace assetstest {

inline void FillDirections()
{
  // 1 activation .. 16 derecognition of accumulated depreciation (db/seed BEFESZK_TRANZAKCIO).
  static const int dirs[17] = {0, 1, -1, -1, -1, 1, 1, -1, -1, -1, -1, 1, 1, 1, 1, 1, 1};
  for (int i = 0; i < 17; ++i)
    EcsMozgasIrany()[size_t(i)] = dirs[i];
}

inline zef::Currency C(const char *AText)
{
  return *zef::Currency::Parse(QString::fromLatin1(AText));
}

struct TParams
{
  int Torveny = ecsTorvenySZT;
  const char *Osszeg = "1000000";
  QDate Aktivalva = QDate(2025, 1, 1);
  QDate Kezdet = QDate(2025, 1, 1);
  TecsModszer Modszer = ecmLinearis;
  TecsGyakorisag Gyakorisag = ecgEv;
  TecsTipus Tipus = ecpEv;
  const char *Evek = "4";
  QDate Vege;
  const char *PerEv = "0"; // amount, percentage or hours a year, by Tipus
  const char *Gepora = "0";
  const char *Maradvany = "0";
  bool Igazitas = false;
};

inline void Apply(TEcsLista &L, const TParams &P)
{
  L.Torveny = P.Torveny;
  L.EszkozOsszeg = C(P.Osszeg);
  L.EszkozAktivalva = P.Aktivalva;
  L.KezdetiDatum = P.Kezdet;
  L.Modszer = P.Modszer;
  L.Gyakorisag = P.Gyakorisag;
  L.LeirasTipus = P.Tipus;
  L.EcsEvek = C(P.Evek);
  L.EcsVegeDatum = P.Vege;
  L.EszkozGepora = C(P.Gepora);
  switch (P.Tipus) {
  case ecpOsszeg: L.EcsOsszegPerEv = C(P.PerEv); break;
  case ecpSzazalek: L.EcsSzazalekPerEv = C(P.PerEv); break;
  case ecpGepora: L.EcsGeporaPerEv = C(P.PerEv); break;
  default: break;
  }
  L.MaradvanyErtek = C(P.Maradvany);
  L.IgazitasGyakorisagVegre = P.Igazitas;
}

// The stored history of an asset whose plan was saved: activation and plan items.
inline std::unique_ptr<TEcsLista> HistoryFromPlan(const TParams &P)
{
  TEcsLista plan;
  Apply(plan, P);
  plan.GenerateTerv();
  auto h = std::make_unique<TEcsLista>(true);
  Apply(*h, P);
  h->Prepare();
  zef::Currency res = h->MaradvanyErtek;
  zef::Currency gross = h->EszkozOsszeg, dep;
  h->AddTetel(1, 1, ecrAktivalas, ecrAktivalas, P.Aktivalva, QDate(), 1, gross, gross, 0, 0, 0, 0, 0, 0, 1, false,
              eckNincs, true, res);
  for (int i = 0; i < plan.Count(); ++i) {
    const TEcsTetel *t = plan[i];
    dep += t->TervOsszeg;
    h->AddTetel(100 + i, 2, ecrTervSzerint, t->Tranzakcio, t->Datum, t->IdoszakKezdet, -1, 0, gross, t->TervOsszeg,
                dep, 0, 0, 0, 0, 1, false, eckNincs, false, res);
  }
  return h;
}

// A new asset of group ACsoport in the module: AErtek (146 100 Ft), bought and activated on
// AStart, linear over four years under both laws, yearly or as AGyakorisag says, with its
// plans generated; the caller saves it.
inline void NewPlannedAsset(Tdm_BefeszkEszkoz &M, const QDate &AStart, int ACsoport = 1,
                            zef::Currency AErtek = zef::Currency(146100), TecsGyakorisag AGyakorisag = ecgEv)
{
  M.NewEszkoz();
  M.Eszkoz.CsoportID = ACsoport;
  M.Eszkoz.Megnevezes = QStringLiteral("Gép");
  M.Eszkoz.MeegysegID = 1;
  M.Eszkoz.BeszerzesDatuma = M.Eszkoz.Aktivalva = AStart;
  M.Eszkoz.Ertek.BeszerzesErtek = AErtek;
  M.RecalcEszkozErtek();
  for (int law = 0; law < 2; ++law) {
    TEcsTervParamSor &p = M.GetTervParamDS(law);
    p.Modszer = ecmLinearis;
    p.Gyakorisag = AGyakorisag;
    p.KezdetiDatum = AStart;
    p.EcsEvek = 4;
    M.PostTervParam(law);
    M.GenerateTerv(law);
  }
}

inline zef::Currency SumEcs(const TEcsLista &L)
{
  zef::Currency s;
  for (int i = 0; i < L.Count(); ++i)
    if (L[i]->RecState != rsDelete)
      s += -(zef::Currency(L[i]->MozgasIrany) * L[i]->EcsOsszegValt);
  return s;
}

} // namespace assetstest
