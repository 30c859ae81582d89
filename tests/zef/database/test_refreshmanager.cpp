// Change events inside one program: marking, refreshing, shared data sets, listeners.
#include "zef/database/zefdbrefreshclient.h"
#include "zef/database/zefdbrefreshmanager.h"
#include "zef/database/zefmemtable.h"

#include <gtest/gtest.h>

using namespace zef;

namespace {

// A window: one client with items that count their refreshes.
struct TWindow
{
  // The windows in these tests pass no hub, so their clients have to find the process's single hub
  // themselves.
  explicit TWindow(QString AName, TzefDBRefreshManager *AHub = nullptr) : Client(AHub) { Client.Name = std::move(AName); }

  // Gives every item a counter at the same index. The handler keeps this window's address, so a
  // TWindow must stay where it was built. A test that sets its own OnAfterRefresh replaces the
  // counting, and that counter then stays 0.
  TzefRefreshCollectionItem &AddItem(const QString &AEvent, TzefDataSet *ADataSet = nullptr,
                                     TzefRefreshDataSetType AType = TzefRefreshDataSetType::rdtInternal)
  {
    TzefRefreshCollectionItem &i = Client.RefreshCollection().Add();
    i.EventName = AEvent;
    i.DataSet = ADataSet;
    i.DataSetType = AType;
    const int index = Client.RefreshCollection().Count() - 1;
    Counts.push_back(0);
    // Holds the index, not a reference into Counts, because a later push_back may move the
    // elements.
    i.OnAfterRefresh = [this, index](TzefRefreshCollectionItem &) { ++Counts[size_t(index)]; };
    return i;
  }
  TZefDBRefreshClient Client;
  std::vector<int> Counts;
};

// The table is already open when returned, which matters because a refresh passes over closed data
// sets.
std::unique_ptr<TzefMemTable> OpenTable(const QString &AName)
{
  auto t = std::make_unique<TzefMemTable>(AName);
  t->AddField(QStringLiteral("ID"), TzefFieldType::ftInteger);
  t->CreateDataSet();
  return t;
}

class Events_Dispatch : public ::testing::Test
{
protected:
  // Being a fixture member, it is built anew for each test and outlives the windows declared in
  // the test body, so they can still leave it when they are destroyed. It is gone again before the
  // tests that require no hub.
  TzefDBRefreshManager Hub; // the process's hub for the test
};

TEST_F(Events_Dispatch, SenderSkipsItsOwnItemsButRefreshesSharedOnes)
{
  auto shared = OpenTable(QStringLiteral("ds_SHARED"));
  Hub.RegistrerSharedEvent(QStringLiteral("szamlak"), shared.get());
  TWindow sender(QStringLiteral("sender")), other(QStringLiteral("other"));
  sender.AddItem(QStringLiteral("SZAMLAK"));
  sender.AddItem(QStringLiteral("SZAMLAK"), nullptr, TzefRefreshDataSetType::rdtDialog);
  sender.AddItem(QStringLiteral("SZAMLAK"), shared.get(), TzefRefreshDataSetType::rdtShared);
  other.AddItem(QStringLiteral("SZAMLAK"));
  // Registers the client under the event names of its items, so the items have to be added first.
  sender.Client.Loaded();
  other.Client.Loaded();

  sender.Client.SendEvent(QStringLiteral("SZAMLAK"));
  // The sender's internal and dialog items are passed over, but its shared item runs, as other
  // windows depend on that data set too. The skipped items are not left marked either, which the
  // zero ModifiedCount below confirms.
  EXPECT_EQ(sender.Counts, (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(other.Counts, (std::vector<int>{1}));
  EXPECT_FALSE(Hub.SharedModified(shared.get()));
  EXPECT_EQ(sender.Client.ModifiedCount(), 0);
}

TEST_F(Events_Dispatch, NamesCompareWithoutCase)
{
  TWindow w(QStringLiteral("w"));
  w.AddItem(QStringLiteral("Partnerek"));
  w.Client.Loaded();
  // The name is kept in upper case whatever spelling the item used, so a lookup in Events() has to
  // use upper case.
  ASSERT_TRUE(Hub.Events().contains(QStringLiteral("PARTNEREK")));
  // With a null sender there is no window whose items would be skipped.
  Hub.SendEvent(nullptr, QStringLiteral("partnerek"), true);
  EXPECT_EQ(w.Counts[0], 1);
  Hub.SendEvent(nullptr, QStringLiteral("SZAMLAK"), true);
  EXPECT_EQ(w.Counts[0], 1);
}

TEST_F(Events_Dispatch, SuspendedClientCatchesUpOnlyMarkedItems)
{
  TWindow w(QStringLiteral("w"));
  w.AddItem(QStringLiteral("SZAMLAK"));
  w.AddItem(QStringLiteral("PARTNEREK"));
  w.AddItem(QStringLiteral("KESZLETEK"));
  w.Client.Loaded();
  w.Client.SetSuspended(true);
  Hub.SendEvent(nullptr, QStringLiteral("SZAMLAK"), true);
  Hub.SendEvent(nullptr, QStringLiteral("KESZLETEK"), true);
  EXPECT_EQ(w.Counts, (std::vector<int>{0, 0, 0}));
  // While suspended, the client only marks its items. Resuming refreshes the two marked ones and
  // clears their marks, while PARTNEREK, which had no event, stays at 0.
  EXPECT_EQ(w.Client.ModifiedCount(), 2);
  w.Client.SetSuspended(false);
  EXPECT_EQ(w.Counts, (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(w.Client.ModifiedCount(), 0);
  // Nothing new: resuming again refreshes nothing.
  w.Client.SetSuspended(true);
  w.Client.SetSuspended(false);
  EXPECT_EQ(w.Counts, (std::vector<int>{1, 0, 1}));
}

TEST_F(Events_Dispatch, SharedDataSetOfThreeWindowsIsRefreshedOnce)
{
  auto shared = OpenTable(QStringLiteral("ds_PARTNER"));
  Hub.RegistrerSharedEvent(QStringLiteral("PARTNEREK"), shared.get());
  Hub.RegistrerSharedEvent(QStringLiteral("OTHER"), shared.get()); // already registered: unchanged
  TWindow a(QStringLiteral("a")), b(QStringLiteral("b")), c(QStringLiteral("c"));
  for (TWindow *w : {&a, &b, &c}) {
    w->AddItem(QStringLiteral("PARTNEREK"), shared.get(), TzefRefreshDataSetType::rdtShared);
    w->Client.Loaded();
  }
  Hub.SendEvent(nullptr, QStringLiteral("PARTNEREK"), true);
  // The three items share one flag in the hub, so the first refresh clears it and the other two
  // find nothing to do. The sum is compared because it does not matter which window did the work.
  EXPECT_EQ(a.Counts[0] + b.Counts[0] + c.Counts[0], 1);
  Hub.SendEvent(nullptr, QStringLiteral("OTHER"), true);
  EXPECT_EQ(a.Counts[0] + b.Counts[0] + c.Counts[0], 1);
}

TEST_F(Events_Dispatch, ClosedDataSetIsLeftAloneItemWithoutDataSetRunsItsHandlers)
{
  auto closed = OpenTable(QStringLiteral("ds_CLOSED"));
  closed->Close();
  TWindow w(QStringLiteral("w"));
  w.AddItem(QStringLiteral("SZAMLAK"), closed.get());
  TzefRefreshCollectionItem &bare = w.AddItem(QStringLiteral("SZAMLAK"));
  std::vector<QString> order;
  bare.OnBeforeRefresh = [&](TzefRefreshCollectionItem &i) {
    order.push_back(QStringLiteral("before"));
    EXPECT_TRUE(i.Modified());
  };
  // Replaces the counter set by AddItem. The mark is still set in the handler before the refresh
  // and already cleared in the one after it.
  bare.OnAfterRefresh = [&](TzefRefreshCollectionItem &i) {
    order.push_back(QStringLiteral("after"));
    EXPECT_FALSE(i.Modified());
  };
  w.Client.OnRefresh = [&](TZefDBRefreshClient &, const QString &AEvent, TzefDataSet *ADataSet) {
    order.push_back(QStringLiteral("client ") + AEvent + (ADataSet ? QStringLiteral(" ds") : QString()));
  };
  w.Client.Loaded();
  Hub.SendEvent(nullptr, QStringLiteral("SZAMLAK"), true);
  EXPECT_EQ(w.Counts[0], 0);
  // The closed set's item loses its mark although nothing was refreshed, so it does not count as
  // waiting afterwards.
  EXPECT_FALSE(w.Client.RefreshCollection().Items(0).Modified());
  // The client's own handler runs once, for the bare item. The missing " ds" shows that it got no
  // data set, and the closed one caused no call at all.
  EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("before"), QStringLiteral("after"), QStringLiteral("client SZAMLAK")}));
}

TEST_F(Events_Dispatch, OwnRefreshHandlerReplacesTheDefaultAndKeepsTheFlag)
{
  TWindow w(QStringLiteral("w"));
  TzefRefreshCollectionItem &i = w.AddItem(QStringLiteral("SZAMLAK"));
  int handled = 0;
  i.OnRefresh = [&](TzefRefreshCollectionItem &) { ++handled; };
  w.Client.Loaded();
  Hub.SendEvent(nullptr, QStringLiteral("SZAMLAK"), true);
  EXPECT_EQ(handled, 1);
  // With its own OnRefresh the item skips the default work, including the call to OnAfterRefresh
  // and the clearing of the mark.
  EXPECT_EQ(w.Counts[0], 0);
  EXPECT_TRUE(i.Modified());
  w.Client.RefreshAll();
  EXPECT_EQ(handled, 2);
}

TEST_F(Events_Dispatch, OrderSharedFlagsThenClientsThenListeners)
{
  auto shared = OpenTable(QStringLiteral("ds_S"));
  Hub.RegistrerSharedEvent(QStringLiteral("X"), shared.get());
  std::vector<QString> log;
  // Registered before the window, yet it has to run after the window's item: the kind of receiver
  // decides first, and only listeners among themselves follow the order of registration.
  const auto h1 = Hub.RegisterEvent(QStringLiteral("X"), [&] { log.push_back(QStringLiteral("proc1")); });
  TWindow w(QStringLiteral("w"));
  w.AddItem(QStringLiteral("X")).OnBeforeRefresh = [&](TzefRefreshCollectionItem &) {
    log.push_back(QStringLiteral("item"));
    // Shared data sets are marked before any client runs, so a handler can already ask for their
    // state.
    EXPECT_TRUE(Hub.SharedModified(shared.get()));
  };
  w.Client.Loaded();
  Hub.RegisterEvent(QStringLiteral("x"), [&] { log.push_back(QStringLiteral("proc2")); });
  Hub.SendEvent(nullptr, QStringLiteral("X"), false);
  EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("item"), QStringLiteral("proc1"), QStringLiteral("proc2")}));
  // Not active remotely: nothing waits to be written.
  EXPECT_EQ(Hub.PendingRemoteEvents(), 0);

  Hub.UnRegisterEvent(QStringLiteral("X"), h1);
  Hub.UnRegisterEvent(QStringLiteral("X"), h1); // a second time does nothing
  log.clear();
  Hub.SendEvent(nullptr, QStringLiteral("X"), true);
  EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("item"), QStringLiteral("proc2")}));
}

TEST_F(Events_Dispatch, LastClientLeavingRemovesTheName)
{
  {
    TWindow a(QStringLiteral("a")), b(QStringLiteral("b"));
    a.AddItem(QStringLiteral("SZAMLAK"));
    b.AddItem(QStringLiteral("SZAMLAK"));
    a.Client.Loaded();
    b.Client.Loaded();
    // Loaded has registered this client already; a repeated call must not add a second entry, or
    // the size below would be 3.
    a.Client.RegisterEvents(); // a client is listed once
    EXPECT_EQ(Hub.Events().value(QStringLiteral("SZAMLAK")).size(), 2);
    a.Client.UnRegisterEvents();
    EXPECT_EQ(Hub.Events().value(QStringLiteral("SZAMLAK")).size(), 1);
  }
  // The end of the block destroys b, which takes the last client off the list. The name itself
  // then goes too, instead of staying with an empty list.
  EXPECT_FALSE(Hub.Events().contains(QStringLiteral("SZAMLAK")));
}

TEST_F(Events_Dispatch, ListenerFailureStopsTheDispatchAndPropagates)
{
  int later = 0;
  // The exception travels through SendEvent to its caller, so listeners registered after the
  // failing one do not hear of this event.
  Hub.RegisterEvent(QStringLiteral("X"), [] { ZEF_RAISE(EZEFException, QStringLiteral("boom")); });
  Hub.RegisterEvent(QStringLiteral("X"), [&] { ++later; });
  EXPECT_THROW(Hub.SendEvent(nullptr, QStringLiteral("X"), true), EZEFException);
  EXPECT_EQ(later, 0);
}

TEST_F(Events_Dispatch, UnregisteringDuringDispatchIsSafe)
{
  auto w2 = std::make_unique<TWindow>(QStringLiteral("w2"));
  TWindow w1(QStringLiteral("w1"));
  // Destroys another window of the same event in the middle of the dispatch. The hub must not
  // touch that client again and still has to finish w1's refresh, so its counter reaches 1.
  w1.AddItem(QStringLiteral("X")).OnBeforeRefresh = [&](TzefRefreshCollectionItem &) { w2.reset(); };
  w2->AddItem(QStringLiteral("X"));
  w1.Client.Loaded();
  w2->Client.Loaded();
  Hub.SendEvent(nullptr, QStringLiteral("X"), true);
  EXPECT_EQ(w1.Counts[0], 1);
  EXPECT_FALSE(w2);
}

TEST_F(Events_Dispatch, MisuseRaises)
{
  EXPECT_EQ(RefreshManager(true), &Hub);
  // A try block is used instead of EXPECT_THROW so that the message can be compared as well.
  try {
    TzefDBRefreshManager second;
    FAIL() << "a second hub was made";
  } catch (const EZEFRefreshManagerException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Csak egy RefreshManager lehet a programon belül!"));
  }
  // The failed second construction must leave the first hub in place.
  EXPECT_EQ(RefreshManager(false), &Hub);

  auto shared = OpenTable(QStringLiteral("ds_NOTREG"));
  TWindow w(QStringLiteral("w"));
  // Never loaded, so the item itself is asked. For a shared item the mark lives in the hub, and
  // reading it fails while the data set is not registered there.
  TzefRefreshCollectionItem &i = w.AddItem(QStringLiteral("X"), shared.get(), TzefRefreshDataSetType::rdtShared);
  try {
    (void)i.Modified();
    FAIL();
  } catch (const EZEFRefreshManagerException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("ds_NOTREG dataset nincs beregisztrálva a refreshmanager shared datasetek közé!"));
  }
  Hub.RegistrerSharedEvent(QStringLiteral("X"), shared.get());
  try {
    // Registration makes the flag readable, but it belongs to all users of the data set, so a
    // single item may not set it.
    i.SetModified(true);
    FAIL();
  } catch (const EZEFRefreshManagerException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("A shared dataSet modified flag nem állítható"));
  }
  Hub.UnRegistrerSharedEvent(shared.get());
  EXPECT_FALSE(Hub.IsSharedDataSet(shared.get()));
}

TEST(Events_NoHub, ClientNeedsAHubToRegisterButNotToLeave)
{
  // The remaining checks mean something only while no hub exists. With false the function returns
  // null, with true it raises.
  ASSERT_EQ(RefreshManager(false), nullptr);
  try {
    (void)RefreshManager(true);
    FAIL();
  } catch (const EZEFRefreshManagerException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Nincs RefreshManager létrehozva!"));
  }
  TZefDBRefreshClient empty;
  empty.RefreshCollection().Add(); // no event name: nothing to register
  EXPECT_NO_THROW(empty.Loaded());
  TZefDBRefreshClient named;
  named.RefreshCollection().Add().EventName = QStringLiteral("X");
  // A name to register makes the hub necessary. Both clients are then destroyed without one, which
  // must not raise.
  EXPECT_THROW(named.Loaded(), EZEFRefreshManagerException);
}

TEST(Events_NoHub, DisplayNames)
{
  TZefDBRefreshClient c;
  TzefRefreshCollectionItem &i = c.RefreshCollection().Add();
  EXPECT_EQ(i.DisplayName(), QStringLiteral("TzefRefreshCollectionItem"));
  i.EventName = QStringLiteral("SZAMLAK");
  EXPECT_EQ(i.DisplayName(), QStringLiteral("SZAMLAK"));
  TzefMemTable t(QStringLiteral("uds_Szamla"));
  i.DataSet = &t;
  // The data set's name is added in brackets after the event name; without an event name the class
  // name stands in.
  EXPECT_EQ(i.DisplayName(), QStringLiteral("SZAMLAK (uds_Szamla)"));
  // The search ignores case and returns the item itself, or null when no item has that event.
  EXPECT_EQ(c.RefreshCollection().GetItemByEventName(QStringLiteral("szamlak")), &i);
  EXPECT_EQ(c.RefreshCollection().GetItemByEventName(QStringLiteral("X")), nullptr);
}

} // namespace
