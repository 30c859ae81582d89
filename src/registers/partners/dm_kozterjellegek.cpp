#include "dm_kozterjellegek.h"

#include "registers/simpleregister.h"

#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

using zef::Variant;

QObject *dm_KOZTERJELLEGEK = nullptr;

namespace {
const char *const kSelect = "select KOZTERJELLEG_ID, MEGNEVEZES from KOZTERJELLEGEK order by MEGNEVEZES";
}

Tdm_KOZTERJELLEGEK::Tdm_KOZTERJELLEGEK(QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_KOZTERJELLEGEK"), QStringLiteral("uds_KOZTERJELLEGEK"), QString::fromUtf8(kSelect),
                              QStringLiteral("KOZTERJELLEG_ID"))
{
  Build();
}

Tdm_KOZTERJELLEGEK::Tdm_KOZTERJELLEGEK(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_KOZTERJELLEGEK"), QStringLiteral("uds_KOZTERJELLEGEK"), QString::fromUtf8(kSelect),
                              QStringLiteral("KOZTERJELLEG_ID"), AController)
{
  Build();
}

Tdm_KOZTERJELLEGEK::~Tdm_KOZTERJELLEGEK()
{
  if (dm_KOZTERJELLEGEK == this)
    dm_KOZTERJELLEGEK = nullptr;
}

void Tdm_KOZTERJELLEGEK::Build()
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  SetupSimpleRegister(q, {QStringLiteral("KOZTERJELLEGEK"), {QStringLiteral("KOZTERJELLEG_ID"), QStringLiteral("MEGNEVEZES")}, {QStringLiteral("KOZTERJELLEG_ID")},
                          QStringLiteral("GEN_KOZTERJELLEG_ID"), false});
  ds_KOZTERJELLEGEK = new zef::TzefDataSource(&q, this);
  ds_KOZTERJELLEGEK->setObjectName(QStringLiteral("ds_KOZTERJELLEGEK"));
  if (!dm_KOZTERJELLEGEK)
    dm_KOZTERJELLEGEK = this;
}
