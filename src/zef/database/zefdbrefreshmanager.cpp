/*
 * Passes named change events to the windows, shared data sets and listeners registered for the
 * name, and exchanges them with other workstations through a database table. SendEvent marks and
 * refreshes locally, then queues the name for WriteRemoteEvents. In the other direction the
 * polling thread only queues a check on the idle worker; ReadRemoteEvents then reads the new rows
 * and hands their names to SendEvent as external. FLastRemoteKey and FSeenKeys record which rows
 * were handled, and SetRemoteActive fills them before polling begins.
 */
#include "zefdbrefreshmanager.h"

#include "zef/common/zefidleworker.h"
#include "zef/common/zefvclidlemessagebroker.h"
#include "zefdatabasecontroller.h"
#include "zefdataset.h"
#include "zefdbrefreshclient.h"
#include "zefdberror.h"

#include <QLocale>
#include <QUuid>
#include <algorithm>

namespace zef {

namespace {

std::atomic<TzefDBRefreshManager *> GRefreshManager{nullptr};

// Registration and lookup both go through this, so "orders" and "ORDERS" meet under one key; a
// lookup without it would miss names not written in capitals.
QString UpperName(const QString &AName) { return QLocale::system().toUpper(AName); }

// Names spliced into the event-table statements come from the program's own settings,
// never from input; still, only plain identifiers are accepted.
bool IsIdentifier(const QString &AName)
{
  // SQL takes no parameters for table and field names, so they go into the text as they are. "T1"
  // passes; "1T", "MY TABLE" and an empty name do not.
  if (AName.isEmpty() || AName.size() > 63)
    return false;
  for (qsizetype i = 0; i < AName.size(); ++i) {
    const QChar c = AName.at(i);
    const bool ok = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c == u'$' ||
                    (i > 0 && c >= u'0' && c <= u'9');
    if (!ok)
      return false;
  }
  return true;
}

// Sets the controller's silent mode and restores it whatever happens.
class TSilentMode
{
public:
  explicit TSilentMode(TzefDatabaseController &AController) : FController(AController), FOld(AController.SilentSQLMode)
  {
    FController.SilentSQLMode = true;
  }
  ~TSilentMode() { FController.SilentSQLMode = FOld; }

private:
  TzefDatabaseController &FController;
  bool FOld;
};

} // namespace

TzefDBRefreshManager *RefreshManager(bool ARaise)
{
  TzefDBRefreshManager *m = GRefreshManager.load();
  if (!m && ARaise)
    ZEF_RAISE(EZEFRefreshManagerException, QStringLiteral("Nincs RefreshManager létrehozva!"));
  return m;
}

// ---- polling thread ------------------------------------------------------------------

TzefDBRemoteRefreshThread::TzefDBRemoteRefreshThread(TzefDBRefreshManager *AManager, std::uint32_t ATimer)
  : FManager(AManager), FTimer(ATimer)
{
  FThread = std::thread([this] { Execute(); });
}

TzefDBRemoteRefreshThread::~TzefDBRemoteRefreshThread() { Stop(); }

// Returns only after a tick in progress has finished, as Execute holds FLock while it calls the
// hub. It must be called from another thread, since a thread cannot join itself.
void TzefDBRemoteRefreshThread::Stop()
{
  {
    std::lock_guard g(FLock);
    FStop = true;
  }
  FWake.notify_all();
  if (FThread.joinable())
    FThread.join();
}

void TzefDBRemoteRefreshThread::Execute()
{
  std::unique_lock g(FLock);
  for (;;) {
    // The predicate lets a stop requested before the wait take effect at once and absorbs spurious
    // wakeups. Otherwise the wait ends after FTimer milliseconds and counts as one tick.
    FWake.wait_for(g, std::chrono::milliseconds(FTimer), [this] { return FStop; });
    if (FStop)
      return;
    FActive = true;
    // Only queues a procedure on the idle worker (its queue has its own lock).
    FManager->CheckRemoteEvents();
    FActive = false;
  }
}

// ---- hub -----------------------------------------------------------------------------

TzefDBRefreshManager::TzefDBRefreshManager(TScope AScope)
  : FScope(AScope), FAlive(std::make_shared<TzefDBRefreshManager *>(this))
{
  if (FScope == TScope::Process) {
    TzefDBRefreshManager *expected = nullptr;
    // A raise here leaves the constructor unfinished, so the destructor does not run and the hub
    // already in place stays registered.
    if (!GRefreshManager.compare_exchange_strong(expected, this))
      ZEF_RAISE(EZEFRefreshManagerException, QStringLiteral("Csak egy RefreshManager lehet a programon belül!"));
  }
  FRemoteSenderID = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

TzefDBRefreshManager::~TzefDBRefreshManager()
{
  try {
    SetRemoteActive(false);
  } catch (...) {
    // The handler may refuse or fail while the program ends; polling stops regardless.
  }
  // The thread has to be joined before FAlive goes, because CheckRemoteEvents copies FAlive on
  // that thread. After the reset, procedures still queued on the idle worker find their weak
  // pointer expired and do nothing.
  FRemoteThread.reset();
  FAlive.reset();
  if (FScope == TScope::Process) {
    TzefDBRefreshManager *expected = this;
    GRefreshManager.compare_exchange_strong(expected, nullptr);
  }
}

// The list holds raw pointers, so a client has to unregister before it is destroyed, as its
// destructor does. A client with two items of one name is stored once and so visited once per
// event.
void TzefDBRefreshManager::RegisterEvent(const QString &AEventName, TZefDBRefreshClient *ARefreshClient)
{
  if (Designing || !ARefreshClient)
    return;
  QList<TZefDBRefreshClient *> &list = FEvents[UpperName(AEventName)];
  if (!list.contains(ARefreshClient))
    list.append(ARefreshClient);
}

void TzefDBRefreshManager::RegisterEvent(const QString &AEventName, IzefDBRefreshListener *AListener)
{
  if (Designing || !AListener)
    return;
  QList<IzefDBRefreshListener *> &list = FListenerEvents[UpperName(AEventName)];
  if (!list.contains(AListener))
    list.append(AListener);
}

std::uintptr_t TzefDBRefreshManager::RegisterEvent(const QString &AEventName, std::function<void()> AProc)
{
  if (Designing)
    return 0;
  const std::uintptr_t handle = FNextProcHandle++;
  auto proc = std::make_unique<TzefDBRefreshProcEvent>(std::move(AProc));
  // The listener list gets a raw pointer while FProcEvents keeps ownership; moving the unique_ptr
  // afterwards leaves the object's address unchanged.
  RegisterEvent(AEventName, static_cast<IzefDBRefreshListener *>(proc.get()));
  FProcEvents.emplace(handle, std::move(proc));
  return handle;
}

void TzefDBRefreshManager::UnRegisterEvent(const QString &AEventName, TZefDBRefreshClient *ARefreshClient)
{
  if (Designing)
    return;
  const QString name = UpperName(AEventName);
  auto it = FEvents.find(name);
  if (it == FEvents.end())
    return;
  it->removeAll(ARefreshClient);
  if (it->isEmpty())
    FEvents.erase(it);
}

void TzefDBRefreshManager::UnRegisterEvent(const QString &AEventName, IzefDBRefreshListener *AListener)
{
  if (Designing)
    return;
  const QString name = UpperName(AEventName);
  auto it = FListenerEvents.find(name);
  if (it == FListenerEvents.end())
    return;
  it->removeAll(AListener);
  // An empty list has to go, because HasListeners takes the mere presence of the key for its
  // answer.
  if (it->isEmpty())
    FListenerEvents.erase(it);
}

void TzefDBRefreshManager::UnRegisterEvent(const QString &AEventName, std::uintptr_t AHandle)
{
  if (Designing)
    return;
  auto it = FProcEvents.find(AHandle);
  if (it == FProcEvents.end())
    return;
  UnRegisterEvent(AEventName, static_cast<IzefDBRefreshListener *>(it->second.get()));
  // A procedure registered under another name stays reachable through the other lists;
  // free it only when no list holds it any more.
  for (const auto &l : std::as_const(FListenerEvents))
    if (l.contains(it->second.get()))
      return;
  FProcEvents.erase(it);
}

bool TzefDBRefreshManager::HasListeners(const QString &AEventName) const
{
  return FListenerEvents.contains(UpperName(AEventName));
}

int TzefDBRefreshManager::ListenerCount(const QString &AEventName) const
{
  auto it = FListenerEvents.find(UpperName(AEventName));
  return it == FListenerEvents.end() ? 0 : int(it->size());
}

void TzefDBRefreshManager::RegistrerSharedEvent(const QString &AEventName, TzefDataSet *ADataSet)
{
  // The first name wins: registering the same data set under another name has no effect until it
  // is unregistered.
  if (Designing || !ADataSet || FSharedEvents.contains(ADataSet))
    return;
  FSharedEvents.insert(ADataSet, TzefSharedDataSetRecord{UpperName(AEventName), false});
}

void TzefDBRefreshManager::UnRegistrerSharedEvent(TzefDataSet *ADataSet)
{
  if (Designing)
    return;
  FSharedEvents.remove(ADataSet);
}

bool TzefDBRefreshManager::SharedModified(const TzefDataSet *ADataSet) const
{
  auto it = FSharedEvents.find(ADataSet);
  if (it == FSharedEvents.end())
    ZEF_RAISE(EZEFRefreshManagerException,
              QStringLiteral("%1 dataset nincs beregisztrálva a refreshmanager shared datasetek közé!")
                .arg(ADataSet ? ADataSet->Name : QString()));
  return it->Modified;
}

void TzefDBRefreshManager::ClearSharedModified(const TzefDataSet *ADataSet)
{
  auto it = FSharedEvents.find(ADataSet);
  if (it == FSharedEvents.end())
    ZEF_RAISE(EZEFRefreshManagerException,
              QStringLiteral("%1 dataset nincs beregisztrálva a refreshmanager shared datasetek közé!")
                .arg(ADataSet ? ADataSet->Name : QString()));
  it->Modified = false;
}

// Marking is complete before any refresh handler runs. ASender is null for events read from the
// table, and then no client is passed over. AExternal keeps such an event from being written to
// the table again, where it would circulate between the workstations.
void TzefDBRefreshManager::SendEvent(TZefDBRefreshClient *ASender, const QString &AEventName, bool AExternal)
{
  const QString name = UpperName(AEventName);

  // 1. Shared data sets of the name.
  for (auto it = FSharedEvents.begin(); it != FSharedEvents.end(); ++it)
    if (it->EventName == name)
      it->Modified = true;

  // An item without a data set matches by name alone; one whose data set is closed is neither
  // marked nor refreshed.
  auto itemMatches = [&](const TzefRefreshCollectionItem &item) {
    return UpperName(item.EventName) == name && (!item.DataSet || item.DataSet->Active());
  };
  // Handlers may register or unregister while the event is dispatched: walk a copy and
  // skip whoever has left meanwhile.
  auto stillRegistered = [&](TZefDBRefreshClient *c) {
    auto it = FEvents.constFind(name);
    return it != FEvents.constEnd() && it->contains(c);
  };

  const QList<TZefDBRefreshClient *> clients = FEvents.value(name);
  // 2. Marking.
  for (TZefDBRefreshClient *c : clients) {
    if (c == ASender)
      continue;
    const TzefRefreshCollection &col = c->RefreshCollection();
    for (int i = 0; i < col.Count(); ++i) {
      TzefRefreshCollectionItem &item = col.Items(i);
      // Shared items are left out because SetModified(true) raises for one with a data set; step 1
      // has set the flag in the hub.
      if (item.DataSetType != TzefRefreshDataSetType::rdtShared && itemMatches(item))
        item.SetModified(true);
    }
  }
  // 3. Refreshing.
  for (TZefDBRefreshClient *c : clients) {
    if (!stillRegistered(c))
      continue;
    // The marks stay, and SetSuspended(false) works them off with one refresh per item, however
    // many events came in between.
    if (c->Suspended())
      continue;
    const TzefRefreshCollection &col = c->RefreshCollection();
    for (int i = 0; i < col.Count(); ++i) {
      TzefRefreshCollectionItem &item = col.Items(i);
      if (c == ASender && item.DataSetType != TzefRefreshDataSetType::rdtShared)
        continue;
      // Refresh(false) does nothing without a mark. When two windows show one shared data set, the
      // first default refresh clears the hub's flag, so the second finds it clear and the data is
      // reloaded once.
      if (itemMatches(item))
        item.Refresh(false);
    }
  }
  // 4. Listeners, in registration order.
  const QList<IzefDBRefreshListener *> listeners = FListenerEvents.value(name);
  for (IzefDBRefreshListener *l : listeners) {
    auto it = FListenerEvents.constFind(name);
    if (it == FListenerEvents.constEnd() || !it->contains(l))
      continue;
    l->RefreshListenerEvent();
  }
  // 5. To the other workstations.
  if (!AExternal && FRemoteActive) {
    // Queued even while suspended; ResumeRemoteRefresh writes what has gathered. Local dispatch is
    // over by now, so a failing insert does not hold it back.
    FInternalSendStack.push_back(AEventName);
    if (!IsRemoteRefreshSuspended())
      WriteRemoteEvents();
  }
}

// ---- remote side ---------------------------------------------------------------------

TzefDatabaseController *TzefDBRefreshManager::Controller() const
{
  TzefDatabaseController *c = DatabaseController ? DatabaseController : TZefDBControllers::Instance().MainController();
  if (!c)
    ZEF_RAISE(EZEFRefreshManagerException, QStringLiteral("No database controller for the refresh manager"));
  return c;
}

void TzefDBRefreshManager::SetRemoteTableName(const QString &AValue)
{
  // The statements are built from the names on first use and then kept, so a changed name calls
  // ResetRemoteSQL; the other name setters work the same way. The value itself is checked later,
  // in CheckRemoteNames.
  if (AValue != FRemoteTableName)
    ResetRemoteSQL();
  FRemoteTableName = AValue;
}
void TzefDBRefreshManager::SetRemoteKeyFieldName(const QString &AValue)
{
  if (AValue != FRemoteKeyFieldName)
    ResetRemoteSQL();
  FRemoteKeyFieldName = AValue;
}
void TzefDBRefreshManager::SetRemoteEventFieldName(const QString &AValue)
{
  if (AValue != FRemoteEventFieldName)
    ResetRemoteSQL();
  FRemoteEventFieldName = AValue;
}
void TzefDBRefreshManager::SetRemoteSenderIDFieldName(const QString &AValue)
{
  if (AValue != FRemoteSenderIDFieldName)
    ResetRemoteSQL();
  FRemoteSenderIDFieldName = AValue;
}
void TzefDBRefreshManager::SetRemoteEventGeneratorName(const QString &AValue)
{
  if (AValue != FRemoteEventGeneratorName)
    ResetRemoteSQL();
  FRemoteEventGeneratorName = AValue;
}

void TzefDBRefreshManager::CheckRemoteNames() const
{
  for (const QString *n : {&FRemoteTableName, &FRemoteKeyFieldName, &FRemoteEventFieldName,
                           &FRemoteSenderIDFieldName, &FRemoteEventGeneratorName})
    if (!IsIdentifier(*n))
      ZEF_RAISE(EZEFRefreshManagerException, QStringLiteral("Invalid event table name: \"%1\"").arg(*n));
}

const QString &TzefDBRefreshManager::GetRemoteEventSQL()
{
  if (FGetRemoteEventSQL.isEmpty()) {
    CheckRemoteNames();
    // Key and sender come with every row, so the newest key is taken from the very rows
    // that are replayed, and this workstation's own rows still move the key on.
    FGetRemoteEventSQL = QStringLiteral("select %1, %2, %3 from %4 where %1 > :REMOTEKEY order by %1")
                           .arg(FRemoteKeyFieldName, FRemoteSenderIDFieldName, FRemoteEventFieldName,
                                FRemoteTableName);
  }
  return FGetRemoteEventSQL;
}

const QString &TzefDBRefreshManager::GetLastRemoteKeySQL()
{
  if (FGetLastRemoteKeySQL.isEmpty()) {
    CheckRemoteNames();
    FGetLastRemoteKeySQL = QStringLiteral("select first 1 %1 from %2 order by %1 desc")
                             .arg(FRemoteKeyFieldName, FRemoteTableName);
  }
  return FGetLastRemoteKeySQL;
}

const QString &TzefDBRefreshManager::GetRecentKeysSQL()
{
  if (FGetRecentKeysSQL.isEmpty()) {
    CheckRemoteNames();
    FGetRecentKeysSQL = QStringLiteral("select %1 from %2 where %1 > :REMOTEKEY")
                          .arg(FRemoteKeyFieldName, FRemoteTableName);
  }
  return FGetRecentKeysSQL;
}

const QString &TzefDBRefreshManager::SendRemoteEventSQL()
{
  if (FSendRemoteEventSQL.isEmpty()) {
    CheckRemoteNames();
    // The key comes from a generator, which Firebird advances outside transaction control, so a
    // row with a lower key may be committed after one with a higher key. ReadRemoteEvents allows
    // for this with its overlap window.
    FSendRemoteEventSQL = QStringLiteral("insert into %1(%2, %3, %4) values(gen_id(%5, 1), :SENDERID, :EVENTNAME)")
                            .arg(FRemoteTableName, FRemoteKeyFieldName, FRemoteSenderIDFieldName,
                                 FRemoteEventFieldName, FRemoteEventGeneratorName);
  }
  return FSendRemoteEventSQL;
}

void TzefDBRefreshManager::WriteRemoteEvents()
{
  if (FInternalSendStack.empty())
    return;
  TzefDatabaseController &c = *Controller();
  const QString sql = SendRemoteEventSQL();
  TSilentMode silent(c);
  // Newest first. A name leaves the stack only once its row is committed, so a failed
  // insert loses nothing: it is written with the next event or the next resume.
  while (!FInternalSendStack.empty()) {
    c.ExecSQL(sql, {QStringLiteral("SENDERID"), QStringLiteral("EVENTNAME")},
              {Variant(FRemoteSenderID), Variant(FInternalSendStack.back())});
    // For queued A, B, C the rows go in as C, B, A, and the other workstations replay them in that
    // order, by rising key.
    FInternalSendStack.pop_back();
  }
}

std::int64_t TzefDBRefreshManager::ReadNewestKey()
{
  TzefDatabaseController &c = *Controller();
  TSilentMode silent(c);
  Variant v;
  // The -1 for an empty table makes ReadRemoteEvents start with key 0.
  if (!c.ExecSQLResultT(GetLastRemoteKeySQL(), FRemoteKeyFieldName, {}, {}, v) || v.IsNull() || v.IsEmpty())
    return -1;
  return v.AsInt64();
}

void TzefDBRefreshManager::ClearEventTable()
{
  CheckRemoteNames();
  Controller()->ExecSQL(QStringLiteral("delete from %1").arg(FRemoteTableName));
}

void TzefDBRefreshManager::SuspendRemoteRefresh() { ++FRemoteRefreshSuspendedCount; }

bool TzefDBRefreshManager::ResumeRemoteRefresh()
{
  // The loop takes one off only above zero, and a failed exchange reloads cur. From 2, the first
  // call leaves 1 and returns false; the second leaves 0, writes the gathered events if the remote
  // side is active, and returns true. A surplus call stays at 0.
  int cur = FRemoteRefreshSuspendedCount.load();
  while (cur > 0 && !FRemoteRefreshSuspendedCount.compare_exchange_weak(cur, cur - 1)) {
  }
  const bool zero = FRemoteRefreshSuspendedCount.load() == 0;
  if (zero && FRemoteActive)
    WriteRemoteEvents();
  return zero;
}

TzefIdleWorker &TzefDBRefreshManager::Worker() const
{
  return IdleWorker ? *IdleWorker : TzefIdleWorker::Default();
}

void TzefDBRefreshManager::CheckRemoteEvents()
{
  if (IsRemoteRefreshSuspended())
    return;
  // The polling thread gets this far, so the database work is left to the queued procedure. That
  // may run after the hub is gone, hence the weak pointer instead of this.
  std::weak_ptr<TzefDBRefreshManager *> alive = FAlive;
  Worker().Execute([alive] {
    if (auto m = alive.lock())
      (*m)->DoCheckRemoteEvents();
  });
}

void TzefDBRefreshManager::DoCheckRemoteEvents()
{
  if (IsRemoteRefreshSuspended() || !FRemoteActive)
    return;
  try {
    ReadRemoteEvents();
  } catch (const std::exception &e) {
    if (ClassifyDBError(e) != TzefDBErrorKind::dekConnectionLost)
      throw;
    // Polling stops before the handler is told, so a lost connection is not tried again at every
    // tick. Without a handler the exception goes on to the caller.
    StopPolling();
    if (!OnConnectionLost)
      throw;
    OnConnectionLost();
  }
}

void TzefDBRefreshManager::StopPolling()
{
  FRemoteActive = false;
  FRemoteRefreshSuspendedCount = 0;
  if (FRemoteThread) {
    FRemoteThread->Stop();
    FRemoteThread.reset();
  }
}

void TzefDBRefreshManager::ReadRemoteEvents()
{
  TzefDatabaseController &c = *Controller();
  const QString sql = GetRemoteEventSQL();
  QStringList names;
  {
    TSilentMode silent(c);
    std::unique_ptr<TzefTransaction> tr = c.CreateTransaction(QStringLiteral("TR_REMOTEEVENT"),
                                                              TzefTransactionKind::tkReadOnly);
    c.StartTransaction(tr.get());
    // Committed (or, after a failure, rolled back) and freed whatever happens.
    struct TEnd
    {
      TzefDatabaseController &C;
      TzefTransaction *T;
      ~TEnd()
      {
        // The data set is declared after this object and so is released before the commit; the
        // transaction is freed after it. Destructors are noexcept by default, so an exception let
        // out here would end the program.
        try {
          if (C.IsTransactionActive(T))
            C.CommitTransaction(T, true);
        } catch (...) {
        }
      }
    } end{c, tr.get()};

    // Rows at or below the newest key seen but inside the overlap window are read again;
    // the keys already handled there are skipped.
    const std::int64_t low = std::max<std::int64_t>(-1, FLastRemoteKey - RemoteKeyOverlap);
    // If RemoteKeyOverlap were 10 and FLastRemoteKey 100, low would be 90 and keys from 91 on
    // would be read. A key 97 committed only after 100 was read is not in FSeenKeys and is handled
    // now; 100 is there and is skipped.
    TzefDataSetPtr ds = c.ExecSQLResult(sql, {QStringLiteral("REMOTEKEY")}, {Variant(low)}, tr.get());
    std::int64_t newest = FLastRemoteKey;
    std::vector<std::int64_t> handled;
    // By position: every row of the result, the last one included.
    for (int r = 1; r <= ds->RecordCount(); ++r) {
      ds->SetRecNo(r);
      const std::int64_t key = ds->FieldByName(FRemoteKeyFieldName).Value().AsInt64();
      if (FSeenKeys.count(key) || key <= low)
        continue;
      // Noted before the sender check, so this hub's own rows also count as handled and are
      // skipped early at the next poll.
      handled.push_back(key);
      newest = std::max(newest, key);
      if (ds->FieldByName(FRemoteSenderIDFieldName).Value().AsString() == FRemoteSenderID)
        continue;
      const QString name = ds->FieldByName(FRemoteEventFieldName).Value().AsString();
      if (!names.contains(name))
        names.append(name);
    }
    // The key moves only once the rows have been read; a failure above leaves it.
    FSeenKeys.insert(handled.begin(), handled.end());
    FLastRemoteKey = newest;
    // The next poll selects only keys above this bound, so the older ones can leave the set, which
    // keeps it from growing. With newest 105 and an overlap of 10, keys up to 95 go.
    const std::int64_t newLow = FLastRemoteKey - RemoteKeyOverlap;
    FSeenKeys.erase(FSeenKeys.begin(), FSeenKeys.upper_bound(newLow));
  }
  // Handlers run only now, with the read transaction ended and the silent mode restored, so their
  // own statements find the controller in its former state.
  for (const QString &n : std::as_const(names))
    SendEvent(nullptr, n, true);
}

void TzefDBRefreshManager::SetRemoteActive(bool AValue)
{
  if (AValue == FRemoteActive)
    return;
  // The handler can refuse either change by returning false, and the state then stays as it was.
  if (OnRemoteRefreshActivate && !OnRemoteRefreshActivate(this, AValue))
    return;
  if (AValue) {
    // The keys present now count as seen; only rows committed from here on are replayed.
    const std::int64_t newest = ReadNewestKey();
    FSeenKeys.clear();
    if (newest >= 0) {
      TzefDatabaseController &c = *Controller();
      TSilentMode silent(c);
      std::vector<std::int64_t> keys;
      c.ExecSQLResultT(GetRecentKeysSQL(), FRemoteKeyFieldName, {QStringLiteral("REMOTEKEY")},
                       {Variant(std::int64_t(newest - RemoteKeyOverlap))}, keys);
      FSeenKeys.insert(keys.begin(), keys.end());
    }
    FLastRemoteKey = newest;
    FRemoteActive = true;
    FRemoteRefreshSuspendedCount = 0;
    TzefVclIdleMessageBroker::Install();
    // Called only for its effect: a hub without its own IdleWorker asks for the default one here,
    // before the polling thread can.
    Worker();
    // Started last, because its ticks rely on FRemoteActive and the keys set above.
    FRemoteThread = std::make_unique<TzefDBRemoteRefreshThread>(this, FRemoteRefreshTime);
  } else {
    StopPolling();
  }
}

} // namespace zef
