#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace zef {

class TzefDataSet;
class TzefDBRefreshManager;
class TZefDBRefreshClient;
class TzefRefreshCollection;
class TzefRefreshCollectionItem;

enum class TzefRefreshDataSetType {
  rdtInternal, // the data set belongs to this window; the item keeps its flag
  rdtDialog,   // as internal; marks the events an editing window sends after a change
  rdtShared    // shared between windows and registered with the hub, which keeps its flag
};

using TzefRefreshEvent = std::function<void(TzefRefreshCollectionItem &AItem)>;
using TZefRefreshLogEvent =
  std::function<void(TZefDBRefreshClient &Sender, const QString &AEventName, TzefDataSet *ADataSet)>;

// One event a window listens to, with the data set it refreshes.
class TzefRefreshCollectionItem
{
public:
  explicit TzefRefreshCollectionItem(TzefRefreshCollection &ACollection) : FCollection(ACollection) {}

  QString EventName;
  TzefDataSet *DataSet = nullptr;
  TzefRefreshDataSetType DataSetType = TzefRefreshDataSetType::rdtInternal;
  TzefRefreshEvent OnRefresh;       // replaces the default refresh
  TzefRefreshEvent OnBeforeRefresh;
  TzefRefreshEvent OnAfterRefresh;

  // A shared item with a data set reads and clears the hub's flag of that data set;
  // setting it true raises. Other items keep their own flag.
  bool Modified() const;
  void SetModified(bool AValue);

  TZefDBRefreshClient &RefreshClient() const;
  QString DisplayName() const;

  void Refresh(bool AForced);

private:
  bool IsSharedDataSetItem() const { return DataSetType == TzefRefreshDataSetType::rdtShared && DataSet; }
  TzefRefreshCollection &FCollection;
  bool FModified = false;
};

class TzefRefreshCollection
{
public:
  explicit TzefRefreshCollection(TZefDBRefreshClient &AOwner) : FOwner(AOwner) {}
  TzefRefreshCollectionItem &Add();
  int Count() const { return int(FItems.size()); }
  TzefRefreshCollectionItem &Items(int AIndex) const { return *FItems.at(size_t(AIndex)); }
  TzefRefreshCollectionItem *GetItemByEventName(const QString &AEventName) const;
  TZefDBRefreshClient &RefreshClient() const { return FOwner; }

private:
  TZefDBRefreshClient &FOwner;
  std::vector<std::unique_ptr<TzefRefreshCollectionItem>> FItems;
};

// The change-event client of one window or data module.
class TZefDBRefreshClient
{
public:
  // AManager: the hub to use; none means the process's hub.
  explicit TZefDBRefreshClient(TzefDBRefreshManager *AManager = nullptr);
  virtual ~TZefDBRefreshClient(); // unregisters its events
  TZefDBRefreshClient(const TZefDBRefreshClient &) = delete;
  TZefDBRefreshClient &operator=(const TZefDBRefreshClient &) = delete;

  QString Name;
  TzefRefreshCollection &RefreshCollection() { return FRefreshCollection; }
  const TzefRefreshCollection &RefreshCollection() const { return FRefreshCollection; }
  TZefRefreshLogEvent OnRefresh;

  bool Suspended() const { return FSuspended; }
  // Back to false runs the non-forced refresh, so what was announced meanwhile is applied.
  void SetSuspended(bool AValue);
  int ModifiedCount() const;

  // Once its items are set up (the form has been loaded): registers the items' event
  // names and runs a non-forced refresh.
  void Loaded();
  void RegisterEvents();
  void UnRegisterEvents();
  void SendEvent(const QString &AEventName);
  void RefreshAll();
  void RefreshItems(bool AForced);

  // The hub this client talks to (none when it has none).
  TzefDBRefreshManager *Manager(bool ARaise) const;

private:
  TzefDBRefreshManager *FManager;
  TzefRefreshCollection FRefreshCollection{*this};
  bool FSuspended = false;
  std::vector<QString> FRegistered; // names registered with the hub
};

} // namespace zef
