#pragma once
// Settlements over all invoices of one direction: the list of the firm's settlements (at
// the current site unless it is the head office), the invoice and partner details of the
// current one, and the rules that propose the amount, currency and rate of a new
// settlement and refuse a zero amount or one of the wrong sign.
#include "zef/common/currency.h"
#include "zef/common/datetime.h"
#include "zef/common/variant.h"

#include <QObject>
#include <functional>
#include <memory>

namespace zef {
class TzefDatabaseController;
class TzefTransaction;
class TzefFiredacQuery;
class TzefDataSet;
class TzefDataSource;
class TzefFieldChange;
} // namespace zef

// The direction of the next Tdm_KIEGYENLITES (-1 outgoing, 1 incoming); read and reset to
// -1 by its constructor.
extern int KiegyenlitesCreateIrany;

class Tdm_KIEGYENLITES : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCodeKimeno = 211;
  static constexpr int RightCodeBejovo = 210;
  // AController null: the main connection.
  explicit Tdm_KIEGYENLITES(zef::TzefDatabaseController *AController = nullptr, QObject *AOwner = nullptr);
  ~Tdm_KIEGYENLITES() override;

  zef::TzefTransaction *tr_KIEGYENLITES() const { return FTr.get(); }
  zef::TzefFiredacQuery *uds_KIEGYENLITESEK() const { return FKiegyenlitesek.get(); }
  zef::TzefDataSource *ds_KIEGYENLITESEK = nullptr;

  int FIrany = -1;
  bool FProformaCheck = false;
  int KiegyenlitesIrany() const { return FKiegyenlitesIrany; }

  // The settlement's invoice (qry_SZAMLAINFO): Null fields when it has none.
  zef::Variant SzamlaInfo(const char *AField) const;
  // The partner shown for the settlement (qry_PARTNERINFO): its own partner, else the
  // invoice's.
  QString PartnerNev() const { return FPartnerNev; }

  // The rate of a currency on a day (Null when there is none; 1 for the home currency).
  zef::Variant Arfolyam(const zef::Variant &APenznemID, zef::TDateTime ADatum) const;
  static zef::Variant Arfolyam(zef::TzefDatabaseController *AController, zef::TzefTransaction *ATr,
                               const zef::Variant &APenznemID, zef::TDateTime ADatum);
  zef::TDateTime Ma() const;
  std::function<zef::TDateTime()> Today;
  // After a commit: "KIEGYENLITESEK", then "SZAMLAK" so the invoice lists show the settled
  // state (none: not sent).
  std::function<void(const QString &)> SendEvent;

  void Open();
  void Commit();
  // The settlements changed somewhere: re-read and tell the invoice lists.
  void AfterRefreshKiegyenlites();

private:
  void Build();
  void NewRecord(zef::TzefDataSet &ADS);
  void BeforePost(zef::TzefDataSet &ADS);
  void SzamlaChanged(const zef::Variant &ANew);
  void PartnerChanged();
  void PenznemChanged(const zef::Variant &ANew);
  void RefreshInfo();

  zef::TzefDatabaseController *FController;
  std::unique_ptr<zef::TzefTransaction> FTr;
  std::unique_ptr<zef::TzefFiredacQuery> FKiegyenlitesek;
  std::unique_ptr<zef::TzefFieldChange> fc_KIEGYENLITES;
  std::unique_ptr<zef::TzefDataSet> FSzamlaInfo;
  QString FPartnerNev;
  int FKiegyenlitesIrany = 0;
  int FDefaults = 0; // while the new-record defaults are written the field rules wait
};

extern QObject *dm_KIEGYENLITES;
