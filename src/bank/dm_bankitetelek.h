#pragma once
// The recurring bank items register: the learned statement rules of the current business
// year straight from BANK_KNOWNITEMS.
#include "registers/registerquery.h"

#include <QObject>

namespace zef {
class TzefDataSource;
}

class Tdm_BANKITETELEK : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 905;

  explicit Tdm_BANKITETELEK(QObject *AOwner = nullptr);
  Tdm_BANKITETELEK(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_BANKITETELEK() override;

  zef::TzefFiredacQuery *uds_BankiTetel() const { return FQuery.Query.get(); }
  zef::TzefTransaction *tr_BANKITETEL() const { return FQuery.Transaction.get(); }
  zef::TzefDataSource *ds_BANKITETEL = nullptr;
  void Commit() { FQuery.Commit(); }

  // The list statement with the kind and direction names decoded in the query.
  static QString SelectSQL();

private:
  void Build();
  TRegisterQuery FQuery;
};

extern QObject *dm_BANKITETELEK;
