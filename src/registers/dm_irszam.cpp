/*
 * Reads and edits the postal-code table through one query whose select, key and write setup all
 * name the same two columns. Both constructors end in Build, which prepares the query, adds the
 * data source and registers the object in the global pointer.
 */
#include "dm_irszam.h"

#include "simpleregister.h"

#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

using zef::Variant;

QObject *dm_IRSZAM = nullptr;

namespace {
const char *const kSelect = "select IRSZAM, HELYSEG from IRANYITOSZAMOK order by IRSZAM";
}

Tdm_IRSZAM::Tdm_IRSZAM(QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_IRSZAM"), QStringLiteral("uds_IRSZAM"), QString::fromUtf8(kSelect),
                              QStringLiteral("IRSZAM;HELYSEG"))
{
  Build();
}

Tdm_IRSZAM::Tdm_IRSZAM(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_IRSZAM"), QStringLiteral("uds_IRSZAM"), QString::fromUtf8(kSelect),
                              QStringLiteral("IRSZAM;HELYSEG"), AController)
{
  Build();
}

Tdm_IRSZAM::~Tdm_IRSZAM()
{
  // Only the instance that holds the global pointer clears it, so destroying a second one leaves
  // the first reachable.
  if (dm_IRSZAM == this)
    dm_IRSZAM = nullptr;
}

void Tdm_IRSZAM::Build()
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  SetupSimpleRegister(q, {QStringLiteral("IRANYITOSZAMOK"), {QStringLiteral("IRSZAM"), QStringLiteral("HELYSEG")}, {QStringLiteral("IRSZAM"), QStringLiteral("HELYSEG")},
                          QStringLiteral(""), false});
  ds_IRSZAM = new zef::TzefDataSource(&q, this);
  ds_IRSZAM->setObjectName(QStringLiteral("ds_IRSZAM"));
  // The first live instance keeps the pointer; later ones work without being registered.
  if (!dm_IRSZAM)
    dm_IRSZAM = this;
}
