/*
 * Maintains the register of public-space types and folds its duplicates. Build configures the
 * query and its data source and publishes the first live instance in dm_KOZTERJELLEGEK.
 * DeleteDuplicates passes two gates, no other users and the user's consent, then lets the database
 * do the merge inside the register's own transaction. After the commit it sends the change events
 * and reopens the list.
 */
#include "dm_kozterjellegek.h"

#include "registers/registerui.h"
#include "registers/simpleregister.h"
#include "shell/dm_main.h"

#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

using zef::Variant;

QObject *dm_KOZTERJELLEGEK = nullptr;

namespace {
const char *const kSelect = "select KOZTERJELLEG_ID, MEGNEVEZES from KOZTERJELLEGEK order by MEGNEVEZES";
}

Tdm_KOZTERJELLEGEK::Tdm_KOZTERJELLEGEK(QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_KOZTERJELLEGEK"), QStringLiteral("uds_KOZTERJELLEGEK"), QString::fromUtf8(kSelect),
                              QStringLiteral("KOZTERJELLEG_ID"))
{
  Build();
}

Tdm_KOZTERJELLEGEK::Tdm_KOZTERJELLEGEK(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_KOZTERJELLEGEK"), QStringLiteral("uds_KOZTERJELLEGEK"), QString::fromUtf8(kSelect),
                              QStringLiteral("KOZTERJELLEG_ID"), AController)
{
  Build();
}

Tdm_KOZTERJELLEGEK::~Tdm_KOZTERJELLEGEK()
{
  if (dm_KOZTERJELLEGEK == this)
    dm_KOZTERJELLEGEK = nullptr;
}

std::function<int(QString &)> &Tdm_KOZTERJELLEGEK::ConnectedUsers()
{
  // Returned by reference, so assigning to the result replaces the check for the whole program.
  // Without a main data module the default reports 0 users.
  static std::function<int(QString &)> hook = [](QString &ANames) {
    return dm_MAIN ? dm_MAIN->ConnectedUsers(ANames) : 0;
  };
  return hook;
}

int Tdm_KOZTERJELLEGEK::DeleteDuplicates()
{
  QString names;
  if (ConnectedUsers() && ConnectedUsers()(names) > 0) {
    if (TRegisterUi::Message())
      TRegisterUi::Message()(QStringLiteral("A művelet nem hajtható végre, mert más felhasználók is csatlakoznak az "
                                            "adatbázishoz!\r\n\r\n") +
                             names + QStringLiteral("\r\nLéptesse ki a felhasználókat, majd próbálja újra"));
    return -1;
  }
  // With no question handler installed the answer counts as no, and the method ends with -1
  // without touching data.
  if (!TRegisterUi::Ask() || !TRegisterUi::Ask()(QStringLiteral("A művelet végrehajtása előtt ajánlott adatbázis "
                                                                "mentés.\r\n\r\nIsmétlődések kiszűrése?")))
    return -1;
  zef::TzefFiredacQuery &q = *FQuery.Query;
  zef::TzefDatabaseController *c = q.Controller();
  Variant removed;
  try {
    // An already running transaction is joined instead of started again; the commit below then
    // ends that one too.
    if (c && !c->IsTransactionActive(FQuery.Transaction.get()))
      c->StartTransaction(FQuery.Transaction.get());
    removed = FQuery.NamedValue(QStringLiteral("Common\\kozterjelleg_DeleteDuplicate"), QStringLiteral("TOROLVE"), {}, {});
    FQuery.Commit();
  } catch (...) {
    if (c && c->IsTransactionActive(FQuery.Transaction.get()))
      c->RollbackTransaction(FQuery.Transaction.get(), false); // nothing of it stays
    throw;
  }
  // Sent after the commit, so listeners re-read the merged state. The first name is the register
  // itself, the rest are tables told because their rows may point to a folded type.
  for (const char *event : {"KOZTERJELLEGEK", "CEGEK", "TELEPHELYEK", "CEGTAGOK", "KAPCSOLT_VALLALKOZASOK",
                            "PKAPCSOLATTARTOK", "CIMEK"})
    if (OnSendEvent)
      OnSendEvent(QString::fromLatin1(event));
    else
      TRegisterUi::SendEvent(QString::fromLatin1(event));
  // Reopened because rows have vanished from the table; a closed query is left closed.
  if (q.Active()) {
    q.Close();
    q.Open();
  }
  // No value from the statement counts as 0 removed, which the caller can tell from the -1 of a
  // run that did not happen.
  return removed.IsNull() || removed.IsEmpty() ? 0 : removed.AsInteger();
}

void Tdm_KOZTERJELLEGEK::Build()
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  SetupSimpleRegister(q, {QStringLiteral("KOZTERJELLEGEK"), {QStringLiteral("KOZTERJELLEG_ID"), QStringLiteral("MEGNEVEZES")}, {QStringLiteral("KOZTERJELLEG_ID")},
                          QStringLiteral("GEN_KOZTERJELLEG_ID"), false});
  ds_KOZTERJELLEGEK = new zef::TzefDataSource(&q, this);
  ds_KOZTERJELLEGEK->setObjectName(QStringLiteral("ds_KOZTERJELLEGEK"));
  if (!dm_KOZTERJELLEGEK)
    dm_KOZTERJELLEGEK = this;
}
