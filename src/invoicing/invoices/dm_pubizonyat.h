#pragma once
// Follow-up financial documents of the current firm of one document type (10: interest
// letters) with their items. A document is closed and numbered by SP_PUBIZLEZAR from the
// firm's block of its type and year.
#include "zef/common/variant.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace zef {
class TzefDatabaseController;
class TzefTransaction;
class TzefFiredacQuery;
class TzefDataSource;
class TzefDataSet;
} // namespace zef

class Tdm_PUBIZONYAT : public QObject
{
  Q_OBJECT
public:
  // AController null: the main connection.
  explicit Tdm_PUBIZONYAT(zef::TzefDatabaseController *AController = nullptr, QObject *AOwner = nullptr,
                          int ABizonylattipus = 10);
  ~Tdm_PUBIZONYAT() override;

  zef::TzefTransaction *tr_PUBIZONYLAT() const { return FTr.get(); }
  zef::TzefFiredacQuery *uds_PUBIZONYLAT() const { return FBizonylatok.get(); }
  zef::TzefFiredacQuery *uds_TETELEK() const { return FTetelek.get(); }
  zef::TzefDataSource *ds_PUBIZONYLAT = nullptr;
  zef::TzefDataSource *ds_TETELEK = nullptr;
  zef::TzefDatabaseController *Controller() const { return FController; }

  void Open();
  // Closes and numbers document AID; commits (retaining) when asked. Returns the number.
  QString Lezar(int AID, bool ACommit);

protected:
  zef::TzefDatabaseController *FController;
  std::unique_ptr<zef::TzefTransaction> FTr;
  std::unique_ptr<zef::TzefFiredacQuery> FBizonylatok, FTetelek;
};

extern QObject *dm_PUBIZONYAT;
