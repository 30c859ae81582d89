#pragma once
// The asset browser's data: the firm's assets (inactivated ones only on request), the
// current asset's valid history under one law or its investments, and the asset module
// that the editor and the operation dialogs work on for the current asset.
#include "assets/dm_befeszkeszkoz.h"

#include "registers/registerquery.h"

#include "zef/common/currency.h"
#include "zef/common/variant.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

namespace zef {
class TzefDataSource;
class TzefDataSet;
} // namespace zef

class Tdm_BefeszkEszkozok : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 766;
  enum class TDetail { SZT, TAO, Befektetesek };
  // The three series of the history chart.
  enum class TSeries { EhNetto, Brutto, Netto };

  explicit Tdm_BefeszkEszkozok(QObject *AOwner = nullptr);
  ~Tdm_BefeszkEszkozok() override;

  zef::TzefFiredacQuery *uds_Eszkoz() const { return FEszkoz.Query.get(); }
  zef::TzefDataSet *EcsTetel() const;
  zef::TzefDataSet *Beruhazas() const;
  zef::TzefDataSource *ds_Eszkoz = nullptr, *ds_EcsTetel = nullptr, *ds_Beruhazas2 = nullptr;
  zef::TzefDatabaseController *Controller() const;

  // The asset module opened on the current asset, or on a new one (ANew, or none current).
  Tdm_BefeszkEszkoz &Modul(bool ANew = false);
  int CurrentID() const;

  // On: only assets not inactivated.
  void SetActiveOnly(bool AValue);
  bool ActiveOnly() const;
  // Reopens the list and goes back to the asset of AID when it is still listed.
  void Refresh(int AID);

  void SetDetail(TDetail ADetail);
  TDetail Detail() const { return FDetail; }
  // The law of the shown history: corporate tax on "Tételek TAO", otherwise accounting.
  int Torveny() const { return FDetail == TDetail::TAO ? ecsTorvenyTAO : ecsTorvenySZT; }
  // Reopens the shown detail for the current asset.
  void RefreshDetail();

  // A history item of the asset is posted to a final ledger entry.
  bool IsKonyvelt(int AID);
  // Inactivation: the asset's depreciation parameters go (so the development reserve it
  // used is free again), the asset is marked deleted with its reason; one transaction.
  void Inactivate(int AID, const QString &ATorlesOka);

  // A new operation needs a saved plan unless the shown history's method is "Nincs";
  // refuses with the validation error otherwise. The proposed date: the item's date + 1.
  void CheckNewMuvelet();
  QDate ProposedDate() const;
  // The kinds a click on a series offers (ASame: net and revalued net are equal there).
  static QList<int> ChartKinds(TSeries ASeries, bool ASame);
  struct TChartPoint
  {
    QDate Datum;
    zef::Currency EhNetto, Brutto, Netto;
  };
  std::vector<TChartPoint> ChartPoints() const;

  // The asset card with its investments for the current asset.
  struct TReportCall
  {
    QString Report, Caption;
    QStringList Names;
    QList<zef::Variant> Values;
  };
  TReportCall KartonReport() const;
  // The footer of the investments: the sum of their book values with the currency code.
  QString BeruhazasFooter() const;

private:
  TRegisterQuery FEszkoz;
  std::unique_ptr<zef::TzefFiredacQuery> FEcsTetel, FBeruhazas;
  std::unique_ptr<Tdm_BefeszkEszkoz> FModul;
  TDetail FDetail = TDetail::SZT;
};

extern QObject *dm_BefeszkEszkozok;
