/*
 * Serves the pre-recording statuses as an editable register: the select adds two computed usage
 * columns to the table, the shared set-up gets the table's own columns, and a handler run after
 * opening sets labels and field rules. The first living instance publishes itself in the global
 * pointer and takes itself out when destroyed; a second instance leaves the pointer alone.
 */
#include "dm_elorogzitesstatus.h"

#include "registers/simpleregister.h"

#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

QObject *dm_ElorogzitesStatus = nullptr;

QString Tdm_ElorogzitesStatus::SelectSQL()
{
  // A status carried by three entries of last year and none of this year gives USEDCOUNT 0 but
  // ISUSED 1.
  return QStringLiteral(
      "select S.*,\n"
      "  (select count(*) from KONYVELESEK K where K.ELOROGZITESSTATUS_ID = S.ELOROGZITESSTATUS_ID\n"
      "     and K.UZLETIEV_ID = :CURRENT_UZLETIEV_ID) as USEDCOUNT,\n"
      "  iif(exists(select 1 from KONYVELESEK K where K.ELOROGZITESSTATUS_ID = S.ELOROGZITESSTATUS_ID), 1, 0) as ISUSED\n"
      "from ELOROGZITESSTATUS S\n"
      "order by S.MEGNEVEZES");
}

Tdm_ElorogzitesStatus::Tdm_ElorogzitesStatus(QObject *AOwner)
  : QObject(AOwner), FQuery(QStringLiteral("tr_ElorogzitesStatus"), QStringLiteral("uds_ElorogzitesStatus"), SelectSQL(),
                            QStringLiteral("ELOROGZITESSTATUS_ID"))
{
  setObjectName(QStringLiteral("dm_ElorogzitesStatus"));
  zef::TzefFiredacQuery &q = *FQuery.Query;
  SetupSimpleRegister(q, {QStringLiteral("ELOROGZITESSTATUS"),
                          {QStringLiteral("ELOROGZITESSTATUS_ID"), QStringLiteral("MEGNEVEZES")},
                          {QStringLiteral("ELOROGZITESSTATUS_ID")},
                          QStringLiteral("GEN_ELOROGZITESSTATUS_ID"),
                          false});
  // The set-up may have put its own handler here, so it is captured and run first instead of being
  // lost.
  q.AfterOpen = [next = q.AfterOpen](zef::TzefDataSet &ADS) {
    if (next)
      next(ADS);
    if (zef::TzefField *f = ADS.FindField(QStringLiteral("MEGNEVEZES"))) {
      f->SetDisplayLabel(QStringLiteral("Megnevezés"));
      f->Required = true;
    }
    for (const char *n : {"USEDCOUNT", "ISUSED"})
      if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(n)))
        f->ReadOnly = true;
    if (zef::TzefField *f = ADS.FindField(QStringLiteral("USEDCOUNT")))
      f->SetDisplayLabel(QStringLiteral("Megjelölve"));
  };
  ds_ElorogzitesStatus = new zef::TzefDataSource(&q, this);
  ds_ElorogzitesStatus->setObjectName(QStringLiteral("ds_ElorogzitesStatus"));
  if (!dm_ElorogzitesStatus)
    dm_ElorogzitesStatus = this;
}

Tdm_ElorogzitesStatus::~Tdm_ElorogzitesStatus()
{
  if (dm_ElorogzitesStatus == this)
    dm_ElorogzitesStatus = nullptr;
}
