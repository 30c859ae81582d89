/*
 * Moves what refers to one partner over to another through a stored statement and reports whether
 * the old row was deleted. The caller gets the rows from Hivatkozasok, lets the user change
 * Selected and passes them to Execute, which checks them again. Reading and merging share the
 * transaction given to the constructor, and Execute ends it by commit or rollback.
 */
#include "partneregyesites.h"

#include "shell/shellsql.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"

#include <QStringList>

using zef::Variant;

const QStringList &TPartnerEgyesites::OptionalParams()
{
  static const QStringList p{QStringLiteral("P_EGYEDIARAK"), QStringLiteral("P_KAPCSOLT_VALLALKOZASOK"),
                             QStringLiteral("P_PKAPCSOLATTARTOK"), QStringLiteral("P_P_KEDVEZMENYEK")};
  return p;
}

TPartnerEgyesites::TPartnerEgyesites(zef::TzefDatabaseController *AController, zef::TzefTransaction *ATransaction)
    : FController(AController), FTransaction(ATransaction)
{
}

std::vector<TPartnerHivatkozas> TPartnerEgyesites::Hivatkozasok(int APartnerID) const
{
  std::vector<TPartnerHivatkozas> rows;
  std::unique_ptr<zef::TzefDataSet> ds =
      ShellSQLStore().ExecSQLResult(QStringLiteral("Partner\\egyesites_hivatkozasok_sel"), false,
                                    {QStringLiteral("PARTNER_ID")}, {Variant(APartnerID)},
                                    static_cast<QObject *>(FTransaction));
  for (ds->First(); !ds->Eof(); ds->Next()) {
    TPartnerHivatkozas r;
    // The blanks are trimmed because Execute compares this ID exactly with the parameter names.
    r.ID = ds->FieldByName(QStringLiteral("ID")).Value().AsString().trimmed();
    r.Forras = ds->FieldByName(QStringLiteral("FORRAS")).Value().AsString().trimmed();
    r.Darab = ds->FieldByName(QStringLiteral("DARAB")).Value().AsInteger();
    r.Required = ds->FieldByName(QStringLiteral("REQUIRED")).Value().AsInteger() == 1;
    r.Selected = r.Required;
    rows.push_back(r);
  }
  return rows;
}

void TPartnerEgyesites::Check(int AOld, int ANew)
{
  if (AOld <= 0)
    ZEF_RAISE(EORVENAException, QStringLiteral("Megszünő partner megadása kötelező"));
  if (ANew <= 0)
    ZEF_RAISE(EORVENAException, QStringLiteral("Egyesített partner megadása kötelező"));
  if (AOld == ANew)
    ZEF_RAISE(EORVENAException, QStringLiteral("A megszünő és az egyesített partner nem egyezhet meg"));
}

void TPartnerEgyesites::CheckSelection(const std::vector<TPartnerHivatkozas> &ARows)
{
  // A partner nothing refers to may be merged (it is only deleted); rows offered but
  // none chosen mean the user has not decided.
  if (ARows.empty())
    return;
  for (const TPartnerHivatkozas &r : ARows)
    if (r.Selected || r.Required)
      return;
  ZEF_RAISE(EORVENAException, QStringLiteral("Nincs kiválasztva átvihető adat"));
}

bool TPartnerEgyesites::Execute(int AOld, int ANew, const std::vector<TPartnerHivatkozas> &ARows)
{
  // Both checks run before the transaction is touched, so a refused merge neither starts nor rolls
  // back anything.
  Check(AOld, ANew);
  CheckSelection(ARows);
  QStringList names{QStringLiteral("OLD_PARTNER_ID"), QStringLiteral("NEW_PARTNER_ID")};
  QList<Variant> values{Variant(AOld), Variant(ANew)};
  // The statement gets all the optional parameters whatever the rows say: 1 for a kind that is
  // selected or required, Null otherwise. With only P_EGYEDIARAK ticked, that one is 1 and the
  // other three are Null.
  for (const QString &p : OptionalParams()) {
    bool on = false;
    for (const TPartnerHivatkozas &r : ARows)
      if (r.ID == p && (r.Selected || r.Required))
        on = true;
    names << p;
    values << (on ? Variant(1) : Variant::Null());
  }
  zef::TzefSQLGroupedStore &store = ShellSQLStore();
  // A transaction that is already active is joined, so the commit or rollback below also covers
  // work done in it earlier.
  if (!FController->IsTransactionActive(FTransaction))
    FController->StartTransaction(FTransaction);
  // Sets or, with Null, clears the session flag in the merge's own transaction.
  const auto context = [&](const Variant &AValue) {
    store.ExecSQL(QStringLiteral("execute procedure SP_SET_USERSESSIONCONTEXT(:N, :V)"), true,
                  {QStringLiteral("N"), QStringLiteral("V")},
                  {Variant(QStringLiteral("ENABLEINVOICECLOSEDUPDATE")), AValue}, FTransaction, false);
  };
  bool deleted = false;
  try {
    context(Variant(QStringLiteral("1")));
    try {
      deleted = store.ExecSQLResult(QStringLiteral("Partner\\egyesites_exec"), false, {QStringLiteral("TOROLVE")},
                                    names, values, static_cast<QObject *>(FTransaction), false)
                    .AsInteger() == 1;
    } catch (...) {
      // The flag is cleared on this path too, before the error goes on to the outer handlers that
      // roll back.
      context(Variant::Null());
      throw;
    }
    // Cleared before the commit, while the transaction is still active.
    context(Variant::Null());
    FController->CommitTransaction(FTransaction, false);
  } catch (const zef::Exception &e) {
    // The transaction may no longer be active when the error arrives, hence the test before
    // rolling back.
    if (FController->IsTransactionActive(FTransaction))
      FController->RollbackTransaction(FTransaction, false);
    ZEF_RAISE(EORVENAException,
              QStringLiteral("A partnerek egyesítése nem sikerült, semmi nem változott.\r\n") + e.Message());
  } catch (const std::exception &e) {
    if (FController->IsTransactionActive(FTransaction))
      FController->RollbackTransaction(FTransaction, false);
    ZEF_RAISE(EORVENAException, QStringLiteral("A partnerek egyesítése nem sikerült, semmi nem változott.\r\n") +
                                    QString::fromUtf8(e.what()));
  }
  return deleted;
}
