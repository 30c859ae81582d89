/*
 * Serves the list of units of measure for editing, together with a read-only lookup of the
 * online-invoice unit types they refer to. Both constructors hand the list SQL to the register
 * query and then run Build, which adds the editing statements, the lookup and the data sources.
 * The two queries share one transaction, and the global pointer refers to the module that was
 * built first.
 */
#include "dm_meegyseg.h"

#include "registers/frm_languageoptionsmod.h"
#include "registers/simpleregister.h"

#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

using zef::Variant;

QObject *dm_MEEGYSEG = nullptr;

namespace {
// The unit with its online-invoice type and its short name in the other languages.
QString selectSQL()
{
  // The plain join drops a unit whose MEEGYSEG_NAV_ID has no row in MEEGYSEGEK_NAV.
  return QStringLiteral("select M.MEEGYSEG_ID, M.MEGNEVEZES, M.MEEGYS_ROVID, M.MEEGYSEG_NAV_ID, N.MEGNEVEZES as "
                        "MEGNEVEZES_NAV, ") +
         LanguageTextsColumnSQL(Tdm_MEEGYSEG::LanguageTableID, QStringLiteral("M.MEEGYSEG_ID"), 30) +
         QStringLiteral(" as NYELVSZOVEGEK from MEEGYSEGEK M join MEEGYSEGEK_NAV N on N.MEEGYSEG_NAV_ID = "
                        "M.MEEGYSEG_NAV_ID ");
}
QString listSQL() { return selectSQL() + QStringLiteral("order by M.MEGNEVEZES"); }
}

Tdm_MEEGYSEG::Tdm_MEEGYSEG(QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_MEEGYSEG"), QStringLiteral("uds_MEEGYSEG"), listSQL(),
                              QStringLiteral("MEEGYSEG_ID"))
{
  Build();
}

Tdm_MEEGYSEG::Tdm_MEEGYSEG(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_MEEGYSEG"), QStringLiteral("uds_MEEGYSEG"), listSQL(),
                              QStringLiteral("MEEGYSEG_ID"), AController)
{
  Build();
}

Tdm_MEEGYSEG::~Tdm_MEEGYSEG()
{
  // A second module must not clear the pointer of the first.
  if (dm_MEEGYSEG == this)
    dm_MEEGYSEG = nullptr;
}

void Tdm_MEEGYSEG::Build()
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  SetupSimpleRegister(q, {QStringLiteral("MEEGYSEGEK"), {QStringLiteral("MEEGYSEG_ID"), QStringLiteral("MEGNEVEZES"), QStringLiteral("MEEGYS_ROVID"), QStringLiteral("MEEGYSEG_NAV_ID")}, {QStringLiteral("MEEGYSEG_ID")}, QStringLiteral("GEN_MEEGYSEG_ID"), false});
  q.RefreshAfterPost = true; // the texts the dialog wrote
  // Uses the same select as the list, so a row read again also brings its joined name and texts.
  q.SetSQLFetchRow(selectSQL() + QStringLiteral("where M.MEEGYSEG_ID = :OLD_MEEGYSEG_ID"));
  // Wraps the handler already set instead of replacing it. The two columns are calculated by the
  // select, so a post must not demand them.
  q.AfterOpen = [prev = q.AfterOpen](zef::TzefDataSet &ADS) {
    if (prev)
      prev(ADS);
    for (const char *n : {"MEGNEVEZES_NAV", "NYELVSZOVEGEK"})
      if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(n)))
        f->Required = false;
  };
  FNav = std::make_unique<zef::TzefFiredacQuery>(QStringLiteral("uds_MEEGYSEGEK_NAV"), q.Controller());
  FNav->SetSQL(QStringLiteral("select MEEGYSEG_NAV_ID, KOD, MEGNEVEZES from MEEGYSEGEK_NAV order by MEGNEVEZES"));
  FNav->Transaction = FQuery.Transaction.get();
  FNav->ReadOnly = true;
  // Without a controller the lookup stays closed.
  if (q.Controller())
    FNav->Open();
  ds_MEEGYSEGEK_NAV = new zef::TzefDataSource(FNav.get(), this);
  ds_MEEGYSEGEK_NAV->setObjectName(QStringLiteral("ds_MEEGYSEGEK_NAV"));
  ds_MEEGYSEG = new zef::TzefDataSource(&q, this);
  ds_MEEGYSEG->setObjectName(QStringLiteral("ds_MEEGYSEG"));
  if (!dm_MEEGYSEG)
    dm_MEEGYSEG = this;
}
