/*
 * Feeds the remark template register: the constructors name the query and its transaction, then
 * Build takes over the static presets, passes them to the shared template setup and adds the data
 * source. A caller sets the presets first and creates the object next, since later changes do not
 * reach an existing instance.
 */
#include "dm_megjegyzes.h"

#include "registerui.h"
#include "templateregister.h"

#include "zef/ui/zefdbedit.h"

QObject *dm_MEGJEGYZES = nullptr;
bool Tdm_MEGJEGYZES::NextBTSzamla = false;
bool Tdm_MEGJEGYZES::NextBTSzallito = false;

Tdm_MEGJEGYZES::Tdm_MEGJEGYZES(QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_MEGJEGYZES"), QStringLiteral("uds_MEGJEGYZES"), QString(), QStringLiteral("MEGJEGYZES_ID"))
{
  Build();
}

Tdm_MEGJEGYZES::Tdm_MEGJEGYZES(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner),
      FQuery(QStringLiteral("tr_MEGJEGYZES"), QStringLiteral("uds_MEGJEGYZES"), QString(), QStringLiteral("MEGJEGYZES_ID"), AController)
{
  Build();
}

Tdm_MEGJEGYZES::~Tdm_MEGJEGYZES() = default;

void Tdm_MEGJEGYZES::Build()
{
  // Copying before clearing keeps the filter for this instance while the next one starts from
  // false.
  FBTSzamla = NextBTSzamla;
  FBTSzallito = NextBTSzallito;
  NextBTSzamla = false;
  NextBTSzallito = false;
  SetupTemplateRegister(FQuery, MegjegyzesRegisterSpec(), FBTSzamla, FBTSzallito);
  ds_MEGJEGYZES = new zef::TzefDataSource(FQuery.Query.get(), this);
  ds_MEGJEGYZES->setObjectName(QStringLiteral("ds_MEGJEGYZES"));
}

void Tdm_MEGJEGYZES::Commit()
{
  FQuery.Commit();
  TRegisterUi::SendEvent(QStringLiteral("MEGJEGYZESEK"));
}
