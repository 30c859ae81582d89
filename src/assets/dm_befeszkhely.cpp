/*
 * Wraps one editable query over the storage locations and offers it to the forms through a data
 * source. The constructor adds the register behaviour, a switchable site condition and the field
 * settings applied at each opening; SetTelephely then turns that condition on or off.
 */
#include "dm_befeszkhely.h"

#include "registers/simpleregister.h"

#include "zef/common/variant.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

QObject *dm_BefeszkHely = nullptr;

namespace {
// The left join keeps locations that have no site; their site name is null.
const char *const kSelect =
    "select H.ID, H.CEG_ID, H.TELEPHELY_ID, H.MEGNEVEZES, H.EMAIL, H.TELEFON, T.MEGNEVEZES as TELEPHELY_MEGNEVEZES "
    "from BEFESZK_HELY H left join TELEPHELYEK T on T.TELEPHELY_ID = H.TELEPHELY_ID "
    "where H.CEG_ID = :CURRENT_CEG_ID order by H.MEGNEVEZES";
}

Tdm_BefeszkHely::Tdm_BefeszkHely(QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_Local"), QStringLiteral("uds_Hely"), QString::fromLatin1(kSelect),
                              QStringLiteral("ID"))
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  // Only columns of BEFESZK_HELY itself are listed. The joined site name is left out and is made
  // read-only after opening.
  SetupSimpleRegister(q, {QStringLiteral("BEFESZK_HELY"),
                          {QStringLiteral("ID"), QStringLiteral("CEG_ID"), QStringLiteral("TELEPHELY_ID"),
                           QStringLiteral("MEGNEVEZES"), QStringLiteral("EMAIL"), QStringLiteral("TELEFON")},
                          {QStringLiteral("ID")},
                          QStringLiteral("GEN_BEFESZK_HELY"),
                          true});
  // Off until a site is chosen, because its parameter has no value before that.
  q.Conditions().Add(QStringLiteral("P_TELEPHELY_ID"),
                     QStringLiteral("(H.TELEPHELY_ID = :P_TELEPHELY_ID or H.TELEPHELY_ID is null)"), false);
  q.AfterOpen = [next = q.AfterOpen](zef::TzefDataSet &ADS) {
    if (next)
      next(ADS);
    if (zef::TzefField *f = ADS.FindField(QStringLiteral("TELEPHELY_MEGNEVEZES")))
      f->ReadOnly = true;
    if (zef::TzefField *f = ADS.FindField(QStringLiteral("MEGNEVEZES")))
      f->SetDisplayLabel(QStringLiteral("Megnevezés"));
  };
  ds_Hely = new zef::TzefDataSource(&q, this);
  ds_Hely->setObjectName(QStringLiteral("ds_Hely"));
  if (!dm_BefeszkHely)
    dm_BefeszkHely = this;
}

Tdm_BefeszkHely::~Tdm_BefeszkHely()
{
  if (dm_BefeszkHely == this)
    dm_BefeszkHely = nullptr;
}

void Tdm_BefeszkHely::SetTelephely(int ATelephelyID)
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  // Switches the condition and sets its parameter together; nothing here reopens the query.
  q.Conditions().SetActive(QStringLiteral("P_TELEPHELY_ID"), ATelephelyID != 0);
  if (ATelephelyID)
    q.SetParamValue(QStringLiteral("P_TELEPHELY_ID"), zef::Variant(ATelephelyID));
}
