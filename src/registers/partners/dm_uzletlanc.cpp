/*
 * Maintains the UZLETLANCOK rows of the current firm, listed by name. Either constructor passes
 * select and key to FQuery and calls Build, where SetupSimpleRegister prepares the editing and the
 * data source is attached for the windows.
 */
#include "dm_uzletlanc.h"

#include "registers/simpleregister.h"

#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

using zef::Variant;

QObject *dm_UZLETLANC = nullptr;

namespace {
const char *const kSelect = "select UZLETLANC_ID, CEG_ID, MEGNEVEZES from UZLETLANCOK where CEG_ID = :CURRENT_CEG_ID order by MEGNEVEZES";
}

Tdm_UZLETLANC::Tdm_UZLETLANC(QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_UZLETLANC"), QStringLiteral("uds_UZLETLANC"), QString::fromUtf8(kSelect),
                              QStringLiteral("UZLETLANC_ID"))
{
  Build();
}

Tdm_UZLETLANC::Tdm_UZLETLANC(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_UZLETLANC"), QStringLiteral("uds_UZLETLANC"), QString::fromUtf8(kSelect),
                              QStringLiteral("UZLETLANC_ID"), AController)
{
  Build();
}

Tdm_UZLETLANC::~Tdm_UZLETLANC()
{
  // The global may belong to an earlier instance, which must stay reachable when this one goes.
  if (dm_UZLETLANC == this)
    dm_UZLETLANC = nullptr;
}

void Tdm_UZLETLANC::Build()
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  // Table, columns, key and generator are all this register adds to the shared setup. The columns
  // have to stay in step with kSelect.
  SetupSimpleRegister(q, {QStringLiteral("UZLETLANCOK"), {QStringLiteral("UZLETLANC_ID"), QStringLiteral("CEG_ID"), QStringLiteral("MEGNEVEZES")}, {QStringLiteral("UZLETLANC_ID")},
                          QStringLiteral("GEN_UZLETLANC_ID"), true});
  ds_UZLETLANC = new zef::TzefDataSource(&q, this);
  ds_UZLETLANC->setObjectName(QStringLiteral("ds_UZLETLANC"));
  // The first module built takes the global; later ones are reached only through their creators.
  if (!dm_UZLETLANC)
    dm_UZLETLANC = this;
}
