/*
 * Serves the acquisition types of the current firm as an editable register, and offers them to
 * forms through a data source. The constructor sets up the query, then adds its own display step
 * behind the handlers already there. The first instance alive also becomes the global one.
 */
#include "dm_befeszkbekerules.h"

#include "registers/simpleregister.h"

#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

QObject *dm_BefeszkBekerules = nullptr;

Tdm_BefeszkBekerules::Tdm_BefeszkBekerules(QObject *AOwner)
    : QObject(AOwner),
      FQuery(QStringLiteral("tr_Local"), QStringLiteral("uds_Bekerules"),
             QStringLiteral("select ID, CEG_ID, MEGNEVEZES from BEFESZK_BEKERULES where CEG_ID = :CURRENT_CEG_ID "
                            "order by MEGNEVEZES"),
             QStringLiteral("ID"))
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  SetupSimpleRegister(q, {QStringLiteral("BEFESZK_BEKERULES"),
                          {QStringLiteral("ID"), QStringLiteral("CEG_ID"), QStringLiteral("MEGNEVEZES")},
                          {QStringLiteral("ID")},
                          QStringLiteral("GEN_BEFESZK_BEKERULES"),
                          true});
  // The handler set so far is captured by value and run first; a plain assignment would drop it.
  q.AfterOpen = [next = q.AfterOpen](zef::TzefDataSet &ADS) {
    if (next)
      next(ADS);
    if (zef::TzefField *f = ADS.FindField(QStringLiteral("MEGNEVEZES")))
      f->SetDisplayLabel(QStringLiteral("Megnevezés"));
  };
  ds_Bekerules = new zef::TzefDataSource(&q, this);
  ds_Bekerules->setObjectName(QStringLiteral("ds_Bekerules"));
  // A later instance leaves the pointer alone, and the destructor clears it only for the instance
  // it points to.
  if (!dm_BefeszkBekerules)
    dm_BefeszkBekerules = this;
}

Tdm_BefeszkBekerules::~Tdm_BefeszkBekerules()
{
  if (dm_BefeszkBekerules == this)
    dm_BefeszkBekerules = nullptr;
}
