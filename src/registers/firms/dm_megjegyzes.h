#pragma once
// The Megjegyzés templates of the current firm by name, limited to the templates of invoices or
// delivery notes by the one-shot presets NextBTSzamla and NextBTSzallito.
#include "registers/templates/templateregister.h"

class Tdm_MEGJEGYZES : public TTemplateRegister
{
  Q_OBJECT
public:
  static constexpr int RightCode = 510;
  static bool NextBTSzamla;
  static bool NextBTSzallito;

  explicit Tdm_MEGJEGYZES(QObject *AOwner = nullptr);
  Tdm_MEGJEGYZES(zef::TzefDatabaseController *AController, QObject *AOwner);

  zef::TzefFiredacQuery *uds_MEGJEGYZES() const { return Query(); }
  zef::TzefTransaction *tr_MEGJEGYZES() const { return Transaction(); }
  zef::TzefDataSource *const ds_MEGJEGYZES;
};

extern QObject *dm_MEGJEGYZES;
