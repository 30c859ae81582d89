/*
 * Makes a detail query follow its master's state and keeps its own inserts from being disturbed by
 * that link. An observer on the master reports events, which are reduced to two transitions,
 * opened or closed and editing or not, and these may open or close this query. Around an insert
 * the link is detached and the master posted first; post, cancel or failure attaches it again.
 */
#include "zeffdcustomquery.h"

namespace zef {

class TzefFDCustomQuery::StateWatcher : public IzefDataSetObserver
{
public:
  explicit StateWatcher(TzefFDCustomQuery &query) : FQuery(query) {}
  void DataEvent(TzefDataEvent, int) override { FQuery.MasterStateChanged(); }

private:
  TzefFDCustomQuery &FQuery;
};

TzefFDCustomQuery::TzefFDCustomQuery(QString name, TzefDatabaseController *controller)
  : TzefQuery(std::move(name), controller), FStateWatcher(std::make_unique<StateWatcher>(*this))
{
}

// The master may outlive this query, so the watcher must be unregistered before it is destroyed.
TzefFDCustomQuery::~TzefFDCustomQuery()
{
  if (MasterSource())
    MasterSource()->RemoveObserver(FStateWatcher.get());
}

void TzefFDCustomQuery::ReOpen()
{
  Close();
  if (!MasterSourceIsDisabled()) {
    Open();
    return;
  }
  // The link is counted, so this undoes a single detach. Both ways out detach again to keep the
  // count balanced.
  EnableMasterSource();
  try {
    Open();
  } catch (...) {
    DisableMasterSource();
    throw;
  }
  DisableMasterSource();
}

void TzefFDCustomQuery::MasterActivityChanged()
{
  if (MasterSourceOptions.AutoActiveMode == TzefAutoActivityMode::aamMasterActivity && MasterSource())
    SetActive(MasterSource()->Active());
}

void TzefFDCustomQuery::MasterEditModeChanged()
{
  if (MasterSourceOptions.AutoActiveMode == TzefAutoActivityMode::aamMasterEditModeActivity && MasterSource())
    SetActive(MasterSource()->Active() && MasterSource()->IsEditing());
}

void TzefFDCustomQuery::MasterStateChanged()
{
  TzefDataSet *master = MasterSource();
  if (!master)
    return;
  const TDataSetState now = master->State();
  // Calculating fields is not remembered as a state, so edit, calculate, edit counts as no change.
  if (now == FOldDataSetState || now == TDataSetState::dsCalcFields)
    return;
  const TDataSetState old = FOldDataSetState;
  // Stored before the hooks run, so a nested event with the same state returns early.
  FOldDataSetState = now;
  const auto editing = [](TDataSetState s) { return s == TDataSetState::dsEdit || s == TDataSetState::dsInsert; };
  if ((old == TDataSetState::dsInactive) != (now == TDataSetState::dsInactive)) {
    MasterActivityChanged();
    // A master opened straight into editing still counts for the edit-mode rule.
    if (editing(now))
      MasterEditModeChanged();
  } else if (editing(old) != editing(now)) {
    // Going from edit to insert doesn't get here, as both count as editing.
    MasterEditModeChanged();
  }
}

void TzefFDCustomQuery::MasterSourceChanged(TzefDataSet *oldMaster)
{
  if (oldMaster)
    oldMaster->RemoveObserver(FStateWatcher.get());
  TzefDataSet *master = MasterSource();
  if (!master) {
    FOldDataSetState = TDataSetState::dsInactive;
    return;
  }
  master->AddObserver(FStateWatcher.get());
  // Starting from inactive makes a master that is already open count as just opened.
  FOldDataSetState = TDataSetState::dsInactive;
  if (master->State() != TDataSetState::dsInactive)
    MasterStateChanged();
}

void TzefFDCustomQuery::MasterChanged()
{
  TzefDataSet *master = MasterSource();
  if (Active() && MasterSourceOptions.InsertMode && master && master->State() == TDataSetState::dsInsert) {
    DisableControls();
    try {
      Refresh();
    } catch (...) {
      EnableControls();
      throw;
    }
    EnableControls();
    return;
  }
  TzefQuery::MasterChanged();
}

void TzefFDCustomQuery::DoBeforeInsert()
{
  TzefDataSet *master = MasterSource();
  if (!master)
    return;
  // Detached before the master is posted, so that the post can't move this query through the link.
  if (MasterSourceOptions.AutoDisableMasterScrollInInsert) {
    DisableMasterSource();
    FDetachedForInsert = true;
  }
  try {
    if (MasterSourceOptions.AutoPostMaster && master->State() == TDataSetState::dsInsert) {
      master->Post();
      if (MasterSourceOptions.AutoEditAfterAutoPostMaster)
        master->Edit();
    }
  } catch (...) {
    ReattachAfterInsert();
    throw;
  }
}

// The flag makes this harmless when the insert detached nothing, and leaves detaches made by
// others in place.
void TzefFDCustomQuery::ReattachAfterInsert()
{
  if (!FDetachedForInsert)
    return;
  FDetachedForInsert = false;
  EnableMasterSource();
}

void TzefFDCustomQuery::DoInsertFailed() { ReattachAfterInsert(); }
void TzefFDCustomQuery::DoAfterPost() { ReattachAfterInsert(); }
void TzefFDCustomQuery::DoAfterCancel() { ReattachAfterInsert(); }

} // namespace zef
