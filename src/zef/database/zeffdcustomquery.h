#pragma once

#include "zefquery.h"

#include <memory>

namespace zef {

enum class TzefAutoActivityMode { aamNone, aamMasterActivity, aamMasterEditModeActivity };

// How a detail query follows its master.
struct TzefMasterSourceOptions
{
  // While the master inserts, a master change refreshes this query instead of re-reading
  // it by master values.
  bool InsertMode = false;
  TzefAutoActivityMode AutoActiveMode = TzefAutoActivityMode::aamNone;
  // Detach the master link while this query inserts; reattach after the post or cancel.
  bool AutoDisableMasterScrollInInsert = true;
  // Before this query inserts, post the master when it is inserting ...
  bool AutoPostMaster = true;
  // ... and put it into edit state again afterwards.
  bool AutoEditAfterAutoPostMaster = true;
};

// A query with a counted master link and the options above. The master link itself is
// the data set's (SetMasterSource); this class watches the master's state.
class TzefFDCustomQuery : public TzefQuery
{
public:
  explicit TzefFDCustomQuery(QString name = QString(), TzefDatabaseController *controller = nullptr);
  ~TzefFDCustomQuery() override;

  TzefMasterSourceOptions MasterSourceOptions;
  TzefDataSet *MasterLinkDataSet() const { return MasterSource(); }

  // Closes; opens with the master link attached for the open when it was detached once,
  // and detaches it again afterwards (after an error too).
  void ReOpen() override;

protected:
  virtual void MasterActivityChanged();
  virtual void MasterEditModeChanged();

  void DoBeforeInsert() override;
  void DoInsertFailed() override;
  void DoAfterPost() override;
  void DoAfterCancel() override;
  void MasterChanged() override;
  void MasterSourceChanged(TzefDataSet *oldMaster) override;

private:
  class StateWatcher;
  void MasterStateChanged();
  void ReattachAfterInsert();

  std::unique_ptr<StateWatcher> FStateWatcher;
  TDataSetState FOldDataSetState = TDataSetState::dsInactive;
  // Whether this query detached the link for its own insert (so only that one is undone).
  bool FDetachedForInsert = false;
};

// The same base as a plain query.
using TzefFDQuery = TzefFDCustomQuery;

} // namespace zef
