/*
 * Builds the two linked queries of one document type, the documents of the current firm and the
 * items of the current document, and closes a document through a stored procedure. Both queries
 * read and write in one write transaction made here, so a closing called with ACommit false can be
 * read through them before it is committed. The item query follows the document query by
 * PUBIZONYLAT_ID, so the constructor makes the documents first and Open() opens them first.
 */
#include "dm_pubizonyat.h"

#include "common/firmconfig.h"
#include "shell/shellsql.h"

#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefdbedit.h"

using zef::Variant;

QObject *dm_PUBIZONYAT = nullptr;

namespace {
// The list and the read-back of a single row both start from this text, so the two give the same
// columns; a column added here reaches both. P_NEV comes from the linked invoice with the lowest
// SZAMLA_ID and prefers the name in the stored partner version to the name in the partner
// register.
const char *const kPubizSelect =
    "select P.*, PA.NEV, PN.DEVIZANEM, "
    "(select list(S.SZAMLASZAM, ', ') from SZAMLAK S where S.KAMATLEVEL_ID = P.PUBIZONYLAT_ID) as SZAMLASZAM, "
    "(select first 1 coalesce(PV.NEV, PA2.NEV) from SZAMLAK S left join PARTNERVALTOZATOK PV on "
    "PV.PARTNERVALTOZAT_ID = S.PARTNERVALTOZAT_ID left join PARTNEREK PA2 on PA2.PARTNER_ID = S.PARTNER_ID "
    "where S.KAMATLEVEL_ID = P.PUBIZONYLAT_ID order by S.SZAMLA_ID) as P_NEV "
    "from PUBIZONYLATOK P left join PARTNEREK PA on PA.PARTNER_ID = P.PARTNER_ID "
    "left join PENZNEMEK PN on PN.PENZNEM_ID = P.PENZNEM_ID ";
} // namespace

Tdm_PUBIZONYAT::Tdm_PUBIZONYAT(zef::TzefDatabaseController *AController, QObject *AOwner, int ABizonylattipus)
    : QObject(AOwner), FController(AController ? AController : zef::TZefDBControllers::Instance().MainController())
{
  FTr = FController->CreateTransaction(QStringLiteral("tr_PUBIZONYLAT"), zef::TzefTransactionKind::tkWrite);
  FBizonylatok = std::make_unique<zef::TzefFiredacQuery>(QStringLiteral("uds_PUBIZONYLAT"), FController);
  zef::TzefFiredacQuery &q = *FBizonylatok;
  q.SetCommonParams(ShellSQLStore().CommonParams());
  q.SetSQL(QString::fromLatin1(kPubizSelect) +
           QStringLiteral("where P.CEG_ID = :CURRENT_CEG_ID and P.BIZONYLATTIPUS_ID = %1 order by P.DATUM, "
                          "P.PUBIZONYLAT_ID")
               .arg(ABizonylattipus));
  // Both year conditions are registered switched off, so the list shows every year until one is
  // activated. With 2024 as the current year the second one lets 2023 and 2024 through.
  q.Conditions().Add(QStringLiteral("CURRENT_YEAR"), QStringLiteral("P.EV = :CURRENT_YEAR"), false);
  q.Conditions().Add(QStringLiteral("CURRENTANDPREV_YEAR"),
                     QStringLiteral("P.EV between cast(:CURRENT_YEAR as integer) - 1 and :CURRENT_YEAR"), false);
  q.KeyFields = QStringLiteral("PUBIZONYLAT_ID");
  q.Transaction = FTr.get();
  q.UpdateTransaction = FTr.get();
  q.SetSQLDelete(QStringLiteral("delete from PUBIZONYLATOK where PUBIZONYLAT_ID = :OLD_PUBIZONYLAT_ID"));
  q.SetSQLFetchRow(QString::fromLatin1(kPubizSelect) + QStringLiteral("where P.PUBIZONYLAT_ID = :OLD_PUBIZONYLAT_ID"));
  // The joined names and the key are not typed by the user, so no field may hold up a post for
  // being empty.
  q.AfterOpen = [](zef::TzefDataSet &ADS) {
    for (int i = 0; i < ADS.FieldCount(); ++i)
      ADS.Fields(i).Required = false;
  };
  q.OnNewRecord = [](zef::TzefDataSet &ADS) {
    const TFirmConfig &firm = TFirmConfig::Instance();
    ADS.FieldByName(QStringLiteral("CEG_ID")).SetAsInteger(firm.CurrentFirmID);
    ADS.FieldByName(QStringLiteral("EV")).SetAsInteger(firm.CurrentFirmYear);
  };

  FTetelek = std::make_unique<zef::TzefFiredacQuery>(QStringLiteral("uds_TETELEK"), FController);
  zef::TzefFiredacQuery &t = *FTetelek;
  t.SetCommonParams(ShellSQLStore().CommonParams());
  t.SetSQL(QStringLiteral("select T.*, A.KULCS as AFAKULCS from PUBIZONYLATTETELEK T left join AFAKULCSOK A on "
                          "A.AFAKULCS_ID = T.AFAKULCS_ID where T.PUBIZONYLAT_ID = :PUBIZONYLAT_ID "
                          "order by T.PUBIZONYLATTETEL_ID"));
  t.KeyFields = QStringLiteral("PUBIZONYLATTETEL_ID");
  t.Transaction = FTr.get();
  t.ReadOnly = true;
  t.SetMasterSource(FBizonylatok.get(), QStringLiteral("PUBIZONYLAT_ID"));

  ds_PUBIZONYLAT = new zef::TzefDataSource(FBizonylatok.get(), this);
  ds_PUBIZONYLAT->setObjectName(QStringLiteral("ds_PUBIZONYLAT"));
  ds_TETELEK = new zef::TzefDataSource(FTetelek.get(), this);
  ds_TETELEK->setObjectName(QStringLiteral("ds_TETELEK"));
}

Tdm_PUBIZONYAT::~Tdm_PUBIZONYAT() = default;

void Tdm_PUBIZONYAT::Open()
{
  if (!FBizonylatok->Active())
    FBizonylatok->Open();
  if (!FTetelek->Active())
    FTetelek->Open();
}

QString Tdm_PUBIZONYAT::Lezar(int AID, bool ACommit)
{
  // The procedure runs with deNone, which leaves the transaction open, so one must be running
  // before the call.
  if (!FController->IsTransactionActive(FTr.get()))
    FController->StartTransaction(FTr.get());
  const Variant szam = FController->ExecProc(QStringLiteral("SP_PUBIZLEZAR"), {QStringLiteral("OUT_BIZONYLATSZAM")},
                                             {QStringLiteral("IN_PUBIZONYLAT_ID")}, {Variant(AID)}, FTr.get(),
                                             zef::TzefTransactionEnd::deNone);
  // Without ACommit the number and the closed state stay in the open transaction, and the caller
  // has to commit it or roll it back.
  if (ACommit)
    FController->CommitTransaction(FTr.get(), false);
  return szam.IsNull() ? QString() : szam.AsString();
}
