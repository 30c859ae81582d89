#pragma once
// Label templates (ETIKETT_SABLON), ordered by name, with the list's size, layout and
// alignment texts, in their own transaction tr_Local.
#include "registers/registerquery.h"

#include <QObject>

namespace zef {
class TzefDataSource;
}

class Tdm_EtikettSablon : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 517;
  static constexpr int SegmentRightCode = 510;

  explicit Tdm_EtikettSablon(QObject *AOwner = nullptr);
  Tdm_EtikettSablon(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_EtikettSablon() override;

  zef::TzefFiredacQuery *uds_EtikettSablon() const { return FQuery.Query.get(); }
  zef::TzefTransaction *tr_Local() const { return FQuery.Transaction.get(); }
  zef::TzefDataSource *ds_EtikettSablon = nullptr;
  void Commit() { FQuery.Commit(); }

private:
  void Build();
  TRegisterQuery FQuery;
};

extern QObject *dm_EtikettSablon;
