/*
 * Holds one register query with its transaction for windows to bind to and commit through. The
 * accessors return plain pointers into FQuery, so callers must not delete them or keep them longer
 * than this object.
 */
#pragma once
// The current firm's store chains (UZLETLANCOK), ordered by name.
#include "registers/registerquery.h"

#include "zef/common/variant.h"

#include <QObject>

namespace zef {
class TzefDataSource;
}

class Tdm_UZLETLANC : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 513;

  explicit Tdm_UZLETLANC(QObject *AOwner = nullptr);
  Tdm_UZLETLANC(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_UZLETLANC() override;

  zef::TzefFiredacQuery *uds_UZLETLANC() const { return FQuery.Query.get(); }
  zef::TzefTransaction *tr_UZLETLANC() const { return FQuery.Transaction.get(); }
  zef::TzefDataSource *ds_UZLETLANC = nullptr;
  void Commit() { FQuery.Commit(); }

private:
  void Build();
  TRegisterQuery FQuery;
};

extern QObject *dm_UZLETLANC;
