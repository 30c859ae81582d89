/*
 * Runs the digest query and the invoice data query on pool tasks and collects table rows, filled
 * invoices and error rows for the caller. StartPreload uses one worker that walks the date windows
 * and their pages; StartImport lets several workers draw invoice indexes from one atomic counter
 * and passes each answer to ImportOne. Both jobs check an answer with NOIAnswerValid before
 * reading it and end in Finish, which adds the exception rows and releases the task before calling
 * back. FLock guards what the workers and Cancel share: the client slots, the rows, the error rows
 * and, during import, the partner lookup with the known partners.
 */
#include "noiqueries.h"

#include "custominvoicereader.h"
#include "noifeladas.h"

#include "onlineinvoice/noi.h"
#include "onlineinvoice/noiencryption.h"
#include "onlineinvoice/noirestclientfactory.h"
#include "onlineinvoice/noiresponsetypes.h"
#include "onlineinvoice/noivalidation.h"
#include "onlineinvoice/noixmldocument.h"
#include "posting/partnerdata.h"
#include "zef/common/gzip.h"

#include <QThread>
#include <cmath>

using zef::Variant;

// Both ends of a window are inclusive, so start + 35 spans 36 days, and the next window starts one
// day later so that no day is queried twice. Days 100 to 180 give 100-135, 136-171 and 172-180.
// The body runs before the test, so there is at least one window even when the period is a single
// day or ends before it begins.
std::vector<TNOIDateWindow> NOIDateWindows(zef::TDateTime ABegin, zef::TDateTime AEnd)
{
  const int first = int(std::floor(ABegin.Value()));
  const int last = int(std::floor(AEnd.Value()));
  std::vector<TNOIDateWindow> w;
  int start = first;
  do {
    const int end = std::min(start + 35, last);
    w.push_back({start, end});
    start = end + 1;
  } while (w.back().Last < last);
  return w;
}

// Both fractions put the total first: window 2 of 3, at page 1 of 5 known pages, reads "(3/2)
// 5/1".
QString NOIPreloadProgressText(int AWindowCount, int AWindow, int AAvailablePages, int APage)
{
  QString t = QStringLiteral("Csatlakozás a NAV szerverhez");
  if (AWindowCount > 1)
    t += QStringLiteral(" (%1/%2)").arg(AWindowCount).arg(AWindow);
  t += QStringLiteral(" %1/%2").arg(AAvailablePages < 0 ? QStringLiteral("N") : QString::number(AAvailablePages)).arg(APage);
  return t;
}

// With 4 processors, 10 invoices give 3 workers, and 100 invoices give 8, because 33 is cut to
// twice the processors. An empty list still gets one worker, which finds no index to take and
// ends.
int NOIImportTaskCount(int AInvoiceCount, int AProcessors)
{
  return std::min(std::max(1, AInvoiceCount / 3), 2 * std::max(1, AProcessors));
}

bool NOIAnswerValid(const INOIResult &AResult, std::vector<TNOIErrorRecord> &AErrors)
{
  TValidationRecords v;
  if (TNOIValidation::IsResponseValid(AResult, v))
    return true;
  for (const TValidationRecord &r : v) {
    QString result = TNOIValidation::ValidationTypeToStr(r.ValidationType);
    // The numeric code has a meaning only within its own enumeration, so the record's type decides
    // which table translates it. A record without a code, or of another type, keeps the name of
    // its validation type.
    if (!r.ResultCode.IsNull() &&
        (r.ValidationType == TValidationType::vaTechnical || r.ValidationType == TValidationType::vaGeneralError))
      result = TNOI::NOITechnicalResultCodeTypeToStr(TNOITechnicalResultCodeType(r.ResultCode.AsInteger()));
    else if (!r.ResultCode.IsNull() && r.ValidationType == TValidationType::vaBusiness)
      result = TNOI::NOIBusinessResultCodeTypeToStr(TNOIBusinessResultCodeType(r.ResultCode.AsInteger()));
    AddNOIError(AErrors, result, r.ErrorCode.IsNull() ? QString() : r.ErrorCode.AsString(), r.Message);
  }
  // A rejection without any record still must not pass as an answer.
  if (v.isEmpty())
    AddNOIError(AErrors, QStringLiteral("App. Exception"), QString(), QStringLiteral("Érvénytelen válasz!"));
  return false;
}

// Returns bytes, not a QString, so the character encoding is left to the XML loader.
// QByteArray::fromBase64 skips characters outside the Base64 alphabet, so line breaks in the text
// do not matter.
QByteArray NOIDecodeInvoiceData(const QString &ABase64, bool ACompressed)
{
  const QByteArray raw = QByteArray::fromBase64(ABase64.toLatin1());
  return ACompressed ? zef::TGzip::DeCompress(raw) : raw;
}

// ---- TNOIInvoiceQueries ---------------------------------------------------------------------

// The worker's own owner and client in its slot; the slot is cleared before the client
// goes, however the worker ends.
struct TNOIInvoiceQueries::TWorker
{
  // ATaskNumber counts from 1 and the slots from 0. The client enters its slot last, with the
  // time-out already set, because from then on Cancel may reach it from another thread.
  TWorker(TNOIInvoiceQueries &AQueries, zef::IzefTaskManager &AManager, int ATaskNumber, int ATimeout)
      : Queries(AQueries), Slot(ATaskNumber - 1)
  {
    Queries.Info(AManager, QString());
    Client = CreateNOIRestClient(&Owner, Queries.Params.RestParams);
    Client->SetReadTimeout(ATimeout);
    Queries.SetClient(Slot, Client);
  }
  // SetClient takes FLock, so this waits while Cancel is using the client. The members, Owner
  // among them, are destroyed only after this body, so Cancel cannot find a pointer to a client
  // that is gone.
  ~TWorker() { Queries.SetClient(Slot, nullptr); }
  TNOIInvoiceQueries &Queries;
  int Slot;
  QObject Owner;
  TNOIRestClient *Client = nullptr;
};

void AddNOIAggregateErrors(std::vector<TNOIErrorRecord> &AErrors, const zef::EAggregateException *AException)
{
  if (!AException)
    return;
  for (const std::exception_ptr &p : AException->InnerExceptions()) {
    try {
      // An exception_ptr gives no access to its object, so each one is thrown again here to read
      // it. One that is not a std::exception still gets its row, without a text to take over.
      std::rethrow_exception(p);
    } catch (const std::exception &e) {
      AddNOIExceptionError(AErrors, QStringLiteral("App. Exception"), &e);
    } catch (...) {
      AddNOIExceptionError(AErrors, QStringLiteral("App. Exception"), nullptr);
    }
  }
}

TNOIInvoiceQueries::TNOIInvoiceQueries() = default;

TNOIInvoiceQueries::~TNOIInvoiceQueries()
{
  Cancel();
}

void TNOIInvoiceQueries::Info(zef::IzefTaskManager &AManager, const QString &AText)
{
  if (OnInfo) {
    // The closure carries its own copy of the handler and the text, so it does not reach back into
    // this object when it runs on the other thread.
    auto info = OnInfo;
    AManager.VCL([info, AText] { info(AText); });
  }
  // Every progress text costs the calling worker 5 ms, also when no handler is set; 200 digest
  // rows therefore take at least a second.
  QThread::msleep(5);
}

void TNOIInvoiceQueries::SetClient(int ASlot, TNOIAbstractRestClient *AClient)
{
  const std::lock_guard lock(FLock);
  // The vector is empty once Finish has run, so a slot outside it is ignored instead of written.
  if (ASlot >= 0 && size_t(ASlot) < FClients.size())
    FClients[size_t(ASlot)] = AClient;
}

void TNOIInvoiceQueries::Cancel()
{
  if (!FTask)
    return;
  // The task is marked cancelled before the requests are aborted. An aborted request raises in its
  // worker, whose handler then finds the cancelled state and takes the cancel path instead of
  // reporting a failed query.
  FTask->Cancel();
  const std::lock_guard lock(FLock);
  for (TNOIAbstractRestClient *c : FClients)
    if (c)
      c->CancelOperation();
}

void TNOIInvoiceQueries::Finish(zef::IzefTaskManager &AManager, const zef::EAggregateException *AException,
                                const TEnd &AOnEnd)
{
  const zef::TzefTaskStatus status = AManager.Status();
  AddNOIAggregateErrors(FErrors, AException);
  {
    const std::lock_guard lock(FLock);
    FClients.clear();
  }
  // The local reference keeps the task manager alive until this callback returns, while the empty
  // FTask makes Running() false. AOnEnd may therefore start the next job at once.
  const zef::IzefTaskManagerPtr keep = FTask;
  FTask.reset();
  if (AOnEnd)
    AOnEnd(status);
}

namespace {

// An invalid method, or one outside the code table, gives an empty text rather than an index past
// the end.
QString PaymentCode(const TNOIInvoiceDigestType &ADigest)
{
  if (ADigest.PaymentMethodInvalid())
    return QString();
  const auto codes = PaymentMethodCodes();
  const int i = ADigest.PaymentMethod();
  return i >= 0 && i < int(codes.size()) ? QString::fromLatin1(codes[size_t(i)]) : QString();
}

} // namespace

void TNOIInvoiceQueries::StartPreload(TEnd AOnEnd)
{
  FTask = zef::CreateTaskManager(1);
  FClients.assign(1, nullptr);
  FErrors.clear();
  FRows.clear();
  FWorkerCount = 1;
  FTask->OnEnd([this, AOnEnd](zef::IzefTaskManager &AManager, const zef::EAggregateException *AException) {
    Finish(AManager, AException, AOnEnd);
  });
  FTask->Start([this](zef::IzefTaskManager &AManager, zef::TzefPoolTask &ATask, int ATaskNumber) {
    TWorker w(*this, AManager, ATaskNumber, PreloadTimeout);
    const std::vector<TNOIDateWindow> windows = NOIDateWindows(Params.BeginDate, Params.EndDate);
    for (size_t wi = 0; wi < windows.size(); ++wi) {
      const TNOIDateWindow &win = windows[wi];
      // The page count is known only from an answer, so the bound starts at 1 to let the first
      // request out. If that answer says 3, pages 2 and 3 follow; if it says 0, the loop ends. The
      // -1 shows as N, and both values start anew in each window.
      int available = 1, shown = -1;
      for (int page = 1; page <= available; ++page) {
        ATask.CheckCancelled();
        Info(AManager, NOIPreloadProgressText(int(windows.size()), int(wi) + 1, shown, page));
        INOIResult r;
        try {
          // The upper limit is the last day plus all but one millisecond of a day, so the whole
          // closing day is included without touching the next one.
          r = w.Client->QueryInvoiceDigest(DateType, zef::TDateTime(win.First),
                                           zef::TDateTime(win.Last + (86399999.0 / 86400000.0)), Params.Direction, page);
        } catch (...) {
          if (AManager.Status() == zef::TzefTaskStatus::tsCancelled || ATask.IsCancelled())
            ATask.CheckCancelled();
          throw;
        }
        ATask.CheckCancelled();
        {
          std::vector<TNOIErrorRecord> errors;
          // A rejected answer ends the whole digest query, later windows included; the rows
          // gathered so far stay in FRows.
          if (!NOIAnswerValid(r, errors)) {
            const std::lock_guard lock(FLock);
            FErrors.insert(FErrors.end(), errors.begin(), errors.end());
            return;
          }
        }
        const auto resp = std::dynamic_pointer_cast<TNOIQueryInvoiceDigestResponseType>(r);
        const auto result = resp ? resp->InvoiceDigestResult() : nullptr;
        available = result ? result->AvailablePage() : 0;
        shown = available;
        Info(AManager, NOIPreloadProgressText(int(windows.size()), int(wi) + 1, shown, page));
        if (available <= 0 || !result || !result->InvoiceDigest())
          continue;
        for (const auto &d : result->InvoiceDigest()->Items()) {
          ATask.CheckCancelled();
          Info(AManager, d->InvoiceNumber());
          TPreloadRow row;
          row.SZAMLASZAM = d->InvoiceNumber();
          row.BATCHINDEX = d->BatchIndex();
          row.INSDATE = d->InsDate();
          row.KELTE = d->InvoiceIssueDate();
          row.NETTO = d->InvoiceNetAmount();
          row.FIZMOD = PaymentCode(*d);
          // The partner is the other side of the invoice: the supplier on an incoming one, the
          // customer on an outgoing one.
          const bool in = Params.Direction == TInvoiceDirection::idInBound;
          row.PARTNERNEV = in ? d->SupplierName() : d->CustomerName();
          row.PADOSZAM = in ? d->SupplierTaxNumber() : d->CustomerTaxNumber();
          row.FIZHAT = d->PaymentDate();
          row.TELJIDO = d->InvoiceDeliveryDate();
          row.DEVIZANEM = d->Currency().trimmed().isEmpty() ? QStringLiteral("HUF") : d->Currency().trimmed();
          const std::lock_guard lock(FLock);
          FRows.push_back(row);
        }
      }
    }
  });
}

// The workers write straight into the invoices through a plain pointer to the list, so the list
// must outlive the job and its items must not be added to or removed before AOnEnd. FRows is left
// alone, so the digest rows remain readable.
void TNOIInvoiceQueries::StartImport(TOrvenaImportInvoiceList &AInvoices, TEnd AOnEnd)
{
  const int n = AInvoices.Count();
  FCurrentInvoiceCount = 0;
  FWorkerCount = NOIImportTaskCount(n, ProcessorCount > 0 ? ProcessorCount : QThread::idealThreadCount());
  FTask = zef::CreateTaskManager(FWorkerCount);
  FClients.assign(size_t(FWorkerCount), nullptr);
  FErrors.clear();
  FImportIndex = -1;
  FTask->OnEnd([this, AOnEnd](zef::IzefTaskManager &AManager, const zef::EAggregateException *AException) {
    Finish(AManager, AException, AOnEnd);
  });
  TOrvenaImportInvoiceList *list = &AInvoices;
  FTask->Start([this, list, n](zef::IzefTaskManager &AManager, zef::TzefPoolTask &ATask, int ATaskNumber) {
    TWorker w(*this, AManager, ATaskNumber, ImportTimeout);
    for (;;) {
      // The atomic increment from -1 hands out 0, 1, 2 and so on, each index to one worker only,
      // so the invoice itself can be filled without a lock. An index of n or more means nothing is
      // left.
      const int i = ++FImportIndex;
      if (i >= n)
        return;
      ATask.CheckCancelled();
      TImportInvoice &inv = *list->Items()[size_t(i)];
      INOIResult r;
      try {
        r = w.Client->QueryInvoiceData(inv.InvoiceNumber, inv.BatchIndex, inv.Direction, inv.GetPartner(false).TaxNumber);
      } catch (...) {
        if (ATask.IsCancelled())
          ATask.CheckCancelled();
        throw;
      }
      // Counts answers in the order they arrive, which with several workers can differ from the
      // invoice's index.
      const int count = ++FCurrentInvoiceCount;
      Info(AManager, QStringLiteral("%1 (%2/%3)").arg(inv.InvoiceNumber).arg(n).arg(count));
      ATask.CheckCancelled();
      if (!ImportOne(inv, r, *list, w.Owner))
        return;
    }
  });
}

bool TNOIInvoiceQueries::ImportOne(TImportInvoice &AInvoice, const INOIResult &AResult, TOrvenaImportInvoiceList &AList,
                                   QObject &AOwner)
{
  {
    std::vector<TNOIErrorRecord> errors;
    if (!NOIAnswerValid(AResult, errors)) {
      const std::lock_guard lock(FLock);
      FErrors.insert(FErrors.end(), errors.begin(), errors.end());
      return false; // this worker ends; the others go on
    }
  }
  const auto resp = std::dynamic_pointer_cast<TNOIQueryInvoiceDataResponseType>(AResult);
  const auto result = resp ? resp->InvoiceDataResult() : nullptr;
  // An accepted answer without invoice data marks the invoice and lets the worker go on to the
  // next one.
  if (!result) {
    AInvoice.NoData = true;
    return true;
  }
  const QByteArray xml = NOIDecodeInvoiceData(result->InvoiceData(), result->CompressedContentIndicator());
  {
    TNOIXMLDocument doc(&AOwner);
    doc.LoadFromXML(xml);
    // The schema version from the namespace of the top element ("…/OSA/3.0/data").
    const std::optional<TNOIVersion> version = NOIKnownVersion(NOIVersionTextOfDocument(&doc));
    if (std::unique_ptr<TCustomInvoiceReader> reader = version ? TCustomInvoiceReader::CreateReader(*version) : nullptr)
      reader->Read(&AInvoice, &doc);
  }
  auto *own = dynamic_cast<TOrvenaImportInvoice *>(&AInvoice);
  if (!own || !PartnerLookup)
    return true;
  TPartnerDATA pd;
  NOIPartnerData(AInvoice.GetPartner(false), pd);
  // One lock covers the lookup and the KnowPartners map, since all workers share both. The mutex
  // is not recursive, so PartnerLookup must not call back into anything that takes FLock, such as
  // Cancel.
  const std::lock_guard lock(FLock);
  own->CustomerID = PartnerLookup(pd);
  if (own->CustomerID != 0) {
    own->AdozasiFormaID = pd.FAdozasiforma_ID.IsNumeric() ? pd.FAdozasiforma_ID.AsInteger() : 0;
    // The first invoice of a partner creates the entry; later ones leave it as it is, so changes
    // made to it are not overwritten.
    if (AList.KnowPartners().find(own->CustomerID) == AList.KnowPartners().end())
      AList.KnowPartners()[own->CustomerID] =
          std::make_unique<TKnowPartner>(own->CustomerID, pd.FFkvsz_Vevo, pd.FFkvsz_Szallito, pd.FFkvsz_Koltseg,
                                         pd.FFkvsz_Arbevetel, pd.FFizetesimod_ID, pd.PartnerInfo());
  }
  return true;
}
