/*
 * Binds a register's query to one write transaction, in which its reads, its updates and its named
 * lookups all run.
 */
#include "registerquery.h"

#include "shell/shellsql.h"

#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefsqlgroupedstore.h"

TRegisterQuery::TRegisterQuery(const QString &ATransactionName, const QString &AQueryName, const QString &ASQL,
                               const QString &AKeyFields, zef::TzefDatabaseController *AController)
{
  zef::TzefDatabaseController *c = AController ? AController : zef::TZefDBControllers::Instance().MainController();
  // Without any controller Transaction stays null, and Commit and NextID test for that case.
  if (c)
    Transaction = c->CreateTransaction(ATransactionName, zef::TzefTransactionKind::tkWrite);
  Query = std::make_unique<zef::TzefFiredacQuery>(AQueryName, c);
  Query->SetCommonParams(ShellSQLStore().CommonParams());
  Query->SetSQL(ASQL);
  Query->KeyFields = AKeyFields;
  // Query holds raw pointers to the transaction that the struct owns. Transaction is declared
  // before Query, so it is destroyed after it.
  Query->Transaction = Transaction.get();
  Query->UpdateTransaction = Transaction.get();
}

void TRegisterQuery::Commit()
{
  zef::TzefDatabaseController *c = Query->Controller();
  if (c && Transaction && c->IsTransactionActive(Transaction.get()))
    c->CommitTransaction(Transaction.get(), false);
}

int TRegisterQuery::NextID(const char *AGenerator) const
{
  zef::TzefDatabaseController *c = Query->Controller();
  // Without a controller the key is 0, so a caller must not take 0 for a generated key.
  return c ? int(c->GetNextGeneratorValue(QString::fromLatin1(AGenerator))) : 0;
}

zef::Variant TRegisterQuery::NamedValue(const QString &AName, const QString &AField, const QStringList &ANames,
                                        const QList<zef::Variant> &AValues) const
{
  return ShellSQLStore().ExecSQLResult(AName, false, QStringList{AField}, ANames, AValues, Transaction.get(), false);
}

void AppendDetailBeforeMasterPost(zef::TzefFiredacQuery &ADetail)
{
  if (!ADetail.Active())
    ADetail.Open();
  // The caller's setting is saved and put back on both ways out. If Append throws, the catch
  // restores it before passing the error on, so later appends follow the setting the caller had
  // chosen.
  const bool autoPost = ADetail.MasterSourceOptions.AutoPostMaster;
  ADetail.MasterSourceOptions.AutoPostMaster = false;
  try {
    ADetail.Append();
  } catch (...) {
    ADetail.MasterSourceOptions.AutoPostMaster = autoPost;
    throw;
  }
  ADetail.MasterSourceOptions.AutoPostMaster = autoPost;
}
