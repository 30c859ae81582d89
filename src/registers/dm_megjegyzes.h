#pragma once
// The Megjegyzés templates of the current firm by name, limited to the templates of invoices or
// delivery notes by the one-shot presets NextBTSzamla and NextBTSzallito.
#include "registerquery.h"

#include <QObject>

namespace zef {
class TzefDataSource;
}

class Tdm_MEGJEGYZES : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 510;
  static bool NextBTSzamla;
  static bool NextBTSzallito;

  explicit Tdm_MEGJEGYZES(QObject *AOwner = nullptr);
  Tdm_MEGJEGYZES(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_MEGJEGYZES() override;

  zef::TzefFiredacQuery *uds_MEGJEGYZES() const { return FQuery.Query.get(); }
  zef::TzefTransaction *tr_MEGJEGYZES() const { return FQuery.Transaction.get(); }
  zef::TzefDataSource *ds_MEGJEGYZES = nullptr;
  bool BTSzamla() const { return FBTSzamla; }
  bool BTSzallito() const { return FBTSzallito; }
  void Commit();

private:
  void Build();
  TRegisterQuery FQuery;
  bool FBTSzamla = false;
  bool FBTSzallito = false;
};

extern QObject *dm_MEGJEGYZES;
