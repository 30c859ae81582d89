#pragma once
// The currency register's data module (PENZNEMEK, by code). A commit reloads the
// currency cache; the home currency's code, names and change unit stay as they are.
#include "registers/registerquery.h"

#include <QObject>

namespace zef {
class TzefDataSource;
}

class Tdm_PENZNEM : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 216;
  static constexpr int SegmentRightCode = 784;

  explicit Tdm_PENZNEM(QObject *AOwner = nullptr);
  Tdm_PENZNEM(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_PENZNEM() override;

  zef::TzefFiredacQuery *uds_PENZNEM() const { return FQuery.Query.get(); }
  zef::TzefTransaction *tr_PENZNEM() const { return FQuery.Transaction.get(); }
  zef::TzefDataSource *ds_PENZNEM = nullptr;

  // "Nincs" for no change unit, else 10 to the power of the decimals ("100").
  static QString ValtoegysegText(int AValtoegyseg);
  // The home currency's code, names and change unit cannot be edited.
  static bool HufFieldReadOnly(bool AEditing, const QString &ADevizanem) { return AEditing && ADevizanem == u"HUF"; }
  // After the register's transaction committed: the cache re-reads every currency.
  static void Committed();

private:
  void Build();
  TRegisterQuery FQuery;
};

extern QObject *dm_PENZNEM;
