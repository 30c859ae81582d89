/*
 * Feeds the footer template register: the constructors name the query and its transaction, then
 * Build copies the static presets, hands them to the shared template setup and puts a data source
 * on the query. The presets must be set before construction, the one place where they are read.
 */
#include "dm_footer.h"

#include "registerui.h"
#include "templateregister.h"

#include "zef/ui/zefdbedit.h"

QObject *dm_FOOTER = nullptr;
bool Tdm_FOOTER::NextBTSzamla = false;
bool Tdm_FOOTER::NextBTSzallito = false;

Tdm_FOOTER::Tdm_FOOTER(QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_FOOTER"), QStringLiteral("uds_FOOTER"), QString(), QStringLiteral("FOOTER_ID"))
{
  Build();
}

Tdm_FOOTER::Tdm_FOOTER(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner),
      FQuery(QStringLiteral("tr_FOOTER"), QStringLiteral("uds_FOOTER"), QString(), QStringLiteral("FOOTER_ID"), AController)
{
  Build();
}

Tdm_FOOTER::~Tdm_FOOTER() = default;

void Tdm_FOOTER::Build()
{
  // The presets are cleared right after copying, so the next instance opens unfiltered unless they
  // are set again.
  FBTSzamla = NextBTSzamla;
  FBTSzallito = NextBTSzallito;
  NextBTSzamla = false;
  NextBTSzallito = false;
  SetupTemplateRegister(FQuery, FooterRegisterSpec(), FBTSzamla, FBTSzallito);
  ds_FOOTER = new zef::TzefDataSource(FQuery.Query.get(), this);
  ds_FOOTER->setObjectName(QStringLiteral("ds_FOOTER"));
}

void Tdm_FOOTER::Commit()
{
  FQuery.Commit();
  TRegisterUi::SendEvent(QStringLiteral("FOOTEREK"));
}
