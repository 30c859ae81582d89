/*
 * Supplies what the base module leaves open for this program: the SQL texts, the queue view with
 * its validation messages, the credentials of the current firm and the agent itself. The
 * constructor loads the SQL and ties both queries to one read-only transaction, with the messages
 * following the current queue row. The agent gets its own connection for each pass, and after a
 * pass that handled a row it calls back to refresh the view. The view is opened and closed
 * separately from the agent, so either can be used without the other.
 */
#include "dm_onlineszamla.h"

#include "orvenainvoicegenerator.h"

#include "common/firmconfig.h"
#include "shell/shellsql.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffirebirdcontroller.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefdbedit.h"

QObject *dm_ONLINESZAMLA = nullptr;

namespace {
QString Sql(const char *AName)
{
  return ShellSQLStore().GetSQL(QString::fromLatin1(AName));
}
} // namespace

Tdm_ONLINESZAMLA::Tdm_ONLINESZAMLA(zef::TzefDatabaseController *AController, QObject *AOwner)
    : Tdm_BASEONLINESZAMLA(AController, AOwner)
{
  setObjectName(QStringLiteral("dm_ONLINESZAMLA"));
  // The first instance becomes the shared one; later instances leave the pointer alone, and only
  // the registered one clears it when destroyed.
  if (!dm_ONLINESZAMLA)
    dm_ONLINESZAMLA = this;
  FSzamlaSQL = Sql("OnlineSzamla\\SzamlaV3");
  FSzamlaTetelSQL = Sql("OnlineSzamla\\SzamlaTetelV3");
  FProcessItemsSQL = Sql("OnlineSzamla\\ProcessItems");
  FProcessItemSQL = Sql("OnlineSzamla\\ProcessItem");
  FRestParamsSQL = Sql("OnlineSzamla\\RestParams");

  FTrRead = FController->CreateTransaction(QStringLiteral("tr_READ"), zef::TzefTransactionKind::tkReadOnly);
  FQueue = std::make_unique<zef::TzefFiredacQuery>(QStringLiteral("qry_ONLINESZAMLA"), FController);
  zef::TzefFiredacQuery &q = *FQueue;
  q.SetCommonParams(ShellSQLStore().CommonParams());
  q.SetSQL(Sql("OnlineSzamla\\QueueView"));
  q.KeyFields = QStringLiteral("NAVONLINEINVOICE_ID");
  q.Transaction = FTrRead.get();
  q.ReadOnly = true;
  // The same test as in IsAllInvoiceDoneOrManulSend, null check included; the two must change
  // together, or the filtered list and the finished check will disagree.
  q.Conditions().Add(QStringLiteral("NOTSENDED"), QStringLiteral("(OI.STATUS is null or OI.STATUS not in (3, 6))"), false);

  FValidations = std::make_unique<zef::TzefFiredacQuery>(QStringLiteral("qry_VALIDATIONS"), FController);
  zef::TzefFiredacQuery &v = *FValidations;
  v.SetSQL(QStringLiteral("select V.* from NAVONLINEINVOICEVALID V where V.NAVONLINEINVOICE_ID = :NAVONLINEINVOICE_ID "
                          "order by V.VALIDATION_GROUP desc, V.NAVONLINEINVOICEVALID_ID"));
  v.KeyFields = QStringLiteral("NAVONLINEINVOICEVALID_ID");
  v.Transaction = FTrRead.get();
  v.ReadOnly = true;
  // Fills the NAVONLINEINVOICE_ID parameter from the current queue row, so the messages shown
  // belong to that row.
  v.SetMasterSource(FQueue.get(), QStringLiteral("NAVONLINEINVOICE_ID"));

  ds_ONLINESZAMLA = new zef::TzefDataSource(FQueue.get(), this);
  ds_ONLINESZAMLA->setObjectName(QStringLiteral("ds_ONLINESZAMLA"));
  ds_VALIDATIONS = new zef::TzefDataSource(FValidations.get(), this);
  ds_VALIDATIONS->setObjectName(QStringLiteral("ds_VALIDATIONS"));
}

Tdm_ONLINESZAMLA::~Tdm_ONLINESZAMLA()
{
  // Must happen here and not only in the base destructor: the refresh callback reaches FQueue, and
  // its weak pointer stays set until the QObject part is destroyed, which is after FQueue is gone.
  StopInvoiceAgent();
  if (dm_ONLINESZAMLA == this)
    dm_ONLINESZAMLA = nullptr;
}

Tdm_ONLINESZAMLA *Tdm_ONLINESZAMLA::Instance()
{
  return qobject_cast<Tdm_ONLINESZAMLA *>(dm_ONLINESZAMLA);
}

TInvoiceGeneratorClass Tdm_ONLINESZAMLA::GetInvoiceGeneratorClass() const
{
  return TOrvenaInvoiceGenerator::Class(FSzamlaSQL, FSzamlaTetelSQL);
}

zef::TzefDataSet *Tdm_ONLINESZAMLA::OnlineInvoiceDataSet() const
{
  return FQueue.get();
}

std::unique_ptr<TCustomInvoiceAgentThread> Tdm_ONLINESZAMLA::InternalCreateOnlineInvoiceAgent()
{
  // Null is a normal result, not an error: on a workstation that is not set as sender
  // StartInvoiceAgent simply stays without an agent.
  if (!Settings().IsApplicationNAVSender())
    return nullptr;
  // A factory set from outside takes precedence, and then the main connection need not be a
  // Firebird one.
  TInvoiceAgentConnectionFactory factory = AgentConnectionFactory;
  if (!factory) {
    // A new attachment with the main connection's settings.
    auto *main = dynamic_cast<zef::TzefFirebirdController *>(FController);
    if (!main)
      return nullptr;
    // The settings are copied now, in this thread, because the factory runs later in the agent's
    // thread and must not touch the main connection there.
    QList<QPair<QString, QString>> params;
    for (const char *name : {"Database", "Server", "Port", "User_Name", "Password", "CharacterSet", "Role", "Config"})
      params.append({QString::fromLatin1(name), main->Connection().Param(QString::fromLatin1(name))});
    factory = [params]() -> std::unique_ptr<zef::TzefDatabaseController> {
      auto db = std::make_unique<zef::TzefFirebirdController>();
      for (const auto &[name, value] : params)
        if (!value.isEmpty())
          db->SetConnectionParam(name, value);
      db->SetConnectionActive(true);
      return db;
    };
  }
  QPointer<Tdm_ONLINESZAMLA> self(this);
  // The interval and the SQL texts are handed over once, so a changed send timer takes effect only
  // after the agent is stopped and started again. Passing this as owner makes the refresh run in
  // the module's thread, where the view is used.
  return std::make_unique<TInvoiceAgentThread>(
      this, factory, GetInvoiceGeneratorClass(), TInvoiceAgentSQL{FProcessItemsSQL, FProcessItemSQL, FRestParamsSQL},
      Settings().EffectiveSendTimer(), [self] {
        if (self)
          self->RefreshOnlineInvoiceDataSet();
      });
}

void Tdm_ONLINESZAMLA::GetRestParams(TRestParams &ARestParams)
{
  // The firm is looked up on each call, so after a change of firm the next taxpayer query uses the
  // new firm's credentials.
  LoadRestParams(TNOIRestParamsSource::Firm, TFirmConfig::Instance().CurrentFirmID, *FController, nullptr,
                 FRestParamsSQL, ARestParams);
}

void Tdm_ONLINESZAMLA::OpenViewDataSet()
{
  // The queue opens first because the messages take their parameter from its current row; closing
  // goes the other way round.
  if (!FQueue->Active())
    FQueue->Open();
  if (!FValidations->Active())
    FValidations->Open();
}

void Tdm_ONLINESZAMLA::CloseViewDataSet()
{
  FDebugMode = false;
  FValidations->Close();
  FQueue->Close();
  // Resets the filter after the queue is closed, so no query is run for it and the next opening
  // starts with finished rows included.
  FQueue->Conditions().SetActive(QStringLiteral("NOTSENDED"), false);
}

void Tdm_ONLINESZAMLA::RefreshData()
{
  FQueue->ReOpen();
}

bool Tdm_ONLINESZAMLA::NotSendedActive() const
{
  return FQueue->Conditions().GetActive(QStringLiteral("NOTSENDED"));
}

void Tdm_ONLINESZAMLA::SetNotSendedActive(bool AValue)
{
  FQueue->Conditions().SetActive(QStringLiteral("NOTSENDED"), AValue);
  // The condition is part of the query, so an open view has to run it again. A closed one stays
  // closed and uses the setting when it is next opened.
  if (FQueue->Active())
    FQueue->ReOpen();
}
