#pragma once
// The public-space types (KOZTERJELLEGEK), ordered by name.
#include "registers/registerquery.h"

#include "zef/common/variant.h"

#include <QObject>

namespace zef {
class TzefDataSource;
}

class Tdm_KOZTERJELLEGEK : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 516;

  explicit Tdm_KOZTERJELLEGEK(QObject *AOwner = nullptr);
  Tdm_KOZTERJELLEGEK(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_KOZTERJELLEGEK() override;

  zef::TzefFiredacQuery *uds_KOZTERJELLEGEK() const { return FQuery.Query.get(); }
  zef::TzefTransaction *tr_KOZTERJELLEGEK() const { return FQuery.Transaction.get(); }
  zef::TzefDataSource *ds_KOZTERJELLEGEK = nullptr;
  void Commit() { FQuery.Commit(); }

private:
  void Build();
  TRegisterQuery FQuery;
};

extern QObject *dm_KOZTERJELLEGEK;
