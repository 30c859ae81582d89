/*
 * Runs the named statements of the petty-cash code, closes vouchers and builds insert and update
 * texts. Rows fetches a statement by name and executes it; Value and Nev are narrower views of its
 * result. Lezar and RunInWait work as a pair: Lezar raises EOrvenaHPLezarasException when a
 * voucher stayed open, and RunInWait takes exactly that exception as the request for another
 * attempt. Any other exception passes through both.
 */
#include "penztarsql.h"

#include "penztartypes.h"

#include "common/firmconfig.h"
#include "shell/shellsql.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdberror.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlcommonparams.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/database/zefwaitclosing.h"

#include <exception>

// Names and values are matched by position, so both lists need the same length and order.
// AController is used without a null check and must be resolved by the caller.
std::unique_ptr<zef::TzefDataSet> TPenztarSQL::Rows(zef::TzefDatabaseController *AController, zef::TzefTransaction *ATr,
                                                    const QString &AName, const QStringList &ANames,
                                                    const QList<zef::Variant> &AValues)
{
  const QString sql = ShellSQLStore().GetSQL(AName);
  // Stops with the statement's name, which an attempt to execute an empty text would not reveal.
  if (sql.isEmpty())
    ZEF_RAISE(zef::EZEFException, QStringLiteral("Named statement not found: ") + AName);
  QStringList names = ANames;
  QList<zef::Variant> values = AValues;
  // Statements that filter by firm get the current firm's id without each caller passing it. A
  // caller that names CURRENT_CEG_ID itself keeps its own value.
  if (sql.contains(QStringLiteral(":CURRENT_CEG_ID"), Qt::CaseInsensitive) &&
      !names.contains(QStringLiteral("CURRENT_CEG_ID"))) {
    names << QStringLiteral("CURRENT_CEG_ID");
    values << zef::Variant(TFirmConfig::Instance().CurrentFirmID);
  }
  return AController->ExecSQLResult(sql, names, values, ATr);
}

// Only the first row counts. Null can mean either no row or a null field, and the caller cannot
// tell them apart.
zef::Variant TPenztarSQL::Value(zef::TzefDatabaseController *AController, zef::TzefTransaction *ATr,
                                const QString &AName, const QString &AField, const QStringList &ANames,
                                const QList<zef::Variant> &AValues)
{
  std::unique_ptr<zef::TzefDataSet> ds = Rows(AController, ATr, AName, ANames, AValues);
  if (ds->IsEmpty())
    return zef::Variant::Null();
  ds->First();
  return ds->FieldByName(AField).Value();
}

QString TPenztarSQL::Nev(zef::TzefDatabaseController *AController, zef::TzefTransaction *ATr, const QString &AName,
                        const QString &AKeyName, const zef::Variant &AKey)
{
  // An unset key gives an empty name without a query.
  if (AKey.IsNull() || AKey.IsEmpty())
    return QString();
  const zef::Variant nev = Value(AController, ATr, AName, QStringLiteral("NEV"), {AKeyName}, {AKey});
  return nev.IsNull() || nev.IsEmpty() ? QString() : nev.AsString();
}

// An unavailable parameter store and an unknown name both give null, so callers need one test for
// their fallback.
zef::Variant TPenztarSQL::CommonParam(const QString &AName)
{
  zef::TzefSQLCommonParams *params = ShellSQLStore().CommonParams();
  if (!params)
    return zef::Variant::Null();
  const zef::TzefSQLParam *p = params->GetitemByname(AName);
  return p ? p->Value() : zef::Variant::Null();
}

bool TPenztarSQL::RunInWait(zef::TzefDatabaseController *AController, zef::TzefTransaction *ATr,
                            const std::function<void()> &AStep,
                            const std::function<void(zef::TzefTransaction *)> &AOuterEvent, int AAttempts)
{
  // A closing that left its voucher open says so by EOrvenaHPLezarasException, from the
  // step or from the change event after it; the last one is raised again when every rerun
  // came back so.
  std::exception_ptr unrun;
  const zef::TzefWaitClosingResult result = zef::RunClosingInWait(AController, ATr, AAttempts, [&] {
    try {
      AStep();
      // The event is part of the attempt and uses the same transaction, so it is repeated together
      // with the step when the closing is rerun.
      if (AOuterEvent)
        AOuterEvent(ATr);
      return true;
    } catch (const EOrvenaHPLezarasException &) {
      unrun = std::current_exception();
      return false;
    }
  });
  // This relies on wcUnrun being reported only after the step returned false, because
  // rethrow_exception needs a captured exception.
  if (result == zef::TzefWaitClosingResult::wcUnrun)
    std::rethrow_exception(unrun);
  // False therefore stands for every other result that did not finish, which callers can report as
  // a busy system.
  return result == zef::TzefWaitClosingResult::wcDone;
}

// Success is not taken from the procedure's return alone. The row is read back in the same
// transaction, which sees its own uncommitted changes, and must be marked closed and carry the
// very number the procedure returned.
QString TPenztarSQL::Lezar(zef::TzefDatabaseController *AController, zef::TzefTransaction *ATr, const zef::Variant &AID)
{
  const QString failed = QStringLiteral("A pénztárbizonylat lezárása nem sikerült: a bizonylat nem kapott sorszámot, "
                                        "ezért nyitva maradt. Kérem próbálja meg újra!");
  // Executed, never selected: the procedure changes data (see its comment in 131_pettycash_code.sql).
  zef::Variant szam;
  try {
    szam = AController->ExecSQLResult(QStringLiteral("execute procedure SP_PENZTARBIZONYLATLEZAR(:IN_PENZTARBIZONYLAT_ID)"),
                                      {QStringLiteral("OUT_BIZONYLATSZAM")}, {QStringLiteral("IN_PENZTARBIZONYLAT_ID")},
                                      {AID}, ATr, zef::TzefTransactionEnd::deNone);
  } catch (const zef::EzefFirebirdException &e) {
    // The procedure's own message is recognised by this piece of its text. If the wording changes
    // there, the error is no longer turned into the exception that makes RunInWait try again.
    if (e.ExceptionText.contains(QStringLiteral("a bizonylat nyitva maradt")))
      ZEF_RAISE(EOrvenaHPLezarasException, failed);
    throw;
  }
  const auto empty = [](const zef::Variant &AValue) {
    return AValue.IsNull() || AValue.IsEmpty() || AValue.AsString().trimmed().isEmpty();
  };
  std::unique_ptr<zef::TzefDataSet> row = AController->ExecSQLResult(
      QStringLiteral("select LEZARVA, BIZONYLATSZAM from PENZTARBIZONYLATOK where PENZTARBIZONYLAT_ID = :ID"),
      {QStringLiteral("ID")}, {AID}, ATr);
  // A missing row or a blank number already means failure, so the fields are read only when both
  // are present.
  bool numbered = !row->IsEmpty() && !empty(szam);
  if (numbered) {
    row->First();
    const zef::TzefField &lezarva = row->FieldByName(QStringLiteral("LEZARVA"));
    numbered = !lezarva.IsNull() && lezarva.AsInteger() == 1 &&
               row->FieldByName(QStringLiteral("BIZONYLATSZAM")).AsString() == szam.AsString();
  }
  if (!numbered)
    ZEF_RAISE(EOrvenaHPLezarasException, failed);
  return szam.AsString();
}

// Table T with key ID and columns A and B gives "insert into T (ID, A, B) values (:ID, :A, :B)".
// The key is added here, so AColumns must not contain it, or it would appear twice.
QString TPenztarSQL::InsertSQL(const char *ATable, const char *AKey, const char *const *AColumns, size_t ACount)
{
  QStringList cols{QString::fromLatin1(AKey)}, vals{QLatin1Char(':') + QString::fromLatin1(AKey)};
  for (size_t i = 0; i < ACount; ++i) {
    cols << QString::fromLatin1(AColumns[i]);
    vals << QLatin1Char(':') + QString::fromLatin1(AColumns[i]);
  }
  return QStringLiteral("insert into %1 (%2) values (%3)")
      .arg(QString::fromLatin1(ATable), cols.join(QStringLiteral(", ")), vals.join(QStringLiteral(", ")));
}

// Gives one "A = :A" per column. The list is returned unjoined so that a caller can add or drop
// assignments before ModifySQL.
QStringList TPenztarSQL::ModifySets(const char *const *AColumns, size_t ACount)
{
  QStringList sets;
  for (size_t i = 0; i < ACount; ++i)
    sets << QStringLiteral("%1 = :%1").arg(QString::fromLatin1(AColumns[i]));
  return sets;
}

// Sets of "A = :A" on table T with key ID give "update T set A = :A where ID = :OLD_ID". The OLD_
// prefix keeps the key being searched for apart from a new key value in the sets. ASets must not
// be empty, since "set" needs at least one assignment.
QString TPenztarSQL::ModifySQL(const char *ATable, const char *AKey, const QStringList &ASets)
{
  return QStringLiteral("update %1 set %2 where %3 = :OLD_%3")
      .arg(QString::fromLatin1(ATable), ASets.join(QStringLiteral(", ")), QString::fromLatin1(AKey));
}
