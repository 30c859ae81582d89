#pragma once

#include "zef/common/zefexception.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace zef {

class TzefDataSet;
class TzefDatabaseController;
class TzefIdleWorker;
class TZefDBRefreshClient;
class TzefDBRefreshManager;

ZEF_DECLARE_EXCEPTION(EZEFRefreshManagerException, EZEFException)

// Told that the change event it was registered for has been sent.
// {DE8F6FE9-5CE3-49C8-A755-EB0F4174FA35}
class IzefDBRefreshListener
{
public:
  virtual ~IzefDBRefreshListener() = default;
  virtual void RefreshListenerEvent() = 0;
};

// A listener that runs one parameterless procedure.
class TzefDBRefreshProcEvent : public IzefDBRefreshListener
{
public:
  explicit TzefDBRefreshProcEvent(std::function<void()> AProc) : FProc(std::move(AProc)) {}
  void RefreshListenerEvent() override
  {
    if (FProc)
      FProc();
  }

private:
  std::function<void()> FProc;
};

// A data set shared between windows: one modified flag for all of them.
struct TzefSharedDataSetRecord
{
  QString EventName; // upper case
  bool Modified = false;
};

// The polling thread: waits one period, then hands one check to the hub (which queues it
// on the idle worker). It never touches the database or the hub's dispatch itself.
class TzefDBRemoteRefreshThread
{
public:
  TzefDBRemoteRefreshThread(TzefDBRefreshManager *AManager, std::uint32_t ATimer);
  ~TzefDBRemoteRefreshThread(); // stops and joins
  TzefDBRemoteRefreshThread(const TzefDBRemoteRefreshThread &) = delete;
  TzefDBRemoteRefreshThread &operator=(const TzefDBRemoteRefreshThread &) = delete;

  // Sets the stop flag, wakes the wait and joins the thread; returns at once while waiting.
  void Stop();
  bool Active() const { return FActive.load(); }
  std::uint32_t Period() const { return FTimer; }

private:
  void Execute();

  TzefDBRefreshManager *FManager;
  std::uint32_t FTimer;
  std::atomic<bool> FActive{false};
  std::mutex FLock;
  std::condition_variable FWake;
  bool FStop = false;
  std::thread FThread;
};

// The change-event hub. Local dispatch: clients (windows, data modules), listeners
// (caches, procedures) and shared data sets registered under upper-case event names.
// Remote side: events sent here are written to the event table, and the events of the
// other workstations are read back from it by a periodic check and replayed here.
//
// The process has one hub (RefreshManager()). A hub made with the Private scope is not
// published and does not count as the process's hub: it stands for a second program on
// the same database (tests, tools); its clients and caches are given it explicitly.
class TzefDBRefreshManager
{
public:
  enum class TScope { Process, Private };
  using TOnRemoteRefreshActivate = std::function<bool(TzefDBRefreshManager *Sender, bool AActivate)>;

  explicit TzefDBRefreshManager(TScope AScope = TScope::Process);
  virtual ~TzefDBRefreshManager();
  TzefDBRefreshManager(const TzefDBRefreshManager &) = delete;
  TzefDBRefreshManager &operator=(const TzefDBRefreshManager &) = delete;

  // ---- local dispatch ----
  void RegisterEvent(const QString &AEventName, TZefDBRefreshClient *ARefreshClient);
  void RegisterEvent(const QString &AEventName, IzefDBRefreshListener *AListener);
  std::uintptr_t RegisterEvent(const QString &AEventName, std::function<void()> AProc);
  void UnRegisterEvent(const QString &AEventName, TZefDBRefreshClient *ARefreshClient);
  void UnRegisterEvent(const QString &AEventName, IzefDBRefreshListener *AListener);
  void UnRegisterEvent(const QString &AEventName, std::uintptr_t AHandle);

  void RegistrerSharedEvent(const QString &AEventName, TzefDataSet *ADataSet);
  void UnRegistrerSharedEvent(TzefDataSet *ADataSet);
  bool IsSharedDataSet(const TzefDataSet *ADataSet) const { return FSharedEvents.contains(ADataSet); }
  // The shared flag of a registered data set (EZEFRefreshManagerException when not registered).
  bool SharedModified(const TzefDataSet *ADataSet) const;
  void ClearSharedModified(const TzefDataSet *ADataSet);

  void SendEvent(TZefDBRefreshClient *ASender, const QString &AEventName, bool AExternal);

  // Client lists by upper-case name (read-only view for diagnostics and tests).
  const QHash<QString, QList<TZefDBRefreshClient *>> &Events() const { return FEvents; }
  bool HasListeners(const QString &AEventName) const;
  int ListenerCount(const QString &AEventName) const;

  // Set while the hub is edited in a designer: registrations are ignored.
  bool Designing = false;

  // ---- remote side ----
  TzefDatabaseController *DatabaseController = nullptr; // none: the registry's main controller
  TzefDatabaseController *Controller() const;

  std::uint32_t RemoteRefreshTime() const { return FRemoteRefreshTime; }
  void SetRemoteRefreshTime(std::uint32_t AValue) { FRemoteRefreshTime = AValue; }
  QString RemoteTableName() const { return FRemoteTableName; }
  void SetRemoteTableName(const QString &AValue);
  QString RemoteKeyFieldName() const { return FRemoteKeyFieldName; }
  void SetRemoteKeyFieldName(const QString &AValue);
  QString RemoteEventFieldName() const { return FRemoteEventFieldName; }
  void SetRemoteEventFieldName(const QString &AValue);
  QString RemoteSenderIDFieldName() const { return FRemoteSenderIDFieldName; }
  void SetRemoteSenderIDFieldName(const QString &AValue);
  QString RemoteEventGeneratorName() const { return FRemoteEventGeneratorName; }
  void SetRemoteEventGeneratorName(const QString &AValue);
  TOnRemoteRefreshActivate OnRemoteRefreshActivate;
  // Told once when a check finds the connection lost. Polling has stopped by then, so a
  // dead connection is never polled (and reported) again; without a handler the error
  // goes on to the idle worker's handler, once.
  std::function<void()> OnConnectionLost;

  // How many keys below the newest one seen are read again at each check, so that a row
  // whose key was drawn earlier but committed later than a newer row is still replayed.
  std::int64_t RemoteKeyOverlap = 100;

  // The idle worker that runs the checks (none: the process's default worker).
  TzefIdleWorker *IdleWorker = nullptr;

  bool RemoteActive() const { return FRemoteActive; }
  void SetRemoteActive(bool AValue);
  QString RemoteSenderID() const { return FRemoteSenderID; }
  void SetRemoteSenderID(const QString &AValue) { FRemoteSenderID = AValue; }
  std::int64_t LastRemoteKey() const { return FLastRemoteKey; }

  void ClearEventTable();
  void SuspendRemoteRefresh();
  bool ResumeRemoteRefresh();
  bool IsRemoteRefreshSuspended() const { return FRemoteRefreshSuspendedCount.load() > 0; }
  // Called by the polling thread: queues one check on the idle worker, due now.
  void CheckRemoteEvents();
  // The check itself (user-interface thread): reads the other workstations' new events
  // and replays them. Public so that a caller can check at once.
  void DoCheckRemoteEvents();
  // Number of events names waiting to be written.
  int PendingRemoteEvents() const { return int(FInternalSendStack.size()); }
  bool PollingThreadRunning() const { return FRemoteThread != nullptr; }

private:
  void WriteRemoteEvents();
  std::int64_t ReadNewestKey();
  void ResetRemoteSQL() { FGetRemoteEventSQL.clear(); FGetLastRemoteKeySQL.clear(); FSendRemoteEventSQL.clear(); FGetRecentKeysSQL.clear(); }
  const QString &GetRemoteEventSQL();
  const QString &GetLastRemoteKeySQL();
  const QString &GetRecentKeysSQL();
  const QString &SendRemoteEventSQL();
  void CheckRemoteNames() const;
  TzefIdleWorker &Worker() const;
  void ReadRemoteEvents();
  void StopPolling();

  TScope FScope;
  QHash<QString, QList<TZefDBRefreshClient *>> FEvents;
  QHash<QString, QList<IzefDBRefreshListener *>> FListenerEvents;
  QHash<const TzefDataSet *, TzefSharedDataSetRecord> FSharedEvents;
  std::map<std::uintptr_t, std::unique_ptr<TzefDBRefreshProcEvent>> FProcEvents;
  std::uintptr_t FNextProcHandle = 1;

  std::uint32_t FRemoteRefreshTime = 60000;
  QString FRemoteTableName, FRemoteKeyFieldName, FRemoteEventFieldName, FRemoteSenderIDFieldName,
    FRemoteEventGeneratorName;
  bool FRemoteActive = false;
  QString FRemoteSenderID;
  std::int64_t FLastRemoteKey = -1;
  std::set<std::int64_t> FSeenKeys; // keys in the overlap window already handled
  std::atomic<int> FRemoteRefreshSuspendedCount{0};
  std::vector<QString> FInternalSendStack; // top = back
  std::unique_ptr<TzefDBRemoteRefreshThread> FRemoteThread;
  QString FGetRemoteEventSQL, FGetLastRemoteKeySQL, FSendRemoteEventSQL, FGetRecentKeysSQL;
  // Checks queued on the idle worker hold a weak reference: once the hub is gone they do nothing.
  std::shared_ptr<TzefDBRefreshManager *> FAlive;
};

// The process's hub; with ARaise, EZEFRefreshManagerException "Nincs RefreshManager
// létrehozva!" when there is none, else none.
TzefDBRefreshManager *RefreshManager(bool ARaise = false);

} // namespace zef
