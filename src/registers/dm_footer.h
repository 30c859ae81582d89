#pragma once
// The Lábléc templates of the current firm by name, limited to the templates of invoices or
// delivery notes by the one-shot presets NextBTSzamla and NextBTSzallito.
#include "registerquery.h"

#include <QObject>

namespace zef {
class TzefDataSource;
}

class Tdm_FOOTER : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 510;
  static bool NextBTSzamla;
  static bool NextBTSzallito;

  explicit Tdm_FOOTER(QObject *AOwner = nullptr);
  Tdm_FOOTER(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_FOOTER() override;

  zef::TzefFiredacQuery *uds_FOOTER() const { return FQuery.Query.get(); }
  zef::TzefTransaction *tr_FOOTER() const { return FQuery.Transaction.get(); }
  zef::TzefDataSource *ds_FOOTER = nullptr;
  bool BTSzamla() const { return FBTSzamla; }
  bool BTSzallito() const { return FBTSzallito; }
  void Commit();

private:
  void Build();
  TRegisterQuery FQuery;
  bool FBTSzamla = false;
  bool FBTSzallito = false;
};

extern QObject *dm_FOOTER;
