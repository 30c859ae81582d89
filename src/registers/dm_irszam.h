/*
 * Declares a data module that owns one register query and lends out raw pointers to its query,
 * transaction and data source. They are valid only while the module lives, so controls bound to
 * them must not outlast it.
 */
#pragma once
// The postal-code register (IRANYITOSZAMOK), ordered by code.
#include "registerquery.h"

#include "zef/common/variant.h"

#include <QObject>

namespace zef {
class TzefDataSource;
}

class Tdm_IRSZAM : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 501;

  explicit Tdm_IRSZAM(QObject *AOwner = nullptr);
  Tdm_IRSZAM(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_IRSZAM() override;

  zef::TzefFiredacQuery *uds_IRSZAM() const { return FQuery.Query.get(); }
  zef::TzefTransaction *tr_IRSZAM() const { return FQuery.Transaction.get(); }
  zef::TzefDataSource *ds_IRSZAM = nullptr;
  void Commit() { FQuery.Commit(); }

private:
  void Build();
  TRegisterQuery FQuery;
};

extern QObject *dm_IRSZAM;
