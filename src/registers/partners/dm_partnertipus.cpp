/*
 * Maintains the current firm's partner types as a plain register. The constructors differ only in
 * whether a database controller is passed in; both run Build, which leaves the editing setup to
 * SetupSimpleRegister and then attaches the data source.
 */
#include "dm_partnertipus.h"

#include "registers/simpleregister.h"

#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

using zef::Variant;

QObject *dm_PARTNERTIPUS = nullptr;

namespace {
const char *const kSelect = "select PARTNERTIPUS_ID, CEG_ID, MEGNEVEZES from PARTNERTIPUSOK where CEG_ID = :CURRENT_CEG_ID order by MEGNEVEZES";
}

Tdm_PARTNERTIPUS::Tdm_PARTNERTIPUS(QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_PARTNERTIPUS"), QStringLiteral("uds_PARTNERTIPUS"), QString::fromUtf8(kSelect),
                              QStringLiteral("PARTNERTIPUS_ID"))
{
  Build();
}

Tdm_PARTNERTIPUS::Tdm_PARTNERTIPUS(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_PARTNERTIPUS"), QStringLiteral("uds_PARTNERTIPUS"), QString::fromUtf8(kSelect),
                              QStringLiteral("PARTNERTIPUS_ID"), AController)
{
  Build();
}

Tdm_PARTNERTIPUS::~Tdm_PARTNERTIPUS()
{
  // Leaves the global alone when it points to another instance.
  if (dm_PARTNERTIPUS == this)
    dm_PARTNERTIPUS = nullptr;
}

void Tdm_PARTNERTIPUS::Build()
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  // The column list repeats the columns of kSelect, so a column added to one belongs in the other
  // as well. The key column must also match the one given to FQuery.
  SetupSimpleRegister(q, {QStringLiteral("PARTNERTIPUSOK"), {QStringLiteral("PARTNERTIPUS_ID"), QStringLiteral("CEG_ID"), QStringLiteral("MEGNEVEZES")}, {QStringLiteral("PARTNERTIPUS_ID")},
                          QStringLiteral("GEN_PARTNERTIPUS_ID"), true});
  ds_PARTNERTIPUS = new zef::TzefDataSource(&q, this);
  ds_PARTNERTIPUS->setObjectName(QStringLiteral("ds_PARTNERTIPUS"));
  if (!dm_PARTNERTIPUS)
    dm_PARTNERTIPUS = this;
}
