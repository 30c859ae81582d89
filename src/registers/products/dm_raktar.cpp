/*
 * Lists the current firm's live warehouses, optionally for a single site, and sets the rules for
 * adding and deleting them. A caller may put a site into the static preset before construction;
 * Build takes it over, clears it and turns it into a query condition. The same site later prefills
 * new records. Deleting sets a flag, and the firm's default warehouse is refused before that.
 */
#include "dm_raktar.h"

#include "registers/simpleregister.h"
#include "common/firmconfig.h"

#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

using zef::Variant;

QObject *dm_RAKTAR = nullptr;
Variant Tdm_RAKTAR::Filter_TELEPHELY_ID = Variant::Null();

namespace {
// SZLACIM falls back to 'HU' and the name of country 14 when the site has no country for that
// address; CIM has no such fallback. ALAPERTELMEZETT is 1 just for the warehouse named in the
// firm's own row, and 0 if that row is missing, since a comparison with null is not true in iif.
const char *const kSelect = "select T.RAKTAR_ID, T.MEGNEVEZES, T.CEG_ID, T.TOROLT, T.TELEPHELY_ID, cast(H.MEGNEVEZES as varchar(52)) as TELEPHELY, "
    "H.KOZPONT, "
    "(select cast(F.CIM as varchar(150)) from SP_FORMAT_CIM(1, 1, coalesce(O1.ORSZAG_KOD, 'HU'), coalesce(O1.MEGNEVEZES, "
    "O14.MEGNEVEZES), H.IRSZAM, H.HELYSEG, H.UTCA, K1.MEGNEVEZES, H.HAZSZAM, H.EPULET, H.LEPCSOHAZ, H.EMELET, H.AJTO) F) as SZLACIM, "
    "(select cast(F.CIM as varchar(150)) from SP_FORMAT_CIM(1, 1, O2.ORSZAG_KOD, O2.MEGNEVEZES, H.TH_IRSZAM, H.TH_HELYSEG, "
    "H.TH_UTCA, K2.MEGNEVEZES, H.TH_HAZSZAM, H.TH_EPULET, H.TH_LEPCSOHAZ, H.TH_EMELET, H.TH_AJTO) F) as CIM, "
    "cast(iif(C.RAKTAR_ID = T.RAKTAR_ID, 1, 0) as smallint) as ALAPERTELMEZETT "
    "from RAKTARAK T join TELEPHELYEK H on H.TELEPHELY_ID = T.TELEPHELY_ID "
    "left join CEGEK C on C.CEG_ID = T.CEG_ID "
    "left join ORSZAGOK O1 on O1.ORSZAG_ID = H.ORSZAG_ID left join ORSZAGOK O14 on O14.ORSZAG_ID = 14 "
    "left join ORSZAGOK O2 on O2.ORSZAG_ID = H.TH_ORSZAG_ID "
    "left join KOZTERJELLEGEK K1 on K1.KOZTERJELLEG_ID = H.KOZTERJELLEG_ID "
    "left join KOZTERJELLEGEK K2 on K2.KOZTERJELLEG_ID = H.TH_KOZTERJELLEG_ID "
    "where T.CEG_ID = :CURRENT_CEG_ID and T.TOROLT = 0 order by T.MEGNEVEZES";
}

Tdm_RAKTAR::Tdm_RAKTAR(QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_RAKTAR"), QStringLiteral("uds_RAKTAR"), QString::fromUtf8(kSelect),
                              QStringLiteral("RAKTAR_ID"))
{
  Build();
}

Tdm_RAKTAR::Tdm_RAKTAR(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_RAKTAR"), QStringLiteral("uds_RAKTAR"), QString::fromUtf8(kSelect),
                              QStringLiteral("RAKTAR_ID"), AController)
{
  Build();
}

Tdm_RAKTAR::~Tdm_RAKTAR()
{
  if (dm_RAKTAR == this)
    dm_RAKTAR = nullptr;
}

void Tdm_RAKTAR::Build()
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  SetupSimpleRegister(q, {QStringLiteral("RAKTARAK"), {QStringLiteral("RAKTAR_ID"), QStringLiteral("MEGNEVEZES"), QStringLiteral("CEG_ID"), QStringLiteral("TOROLT"), QStringLiteral("TELEPHELY_ID")}, {QStringLiteral("RAKTAR_ID")}, QStringLiteral("GEN_RAKTAR_ID"), true});
  FTelephely = Variant::Null();
  {
    const Variant f = Filter_TELEPHELY_ID;
    // Cleared at once so that the next module does not inherit this site.
    Filter_TELEPHELY_ID = Variant::Null();
    bool ok = false;
    // A preset that is blank or not a whole number leaves ok false and the list unfiltered: "12"
    // limits it to site 12, "abc" does not limit it.
    const int site = f.IsNull() || f.IsEmpty() ? 0 : f.AsString().trimmed().toInt(&ok);
    if (ok)
      FTelephely = Variant(site);
  }
  // The condition is registered in both cases but active just with a site, and its parameter is
  // set under the same test.
  q.Conditions().Add(QStringLiteral("TELEPHELY_ID"), QStringLiteral("(T.TELEPHELY_ID = :TELEPHELY_ID)"), !FTelephely.IsNull());
  if (!FTelephely.IsNull())
    q.SetParamValue(QStringLiteral("TELEPHELY_ID"), FTelephely);
  // The flagged row then fails T.TOROLT = 0 and drops out of the list at the next read.
  q.SetSQLDelete(QStringLiteral("update RAKTARAK set TOROLT = 1 where RAKTAR_ID = :RAKTAR_ID"));
  q.RefreshAfterPost = true;
  // These columns come from joins or have a default, so the user must not be asked for them.
  q.AfterOpen = [prev = q.AfterOpen](zef::TzefDataSet &ADS) {
    if (prev)
      prev(ADS);
    for (const char *n : {"TELEPHELY", "KOZPONT", "SZLACIM", "CIM", "ALAPERTELMEZETT", "TOROLT"})
      if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(n)))
        f->Required = false;
  };
  q.OnNewRecord = [prev = q.OnNewRecord, this](zef::TzefDataSet &ADS) {
    if (prev)
      prev(ADS);
    ADS.FieldByName(QStringLiteral("TOROLT")).SetValue(Variant(int16_t(0)));
    // Without a chosen site the field stays empty, so the save asks for it by its caption.
    const int current = TFirmConfig::Instance().CurrentTelephelyID;
    // The site the list is limited to wins over the current site; otherwise the new warehouse
    // would not appear in the list it was added to.
    if (!FTelephely.IsNull())
      ADS.FieldByName(QStringLiteral("TELEPHELY_ID")).SetValue(FTelephely);
    else if (current > 0)
      ADS.FieldByName(QStringLiteral("TELEPHELY_ID")).SetValue(Variant(current));
  };
  // Raising here stops the delete before its statement runs. The test uses the flag as last read
  // with the row.
  q.BeforeDelete = [](zef::TzefDataSet &ADS) {
    const Variant d = ADS.FieldByName(QStringLiteral("ALAPERTELMEZETT")).Value();
    if (!d.IsNull() && !d.IsEmpty() && d.AsInteger() == 1)
      ZEF_RAISE(EORVENAException, QStringLiteral("Az alapértelmezett raktár nem törölhető!"));
  };
  ds_RAKTAR = new zef::TzefDataSource(&q, this);
  ds_RAKTAR->setObjectName(QStringLiteral("ds_RAKTAR"));
  if (!dm_RAKTAR)
    dm_RAKTAR = this;
}
