#pragma once
// The current firm's bank accounts (CEGBANKSZAMLAK of CURRENT_CEG_ID with the currency
// code), by GIRO number. A new account belongs to the current firm and site.
#include "registers/registerquery.h"

#include <QObject>

namespace zef {
class TzefDataSource;
}

class Tdm_BANKSZAMLASZAM : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 794;

  explicit Tdm_BANKSZAMLASZAM(QObject *AOwner = nullptr);
  Tdm_BANKSZAMLASZAM(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_BANKSZAMLASZAM() override;

  zef::TzefFiredacQuery *uds_BANKSZAMLASZAM() const { return FQuery.Query.get(); }
  zef::TzefTransaction *tr_BANKSZAMLASZAM() const { return FQuery.Transaction.get(); }
  zef::TzefDataSource *ds_BANKSZAMLASZAM = nullptr;

  // Makes the focused account the firm's default (the schema takes the flag from the
  // others), commits and refreshes the list.
  void SetDefault();

private:
  void Build();
  TRegisterQuery FQuery;
};

extern QObject *dm_BANKSZAMLASZAM;
