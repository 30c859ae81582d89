/*
 * Lists and edits the bank accounts of the current firm, and makes one of them the default. Build
 * gives the query its write statements and the handlers that prefill a new row; SetDefault works
 * outside the data set with a stored statement in the same transaction, then reloads the list to
 * show the flags the database has changed.
 */
#include "dm_bankszamlaszam.h"

#include "common/firmconfig.h"
#include "shell/shellsql.h"

#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefdbedit.h"

using zef::Variant;

QObject *dm_BANKSZAMLASZAM = nullptr;

namespace {
// The list and the single-row fetch both start from this text, so a re-read row has the same
// columns, including the joined currency code.
const char *const kSelect = "select b.CEGBANKSZAMLA_ID, b.CEG_ID, b.BANK, b.BANKSZAMLASZAM_GIRO, b.BANKSZAMLASZAM_IBAN, "
                            "b.SWIFTCODE, b.MEGNEVEZES, b.D_EFAULT, b.PENZNEM_ID, b.DEVKER_ID, b.TELEPHELY_ID, "
                            "p.DEVIZANEM from CEGBANKSZAMLAK b left join PENZNEMEK p on p.PENZNEM_ID = b.PENZNEM_ID";
QString listSQL()
{
  return QString::fromLatin1(kSelect) + QStringLiteral(" where b.CEG_ID = :CURRENT_CEG_ID order by b.BANKSZAMLASZAM_GIRO");
}
} // namespace

Tdm_BANKSZAMLASZAM::Tdm_BANKSZAMLASZAM(QObject *AOwner) : Tdm_BANKSZAMLASZAM(nullptr, AOwner) {}

Tdm_BANKSZAMLASZAM::Tdm_BANKSZAMLASZAM(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_BANKSZAMLASZAM"), QStringLiteral("uds_BANKSZAMLASZAM"), listSQL(),
                              QStringLiteral("CEGBANKSZAMLA_ID"), AController)
{
  Build();
}

Tdm_BANKSZAMLASZAM::~Tdm_BANKSZAMLASZAM() = default;

void Tdm_BANKSZAMLASZAM::Build()
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  q.SetSQLInsert(QStringLiteral(
      "insert into CEGBANKSZAMLAK (CEGBANKSZAMLA_ID, CEG_ID, BANK, BANKSZAMLASZAM_GIRO, BANKSZAMLASZAM_IBAN, SWIFTCODE, "
      "MEGNEVEZES, D_EFAULT, PENZNEM_ID, DEVKER_ID, TELEPHELY_ID) values (:CEGBANKSZAMLA_ID, :CEG_ID, :BANK, "
      ":BANKSZAMLASZAM_GIRO, :BANKSZAMLASZAM_IBAN, :SWIFTCODE, :MEGNEVEZES, :D_EFAULT, :PENZNEM_ID, :DEVKER_ID, "
      ":TELEPHELY_ID)"));
  // CEG_ID is not among the written columns, so an account cannot move to another firm by editing.
  // The row is found by the key's old value.
  q.SetSQLModify(QStringLiteral(
      "update CEGBANKSZAMLAK set BANK = :BANK, BANKSZAMLASZAM_GIRO = :BANKSZAMLASZAM_GIRO, BANKSZAMLASZAM_IBAN = "
      ":BANKSZAMLASZAM_IBAN, SWIFTCODE = :SWIFTCODE, MEGNEVEZES = :MEGNEVEZES, D_EFAULT = :D_EFAULT, PENZNEM_ID = "
      ":PENZNEM_ID, DEVKER_ID = :DEVKER_ID, TELEPHELY_ID = :TELEPHELY_ID where CEGBANKSZAMLA_ID = :OLD_CEGBANKSZAMLA_ID"));
  q.SetSQLDelete(QStringLiteral("delete from CEGBANKSZAMLAK where CEGBANKSZAMLA_ID = :OLD_CEGBANKSZAMLA_ID"));
  q.SetSQLFetchRow(QString::fromLatin1(kSelect) + QStringLiteral(" where b.CEGBANKSZAMLA_ID = :OLD_CEGBANKSZAMLA_ID"));
  // DEVIZANEM comes from the join and is not written by the insert, so a new row must be postable
  // while it is empty.
  q.AfterOpen = [](zef::TzefDataSet &ADS) {
    if (zef::TzefField *f = ADS.FindField(QStringLiteral("DEVIZANEM")))
      f->Required = false;
  };
  q.OnNewRecord = [](zef::TzefDataSet &ADS) {
    auto *query = static_cast<zef::TzefFiredacQuery *>(&ADS);
    // The key is drawn from the generator before posting, so the row has its identity while it is
    // still being edited. Without a controller it stays unset.
    if (zef::TzefDatabaseController *c = query->Controller())
      ADS.FieldByName(QStringLiteral("CEGBANKSZAMLA_ID"))
          .SetValue(Variant(int(c->GetNextGeneratorValue(QStringLiteral("GEN_CEGBANKSZAMLA_ID")))));
    const TFirmConfig &fc = TFirmConfig::Instance();
    ADS.FieldByName(QStringLiteral("CEG_ID")).SetValue(Variant(fc.CurrentFirmID));
    // A site number of 0 or less means that no site is chosen, and the account is then left
    // without one.
    if (fc.CurrentTelephelyID > 0)
      ADS.FieldByName(QStringLiteral("TELEPHELY_ID")).SetValue(Variant(fc.CurrentTelephelyID));
    ADS.FieldByName(QStringLiteral("D_EFAULT")).SetValue(Variant(int16_t(0)));
  };
  ds_BANKSZAMLASZAM = new zef::TzefDataSource(&q, this);
  ds_BANKSZAMLASZAM->setObjectName(QStringLiteral("ds_BANKSZAMLASZAM"));
}

void Tdm_BANKSZAMLASZAM::SetDefault()
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  if (!q.Active() || q.IsEmpty())
    return;
  zef::TzefDatabaseController *c = q.Controller();
  zef::TzefTransaction *tr = FQuery.Transaction.get();
  // The key is kept in a variable because the refresh below can move the cursor; Locate uses it to
  // return to the same account.
  const Variant id = q.FieldByName(QStringLiteral("CEGBANKSZAMLA_ID")).Value();
  // A transaction that is already running is joined, so the commit below also covers earlier work
  // done in it.
  if (!c->IsTransactionActive(tr))
    c->StartTransaction(tr);
  try {
    ShellSQLStore().ExecSQL(QStringLiteral("Ceg\\cbankszamladefault_upd"), false, {QStringLiteral("CEGBANKSZAMLA_ID")},
                            {id}, tr, false);
    c->CommitTransaction(tr, false);
  } catch (...) {
    // The statement or the commit may have failed, so the rollback runs only if the transaction is
    // still open. The exception then goes on to the caller, and the list is not refreshed.
    if (c->IsTransactionActive(tr))
      c->RollbackTransaction(tr, false);
    throw;
  }
  q.Refresh();
  q.Locate(QStringLiteral("CEGBANKSZAMLA_ID"), id);
}
