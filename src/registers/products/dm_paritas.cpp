/*
 * Serves the delivery-terms register as an editable, name-ordered list. Both constructors pass the
 * same select to the register query, with or without a given controller, and Build then adds the
 * table's editing set-up and the data source.
 */
#include "dm_paritas.h"

#include "registers/simpleregister.h"

#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

using zef::Variant;

QObject *dm_PARITAS = nullptr;

namespace {
const char *const kSelect = "select PARITAS_ID, MEGNEVEZES, MEGNEVEZES_IDEGEN, MEGJEGYZES from PARITASOK order by MEGNEVEZES";
}

Tdm_PARITAS::Tdm_PARITAS(QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_PARITAS"), QStringLiteral("uds_PARITAS"), QString::fromUtf8(kSelect),
                              QStringLiteral("PARITAS_ID"))
{
  Build();
}

Tdm_PARITAS::Tdm_PARITAS(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_PARITAS"), QStringLiteral("uds_PARITAS"), QString::fromUtf8(kSelect),
                              QStringLiteral("PARITAS_ID"), AController)
{
  Build();
}

Tdm_PARITAS::~Tdm_PARITAS()
{
  if (dm_PARITAS == this)
    dm_PARITAS = nullptr;
}

// Runs once, from the constructor, after FQuery exists.
void Tdm_PARITAS::Build()
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  SetupSimpleRegister(q, {QStringLiteral("PARITASOK"), {QStringLiteral("PARITAS_ID"), QStringLiteral("MEGNEVEZES"), QStringLiteral("MEGNEVEZES_IDEGEN"), QStringLiteral("MEGJEGYZES")}, {QStringLiteral("PARITAS_ID")}, QString(), false});
  ds_PARITAS = new zef::TzefDataSource(&q, this);
  ds_PARITAS->setObjectName(QStringLiteral("ds_PARITAS"));
  // The first live module takes the global pointer; a later one leaves it alone, and the
  // destructor clears it under the same rule.
  if (!dm_PARITAS)
    dm_PARITAS = this;
}
