#pragma once
// The collection-code register's data module: the current firm's job numbers, cost
// centres and cost bearers by kind and code, limited to one kind by the one-shot preset
// NextTipus (1, 2 or 3).
#include "registers/registerquery.h"

#include <QObject>

#include "zef/common/variant.h"

namespace zef {
class TzefDataSource;
class TzefField;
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

  // The collection-code picker limited to one kind (1, 2 or 3): the chosen code's key is
  // written into AField (its row put into edit), resp. handed back in AValue, which also
  // names the row the picker starts on. True when a code was chosen.
  static bool SelectFrom_GYUJTOKOD(zef::TzefField &AField, int ATipus);
  static bool SelectFrom_GYUJTOKOD(zef::Variant &AValue, int ATipus);

private:
  void Build();
  TRegisterQuery FQuery;
  int FFilterTipus = 0;
};

extern QObject *dm_GYUJTOKOD;
