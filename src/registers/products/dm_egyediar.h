#pragma once
// The special-price lists of one kind ("PEGYEDI" a partner's special prices, "AKCIO"
// promotions, "MAKCIO" quantity discounts, "PAKCIO" a partner's promotions) with their
// items. An item's price follows its percentage and the percentage a typed price (exact
// fixed-point arithmetic of TEgyediArCalc); the checks of a list's dates and an item's
// percentage and minimum quantity; the batch insert and the recalculation in the database.
#include "registers/registerquery.h"
#include "registers/registerreport.h"

#include "zef/common/currency.h"
#include "zef/common/variant.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace zef {
class TzefDataSource;
class TzefSQLCommonParams;
} // namespace zef

class Tdm_EGYEDIAR : public QObject
{
  Q_OBJECT
public:
  // One-shot presets read (and reset) by the next data module created.
  static QString Filter_Tipus;
  static int Filter_PARTNER_ID;
  // Keys sent to the batch insert at once.
  static constexpr int BatchSize = 40;

  explicit Tdm_EGYEDIAR(QObject *AOwner = nullptr);
  Tdm_EGYEDIAR(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_EGYEDIAR() override;

  zef::TzefFiredacQuery *uds_EGYEDIARAK() const { return FLists.Query.get(); }
  zef::TzefFiredacQuery *uds_EgyediArTetelek() const { return FItems.get(); }
  zef::TzefTransaction *tr_EGYEDIARAK() const { return FLists.Transaction.get(); }
  zef::TzefDataSource *ds_EGYEDIARAK = nullptr, *ds_EgyediArTetelek = nullptr;

  QString Tipus;
  QString PartnerNev;
  QString FReportName;
  int LASTTERMEK_ID = -1;
  zef::Currency LastPercent;
  bool HasLastPercent = false;
  bool RecalcSecondPrice = true;
  int Dec1 = 0, Dec2 = 0;
  int PID() const { return FPID; }
  static int KindID(const QString &ATipus);

  // The list's items priced again from their products in the database.
  void Recalc(int AID);
  // One batch of at most BatchSize keys into a list, in the module's transaction.
  void AddBatchToAkcio(int AEGYEDIAR_ID, const std::vector<int> &ATermekIDs, zef::Currency AKedvezmeny,
                       const zef::Variant &AMINDARABSZAM);
  // Every key, in batches of BatchSize; returns the number of batches sent. AProgress hears
  // the number of keys sent after each batch.
  int AddToAkcioInBatches(int AEGYEDIAR_ID, const std::vector<int> &ATermekIDs, zef::Currency AKedvezmeny,
                          const zef::Variant &AMINDARABSZAM, const std::function<void(int ASent)> &AProgress = {});
  // The discounted prices of a product at a percentage (Null: left alone).
  void CalcPrices(int ATERMEK_ID, zef::Currency AKedvezmeny, zef::Variant &AKFOGYAR, zef::Variant &AKFOGYAR2);
  void Commit() { FLists.Commit(); }
  // The report of the current list (FReportName, browsed) with its caption and the list's
  // and the firm's keys; Print hands it to the report manager (nothing without a list).
  TRegisterReportRequest PrintRequest() const;
  void Print();
  // "<code> kedvezményes ár / felár" of the firm's currency and of its second currency
  // (empty without one).
  QString Get_FogyArHint() const;
  QString Get_FogyAr2Hint() const;
  // The product information of the current item (TERMEK_ID, MEGNEVEZES, CIKKSZAM, FOGYAR,
  // FOGYAR_2, VONALKOD, ...); empty without a product.
  zef::TzefDataSetPtr OpenTermekInfo();

private:
  void Build();
  void BuildItems();
  void ProductPrices(const zef::Variant &ATermekID, zef::Variant &AFogyar, zef::Variant &AFogyar2);
  void PricesFromPercent(zef::TzefDataSet &AItem);
  std::unique_ptr<zef::TzefSQLCommonParams> FParams;
  TRegisterQuery FLists;
  std::unique_ptr<zef::TzefFiredacQuery> FItems;
  int FPID = 0;
  QString FCode1, FCode2;
  bool FinCalc = false, FinCalc2 = false;
};

extern QObject *dm_EGYEDIAR;
