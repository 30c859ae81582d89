/*
 * Fetches the rates a firm lacks without blocking the user interface. Execute reads the missing
 * ranges and hands them to a worker thread, which downloads and then queues WorkerDone back to the
 * refresher. WorkerDone joins the thread, inserts the rates in one write transaction and reports
 * the outcome. The paths through Execute and WorkerDone end in Finish or in a started worker, and
 * Finish deletes the refresher, so it must be created on the heap.
 */
#include "arfolyamrefresh.h"

#include "shell/dm_datacommon.h"

#include "common/firmconfig.h"
#include "zef/common/unhandledexception.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"

#include <QCoreApplication>
#include <QPointer>

namespace {
const char *const kUpToDate = "Ön a legfrissebb árfolyamokkal dolgozik!";
}

TArfolyamRefreshThread::TArfolyamRefreshThread(TArfolyamRefresh *AParentHandle,
                                               std::vector<TOldDevRecord> AOldDevList, TMNBArfolyamService AService)
    : FParentHandle(AParentHandle), FOldDevList(std::move(AOldDevList)), FService(std::move(AService))
{
}

void TArfolyamRefreshThread::run()
{
  FArfolyamok.clear();
  try {
    FArfolyamok = Tdm_ARFOLYAM::Download(FService, FOldDevList, false);
  } catch (const EORVENAException &e) {
    FArfolyamok.clear();
    FFailed = true;
    FRefusal = e.Message();
  } catch (...) {
    // No exception may leave run(), since Qt would end the program; the failure travels in FFailed
    // instead.
    FArfolyamok.clear();
    FFailed = true;
  }
  QMetaObject::invokeMethod(FParentHandle, "WorkerDone", Qt::QueuedConnection);
}

TArfolyamRefresh::TArfolyamRefresh(QObject *AOwner) : QObject(AOwner)
{
  // Firm and year are fixed here, so switching firms during the download does not change where the
  // rates are stored.
  const TFirmConfig &firm = TFirmConfig::Instance();
  FCurrentFirmID = firm.CurrentFirmID;
  FCurrentFirmYear = firm.CurrentFirmYear;
}

TArfolyamRefresh::~TArfolyamRefresh()
{
  // The worker holds a bare pointer to this object, so destruction waits for run() to return.
  if (FThread)
    FThread->wait();
}

std::function<void(const QString &)> &TArfolyamRefresh::ShowInfoHandler()
{
  static std::function<void(const QString &)> handler = [](const QString &AInfo) {
    if (dm_DataCommon && dm_DataCommon->Ui.ShowAlert)
      dm_DataCommon->Ui.ShowAlert(QStringLiteral("Árfolyam frissítés"), AInfo, 0);
  };
  return handler;
}

void TArfolyamRefresh::ShowInfo(const QString &AInfo)
{
  // The receiver is the application object, not the refresher, so an alert still appears after the
  // refresher is gone.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [AInfo] {
        if (ShowInfoHandler())
          ShowInfoHandler()(AInfo);
      },
      Qt::QueuedConnection);
}

void TArfolyamRefresh::Execute()
{
  std::vector<TOldDevRecord> ranges;
  try {
    ranges = Tdm_ARFOLYAM::MissingRanges(FCurrentFirmID, FCurrentFirmYear);
  } catch (...) {
    QMetaObject::invokeMethod(this, "Finish", Qt::QueuedConnection);
    zef::HandleUnhandledException(std::current_exception());
    return;
  }
  if (ranges.empty()) {
    ShowInfo(QString::fromUtf8(kUpToDate));
    QMetaObject::invokeMethod(this, "Finish", Qt::QueuedConnection);
    return;
  }
  // The service is made here, so the worker reads no settings of its own.
  FThread = std::make_unique<TArfolyamRefreshThread>(this, std::move(ranges), TMNBArfolyamService());
  FThread->start();
}

void TArfolyamRefresh::WorkerDone()
{
  // WorkerDone is queued just before run() returns, so the thread may still be ending; destroying
  // a running QThread aborts the program.
  FThread->wait();
  if (FThread->Failed()) {
    // An unsound answer is refused aloud; an unreachable service ends quietly.
    if (!FThread->Refusal().isEmpty())
      ShowInfo(FThread->Refusal());
    FThread.reset();
    Finish();
    return;
  }
  // This refers into the thread object, so FThread may be reset only after the insert is over.
  const std::vector<TArfolyamRecord> &rates = FThread->Arfolyamok();
  if (rates.empty()) {
    ShowInfo(QString::fromUtf8(kUpToDate));
  } else {
    zef::TzefDatabaseController *controller =
        Controller ? Controller : zef::TZefDBControllers::Instance().MainController();
    std::unique_ptr<zef::TzefTransaction> tr =
        controller->CreateTransaction(QStringLiteral("TR_ARFOLYAMINSERT"), zef::TzefTransactionKind::tkWrite);
    try {
      controller->StartTransaction(tr.get());
      Tdm_ARFOLYAM::InsertArfolyamok(rates, FCurrentFirmID, tr.get());
      controller->CommitTransaction(tr.get(), true);
    } catch (...) {
      if (controller->IsTransactionActive(tr.get()))
        controller->RollbackTransaction(tr.get(), true);
      FThread.reset();
      QMetaObject::invokeMethod(this, "Finish", Qt::QueuedConnection);
      // Nothing of this run is stored; the error goes to the application's handler.
      zef::HandleUnhandledException(std::current_exception());
      return;
    }
    Tdm_ARFOLYAM::RatesStored();
    ShowInfo(QStringLiteral("Az árfolyam frissítés befejeződött!"));
  }
  FThread.reset();
  QMetaObject::invokeMethod(this, "Finish", Qt::QueuedConnection);
}

void TArfolyamRefresh::Finish()
{
  deleteLater();
}
