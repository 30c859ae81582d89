/*
 * Declares a QObject that owns one register query and exposes it, its transaction and its data
 * source through bare pointers, which are valid only while the module lives.
 */
#pragma once
// The current firm's partner types (PARTNERTIPUSOK), ordered by name.
#include "registers/registerquery.h"

#include "zef/common/variant.h"

#include <QObject>

namespace zef {
class TzefDataSource;
}

class Tdm_PARTNERTIPUS : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 515;

  explicit Tdm_PARTNERTIPUS(QObject *AOwner = nullptr);
  Tdm_PARTNERTIPUS(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_PARTNERTIPUS() override;

  zef::TzefFiredacQuery *uds_PARTNERTIPUS() const { return FQuery.Query.get(); }
  zef::TzefTransaction *tr_PARTNERTIPUS() const { return FQuery.Transaction.get(); }
  // Created in Build with the module as its parent, so Qt deletes it together with the module.
  zef::TzefDataSource *ds_PARTNERTIPUS = nullptr;
  void Commit() { FQuery.Commit(); }

private:
  void Build();
  TRegisterQuery FQuery;
};

extern QObject *dm_PARTNERTIPUS;
