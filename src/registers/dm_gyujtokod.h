#pragma once
// The collection-code register's data module: the current firm's job numbers, cost
// centres and cost bearers by kind and code, limited to one kind by the one-shot preset
// NextTipus (1, 2 or 3).
#include "registerquery.h"

#include <QObject>

namespace zef {
class TzefDataSource;
}

class Tdm_GYUJTOKOD : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 511;
  static int NextTipus;

  explicit Tdm_GYUJTOKOD(QObject *AOwner = nullptr);
  Tdm_GYUJTOKOD(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_GYUJTOKOD() override;

  zef::TzefFiredacQuery *uds_GYUJTOKOD() const { return FQuery.Query.get(); }
  zef::TzefTransaction *tr_GYUJTOKOD() const { return FQuery.Transaction.get(); }
  zef::TzefDataSource *ds_GYUJTOKOD = nullptr;
  int Filter_Tipus() const { return FFilterTipus; }
  // The kind's name (1 "Munkaszám", 2 "Költséghely", 3 "Költségviselő"; else empty).
  static QString TipusName(int ATipus);
  // The kind of a new code, and whether the dialog lets the user choose it.
  int NewTipus() const { return FFilterTipus > 1 ? FFilterTipus : 1; }
  bool TipusEnabled(bool AIsNew) const { return AIsNew && FFilterTipus == 0; }
  void Commit();

private:
  void Build();
  TRegisterQuery FQuery;
  int FFilterTipus = 0;
};

extern QObject *dm_GYUJTOKOD;
