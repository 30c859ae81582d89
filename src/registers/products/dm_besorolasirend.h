#pragma once
// The classification codes (customs tariff, service and activity codes) as a viewer and picker: every code but
// those typed in by hand, valid ones first; with a reference day only the codes valid that day.
#include "registers/registerquery.h"

#include "zef/common/datetime.h"
#include "zef/common/variant.h"

#include <QObject>

namespace zef {
class TzefDataSource;
class TzefField;
}

class Tdm_BESOROLASIREND : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 505;
  // One-shot preset: the reference day of the next list (0: none).
  static zef::TDateTime ErvenyessegNapja;

  explicit Tdm_BESOROLASIREND(QObject *AOwner = nullptr);
  Tdm_BESOROLASIREND(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_BESOROLASIREND() override;

  zef::TzefFiredacQuery *uds_BESOROLASIREND() const { return FQuery.Query.get(); }
  zef::TzefTransaction *tr_BESOROLASIREND() const { return FQuery.Transaction.get(); }
  zef::TzefDataSource *ds_BESOROLASIREND = nullptr;
  void Commit() { FQuery.Commit(); }
  zef::TDateTime Napja() const { return FNapja; }

  // The classification picker writing AField (its data set put into edit): the code itself
  // (AByCode, as a product keeps it) or the row's key (as an invoice line keeps it). Codes
  // valid on the day preset in ErvenyessegNapja, which the call takes (all codes without
  // one). The picker starts on the field's row when the field holds the key. True when a
  // code was chosen.
  static bool SelectFrom_BESOROLASIREND(zef::TzefField &AField, bool AByCode);

private:
  void Build();
  TRegisterQuery FQuery;
  zef::TDateTime FNapja;
};

extern QObject *dm_BESOROLASIREND;
