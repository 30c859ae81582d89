/*
 * Supplies the rows for choosing a partner address. Both constructors hand the same select and key
 * column to FQuery and then run Build, which makes the query read only, gives the role filter a
 * neutral start and attaches the data source. Nothing here opens the query.
 */
#include "dm_partnercimselect.h"

#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

using zef::Variant;

QObject *dm_PARTNERCIMSELECT = nullptr;

namespace {
// PARTNERTIPUS 0: the addresses of every partner, whatever its roles.
const char *const kSelect =
    "select C.PCIM_ID, C.PARTNER_ID, P.NEV as PARTNER_NEV, C.CIMTIPUS_ID, T.MEGNEVEZES as CIMTIPUS, C.ORSZAG_ID, "
    "O.MEGNEVEZES as ORSZAG, C.IRSZAM, C.HELYSEG, C.UTCA, C.KOZTERJELLEG_ID, K.MEGNEVEZES as KOZTERJELLEG, C.HAZSZAM, "
    "C.EPULET, C.LEPCSOHAZ, C.EMELET, C.AJTO "
    "from PCIMEK C join PARTNEREK P on P.PARTNER_ID = C.PARTNER_ID "
    "left join CIMTIPUSOK T on T.CIMTIPUS_ID = C.CIMTIPUS_ID left join ORSZAGOK O on O.ORSZAG_ID = C.ORSZAG_ID "
    "left join KOZTERJELLEGEK K on K.KOZTERJELLEG_ID = C.KOZTERJELLEG_ID "
    "where (:PARTNERTIPUS = 0 or bin_and(P.PTYPE, :PARTNERTIPUS) <> 0) "
    "order by P.NEV, P.PARTNER_ID";
} // namespace

Tdm_PARTNERCIMSELECT::Tdm_PARTNERCIMSELECT(QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_PARTNERCIMSELECT"), QStringLiteral("uds_PARTNERCIM"),
                              QString::fromUtf8(kSelect), QStringLiteral("PCIM_ID"))
{
  Build();
}

Tdm_PARTNERCIMSELECT::Tdm_PARTNERCIMSELECT(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_PARTNERCIMSELECT"), QStringLiteral("uds_PARTNERCIM"),
                              QString::fromUtf8(kSelect), QStringLiteral("PCIM_ID"), AController)
{
  Build();
}

Tdm_PARTNERCIMSELECT::~Tdm_PARTNERCIMSELECT()
{
  // A second module may exist while the global still points to the first, so only the registered
  // one clears it.
  if (dm_PARTNERCIMSELECT == this)
    dm_PARTNERCIMSELECT = nullptr;
}

void Tdm_PARTNERCIMSELECT::Build()
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  q.ReadOnly = true;
  // With 0 the where clause holds for each row. With 6, a PTYPE of 4 shares a bit and stays, while
  // a PTYPE of 1 gives 0 and drops out.
  q.SetParamValue(QStringLiteral("PARTNERTIPUS"), Variant(0));
  ds_PARTNERCIM = new zef::TzefDataSource(&q, this);
  ds_PARTNERCIM->setObjectName(QStringLiteral("ds_PARTNERCIM"));
  if (!dm_PARTNERCIMSELECT)
    dm_PARTNERCIMSELECT = this;
}
