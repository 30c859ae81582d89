#pragma once
// The document search: the closed invoices (storno and cancelled ones left out) and closed
// delivery notes of one master record, by header (partner, partner type, store chain,
// deal) or, in Tdm_BIZONYLATKERESTETEL, by line (product, collection code), once per
// matching line.
#include "zef/common/variant.h"

#include <QObject>
#include <QString>
#include <memory>

namespace zef {
class TzefDatabaseController;
class TzefTransaction;
class TzefFiredacQuery;
class TzefDataSource;
} // namespace zef

// What the next search module looks for, and what the search window chose; the module
// reads and clears both.
struct TBizonylatKeresParams
{
  int ID = 0;
  QString Tipus; // the condition: "BIZ_PARTNER", "BIZ_TERMEK", …
  QString Description;
};
struct TBizonylatKeresEredmeny
{
  zef::Variant HEADERID, BIZONYLATTIPUS_ID, IRANY;
};
extern TBizonylatKeresParams BizonylatKeresParams;
extern TBizonylatKeresEredmeny BizonylatKeresEredmeny;

class Tdm_BIZONYLATKERES : public QObject
{
  Q_OBJECT
public:
  // AController null: the main connection.
  explicit Tdm_BIZONYLATKERES(zef::TzefDatabaseController *AController = nullptr, QObject *AOwner = nullptr);
  ~Tdm_BIZONYLATKERES() override;

  zef::TzefFiredacQuery *qry_BIZONYLATOK() const { return FBizonylatok.get(); }
  zef::TzefDataSource *ds_BIZONYLATOK = nullptr;
  QString Description() const { return FDescription; }
  int ID() const { return FID; }
  QString Tipus() const { return FTipus; }

protected:
  Tdm_BIZONYLATKERES(zef::TzefDatabaseController *AController, QObject *AOwner, bool ATetel);

private:
  void Build(bool ATetel);

  zef::TzefDatabaseController *FController;
  std::unique_ptr<zef::TzefTransaction> FTr;
  std::unique_ptr<zef::TzefFiredacQuery> FBizonylatok;
  QString FDescription, FTipus;
  int FID = 0;
};

class Tdm_BIZONYLATKERESTETEL : public Tdm_BIZONYLATKERES
{
  Q_OBJECT
public:
  explicit Tdm_BIZONYLATKERESTETEL(zef::TzefDatabaseController *AController = nullptr, QObject *AOwner = nullptr);
};
