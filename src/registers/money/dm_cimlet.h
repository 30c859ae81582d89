#pragma once
// The denomination register's data module (CIMLET with the currency's code): home
// currency first, then by code, value descending and type. A new row takes the currency
// of the row posted last (the home currency until then), a banknote of value 1.
#include "registers/registerquery.h"

#include <QObject>

namespace zef {
class TzefDataSource;
}

class Tdm_CIMLET : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 219;

  explicit Tdm_CIMLET(QObject *AOwner = nullptr);
  Tdm_CIMLET(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_CIMLET() override;

  zef::TzefFiredacQuery *uds_CIMLET() const { return FQuery.Query.get(); }
  zef::TzefTransaction *tr_CIMLET() const { return FQuery.Transaction.get(); }
  zef::TzefDataSource *ds_CIMLET = nullptr;
  int LastPenznemID() const { return FLastPenznemID; }

private:
  void Build();
  TRegisterQuery FQuery;
  int FLastPenznemID = 1;
};

extern QObject *dm_CIMLET;
