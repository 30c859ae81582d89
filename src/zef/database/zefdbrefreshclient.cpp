/*
 * Connects one window's data sets to the change events of the refresh hub. Loaded registers the
 * items' event names; the hub then marks the matching items and calls their Refresh, which reloads
 * the data set and clears the mark. While the client is suspended the marks only gather, and
 * RefreshItems works them off later. Items of shared data sets have no mark of their own and go
 * through the hub's flag.
 */
#include "zefdbrefreshclient.h"

#include "zefdataset.h"
#include "zefdbrefreshmanager.h"

#include <QLocale>

namespace zef {

// ---- item ----------------------------------------------------------------------------

TZefDBRefreshClient &TzefRefreshCollectionItem::RefreshClient() const { return FCollection.RefreshClient(); }

bool TzefRefreshCollectionItem::Modified() const
{
  if (IsSharedDataSetItem())
    return RefreshClient().Manager(true)->SharedModified(DataSet);
  return FModified;
}

void TzefRefreshCollectionItem::SetModified(bool AValue)
{
  if (IsSharedDataSetItem()) {
    if (AValue)
      ZEF_RAISE(EZEFRefreshManagerException, QStringLiteral("A shared dataSet modified flag nem állítható"));
    RefreshClient().Manager(true)->ClearSharedModified(DataSet);
    return;
  }
  FModified = AValue;
}

QString TzefRefreshCollectionItem::DisplayName() const
{
  // Event "ORDERS" with data set "dsOrders" gives "ORDERS (dsOrders)"; without an event name it is
  // "(dsOrders)".
  QString s = EventName;
  if (DataSet) {
    if (!s.isEmpty())
      s += u' ';
    s += u'(' + DataSet->Name + u')';
  }
  return s.isEmpty() ? QStringLiteral("TzefRefreshCollectionItem") : s;
}

void TzefRefreshCollectionItem::Refresh(bool AForced)
{
  if (!AForced && !Modified())
    return;
  // The item's own handler takes over completely: reloading, clearing the mark and the client's
  // OnRefresh are then left to it.
  if (OnRefresh) {
    OnRefresh(*this);
    return;
  }
  if (OnBeforeRefresh)
    OnBeforeRefresh(*this);
  if (DataSet && DataSet->Active())
    DataSet->Refresh();
  // Cleared only after the reload, so if that raises, the item stays marked and the next
  // non-forced refresh tries again.
  SetModified(false);
  if (OnAfterRefresh)
    OnAfterRefresh(*this);
  TZefDBRefreshClient &client = RefreshClient();
  if (client.OnRefresh)
    client.OnRefresh(client, EventName, DataSet);
}

// ---- collection ----------------------------------------------------------------------

TzefRefreshCollectionItem &TzefRefreshCollection::Add()
{
  // Items are held by pointer, so the returned reference stays valid when later additions make the
  // vector grow.
  FItems.push_back(std::make_unique<TzefRefreshCollectionItem>(*this));
  return *FItems.back();
}

TzefRefreshCollectionItem *TzefRefreshCollection::GetItemByEventName(const QString &AEventName) const
{
  for (const auto &i : FItems)
    if (i->EventName.compare(AEventName, Qt::CaseInsensitive) == 0)
      return i.get();
  return nullptr;
}

// ---- client --------------------------------------------------------------------------

TZefDBRefreshClient::TZefDBRefreshClient(TzefDBRefreshManager *AManager) : FManager(AManager) {}

TZefDBRefreshClient::~TZefDBRefreshClient() { UnRegisterEvents(); }

TzefDBRefreshManager *TZefDBRefreshClient::Manager(bool ARaise) const
{
  return FManager ? FManager : RefreshManager(ARaise);
}

void TZefDBRefreshClient::SetSuspended(bool AValue)
{
  if (FSuspended == AValue)
    return;
  FSuspended = AValue;
  if (!FSuspended)
    RefreshItems(false);
}

int TZefDBRefreshClient::ModifiedCount() const
{
  int n = 0;
  for (int i = 0; i < FRefreshCollection.Count(); ++i)
    if (FRefreshCollection.Items(i).Modified())
      ++n;
  return n;
}

void TZefDBRefreshClient::Loaded()
{
  // The refresh that follows picks up what was marked earlier, such as a shared data set whose
  // flag was set before this window was loaded.
  RegisterEvents();
  RefreshItems(false);
}

void TZefDBRefreshClient::RegisterEvents()
{
  for (int i = 0; i < FRefreshCollection.Count(); ++i) {
    const QString &name = FRefreshCollection.Items(i).EventName;
    if (name.isEmpty())
      continue;
    Manager(true)->RegisterEvent(name, this);
    // The name is kept as registered, so UnRegisterEvents finds it even if the item's EventName
    // changes later.
    FRegistered.push_back(name);
  }
}

void TZefDBRefreshClient::UnRegisterEvents()
{
  // Does not raise, because the destructor comes through here and the process's hub may already be
  // gone.
  TzefDBRefreshManager *m = Manager(false);
  if (m)
    for (const QString &name : FRegistered)
      m->UnRegisterEvent(name, this);
  FRegistered.clear();
}

void TZefDBRefreshClient::SendEvent(const QString &AEventName) { Manager(true)->SendEvent(this, AEventName, false); }

void TZefDBRefreshClient::RefreshAll() { RefreshItems(true); }

void TZefDBRefreshClient::RefreshItems(bool AForced)
{
  if (!AForced && ModifiedCount() == 0)
    return;
  for (int i = 0; i < FRefreshCollection.Count(); ++i)
    FRefreshCollection.Items(i).Refresh(AForced);
}

} // namespace zef
