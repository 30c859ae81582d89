/*
 * Holds one register query with its transaction and offers them, with a data source, as a single
 * object.
 */
#pragma once
// The parities (delivery terms, PARITASOK) by their three-letter sign, ordered by name.
#include "registers/registerquery.h"

#include "zef/common/variant.h"

#include <QObject>

namespace zef {
class TzefDataSource;
}

class Tdm_PARITAS : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 506;

  explicit Tdm_PARITAS(QObject *AOwner = nullptr);
  Tdm_PARITAS(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_PARITAS() override;

  // The pointer stays owned by FQuery, so it must not be deleted or kept beyond this module.
  zef::TzefFiredacQuery *uds_PARITAS() const { return FQuery.Query.get(); }
  zef::TzefTransaction *tr_PARITAS() const { return FQuery.Transaction.get(); }
  zef::TzefDataSource *ds_PARITAS = nullptr;
  void Commit() { FQuery.Commit(); }

private:
  void Build();
  TRegisterQuery FQuery;
};

extern QObject *dm_PARITAS;
