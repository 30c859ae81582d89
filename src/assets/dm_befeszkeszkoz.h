#pragma once
// The fixed-asset data module: the asset being edited with its investments, accessories,
// depreciation parameters and plans under both laws, and the only bridge between the
// depreciation calculator and the database. It fills a calculator list from the stored
// parameters and history, runs it, and writes the result back either into the plan rows
// (plan generation, individual re-apportioning) or as one new operation with its items.
//
// The detail tables are held as rows with a record state (0 loaded, 1 new, 2 changed,
// 3 deleted) and written back when the asset is saved, all in the module's transaction.
#include "assets/befeszkertek.h"
#include "assets/calcecs.h"

#include "zef/common/currency.h"
#include "zef/database/zefdatabasecontroller.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One law's depreciation parameters (BEFESZK_ECS_TERV_PARAM).
struct TEcsTervParamSor
{
  int ID = 0; // 0: not stored
  int Torveny = ecsTorvenyTAO;
  int Modszer = ecmNincs;
  int Gyakorisag = ecgNincs;
  QDate KezdetiDatum;
  zef::Currency AthozottEcsErtek;
  QDate AthozottEcsDatum;
  int LeirasTipus = ecpEv;
  zef::Currency EcsEvek;
  QDate EcsVegeDatum;
  zef::Currency EcsOsszegPerEv, EcsSzazalekPerEv;
  int EcsGeporaPerEv = 0;
  int FejlTartID = 0;
  zef::Currency FejlTartErtek, MaradvanyErtek;
  bool IgazitasGyakorisagVegre = false;
  int RecState = 0;
};

// One generated plan row (BEFESZK_ECS_TERV).
struct TEcsTervSor
{
  int ID = 0;
  int Torveny = ecsTorvenyTAO;
  int TranzakcioID = ecrTervSzerint;
  QDate Datum, IdoszakKezdet;
  zef::Currency Osszeg, Szazalek, Gepora;
  int RecState = 0;
};

// The asset record fields the module works with (BEFESZK_ESZKOZ).
struct TBefeszkEszkozSor
{
  int ID = 0; // 0: new asset
  int CegID = 0;
  int CsoportID = 0;
  int Tipus = 1;
  QString Megnevezes;
  int MeegysegID = 0;
  QDate BeszerzesDatuma;
  int Gepora = 0;
  QDate Aktivalva;
  bool Torolt = false;
  bool Athozott = false;
  bool AzonosTorvenyek = true;
  QString LeltariPrefix = QStringLiteral("EG");
  int LeltariPostfix = 0;
  TBefeszkEszkozErtek Ertek;
  // Descriptive data: kept as loaded and stored back, no rule depends on them.
  QString MegnevezesIdegen, Megjegyzes, Bizonylatszam, Vonalkod, GyartasiSzam;
  int BesorolasirendID = 0, HelyID = 0, BekerulesID = 0, SzallitoID = 0, KivitelezoID = 0, GyartasiEv = 0;
  int GykodMunkaszamID = 0, GykodKoltseghelyID = 0, GykodKoltsegviseloID = 0;
  bool Kisvallalkozo = false;
  QByteArray Kep;
};

// One account row of a business year and transaction kind (BEFESZK_FKSZ).
struct TBefeszkFkszSor
{
  int TranzakcioID = 0;
  QString Megnevezes;
  int UzletiEvID = 0;
  QString FkszTart, FkszKov;
  int RecState = 1;
};

// The asset's last value-changing operation (SP_BEFESZK_ECS_MUVELET_INFO).
struct TBefeszkMuveletInfo
{
  std::optional<int> MuveletTAO, MuveletSZT;
  QString TranzakcioMegnev;
  QDateTime Letrehozva;
  QString Megjegyzes;
};

// The posting of one asset operation to the ledger: the posting core's, put here by
// TAssetsModules::InstallPosting(); without it the operation dialog offers no posting.
class IBefeszkFeladas
{
public:
  virtual ~IBefeszkFeladas() = default;
  virtual void FeladasEgyedi(zef::TzefTransaction *ATransaction, int AMuveletID, const QDate &ADatum, int AUzletiEvID,
                             int ANaploID, const QString &ABizonylatszam, bool AElonezet) = 0;
};
using TBefeszkFeladasFactory = std::function<std::unique_ptr<IBefeszkFeladas>(zef::TzefDatabaseController *)>;
TBefeszkFeladasFactory &BefeszkFeladasFactory();

class Tdm_BefeszkEszkoz : public QObject
{
public:
  Tdm_BefeszkEszkoz(zef::TzefDatabaseController *AController, int AFirmID, QObject *AOwner = nullptr);
  ~Tdm_BefeszkEszkoz() override;

  // What the module asks or tells the user; tests answer from lists.
  struct TDialogs
  {
    std::function<bool(const QString &)> Confirm;
    std::function<void(const QString &)> Warning;
    // The record picker on exchange rates, preset to a currency and date; nothing when
    // the user picked nothing.
    std::function<std::optional<zef::Currency>(int APenznemID, const QDate &ADatum)> PickArfolyam;
  } Dialogs;
  std::function<QDate()> Today = [] { return QDate::currentDate(); };
  int DevkerID = 0; // the firm's exchange-rate provider

  zef::TzefDatabaseController *Controller() const { return FController; }
  zef::TzefTransaction *tr_Local() const { return FTrLocal.get(); }

  // The asset being edited and its details.
  TBefeszkEszkozSor Eszkoz;
  std::vector<TBefeszkErtekSor> Beruhazasok;
  std::vector<TBefeszkErtekSor> Tartozekok;
  std::vector<TBefeszkFkszSor> Fksz; // the asset always owns a full copy

  // The group of the asset changed: its account rows become the new group's.
  void CsoportChanged(int ACsoportID);
  // The asset's account rows of a business year set from its group (in the database).
  void UpdateFksz(int AEszkozID, int AUzletiEvID, int ACsoportID);

  void NewEszkoz();
  void OpenEszkoz(int AEszkozID);
  bool Konyvelt() const { return FKonyvelt; }

  TEcsTervParamSor &GetTervParamDS(int ATorveny);
  std::vector<TEcsTervSor> &GetTervDS(int ATorveny);
  // The parameters' before-post rule: the law's parameters changed, its plan is stale.
  void PostTervParam(int ATorveny);
  bool IsTervParamChanged(int ATorveny) const { return FTervChanged.at(size_t(Law(ATorveny))); }
  bool IsTervGenerated(int ATorveny) const { return FTervGenerated.at(size_t(Law(ATorveny))); }

  // Parameter editing rules. An edit starts: an empty start date becomes the activation
  // date. The method changed: frequency, alignment and the useful-life figures follow it.
  // A useful-life figure changed (AChanged: which one, by TecsTipus; -1 the start date):
  // the years follow from it, then every other figure from the years.
  void TervParamEditStart(int ATorveny);
  void TervParamModszerChanged(int ATorveny);
  void TervParamFutamidoChanged(int ATorveny);

  void FillEcsLista(TEcsLista &AList, int ATorveny);
  void LoadEcsList(TEcsLista &AList, int ATorveny);
  int SaveEcsList(TEcsLista &AList, int ATorveny, const QString &AMegjegyzes, TecsTranzakcio ATranzakcio);
  void GenerateTerv(int ATorveny);
  const TEcsTervSor *RecalcTervBy(int ATorveny, int AID, TecsCalcType ACalcType);

  // The checks before saving; false aborts the save silently (a refused activation date).
  bool CheckPostConditions();
  bool CheckAktivalasDate(QDate &AMinDate, bool ARaiseError);
  // Saves the asset with its details in the module's transaction and commits; a failure
  // rolls the whole save back and propagates. False when a check aborted it silently.
  bool PostEszkoz();

  void SetMuveletPar(int AMuveletID, int AParID);
  TBefeszkMuveletInfo MuveletInfo();
  void MuveletVissza(int AMuveletID);

  // Rates.
  zef::Currency GetArfolyam(int APenznemID, const QDate &ADatum);
  std::optional<zef::Currency> GetRate(int ABeszPenznemID, int ABasePenznemID, const QDate &ADatum);
  void ResetBaseArfolyam() { FBaseArfolyam = 0; }
  void ResetBeszArfolyam() { FBeszArfolyam = 0; }
  // The value rules of the editor.
  void BeruhazasPenznemVagyDatumChanged(TBefeszkErtekSor &ASor);
  void BeruhazasErtekChanged(TBefeszkErtekSor &ASor);
  void NewBeruhazas(TBefeszkErtekSor &ASor);
  void TartozekPenznemChanged(TBefeszkErtekSor &ASor);
  void NewTartozek(TBefeszkErtekSor &ASor);
  void EszkozBeszerzesChanged();
  void RecalcEszkozErtek() { BefeszkRecalcEszkozErtek(Eszkoz.Ertek, Beruhazasok); }

private:
  static int Law(int ATorveny);
  QString Sql(const char *AName) const;
  int Exec(const char *AName, const QStringList &ANames, const QList<zef::Variant> &AValues);
  zef::TzefDataSetPtr Open(const char *AName, const QStringList &ANames, const QList<zef::Variant> &AValues);
  zef::Variant Scalar(const char *AName, const QStringList &ANames, const QList<zef::Variant> &AValues);
  void LoadDetails();
  void LoadTervParam(int ATorveny);
  void LoadFksz(int AEszkozID, int ACsoportID);
  void SaveDetails();
  void CheckFejlTartKeret();

  zef::TzefDatabaseController *FController;
  int FFirmID;
  std::unique_ptr<zef::TzefTransaction> FTrLocal;
  bool FKonyvelt = false;
  bool FSaveTerv = false;
  bool FFieldChanging = false;
  std::array<TEcsTervParamSor, 2> FParam;
  std::array<std::vector<TEcsTervSor>, 2> FTerv;
  std::array<bool, 2> FTervChanged{}, FTervGenerated{};
  zef::Currency FBaseArfolyam, FBeszArfolyam;
};
