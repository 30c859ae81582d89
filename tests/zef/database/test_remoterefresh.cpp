// Change events between two programs on one database: writing, polling, replaying.
#include "zef/common/eventloopwait.h"
#include "eventstestschema.h"
#include "support/fbtestdatabase.h"
#include "zef/common/zefidleworker.h"
#include "zef/database/szamlatukorcache.h"
#include "zef/database/zefdbrefreshclient.h"
#include "zef/database/zefdbrefreshmanager.h"
#include "zef/database/zefmainrefreshsettings.h"
#include "zef/database/zefquery.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace zef;
using orvena::test::FbTestDatabase;
using orvena::test::WaitUntil;

namespace {

// The chart-of-accounts cache of the second program, on that program's connection.
class TOtherProgramSzamlatukorCache : public TSzamlatukorCache
{
public:
  // The controller is only borrowed, so it must outlive the cache; the hub goes to the base class,
  // which listens there for the events that empty the cache.
  TOtherProgramSzamlatukorCache(TzefDatabaseController *AController, TzefDBRefreshManager *AHub)
    : TSzamlatukorCache(AHub), FController(AController) {}

protected:
  TzefDatabaseController *DoGetController() const override { return FController; }

private:
  TzefDatabaseController *FController;
};

// Two hubs in one process play the two programs. Each has its own connection to the same database,
// so an event can pass from one to the other only through the event table. The logs record which
// handlers ran at which hub.
class Events_Remote : public ::testing::Test
{
protected:
  // Declared first and therefore destroyed last: the connections below close before the database
  // goes, and the hubs go before the connections they point to.
  FbTestDatabase db{orvena::test::EventsTestSchema()};
  std::unique_ptr<TzefFirebirdController> ca = db.Connect();
  std::unique_ptr<TzefFirebirdController> cb = db.Connect();
  // Long periods: the tests run the checks themselves unless they test the thread.
  TzefRemoteRefreshSettings Settings{true, 600};
  TzefDBRefreshManager A{TzefDBRefreshManager::TScope::Private};
  TzefDBRefreshManager B{TzefDBRefreshManager::TScope::Private};
  QStringList ReplayedAtA, ReplayedAtB;

  void SetUp() override
  {
    for (auto [hub, c, log] : {std::tuple{&A, ca.get(), &ReplayedAtA}, std::tuple{&B, cb.get(), &ReplayedAtB}}) {
      // The lambda reads Settings through the fixture when it is called, not now, so a test can
      // still change Settings as long as it does so before SetRemoteActive.
      TzefMainRefreshSettings::Configure(*hub, [this] { return Settings; });
      hub->DatabaseController = c;
      // The handler runs for local dispatch as well as for replay, so a hub's log also holds the
      // events it sent itself. Keeping the pointer n is fine because it points to a string
      // literal.
      for (const char *n : {"SZAMLAK", "PARTNEREK", "FIRST", "SECOND", "OLD", "X", "Y"})
        hub->RegisterEvent(QString::fromLatin1(n), [log, n] { log->append(QString::fromLatin1(n)); });
    }
  }

  // Rows come back in key order, which is the order in which the keys were drawn, not necessarily
  // the order of the commits.
  QStringList TableRows(const QString &ATable = QStringLiteral("ORVENA_EVENTS"),
                        const QString &AKey = QStringLiteral("ORVENAEVENT_ID"))
  {
    std::vector<QString> names;
    ca->ExecSQLResultT(QStringLiteral("select EVENTNAME from %1 order by %2").arg(ATable, AKey), QStringLiteral("EVENTNAME"),
                       {}, {}, names);
    return QStringList(names.begin(), names.end());
  }
};

TEST_F(Events_Remote, EventOfOneProgramReachesTheOtherAndIsNotWrittenBack)
{
  A.SetRemoteActive(true);
  B.SetRemoteActive(true);
  // A GUID in braces: 32 hex digits, 4 hyphens and 2 braces make 38 characters.
  EXPECT_EQ(A.RemoteSenderID().size(), 38);
  EXPECT_NE(A.RemoteSenderID(), B.RemoteSenderID());
  EXPECT_EQ(B.LastRemoteKey(), -1); // empty table

  A.SendEvent(nullptr, QStringLiteral("SZAMLAK"), false);
  EXPECT_EQ(ReplayedAtA, QStringList{QStringLiteral("SZAMLAK")}); // local dispatch at once
  EXPECT_EQ(TableRows(), QStringList{QStringLiteral("SZAMLAK")});
  // With a period of 600 seconds the polling thread does not get in the way, so the test decides
  // exactly when B looks at the table.
  B.DoCheckRemoteEvents();
  EXPECT_EQ(ReplayedAtB, QStringList{QStringLiteral("SZAMLAK")});
  EXPECT_EQ(TableRows(), QStringList{QStringLiteral("SZAMLAK")}); // replayed, not written back

  // A's own row is not replayed at A; the key still moves past it.
  A.DoCheckRemoteEvents();
  // The single entry is from the local dispatch above; a second one would mean that A had replayed
  // its own row.
  EXPECT_EQ(ReplayedAtA, QStringList{QStringLiteral("SZAMLAK")});
  EXPECT_EQ(A.LastRemoteKey(), B.LastRemoteKey());
  B.DoCheckRemoteEvents();
  EXPECT_EQ(ReplayedAtB.size(), 1); // nothing new
}

TEST_F(Events_Remote, FirstCheckReadsEveryRowOfOthersButNotWhatWasThereBeforeStarting)
{
  A.SetRemoteActive(true);
  A.SendEvent(nullptr, QStringLiteral("OLD"), false);
  // Activation takes the highest key present as the starting point, so OLD counts as already seen.
  B.SetRemoteActive(true);
  EXPECT_GE(B.LastRemoteKey(), 0);
  A.SendEvent(nullptr, QStringLiteral("X"), false);
  A.SendEvent(nullptr, QStringLiteral("Y"), false);
  A.SendEvent(nullptr, QStringLiteral("X"), false);
  B.DoCheckRemoteEvents();
  // The three rows are X, Y, X. The repeated X collapses into its first occurrence; keeping the
  // last one instead would give Y, X.
  EXPECT_EQ(ReplayedAtB, (QStringList{QStringLiteral("X"), QStringLiteral("Y")})); // once each, in key order
}

TEST_F(Events_Remote, RowCommittedLateWithAnOlderKeyIsStillReplayed)
{
  A.SetRemoteActive(true);
  B.SetRemoteActive(true);
  // Another program's transaction draws a key and commits only after a newer row.
  auto late = ca->CreateTransaction(QStringLiteral("tr_LATE"));
  ca->StartTransaction(late.get());
  // Generators work outside transactions, so FIRST takes its key now although deNone leaves the
  // row uncommitted and invisible to B. SECOND then gets the higher key and is visible first.
  ca->ExecSQL(QStringLiteral("insert into ORVENA_EVENTS (ORVENAEVENT_ID, SENDER_ID, EVENTNAME) "
                             "values (gen_id(GEN_ORVENAEVENT_ID, 1), :S, :E)"),
              {QStringLiteral("S"), QStringLiteral("E")},
              {Variant(QStringLiteral("{00000000-0000-0000-0000-000000000001}")), Variant(QStringLiteral("FIRST"))},
              late.get(), TzefTransactionEnd::deNone);
  A.SendEvent(nullptr, QStringLiteral("SECOND"), false);
  B.DoCheckRemoteEvents();
  EXPECT_EQ(ReplayedAtB, QStringList{QStringLiteral("SECOND")});
  // FIRST now appears below B's last key. A check that asked only for keys above the last one
  // would lose it, so the check has to look back over a range of older keys.
  ca->CommitTransaction(late.get(), true);
  B.DoCheckRemoteEvents();
  EXPECT_EQ(ReplayedAtB, (QStringList{QStringLiteral("SECOND"), QStringLiteral("FIRST")}));
  B.DoCheckRemoteEvents();
  EXPECT_EQ(ReplayedAtB.size(), 2); // the overlap window replays nothing twice
}

TEST_F(Events_Remote, KeysBeyondThirtyTwoBits)
{
  for (TzefDBRefreshManager *hub : {&A, &B}) {
    // The names must be set before activation, because activating already reads the last key from
    // the table they name.
    hub->SetRemoteTableName(QStringLiteral("ORVENA_EVENTS64"));
    hub->SetRemoteKeyFieldName(QStringLiteral("EVENT_ID"));
    hub->SetRemoteEventGeneratorName(QStringLiteral("GEN_EVENT64_ID"));
  }
  ca->ExecSQL(QStringLiteral("alter sequence GEN_EVENT64_ID restart with 5000000000"));
  A.SetRemoteActive(true);
  A.SendEvent(nullptr, QStringLiteral("OLD"), false);
  B.SetRemoteActive(true);
  EXPECT_GT(B.LastRemoteKey(), std::int64_t(5000000000));
  A.SendEvent(nullptr, QStringLiteral("X"), false);
  B.DoCheckRemoteEvents();
  EXPECT_EQ(ReplayedAtB, QStringList{QStringLiteral("X")});
  // OLD got 5000000001 and X 5000000002. Cut to 32 bits, the latter would be 705032706, so the
  // exact comparison shows that the key stays 64 bits wide all the way.
  EXPECT_EQ(B.LastRemoteKey(), std::int64_t(5000000002));
  EXPECT_EQ(TableRows(QStringLiteral("ORVENA_EVENTS64"), QStringLiteral("EVENT_ID")),
            (QStringList{QStringLiteral("OLD"), QStringLiteral("X")}));
}

TEST_F(Events_Remote, SuspendedEventsAreWrittenOnResumeNewestFirstInactiveNever)
{
  A.SetRemoteActive(true);
  A.SuspendRemoteRefresh();
  // Suspension is counted: two calls need two resumes. The first resume returns false and writes
  // nothing, the second returns true and writes the pending events.
  A.SuspendRemoteRefresh();
  A.SendEvent(nullptr, QStringLiteral("X"), false);
  A.SendEvent(nullptr, QStringLiteral("Y"), false);
  EXPECT_EQ(A.PendingRemoteEvents(), 2);
  EXPECT_TRUE(TableRows().isEmpty());
  EXPECT_FALSE(A.ResumeRemoteRefresh());
  EXPECT_TRUE(TableRows().isEmpty());
  EXPECT_TRUE(A.ResumeRemoteRefresh());
  EXPECT_TRUE(A.ResumeRemoteRefresh()); // stays at 0
  EXPECT_FALSE(A.IsRemoteRefreshSuspended());
  // Y was sent last but is written first, so it has the lower key.
  EXPECT_EQ(TableRows(), (QStringList{QStringLiteral("Y"), QStringLiteral("X")}));

  A.SetRemoteActive(false);
  A.SendEvent(nullptr, QStringLiteral("SZAMLAK"), false);
  // An event sent while inactive is dropped for the other programs: it is neither queued for later
  // nor written, and the table keeps its two rows.
  EXPECT_EQ(A.PendingRemoteEvents(), 0);
  EXPECT_EQ(TableRows().size(), 2);
}

TEST_F(Events_Remote, SuspendedReceiverChecksNothingUntilResumed)
{
  A.SetRemoteActive(true);
  B.SetRemoteActive(true);
  A.SendEvent(nullptr, QStringLiteral("X"), false);
  B.SuspendRemoteRefresh();
  const auto key = B.LastRemoteKey();
  B.DoCheckRemoteEvents();
  EXPECT_TRUE(ReplayedAtB.isEmpty());
  // The key must stand still during suspension. If it moved past X here, the check after resuming
  // would no longer find the event.
  EXPECT_EQ(B.LastRemoteKey(), key);
  B.ResumeRemoteRefresh();
  B.DoCheckRemoteEvents();
  EXPECT_EQ(ReplayedAtB, QStringList{QStringLiteral("X")});
}

TEST_F(Events_Remote, PollingThreadAndIdleWorkerRefreshTheOtherProgramsWindow)
{
  // Must come before activation, which takes the period over: 1 second becomes 1000 ms. No check
  // is called by hand in this test; the thread has to trigger it.
  Settings.RemoteRefreshPeriod = 1;
  A.SetRemoteActive(true);
  B.SetRemoteActive(true);
  EXPECT_EQ(B.RemoteRefreshTime(), 1000u);
  ASSERT_TRUE(B.PollingThreadRunning());

  // The second program's list window and an edit window that is open meanwhile.
  TzefQuery list(QStringLiteral("q_LIST"), cb.get());
  list.SetSQL(QStringLiteral("select ID, NEV from ZEF_REFRESHTEST order by ID"));
  list.Open();
  TzefQuery edited(QStringLiteral("q_EDITED"), cb.get());
  edited.SetSQL(list.SQL());
  edited.Open();
  // Declared after the queries they refresh, so the clients are destroyed first and never hold a
  // dead data set.
  TZefDBRefreshClient listWindow(&B), editWindow(&B);
  listWindow.RefreshCollection().Add().EventName = QStringLiteral("ZEF_REFRESHTEST");
  listWindow.RefreshCollection().Items(0).DataSet = &list;
  // Lower case on purpose: event names match regardless of case.
  editWindow.RefreshCollection().Add().EventName = QStringLiteral("zef_refreshtest");
  editWindow.RefreshCollection().Items(0).DataSet = &edited;
  listWindow.Loaded();
  editWindow.Loaded();
  editWindow.SetSuspended(true);

  // The first program writes and tells.
  TZefDBRefreshClient writer(&A);
  writer.RefreshCollection().Add().EventName = QStringLiteral("ZEF_REFRESHTEST");
  writer.Loaded();
  // The row has to be committed before the event goes out, otherwise the other connection could
  // reread its list too early and miss it.
  ca->ExecSQL(QStringLiteral("insert into ZEF_REFRESHTEST (ID, NEV) values (1, 'egy')"));
  writer.SendEvent(QStringLiteral("ZEF_REFRESHTEST"));

  // The wait keeps the event loop turning, since the check queued by the thread is carried out in
  // the main thread's idle time.
  EXPECT_TRUE(WaitUntil([&] { return list.RecordCount() == 1; }, 10000));
  EXPECT_EQ(edited.RecordCount(), 0);
  // The suspended client leaves its data set alone but counts the event, which is how it knows to
  // reread when suspension ends.
  EXPECT_EQ(editWindow.ModifiedCount(), 1);
  editWindow.SetSuspended(false); // catches up
  EXPECT_EQ(edited.RecordCount(), 1);
  EXPECT_EQ(TableRows(), QStringList{QStringLiteral("ZEF_REFRESHTEST")});
}

TEST_F(Events_Remote, CacheOfTheOtherProgramEmptiesWhenItsEventArrives)
{
  // The source is static and shared by every cache in the process, so it is cleared again at the
  // end of the test. Firm 3 matches CEG_ID in the row below.
  TSzamlatukorCache::SetCurrentFirmIDSource([] { return 3; });
  ca->ExecSQL(QStringLiteral("insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, "
                             "MEGNEVEZES_HU) values (1, 3, 17, '311', 'Vevők')"));
  A.SetRemoteActive(true);
  B.SetRemoteActive(true);
  TOtherProgramSzamlatukorCache cache(cb.get(), &B);
  EXPECT_EQ(cache.Caption(17, QStringLiteral("311")), QStringLiteral("Vevők"));
  EXPECT_EQ(cache.CahceCount(), 1);

  // A plain update sends no event, so the cache cannot know of it until SZAMLATUKROK is announced.
  ca->ExecSQL(QStringLiteral("update SZAMLATUKROK set MEGNEVEZES_HU = 'Belföldi vevők' where SZAMLATUKOR_ID = 1"));
  EXPECT_EQ(cache.Caption(17, QStringLiteral("311")), QStringLiteral("Vevők")); // still the cached row
  A.SendEvent(nullptr, QStringLiteral("SZAMLATUKROK"), false);
  B.DoCheckRemoteEvents();
  EXPECT_EQ(cache.CahceCount(), 0);
  EXPECT_EQ(cache.Caption(17, QStringLiteral("311")), QStringLiteral("Belföldi vevők"));
  TSzamlatukorCache::SetCurrentFirmIDSource({});
}

TEST_F(Events_Remote, ActivationFollowsTheUsersSettings)
{
  Settings.RemoteRefresh = false;
  // This is only a request: with RemoteRefresh off in the settings the hub stays inactive and
  // starts no thread.
  A.SetRemoteActive(true);
  EXPECT_FALSE(A.RemoteActive());
  EXPECT_FALSE(A.PollingThreadRunning());

  Settings = {true, 7};
  A.SendEvent(nullptr, QStringLiteral("X"), false); // not active: not written
  ca->ExecSQL(QStringLiteral("insert into ORVENA_EVENTS values (gen_id(GEN_ORVENAEVENT_ID, 1), 'x', 'OLD')"));
  A.SetRemoteActive(true);
  EXPECT_TRUE(A.RemoteActive());
  EXPECT_EQ(A.RemoteRefreshTime(), 7000u);
  // Two attachments on the database: the table is kept.
  EXPECT_EQ(TableRows(), QStringList{QStringLiteral("OLD")});
}

TEST(Events_RemoteAlone, EventTableIsEmptiedWhenNoOtherWorkstationIsConnected)
{
  FbTestDatabase db{orvena::test::EventsTestSchema()};
  auto c = db.Connect();
  c->ExecSQL(QStringLiteral("insert into ORVENA_EVENTS values (gen_id(GEN_ORVENAEVENT_ID, 1), 'x', 'OLD')"));
  // The precondition of the whole test: the table may be emptied only while this is the sole
  // attachment, as another program might still have rows to read.
  ASSERT_EQ(c->GetConnectedUserCount(), 1);
  TzefDBRefreshManager hub{TzefDBRefreshManager::TScope::Private};
  TzefMainRefreshSettings::Configure(hub, [] { return TzefRemoteRefreshSettings{true, 600}; });
  // The hub's own default of 10 seconds; the configured 600 seconds apply only from activation.
  EXPECT_EQ(hub.RemoteRefreshTime(), 10000u);
  EXPECT_EQ(hub.RemoteTableName(), QStringLiteral("ORVENA_EVENTS"));
  hub.DatabaseController = c.get();
  hub.SetRemoteActive(true);
  Variant rows;
  c->ExecSQLResultT(QStringLiteral("select count(*) as N from ORVENA_EVENTS"), QStringLiteral("N"), {}, {}, rows);
  EXPECT_EQ(rows.AsInteger(), 0);
  // The generator goes on: a new row still has a higher key than the one removed.
  EXPECT_EQ(c->GetGeneratorValue(QStringLiteral("GEN_ORVENAEVENT_ID")), 1);
}

TEST_F(Events_Remote, StoppingPollingReturnsAtOnce)
{
  // Without the activation hook the period set by hand on the next line is not replaced by the
  // settings.
  A.OnRemoteRefreshActivate = nullptr;
  A.SetRemoteRefreshTime(600000);
  A.SetRemoteActive(true);
  ASSERT_TRUE(A.PollingThreadRunning());
  QElapsedTimer t;
  t.start();
  A.SetRemoteActive(false);
  // Far below the 600000 ms period, so stopping must wake the waiting thread rather than let it
  // sleep to the end.
  EXPECT_LT(t.elapsed(), 2000);
  EXPECT_FALSE(A.PollingThreadRunning());
}

TEST_F(Events_Remote, FailingCheckKeepsTheLastKey)
{
  A.SetRemoteActive(true);
  B.SetRemoteActive(true);
  A.SendEvent(nullptr, QStringLiteral("X"), false);
  const auto key = B.LastRemoteKey();
  B.SetRemoteSenderIDFieldName(QStringLiteral("NO_SUCH_COLUMN"));
  EXPECT_ANY_THROW(B.DoCheckRemoteEvents());
  EXPECT_EQ(B.LastRemoteKey(), key);
  // The silent mode of the connection must be switched back even when the check leaves by an
  // exception.
  EXPECT_FALSE(cb->SilentSQLMode);
  B.SetRemoteSenderIDFieldName(QStringLiteral("SENDER_ID"));
  // Because the failed check left the key alone, the next good one still finds X.
  B.DoCheckRemoteEvents();
  EXPECT_EQ(ReplayedAtB, QStringList{QStringLiteral("X")});
}

TEST(Events_RemoteNoDb, NoCheckIsQueuedWhileSuspendedAndAQueuedCheckOutlivesNoHub)
{
  // Declared outside the block so that it outlives the hub and is left holding checks whose hub
  // has been destroyed.
  TzefIdleWorker worker;
  {
    TzefDBRefreshManager hub{TzefDBRefreshManager::TScope::Private};
    hub.IdleWorker = &worker;
    hub.SuspendRemoteRefresh();
    hub.CheckRemoteEvents();
    EXPECT_EQ(worker.Count(), 0);
    hub.ResumeRemoteRefresh();
    hub.CheckRemoteEvents();
    hub.CheckRemoteEvents(); // not merged
    EXPECT_EQ(worker.Count(), 2);
  }
  worker.IdleTurn(); // the hub is gone: the checks do nothing
  worker.IdleTurn();
  EXPECT_EQ(worker.Count(), 0);
}

TEST(Events_RemoteNoDb, NamesMustBePlainIdentifiers)
{
  TzefDBRefreshManager hub{TzefDBRefreshManager::TScope::Private};
  // The setter accepts any text; the refusal comes when the name is about to go into a statement.
  // Table names cannot be bound as parameters, so they are checked instead.
  hub.SetRemoteTableName(QStringLiteral("ORVENA_EVENTS; delete from USERS"));
  EXPECT_THROW(hub.ClearEventTable(), EZEFRefreshManagerException);
}

} // namespace
