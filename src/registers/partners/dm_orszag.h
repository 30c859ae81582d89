#pragma once
// The countries (ORSZAGOK), ordered by name; country 14 (the home country) can be neither edited nor deleted.
#include "registers/registerquery.h"

#include "zef/common/variant.h"

#include <QObject>

namespace zef {
class TzefDataSource;
}

class Tdm_ORSZAG : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 502;
  static constexpr int ProtectedID = 14;
  static constexpr int LanguageTableID = 2; // of the other-language texts
  // Edit and delete are refused on the protected country.
  static bool EditEnabled(const zef::Variant &AOrszagID);

  explicit Tdm_ORSZAG(QObject *AOwner = nullptr);
  Tdm_ORSZAG(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_ORSZAG() override;

  zef::TzefFiredacQuery *uds_ORSZAG() const { return FQuery.Query.get(); }
  zef::TzefTransaction *tr_ORSZAG() const { return FQuery.Transaction.get(); }
  zef::TzefDataSource *ds_ORSZAG = nullptr;
  void Commit() { FQuery.Commit(); }

private:
  void Build();
  TRegisterQuery FQuery;
};

extern QObject *dm_ORSZAG;
