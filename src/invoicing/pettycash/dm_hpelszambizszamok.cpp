/*
 * Serves the advance-settlement numbers as an editable master query and their vouchers as a
 * read-only detail query, both in one write transaction. Open must run before the setters have a
 * row to work on. SetKivezetve and SetHatarido both go through PostAndCommit, which writes one
 * field of the current row and commits; only the first then raises the change event. The print
 * methods merely describe a job, which the caller has to run.
 */
#include "dm_hpelszambizszamok.h"

#include "shell/shellsql.h"

#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefdbedit.h"

using zef::Variant;

QObject *dm_HPELSZAMBIZSZAMOK = nullptr;

Tdm_HPELSZAMBIZSZAMOK::Tdm_HPELSZAMBIZSZAMOK(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FController(AController ? AController : zef::TZefDBControllers::Instance().MainController())
{
  FTr = FController->CreateTransaction(QStringLiteral("tr_HPELSZAMBIZSZAMOK"), zef::TzefTransactionKind::tkWrite);
  FSzamok = std::make_unique<zef::TzefFiredacQuery>(QStringLiteral("uds_HPELSZAMBIZSZAMOK"), FController);
  zef::TzefFiredacQuery &q = *FSzamok;
  // The register is filtered by CURRENT_CEG_ID, which this class does not set itself; it relies on
  // the common parameters for it.
  q.SetCommonParams(ShellSQLStore().CommonParams());
  const QString select = QStringLiteral("select E.* from HPELSZAMBIZSZAMOK E ");
  q.SetSQL(select + QStringLiteral("where E.CEG_ID = :CURRENT_CEG_ID order by E.BIZONYLATSZAM"));
  q.KeyFields = QStringLiteral("HPELSZAMBIZSZAM_ID");
  q.Transaction = FTr.get();
  q.UpdateTransaction = FTr.get();
  // Only the deadline and the written-off mark are written back. An edit to another field would
  // not reach the table unless it is added here.
  q.SetSQLModify(QStringLiteral("update HPELSZAMBIZSZAMOK set HATARIDO = :HATARIDO, KIVEZETVE = :KIVEZETVE where "
                                "HPELSZAMBIZSZAM_ID = :OLD_HPELSZAMBIZSZAM_ID"));
  q.SetSQLDelete(QStringLiteral("delete from HPELSZAMBIZSZAMOK where HPELSZAMBIZSZAM_ID = :OLD_HPELSZAMBIZSZAM_ID"));
  // Rereads a single row by its key, with the same select list as the main query so that the
  // columns match.
  q.SetSQLFetchRow(select + QStringLiteral("where E.HPELSZAMBIZSZAM_ID = :OLD_HPELSZAMBIZSZAM_ID"));
  q.AfterOpen = [](zef::TzefDataSet &ADS) {
    for (int i = 0; i < ADS.FieldCount(); ++i)
      ADS.Fields(i).Required = false;
  };

  FBizonylatok = std::make_unique<zef::TzefFiredacQuery>(QStringLiteral("uds_HPBIZONYLATOK"), FController);
  zef::TzefFiredacQuery &b = *FBizonylatok;
  b.SetCommonParams(ShellSQLStore().CommonParams());
  // A direction of -1 reads KI, and anything else, null included, reads BE. The left join keeps
  // vouchers that have no matching currency.
  b.SetSQL(QStringLiteral("select B.PENZTARBIZONYLAT_ID, B.IRANY, B.BIZONYLATSZAM, B.KELTE, B.T_MEGNEVEZES, "
                          "B.OSSZEG_KEREKITVE, PN.DEVIZANEM, B.LEZARVA, B.HPELSZAMBIZSZAM_ID, "
                          "cast(iif(B.IRANY = -1, 'KI', 'BE') as varchar(2)) as IRANYTEXT "
                          "from PENZTARBIZONYLATOK B left join PENZNEMEK PN on PN.PENZNEM_ID = B.KONYVELPENZNEM_ID "
                          "where B.HPELSZAMBIZSZAM_ID = :HPELSZAMBIZSZAM_ID order by B.KELTE, B.PENZTARBIZONYLAT_ID"));
  b.KeyFields = QStringLiteral("PENZTARBIZONYLAT_ID");
  b.Transaction = FTr.get();
  b.ReadOnly = true;
  // Ties the voucher list to the current number, whose key fills the parameter of the same name in
  // the query above.
  b.SetMasterSource(FSzamok.get(), QStringLiteral("HPELSZAMBIZSZAM_ID"));

  ds_HPELSZAMBIZSZAMOK = new zef::TzefDataSource(FSzamok.get(), this);
  ds_HPELSZAMBIZSZAMOK->setObjectName(QStringLiteral("ds_HPELSZAMBIZSZAMOK"));
  ds_HPBIZONYLATOK = new zef::TzefDataSource(FBizonylatok.get(), this);
  ds_HPBIZONYLATOK->setObjectName(QStringLiteral("ds_HPBIZONYLATOK"));
}

// Defined here because the header only forward-declares the types behind the unique pointers.
// Members go in reverse order of declaration, so both queries are destroyed before the transaction
// they use.
Tdm_HPELSZAMBIZSZAMOK::~Tdm_HPELSZAMBIZSZAMOK() = default;

void Tdm_HPELSZAMBIZSZAMOK::Open()
{
  // The master opens first, since the voucher query takes its key from the master's current row.
  if (!FSzamok->Active())
    FSzamok->Open();
  if (!FBizonylatok->Active())
    FBizonylatok->Open();
}

void Tdm_HPELSZAMBIZSZAMOK::PostAndCommit(const char *AField, const Variant &AValue)
{
  if (FSzamok->IsEmpty())
    return;
  // An edit already under way is continued, so its other pending changes are posted along with
  // this field.
  if (!FSzamok->IsEditing())
    FSzamok->Edit();
  FSzamok->FieldByName(QString::fromLatin1(AField)).SetValue(AValue);
  FSzamok->Post();
  if (FController->IsTransactionActive(FTr.get()))
    FController->CommitTransaction(FTr.get(), false);
}

void Tdm_HPELSZAMBIZSZAMOK::SetKivezetve(bool AValue)
{
  // PostAndCommit also returns on an empty set, but without this check the event would still be
  // sent.
  if (FSzamok->IsEmpty())
    return;
  PostAndCommit("KIVEZETVE", Variant(int16_t(AValue ? 1 : 0)));
  // The event follows the commit, so a listener that rereads the register can find the new mark.
  if (SendEvent)
    SendEvent(QStringLiteral("HPELSZAMBIZSZAMOK"));
}

void Tdm_HPELSZAMBIZSZAMOK::SetHatarido(zef::TDateTime AValue)
{
  PostAndCommit("HATARIDO", Variant(AValue));
}

namespace {
// Both prints go on the default printer, one copy, in the floating preview.
TSzamlaPrintJob elszamJob(const char *AReport, const QString &ACaption)
{
  TSzamlaPrintJob job;
  job.Reports << QString::fromLatin1(AReport);
  // One copy count for the one report added above; a second report would need its own entry.
  job.Pld.push_back(1);
  job.Caption = ACaption;
  job.Mode = zef::report::TReportMode::rmFloat;
  job.Printer = QStringLiteral("Default");
  return job;
}
} // namespace

TSzamlaPrintJob Tdm_HPELSZAMBIZSZAMOK::ElszamoltatoJob() const
{
  TSzamlaPrintJob job = elszamJob("HP_ELOLEG_ELSZAMOLTATO", QStringLiteral("Kiadott előleg elszámoltató lap"));
  // Variables and Values are matched by position, so a name and its value must be added together.
  // With no current number the key is passed as null.
  job.Variables << QStringLiteral("IN_HPELSZAMBIZSZAM_ID");
  job.Values << (FSzamok->IsEmpty() ? Variant::Null()
                                     : FSzamok->FieldByName(QStringLiteral("HPELSZAMBIZSZAM_ID")).Value());
  return job;
}

TSzamlaPrintJob Tdm_HPELSZAMBIZSZAMOK::NyilvantartoJob()
{
  // Covers the whole register, so it passes no variables and needs no open data set.
  return elszamJob("HP_ELOLEG_NYILVANTARTO", QStringLiteral("Elszámolásra kiadott előlegek nyilvántartása"));
}
