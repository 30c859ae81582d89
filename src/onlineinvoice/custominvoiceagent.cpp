/*
 * Runs a background thread that works through the queue of online invoices, submitting those not
 * yet accepted and polling the service about the others. Each pass opens a connection of its own,
 * lists the queue in a read-only transaction and handles row after row in a separate write
 * transaction, where the row is locked, read again, sent or polled, and its answers stored. A
 * failing row is put off and logged without stopping the rows after it. The wake-up signal, the
 * current row, the last error and the running client are shared with other threads under FMutex.
 */
#include "custominvoiceagent.h"

#include "invoicedataxml.h"
#include "noirestclientfactory.h"
#include "noiresponsetypes.h"

#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>
#include <chrono>

Q_LOGGING_CATEGORY(lcInvoiceAgent, "orvena.onlineinvoice.agent")

using zef::Exception;
// Raised when a row lacks what a submission needs; ProcessQueueItem catches it, puts the row off
// and stores the class name as the error code.
ZEF_DECLARE_EXCEPTION(ENOIAgentItemError, Exception)

using zef::TDateTime;
using zef::TzefDataSet;
using zef::TzefTransactionEnd;
using zef::Variant;

// Sets the key to itself: no data change, but the write makes the database hold the row for this
// transaction, and it fails when another one has it.
const char *const TCustomInvoiceAgentThread::LockSQL =
    "update NAVONLINEINVOICE set\r\n  NAVONLINEINVOICE_ID = NAVONLINEINVOICE_ID\r\nwhere NAVONLINEINVOICE_ID = "
    ":NAVONLINEINVOICE_ID";
const char *const TCustomInvoiceAgentThread::UpdateStatusSQL =
    "update NAVONLINEINVOICE set\r\n  TRANSACTION_ID = :TRANSACTION_ID,\r\n  TRANSACTION_INDEX = :TRANSACTION_INDEX,\r\n"
    "  STATUS = :STATUS,\r\n  STATUS_TIME = :STATUS_TIME,\r\n  WARNINGEXISTS = :WARNINGEXISTS,\r\n"
    "  NEXTPROCESSTIME = :NEXTPROCESSTIME\r\nwhere NAVONLINEINVOICE_ID = :NAVONLINEINVOICE_ID";
// Status 0 takes the row out of the submitting branch of HandleItem, and the null retry time makes
// it due at the next pass.
const char *const TCustomInvoiceAgentThread::StoreTransactionSQL =
    "update NAVONLINEINVOICE set\r\n  TRANSACTION_ID = :TRANSACTION_ID,\r\n  TRANSACTION_INDEX = 1,\r\n  STATUS = 0,\r\n"
    "  STATUS_TIME = :STATUS_TIME,\r\n  NEXTPROCESSTIME = null\r\nwhere NAVONLINEINVOICE_ID = :NAVONLINEINVOICE_ID";
// Leaves the status alone, so the row takes the same branch of HandleItem when it is tried again.
const char *const TCustomInvoiceAgentThread::UpdateNextProcessTimeSQL =
    "update NAVONLINEINVOICE set\r\n  NEXTPROCESSTIME = :NEXTPROCESSTIME\r\nwhere NAVONLINEINVOICE_ID = "
    ":NAVONLINEINVOICE_ID";
const char *const TCustomInvoiceAgentThread::AddValidationSQL =
    "insert into NAVONLINEINVOICEVALID (NAVONLINEINVOICEVALID_ID, NAVONLINEINVOICE_ID, VALIDATION_GROUP, "
    "VALIDATION_TIME, VALIDATION_TYPE, RESULTCODE, ERRORCODE, MESSAGES)\r\nvalues (gen_id(GEN_NAVONLINEINVOICEVALID_ID, "
    "1), :NAVONLINEINVOICE_ID, :VALIDATION_GROUP, :VALIDATION_TIME, :VALIDATION_TYPE, :RESULTCODE, :ERRORCODE, "
    ":MESSAGES)";

namespace {

const QString kSeparator = QString(43, u'-');

// The text goes to the ERRORCODE column; an exception from outside the zef hierarchy is stored
// simply as "Exception".
QString ExceptionClassName(const std::exception &AError)
{
  if (const auto *e = dynamic_cast<const zef::Exception *>(&AError))
    return QString::fromLatin1(e->ClassName());
  return QStringLiteral("Exception");
}

QString ExceptionMessage(const std::exception &AError)
{
  if (const auto *e = dynamic_cast<const zef::Exception *>(&AError))
    return e->Message();
  return QString::fromUtf8(AError.what());
}



// The supplier's tax number (8 digits) of an invoice data document: the group member's
// when given, else the supplier's own.
QString SupplierTaxpayerId(const QByteArray &AXml)
{
  QXmlStreamReader xml(AXml);
  // The names of the open elements, outermost first. They are local names, so namespace prefixes
  // in the document make no difference.
  QStringList path;
  QString member, own;
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
      path << xml.name().toString();
      if (path.size() >= 2 && path.last() == QLatin1String("taxpayerId") &&
          path.contains(QLatin1String("supplierInfo")) && path.contains(QLatin1String("invoiceHead"))) {
        const QString parent = path.at(path.size() - 2);
        // readElementText also consumes the closing tag, so the EndElement branch never sees it
        // and the name has to be taken off the path here. Otherwise every later path would be one
        // level too deep.
        const QString text = xml.readElementText().trimmed();
        path.removeLast();
        if (parent == QLatin1String("groupMemberTaxNumber") && member.isEmpty())
          member = text;
        else if (parent == QLatin1String("supplierTaxNumber") && own.isEmpty())
          own = text;
      }
    } else if (token == QXmlStreamReader::EndElement) {
      if (!path.isEmpty())
        path.removeLast();
    }
  }
  return member.isEmpty() ? own : member;
}

} // namespace

// The interval comes in minutes and is kept in seconds, with one minute as the least: 5 gives 300,
// while 0 or a negative number gives 60.
TCustomInvoiceAgentThread::TCustomInvoiceAgentThread(QObject *AOwner, TInvoiceAgentConnectionFactory AConnectionFactory,
                                                     TInvoiceGeneratorClass AInvoiceGeneratorClass, TInvoiceAgentSQL ASQL,
                                                     int AProcessInterval, std::function<void()> AAfterProcess)
    : FOwner(AOwner), FConnectionFactory(std::move(AConnectionFactory)),
      FInvoiceGeneratorClass(std::move(AInvoiceGeneratorClass)), FSQL(std::move(ASQL)),
      FProcessInterval(std::max(1, AProcessInterval) * 60), FAfterProcess(std::move(AAfterProcess))
{
}

TCustomInvoiceAgentThread::~TCustomInvoiceAgentThread()
{
  // The loop uses the members about to be destroyed, and destroying a std::thread that is still
  // joinable ends the whole program.
  Stop();
}

void TCustomInvoiceAgentThread::Start()
{
  // A thread that has finished stays joinable until it is joined, so after Terminate alone a new
  // Start does nothing; Stop has to come first.
  if (FThread.joinable())
    return;
  // Both flags are set before the thread exists, so the new loop cannot see the end signal of an
  // earlier run.
  FTerminated = false;
  FRunning = true;
  FThread = std::thread([this] { Execute(); });
}

// Wakes the waiting loop for an immediate pass. During a pass it changes nothing and returns
// false.
bool TCustomInvoiceAgentThread::SendNow()
{
  if (FInProcess)
    return false;
  // Makes the coming pass ignore the retry times of the rows; the cleanup of ProcessPass clears it
  // again.
  FProcessAborted = true;
  {
    const std::lock_guard lock(FMutex);
    FSignalled = true;
  }
  FEvent.notify_all();
  return true;
}

// Only signals and does not wait for the end. The flag goes first, then each place where the agent
// may be blocked is released: the service call, the hand-over to the owner and the pause between
// passes.
void TCustomInvoiceAgentThread::Terminate()
{
  FTerminated = true;
  {
    const std::lock_guard lock(FMutex);
    FSignalled = true;
    if (FCurrentClient)
      FCurrentClient->CancelOperation();
    if (FAfterWait) {
      // With the waiter's mutex held, the notification cannot fall between its check of
      // FTerminated and its going to sleep. This is the order for holding both locks: FMutex
      // first, then this one.
      const std::lock_guard waitLock(FAfterWait->Mutex);
      FAfterWait->Event.notify_all();
    }
  }
  FEvent.notify_all();
}

void TCustomInvoiceAgentThread::Stop()
{
  Terminate();
  // A thread cannot join itself, so a Stop called from the agent's own thread only leaves the
  // signal.
  if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id())
    FThread.join();
}

Variant TCustomInvoiceAgentThread::ProcessingID() const
{
  const std::lock_guard lock(FMutex);
  return FProcessingID;
}

QString TCustomInvoiceAgentThread::LastError() const
{
  const std::lock_guard lock(FMutex);
  return FLastError;
}

// The handler is called after the lock is released, so it may read LastError() itself. It runs on
// the calling thread, which for Execute is the agent's, not the user interface's.
void TCustomInvoiceAgentThread::SetLastError(const QString &AText)
{
  {
    const std::lock_guard lock(FMutex);
    FLastError = AText;
  }
  if (OnStateChanged)
    OnStateChanged(AText);
}

// FClock, when set, replaces the system time in retry, status and log times alike; the pause
// between passes does not depend on it.
TDateTime TCustomInvoiceAgentThread::Now() const
{
  return TDateTime::FromQDateTime(FClock ? FClock() : QDateTime::currentDateTime());
}

void TCustomInvoiceAgentThread::Execute()
{
  // The first pass starts at once and the pause comes after it. A pass that ends without an
  // exception clears the error text of the one before.
  while (!FTerminated) {
    try {
      ProcessPass();
      SetLastError(QString());
    } catch (const std::exception &e) {
      // A failed pass (no connection, unreadable queue) is never the agent's end.
      const QString text = QStringLiteral("Az online számla küldés hibára futott, a program a következő körben újra "
                                          "próbálkozik: %1").arg(ExceptionMessage(e));
      qCWarning(lcInvoiceAgent).noquote() << text;
      SetLastError(text);
    }
    ++FPassCount;
    if (FTerminated)
      break;
    std::unique_lock lock(FMutex);
    // The condition keeps a spurious wake-up from starting a pass, and a signal given before the
    // wait began ends it at once instead of being lost.
    FEvent.wait_for(lock, std::chrono::seconds(FProcessInterval), [this] { return FSignalled || FTerminated.load(); });
    FSignalled = false;
  }
  FRunning = false;
  if (OnStateChanged)
    OnStateChanged(LastError());
}

void TCustomInvoiceAgentThread::ProcessPass()
{
  FInProcess = true;
  bool handled = false;
  // Used on both the normal and the failing way out. Its own database errors are swallowed so that
  // they cannot replace the exception being handled, and the transactions are released before the
  // connection they belong to.
  const auto cleanup = [this] {
    try {
      if (FThreadTR && FThreadTR->Active())
        FThreadDB->RollbackTransaction(FThreadTR.get(), true);
    } catch (const std::exception &) {
    }
    FProcessTR.reset();
    FThreadTR.reset();
    try {
      if (FThreadDB && FThreadDB->IsConnectionActive())
        FThreadDB->SetConnectionActive(false);
    } catch (const std::exception &) {
    }
    FThreadDB.reset();
    FInProcess = false;
    FProcessAborted = false;
  };
  try {
    FThreadDB = FConnectionFactory();
    // Two transactions, because the write one is committed row by row while the list being walked
    // must stay open in the other.
    FThreadTR = FThreadDB->CreateTransaction(QStringLiteral("ONLINEINVOICE_TR"), zef::TzefTransactionKind::tkReadOnly);
    FProcessTR = FThreadDB->CreateTransaction(QStringLiteral("PROCESS_TR"), zef::TzefTransactionKind::tkWrite);
    FThreadDB->StartTransaction(FThreadTR.get());
    zef::TzefDataSetPtr items = FThreadDB->ExecSQLResult(FSQL.ProcessItems, {}, {}, FThreadTR.get());
    for (items->First(); !items->Eof() && !FTerminated; items->Next()) {
      const Variant next = items->FieldByName(QStringLiteral("NEXTPROCESSTIME")).Value();
      // A row without a retry time is due. With one set to 12:00 it is skipped up to and including
      // 12:00 and taken after that, unless SendNow asked for the pass.
      if (!next.IsNull() && !next.IsEmpty() && !FProcessAborted && !(Now().Value() > next.AsDateTime().Value()))
        continue;
      const Variant original = items->FieldByName(QStringLiteral("ORIGINALINV_STATUS")).Value();
      // A row whose original invoice has a status other than 3 or 6 waits for a later pass: 0 is
      // skipped, 3 goes on, and a null status does not hold the row back.
      if (!original.IsNull() && !original.IsEmpty() && original.AsInteger() != 3 && original.AsInteger() != 6)
        continue;
      ProcessQueueItem(items->FieldByName(QStringLiteral("NAVONLINEINVOICE_ID")).Value());
      handled = true;
    }
  } catch (...) {
    // The connection is closed before the after-process call, which may wait long for the owner's
    // thread. Rows handled before the failure are still announced, then Execute gets the
    // exception.
    cleanup();
    if (handled)
      DoAfterProcess();
    throw;
  }
  cleanup();
  if (handled)
    DoAfterProcess();
}

// Handles one row from lock to commit. Exceptions from handling it end here as a log entry, so the
// pass can go on to the next row.
void TCustomInvoiceAgentThread::ProcessQueueItem(const Variant &AID)
{
  FExceptionLog.clear();
  FThreadDB->StartTransaction(FProcessTR.get());
  {
    const std::lock_guard lock(FMutex);
    // Must be set before anything is written: the status, transaction and validation statements
    // take their row key from ProcessingID().
    FProcessingID = AID;
  }
  const QStringList key{QStringLiteral("NAVONLINEINVOICE_ID")};
  bool locked = true;
  try {
    FThreadDB->ExecSQL(QString::fromLatin1(LockSQL), key, {AID}, FProcessTR.get(), TzefTransactionEnd::deNone);
  } catch (const std::exception &) {
    locked = false; // another workstation holds the row: it stays as it is
  }
  if (!locked) {
    if (FProcessTR->Active())
      FThreadDB->RollbackTransaction(FProcessTR.get(), true);
  } else {
    try {
      // Read again under the lock, since the list may be older than another workstation's work on
      // the row; one that meanwhile reached status 3 or 6, or is gone, is left alone.
      zef::TzefDataSetPtr item = FThreadDB->ExecSQLResult(FSQL.ProcessItem, key, {AID}, FProcessTR.get());
      if (!item->IsEmpty()) {
        item->First();
        const int status = VariantToInvoiceStatus(item->FieldByName(QStringLiteral("STATUS")).Value());
        if (status != 3 && status != 6)
          HandleItem(*item, status);
      }
    } catch (const std::exception &e) {
      if (FTerminated && dynamic_cast<const ENOIOperationCancelled *>(&e)) {
        // Stopped meanwhile: the row keeps its retry time; the already-sent check of the
        // next pass finds a submission that reached the service.
        AddValidation(TValidationType::vaException, Variant::Null(),
                      QStringLiteral("A küldés a program leállítása miatt megszakadt.") + QStringLiteral("\r\n") +
                          FExceptionLog,
                      Variant(ExceptionClassName(e)), Now());
      } else {
        PostponeItem(AID);
        AddValidation(TValidationType::vaException, Variant::Null(),
                      ExceptionMessage(e) + QStringLiteral("\r\n") + FExceptionLog, Variant(ExceptionClassName(e)), Now());
      }
    }
    // Committed after a failure too, otherwise the new retry time and the log entry explaining it
    // would be lost.
    if (FProcessTR->Active())
      FThreadDB->CommitTransaction(FProcessTR.get(), true);
  }
  const std::lock_guard lock(FMutex);
  FProcessingID = Variant::Null();
}

// Submits a row of status 4, 5 or 7 and polls the stored transaction for the others. Needs
// FProcessTR active and the processing ID set, as ProcessQueueItem arranges.
void TCustomInvoiceAgentThread::HandleItem(const TzefDataSet &AItem, int AStatus)
{
  TRestParams params;
  GetItemRestParams(AItem, params);
  const QString number = AItem.FieldByName(QStringLiteral("SZAMLASZAM")).Value().AsString();
  if (params.IsEmpty())
    ZEF_RAISE(ENOIAgentItemError, QStringLiteral("A(z) ") + number +
                                      QStringLiteral(" számlát nem lehet beküldeni, mert nincsenek rögzítve a az "
                                                     "OnlineSzamla bejelentkezéshez szükséges adatok!"));
  QObject clientOwner; // the agent's own: nothing of the user-interface thread
  // Set before the client exists, because its log callback masks the texts with these values.
  FCurrentSecrets = params;
  TNOIRestClient *client =
      CreateNOIRestClient(&clientOwner, params, [this](QObject *, TNOIRestLogType AType, const QString &AText) {
        LogCommunication(AType, AText);
      });
  client->SetReadTimeout(FReadTimeout);
  {
    const std::lock_guard lock(FMutex);
    FCurrentClient = client;
  }
  // Declared after clientOwner and so destroyed before it: the pointer is cleared under the lock
  // while the client still lives, and Terminate can never cancel a deleted one. This holds when an
  // exception leaves the method too.
  struct TClear
  {
    TCustomInvoiceAgentThread *A;
    ~TClear()
    {
      const std::lock_guard lock(A->FMutex);
      A->FCurrentClient = nullptr;
    }
  } clear{this};
  // Terminate may have run before the client was registered and found nothing to cancel; this
  // check closes that gap.
  if (FTerminated)
    client->CancelOperation();

  const TDateTime t = Now();
  // One time for the whole handling, so that the log entries written from here on carry the same
  // VALIDATION_GROUP and can be read together.
  FValidationGroupTime = t;
  if (AStatus == 4 || AStatus == 5 || AStatus == 7) {
    const int64_t szamla = AItem.FieldByName(QStringLiteral("SZAMLA_ID")).Value().AsInt64();
    const int64_t ceg = AItem.FieldByName(QStringLiteral("CEG_ID")).Value().AsInt64();
    std::unique_ptr<TCustomInvoiceGenerator> generator = FInvoiceGeneratorClass(FThreadDB.get(), FThreadTR.get());
    std::unique_ptr<TNOIInvoice> invoice = generator->CreateInvoice(szamla, ceg);
    if (!invoice)
      ZEF_RAISE(ENOIAgentItemError, QStringLiteral("A(z) %1 számla nem található!").arg(number));
    // Null or 0 means the service is asked first whether it already holds the invoice; another
    // value submits without asking.
    const Variant noCheck = AItem.FieldByName(QStringLiteral("NOCHECKALREADYSENDED")).Value();
    QString transaction;
    TDateTime insDate;
    // The invoice's own supplier: on a self-billed invoice that is the partner.
    if ((noCheck.IsNull() || noCheck.IsEmpty() || noCheck.AsInteger() == 0) &&
        CheckAlreadySent(*client, number, invoice->SupplierInfo().TaxNumber, transaction, insDate)) {
      RecordTransactionStatus(*client, insDate, transaction);
      return;
    }
    // An empty result means no transaction was given. The row then keeps its status and retry
    // time, and the refusal is found among its validation entries.
    transaction = SendInvoice(*client, *invoice);
    if (!transaction.isEmpty()) {
      // The service holds the invoice now: its transaction is stored and committed before
      // anything else can fail, so that the row is only ever polled from here on and the
      // invoice is never submitted twice.
      StoreTransaction(t, transaction);
      RecordTransactionStatus(*client, t, transaction);
    }
  } else {
    RecordTransactionStatus(*client, t, AItem.FieldByName(QStringLiteral("TRANSACTION_ID")).Value().AsString());
  }
}

// Finds a submission whose answer never got back to the row. It returns true only with a
// transaction to poll; a failed query, a foreign supplier or a missing transaction gives false,
// and the caller submits.
bool TCustomInvoiceAgentThread::CheckAlreadySent(TNOIRestClient &AClient, const QString &AInvoiceNumber,
                                                 const QString &ASupplierTaxNumber, QString &ATransactionID,
                                                 TDateTime &AInsDate)
{
  const INOIResult answer = AClient.QueryInvoiceData(AInvoiceNumber, 0, TInvoiceDirection::idOutbound, QString());
  // Not recorded, since a number the service does not hold is the ordinary case for a new invoice.
  if (!CheckResponse(answer, false))
    return false;
  const auto data = std::dynamic_pointer_cast<TNOIQueryInvoiceDataResponseType>(answer);
  if (!data || !data->InvoiceDataResult())
    return false;
  const QByteArray xml = QByteArray::fromBase64(data->InvoiceDataResult()->InvoiceData().toLatin1());
  const QString found = SupplierTaxpayerId(xml);
  // Only the first eight characters identify the taxpayer: "12345678-2-42" is compared as
  // "12345678".
  const QString own = ASupplierTaxNumber.trimmed().left(8);
  // The empty case is refused first, otherwise two missing tax numbers would count as a match.
  if (found.isEmpty() || found.compare(own, Qt::CaseInsensitive) != 0)
    return false;
  const auto audit = data->InvoiceDataResult()->AuditData();
  if (!audit || audit->TransactionId().isEmpty())
    return false;
  ATransactionID = audit->TransactionId();
  AInsDate = audit->Insdate();
  return true;
}

QString TCustomInvoiceAgentThread::SendInvoice(TNOIRestClient &AClient, TNOIInvoice &AInvoice)
{
  const QByteArray xml = TNOIInvoiceGenerator().CreateXMLText(AInvoice);
  // Logged before the call, so that if the call throws, the exception entry contains the document
  // that was being sent.
  LogCommunication(TNOIRestLogType::ltInvoiceXML, QString::fromUtf8(xml));
  const INOIResult answer = AClient.ManageInvoice(QString::fromUtf8(xml), AInvoice.InvoiceOperation);
  if (!CheckResponse(answer, true))
    return QString();
  const auto manage = std::dynamic_pointer_cast<TNOITransactionResponseType>(answer);
  return manage ? manage->TransactionId() : QString();
}

// Asks for the state of a transaction and writes it to the row. A refused or empty answer leaves
// the row unchanged, to be asked again. Only the first result is used.
void TCustomInvoiceAgentThread::RecordTransactionStatus(TNOIRestClient &AClient, TDateTime ATime,
                                                        const QString &ATransactionID)
{
  const INOIResult answer = AClient.QueryTransactionStatus(ATransactionID, false);
  if (!CheckResponse(answer, true))
    return;
  const auto status = std::dynamic_pointer_cast<TNOIQueryTransactionStatusResponseType>(answer);
  if (!status || !status->ProcessingResults() || !status->ProcessingResults()->ProcessingResult() ||
      status->ProcessingResults()->ProcessingResult()->Count() == 0)
    return;
  const auto result = status->ProcessingResults()->ProcessingResult()->GetItem(0);
  if (result->InvoiceStatus() < 0)
    return; // a status text this program does not know: asked again at the next pass
  const auto technical = result->TechnicalValidationMessages();
  const auto business = result->BusinessValidationMessages();
  const bool warnings = (technical && technical->Count() > 0) || (business && business->Count() > 0);
  const int code = result->InvoiceStatus();
  // Times count in days, so a retry of 6 hours adds 0.25. Only code 4 gets a waiting time; with
  // other codes the column is cleared.
  const Variant next = code == 4 ? Variant(TDateTime(ATime.Value() + GetRetryHours() / 24.0)) : Variant::Null();
  FThreadDB->ExecSQL(QString::fromLatin1(UpdateStatusSQL),
                     {QStringLiteral("TRANSACTION_ID"), QStringLiteral("TRANSACTION_INDEX"), QStringLiteral("STATUS"),
                      QStringLiteral("STATUS_TIME"), QStringLiteral("WARNINGEXISTS"), QStringLiteral("NEXTPROCESSTIME"),
                      QStringLiteral("NAVONLINEINVOICE_ID")},
                     {Variant(ATransactionID), Variant(result->Index()), Variant(code), Variant(ATime),
                      Variant(warnings ? 1 : 0), next, ProcessingID()},
                     FProcessTR.get(), TzefTransactionEnd::deNone);
  // Called for its side effect: the messages become validation entries, and the returned value
  // does not matter because the status is already stored.
  if (technical)
    CheckResponse(technical, true);
  if (business)
    CheckResponse(business, true);
}

void TCustomInvoiceAgentThread::StoreTransaction(TDateTime ATime, const QString &ATransactionID)
{
  FThreadDB->ExecSQL(QString::fromLatin1(StoreTransactionSQL),
                     {QStringLiteral("TRANSACTION_ID"), QStringLiteral("STATUS_TIME"), QStringLiteral("NAVONLINEINVOICE_ID")},
                     {Variant(ATransactionID), Variant(ATime), ProcessingID()}, FProcessTR.get(),
                     TzefTransactionEnd::deNone);
  FThreadDB->CommitTransaction(FProcessTR.get(), false); // committed at once; the row goes on in a new one
}

// The new time is counted from now, not from the start of the handling: 12 hours add 0.5 day. It
// lasts only if the caller commits FProcessTR.
void TCustomInvoiceAgentThread::PostponeItem(const Variant &AID)
{
  FThreadDB->ExecSQL(QString::fromLatin1(UpdateNextProcessTimeSQL),
                     {QStringLiteral("NEXTPROCESSTIME"), QStringLiteral("NAVONLINEINVOICE_ID")},
                     {Variant(TDateTime(Now().Value() + GetRetryHours() / 24.0)), AID}, FProcessTR.get(),
                     TzefTransactionEnd::deNone);
}

// Tells whether an answer is valid and, if asked, stores each of its messages. Nothing is stored
// for a valid answer.
bool TCustomInvoiceAgentThread::CheckResponse(const INOIResult &AResponse, bool ARecord)
{
  // Taken once, so all messages of one answer get the same time.
  const TDateTime v = Now();
  TValidationRecords records;
  if (TNOIValidation::IsResponseValid(AResponse, records))
    return true;
  if (ARecord)
    for (const TValidationRecord &r : records) {
      Variant code = r.ResultCode;
      if ((r.ValidationType == TValidationType::vaTechnical || r.ValidationType == TValidationType::vaBusiness) &&
          !code.IsNull() && !code.IsEmpty())
        code = Variant(int16_t(code.AsInteger()));
      AddValidation(r.ValidationType, code, r.Message, r.ErrorCode, v);
    }
  return false;
}

// Writes one entry for the current row inside FProcessTR, so it shares the fate of the row's other
// changes.
void TCustomInvoiceAgentThread::AddValidation(TValidationType AType, const Variant &AResultCode, const QString &AMessage,
                                              const Variant &AErrorCode, TDateTime ATime)
{
  const QString message = MaskSecrets(AMessage, FCurrentSecrets);
  // The group time falls back to the entry's own time while none has been set. Empty codes and
  // messages become null, and the error code is cut to 80 characters.
  FThreadDB->ExecSQL(QString::fromLatin1(AddValidationSQL),
                     {QStringLiteral("NAVONLINEINVOICE_ID"), QStringLiteral("VALIDATION_GROUP"),
                      QStringLiteral("VALIDATION_TIME"), QStringLiteral("VALIDATION_TYPE"), QStringLiteral("RESULTCODE"),
                      QStringLiteral("ERRORCODE"), QStringLiteral("MESSAGES")},
                     {ProcessingID(), Variant(FValidationGroupTime.Value() == 0 ? ATime : FValidationGroupTime),
                      Variant(ATime), Variant(int(AType)), AResultCode.IsEmpty() ? Variant::Null() : AResultCode,
                      AErrorCode.IsEmpty() ? Variant::Null() : Variant(AErrorCode.AsString().left(80)),
                      message.isEmpty() ? Variant::Null() : Variant(message)},
                     FProcessTR.get(), TzefTransactionEnd::deNone);
}

void TCustomInvoiceAgentThread::LogCommunication(TNOIRestLogType AType, const QString &AText)
{
  const QString text = MaskSecrets(AText, FCurrentSecrets);
  // The table gets the text only when communication logging is on, but the text kept in memory
  // always grows, so a failure can be stored with the exchange that led to it.
  if (FCommunicationLog)
    AddValidation(TValidationType::vaLog, Variant::Null(), text, Variant(NOIRestLogTypeToStr(AType)), Now());
  AppendLog(FExceptionLog, AType, text);
}

void TCustomInvoiceAgentThread::AppendLog(QString &ALog, TNOIRestLogType AType, const QString &AText)
{
  // The separator goes between entries, never before the first.
  if (!ALog.isEmpty())
    ALog += QStringLiteral("\r\n") + kSeparator + QStringLiteral("\r\n");
  ALog += NOIRestLogTypeToStr(AType) + QStringLiteral("\r\n") + AText;
}

// Replaces secret values by as many asterisks, in two steps: first the contents of the known XML
// elements, then the login's own keys wherever they occur.
QString TCustomInvoiceAgentThread::MaskSecrets(const QString &AText, const TRestParams &ASecrets)
{
  // Group 3 is the content alone, so tags, prefixes and attributes stay readable: <x:passwordHash
  // a="b">ABCD</ becomes <x:passwordHash a="b">****</.
  static const QRegularExpression elements(
      QStringLiteral("(<(?:[A-Za-z0-9_]+:)?(passwordHash|requestSignature|exchangeToken|encodedExchangeToken)\\b[^>]*>)"
                     "([^<]*)(</)"));
  QString result;
  qsizetype last = 0;
  for (QRegularExpressionMatchIterator it = elements.globalMatch(AText); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    // Copies the unmasked stretch since the previous match; with no match at all, the line after
    // the loop copies the whole text.
    result += QStringView(AText).mid(last, m.capturedStart(3) - last);
    result += QString(m.capturedLength(3), u'*');
    last = m.capturedEnd(3);
  }
  result += QStringView(AText).mid(last);
  for (const QString &secret : {ASecrets.UserPassword, ASecrets.UserSignKey, ASecrets.UserExchangeKey})
    if (secret.trimmed().size() >= 4)
      result.replace(secret, QString(secret.size(), u'*'));
  return result;
}

void TCustomInvoiceAgentThread::DoAfterProcess()
{
  if (!FAfterProcess)
    return;
  // With no owner there is no thread to hand over to, so the call runs directly on the agent's
  // thread.
  if (!FOwner) {
    FAfterProcess();
    return;
  }
  // Handed to the owner's thread; the agent waits for it unless it is told to end
  // meanwhile (the thread that stops the agent may be the one that would run it). The
  // hand-over keeps its own state, so a late run after the agent has gone is harmless.
  auto wait = std::make_shared<TAfterProcessWait>();
  {
    const std::lock_guard lock(FMutex);
    // Published under FMutex so that Terminate can find this wait and wake it.
    FAfterWait = wait;
  }
  QMetaObject::invokeMethod(FOwner.data(), [after = FAfterProcess, wait] {
    after();
    // Done is set under the mutex the agent waits with, so the change cannot slip in between its
    // check and its sleep.
    const std::lock_guard lock(wait->Mutex);
    wait->Done = true;
    wait->Event.notify_all();
  }, Qt::QueuedConnection);
  {
    std::unique_lock lock(wait->Mutex);
    wait->Event.wait(lock, [&] { return wait->Done || FTerminated.load(); });
  }
  const std::lock_guard lock(FMutex);
  FAfterWait.reset();
}
