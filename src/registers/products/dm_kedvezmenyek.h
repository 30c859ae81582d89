#pragma once
// The document discounts (KEDVEZMENYEK) that are not deleted, with whether an invoice
// uses each and their foreign-language names. A used discount keeps its rate and is only
// marked deleted; an unused one is deleted for good.
#include "registers/registerquery.h"

#include "zef/common/variant.h"

#include <QObject>

namespace zef {
class TzefDataSource;
}

class Tdm_KEDVEZMENYEK : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 509;
  static constexpr int LanguageTableID = 4;

  explicit Tdm_KEDVEZMENYEK(QObject *AOwner = nullptr);
  Tdm_KEDVEZMENYEK(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_KEDVEZMENYEK() override;

  zef::TzefFiredacQuery *uds_KEDVEZMENYEK() const { return FQuery.Query.get(); }
  zef::TzefTransaction *tr_KEDVEZMENYEK() const { return FQuery.Transaction.get(); }
  zef::TzefDataSource *ds_KEDVEZMENYEK = nullptr;
  void Commit() { FQuery.Commit(); }
  // Whether an invoice refers to the current discount (as last read).
  bool Used() const;

private:
  void Build();
  TRegisterQuery FQuery;
};

extern QObject *dm_KEDVEZMENYEK;
