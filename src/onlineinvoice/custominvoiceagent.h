#pragma once
// The sending agent: a background thread that, at an interval or at once on "send now",
// makes a pass over the unfinished rows of the online-invoice send queue of every firm.
// Each pass opens its own database connection (never the program's main one); each row is
// handled in a transaction of its own that first locks the row, so several sending
// workstations share one queue. For a row to submit it asks the service whether the
// invoice is there already (by the invoice's own supplier tax number), builds the invoice
// data through the generator class, sends it with ManageInvoice, polls its status and
// records the answer and every message in NAVONLINEINVOICEVALID.
//
// Statuses: 0-4 as the service reports them, 5 (stored as null) not sent, 6 sent by hand,
// 7 exception error; 3 and 6 are final. A row whose handling raised gets a retry time an
// hour later; an ABORTED invoice is sent again an hour after its status time.
//
// The agent never dies silently: a pass that fails (connection lost, queue unreadable) is
// logged, reported through OnStateChanged and the next pass tries again; Running() is
// false only once the thread has ended.

#include "custominvoicegenerator.h"
#include "noirestclient.h"
#include "noivalidation.h"
#include "restparams.h"

#include "zef/common/datetime.h"
#include "zef/common/variant.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace zef {
class TzefDatabaseController;
class TzefDataSet;
class TzefTransaction;
} // namespace zef

// Opens a new connection for one pass; the agent owns and closes it.
using TInvoiceAgentConnectionFactory = std::function<std::unique_ptr<zef::TzefDatabaseController>()>;

struct TInvoiceAgentSQL
{
  QString ProcessItems; // "OnlineSzamla\ProcessItems"
  QString ProcessItem;  // "OnlineSzamla\ProcessItem"
  QString RestParams;   // "OnlineSzamla\RestParams"
};

class TCustomInvoiceAgentThread
{
public:
  static const char *const LockSQL;
  static const char *const UpdateStatusSQL;
  static const char *const StoreTransactionSQL;
  static const char *const UpdateNextProcessTimeSQL;
  static const char *const AddValidationSQL;

  // AProcessInterval in minutes (at least one is used). AAfterProcess runs after a pass
  // that handled a row: in AOwner's thread when AOwner is given (the agent waits for it),
  // else in the agent's thread.
  TCustomInvoiceAgentThread(QObject *AOwner, TInvoiceAgentConnectionFactory AConnectionFactory,
                            TInvoiceGeneratorClass AInvoiceGeneratorClass, TInvoiceAgentSQL ASQL,
                            int AProcessInterval, std::function<void()> AAfterProcess);
  virtual ~TCustomInvoiceAgentThread();
  TCustomInvoiceAgentThread(const TCustomInvoiceAgentThread &) = delete;
  TCustomInvoiceAgentThread &operator=(const TCustomInvoiceAgentThread &) = delete;

  void Start();
  // False while a pass runs (nothing changes); else the next pass starts at once and
  // ignores the retry times.
  bool SendNow();
  // Asks the thread to end and wakes it; a running request is cancelled.
  void Terminate();
  // Terminate, then wait until the thread has ended.
  void Stop();

  bool InProcess() const { return FInProcess; }
  bool Terminated() const { return FTerminated; }
  bool Running() const { return FRunning; }
  zef::Variant ProcessingID() const;
  zef::TDateTime ValidationGroupTime() const { return FValidationGroupTime; }
  bool CommunicationLog() const { return FCommunicationLog; }
  void SetCommunicationLog(bool AValue) { FCommunicationLog = AValue; }
  int ProcessIntervalSeconds() const { return FProcessInterval; }
  int PassCount() const { return FPassCount; }

  // The last failure of a pass (empty after a pass that ended well) and its time.
  QString LastError() const;
  // Told (in the agent's thread) after every pass and when the thread ends, with the
  // last error text (empty when the pass went well).
  std::function<void(const QString &ALastError)> OnStateChanged;

  // The clock (local time, now by default); tests move it.
  void SetClock(std::function<QDateTime()> AClock) { FClock = std::move(AClock); }
  // The service client's read timeout in ms (7000).
  void SetReadTimeout(int AValue) { FReadTimeout = AValue; }

  // The mask applied to every logged request and answer before it is stored or shown:
  // the password hash, request signature and exchange tokens, and the given secrets
  // wherever they appear, become asterisks of the same length.
  static QString MaskSecrets(const QString &AText, const TRestParams &ASecrets);
  // Appends a log entry to a communication log: a line of 43 "-" between entries, then
  // the kind's text, CRLF and the text.
  static void AppendLog(QString &ALog, TNOIRestLogType AType, const QString &AText);

protected:
  // The credentials of the current queue row (its data set).
  virtual void GetItemRestParams(const zef::TzefDataSet &AItem, TRestParams &ARestParams) = 0;
  virtual int GetRetryHours() const { return 1; }

  zef::TzefDatabaseController *ThreadDB() const { return FThreadDB.get(); }
  zef::TzefTransaction *ProcessTR() const { return FProcessTR.get(); }
  const TInvoiceAgentSQL &SQL() const { return FSQL; }

private:
  void Execute();
  void ProcessPass();
  void ProcessQueueItem(const zef::Variant &AID);
  void HandleItem(const zef::TzefDataSet &AItem, int AStatus);
  bool CheckAlreadySent(TNOIRestClient &AClient, const QString &AInvoiceNumber, const QString &ASupplierTaxNumber,
                        QString &ATransactionID, zef::TDateTime &AInsDate);
  QString SendInvoice(TNOIRestClient &AClient, TNOIInvoice &AInvoice);
  void RecordTransactionStatus(TNOIRestClient &AClient, zef::TDateTime ATime, const QString &ATransactionID);
  void StoreTransaction(zef::TDateTime ATime, const QString &ATransactionID);
  void PostponeItem(const zef::Variant &AID);
  bool CheckResponse(const INOIResult &AResponse, bool ARecord);
  void AddValidation(TValidationType AType, const zef::Variant &AResultCode, const QString &AMessage,
                     const zef::Variant &AErrorCode, zef::TDateTime ATime);
  void LogCommunication(TNOIRestLogType AType, const QString &AText);
  void DoAfterProcess();
  zef::TDateTime Now() const;
  void SetLastError(const QString &AText);

  QPointer<QObject> FOwner;
  TInvoiceAgentConnectionFactory FConnectionFactory;
  TInvoiceGeneratorClass FInvoiceGeneratorClass;
  TInvoiceAgentSQL FSQL;
  int FProcessInterval;
  std::function<void()> FAfterProcess;
  std::function<QDateTime()> FClock;
  int FReadTimeout = 7000;

  std::thread FThread;
  mutable std::mutex FMutex;
  std::condition_variable FEvent;
  bool FSignalled = false;
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FRunning{false};
  std::atomic<bool> FInProcess{false};
  std::atomic<bool> FProcessAborted{false};
  std::atomic<bool> FCommunicationLog{false};
  std::atomic<int> FPassCount{0};
  zef::Variant FProcessingID = zef::Variant::Null();
  zef::TDateTime FValidationGroupTime;
  QString FExceptionLog;
  QString FLastError;
  TRestParams FCurrentSecrets;
  TNOIRestClient *FCurrentClient = nullptr; // under FMutex, for Terminate's cancel
  struct TAfterProcessWait
  {
    std::mutex Mutex;
    std::condition_variable Event;
    bool Done = false;
  };
  std::shared_ptr<TAfterProcessWait> FAfterWait; // under FMutex

  std::unique_ptr<zef::TzefDatabaseController> FThreadDB;
  std::unique_ptr<zef::TzefTransaction> FThreadTR;
  std::unique_ptr<zef::TzefTransaction> FProcessTR;
};
