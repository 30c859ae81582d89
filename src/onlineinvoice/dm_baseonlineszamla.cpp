/*
 * Holds the sending agent's lifetime and the direct operations around the queue. Starting creates
 * the agent through a descendant's factory method, wires its state reports to this module's thread
 * and runs it; stopping takes it out of the field and waits. The queue operations work on the
 * module's own connection in short transactions. The taxpayer query and the credentials test talk
 * to the service without the agent, share one log text for their errors, and report failures as
 * text instead of letting standard exceptions out.
 */
#include "dm_baseonlineszamla.h"

#include "noirestclientfactory.h"
#include "noiresponsetypes.h"
#include "noivalidation.h"

#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"

#include <QMetaObject>
#include <QPointer>
#include <QStringList>

using zef::TzefTransactionEnd;
using zef::Variant;

Tdm_BASEONLINESZAMLA::Tdm_BASEONLINESZAMLA(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FController(AController ? AController : zef::TZefDBControllers::Instance().MainController())
{
}

Tdm_BASEONLINESZAMLA::~Tdm_BASEONLINESZAMLA()
{
  // By now a descendant's members are already destroyed, so a descendant whose members the agent's
  // callbacks use has to stop the agent in its own destructor first. This call then finds no agent
  // and returns.
  StopInvoiceAgent();
}

void Tdm_BASEONLINESZAMLA::SetInvoiceAgentActive(bool AValue)
{
  // Active means that an agent object is held, not that its thread still runs. Asking for true can
  // leave the state false, since the descendant may decline to create an agent.
  if (AValue == InvoiceAgentActive())
    return;
  AValue ? StartInvoiceAgent() : StopInvoiceAgent();
}

void Tdm_BASEONLINESZAMLA::StartInvoiceAgent()
{
  if (FInvoiceAgentThread)
    return;
  FInvoiceAgentThread = InternalCreateOnlineInvoiceAgent();
  if (!FInvoiceAgentThread)
    return;
  // The handler runs in the agent's thread, so it only posts the text. The queued call updates the
  // field and calls OnAgentStateChanged in this module's thread, and the weak pointer is checked
  // again there because the module may be gone by then.
  QPointer<Tdm_BASEONLINESZAMLA> self(this);
  FInvoiceAgentThread->OnStateChanged = [self](const QString &AError) {
    QMetaObject::invokeMethod(self.data(), [self, AError] {
      if (!self)
        return;
      self->FAgentLastError = AError;
      if (self->OnAgentStateChanged)
        self->OnAgentStateChanged(AError);
    }, Qt::QueuedConnection);
  };
  FInvoiceAgentThread->SetCommunicationLog(true);
  // Started last, because the thread may read the handler and the log switch as soon as it runs.
  FInvoiceAgentThread->Start();
}

void Tdm_BASEONLINESZAMLA::StopInvoiceAgent()
{
  if (!FInvoiceAgentThread)
    return;
  // Stop cancels a request in flight and waits for the pass to end; the agent's
  // hand-over to this thread gives way meanwhile, so nothing waits on the other.
  std::unique_ptr<TCustomInvoiceAgentThread> agent = std::move(FInvoiceAgentThread);
  // The field is already empty here, so while this waits InvoiceAgentActive is false and SendNow
  // returns false. The agent object is destroyed on return, after its thread has ended.
  agent->Stop();
}

bool Tdm_BASEONLINESZAMLA::SendNow()
{
  return FInvoiceAgentThread && FInvoiceAgentThread->SendNow();
}

void Tdm_BASEONLINESZAMLA::ManualSend(const Variant &ANAVOnlineInvoiceID)
{
  std::unique_ptr<zef::TzefTransaction> tr = FController->CreateTransaction(QStringLiteral("tr_MANUALSEND"));
  FController->StartTransaction(tr.get());
  try {
    // The literal 'now' is evaluated by the database, so the time does not depend on this
    // workstation's clock.
    FController->ExecSQL(QStringLiteral("update\r\n  NAVONLINEINVOICE\r\nset\r\n  STATUS = 6,\r\n  STATUS_TIME = 'now'\r\n"
                                        "where\r\n  NAVONLINEINVOICE_ID = :NAVONLINEINVOICE_ID"),
                         {QStringLiteral("NAVONLINEINVOICE_ID")}, {ANAVOnlineInvoiceID}, tr.get(),
                         TzefTransactionEnd::deNone);
    FController->CommitTransaction(tr.get(), true);
  } catch (...) {
    // A failed commit can leave the transaction ended or still open; only an open one is rolled
    // back, then the original error goes on to the caller.
    if (tr->Active())
      FController->RollbackTransaction(tr.get(), true);
    throw;
  }
  // Comes after the commit, so that the view can read the new status.
  RefreshOnlineInvoiceDataSet();
}

bool Tdm_BASEONLINESZAMLA::IsAllInvoiceDoneOrManulSend()
{
  std::unique_ptr<zef::TzefTransaction> tr =
      FController->CreateTransaction(QStringLiteral("tr_ALLINVOICEDONE"), zef::TzefTransactionKind::tkReadOnly);
  // The null test is needed because in SQL null not in (3, 6) is not true, which would leave
  // unsent rows out of the count. With statuses null, 3, 4 and 6 the count is 2 and the answer is
  // false.
  const Variant count = FController->ExecSQLResult(
      QStringLiteral("select\r\n  count(OI.NAVONLINEINVOICE_ID) as NOTSENDEDCOUNT\r\nfrom\r\n  NAVONLINEINVOICE OI\r\n"
                     "where\r\n  OI.STATUS is null\r\n  or OI.STATUS not in (3, 6)"),
      {QStringLiteral("NOTSENDEDCOUNT")}, {}, {}, tr.get(), TzefTransactionEnd::deCommit);
  return zef::TzefDatabaseController::GetVarResult(count, 0, 0).AsInteger() == 0;
}

namespace {
QString ValidationMessages(const INOIResult &AResult)
{
  // Only the collected records matter here, not the verdict of the check. Records without a
  // message are skipped, the rest are separated by a blank line, and an answer without messages
  // gives an empty text.
  TValidationRecords records;
  TNOIValidation::IsResponseValid(AResult, records);
  QStringList texts;
  for (const TValidationRecord &r : records)
    if (!r.Message.isEmpty())
      texts << r.Message;
  return texts.join(QStringLiteral("\r\n\r\n"));
}
} // namespace

bool Tdm_BASEONLINESZAMLA::GetTaxNumberInfo(const QString &ATaxNumber, std::shared_ptr<TNOITaxpayerDataType> &ATaxPayer,
                                            QString &AErrorLog)
{
  FExceptionLog.clear();
  AErrorLog.clear();
  QObject owner;
  try {
    // Loading the credentials is inside the try, so a failure there is reported in AErrorLog just
    // like a failed request.
    TRestParams params;
    GetRestParams(params);
    TNOIRestClient *client = CreateNOIRestClient(&owner, params, [this](QObject *, TNOIRestLogType AType,
                                                                        const QString &AText) {
      LogCommunication(AType, AText);
    });
    const INOIResult answer = client->QueryTaxPayer(ATaxNumber);
    // The type of the answer decides the outcome: any other type is treated as a refusal and its
    // messages become the reason. A taxpayer answer that is marked not valid fails too, and
    // ATaxPayer is then left untouched.
    if (const auto taxpayer = std::dynamic_pointer_cast<TNOIQueryTaxpayerResponseType>(answer)) {
      if (!taxpayer->TaxpayerValidity()) {
        AErrorLog = QStringLiteral("Nem létező adószám!");
        return false;
      }
      ATaxPayer = taxpayer->TaxpayerData();
      return true;
    }
    AErrorLog = ValidationMessages(answer);
    return false;
  } catch (const std::exception &e) {
    // The communication log wins when anything was logged. With an empty log the program's own
    // exception gives its Message, and other exceptions give their what() text.
    AErrorLog = FExceptionLog.isEmpty() ? QString::fromUtf8(e.what()) : FExceptionLog;
    if (const auto *z = dynamic_cast<const zef::Exception *>(&e); z && FExceptionLog.isEmpty())
      AErrorLog = z->Message();
    return false;
  }
}

bool Tdm_BASEONLINESZAMLA::TestNAVRegistration(const TRestParams &ARestParams, QString &AErrorLog)
{
  FExceptionLog.clear();
  AErrorLog.clear();
  QObject owner;
  try {
    TNOIRestClient *client = CreateNOIRestClient(&owner, ARestParams, [this](QObject *, TNOIRestLogType AType,
                                                                             const QString &AText) {
      LogCommunication(AType, AText);
    });
    const INOIResult answer = client->TokenExchange();
    // An answer of the right type is not enough: the token must also be non-empty. If it is empty
    // and the service sent no message either, the fallback text names the exchange key as the
    // cause.
    if (const auto token = std::dynamic_pointer_cast<TNOITokenExchangeResponseType>(answer);
        token && !token->ExchangeToken().isEmpty())
      return true;
    AErrorLog = ValidationMessages(answer);
    if (AErrorLog.isEmpty())
      AErrorLog = QStringLiteral("A csere token nem fejthető vissza a megadott cserekulccsal!");
    return false;
  } catch (const std::exception &e) {
    AErrorLog = FExceptionLog;
    if (const auto *z = dynamic_cast<const zef::Exception *>(&e))
      AErrorLog = z->Message() + (FExceptionLog.isEmpty() ? QString() : QStringLiteral("\r\n") + FExceptionLog);
    return false;
  }
}

void Tdm_BASEONLINESZAMLA::LogCommunication(TNOIRestLogType AType, const QString &AText)
{
  // Entries pile up in FExceptionLog until the next query or test clears it. They are masked
  // before being stored because the log can end up in the error text given to the caller.
  TCustomInvoiceAgentThread::AppendLog(FExceptionLog, AType, TCustomInvoiceAgentThread::MaskSecrets(AText, TRestParams{}));
}

void Tdm_BASEONLINESZAMLA::RefreshOnlineInvoiceDataSet()
{
  zef::TzefDataSet *ds = OnlineInvoiceDataSet();
  // A missing or closed view is left as it is, so a refresh never opens it.
  if (ds && ds->Active())
    ds->Refresh();
}
