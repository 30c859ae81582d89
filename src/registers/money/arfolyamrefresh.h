#pragma once
// The background download of the central bank's rates a firm is missing, started at
// firm selection: the ranges are read on the user-interface thread, a worker thread
// downloads and reads the answers (never touching the database), and the rates are
// inserted back on the user-interface thread in one transaction. The refresher deletes
// itself when done. Rates are stored as the interactive download stores them.
#include "arfolyamrecord.h"
#include "dm_arfolyam.h"
#include "mnbarfolyamservice.h"

#include <QObject>
#include <QThread>
#include <functional>
#include <memory>
#include <vector>

namespace zef {
class TzefDatabaseController;
}

class TArfolyamRefresh;

class TArfolyamRefreshThread : public QThread
{
  Q_OBJECT
public:
  TArfolyamRefreshThread(TArfolyamRefresh *AParentHandle, std::vector<TOldDevRecord> AOldDevList,
                         TMNBArfolyamService AService);
  // Read only after the worker has finished.
  const std::vector<TArfolyamRecord> &Arfolyamok() const { return FArfolyamok; }
  bool Failed() const { return FFailed; }
  // The Hungarian refusal of an unsound answer (empty for other errors).
  const QString &Refusal() const { return FRefusal; }

protected:
  void run() override;

private:
  TArfolyamRefresh *FParentHandle;
  std::vector<TOldDevRecord> FOldDevList;
  TMNBArfolyamService FService;
  std::vector<TArfolyamRecord> FArfolyamok;
  bool FFailed = false;
  QString FRefusal;
};

class TArfolyamRefresh : public QObject
{
  Q_OBJECT
public:
  explicit TArfolyamRefresh(QObject *AOwner);
  ~TArfolyamRefresh() override;

  // Reads the ranges and starts the worker; returns at once.
  void Execute();
  int CurrentFirmID() const { return FCurrentFirmID; }
  // The connection the rates are inserted on (none: the main one).
  zef::TzefDatabaseController *Controller = nullptr;

  // Where the alerts go ("Árfolyam frissítés" alerts); queued to the user-interface
  // thread so the caller never waits. Tests replace it.
  static std::function<void(const QString &)> &ShowInfoHandler();
  static void ShowInfo(const QString &AInfo);

  Q_INVOKABLE void WorkerDone(); // the worker's "1025"
  Q_INVOKABLE void Finish();     // "1026": the refresher goes

private:
  std::unique_ptr<TArfolyamRefreshThread> FThread;
  int FCurrentFirmID = 0;
  int FCurrentFirmYear = 0;
};
