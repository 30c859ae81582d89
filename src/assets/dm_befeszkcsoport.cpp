/*
 * Keeps the asset groups of the current firm as an editable register, together with the ledger
 * account rows of the group being edited. Those rows live in memory in Fksz: CopyFkszFrom loads
 * them, FilterFksz picks the ones of a business year, and posting the group writes them back
 * through SaveFksz. Saving does not validate, so CheckFksz has to be run on the rows before the
 * post. Deletion is split likewise into a check and the delete itself, which the caller runs in
 * that order.
 */
#include "dm_befeszkcsoport.h"

#include "common/firmconfig.h"
#include "registers/simpleregister.h"
#include "shell/dm_datacommon.h"
#include "shell/shellsql.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefdbedit.h"

#include <QRegularExpression>

using zef::Variant;

QObject *dm_BefeszkCsoport = nullptr;

namespace {
// The left join keeps groups that have no main group; their FOCSOPORT_MEGNEVEZES is null.
const char *const kSelect =
    "select C.ID, C.CEG_ID, C.AZONOSITO, C.MEGNEVEZES, C.FOCSOPORT_ID, F.MEGNEVEZES as FOCSOPORT_MEGNEVEZES "
    "from BEFESZK_CSOPORT C left join BEFESZK_CSOPORT F on F.ID = C.FOCSOPORT_ID "
    "where C.CEG_ID = :CURRENT_CEG_ID order by C.AZONOSITO";

QString sql(const char *AName) { return ShellSQLStore().GetSQL(QString::fromLatin1(AName)); }
// An account left blank is stored as NULL, not as an empty string.
Variant textOrNull(const QString &A) { return A.isEmpty() ? Variant::Null() : Variant(A); }
} // namespace

Tdm_BefeszkCsoport::Tdm_BefeszkCsoport(QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_Local"), QStringLiteral("uds_Csoport"), QString::fromLatin1(kSelect),
                              QStringLiteral("ID"))
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  SetupSimpleRegister(q, {QStringLiteral("BEFESZK_CSOPORT"),
                          {QStringLiteral("ID"), QStringLiteral("CEG_ID"), QStringLiteral("AZONOSITO"),
                           QStringLiteral("MEGNEVEZES"), QStringLiteral("FOCSOPORT_ID")},
                          {QStringLiteral("ID")},
                          QStringLiteral("GEN_BEFESZK_CSOPORT"),
                          true});
  q.AfterOpen = [next = q.AfterOpen](zef::TzefDataSet &ADS) {
    if (next)
      next(ADS);
    if (zef::TzefField *f = ADS.FindField(QStringLiteral("AZONOSITO"))) {
      // Pads with zeros for display only: 12 shows as 00000012, the same form that FoCsoportok
      // builds in SQL.
      f->DisplayFormat = QStringLiteral("00000000");
      f->SetDisplayLabel(QStringLiteral("Azonosító"));
    }
    if (zef::TzefField *f = ADS.FindField(QStringLiteral("MEGNEVEZES")))
      f->SetDisplayLabel(QStringLiteral("Megnevezés"));
    // Comes from the joined main group and is not among the register's columns above; FOCSOPORT_ID
    // is what changes it.
    if (zef::TzefField *f = ADS.FindField(QStringLiteral("FOCSOPORT_MEGNEVEZES")))
      f->ReadOnly = true;
  };
  q.OnNewRecord = [this, next = q.OnNewRecord](zef::TzefDataSet &ADS) {
    if (next)
      next(ADS);
    // Set after the earlier handler, so this proposed number overrides a value that one may have
    // given.
    ADS.FieldByName(QStringLiteral("AZONOSITO"))
        .SetValue(FQuery.NamedValue(QStringLiteral("BefEszk\\GetNextCsopAzon"), QStringLiteral("AZONOSITO"), {}, {}));
  };
  // The account rows go with the group, in its transaction.
  q.AfterPost = [this, next = q.AfterPost](zef::TzefDataSet &ADS) {
    if (next)
      next(ADS);
    // The ID is read after the post because the account rows of a new group need its key.
    SaveFksz(ADS.FieldByName(QStringLiteral("ID")).AsInteger());
  };
  ds_Csoport = new zef::TzefDataSource(&q, this);
  ds_Csoport->setObjectName(QStringLiteral("ds_Csoport"));
  if (!dm_BefeszkCsoport)
    dm_BefeszkCsoport = this;
}

Tdm_BefeszkCsoport::~Tdm_BefeszkCsoport()
{
  if (dm_BefeszkCsoport == this)
    dm_BefeszkCsoport = nullptr;
}

// Replaces the rows in memory with those of the given group. With AWithoutIDs they lose their
// keys, so the next save inserts them as new rows for the posted group instead of updating the
// source group's rows.
void Tdm_BefeszkCsoport::CopyFkszFrom(int ACsoportID, bool AWithoutIDs)
{
  zef::TzefDatabaseController *c = FQuery.Query->Controller();
  zef::TzefDataSetPtr ds = c->ExecSQLResult(
      sql("BefEszk\\CsoportFksz"), {QStringLiteral("BEFESZK_CSOPORT_ID"), QStringLiteral("CURRENT_CEG_ID")},
      {Variant(ACsoportID), Variant(TFirmConfig::Instance().CurrentFirmID)},
      FQuery.Transaction.get());
  // Cleared only once the query has succeeded, so an exception there leaves the previous rows in
  // place.
  Fksz.clear();
  for (ds->First(); !ds->Eof(); ds->Next()) {
    TBefeszkCsoportFkszSor r;
    // The condition groups as (AWithoutIDs or null ID), then 0. An ID of 0 is the mark by which
    // SaveFksz chooses insert over update.
    r.ID = AWithoutIDs || ds->FieldByName(QStringLiteral("ID")).IsNull() ? 0 : ds->FieldByName(QStringLiteral("ID")).AsInteger();
    r.TranzakcioID = ds->FieldByName(QStringLiteral("BEFESZK_TRANZAKCIO_ID")).AsInteger();
    r.Megnevezes = ds->FieldByName(QStringLiteral("MEGNEVEZES")).AsString();
    r.UzletiEvID = ds->FieldByName(QStringLiteral("UZLETI_EV_ID")).AsInteger();
    r.FkszTart = ds->FieldByName(QStringLiteral("FKSZ_TART")).AsString();
    r.FkszKov = ds->FieldByName(QStringLiteral("FKSZ_KOV")).AsString();
    Fksz.push_back(r);
  }
}

// Returns positions in Fksz rather than copies, so edits can go straight to the rows that will be
// saved. The positions are void once CopyFkszFrom refills the vector.
std::vector<size_t> Tdm_BefeszkCsoport::FilterFksz(int AUzletiEvID) const
{
  std::vector<size_t> rows;
  for (size_t i = 0; i < Fksz.size(); ++i)
    if (Fksz[i].UzletiEvID == AUzletiEvID)
      rows.push_back(i);
  return rows;
}

void Tdm_BefeszkCsoport::CheckFksz(const TBefeszkCsoportFkszSor &ARow) const
{
  // The star lets an empty account through: "" and "381" match, "38a" does not.
  static const QRegularExpression digits(QStringLiteral("^\\d*$"));
  for (const QString &a : {ARow.FkszTart, ARow.FkszKov}) {
    if (!digits.match(a).hasMatch())
      ZEF_RAISE(EORVENAException, QStringLiteral("A főkönyvi szám csak számjegyekből állhat."));
    QString error;
    // A blank account is allowed, so the lookup for the row's business year is skipped for it, as
    // it is when dm_DataCommon does not exist. The first failing account raises, debit-side field
    // FkszTart before FkszKov.
    if (!a.isEmpty() && dm_DataCommon && !dm_DataCommon->CheckFokonyviszam(ARow.UzletiEvID, a, error))
      ZEF_RAISE(EORVENAException, error);
  }
}

// Writes every row in memory, changed or not, under the given group. Nothing is committed here:
// the statements leave the transaction open, so the group and its accounts are kept or rolled back
// together.
void Tdm_BefeszkCsoport::SaveFksz(int ACsoportID)
{
  zef::TzefDatabaseController *c = FQuery.Query->Controller();
  zef::TzefTransaction *tr = FQuery.Transaction.get();
  if (!c->IsTransactionActive(tr))
    c->StartTransaction(tr);
  for (TBefeszkCsoportFkszSor &r : Fksz) {
    if (r.ID == 0)
      c->ExecSQL(sql("BefEszk\\FkszCsoportInsert"),
                 {QStringLiteral("BEFESZK_TRANZAKCIO_ID"), QStringLiteral("UZLETI_EV_ID"),
                  QStringLiteral("BEFESZK_CSOPORT_ID"), QStringLiteral("FKSZ_TART"), QStringLiteral("FKSZ_KOV")},
                 {Variant(r.TranzakcioID), Variant(r.UzletiEvID), Variant(ACsoportID), textOrNull(r.FkszTart),
                  textOrNull(r.FkszKov)},
                 tr, zef::TzefTransactionEnd::deNone);
    else
      c->ExecSQL(sql("BefEszk\\FkszCsoportUpdate"),
                 {QStringLiteral("BEFESZK_TRANZAKCIO_ID"), QStringLiteral("BEFESZK_CSOPORT_ID"),
                  QStringLiteral("FKSZ_TART"), QStringLiteral("FKSZ_KOV"), QStringLiteral("ID")},
                 {Variant(r.TranzakcioID), Variant(ACsoportID), textOrNull(r.FkszTart), textOrNull(r.FkszKov),
                  Variant(r.ID)},
                 tr, zef::TzefTransactionEnd::deNone);
  }
}

// Works in the caller's transaction, starting it if needed but never ending it; the caller must
// commit or roll back.
void Tdm_BefeszkCsoport::UpdateAllEszkozFromCsoport(int ACsoportID, int AUzletiEvID, zef::TzefTransaction *ATransaction)
{
  zef::TzefDatabaseController *c = FQuery.Query->Controller();
  if (!c->IsTransactionActive(ATransaction))
    c->StartTransaction(ATransaction);
  c->ExecSQL(sql("BefEszk\\FkszEszkozUpdateFromCsoport"), {QStringLiteral("ESZKOZCSOPORT_ID"), QStringLiteral("UZLETIEV_ID")},
             {Variant(ACsoportID), Variant(AUzletiEvID)}, ATransaction, zef::TzefTransactionEnd::deNone);
}

// Raises if the group may not be deleted and changes nothing itself. DeleteCsoport does not call
// it. When both kinds of reference exist, only the one from other groups is reported, as it is
// tested first.
void Tdm_BefeszkCsoport::CheckDelete(int ACsoportID)
{
  zef::TzefDataSetPtr ds = FQuery.Query->Controller()->ExecSQLResult(
      sql("BefEszk\\CsoportReferenceCount"), {QStringLiteral("BEFESZK_CSOPORT_ID")}, {Variant(ACsoportID)},
      FQuery.Transaction.get());
  if (ds->IsEmpty())
    ZEF_RAISE(zef::EZEFException, QStringLiteral("Record not found"));
  ds->First();
  if (ds->FieldByName(QStringLiteral("FOCSOPORT_DARAB")).AsInteger() > 0)
    ZEF_RAISE(EORVENAException,
              QStringLiteral("Egy vagy több csoport főcsoportként hivatkozik a kijelölt rekordra, nem törölhető."));
  if (ds->FieldByName(QStringLiteral("ESZKOZ_DARAB")).AsInteger() > 0)
    ZEF_RAISE(EORVENAException, QStringLiteral("Egy vagy több eszköz hivatkozik a kijelölt rekordra, nem törölhető."));
}

void Tdm_BefeszkCsoport::DeleteCsoport(int ACsoportID)
{
  zef::TzefDatabaseController *c = FQuery.Query->Controller();
  zef::TzefTransaction *tr = FQuery.Transaction.get();
  if (!c->IsTransactionActive(tr))
    c->StartTransaction(tr);
  try {
    c->ExecSQL(QStringLiteral("execute procedure SP_BEFESZK_CSOPORT_DELETE(:ID)"), {QStringLiteral("ID")},
               {Variant(ACsoportID)}, tr, zef::TzefTransactionEnd::deNone);
    // Commits the register's shared transaction, so work still pending in it becomes permanent
    // along with the delete.
    c->CommitTransaction(tr, true);
  } catch (...) {
    // The transaction may already have ended by the time the exception arrives, hence the test
    // before rolling back. The exception then goes on to the caller.
    if (c->IsTransactionActive(tr))
      c->RollbackTransaction(tr, true);
    throw;
  }
}

// Lists the groups that can be chosen as main group: those without a main group of their own,
// which keeps the choice to the top level, and not ACsoportID, so a group cannot be picked as its
// own parent. An entry reads like "00000012 Name", but the order is by name, not by the number in
// front.
QList<QPair<int, QString>> Tdm_BefeszkCsoport::FoCsoportok(int ACsoportID) const
{
  QList<QPair<int, QString>> r;
  zef::TzefDataSetPtr ds = FQuery.Query->Controller()->ExecSQLResult(
      QStringLiteral("select ID, lpad(AZONOSITO, 8, '0') || ' ' || MEGNEVEZES from BEFESZK_CSOPORT "
                     "where CEG_ID = :CEG and FOCSOPORT_ID is null and ID <> :ID order by MEGNEVEZES"),
      {QStringLiteral("CEG"), QStringLiteral("ID")}, {Variant(TFirmConfig::Instance().CurrentFirmID), Variant(ACsoportID)},
      FQuery.Transaction.get());
  for (ds->First(); !ds->Eof(); ds->Next())
    r << qMakePair(ds->Fields(0).AsInteger(), ds->Fields(1).AsString());
  return r;
}
