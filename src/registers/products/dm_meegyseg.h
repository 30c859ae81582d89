#pragma once
// The units of measure (MEEGYSEGEK) with the online invoice service's unit type of each and their foreign-language short names.
#include "registers/registerquery.h"

#include "zef/common/variant.h"

#include <QObject>
#include <memory>

namespace zef {
class TzefDataSource;
}

class Tdm_MEEGYSEG : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 503;
  static constexpr int LanguageTableID = 5;

  explicit Tdm_MEEGYSEG(QObject *AOwner = nullptr);
  Tdm_MEEGYSEG(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_MEEGYSEG() override;

  zef::TzefFiredacQuery *uds_MEEGYSEG() const { return FQuery.Query.get(); }
  zef::TzefTransaction *tr_MEEGYSEG() const { return FQuery.Transaction.get(); }
  zef::TzefDataSource *ds_MEEGYSEG = nullptr;
  void Commit() { FQuery.Commit(); }
  // The online invoice service's unit types, ordered by name (opened with the module).
  zef::TzefFiredacQuery *uds_MEEGYSEGEK_NAV() const { return FNav.get(); }
  zef::TzefDataSource *ds_MEEGYSEGEK_NAV = nullptr;

private:
  void Build();
  TRegisterQuery FQuery;
  std::unique_ptr<zef::TzefFiredacQuery> FNav;
};

extern QObject *dm_MEEGYSEG;
