#pragma once
// The Lábléc templates of the current firm by name, limited to the templates of invoices or
// delivery notes by the one-shot presets NextBTSzamla and NextBTSzallito.
#include "registers/templates/templateregister.h"

class Tdm_FOOTER : public TTemplateRegister
{
  Q_OBJECT
public:
  static constexpr int RightCode = 510;
  static bool NextBTSzamla;
  static bool NextBTSzallito;

  explicit Tdm_FOOTER(QObject *AOwner = nullptr);
  Tdm_FOOTER(zef::TzefDatabaseController *AController, QObject *AOwner);

  zef::TzefFiredacQuery *uds_FOOTER() const { return Query(); }
  zef::TzefTransaction *tr_FOOTER() const { return Transaction(); }
  zef::TzefDataSource *const ds_FOOTER;
};

extern QObject *dm_FOOTER;
