#pragma once
// The current firm's warehouses that are not deleted, with their site's addresses and the firm's default one.
// Delete is a soft delete; the default warehouse is never deleted.
#include "registers/registerquery.h"

#include "zef/common/variant.h"

#include <QObject>

namespace zef {
class TzefDataSource;
}

class Tdm_RAKTAR : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 507;
  // One-shot preset: the site of the next list (Null: every site).
  static zef::Variant Filter_TELEPHELY_ID;

  explicit Tdm_RAKTAR(QObject *AOwner = nullptr);
  Tdm_RAKTAR(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_RAKTAR() override;

  zef::TzefFiredacQuery *uds_RAKTAR() const { return FQuery.Query.get(); }
  zef::TzefTransaction *tr_RAKTAR() const { return FQuery.Transaction.get(); }
  zef::TzefDataSource *ds_RAKTAR = nullptr;
  void Commit() { FQuery.Commit(); }
  // The site the list is limited to (Null: none).
  const zef::Variant &TelephelyFilter() const { return FTelephely; }
  bool HasTelephelyFilter() const { return !FTelephely.IsNull(); }

private:
  void Build();
  TRegisterQuery FQuery;
  zef::Variant FTelephely;
};

extern QObject *dm_RAKTAR;
