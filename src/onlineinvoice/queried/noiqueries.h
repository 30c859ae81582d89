#pragma once
// The two service jobs of the queried-invoice posting wizard, apart from its window:
// the digest query of a period (windows of at most 36 days, every page of each) and the
// data query of the picked invoices on several workers, each with its own service client,
// taking invoices from one shared counter. Each invoice's data is decoded (gunzipped when
// compressed), read by the reader of its schema version, and its partner looked up in the
// posting's partner cache without being created. Rejected answers and exceptions become
// error rows; Cancel aborts the requests in flight.
#include "orvenaimportinvoice.h"
#include "preloadparams.h"

#include "onlineinvoice/noiabstractrestclient.h"
#include "zef/common/zeftaskmanager.h"

#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct TPartnerDATA;

// A row of the digest table.
struct TPreloadRow
{
  QString SZAMLASZAM;
  zef::TDateTime KELTE = NOIUnsetDate, FIZHAT = NOIUnsetDate, TELJIDO = NOIUnsetDate, INSDATE = NOIUnsetDate;
  QString PARTNERNEV, PADOSZAM, FIZMOD, DEVIZANEM;
  zef::Currency NETTO;
  int BATCHINDEX = 0;
};

// The windows a period is queried in: day numbers (TDateTime days) of each window's
// first and last day.
struct TNOIDateWindow
{
  int First = 0, Last = 0;
};
std::vector<TNOIDateWindow> NOIDateWindows(zef::TDateTime ABegin, zef::TDateTime AEnd);
// "Csatlakozás a NAV szerverhez (2/1) N/1": the window part only for several windows;
// AAvailablePages < 0 before the page's answer.
QString NOIPreloadProgressText(int AWindowCount, int AWindow, int AAvailablePages, int APage);
// min(max(1, n div 3), 2 × processors).
int NOIImportTaskCount(int AInvoiceCount, int AProcessors);
// The service's answer checked: true when valid; otherwise one row per validation record.
bool NOIAnswerValid(const INOIResult &AResult, std::vector<TNOIErrorRecord> &AErrors);
// The invoice data of an answer as text: Base64, gunzipped when compressed, UTF-8.
QByteArray NOIDecodeInvoiceData(const QString &ABase64, bool ACompressed);

// The exceptions of a job, one "App. Exception" row each.
void AddNOIAggregateErrors(std::vector<TNOIErrorRecord> &AErrors, const zef::EAggregateException *AException);

class TNOIInvoiceQueries
{
public:
  TNOIInvoiceQueries();
  ~TNOIInvoiceQueries();

  TPreloadParams Params;
  TNOIQueryInvoiceDigestOperationType DateType = TNOIQueryInvoiceDigestOperationType::optIssueDate;
  int ProcessorCount = 0; // 0: the machine's
  // Read time-outs of the two jobs (milliseconds).
  int PreloadTimeout = 300000;
  int ImportTimeout = 3000009;

  // Progress texts, on the user-interface thread.
  std::function<void(const QString &)> OnInfo;
  // The partner of a queried party: its key (0 when unknown), filling the record with
  // the stored partner's accounts and payment method. Called under the jobs' lock.
  std::function<int(TPartnerDATA &)> PartnerLookup;

  // The end of a job, on the user-interface thread, after the exception rows were added.
  using TEnd = std::function<void(zef::TzefTaskStatus AStatus)>;
  void StartPreload(TEnd AOnEnd);
  void StartImport(TOrvenaImportInvoiceList &AInvoices, TEnd AOnEnd);
  // The running job is cancelled and the request of every client aborted.
  void Cancel();
  bool Running() const { return FTask != nullptr; }

  // The rows of the last digest query, in order.
  const std::vector<TPreloadRow> &Rows() const { return FRows; }
  const std::vector<TNOIErrorRecord> &Errors() const { return FErrors; }
  int WorkerCount() const { return FWorkerCount; }
  int DataQueries() const { return FCurrentInvoiceCount.load(); }

private:
  struct TWorker;
  void Info(zef::IzefTaskManager &AManager, const QString &AText);
  void SetClient(int ASlot, TNOIAbstractRestClient *AClient);
  void Finish(zef::IzefTaskManager &AManager, const zef::EAggregateException *AException, const TEnd &AOnEnd);
  // False when the answer was rejected: the worker ends.
  bool ImportOne(TImportInvoice &AInvoice, const INOIResult &AResult, TOrvenaImportInvoiceList &AList, QObject &AOwner);

  std::mutex FLock;
  std::vector<TNOIAbstractRestClient *> FClients;
  std::vector<TPreloadRow> FRows;
  std::vector<TNOIErrorRecord> FErrors;
  zef::IzefTaskManagerPtr FTask;
  std::atomic<int> FImportIndex{-1};
  std::atomic<int> FCurrentInvoiceCount{0};
  int FWorkerCount = 0;
};
